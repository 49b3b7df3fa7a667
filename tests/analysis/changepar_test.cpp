// The parameter change: one value by each method with its clamp, the codes
// on a store of 12 HRUs, 4 subbasins and reaches, 3 crops and 2 pesticides,
// their follow-on values, and the checks of the objects where
// "changepar.dat" is read.
#include <gtest/gtest.h>

#include <cstdio>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "analysis_fixture.hpp"
#include "state/parm.hpp"
#include "state/shared_blocks.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

struct ChngpCase {
    float start;
    double x;
    std::int32_t method;
    double lower, upper;
    float expected;
};

TEST(Chngp, MethodsAndClamp) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const ChngpCase cases[] = {
        {25.0f, 5.0, 0, 30.0, 98.0, 30.0f},  // no method: the value stays, and the clamp still applies
        {5.0f, -20.0, 3, 0.001, 10.0, 4.0f},  // 5 mm less 20 %
        {1.0f, 0.5, 2, 0.0, 10.0, 1.5f},
        {0.5f, 7.0, 1, 0.0, 1.0, 1.0f},       // replaced, then held at the upper bound
        {0.5f, 0.2, 1, 2.0, 1.0, 2.0f},       // the lower bound wins over a smaller upper one
        {nan, 0.0, 0, 0.0, 3.0, 3.0f},        // not a number: the upper bound
        // 3 x 1.1 in 64 bits is 3.3, whose nearest single is 3.29999995;
        // single arithmetic would give 3.30000019.
        {3.0f, 10.0, 3, 0.0, 100.0, 3.29999995f},
    };
    for (const ChngpCase& c : cases) {
        float value = c.start;
        const double bounds[2] = {c.lower, c.upper};
        chngp(value, c.x, c.method, bounds);
        EXPECT_EQ(value, c.expected) << "start " << c.start << " x " << c.x << " method " << c.method;
    }
}

class ChangeparTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        Counts c;
        c.mhru = 12;
        c.msub = 4;
        c.mch = 4;
        c.mcrdb = 3;
        c.mpdb = 2;
        c.mlyr = 3;
        count_project(c);
        allocate_parms();
        for (int j = 1; j <= 12; ++j) sol_nly(j) = 2;
    }
    // One entry: code, method, object count and its objects.
    void change(std::int32_t code, std::int32_t method, std::int32_t count, double x,
                std::vector<std::int32_t> objects = {}) {
        objects.resize(max_objects, 0);
        changepar(&x, 1, &code, objects.data(), &count, &method);
    }
};

TEST_F(ChangeparTest, EveryObjectWalksTheFamilyOfItsCode) {
    io::open_output(9999, "/dev/null");
    change(27, 1, 5000, 0.5);   // esco of every HRU
    change(55, 1, 5000, 100.0); // nitrate half-life of every HRU, not of HRUs 1..msub
    change(101, 1, 5000, 7.0);  // layer 1 conductivity of every HRU, not of HRUs 1..mcrdb
    change(52, 1, 5000, 6.0);   // lapse rate of every subbasin
    change(53, 1, 5000, 0.25);  // cover of every reach
    change(61, 1, 5000, 0.75);  // leaf area index of every crop
    change(63, 1, 5000, 0.5);   // wash-off of every pesticide record, not of records 1..mcrdb
    for (int j = 1; j <= 12; ++j) {
        EXPECT_FLOAT_EQ(esco(j), 0.5f) << j;
        EXPECT_FLOAT_EQ(gw_nloss(j), std::exp(-0.693f / 100.0f)) << j;
        EXPECT_FLOAT_EQ(sol_k(1, j), 7.0f) << j;
    }
    for (int j = 1; j <= 4; ++j) {
        EXPECT_FLOAT_EQ(tlaps(j), 6.0f);
        EXPECT_FLOAT_EQ(ch_cov(j), 0.25f);
    }
    for (int j = 1; j <= 3; ++j) EXPECT_FLOAT_EQ(blai(j), 0.75f);
    for (int j = 1; j <= 2; ++j) EXPECT_FLOAT_EQ(pst_wof(j), 0.5f);
    io::close(9999);
}

TEST_F(ChangeparTest, ObjectListsCountsAndCodesThatChangeNothing) {
    io::open_output(9999, "/dev/null");
    change(27, 1, 2, 0.3, {3, 9});
    change(27, 1, -1, 0.9);         // a negative count changes nothing
    change(104, 1, 5000, 0.9);      // no variable 4 in a layer
    change(9, 1, 5000, 0.9);        // no object code 9
    for (int j = 1; j <= 12; ++j) EXPECT_FLOAT_EQ(esco(j), j == 3 || j == 9 ? 0.3f : 0.0f) << j;
    io::close(9999);
}

TEST_F(ChangeparTest, FollowOnValues) {
    io::open_output(9999, "/dev/null");
    // Slope length 200 m is held at 150 m; the topographic factor follows.
    hru_slp(1) = 0.1f;
    change(24, 1, 1, 200.0, {1});
    EXPECT_FLOAT_EQ(slsubbsn(1), 150.0f);
    EXPECT_NEAR(usle_ls(1), 3.5618005f, 2e-5f);  // (150/22.128)^m (65.41 s^2 + 4.56 s + 0.065), slope 0.1

    // A delay of 0.005 days becomes 0.01.
    change(2, 1, 1, 0.005, {2});
    EXPECT_FLOAT_EQ(delay(2), 0.01f);
    EXPECT_LT(gw_delaye(2), 1e-40f);  // exp(-1/0.01), a subnormal float
    change(2, 1, 1, 10.0, {2});
    EXPECT_FLOAT_EQ(gw_delaye(2), 0.90483743f);

    // A minimum C factor of 0.2 doubled, then quadrupled (held at 0.5).
    cvm(1) = std::log(0.2f);
    change(60, 3, 1, 100.0, {1});
    EXPECT_FLOAT_EQ(std::exp(cvm(1)), 0.4f);
    cvm(1) = std::log(0.2f);
    change(60, 3, 1, 300.0, {1});
    EXPECT_FLOAT_EQ(std::exp(cvm(1)), 0.5f);

    // The half-life of nitrate in the aquifer doubled from 100 days; and a
    // half-life of 0 means a year.
    gw_nloss(4) = std::exp(-0.693f / 100.0f);
    change(55, 3, 1, 100.0, {4});
    EXPECT_NEAR(gw_nloss(4), std::exp(-0.693f / 200.0f), 1e-6f);
    change(55, 1, 1, 0.0, {4});
    EXPECT_FLOAT_EQ(gw_nloss(4), 0.998103f);

    // A soil-layer depth of 300 mm stays 300 mm, and a conductivity of
    // 20 mm/h stays 20 mm/h: one layer takes the ranges of the profile.
    sol_z(2, 5) = 1000.0f;
    change(102, 1, 1, 300.0, {5});
    change(201, 1, 1, 20.0, {5});
    EXPECT_FLOAT_EQ(sol_z(1, 5), 300.0f);
    EXPECT_FLOAT_EQ(sol_k(2, 5), 20.0f);
    // A layer stays between the layers above and below it.
    change(102, 1, 1, 1500.0, {5});
    EXPECT_FLOAT_EQ(sol_z(1, 5), 1000.0f);
    change(202, 1, 1, 20.0, {5});
    EXPECT_FLOAT_EQ(sol_z(2, 5), 1000.0f);
    change(103, 1, 1, 1.5, {5});
    EXPECT_FLOAT_EQ(sol_awc(1, 5), 1.0f);

    // Channel erodibility, cover and bed conductivity are not negative.
    change(50, 1, 1, -0.04, {1});
    change(53, 1, 1, -0.001, {1});
    change(54, 1, 1, -0.01, {1});
    EXPECT_EQ(ch_erod(1), 0.0f);
    EXPECT_EQ(ch_cov(1), 0.0f);
    EXPECT_EQ(ch_k(2, 1), 0.0f);

    // Snow water of full cover in mm: 20 mm is kept.
    change(39, 1, 0, 20.0);
    EXPECT_FLOAT_EQ(snocovmx, 20.0f);
    io::close(9999);
}

TEST_F(ChangeparTest, TheSnowCoverCurveIsFittedAgain) {
    io::open_output(9999, "/dev/null");
    const auto cover = [](float x) { return x / (x + std::exp(snocov1 - snocov2 * x)); };
    change(40, 1, 0, 0.5);
    EXPECT_NEAR(cover(0.5f), 0.5f, 1e-4f);
    EXPECT_NEAR(cover(0.95f), 0.95f, 1e-4f);
    // At 0.95 both points of the fit would share their abscissa: held below.
    change(40, 1, 0, 0.95);
    EXPECT_LT(sno50cov, 0.95f);
    EXPECT_TRUE(std::isfinite(snocov1) && std::isfinite(snocov2));
    EXPECT_NEAR(cover(sno50cov), 0.5f, 1e-3f);
    io::close(9999);
}

class ChangeparReadingTest : public ScoringTest {
protected:
    std::string read_table(const std::vector<std::string>& records) {
        Counts c;
        c.mhru = 12;
        c.mch = 4;
        c.mlyr = 3;
        set_counts(c);
        write_lines(folder() / "changepar.dat", records);
        io::close(changepar_unit);
        io::open_input(changepar_unit, "changepar.dat");
        io::open_output(report_unit, "report.out");
        iopar_.report_unit = report_unit;
        std::int32_t npar = 0;
        telpar(npar);
        io::rewind(changepar_unit);
        std::vector<double> bounds(2 * npar);
        std::vector<std::int32_t> codes(npar), counts(npar), methods(npar), objects(npar * max_objects);
        std::vector<Text<10>> names(npar);
        const std::string message = message_if_stopped([&] {
            readchangepar(bounds.data(), npar, codes.data(), counts.data(), objects.data(), methods.data(), names.data());
        });
        set_counts(Counts{});
        return message;
    }
};

// Object count 0 names a basin-wide variable. A code of HRUs, subbasins,
// reaches, crops or pesticides that has none would change nothing: refused
// at its record. Codes with a basin-wide variable (1 and 31 here) and codes
// that change nothing in any family (29) read as before.
TEST_F(ChangeparReadingTest, AnObjectCodeWithoutObjectsIsRefused) {
    const struct {
        int code;
        const char* family;  // nullptr: accepted
    } cases[] = {{10, "HRUs"},   {52, "subbasins"},        {44, "reaches"}, {60, "crop records"},
                 {62, "pesticide records"}, {201, "HRUs"}, {1, nullptr}, {31, nullptr}, {29, nullptr}};
    for (const auto& c : cases) {
        char record[40];
        std::snprintf(record, sizeof record, "   0.00000   1.00000%5d    1    0", c.code);
        const std::string message = read_table({"title", "   0.00000   1.00000    1    1    0", record});
        if (c.family == nullptr) {
            EXPECT_EQ(message, "") << "code " << c.code;
            continue;
        }
        EXPECT_EQ(message, "tavisk: changepar.dat line 3: parameter entry 2 (code " + std::to_string(c.code) +
                               ") changes " + c.family +
                               ", but its object count in columns 31-35 is 0, which names a basin-wide variable: "
                               "give the number of objects (above 2000 for all of them) and their list");
    }
}

// A bound written without a decimal point takes the format's five implied
// decimals: read so, and named in the report.
TEST_F(ChangeparReadingTest, ABoundWithoutADecimalPointIsReportedAsItReads) {
    EXPECT_EQ(read_table({"title", "       -30        30   10    2 5000", "   0.00000   1.00000   27    1 5000"}), "");
    const std::vector<std::string> report = lines_of("report.out");
    std::vector<std::string> warnings;
    for (const std::string& line : report)
        if (line.find("WARNING") != std::string::npos) warnings.push_back(line);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], " WARNING: changepar.dat line 2: the lower bound \"       -30\" in columns 1-10 has no "
                           "decimal point and reads as -0.00030");
    EXPECT_EQ(warnings[1], " WARNING: changepar.dat line 2: the upper bound \"        30\" in columns 11-20 has no "
                           "decimal point and reads as 0.00030");
}

TEST_F(ChangeparReadingTest, ObjectsOutsideTheirArraysAreRefused) {
    EXPECT_EQ(read_table({"title", "   0.00000   1.00000   27    1    2", "    1   12"}), "");
    EXPECT_EQ(read_table({"title", "   0.00000   1.00000   27    1    2", "    1   13"}),
              "tavisk: changepar.dat line 3: parameter entry 1 (code 27): object number 13 is outside HRUs 1 to 12");
    EXPECT_NE(read_table({"title", "   0.00000   1.00000   31    1    1", "    5"}).find("outside reaches 1 to 4"),
              std::string::npos);
    EXPECT_NE(read_table({"title", "   0.00000   1.00000  402    1 5000"}).find("changes soil layer 4"),
              std::string::npos);
}

}  // namespace
}  // namespace tavisk::testing
