// Scoring of a run: the nine measures, the matching of the series, the load
// rule, the envelopes, the responses and the observation counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "analysis_fixture.hpp"

namespace tavisk::testing {
namespace {

// Definition: variable column, measure, load flag, output point.
std::vector<std::int32_t> definition(std::int32_t column, std::int32_t measure, std::int32_t load, std::int32_t point) {
    return {column, measure, load, point};
}

class ObjectiveTest : public ScoringTest {
protected:
    double score(std::int32_t column, std::int32_t measure, std::int32_t load = 0, std::int32_t run = 1,
                 std::int32_t mode = 0) {
        std::vector<std::int32_t> def = definition(column, measure, load, 1);
        double of = -1.0;
        objfunctn(&of, 1, def.data(), run, mode);
        return of;
    }
    // Observed 1, 3, 2 against simulated 2, 2, 5 on days 1 to 3 (flow column).
    void three_days() {
        series(1, {{2015, 1, 0, {2}}, {2015, 2, 0, {2}}, {2015, 3, 0, {5}}},
               {{2015, 1, 0, {1}}, {2015, 2, 0, {3}}, {2015, 3, 0, {2}}});
    }
};

struct MeasureCase {
    std::int32_t measure;
    double expected;  // worked by hand for the pairs (1, 2), (3, 2), (2, 5)
};

class MeasureTest : public ObjectiveTest, public ::testing::WithParamInterface<MeasureCase> {};

TEST_P(MeasureTest, ScoresThePairsByHand) {
    three_days();
    EXPECT_NEAR(score(1, GetParam().measure), GetParam().expected, 1e-4) << "measure " << GetParam().measure;
}

INSTANTIATE_TEST_SUITE_P(
    NineMeasures, MeasureTest,
    ::testing::Values(
        // 1 + 1 + 9
        MeasureCase{1, 11.0},
        // (ln1-ln2)^2 + (ln3-ln2)^2 + (ln2-ln5)^2 = 0.480453 + 0.164402 + 0.839589
        MeasureCase{2, 1.484444},
        // (1-1.414214)^2 + (1.732051-1.414214)^2 + (1.414214-2.236068)^2
        MeasureCase{3, 0.948043},
        // 1/1.5 + 1/2.5 + 9/3.5
        MeasureCase{4, 3.638095},
        // ranked: 3 meets 5, 2 meets 2, 1 meets 2: 4 + 0 + 1
        MeasureCase{5, 5.0},
        // (ln5-ln3)^2 + 0 + (ln2-ln1)^2 = 0.260943 + 0.480453
        MeasureCase{6, 0.741396},
        // (2.236068-1.732051)^2 + 0 + (1.414214-1)^2 = 0.254033 + 0.171573
        MeasureCase{7, 0.425606},
        // 100 (9 - 6) / 6
        MeasureCase{8, 50.0}, MeasureCase{9, 50.0}));

TEST_F(ObjectiveTest, MatchesTheSeriesByTheirKeys) {
    // Observed days 1 to 3, simulated days 2 to 4: days 2 and 3 pair.
    series(1, {{2015, 2, 0, {4}}, {2015, 3, 0, {1}}, {2015, 4, 0, {9}}},
           {{2015, 1, 0, {7}}, {2015, 2, 0, {3}}, {2015, 3, 0, {3}}});
    EXPECT_NEAR(score(1, 1), 1.0 + 4.0, 1e-6);
    std::int32_t count = 0;
    double mean = 0, variance = 0;
    std::vector<std::int32_t> def = definition(1, 1, 0, 1);
    countobs(&count, 1, def.data(), &mean, &variance);
    EXPECT_EQ(count, 2);
    EXPECT_NEAR(mean, 3.0, 1e-6);
    EXPECT_NEAR(variance, 0.0, 1e-9);
}

TEST_F(ObjectiveTest, AMissingObservationLeavesEveryMeasureAndTheCount) {
    series(1, {{2015, 1, 0, {2}}, {2015, 2, 0, {2}}, {2015, 3, 0, {5}}},
           {{2015, 1, 0, {1}}, {2015, 2, 0, {-99}}, {2015, 3, 0, {2}}});
    EXPECT_NEAR(score(1, 1), 1.0 + 9.0, 1e-6);
    EXPECT_NEAR(score(1, 5), 9.0 + 1.0, 1e-6);  // ranked: 2 meets 5, 1 meets 2
    std::int32_t count = 0;
    double mean = 0, variance = 0;
    std::vector<std::int32_t> def = definition(1, 1, 0, 1);
    countobs(&count, 1, def.data(), &mean, &variance);
    EXPECT_EQ(count, 2);
    EXPECT_NEAR(mean, 1.5, 1e-6);
    EXPECT_NEAR(variance, 0.25, 1e-9);  // ((1-1.5)^2 + (2-1.5)^2) / 2
}

TEST_F(ObjectiveTest, TheCountUsesTheRuleOfTheScores) {
    // A negative simulated value removes the pair from the scores, and so
    // from the count as well.
    series(1, {{2015, 1, 0, {2}}, {2015, 2, 0, {-1}}}, {{2015, 1, 0, {1}}, {2015, 2, 0, {3}}});
    EXPECT_NEAR(score(1, 1), 1.0, 1e-6);
    std::int32_t count = 0;
    double mean = 0, variance = 0;
    std::vector<std::int32_t> def = definition(1, 1, 0, 1);
    countobs(&count, 1, def.data(), &mean, &variance);
    EXPECT_EQ(count, 1);
}

TEST_F(ObjectiveTest, LogarithmsAndRanksFloorOnlyTheSmallestValues) {
    // o = 0 and s = 0.0005 both become 0.001: no residual. 0.5 stays 0.5.
    series(1, {{2015, 1, 0, {0.0005f}}, {2015, 2, 0, {0.5f}}}, {{2015, 1, 0, {0}}, {2015, 2, 0, {0.5f}}});
    EXPECT_NEAR(score(1, 2), 0.0, 1e-9);
    series(1, {{2015, 1, 0, {2}}}, {{2015, 1, 0, {0.5f}}});
    EXPECT_NEAR(score(1, 6), std::pow(std::log(2.0) - std::log(0.5), 2), 1e-5);
}

TEST_F(ObjectiveTest, LoadsMultiplyConcentrationRecordsByTheirFlows) {
    // Daily records: nitrate (column 5) times flow.
    series(1, {{2015, 1, 0, {2, 0, 0, 0, 3}}}, {{2015, 1, 0, {1, 0, 0, 0, 4}}});
    EXPECT_NEAR(score(5, 1, 1), (4.0 - 6.0) * (4.0 - 6.0), 1e-5);
    // A negative observed flow removes the pair.
    series(1, {{2015, 1, 0, {2, 0, 0, 0, 3}}}, {{2015, 1, 0, {-1, 0, 0, 0, 4}}});
    EXPECT_NEAR(score(5, 1, 1), 0.0, 1e-9);
    // Monthly records hold loads already.
    series(1, {{2015, 1, 0, {2, 0, 0, 0, 3}, 'm'}}, {{2015, 1, 0, {1, 0, 0, 0, 4}}});
    EXPECT_NEAR(score(5, 1, 1), 1.0, 1e-5);
}

TEST_F(ObjectiveTest, EnvelopesKeepTheSmallestAndLargestValueOfEveryRecord) {
    std::vector<std::int32_t> def = definition(1, 1, 0, 1);
    double of = 0;
    for (std::int32_t run = 1; run <= 3; ++run) {
        const float today = run == 1 ? 3.0f : run == 2 ? 2.0f : 5.0f;
        series(1, {{2015, 1, 0, {today}}, {2015, 2, 0, {1}}}, {{2015, 1, 0, {1}}});
        objfunctn(&of, 1, def.data(), run, 2);
    }
    const std::vector<std::string> minimum = lines_of("mn01"), maximum = lines_of("mx01");
    ASSERT_EQ(minimum.size(), 2u);
    ASSERT_EQ(maximum.size(), 2u);
    EXPECT_EQ(minimum[0].substr(0, 24), " 2015    1  0  0.200E+01");
    EXPECT_EQ(maximum[0].substr(0, 24), " 2015    1  0  0.500E+01");
    EXPECT_EQ(minimum[1].substr(0, 24), " 2015    2  0  0.100E+01");
}

TEST_F(ObjectiveTest, BiasModeWritesTheBiasOfEveryObjective) {
    three_days();
    std::vector<std::int32_t> defs = {1, 1, 0, 1, 1, 5, 0, 1};
    double of[2];
    objfunctn(of, 2, defs.data(), 7, 3);
    const std::vector<std::string> record = lines_of("bias.out");
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0], "    7 0.50000E+02 0.50000E+02");
    EXPECT_EQ(lines_of("objectives.out")[0], "    7 0.11000E+02 0.50000E+01");
}

TEST_F(ObjectiveTest, UndefinedScoresAreRefusedOrZero) {
    // Pairs of zeros: measure 4 has no residual, not 0/0.
    series(1, {{2015, 1, 0, {0}}}, {{2015, 1, 0, {0}}});
    EXPECT_EQ(score(1, 4), 0.0);
    EXPECT_EQ(score(1, 8), 0.0);
    // Nothing observed but something simulated: the bias is not defined.
    series(1, {{2015, 1, 0, {2}}}, {{2015, 1, 0, {0}}});
    EXPECT_NE(stop_message([&] { score(1, 8); }).find("percent bias is not defined"), std::string::npos);
    // No pair at all: 0 for every measure.
    series(1, {{2015, 5, 0, {2}}}, {{2015, 1, 0, {1}}});
    for (std::int32_t measure = 1; measure <= 9; ++measure) EXPECT_EQ(score(1, measure), 0.0) << measure;
}

TEST_F(ObjectiveTest, AFailedRunOrAnEmptySeriesStopsWithTheFile) {
    series(1, {{2015, 1, 0, {1}}}, {{2015, 1, 0, {1}}});
    write_lines(folder() / "autocal1.out", {" 2015    1         NaN"});
    io::close(output_point_unit(1));
    io::open_input(output_point_unit(1), "autocal1.out");
    EXPECT_NE(stop_message([&] { score(1, 1); }).find("autocal1.out line 1"), std::string::npos);
    series(1, {{2015, 1, 0, {1}}}, {});
    EXPECT_NE(stop_message([&] { score(1, 1); }).find("obs1.dat"), std::string::npos);
    // A missing observed file of 13 characters: perhaps a longer name cut by
    // its field in the configuration.
    io::close(observed_unit(1));
    io::open_input(observed_unit(1), "observed_outl");
    const std::string message = stop_message([&] { score(1, 1); });
    EXPECT_NE(message.find("observed_outl: the file does not exist"), std::string::npos) << message;
    EXPECT_NE(message.find("a longer name is cut to these 13 characters"), std::string::npos) << message;
}

TEST_F(ObjectiveTest, ResponsesApplyTheLoadFactorToConcentrationsOnly) {
    series(1, {{2015, 1, 0, {0.5f}}, {2015, 2, 0, {1.0f}}, {2015, 3, 0, {2.0f}}, {2015, 4, 0, {0.2f}}}, {});
    std::vector<std::int32_t> defs = {1, 2, 0, 1, 1, 1, 0, 1};
    double thresholds[2] = {1.0, 0.0000001};
    response(thresholds, 2, defs.data(), 3);
    EXPECT_EQ(thresholds[1], 0.0);
    // Half the values lie below 1.0; the mean is 0.925.
    EXPECT_EQ(lines_of("responses.out")[0], "    3 0.50000E+02 0.92500E+00");

    // Nitrate load: daily 3 mg/L at 2 m3/s is 0.5184 t/d; a monthly record
    // holds its load already.
    series(2, {{2015, 1, 0, {2, 0, 0, 0, 3}}, {2015, 1, 0, {2, 0, 0, 0, 3}, 'm'}}, {});
    defs = {5, 1, 1, 2};
    double threshold = 0;
    response(&threshold, 1, defs.data(), 4);
    EXPECT_EQ(lines_of("responses.out")[1], "    4 0.17592E+01");  // (0.5184 + 3) / 2
}

TEST(Sorteer, GivesTheOrderOfTheExchangeSort) {
    std::mt19937 generator(7);
    std::uniform_int_distribution<int> pick(0, 20);
    std::vector<double> values(500);
    for (double& v : values) v = pick(generator) * 0.5 - 3.0;
    values[3] = -0.0;
    values[9] = 0.0;
    std::vector<double> reference = values;
    sorteer(values.data(), static_cast<std::int32_t>(values.size()));
    detail::exchange_sort_descending(reference.data(), static_cast<std::int32_t>(reference.size()));
    for (std::size_t k = 0; k < values.size(); ++k) {
        EXPECT_EQ(values[k], reference[k]);
        EXPECT_EQ(std::signbit(values[k]), std::signbit(reference[k])) << k;  // equal values keep their order
    }
}

// An observed value that is not finite stops the scoring at its record; it
// was scored as a number and made every measure NaN.
TEST_F(ObjectiveTest, ANonFiniteObservationStopsAtItsRecord) {
    for (const std::string spoilt : {"        NaN", "  1.000E+99", "       -Inf"}) {
        SCOPED_TRACE(spoilt);
        three_days();
        std::vector<std::string> observed = file_lines(folder() / "obs1.dat");
        observed.at(1).replace(13, 11, spoilt);
        io::close(observed_unit(1));
        write_lines(folder() / "obs1.dat", observed);
        io::open_input(observed_unit(1), "obs1.dat");
        const std::string message = stop_message([&] { score(1, 1); });
        EXPECT_EQ(message, "tavisk: obs1.dat line 2: expected a finite number in columns 14-24, found \"" +
                               spoilt.substr(spoilt.find_first_not_of(' ')) + "\"");
    }
}

TEST_F(ObjectiveTest, CopyfilePadsEveryLineTo150Characters) {
    write_lines(folder() / "mn01", {" 2015    1  0  0.200E+01", ""});
    copyfile(Text<4>("mn01"), Text<7>("helpmin"));
    const std::vector<std::string> copy = file_lines(folder() / "helpmin");
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[0].size(), 150u);
    EXPECT_EQ(copy[0].substr(0, 24), " 2015    1  0  0.200E+01");
    EXPECT_EQ(copy[1], std::string(150, ' '));
}

}  // namespace
}  // namespace tavisk::testing
