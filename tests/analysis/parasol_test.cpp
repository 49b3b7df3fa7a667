// The ParaSol driver and the SUNGLASSES step: the control file and its
// checks, the end of a method with faulty control values, the minima of the
// stored runs, the envelope merge of the reruns, and the SUNGLASSES limit and
// selection on hand-made per-run files.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "analysis/run_records.hpp"
#include "analysis_fixture.hpp"
#include "platform/stop.hpp"
#include "state/parm.hpp"
#include "state/shared_blocks.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

std::string run_record(std::int32_t run, const std::vector<double>& v) {
    const io::Item items[] = {io::item(run), run_records::values_item(v.data(), static_cast<std::int32_t>(v.size()))};
    return io::write_internal_items("(i5,100e12.5)", std::span<const io::Item>(items, 2));
}

class ParasolTest : public ScoringTest {
protected:
    void SetUp() override {
        ScoringTest::SetUp();
        io::open_output(9999, "stdio.out");
        io::open_output(report_unit, "report.out");
        iopar_.report_unit = report_unit;
    }
    std::vector<std::string> lines(const std::string& file) {
        io::close_all();
        return file_lines(folder() / file);
    }
    static bool has(const std::vector<std::string>& text, const std::string& wanted) {
        for (const std::string& line : text)
            if (line.find(wanted) != std::string::npos) return true;
        return false;
    }
    // The twelve records of "parasolin.dat".
    void control_file(int maxruns, int kstop, const std::string& pctchg, int ngs, int seed, int nspl, int iunc,
                      int ilevel, int ncrit, int nclass) {
        write_lines(folder() / "parasolin.dat",
                    {std::to_string(maxruns) + "  maxruns", std::to_string(kstop), pctchg, std::to_string(ngs),
                     std::to_string(seed), "7", "8", std::to_string(nspl), std::to_string(iunc),
                     std::to_string(ilevel), std::to_string(ncrit), std::to_string(nclass)});
        io::close(18009);
        io::open_input(18009, "parasolin.dat");
    }
};

struct ControlCase {
    const char* what;
    int maxruns, kstop, ngs, iunc, ilevel, ncrit;
    int errors;
    const char* message;
};

TEST_F(ParasolTest, ControlFileDerivesTheSizesAndCountsItsErrors) {
    const ControlCase cases[] = {
        {"valid", 200, 0, 2, 1, 2, 0, 0, nullptr},
        {"complexes", 200, 3, 0, 1, 2, 0, 1, "NUMBER OF COMPLEXES IN INITIAL  POPULATION     0 IS NOT A VALID CHOICE"},
        {"runs", 0, 3, 2, 1, 2, 0, 1, "THE LIMIT ON MODEL RUNS        0 IS NOT A VALID CHOICE"},
        {"threshold", 200, 3, 2, 3, 2, 0, 1, "THE THRESHOLD METHOD     3 IS NOT A VALID CHOICE"},
        {"level", 200, 3, 2, 1, 4, 0, 1, "THE PROBABILITY LEVEL     4 IS NOT A VALID CHOICE"},
        {"criterion", 200, 3, 2, 2, 0, 3, 2, "THE NUMBER OF OBJECTIVE FUNCTIONS IN THE CRITERION     3 IS NOT"},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.what);
        io::close(report_unit);
        io::open_output(report_unit, "report.out");
        control_file(c.maxruns, c.kstop, "0.01", c.ngs, 0, 99, c.iunc, c.ilevel, c.ncrit, 10);
        std::int32_t maxruns, kstop, seed = -1, npop, nclass, ncrit, ngs, npg, nps, nspl, iunc, ilevel;
        double pctchg = 0.0;
        const std::int32_t errors =
            parasolin(maxruns, kstop, pctchg, seed, 17, 2, npop, nclass, ncrit, ngs, npg, nps, nspl, iunc, ilevel);
        EXPECT_EQ(errors, c.errors);
        // 17 parameters size the search as 16; record 8 has no effect.
        EXPECT_EQ(npg, 33);
        EXPECT_EQ(nps, 17);
        EXPECT_EQ(nspl, 33);
        EXPECT_EQ(npop, 33 * c.ngs);
        EXPECT_EQ(seed, 1969);
        EXPECT_EQ(kstop, c.kstop);  // 0 to 19 stay
        if (c.ncrit == 0) {
            EXPECT_EQ(ncrit, 2);
        }
        io::close(report_unit);
        const std::vector<std::string> report = file_lines(folder() / "report.out");
        if (c.message != nullptr) {
            EXPECT_TRUE(has(report, c.message));
            EXPECT_TRUE(has(report, "*** THE OPTIMIZATION SEARCH IS NOT CONDUCTED BECAUSE OF INPUT DATA ERROR ***"));
        } else {
            EXPECT_FALSE(has(report, "ERROR"));
        }
    }
}

TEST_F(ParasolTest, ControlTableShowsTheRequiredChangeAndTheKstopWarning) {
    control_file(200, 25, "0.1", 2, 7, 0, 1, 1, 0, 10);
    std::int32_t maxruns, kstop, seed, npop, nclass, ncrit, ngs, npg, nps, nspl, iunc, ilevel;
    double pctchg = 0.0;
    EXPECT_EQ(parasolin(maxruns, kstop, pctchg, seed, 2, 1, npop, nclass, ncrit, ngs, npg, nps, nspl, iunc, ilevel), 0);
    EXPECT_EQ(kstop, 5);
    EXPECT_EQ(pctchg, 0.1);
    const std::vector<std::string> report = lines("report.out");
    EXPECT_TRUE(has(report, "BUT kstop = 5 WILL BE USED INSTEAD."));
    EXPECT_TRUE(has(report, "*** TOTAL NUMBER OF WARNING MESSAGES IS  1"));
    // 10 % does not fit "f3.1".
    EXPECT_TRUE(has(report, "    DEFAULT           200          ***          5             7"));
    EXPECT_TRUE(has(report, "      2              5             10              3              5"));
}

// A ParaSol run whose control file holds an error makes no search and ends
// with a message and a non-zero status, never with its completion line.
TEST_F(ParasolTest, AnInputErrorEndsTheMethodAsAFailure) {
    series(1, {{2015, 1, 0, {1}}}, {{2015, 1, 0, {1}}});
    write_lines(folder() / "changepar.dat", {"title", "  -0.50000   0.50000    1    3    0cn2"});
    write_lines(folder() / "objmet.dat", {"  1  1  0  1   1.000"});
    write_lines(folder() / "responsmet.dat", {"  0"});
    write_lines(folder() / "parasolin.dat", {"200", "5", "0.01", "0", "0", "0", "0", "0", "1", "1", "0", "10"});
    for (const std::int32_t option : {2, 3, 6}) {
        SCOPED_TRACE(option);
        iclb = option;
        io::open_output(9999, "stdio.out");
        try {
            automet();
            FAIL() << "the method ended as if it had worked";
        } catch (const RunStopped& stopped) {
            EXPECT_NE(stopped.status(), 0);
            EXPECT_NE(stopped.message().find("parasolin.dat: 1 input error"), std::string::npos) << stopped.message();
        }
        const std::vector<std::string> stdio = lines("stdio.out");
        EXPECT_FALSE(has(stdio, "PARASOL method completed!"));
        EXPECT_TRUE(has(stdio, "ParaSol stopped: 1 input error in parasolin.dat"));
        const std::vector<std::string> report = file_lines(folder() / (option == 6 ? "parasolout2.out" : "parasolout.out"));
        EXPECT_TRUE(has(report, "NUMBER OF COMPLEXES IN INITIAL  POPULATION     0 IS NOT A VALID CHOICE"));
        series(1, {{2015, 1, 0, {1}}}, {{2015, 1, 0, {1}}});
    }
}

TEST_F(ParasolTest, StoredRunMinimaSkipTheBaseRunAndCountTheRuns) {
    write_lines(folder() / "sceobjf.out", {run_record(0, {0.5, 0.5}), run_record(1, {4.0, 3.0}), run_record(2, {2.0, 9.0}),
                                           run_record(3, {6.0, 1.5})});
    io::open_input(objective_values_unit, "sceobjf.out");
    double ofmin[2] = {0.0, 0.0};
    EXPECT_EQ(detail::stored_run_minima(2, ofmin), 3);
    EXPECT_EQ(ofmin[0], 2.0);
    EXPECT_EQ(ofmin[1], 1.5);

    // Only the base run: no run to select from.
    write_lines(folder() / "sceobjf.out", {run_record(0, {0.5, 0.5})});
    io::close(objective_values_unit);
    io::open_input(objective_values_unit, "sceobjf.out");
    try {
        detail::stored_run_minima(2, ofmin);
        FAIL() << "a search without runs was accepted";
    } catch (const RunStopped& stopped) {
        EXPECT_NE(stopped.message().find("sceobjf.out"), std::string::npos) << stopped.message();
    }
}

std::string envelope_record(int day, float value) {
    return io::write_internal("(1x,i4,2x,i3,1x,i2,22e11.3)", 2015, day, 0, value);
}

TEST_F(ParasolTest, EnvelopeMergeEndsWithTheShortestFileAndStartsFromNoFiles) {
    write_lines(folder() / "mn01", {envelope_record(1, 1.0f), envelope_record(2, 2.0f), envelope_record(3, 3.0f)});
    write_lines(folder() / "mx01", {envelope_record(1, 5.0f), envelope_record(2, 6.0f), envelope_record(3, 7.0f)});
    write_lines(folder() / "mn02", {envelope_record(1, 0.1f), envelope_record(2, 0.2f)});
    write_lines(folder() / "mx02", {envelope_record(1, 0.5f), envelope_record(2, 0.6f)});
    io::open_output(18118, "minval.out");
    io::open_output(18119, "maxval.out");
    detail::merge_envelopes(2);
    EXPECT_EQ(lines("minval.out"), (std::vector<std::string>{" 2015    1  0 0.100E+01 0.100E+00",
                                                             " 2015    2  0 0.200E+01 0.200E+00"}));
    EXPECT_EQ(file_lines(folder() / "maxval.out"), (std::vector<std::string>{" 2015    1  0 0.500E+01 0.500E+00",
                                                                             " 2015    2  0 0.600E+01 0.600E+00"}));

    // The envelopes of an earlier analysis are gone before the reruns: with
    // no rerun there is nothing to merge.
    detail::remove_envelopes(2);
    EXPECT_FALSE(std::filesystem::exists(folder() / "mn01"));
    EXPECT_FALSE(std::filesystem::exists(folder() / "mx02"));
    io::open_output(18118, "minval.out");
    io::open_output(18119, "maxval.out");
    detail::merge_envelopes(2);
    EXPECT_TRUE(lines("minval.out").empty());
    EXPECT_TRUE(file_lines(folder() / "maxval.out").empty());
}

// Six stored runs of two parameters, two objective functions and one
// response. Criteria by run: 5, 1, 2.03, 2, 1, 10; from the best up: runs 2,
// 5, 4, 3, 1, 6.
class SunglassesTest : public ParasolTest {
protected:
    void stored_runs(const std::vector<std::vector<double>>& biases) {
        const double criteria[6] = {5.0, 1.0, 2.03, 2.0, 1.0, 10.0};
        const double p1[6] = {0.9, 0.2, 0.9, 0.4, 0.5, 0.9}, p2[6] = {50, 10, 50, 30, 20, 50};
        std::vector<std::string> parobj, objf = {run_record(0, {0.0, 0.0})}, resp, bias = {run_record(0, {0.0, 0.0})};
        for (int r = 1; r <= 6; ++r) {
            const double v[3] = {p1[r - 1], p2[r - 1], criteria[r - 1]};
            const std::int32_t run = r, zero = 0;
            const io::Item items[] = {io::item(run), io::item(zero), run_records::values_item(v, 3)};
            parobj.push_back(io::write_internal_items("(2i5,100e12.5)", std::span<const io::Item>(items, 3)));
            objf.push_back(run_record(r, {1.0 * r, 10.0 * r}));
            resp.push_back(run_record(r, {100.0 + r}));
            bias.push_back(run_record(r, biases[static_cast<std::size_t>(r - 1)]));
        }
        write_lines(folder() / "sceparobj.dat", parobj);
        write_lines(folder() / "sceobjf.out", objf);
        write_lines(folder() / "sunglasrespons.out", resp);
        write_lines(folder() / "sunglasbias.out", bias);
        io::open_input(18018, "sceparobj.dat");
        io::open_input(objective_values_unit, "sceobjf.out");
        io::open_input(response_values_unit, "sunglasrespons.out");
        io::open_input(bias_values_unit, "sunglasbias.out");
        io::open_output(19012, "paruncobjf.out");
        io::open_output(19013, "SGgoodpar.out");
        io::open_output(19014, "paruncbias.out");
    }
    void limits(const std::vector<std::string>& records) {
        write_lines(folder() / "sunglasmet.in", records);
        io::open_input(19023, "sunglasmet.in");
    }
    const double bounds_[4] = {0.0, 1.0, 0.0, 100.0};
    const std::int32_t nobs_[2] = {365, 12};
};

// Objective 1 must reach below -5 and above 5, objective 2 below and above
// 0. Run 2 brings -6 and 1, run 5 brings 0 (a bias equal to a limit covers
// nothing), run 4 brings 6 and -1: the limit is run 4's criterion 2, and
// runs 2, 4 and 5 (criterion up to 2.02) are selected in file order.
TEST_F(SunglassesTest, TheLimitIsTheCriterionThatCoversEveryBiasRange) {
    stored_runs({{0, 0}, {-6, 1}, {0, 0}, {6, -1}, {0, 0}, {100, 100}});
    limits({"    1    -5.000     5.000", "    2     9.000     9.000", "    2     0.000     0.000"});
    sunglasunc(2, 2, 6, bounds_, nobs_, 1);
    EXPECT_EQ(lines("SGgoodpar.out"), (std::vector<std::string>{run_record(2, {0.2, 10}), run_record(4, {0.4, 30}),
                                                                run_record(5, {0.5, 20})}));
    EXPECT_EQ(file_lines(folder() / "paruncobjf.out"),
              (std::vector<std::string>{run_record(2, {2, 20}), run_record(4, {4, 40}), run_record(5, {5, 50})}));
    EXPECT_EQ(file_lines(folder() / "paruncbias.out"),
              (std::vector<std::string>{run_record(2, {102}), run_record(4, {104}), run_record(5, {105})}));
    const std::vector<std::string> report = file_lines(folder() / "report.out");
    EXPECT_TRUE(has(report, "Results using SUNGLASSES"));
    EXPECT_TRUE(has(report, " objective function limit   2.0000000000000000"));
    EXPECT_TRUE(has(report, " number of selections           3"));
    // Parameter ranges 0.2-0.5 and 10-30: 30 % and 20 % of their bounds;
    // responses 102-105 of 101-106: 60 %.
    EXPECT_TRUE(has(report, "         30.00000    20.00000"));
    EXPECT_TRUE(has(report, "         60.00000"));
    EXPECT_TRUE(has(file_lines(folder() / "stdio.out"), " number of selections           3"));
}

TEST_F(SunglassesTest, OnlyTheWorstRunCoveringTheBiasesMakesNoSelection) {
    stored_runs({{0, 0}, {-6, 1}, {0, 0}, {6, -1}, {0, 0}, {100, 100}});
    limits({"    1    -5.000    50.000", "    2     0.000     0.000"});
    sunglasunc(2, 2, 6, bounds_, nobs_, 1);
    EXPECT_TRUE(lines("SGgoodpar.out").empty());
    EXPECT_TRUE(file_lines(folder() / "paruncobjf.out").empty());
    const std::vector<std::string> report = file_lines(folder() / "report.out");
    EXPECT_TRUE(has(report, "sunglasses couldnt make any selection"));
    EXPECT_TRUE(has(report, "      0.10000E+03 0.10000E+03"));  // the bias maxima, run 6 taken
    EXPECT_TRUE(has(report, "           1           1"));        // both covered in the end
}

TEST_F(SunglassesTest, ALimitRecordOfAnUndefinedObjectiveFunctionIsRefused) {
    stored_runs({{0, 0}, {-6, 1}, {0, 0}, {6, -1}, {0, 0}, {100, 100}});
    for (const char* record : {"    3    -5.000     5.000", "    0    -5.000     5.000"}) {
        limits({"    1    -5.000     5.000", record});
        try {
            sunglasunc(2, 2, 6, bounds_, nobs_, 1);
            FAIL() << record;
        } catch (const RunStopped& stopped) {
            EXPECT_NE(stopped.status(), 0);
            EXPECT_NE(stopped.message().find("sunglasmet.in line 2"), std::string::npos) << stopped.message();
        }
        io::close(19023);
    }
}

// The redo modes on the per-run files of an earlier analysis: five runs of
// two parameters scored by one objective function. With one objective
// function the criterion of the selection is the objective value times a
// constant, so the runs order by their values 4, 1, 3, 2, 8: runs 2, 4, 3,
// 1, 5. The percent biases -10 (run 2) and 10 (run 4) cover the limits -5
// and 5 at the second best run: SUNGLASSES selects runs 2 and 4.
class RedoTest : public ParasolTest {
protected:
    void SetUp() override {
        ParasolTest::SetUp();
        // Four observations for the two parameters: the chi-square threshold
        // needs more observations than parameters.
        series(1, {{2015, 1, 0, {2.0f}}, {2015, 2, 0, {3.0f}}, {2015, 3, 0, {2.0f}}, {2015, 4, 0, {5.0f}}},
               {{2015, 1, 0, {1.0f}}, {2015, 2, 0, {4.0f}}, {2015, 3, 0, {2.5f}}, {2015, 4, 0, {4.0f}}});
        write_lines(folder() / "changepar.dat",
                    {"title", "   0.00000   1.00000    1    1    0cn2", "   0.00000 100.00000    2    1    0esco"});
        write_lines(folder() / "objmet.dat", {"  1  1  0  1   1.000"});
        write_lines(folder() / "responsmet.dat", {"  1  1  0  1   0.000"});
        const std::vector<std::string> control = {"100", "5", "0.01", "2", "0", "0", "0", "0", "1", "1", "0", "10"};
        write_lines(folder() / "parasolin.dat", control);
        write_lines(folder() / "sunglasses.in", control);
        const double of[5] = {4, 1, 3, 2, 8}, bias[5] = {0, -10, 0, 10, 0};
        std::vector<std::string> objf = {run_record(0, {3.0})}, par, resp, stale, biases = {run_record(0, {0.0})};
        for (int r = 1; r <= 5; ++r) {
            objf.push_back(run_record(r, {of[r - 1]}));
            par.push_back(run_record(r, {0.1 * r, 10.0 * r}));
            resp.push_back(run_record(r, {100.0 + r}));
            stale.push_back(run_record(r, {-1.0}));
            biases.push_back(run_record(r, {bias[r - 1]}));
        }
        for (const char* file : {"sceobjf.out"}) write_lines(folder() / file, objf);
        write_lines(folder() / "scepar.out", par);
        write_lines(folder() / "sceresponse.out", resp);
        write_lines(folder() / "sunglasrespons.out", resp);
        // What a rerun of the best parameter file leaves in "respons.out".
        write_lines(folder() / "respons.out", stale);
        write_lines(folder() / "sunglasbias.out", biases);
        write_lines(folder() / "sunglasmet.in", {"    1    -5.000     5.000"});
    }
    // Runs the option; false when the ParaSol step is not in this build.
    bool run_option(std::int32_t option) {
        iclb = option;
        try {
            automet();
        } catch (const RunStopped& stopped) {
            if (stopped.message().find("not available in this build") != std::string::npos) return false;
            throw;
        }
        io::close_all();
        return true;
    }
};

TEST_F(RedoTest, SunglassesRedoSelectsFromTheStoredRunsWithTheirOwnResponses) {
    if (!run_option(9)) GTEST_SKIP() << "the ParaSol uncertainty step is not in this build";
    EXPECT_EQ(file_lines(folder() / "SGgoodpar.out"),
              (std::vector<std::string>{run_record(2, {0.2, 20.0}), run_record(4, {0.4, 40.0})}));
    // The SUNGLASSES records follow the ParaSol ones and carry the responses
    // the analysis stored, not those of a later rerun.
    const std::vector<std::string> selected = file_lines(folder() / "paruncbias.out");
    ASSERT_GE(selected.size(), 2u);
    EXPECT_EQ(selected[selected.size() - 2], run_record(2, {102.0}));
    EXPECT_EQ(selected.back(), run_record(4, {104.0}));
    const std::vector<std::string> report = file_lines(folder() / "sunglasses.out");
    EXPECT_TRUE(has(report, "*** AUTOCALIBRATION SUCCESSFULLY ENDED ***"));
    EXPECT_TRUE(has(report, " number of selections           2"));
}

TEST_F(RedoTest, ParasolRedoSelectsTheBestStoredRun) {
    if (!run_option(6)) GTEST_SKIP() << "the ParaSol uncertainty step is not in this build";
    // The best run (2) is always within the threshold of itself.
    const std::vector<std::string> good = file_lines(folder() / "goodpar.out");
    bool best = false;
    for (const std::string& line : good) best = best || line == run_record(2, {0.2, 20.0});
    EXPECT_TRUE(best);
    EXPECT_TRUE(has(file_lines(folder() / "parasolout2.out"), "OF   # obs| average |variance"));
}

// Run 2 of the stored runs fits its observations exactly (objective value
// 0): both redo modes finish, and ParaSol keeps the exact fit alone.
TEST_F(RedoTest, AnExactFitAmongTheStoredRunsIsTheBestAndOnlyGoodSet) {
    std::vector<std::string> objf = file_lines(folder() / "sceobjf.out");
    objf.at(2) = run_record(2, {0.0});
    write_lines(folder() / "sceobjf.out", objf);
    if (!run_option(6)) GTEST_SKIP() << "the ParaSol uncertainty step is not in this build";
    EXPECT_EQ(file_lines(folder() / "goodpar.out"), (std::vector<std::string>{run_record(2, {0.2, 20.0})}));
    EXPECT_EQ(file_lines(folder() / "bestpar.out").at(0).substr(0, 5), "    2");
    EXPECT_TRUE(has(file_lines(folder() / "parasolout2.out"), " number of selections           1"));

    io::open_output(9999, "stdio.out");
    io::open_input(output_point_unit(1), "autocal1.out");
    io::open_input(observed_unit(1), "obs1.dat");
    ASSERT_TRUE(run_option(9));
    const std::vector<std::string> report = file_lines(folder() / "sunglasses.out");
    EXPECT_TRUE(has(report, "*** AUTOCALIBRATION SUCCESSFULLY ENDED ***"));
    EXPECT_TRUE(has(report, "percentage of range"));
    for (const std::string& line : report) EXPECT_EQ(line.find("NaN"), std::string::npos) << line;
}

TEST_F(RedoTest, StoredRunsWithFewerValuesThanTheControlFilesAreRefused) {
    // A second objective function added to objmet.dat after the analysis:
    // the stored runs hold one value each.
    write_lines(folder() / "objmet.dat", {"  1  1  0  1   1.000", "  1  3  0  1   1.000"});
    for (const std::int32_t option : {6, 9}) {
        io::close_all();
        io::open_output(9999, "stdio.out");
        io::open_input(output_point_unit(1), "autocal1.out");
        io::open_input(observed_unit(1), "obs1.dat");
        iclb = option;
        const std::string message = stop_message([] { automet(); });
        EXPECT_NE(message.find("sceobjf.out line 2"), std::string::npos) << "option " << option << ": " << message;
    }
}

}  // namespace
}  // namespace tavisk::testing
