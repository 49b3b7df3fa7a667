// The SCE-UA search on its own: test functions with published minima take
// the place of the model through the evaluator seam, so that the search,
// its run accounting, its records and its stopping rules can be checked
// without a model run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "../input/input_fixture.hpp"
#include "analysis/analysis.hpp"
#include "platform/io.hpp"
#include "platform/units.hpp"
#include "state/shared_blocks.hpp"

namespace tavisk::testing {
namespace {

// ---- Test functions ----

// Goldstein-Price: minimum 3 at (0, -1) in [-2, 2]^2.
double goldstein_price(const double* x, std::int32_t) {
    const double a = x[0], b = x[1];
    const double first = 1.0 + (a + b + 1.0) * (a + b + 1.0) *
                                   (19.0 - 14.0 * a + 3.0 * a * a - 14.0 * b + 6.0 * a * b + 3.0 * b * b);
    const double second = 30.0 + (2.0 * a - 3.0 * b) * (2.0 * a - 3.0 * b) *
                                     (18.0 - 32.0 * a + 12.0 * a * a + 48.0 * b - 36.0 * a * b + 27.0 * b * b);
    return first * second;
}

// Rosenbrock, raised by 1: minimum 1 at (1, ..., 1). The criterion weighs
// an objective by its smallest value, which must stay above 0, and the
// search does land on the minimum exactly.
double rosenbrock(const double* x, std::int32_t n) {
    double sum = 1.0;
    for (std::int32_t k = 0; k + 1 < n; ++k)
        sum += 100.0 * (x[k + 1] - x[k] * x[k]) * (x[k + 1] - x[k] * x[k]) + (1.0 - x[k]) * (1.0 - x[k]);
    return sum;
}

// A bowl with its minimum 1 at (0.5, ..., 0.5).
double bowl(const double* x, std::int32_t n) {
    double sum = 1.0;
    for (std::int32_t k = 0; k < n; ++k) sum += (x[k] - 0.5) * (x[k] - 0.5);
    return sum;
}

// A bowl with a flat bottom: exactly 0 within 0.02 of (0.3, 0.7), as an
// objective function on noise-free observations reaches it.
double flat_bottom(const double* x, std::int32_t n) {
    double sum = 0.0;
    for (std::int32_t k = 0; k < n; ++k) {
        const double centre = k % 2 == 0 ? 0.3 : 0.7;
        sum += (x[k] - centre) * (x[k] - centre);
    }
    return sum > 0.0004 ? sum - 0.0004 : 0.0;
}

// ---- The evaluator that the search calls instead of the model ----

double (*test_function)(const double*, std::int32_t) = nullptr;
double base_run_value = 1000.0;
long evaluations = 0;
// The smallest value of the runs after the base run.
double smallest_run_value = 0.0;

void evaluate(const double* x, std::int32_t npar, double* of, std::int32_t nobj) {
    ++evaluations;
    const double v = x == nullptr ? base_run_value : test_function(x, npar);
    if (x != nullptr && (evaluations == 2 || v < smallest_run_value)) smallest_run_value = v;
    for (std::int32_t j = 0; j < nobj; ++j) of[j] = v;
}

// In place of the uncertainty step in the long searches: what the search
// takes back from that step, the minima over runs 1..nrun. With one
// objective function the criterion is half the function value whatever the
// scales, so the step cannot change these searches otherwise; its reading of
// every run so far after every loop would make up nearly all of their time.
// The step itself is tested on its own and in the short searches.
void minima_of_the_runs(std::int32_t nobj, std::int32_t, std::int32_t, std::int32_t nrun, std::int32_t, std::int32_t,
                        const double*, const Text<10>*, std::int32_t& total_observations, double* ofmin,
                        const std::int32_t*, std::int32_t, std::int32_t) {
    ASSERT_EQ(evaluations, nrun + 1) << "every run and the base run are made before the step";
    total_observations = 0;
    for (std::int32_t j = 0; j < nobj; ++j) ofmin[j] = smallest_run_value;
}

struct Settings {
    double (*function)(const double*, std::int32_t);
    std::int32_t npar;
    double lower, upper;
    std::int32_t ngs = 3;
    std::int32_t maxruns = 10000;
    std::int32_t kstop = 10;
    double pctchg = 1e-6;
    std::int32_t seed = 1969;
    std::int32_t iunc = 1;
    std::vector<std::int32_t> objdef = {1, 1, 0, 1};
};

struct Outcome {
    std::int32_t nrun = 0;
    std::int32_t npop = 0;
    double best = 0.0;  // criterion of the best point: half its function value
    std::int32_t best_run = 0;
    std::vector<double> best_x;
    long evaluations = 0;
};

class SearchTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        io::open_output(9999, "stdio.out");
        open_run_files();
        detail::search_evaluator = &evaluate;
        evaluations = 0;
    }
    void TearDown() override {
        detail::search_evaluator = nullptr;
        detail::search_uncertainty_step = &parasolunc;
        ProjectTest::TearDown();
    }
    // Every search starts with empty per-run files, as a calibration does:
    // the uncertainty step reads them from their start.
    void open_run_files() {
        const std::pair<int, const char*> files[] = {
            {18011, "parasolout.out"}, {18012, "sceobjf.out"}, {18013, "scepar.out"},  {18014, "sceresponse.out"},
            {18018, "sceparobj.dat"},  {18019, "scegoc.out"},  {18020, "bestpar.out"}, {19012, "uncobjf.out"},
            {19013, "goodpar.out"},    {19014, "uncresponse.out"}};
        for (const auto& [unit, name] : files) {
            io::close(unit);
            io::open_output(unit, name);
        }
    }

    // Bounds with a different box for parameter k where `fixed` names it.
    Outcome search(const Settings& s, std::vector<double> bounds = {}) {
        open_run_files();
        test_function = s.function;
        evaluations = 0;
        if (bounds.empty())
            for (std::int32_t k = 0; k < s.npar; ++k) {
                bounds.push_back(s.lower);
                bounds.push_back(s.upper);
            }
        const std::int32_t n = s.npar < 16 ? s.npar : 16;
        const std::int32_t npg = 2 * n + 1, nps = n + 1, nspl = 2 * n + 1;
        std::vector<std::int32_t> codes(static_cast<std::size_t>(s.npar), 1), counts(static_cast<std::size_t>(s.npar), 0),
            methods(static_cast<std::size_t>(s.npar), 1), objects(static_cast<std::size_t>(s.npar), 0);
        std::vector<std::int32_t> respdef(4, 0), nobs = {1000};
        std::vector<double> thr(1, 0.0), ofmin(1, 0.0), variances = {1.0};
        Outcome out;
        std::int32_t npop = 0;
        parasolopt(s.npar, 1, 0, npop, 0, s.ngs, npg, nps, nspl, s.maxruns, s.kstop, s.pctchg, s.seed, 1, out.nrun,
                   codes.data(), bounds.data(), counts.data(), objects.data(), s.objdef.data(), thr.data(),
                   respdef.data(), out.best, methods.data(), ofmin.data(), nobs.data(), variances.data(), 2, s.iunc,
                   10);
        out.npop = npop;
        out.evaluations = evaluations;
        const std::vector<std::string> best = lines_of("bestpar.out");
        if (!best.empty()) {
            out.best_run = std::stoi(best[0].substr(0, 5));
            for (std::int32_t k = 0; k < s.npar; ++k)
                out.best_x.push_back(std::stod(best[0].substr(static_cast<std::size_t>(5 + 12 * k), 12)));
        }
        return out;
    }
    std::string report() { return text_of("parasolout.out"); }
};

// ---- The search reaches the published minima ----

struct FunctionCase {
    const char* name;
    double (*function)(const double*, std::int32_t);
    std::int32_t npar;
    double lower, upper, minimum;
    std::int32_t ngs, maxruns, kstop;
    double pctchg;
};
void PrintTo(const FunctionCase& c, std::ostream* os) { *os << c.name; }


class PublishedMinimumTest : public SearchTest, public ::testing::WithParamInterface<FunctionCase> {};

TEST_P(PublishedMinimumTest, MostSeedsReachTheMinimumWithinTheRunLimit) {
    const FunctionCase& c = GetParam();
    detail::search_uncertainty_step = &minima_of_the_runs;
    int reached = 0;
    for (std::int32_t seed = 1; seed <= 20; ++seed) {
        Settings s{c.function, c.npar, c.lower, c.upper};
        s.ngs = c.ngs;
        s.maxruns = c.maxruns;
        s.kstop = c.kstop;
        s.pctchg = c.pctchg;
        s.seed = seed;
        const Outcome out = search(s);
        EXPECT_LE(out.nrun, c.maxruns + c.ngs + 1) << c.name << " seed " << seed;
        EXPECT_EQ(out.evaluations, out.nrun + 1) << "every run and the base run";
        // With one objective the criterion is half the function value.
        const double found = 2.0 * out.best;
        EXPECT_NEAR(c.function(out.best_x.data(), c.npar), found, 1e-4 * (1.0 + found))
            << "bestpar.out holds the best point";
        if (found - c.minimum <= 1e-3) ++reached;
    }
    EXPECT_GE(reached, 16) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Functions, PublishedMinimumTest,
    ::testing::Values(FunctionCase{"GoldsteinPrice", goldstein_price, 2, -2.0, 2.0, 3.0, 3, 10000, 5, 1e-5},
                      FunctionCase{"Rosenbrock2", rosenbrock, 2, -2.0, 2.0, 1.0, 3, 10000, 5, 1e-5},
                      FunctionCase{"Rosenbrock5", rosenbrock, 5, -2.0, 2.0, 1.0, 5, 12000, 5, 1e-5}),
    [](const ::testing::TestParamInfo<FunctionCase>& case_info) { return std::string(case_info.param.name); });

// ---- Run accounting and records ----

// The run numbers of the records of a per-run file.
std::vector<int> run_numbers(const std::vector<std::string>& lines) {
    std::vector<int> runs;
    for (const std::string& line : lines) runs.push_back(std::stoi(line.substr(0, 5)));
    return runs;
}

std::vector<int> one_to(int n, int first = 1) {
    std::vector<int> v;
    for (int k = first; k <= n; ++k) v.push_back(k);
    return v;
}

class RunLimitTest : public SearchTest, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(RunLimitTest, EveryRunIsCountedRecordedAndNamed) {
    const std::int32_t limit = GetParam();
    Settings s{bowl, 2, 0.0, 1.0};
    s.ngs = 2;  // population 2 x 5
    s.maxruns = limit;
    s.kstop = 19;
    s.pctchg = 0.0;  // no criterion stop
    const Outcome out = search(s);

    // The renewal of ngs + 1 points is not limited, the evolution step
    // makes one more run before the limit is tested.
    EXPECT_LE(out.nrun, limit + s.ngs + 1);
    EXPECT_GE(out.nrun, limit > 0 ? limit : 0);
    EXPECT_EQ(out.evaluations, out.nrun + 1);
    EXPECT_EQ(run_numbers(lines_of("scepar.out")), one_to(out.nrun));
    EXPECT_EQ(run_numbers(lines_of("sceobjf.out")), one_to(out.nrun, 0));
    EXPECT_NE(report().find("LIMIT ON THE MAXIMUM"), std::string::npos);
    if (limit < 1) {
        EXPECT_TRUE(lines_of("bestpar.out").empty()) << "no trial point exists";
        return;
    }
    EXPECT_EQ(out.npop, limit < 10 ? limit : 10);

    // "bestpar.out" and the report name the run whose values they hold.
    const std::vector<std::string> parameters = lines_of("scepar.out");
    const std::string best = lines_of("bestpar.out").at(0);
    ASSERT_GE(out.best_run, 1);
    EXPECT_EQ(best.substr(5), parameters.at(static_cast<std::size_t>(out.best_run - 1)).substr(5));
    const std::string text = report();
    const std::size_t named = text.rfind("best result corresponds to simulation");
    ASSERT_NE(named, std::string::npos);
    EXPECT_EQ(std::stoi(text.substr(named + 37, 40)), out.best_run);
    EXPECT_NEAR(2.0 * out.best, bowl(out.best_x.data(), 2), 1e-4) << "values as bestpar.out holds them";

    // The record of run 0 of "scegoc.out" repeats the scaled values of the
    // last run of the initial population.
    const std::vector<std::string> scaled = lines_of("scegoc.out");
    ASSERT_GE(scaled.size(), static_cast<std::size_t>(out.npop) + 1);
    EXPECT_EQ(scaled[0].substr(0, 5), "    0");
    EXPECT_EQ(scaled[0].substr(5), scaled[static_cast<std::size_t>(out.npop)].substr(5));
    // One criterion record per run after the initial population's scoring.
    EXPECT_EQ(scaled.size(), static_cast<std::size_t>(out.nrun) + 1);
}

INSTANTIATE_TEST_SUITE_P(Limits, RunLimitTest, ::testing::Values(0, 1, 7, 10, 30, 100, 251));

TEST_F(SearchTest, TheTrialLimitMessageNamesWhereTheSearchStopped) {
    Settings s{bowl, 2, 0.0, 1.0};
    s.ngs = 2;
    s.maxruns = 7;
    search(s);
    EXPECT_NE(report().find("NUMBER OF TRIALS     7 EXCEEDED.  SEARCH WAS STOPPED AT\n"
                            "     SUB-COMPLEX   0 OF COMPLEX   0 IN SHUFFLING LOOP   0 ***"),
              std::string::npos)
        << report();
}

TEST_F(SearchTest, NoLoopsToCompareStopsOnTheCriterionAfterTheFirstLoop) {
    Settings s{bowl, 2, 0.0, 1.0};
    s.kstop = 0;
    s.pctchg = 0.01;
    search(s);
    EXPECT_NE(report().find("VALUE HAS NOT CHANGED \n      1.00 PERCENT IN  0 SHUFFLING LOOPS ***"), std::string::npos)
        << report();
    const std::string progress = text_of("stdio.out");
    EXPECT_NE(progress.find("Evolution Loop Number            1"), std::string::npos) << progress;
    EXPECT_EQ(progress.find("Evolution Loop Number            2"), std::string::npos) << progress;
}

TEST_F(SearchTest, AFixedParameterEndsCleanly) {
    // Equal bounds fix parameter 2: its range fraction would be 0/0 in the
    // convergence measure. The search still finds the free parameter's
    // minimum and stops on the criterion.
    Settings s{bowl, 2, 0.0, 1.0};
    s.kstop = 5;
    s.pctchg = 1e-6;
    s.maxruns = 20000;
    const Outcome out = search(s, {0.0, 1.0, 0.7, 0.7});
    const std::string text = report();
    EXPECT_NE(text.find("VALUE HAS NOT CHANGED"), std::string::npos) << text;
    EXPECT_EQ(text.find("NaN"), std::string::npos);
    EXPECT_EQ(text_of("goodpar.out").find("NaN"), std::string::npos);
    EXPECT_DOUBLE_EQ(out.best_x.at(1), 0.7);
    EXPECT_NEAR(out.best_x.at(0), 0.5, 1e-3);
}

// ---- Refusals before any run ----

TEST_F(SearchTest, RefusesAnObjectiveWhoseMinimumCanBeZeroOrNegative) {
    Settings s{bowl, 2, 0.0, 1.0};
    s.objdef = {1, 8, 0, 1};
    const std::string message = stop_message([&] { search(s); });
    EXPECT_NE(message.find("signed percent bias"), std::string::npos) << message;
    EXPECT_EQ(evaluations, 0);
}

TEST_F(SearchTest, RefusesAnEmptyBox) {
    Settings s{bowl, 2, 0.0, 1.0};
    const std::string message = stop_message([&] { search(s, {0.0, 1.0, 0.8, 0.2}); });
    EXPECT_NE(message.find("parameter 2: the lower bound"), std::string::npos) << message;
    EXPECT_EQ(evaluations, 0);
}

TEST_F(SearchTest, AZeroMinimumOfAnObjectiveStopsWithAMessage) {
    // A perfect fit on the base run: the weight of the objective is 0.
    base_run_value = 0.0;
    Settings s{bowl, 2, 0.0, 1.0};
    const std::string message = stop_message([&] { search(s); });
    base_run_value = 1000.0;
    EXPECT_NE(message.find("smallest value of objective function 1"), std::string::npos) << message;
}

// An exact fit found in a shuffling loop ends the search as its best
// outcome: that run is the best set, the uncertainty step selects the exact
// fits and the report ends with its whole block.
TEST_F(SearchTest, AnExactFitEndsTheSearchWithThatRunAsTheBestSet) {
    for (const std::int32_t iunc : {1, 2}) {
        Settings s{flat_bottom, 2, 0.0, 1.0};
        s.ngs = 2;
        s.iunc = iunc;
        const Outcome out = search(s);
        const std::string text = report();
        // The objective value of each run, from "sceobjf.out" (run 0 first).
        std::vector<double> of;
        for (const std::string& line : lines_of("sceobjf.out")) of.push_back(std::stod(line.substr(5, 12)));
        ASSERT_EQ(of.size(), static_cast<std::size_t>(out.nrun) + 1);
        std::int32_t first_fit = 0;
        for (std::int32_t r = 1; r <= out.nrun && first_fit == 0; ++r)
            if (of[static_cast<std::size_t>(r)] == 0.0) first_fit = r;
        ASSERT_GT(first_fit, out.npop) << "the fit is found after the initial population";
        EXPECT_NE(text.find("FITS THE OBSERVATIONS EXACTLY"), std::string::npos) << text;
        EXPECT_LT(out.nrun, s.maxruns);
        ASSERT_GE(out.best_run, 1);
        EXPECT_EQ(of.at(static_cast<std::size_t>(out.best_run)), 0.0) << "bestpar.out holds an exact fit";
        const std::vector<std::string> good = lines_of("goodpar.out");
        ASSERT_FALSE(good.empty());
        for (const std::string& line : good)
            EXPECT_EQ(of.at(static_cast<std::size_t>(std::stoi(line.substr(0, 5)))), 0.0) << line;
        EXPECT_NE(text.find("percentage of range"), std::string::npos) << "the report ends with its whole block";
        for (const std::string& file : {"parasolout.out", "sceparobj.dat", "scegoc.out", "goodpar.out"}) {
            const std::string content = text_of(file);
            EXPECT_EQ(content.find("NaN"), std::string::npos) << file;
            EXPECT_EQ(content.find("Inf"), std::string::npos) << file;
        }
    }
}

TEST_F(SearchTest, ChangeparRefusesALowerBoundAboveTheUpperBound) {
    write_lines(folder() / "changepar.dat", {"title", "       0.0       1.0    1    1    0",
                                             "       0.8       0.2    2    1    0", "       0.5       0.5    3    1    0"});
    io::open_input(changepar_unit, "changepar.dat");
    iopar_.report_unit = 18011;
    std::vector<double> bounds(6);
    std::vector<std::int32_t> codes(3), counts(3), methods(3), objects(3 * max_objects);
    std::vector<Text<10>> names(3);
    const std::string message = stop_message(
        [&] { readchangepar(bounds.data(), 3, codes.data(), counts.data(), objects.data(), methods.data(), names.data()); });
    EXPECT_NE(message.find("changepar.dat line 3: parameter 2: the lower bound 0.80000 in columns 1-10 lies above the "
                           "upper bound 0.20000"),
              std::string::npos)
        << message;
}

// ---- The evolution step ----

// A step function of one parameter: 10 left of 2, 3 from 2 on.
double step_function(const double* x, std::int32_t) { return x[0] < 2.0 ? 10.0 : 3.0; }
double flat_ten(const double*, std::int32_t) { return 10.0; }

struct StepCase {
    const char* name;
    double (*function)(const double*, std::int32_t);
    double lower;
    std::int32_t limit;  // runs allowed after the 100 made so far
    std::int32_t runs;   // runs the step makes
    bool replaced;
    double x;  // the last point tried, or the new worst point
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }


class EvolutionStepTest : public SearchTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(EvolutionStepTest, TriesReflectionHalfReflectionAndContraction) {
    const StepCase& c = GetParam();
    test_function = c.function;
    // Sub-complex of 2 points: 2 (criterion 1) and 3, the worst (criterion 2).
    std::vector<double> s = {2.0, 3.0}, criteria = {1.0, 2.0}, sf = {2.0, 4.0};
    std::vector<std::int32_t> ids = {11, 12};
    const double lo = c.lower, hi = 4.0;
    std::int32_t nrun = 100;
    std::vector<double> thr(1, 0.0), ofmin = {5.0};
    std::vector<std::int32_t> objdef = {1, 1, 0, 1}, respdef(4, 0), none(1, 0), codes(1, 1);
    const SearchRunArgs run{codes.data(), none.data(), none.data(), 1, objdef.data(), 0, respdef.data(), thr.data(),
                            codes.data(), 0};
    // w = 0.5: the criterion is half the function value.
    const std::vector<double> w = {0.5};
    parasolcce(1, 2, s.data(), criteria.data(), sf.data(), &lo, &hi, nrun, 100 + c.limit, run, 1, w.data(),
               ofmin.data(), ids.data());
    EXPECT_EQ(nrun, 100 + c.runs);
    EXPECT_EQ(evaluations, c.runs);
    EXPECT_DOUBLE_EQ(s[0], 2.0);
    if (c.replaced) {
        EXPECT_DOUBLE_EQ(s[1], c.x);
        EXPECT_EQ(ids[1], nrun);
        EXPECT_DOUBLE_EQ(criteria[1], c.function(&c.x, 1) / 2.0);
        EXPECT_DOUBLE_EQ(sf[1], c.function(&c.x, 1));
    } else {
        EXPECT_DOUBLE_EQ(s[1], 3.0);
        EXPECT_EQ(ids[1], 12);
        EXPECT_DOUBLE_EQ(criteria[1], 2.0);
    }
    // The last point tried is in "scepar.out" under the last run number.
    const std::vector<std::string> tried = lines_of("scepar.out");
    ASSERT_EQ(tried.size(), static_cast<std::size_t>(c.runs));
    EXPECT_EQ(std::stoi(tried.back().substr(0, 5)), nrun);
    EXPECT_NEAR(std::stod(tried.back().substr(5, 12)), c.x, 1e-5);
    EXPECT_DOUBLE_EQ(ofmin[0], std::fmin(5.0, c.function(&c.x, 1)));
}

// Centroid 2, worst 3: reflection 1, half reflection 1.5, contraction
// 2 + 0.2 (single precision) = 2.2000000029802322.
INSTANTIATE_TEST_SUITE_P(
    Trials, EvolutionStepTest,
    ::testing::Values(StepCase{"ReflectionAccepted", bowl, 0.0, 100, 1, true, 1.0},
                      StepCase{"ReflectionClampedIntoTheBox", bowl, 1.25, 100, 1, true, 1.25},
                      StepCase{"ContractionAccepted", step_function, 0.0, 100, 3, true, 2.2000000029802322},
                      StepCase{"ContractionRunAgainAndKept", flat_ten, 0.0, 100, 4, true, 2.2000000029802322},
                      StepCase{"LimitAfterReflection", flat_ten, 0.0, 1, 1, false, 1.0},
                      StepCase{"LimitAfterContraction", flat_ten, 0.0, 3, 3, false, 2.2000000029802322}),
    [](const ::testing::TestParamInfo<StepCase>& case_info) { return std::string(case_info.param.name); });

// ---- Point generators and the convergence measure ----

TEST(Getpnt, DrawsUniformPointsInTheBoxAndRefusesAnEmptyOne) {
    const double lo[] = {-1.0, 10.0}, hi[] = {1.0, 10.0}, scale[] = {1.0, 1.0};
    std::int32_t seed = -5;
    double x[2];
    double sum = 0.0;
    for (int k = 0; k < 4000; ++k) {
        getpnt(2, 1, seed, x, lo, hi, scale, lo);
        ASSERT_GE(x[0], -1.0);
        ASSERT_LE(x[0], 1.0);
        ASSERT_EQ(x[1], 10.0) << "a fixed parameter keeps its value";
        sum += x[0];
    }
    EXPECT_NEAR(sum / 4000.0, 0.0, 0.05);
    const double empty_lo[] = {0.0, 2.0}, empty_hi[] = {1.0, 1.0};
    const std::string message = stop_message([&] { getpnt(2, 1, seed, x, empty_lo, empty_hi, scale, empty_lo); });
    EXPECT_NE(message.find("parameter 2: the lower bound"), std::string::npos) << message;
}

TEST(Getpnt2, ClampsIntoTheBoxAndChkcstFindsTheViolation) {
    const double lo[] = {0.0, 0.0, 0.0}, hi[] = {1.0, 1.0, 1.0};
    double x[] = {-0.5, 0.5, 1.5};
    std::int32_t ibound = -1, seed = 0;
    chkcst(3, x, lo, hi, ibound);
    EXPECT_EQ(ibound, 1);
    getpnt2(3, seed, x, lo, hi);
    EXPECT_EQ(x[0], 0.0);
    EXPECT_EQ(x[1], 0.5);
    EXPECT_EQ(x[2], 1.0);
    chkcst(3, x, lo, hi, ibound);
    EXPECT_EQ(ibound, 0);
}

TEST(Parstt2, SpreadIsTheGeometricMeanOfTheRangeFractions) {
    // Three points: parameter 1 spans 1 of 4 (0.25), parameter 2 spans 0.0625
    // of 1: spread sqrt(0.25 x 0.0625) = 0.125. Parameter 3 is fixed.
    const std::vector<double> x = {0.0, 1.0, 0.5, 0.5, 0.5625, 0.53125, 3.0, 3.0, 3.0};
    const std::vector<double> bounds = {-2.0, 2.0, 0.0, 1.0, 3.0, 3.0}, unused(3, 0.5);
    std::vector<double> range(3);
    double spread = 0.0;
    std::int32_t converged = -1;
    parstt2(3, 3, x.data(), unused.data(), range.data(), spread, converged, bounds.data());
    EXPECT_NEAR(spread, 0.125, 1e-12);
    EXPECT_EQ(converged, 0);
    EXPECT_DOUBLE_EQ(range[0], 1.0);
    EXPECT_DOUBLE_EQ(range[1], 0.0625);
    // One point: every range is 0, the spread is exp(ln 1e-20).
    parstt2(1, 3, x.data(), unused.data(), range.data(), spread, converged, bounds.data());
    EXPECT_NEAR(spread, 1e-20, 1e-30);
    EXPECT_EQ(converged, 1);
}

}  // namespace
}  // namespace tavisk::testing
