// The ParaSol uncertainty step on per-run files written by hand: the
// chi-square table, the two thresholds worked by hand, the selection of the
// good runs and the report of their ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <span>
#include <ostream>
#include <string>
#include <vector>

#include "../input/input_fixture.hpp"
#include "analysis/analysis.hpp"
#include "platform/io.hpp"
#include "platform/units.hpp"

namespace tavisk::testing {
namespace {

// ---- The chi-square table ----

struct QuantileCase {
    std::int32_t level, df;
    float expected;  // the published table
};
void PrintTo(const QuantileCase& c, std::ostream* os) { *os << "level " << c.level << " df " << c.df; }


class XisquareTest : public ::testing::TestWithParam<QuantileCase> {};

TEST_P(XisquareTest, GivesThePublishedQuantile) {
    EXPECT_FLOAT_EQ(xisquare(GetParam().level, GetParam().df), GetParam().expected)
        << "level " << GetParam().level << ", df " << GetParam().df;
}

INSTANTIATE_TEST_SUITE_P(Table, XisquareTest,
                         ::testing::Values(QuantileCase{2, 1, 3.841f}, QuantileCase{2, 10, 18.307f},
                                           QuantileCase{2, 20, 31.410f}, QuantileCase{1, 1, 2.706f},
                                           QuantileCase{3, 1, 5.024f}, QuantileCase{4, 1, 6.635f},
                                           QuantileCase{5, 1, 10.828f}, QuantileCase{1, 50, 63.167f},
                                           QuantileCase{3, 50, 71.420f}, QuantileCase{5, 100, 149.449f},
                                           // above 99 degrees: the row of 100
                                           QuantileCase{2, 100, 124.342f}, QuantileCase{2, 101, 124.342f},
                                           QuantileCase{4, 5000, 135.807f}));

TEST(Xisquare, RefusesARowOrColumnThatDoesNotExist) {
    EXPECT_NE(stop_message([] { xisquare(2, 0); }).find("0 degrees of freedom"), std::string::npos);
    EXPECT_NE(stop_message([] { xisquare(6, 10); }).find("probability level 6"), std::string::npos);
}

// ---- The step on hand-made per-run files ----

// The number that follows `label` in a text.
double number_after(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    if (at == std::string::npos) return -1.0;
    return std::stod(text.substr(at + label.size(), 30));
}

struct RunRecord {
    std::vector<float> of;
    std::vector<float> x;
    std::vector<float> responses = {};
};

class UncertaintyTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        io::open_output(9999, "stdio.out");
        io::open_output(18011, "parasolout.out");
        io::open_output(18012, "sceobjf.out");
        io::open_output(18013, "scepar.out");
        io::open_output(18014, "sceresponse.out");
        io::open_output(18018, "sceparobj.dat");
        io::open_output(18020, "bestpar.out");
        io::open_output(19012, "uncobjf.out");
        io::open_output(19013, "goodpar.out");
        io::open_output(19014, "uncresponse.out");
    }
    // The records of the base run and of runs 1, 2, ... as the search
    // writes them.
    void write_runs(const std::vector<float>& base, const std::vector<RunRecord>& runs) {
        std::int32_t zero = 0;
        io::write_fmt(18012, "(i5,100e12.5)", zero, std::span<const float>(base));
        std::int32_t r = 0;
        for (const RunRecord& run : runs) {
            ++r;
            io::write_fmt(18012, "(i5,100e12.5)", r, std::span<const float>(run.of));
            io::write_fmt(18013, "(i5,100e12.5)", r, std::span<const float>(run.x));
            if (!run.responses.empty()) io::write_fmt(18014, "(i5,100e12.5)", r, std::span<const float>(run.responses));
        }
    }
    std::int32_t step(std::int32_t nobj, std::int32_t ncrit, std::int32_t npar, std::int32_t nrun, std::int32_t iunc,
                      std::int32_t ilevel, const std::vector<double>& bounds, std::vector<double>& ofmin,
                      const std::vector<std::int32_t>& nobs, std::int32_t nclass, std::int32_t nresp) {
        std::int32_t total = -1;
        parasolunc(nobj, ncrit, npar, nrun, iunc, ilevel, bounds.data(), nullptr, total, ofmin.data(), nobs.data(),
                   nclass, nresp);
        return total;
    }
    // One record of run r in each of the three files, as the next run of the
    // search writes them.
    void write_runs_after(std::int32_t r) {
        const float value = 1.5f;
        io::write_fmt(18012, "(i5,100e12.5)", r, value);
        io::write_fmt(18013, "(i5,100e12.5)", r, value);
        io::write_fmt(18014, "(i5,100e12.5)", r, value);
    }
    std::vector<int> runs_in(const std::string& file) {
        std::vector<int> runs;
        for (const std::string& line : lines_of(file)) runs.push_back(std::stoi(line.substr(0, 5)));
        return runs;
    }
    // The line after the first line of the report that holds `label`.
    std::string row_after(const std::string& label, std::size_t from = 0) {
        const std::vector<std::string> lines = lines_of("parasolout.out");
        for (std::size_t k = from; k + 1 < lines.size(); ++k)
            if (lines[k].find(label) != std::string::npos) return lines[k + 1];
        return "(no " + label + ")";
    }
    std::size_t line_of(const std::string& label) {
        const std::vector<std::string> lines = lines_of("parasolout.out");
        for (std::size_t k = 0; k < lines.size(); ++k)
            if (lines[k].find(label) != std::string::npos) return k;
        return lines.size();
    }
};

TEST_F(UncertaintyTest, ChiSquareThresholdAndSelectionWorkedByHand) {
    // One objective of 11 observations, one parameter: N - npar = 10.
    // w = 2/11, so g = f x 11/4: runs 5.5, 11, 8.25, 6.325, and the two
    // runs either side of 1.01 x threshold. Lowest 5.5; threshold
    // 5.5 x (1 + 3.841/10) = 7.61255 (95 %). Runs 5 and 6: f 2.7956 and
    // 2.7961 give g 7.6879 and 7.68928, 1.00990 and 1.01008 times it.
    write_runs({1.0f}, {{{2.0f}, {0.2f}}, {{4.0f}, {0.9f}}, {{3.0f}, {0.5f}}, {{2.3f}, {0.6f}},
                        {{2.7956f}, {0.1f}}, {{2.7961f}, {0.95f}}});
    std::vector<double> ofmin = {2.0};
    const std::int32_t total = step(1, 1, 1, 6, 1, 2, {0.0, 1.0}, ofmin, {11}, 10, 0);
    EXPECT_EQ(total, 11);
    EXPECT_EQ(runs_in("goodpar.out"), (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(runs_in("uncobjf.out"), (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(lines_of("bestpar.out"), (std::vector<std::string>{"    1 0.20000E+00"}));
    const std::vector<std::string> criteria = lines_of("sceparobj.dat");
    ASSERT_EQ(criteria.size(), 6u);
    EXPECT_EQ(criteria[0], "    1    0 0.20000E+00 0.55000E+01");
    EXPECT_EQ(criteria[3], "    4    0 0.60000E+00 0.63250E+01");
    const std::string progress = text_of("stdio.out");
    EXPECT_NEAR(number_after(progress, "objective function limit"), 7.61255, 1e-5) << progress;
    EXPECT_NE(progress.find("number of selections           3"), std::string::npos) << progress;
    // The good values of the parameter span 0.1 to 0.6 of the range 0..1.
    EXPECT_EQ(row_after("percentage of range "), "         50.00000");
    // The minima over runs 1..6; the base run's 1 is not among them.
    EXPECT_DOUBLE_EQ(ofmin[0], 2.0);
    EXPECT_EQ(row_after("minimum objective functions"), "      0.20000E+01");
    EXPECT_EQ(row_after("maximum objective function values"), "      0.40000E+01");
}

TEST_F(UncertaintyTest, TheRunsThatFollowWriteOnAfterTheRecordsRead) {
    write_runs({1.0f}, {{{2.0f}, {0.2f}, {5.0f}}, {{3.0f}, {0.4f}, {6.0f}}});
    std::vector<double> ofmin = {2.0};
    step(1, 1, 1, 2, 1, 1, {0.0, 1.0}, ofmin, {11}, 10, 1);
    // The next run of the search.
    write_runs_after(3);
    EXPECT_EQ(runs_in("sceobjf.out"), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(runs_in("scepar.out"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(runs_in("sceresponse.out"), (std::vector<int>{1, 2, 3}));
}

TEST_F(UncertaintyTest, BayesianThresholdAndARunAtExactlyOnePointZeroOneTimesIt) {
    // w = ofmin/nobs = 1: g = f/2. Run 1 (f 16, g 8) is alone in class 1 of
    // the parameter, the 19 others share class 2: density weights
    // (20/2)/1 = 10 and 10/19. Likelihood weights 1 for run 1, exp(-0.08)
    // and exp(-0.081) for runs 2 and 3, about 0 for the rest. Run 1 carries
    // 10 / (10 + (0.9231 + 0.9222) x 10/19) = 0.911 of the weight, above
    // the 90 % level: the threshold is its g, 8. Run 2 has g 8.08 =
    // 1.01 x 8 and is good; run 3 (8.081) is not.
    std::vector<RunRecord> runs = {{{16.0f}, {0.25f}}, {{16.16f}, {0.75f}}, {{16.162f}, {0.8f}}};
    for (int k = 4; k <= 20; ++k) runs.push_back({{200.0f}, {0.9f}});
    write_runs({100.0f}, runs);
    std::vector<double> ofmin = {1.0};
    step(1, 1, 1, 20, 2, 1, {0.0, 1.0}, ofmin, {1}, 2, 0);
    const std::string progress = text_of("stdio.out");
    EXPECT_DOUBLE_EQ(number_after(progress, "objective function limit"), 8.0) << progress;
    EXPECT_EQ(runs_in("goodpar.out"), (std::vector<int>{1, 2}));
    // The Bayesian record of the best run follows what "bestpar.out" held.
    EXPECT_EQ(lines_of("bestpar.out"), (std::vector<std::string>{"    1 0.25000E+00"}));
    EXPECT_NE(text_of("parasolout.out").find("Results using Bayesian statistics"), std::string::npos);
}

TEST_F(UncertaintyTest, NoRunGivesNoSelectionAndReversedRanges) {
    write_runs({1.0f}, {});
    std::vector<double> ofmin = {2.0};
    step(1, 1, 2, 0, 1, 3, {0.0, 1.0, -5.0, 5.0}, ofmin, {11}, 10, 0);
    EXPECT_TRUE(lines_of("goodpar.out").empty());
    EXPECT_TRUE(lines_of("uncobjf.out").empty());
    EXPECT_TRUE(lines_of("uncresponse.out").empty());
    EXPECT_NE(text_of("parasolout.out").find(" number of selections           0"), std::string::npos);
    EXPECT_NE(text_of("parasolout.out").find("97.5% probability uncertainty analysis"), std::string::npos);
    // The good minima stay at the upper bounds, the maxima at the lower ones.
    EXPECT_EQ(row_after("minimum parameter values"), "      0.10000E+01 0.50000E+01");
    EXPECT_EQ(row_after("maximum parameter values"), "      0.00000E+00-0.50000E+01");
    EXPECT_EQ(row_after("percentage of range "), "       -100.00000  -100.00000");
}

TEST_F(UncertaintyTest, ResponsesThatAreAllNegativeReportTheirOwnMaximum) {
    // Run 3 has no response record: it keeps the responses of run 2.
    write_runs({1.0f}, {{{2.0f}, {0.2f}, {-5.0f, -1.0f}}, {{2.1f}, {0.4f}, {-3.0f, -2.0f}}, {{9.0f}, {0.6f}}});
    std::vector<double> ofmin = {2.0};
    step(1, 1, 1, 3, 1, 2, {0.0, 1.0}, ofmin, {11}, 10, 2);
    const std::size_t selected = line_of("statistics of selected space");
    EXPECT_EQ(row_after("minimum output values"), "     -0.50000E+01-0.20000E+01");
    EXPECT_EQ(row_after("maximum output values"), "     -0.30000E+01-0.10000E+01");
    // Runs 1 and 2 are good (g 5.5 and 5.775 under 7.61255).
    EXPECT_EQ(runs_in("uncresponse.out"), (std::vector<int>{1, 2}));
    EXPECT_EQ(row_after("maximum output values", selected), "     -0.30000E+01-0.10000E+01");
    EXPECT_EQ(row_after("percentage of range", line_of("mimimum objective function values")),
              "        100.00000   100.00000");
}

// Exact fits, objective value 0 in runs 2 and 4: the lowest criterion is 0,
// which gives the threshold 0 in both methods; the good runs are the exact
// fits, the best set the first of them, and every other run lies beyond the
// threshold with a finite criterion.
class ExactFitTest : public UncertaintyTest, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(ExactFitTest, TheExactFitsAreTheGoodRunsAndTheFirstIsTheBest) {
    const std::int32_t iunc = GetParam();
    write_runs({1.0f}, {{{0.5f}, {0.1f}}, {{0.0f}, {0.3f}}, {{2.0f}, {0.5f}}, {{0.0f}, {0.7f}}});
    std::vector<double> ofmin = {0.0};
    step(1, 1, 1, 4, iunc, 1, {0.0, 1.0}, ofmin, {11}, 10, 0);
    EXPECT_EQ(runs_in("goodpar.out"), (std::vector<int>{2, 4}));
    EXPECT_EQ(runs_in("uncobjf.out"), (std::vector<int>{2, 4}));
    EXPECT_EQ(lines_of("bestpar.out"), (std::vector<std::string>{"    2 0.30000E+00"}));
    const std::vector<std::string> criteria = lines_of("sceparobj.dat");
    ASSERT_EQ(criteria.size(), 4u);
    EXPECT_EQ(criteria[0], "    1    0 0.10000E+00 0.10000E+31");
    EXPECT_EQ(criteria[1], "    2    0 0.30000E+00 0.00000E+00");
    const std::string progress = text_of("stdio.out");
    EXPECT_DOUBLE_EQ(number_after(progress, "objective function limit"), 0.0) << progress;
    EXPECT_NE(progress.find("number of selections           2"), std::string::npos) << progress;
    const std::string report = text_of("parasolout.out");
    EXPECT_EQ(row_after("minimum objective functions"), "      0.00000E+00");
    EXPECT_NE(report.find("percentage of range"), std::string::npos) << report;
    EXPECT_EQ(report.find("NaN"), std::string::npos) << report;
    EXPECT_EQ(report.find("Inf"), std::string::npos) << report;
    EXPECT_DOUBLE_EQ(ofmin[0], 0.0);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, ExactFitTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<std::int32_t>& method) {
                             return method.param == 1 ? std::string("ChiSquare") : std::string("Bayesian");
                         });

struct RefusalCase {
    const char* name;
    std::int32_t nobj, ncrit, npar, iunc, ilevel, nclass, nobs;
    const char* message;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }


class UncertaintyRefusalTest : public UncertaintyTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(UncertaintyRefusalTest, StopsWithAClearMessage) {
    const RefusalCase& c = GetParam();
    write_runs({1.0f}, {{{2.0f}, {0.2f}}});
    std::vector<double> ofmin(static_cast<std::size_t>(c.nobj), 2.0);
    std::vector<double> bounds;
    for (int k = 0; k < c.npar; ++k) bounds.insert(bounds.end(), {0.0, 1.0});
    const std::vector<std::int32_t> nobs(static_cast<std::size_t>(c.nobj), c.nobs);
    const std::string message =
        stop_message([&] { step(c.nobj, c.ncrit, c.npar, 1, c.iunc, c.ilevel, bounds, ofmin, nobs, c.nclass, 0); });
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Controls, UncertaintyRefusalTest,
    ::testing::Values(RefusalCase{"NoParameter", 1, 1, 0, 1, 2, 10, 11, "holds 0 parameters"},
                      RefusalCase{"TooManyParameters", 1, 1, 101, 1, 2, 10, 200, "holds 101 parameters"},
                      RefusalCase{"CriterionBeyondTheObjectives", 1, 2, 1, 1, 2, 10, 11, "the first 2 objective"},
                      RefusalCase{"NoObservations", 1, 1, 1, 1, 2, 10, 0, "matches no observation"},
                      RefusalCase{"NoDegreesOfFreedom", 1, 1, 3, 1, 2, 10, 3, "3 observations for 3 parameters"},
                      RefusalCase{"NoClasses", 1, 1, 1, 2, 2, 0, 11, "0 classes per parameter"},
                      RefusalCase{"UnknownLevel", 1, 1, 1, 1, 4, 10, 11, "probability level 4"},
                      RefusalCase{"UnknownMethod", 1, 1, 1, 3, 2, 10, 11, "threshold method 3"}),
    [](const ::testing::TestParamInfo<RefusalCase>& case_info) { return std::string(case_info.param.name); });

TEST_F(UncertaintyTest, BayesianWeightsStayFiniteForManyParametersAndValuesOffTheBounds) {
    // 60 parameters in 10 classes and 3 runs: each density ratio is 0.3,
    // whose product over 60 parameters underflows single precision. The
    // first value lies below its lower bound as a record may read back,
    // the last parameter is fixed.
    const std::int32_t npar = 60;
    std::vector<double> bounds;
    for (int k = 0; k < npar - 1; ++k) bounds.insert(bounds.end(), {0.1, 1.0});
    bounds.insert(bounds.end(), {0.5, 0.5});
    std::vector<RunRecord> runs;
    for (int r = 0; r < 3; ++r) {
        RunRecord run{{2.0f + static_cast<float>(r)}, std::vector<float>(npar, 0.15f + 0.3f * static_cast<float>(r))};
        run.x.back() = 0.5f;
        runs.push_back(run);
    }
    runs[0].x[0] = 0.0999999f;
    write_runs({1.0f}, runs);
    std::vector<double> ofmin = {2.0};
    step(1, 1, npar, 3, 2, 2, bounds, ofmin, {11}, 10, 0);
    const std::string progress = text_of("stdio.out");
    EXPECT_EQ(progress.find("NaN"), std::string::npos) << progress;
    // Every run has density weight 0.3 and g 5.5, 8.25, 11: the first
    // carries 1 / (1 + e^-2.75 + e^-5.5) = 0.936 of the weight, below the
    // 95 % level, so the threshold is the second run's g.
    EXPECT_DOUBLE_EQ(number_after(progress, "objective function limit"), 8.25) << progress;
    EXPECT_EQ(runs_in("goodpar.out"), (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace tavisk::testing
