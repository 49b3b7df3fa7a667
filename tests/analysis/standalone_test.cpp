// The analysis routines that a host calls on its own: the normal-probability
// approximations, the weighted criterion, the sorts, the statistics of the
// objective values, residuals and observation counts, the SCE-UA control
// reader and the Monte-Carlo batch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis_fixture.hpp"
#include "platform/stop.hpp"
#include "state/parm.hpp"
#include "state/shared_blocks.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

// The approximation is the published four-coefficient one for the normal
// tail, whose error is below 2.5e-4; erfc(x) is twice that tail at x sqrt 2,
// and the rounded coefficients add a little.
TEST(ErfcTest, FollowsTheStandardFunctionWithinTheErrorOfItsApproximation) {
    EXPECT_FLOAT_EQ(erfc(0.0f), 1.0f);
    for (float x = -4.0f; x <= 4.0f; x += 0.05f) EXPECT_NEAR(erfc(x), std::erfc(static_cast<double>(x)), 6e-4) << x;
    EXPECT_NEAR(erfc(10.0f), 0.0f, 1e-6);
    EXPECT_NEAR(erfc(-10.0f), 2.0f, 1e-6);
    // Symmetric about 1.
    for (float x : {0.3f, 1.1f, 2.5f}) EXPECT_NEAR(erfc(x) + erfc(-x), 2.0f, 1e-6) << x;
}

class GocTest : public ScoringTest {};

TEST_F(GocTest, CombinesTheWeightedTermsOfEachOption) {
    const double of[2] = {4.0, 9.0}, r1[2] = {2.0, 3.0}, r2[2] = {2.0, 3.0}, r3[2] = {4.0, 6.0};
    const double sd[2] = {1.0, 1.0}, ml[2] = {std::log(4.0), 0.0}, sdl[2] = {1.0, 1.0}, weight[2] = {1.0, 2.0};
    struct Case {
        std::int32_t option;
        double term1, term2;
    };
    // 1: the values; 2: over r1; 3: probability of (of - r1) / sd, about 1
    // for z of 2 and 6; 4: probability of (ln of - ml) / sdl, 0.5 at z = 0;
    // 5 and 6: squared ratios.
    const Case cases[] = {{1, 4.0, 18.0}, {2, 2.0, 6.0}, {5, 4.0, 18.0}, {6, 1.0, 4.5}};
    for (const Case& c : cases) {
        iclb = c.option;
        double term[2] = {0.0, 0.0}, total = -1.0;
        goc(2, of, r1, sdl, ml, sd, r2, r3, term, weight, total);
        EXPECT_DOUBLE_EQ(term[0], c.term1) << c.option;
        EXPECT_DOUBLE_EQ(term[1], c.term2) << c.option;
        EXPECT_DOUBLE_EQ(total, c.term1 + c.term2) << c.option;
    }
    iclb = 3;
    double term[2] = {0.0, 0.0}, total = 0.0;
    goc(2, of, r1, sdl, ml, sd, r2, r3, term, weight, total);
    EXPECT_NEAR(term[0], 0.97725, 3e-4);  // P(2), published 0.97725
    EXPECT_NEAR(term[1], 2.0, 1e-6);
    iclb = 4;
    goc(2, of, r1, sdl, ml, sd, r2, r3, term, weight, total);
    EXPECT_NEAR(term[0], 0.5, 1e-7);  // ln 4 - ml = 0
    EXPECT_NEAR(term[1], 2.0 * 0.98600, 6e-4);  // P(ln 9 = 2.197), published 0.98600
}

TEST_F(GocTest, NoTermsGiveZeroAndAnOptionWithoutCriterionStops) {
    iclb = 7;
    double total = 5.0;
    goc(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, total);
    EXPECT_EQ(total, 0.0);
    const double of[1] = {1.0}, one[1] = {1.0};
    double term[1] = {0.0};
    EXPECT_THROW(goc(1, of, one, one, one, one, one, one, term, one, total), RunStopped);
}

TEST(SortTest, SortsKeepTheirOrderRulesAndIndices) {
    double a[5] = {3.0, 1.0, 2.0, 1.0, 0.5};
    sorteer2(a, 5);
    EXPECT_EQ(std::vector<double>(a, a + 5), (std::vector<double>{0.5, 1.0, 1.0, 2.0, 3.0}));

    // Ascending with the positions before the ordering; equal values keep
    // their order.
    double c[5] = {2.0, 1.0, 2.0, 0.0, 1.0};
    std::int32_t index[5] = {};
    sorteer6(c, index, 5);
    EXPECT_EQ(std::vector<double>(c, c + 5), (std::vector<double>{0.0, 1.0, 1.0, 2.0, 2.0}));
    EXPECT_EQ(std::vector<std::int32_t>(index, index + 5), (std::vector<std::int32_t>{4, 2, 5, 1, 3}));

    // Descending on 32-bit values; a swapped pair comes back in 32 bits, a
    // pair left in place keeps its 64-bit values.
    double d[3] = {0.1, 0.3, 0.2};
    std::int32_t idx[3] = {};
    sorteer4(d, 3, idx);
    EXPECT_EQ(std::vector<std::int32_t>(idx, idx + 3), (std::vector<std::int32_t>{2, 3, 1}));
    EXPECT_EQ(d[0], static_cast<double>(0.3f));
    EXPECT_EQ(d[2], static_cast<double>(0.1f));
}

class FilesTest : public ScoringTest {
protected:
    std::vector<std::string> lines(const std::string& file) {
        io::close_all();
        return file_lines(folder() / file);
    }
};

TEST_F(FilesTest, ScestatSummarisesTheSmallest95PercentOfTheRuns) {
    io::open_output(18015, "calstat.out");
    std::vector<double> table(2000 * 2, 0.0);
    // Objective 1: the values 10, 9, .., 1; objective 2: e^1 .. e^10.
    for (int k = 0; k < 10; ++k) {
        table[static_cast<std::size_t>(k)] = 10.0 - k;
        table[static_cast<std::size_t>(2000 + k)] = std::exp(static_cast<double>(k + 1));
    }
    double mean[2], log_sd[2], log_mean[2], sd[2], minimum[2] = {1e10, 1e10}, maximum[2] = {-1e10, -1e10}, low[2];
    scestat(10, 2, table.data(), mean, log_sd, log_mean, sd, minimum, maximum, low);
    // Fewer than 20 runs: the lower 5 % value is the smallest; the statistics
    // run over the 9 smallest values 1..9: mean 5, deviation sqrt(60 / 8).
    EXPECT_EQ(low[0], 1.0);
    EXPECT_EQ(minimum[0], 1.0);
    EXPECT_EQ(maximum[0], 10.0);
    EXPECT_NEAR(mean[0], 5.0, 1e-6);
    EXPECT_NEAR(sd[0], std::sqrt(7.5), 1e-5);
    // Logarithms 1..9 of objective 2.
    EXPECT_NEAR(log_mean[1], 5.0, 1e-5);
    EXPECT_NEAR(log_sd[1], std::sqrt(7.5), 1e-5);
    const std::vector<std::string> out = lines("calstat.out");
    ASSERT_EQ(out.size(), 16u);
    EXPECT_EQ(out[0], " statistics on the objective functions");
    // e + e^2 + .. + e^9 = 12818.3, over 9.
    EXPECT_EQ(out[2], " 0.500E+01 0.142E+04");
    EXPECT_EQ(out[15], " " + std::string(78, '*'));
}

TEST_F(FilesTest, ResidualsAndObservationCountsMergeOnTheDate) {
    // Day 2 only in the simulated file, day 4 only in the observed one, a
    // missing observation (-99) on day 3.
    series(1, {{2015, 1, 0, {5.0f, 2.0f}}, {2015, 2, 0, {6.0f}}, {2015, 3, 0, {7.0f}}, {2015, 5, 0, {1.5f}}},
           {{2015, 1, 0, {4.0f, 3.0f}}, {2015, 3, 0, {-99.0f}}, {2015, 4, 0, {3.0f}}, {2015, 5, 0, {1.0f}}});
    const std::int32_t def[4] = {1, 1, 0, 1};
    std::int32_t count = -1;
    calresidu(2, def, 2.0, count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(lines("vaores.dat"), (std::vector<std::string>{"     1      2.000   2", "     2      1.000   2"}));

    series(1, {{2015, 1, 0, {5.0f, 2.0f}}, {2015, 2, 0, {6.0f}}, {2015, 3, 0, {7.0f}}, {2015, 5, 0, {1.5f}}},
           {{2015, 1, 0, {4.0f, 3.0f}}, {2015, 3, 0, {-99.0f}}, {2015, 4, 0, {3.0f}}, {2015, 5, 0, {1.0f}}});
    // Flow on column 1, and a sediment load that also needs both flows.
    const std::int32_t defs[8] = {1, 1, 0, 1, 2, 1, 1, 1};
    std::int32_t nobs[2] = {-1, -1};
    telobs(nobs, 2, defs);
    EXPECT_EQ(nobs[0], 2);
    EXPECT_EQ(nobs[1], 2);  // day 5 has sediment 0 in both
}

TEST_F(FilesTest, SceinReadsItsFilesAndWritesNeitherStdioNorAnOutputPoint) {
    io::open_output(9999, "stdio.out");
    write_lines(folder() / "calmet.dat", {"  1  1  0  1   0.000", "  2  1  1  1   2.500", "  0"});
    write_lines(folder() / "scein.dat", {"  500    5 0.01    3    0    0", "skipped",
                                         "   0.10000   0.90000    1    2", "   12   14",
                                         "  -5.00000   5.00000    7    0"});
    std::vector<double> bounds(200, -1.0);
    std::vector<std::int32_t> codes(100), counts(100), objects(100 * 2000), defs(160);
    std::vector<double> weights(40);
    std::int32_t npar = 0, nobj = 0;
    SceinControl c;
    scein(bounds.data(), npar, codes.data(), counts.data(), objects.data(), nobj, defs.data(), weights.data(), c);
    EXPECT_EQ(nobj, 2);
    EXPECT_EQ(weights[0], 1.0);  // a weight of 0 counts 1
    EXPECT_EQ(weights[1], 2.5);
    EXPECT_EQ(npar, 2);
    EXPECT_EQ(bounds[2], -5.0);
    EXPECT_EQ(bounds[3], 5.0);
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(objects[0], 12);
    EXPECT_EQ(objects[100], 14);
    EXPECT_EQ(c.maxruns, 500);
    EXPECT_EQ(c.iseed, 1969);  // 0 asks for the usual seed
    // Default sizes for two parameters.
    EXPECT_EQ(c.npg, 5);
    EXPECT_EQ(c.nps, 3);
    EXPECT_EQ(c.nspl, 5);
    EXPECT_EQ(c.mings, 3);
    EXPECT_EQ(c.errors, 0);
    EXPECT_EQ(iopar_.report_unit, 18030);
    EXPECT_EQ(io::file_name(9999), "stdio.out");
    EXPECT_FALSE(io::is_open(8010));
    EXPECT_EQ(lines("stdio.out"), (std::vector<std::string>{"  ENTER THE SCEIN SUBROUTINE --- "}));
    const std::vector<std::string> echo = file_lines(folder() / "sceecho.out");
    EXPECT_EQ(echo, (std::vector<std::string>{"  objective codes are : ", "  1  1  0  1   1.000", "  2  1  1  1   2.500",
                                              "   1   0.10000   0.90000    1    2", "    1   12    1   14",
                                              "   2  -5.00000   5.00000    7    0"}));
    const std::vector<std::string> report = file_lines(folder() / "sceout.dat");
    // "(4x,a4,16x,i4,2(6x,f10.3))"
    const std::string row = "      X2" + std::string(19, ' ') + "2" + std::string(10, ' ') + "-5.000" +
                            std::string(11, ' ') + "5.000";
    EXPECT_EQ(report.back(), row);
}

// User sizes with no valid complex count: an error, and the limit on the
// points per complex, which divides by the complexes, is not formed.
TEST_F(FilesTest, SceinCountsAnInvalidComplexCountAsAnError) {
    io::open_output(9999, "stdio.out");
    write_lines(folder() / "calmet.dat", {"  1  1  0  1   1.000"});
    write_lines(folder() / "scein.dat", {"  500    5 0.01    0    7    1", "    5    3    5    1    1    0", "skipped",
                                         "   0.10000   0.90000    1    0"});
    std::vector<double> bounds(200);
    std::vector<std::int32_t> codes(100), counts(100), objects(100 * 2000), defs(160);
    std::vector<double> weights(40);
    std::int32_t npar = 0, nobj = 0;
    SceinControl c;
    scein(bounds.data(), npar, codes.data(), counts.data(), objects.data(), nobj, defs.data(), weights.data(), c);
    EXPECT_EQ(c.errors, 1);
    EXPECT_EQ(c.npg, 5);
    EXPECT_EQ(c.iseed, 7);
    const std::vector<std::string> report = lines("sceout.dat");
    EXPECT_EQ(report.back(), "*** THE OPTIMIZATION SEARCH IS NOT CONDUCTED BECAUSE OF INPUT DATA ERROR ***");
    bool user = false;
    for (const std::string& line : report) user = user || line.rfind("   USER SPEC.", 0) == 0;
    EXPECT_TRUE(user);
}

TEST_F(FilesTest, MonteCarloBatchRefusesASeedOfZero) {
    write_lines(folder() / "batchin.dat", {"title"});
    write_lines(folder() / "mcin.dat", {"         0         1        10"});
    try {
        writekolvfilemain();
        FAIL() << "a seed of 0 was accepted";
    } catch (const RunStopped& stopped) {
        EXPECT_NE(stopped.status(), 0);
        EXPECT_NE(stopped.message().find("mcin.dat line 1"), std::string::npos) << stopped.message();
        EXPECT_NE(stopped.message().find("seed 0"), std::string::npos) << stopped.message();
    }
}

TEST_F(FilesTest, WritekolvfileCopiesFlowAndSedimentOfTheFirstOutputPoint) {
    series(1, {{2015, 1, 0, {5.0f, 2.0f, 9.0f}}, {2015, 2, 3, {6.0f, 0.5f}}}, {{2015, 1, 0, {1.0f}}});
    io::open_output(18019, "copy.out");
    writekolvfile();
    EXPECT_EQ(lines("copy.out"),
              (std::vector<std::string>{" 2015    1 0.500E+01 0.200E+01", " 2015    2 0.600E+01 0.500E+00"}));
}

}  // namespace
}  // namespace tavisk::testing
