// The LH-OAT sensitivity analysis with a model of the test's own in place of
// the simulation: the control file, the generator, the sample, the chains,
// the runs and the ranking.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "analysis_fixture.hpp"
#include "state/shared_blocks.hpp"

namespace tavisk::testing {
namespace {

// The sample, step and ranking routines take no unit number as an argument, so a test must open
// its files on these units before it calls one of them.
constexpr int sensin_unit = 18009;
constexpr int sensresult_unit = 18015;
constexpr int lathyppar_unit = 18018;
constexpr int oatpar_unit = 18019;

// The runs that the model of the test was given.
struct Run {
    std::int32_t number;
    // A copy, so that the values outlast the call that passed the pointer.
    std::vector<double> x;
};
// The model is called through a plain function pointer and can carry no state, so its runs are
// kept here. The list outlives a test, which is why SetUp clears it.
std::vector<Run>& runs() {
    static std::vector<Run> made;
    return made;
}

// A model whose flow at output point 1 is 10 + 4 x(1) m3/s; the second
// parameter changes nothing.
void flow_model(const double* x, std::int32_t npar, const std::int32_t*, const std::int32_t*, const std::int32_t*,
                std::int32_t run, const std::int32_t*, std::int32_t) {
    runs().push_back({run, std::vector<double>(x, x + npar)});
    // The unit is closed before its file is rewritten and opened again afterwards, so the next
    // read starts at the first record of the new flow. With x(1) = 0.5 that record holds 12.
    io::close(output_point_unit(1));
    write_lines("autocal1.out", {simulated_record({2015, 1, 0, {static_cast<float>(10.0 + 4.0 * x[0])}})});
    io::open_input(output_point_unit(1), "autocal1.out");
}

// The field of value v (from 1) of a record "(2i4,200e12.5)".
double point_value(const std::string& line, int v) { return std::stod(line.substr(8 + 12 * (v - 1), 12)); }

// Puts flow_model behind the global model pointer for the length of one test. TearDown must put
// rerun back, or later tests in the same process would run the test's model.
class SensitivityTest : public ScoringTest {
protected:
    void SetUp() override {
        ScoringTest::SetUp();
        io::open_output(9999, "stdio.out");
        detail::model_run = &flow_model;
        runs().clear();
        // The generator's state outlives a call; put back to its initial value, it lets the first
        // draw of a test start from that test's own seed.
        detail::sensitivity_random() = detail::SensitivityRandom{};
    }
    void TearDown() override {
        detail::model_run = &rerun;
        ScoringTest::TearDown();
    }
    void control(const std::vector<std::string>& records) {
        write_lines(folder() / "sensin.dat", records);
        io::close(sensin_unit);
        io::open_input(sensin_unit, "sensin.dat");
        io::open_output(report_unit, "report.out");
        iopar_.control_unit = sensin_unit;
        iopar_.report_unit = report_unit;
    }
};

TEST_F(SensitivityTest, ControlValuesAndTheirReplacements) {
    struct Case {
        std::vector<std::string> records;
        std::int32_t intervals;
        double f;
        std::int32_t seed;
    };
    // A step of exactly 0.5 is kept, while 0 is replaced just like a step above 0.5. 0.05 has no
    // exact binary form, so the third expected value is rounded to float before it is widened;
    // 0.125 is the same in both precisions.
    const Case cases[] = {
        {{"4", "0.6", "0"}, 4, 0.125, 1969},  // a step above 0.5 becomes 0.5 / N; seed 0 becomes 1969
        {{"4", "0.5", "7"}, 4, 0.5, 7},
        {{"10", "0", "5"}, 10, static_cast<double>(0.05f), 5},  // 0.5 / 10 in single precision
    };
    for (const Case& c : cases) {
        control(c.records);
        // No case expects these starting values, so an output that sensin left unset would fail
        // the comparison.
        double f = -1.0;
        std::int32_t intervals = 0, seed = 0;
        sensin(f, intervals, seed);
        EXPECT_EQ(intervals, c.intervals);
        EXPECT_EQ(f, c.f);
        EXPECT_EQ(seed, c.seed);
    }
    const std::vector<std::string> report = lines_of("report.out");
    EXPECT_NE(std::find(report.begin(), report.end(), " Control parameter are :"), report.end());

    double f = 0.0;
    std::int32_t intervals = 0, seed = 0;
    // Only a seed of 0 is replaced; a negative one stops the run, and the message names the line
    // at fault.
    control({"4", "0.1", "-3"});
    EXPECT_NE(stop_message([&] { sensin(f, intervals, seed); }).find("sensin.dat line 3: the random seed"),
              std::string::npos);
    control({"0", "0.1", "3"});
    EXPECT_NE(stop_message([&] { sensin(f, intervals, seed); }).find("sensin.dat line 1"), std::string::npos);
}

TEST_F(SensitivityTest, TheGeneratorStartsFromTheSeed) {
    // 16807 x 1969 = 33092983; less 1 with its nine lowest bits cleared,
    // 33092608, over 2^31.
    EXPECT_FLOAT_EQ(detail::sensitivity_draw(1969), 0.015409946f);
    // Without the reset the next draw would go on from the state left by seed 1969. For the seed
    // of 1 below, 520932930 less 1 with its nine lowest bits cleared is 520932864, and over 2^31
    // that gives 0.24257827.
    detail::sensitivity_random() = detail::SensitivityRandom{};
    // A seed of 1 starts from 123459876: 16807 x 123459876 mod (2^31 - 1) = 520932930.
    EXPECT_FLOAT_EQ(detail::sensitivity_draw(1), 0.24257827f);
}

TEST_F(SensitivityTest, EveryIntervalOfEveryParameterIsSampledOnce) {
    io::open_output(lathyppar_unit, "lathyppar.out");
    io::open_output(oatpar_unit, "oatpar.out");
    io::open_output(parameter_values_unit, "senspar.out");
    const std::int32_t intervals = 10, npar = 4;
    // A low and a high bound for each parameter. With all ranges 0 to 1 a sampled value is also
    // its fraction of the range.
    const double bounds[8] = {0, 1, 0, 1, 0, 1, 0, 1};
    sample(npar, intervals, 11, bounds, 0.05);
    const std::vector<std::string> sample_lines = lines_of("lathyppar.out");
    ASSERT_EQ(sample_lines.size(), 10u);
    for (int k = 1; k <= npar; ++k) {
        std::set<int> taken;
        for (const std::string& line : sample_lines) {
            // Here one integer of 4 characters precedes the values, not two as in point_value, so
            // parameter 4 starts at offset 40.
            const double x = std::stod(line.substr(4 + 12 * (k - 1), 12));
            EXPECT_GE(x, 0.0);
            EXPECT_LT(x, 1.0);
            // Truncation gives the interval: 0.37 x 10 falls in interval 3. Ten different
            // intervals from ten lines mean that none was taken twice.
            taken.insert(static_cast<int>(x * intervals));
        }
        EXPECT_EQ(taken.size(), 10u) << "parameter " << k;
    }
    // N chains of P + 1 points.
    EXPECT_EQ(lines_of("senspar.out").size(), 50u);
    // Each chain also has a heading record here: 10 x (1 + 5) = 60.
    EXPECT_EQ(lines_of("oatpar.out").size(), 60u);
}

// 0.9 + 0.2 = 1.1 and 0.1 - 0.2 = -0.1 both leave the range, so the expected ends hold whichever
// direction is tried first.
TEST_F(SensitivityTest, AStepOutOfTheRangeGoesTheOtherWay) {
    io::open_output(oatpar_unit, "oatpar.out");
    io::open_output(parameter_values_unit, "senspar.out");
    // One base point at 0.9 and 0.1; steps of 0.2 either way end at 0.7 and 0.3.
    const double X[2] = {0.9, 0.1};
    const double bounds[4] = {0, 1, 0, 1};
    oat(X, 1, 2, bounds, 0.2, 5);
    const std::vector<std::string> lines = lines_of("oatpar.out");
    // The heading, the base point and one point for each parameter.
    ASSERT_EQ(lines.size(), 4u);
    // Point 1 is the base point: its second integer, the number of the moved parameter, is 0.
    EXPECT_EQ(lines[1].substr(0, 8), "   1   0");
    std::set<int> moved;
    for (int point = 2; point <= 3; ++point) {
        // The test does not rely on the order in which parameters move: the record itself says
        // which one did, and the expected value follows from it.
        const int k = std::stoi(lines[static_cast<std::size_t>(point)].substr(4, 4));
        moved.insert(k);
        EXPECT_NEAR(point_value(lines[static_cast<std::size_t>(point)], k), k == 1 ? 0.7 : 0.3, 1e-6);
    }
    EXPECT_EQ(moved, (std::set<int>{1, 2}));
}

// Three chains of 2 + 1 points give the nine runs. The whole analysis runs here, from the control
// file to the ranking.
TEST_F(SensitivityTest, NineRunsForTwoParametersAndThreeIntervals) {
    series(1, {{2015, 1, 0, {10}}}, {{2015, 1, 0, {10}}});
    // The step of 0 becomes 0.5 / 3 and the seed of 0 becomes 1969. This file is only written,
    // while the three below are also opened on their units before the call.
    write_lines(folder() / "sensin.dat", {"3", "0", "0"});
    write_lines(folder() / "changepar.dat", {"title", "   0.00000   1.00000    1    1    0alpha",
                                             "   0.00000   1.00000    2    1    0beta"});
    write_lines(folder() / "objmet.dat", {"  1  1  0  1   1.000"});
    write_lines(folder() / "responsmet.dat", {"  1  1  0  1   0.000"});
    io::open_input(changepar_unit, "changepar.dat");
    io::open_input(objmet_unit, "objmet.dat");
    io::open_input(responsmet_unit, "responsmet.dat");
    std::int32_t npar = 2, nobj = 1, nresp = 1;
    sensmain(npar, nobj, nresp);

    ASSERT_EQ(runs().size(), 9u);
    for (std::size_t r = 0; r < 9; ++r) EXPECT_EQ(runs()[r].number, static_cast<std::int32_t>(r + 1));
    // Runs 1, 4 and 7 are the base points; each later run of a chain moves
    // one parameter, and each parameter once per chain.
    for (int k = 0; k < 2; ++k) {
        std::set<int> intervals;
        for (std::size_t base : {0u, 3u, 6u}) intervals.insert(static_cast<int>(runs()[base].x[static_cast<std::size_t>(k)] * 3));
        EXPECT_EQ(intervals, (std::set<int>{0, 1, 2})) << "parameter " << k + 1;
    }
    for (std::size_t base : {0u, 3u, 6u}) {
        std::set<int> moved;
        // Each run is compared with the one before it, not with the base point, because the moves
        // of a chain add up. The comparison is exact, so an unmoved parameter must reach the model
        // unchanged to the last bit.
        for (std::size_t r = base + 1; r <= base + 2; ++r) {
            int changed = 0;
            for (int k = 0; k < 2; ++k)
                if (runs()[r].x[static_cast<std::size_t>(k)] != runs()[r - 1].x[static_cast<std::size_t>(k)]) {
                    ++changed;
                    moved.insert(k);
                }
            EXPECT_EQ(changed, 1) << "run " << r + 1;
        }
        EXPECT_EQ(moved.size(), 2u);
    }

    // Blanks are dropped before the comparison, so the width of the field that holds the 9 does
    // not matter.
    const std::vector<std::string> stdio = lines_of("stdio.out");
    const bool announced = std::any_of(stdio.begin(), stdio.end(), [](const std::string& line) {
        std::string packed;
        for (char c : line)
            if (c != ' ') packed += c;
        return packed == "WARNING:theprogramwillrun9times!!!";
    });
    EXPECT_TRUE(announced);
    EXPECT_EQ(lines_of("sensobjf.out").size(), 9u);
    EXPECT_EQ(lines_of("sensrespons.out").size(), 9u);
    // The flow depends on the first parameter alone: the second has no
    // effect and ranks after it, at P + 1.
    const std::vector<std::string> result = lines_of("sensresult.out");
    // A heading with the names, one row for the objective function and one for the response.
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(result[0], std::string(13, ' ') + "alpha     beta      ");
    EXPECT_EQ(result[1], "of   1|         1         3");
    EXPECT_EQ(result[2], "out  1|         1         3");
    // sensmain leaves the report unit closed when it returns.
    EXPECT_FALSE(io::is_open(report_unit));
}

// Runs analyse alone on chains and objective values written by hand, so neither the model nor the
// generator takes part and the effects can be worked out on paper.
class AnalyseTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        io::open_output(report_unit, "sensout.out");
        io::open_output(sensresult_unit, "sensresult.out");
        iopar_.report_unit = report_unit;
    }
};

TEST_F(AnalyseTest, PartialEffectsAndRanking) {
    // One chain: point 2 moves parameter 2, point 3 parameter 1.
    write_lines(folder() / "oatpar.out", {" loop           1", "   1   0 0.50000E+00 0.50000E+00",
                                          "   2   2 0.50000E+00 0.70000E+00", "   3   1 0.70000E+00 0.70000E+00"});
    // Objective 1 goes from 10 to 12 when parameter 1 moves; objective 2, a
    // percent bias, from -1 to 1, whose sum is 0.
    write_lines(folder() / "sensobjf.out", {"    1 0.10000E+02-0.10000E+01", "    2 0.10000E+02-0.10000E+01",
                                            "    3 0.12000E+02 0.10000E+01"});
    io::open_input(oatpar_unit, "oatpar.out");
    io::open_input(objective_values_unit, "sensobjf.out");
    const Text<10> names[2] = {Text<10>("alpha"), Text<10>("beta")};
    // One chain, two parameters, two objective functions and no responses, hence two "of" rows and
    // no "out" row. Point 2 changes neither objective, so the effect of parameter 2 is 0.
    analyse(1, 2, 2, 0, names);
    const std::string report = text_of("sensout.out");
    // 50 x 2 / 22 for the first; 50 x 2 / (1 + 1) for the bias.
    EXPECT_NE(report.find("   1 0.45455E+01 0.00000E+00"), std::string::npos) << report;
    EXPECT_NE(report.find("   1 0.50000E+02 0.00000E+00"), std::string::npos) << report;
    // One chain has no variance, rather than a division by 0.
    EXPECT_EQ(report.find("NaN"), std::string::npos);
    EXPECT_EQ(report.find("Infinity"), std::string::npos);
    const std::vector<std::string> result = lines_of("sensresult.out");
    ASSERT_EQ(result.size(), 2u);
    // A parameter without effect gets P + 1 = 3, not the next free rank 2.
    EXPECT_EQ(result[0], "of   1|         1         3");
    EXPECT_EQ(result[1], "of   2|         1         3");
}

TEST(Sorteer3, EqualValuesKeepTheirOrder) {
    const double a[5] = {2.0, 5.0, 5.0, 1.0, 3.0};
    double b[5];
    std::int32_t rank[5], index[5];
    sorteer3(a, b, 5, rank, index);
    EXPECT_EQ(std::vector<double>(b, b + 5), (std::vector<double>{5, 5, 3, 2, 1}));
    EXPECT_EQ(std::vector<std::int32_t>(index, index + 5), (std::vector<std::int32_t>{2, 3, 5, 1, 4}));
    // Both count from 1 and are inverse to each other: index(1) = 2 says that the largest value
    // came from position 2, and rank(2) = 1 says that position 2 holds the largest.
    EXPECT_EQ(std::vector<std::int32_t>(rank, rank + 5), (std::vector<std::int32_t>{4, 1, 2, 5, 3}));
}

}  // namespace
}  // namespace tavisk::testing
