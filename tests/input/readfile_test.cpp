// The master-file reader on the fixture project and on variants of its
// file.cio: record kinds, derived values, opened files and headings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/input.hpp"
#include "input_fixture.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

// Runs readfile() on a project folder and checks what it leaves behind: the tavisk::parm globals,
// the files open on numbered units, and the output files with their headings. A test edits lines
// of file.cio first and then calls read(), which goes through getallo(), allocate_parms() and
// readfile() in that order. The globals, the store and the open units are shared by the whole
// process, so a test that reads more than once calls io::close_all() and release_everything()
// between reads. Bad input is checked through the text that stop_message() returns.
class MasterFileTest : public ProjectTest {
protected:
    // The fixture is copied anew before each test body, so a test may overwrite or cut file.cio
    // without affecting the next one.
    void SetUp() override {
        ProjectTest::SetUp();
        copy_fixture();
    }
    // Counts the project, creates the store and reads file.cio.
    void read() {
        // The order is fixed: the counts size the arrays, and the arrays must exist before
        // readfile() fills rfile, ipdvar and the others. Edits to file.cio belong before this call
        // if the counting pass is to see them too.
        getallo();
        allocate_parms();
        readfile();
    }
};

TEST_F(MasterFileTest, ReadsTheFixtureProject) {
    read();
    EXPECT_EQ(title(1), "Spin");
    EXPECT_EQ(title(41), "Titl");
    EXPECT_EQ(nbyr, 2);
    EXPECT_EQ(iyr, 2001);
    EXPECT_EQ(pcpsim, 1);
    EXPECT_EQ(slrsim, 2);
    EXPECT_FLOAT_EQ(rexp, 1.3f);
    EXPECT_EQ(rfile(1), "pcp1.pcp");  // normalised
    EXPECT_EQ(tfile(1), "tmp1.tmp");
    EXPECT_TRUE(slrfile.is_blank());
    EXPECT_EQ(calfile, "calib.dat");
    EXPECT_EQ(iprint, 1);
    // Derived: daily rainfall, no distribution correction, no forecast.
    EXPECT_EQ(nstep, 0);
    EXPECT_EQ(rcor, 0.0f);
    EXPECT_EQ(fcstcycles, 1);
    EXPECT_EQ(fcstyr, 0);
    // Every list starts with 0: everything is selected.
    EXPECT_EQ(itotr, 42);
    // A list that starts with 0 is replaced by the numbers 1, 2, 3 and so on, so the last entry
    // equals the count: 42 for reaches, 21 for subbasins, 70 for HRU variables.
    EXPECT_EQ(ipdvar(42), 42);
    EXPECT_EQ(itotb, 21);
    EXPECT_EQ(ipdvab(21), 21);
    EXPECT_EQ(itots, 70);
    EXPECT_EQ(ipdvas(70), 70);
    EXPECT_EQ(itoth, mhru);
    // The filled part ends with the number of HRUs: entry 5 holds 5, while entry 6 lies behind it
    // and stays 0.
    EXPECT_EQ(ipdhru(5), 5);
    EXPECT_EQ(ipdhru(6), 0);
    // The files of the later readers are open; the forecast file is not named.
    EXPECT_EQ(io::file_name(102), "fig.fig");
    EXPECT_EQ(io::file_name(103), "basins.bsn");
    EXPECT_EQ(io::file_name(104), "crop.dat");
    EXPECT_EQ(io::file_name(108), "urban.dat");
    // Unit 109 takes the forecast file; GaugeAndForecastDefaults names one and finds it there.
    EXPECT_FALSE(io::is_open(109));
    EXPECT_FALSE(io::is_open(101));
    for (const char* file : {"input.std", "output.std", "output.hru", "output.wtr", "output.pst", "output.sub",
                             "output.rch", "output.rsv", "output.sed", "rch.dat", "hru.dat", "sub.dat", "rsv.dat",
                             "hyd.out", "chan.deg", "temp", "kolv.qst", "tempvel.out"})
        EXPECT_TRUE(exists(file)) << file;
    // These files appear only when their switch in file.cio is set: IPHR for hourq.out, ISTO for
    // soilst.out, ISOL for output.sol and ISPROJ for the four output2 files. The fixture as it
    // stands must create none of them.
    for (const char* file : {"hourq.out", "soilst.out", "output.sol", "output2.std", "output2.rch", "output2.hru",
                             "output2.rsv"})
        EXPECT_FALSE(exists(file)) << file;
}

TEST_F(MasterFileTest, HeadingsOfTheOutputFiles) {
    set_line("file.cio", 74, "1    | IPHR");
    set_line("file.cio", 75, "3    | ISTO");
    set_line("file.cio", 76, "1    | ISOL");
    read();
    // Each pair gives a column and the text placed there, so the comparison covers the spacing as
    // well as the words. Whole files are compared: an extra or missing heading line fails too.
    EXPECT_EQ(lines_of("output.sed"),
              std::vector<std::string>{at_columns({{7, "RCH"}, {17, "GIS"}, {23, "MON"}, {31, "AREAkm2"},
                                                   {40, "SED_INtons"}, {51, "SED_OUTtons"}, {63, "SAND_INtons"},
                                                   {74, "SAND_OUTtons"}, {87, "SILT_INtons"}, {98, "SILT_OUTtons"},
                                                   {111, "CLAY_INtons"}, {122, "CLAY_OUTtons"}, {135, "SMAG_INtons"},
                                                   {146, "SMAG_OUTtons"}, {160, "LAG_INtons"}, {171, "LAG_OUTtons"}})});
    EXPECT_EQ(lines_of("hourq.out"),
              (std::vector<std::string>{at_columns({{29, "TOTAL"}, {39, "SURFACE"}}),
                                        at_columns({{27, "WATER YLD"}, {39, "RUNOFF"}}),
                                        at_columns({{3, "YEAR"}, {10, "DAY"}, {15, "HOUR"}, {22, "SUB"},
                                                    {29, "(m**3)"}, {40, "(m**3)"}})}));
    EXPECT_EQ(lines_of("soilst.out"),
              (std::vector<std::string>{at_columns({{15, "Soil Storage (mm)"}}), at_columns({{15, "Layer #"}}),
                                        at_columns({{3, "Day"}, {8, "HRU"}, {18, "1"}, {30, "2"}, {42, "3"},
                                                    {54, "4"}, {66, "5"}, {78, "6"}, {90, "7"}, {102, "8"},
                                                    {114, "9"}, {125, "10"}})}));
    EXPECT_EQ(lines_of("tempvel.out"),
              (std::vector<std::string>{at_columns({{17, "CH_VEL"}, {26, "AVE WATER"}}),
                                        at_columns({{3, "Day"}, {7, "Year"}, {18, "(m/s)"}, {27, "DEPTH(m)"}})}));
    EXPECT_EQ(lines_of("output.sol"),
              (std::vector<std::string>{
                  at_columns({{19, "SURFACE"}, {34, "-------  SOIL PROFILE  -------"}}),
                  at_columns({{8, "DAY"}, {12, "HRU"}, {19, "SOL_RSD"}, {31, "SOL_P"}, {42, "NO3"}, {51, "ORG_N"},
                              {61, "ORG_P"}}),
                  at_columns({{20, "(t/ha)"}, {29, "(kg/ha)"}, {39, "(kg/ha)"}, {49, "(kg/ha)"}, {59, "(kg/ha)"}})}));
    // output.rch is created by readfile() but gets no line from it, unlike output.sed and
    // tempvel.out.
    EXPECT_TRUE(lines_of("output.rch").empty());
}

// The number of steps is the 1440 minutes of a day divided by IDT, with the fraction dropped: 1440
// / 60 = 24, and 1440 / 7 = 205.7 gives 205. An IDT of 0 means daily rainfall and gives 0 steps.
TEST_F(MasterFileTest, RainfallSteps) {
    const struct {
        int idt;
        int nstep;
    } cases[] = {{0, 0}, {60, 24}, {7, 205}};
    for (const auto& c : cases) {
        set_line("file.cio", 15, std::to_string(c.idt) + "    | IDT");
        read();
        EXPECT_EQ(parm::nstep, c.nstep) << c.idt;
        io::close_all();
        // The next pass allocates the store again, so the present one has to be given back first.
        release_everything();
    }
}

TEST_F(MasterFileTest, MixedExponentialCorrectionLeavesTheSeeds) {
    read();
    // The seeds are copied into a vector of their own because release_everything() gives up the
    // store before the second read. This first read makes no distribution correction, so its seeds
    // are the reference for the second.
    const std::vector<std::int32_t> seeds(rndseed.elements().begin(), rndseed.elements().end());
    io::close_all();
    release_everything();

    set_line("file.cio", 16, "1    | IDIST");
    // A REXP of 0 is replaced by the default 1.3, which the check after the read confirms.
    set_line("file.cio", 17, "0.0  | REXP");
    read();
    EXPECT_FLOAT_EQ(rexp, 1.3f);
    // The mean of (-ln u)^1.3 over uniform u is Gamma(2.3), about 1.167.
    EXPECT_GT(rcor, 10100.0f / 10000.0f / 1.25f);
    EXPECT_LT(rcor, 10100.0f / 10000.0f / 1.10f);
    // Working out the correction must leave the seeds as they were; otherwise choosing this
    // distribution would also shift the random sequences of the run.
    EXPECT_EQ(std::vector<std::int32_t>(rndseed.elements().begin(), rndseed.elements().end()), seeds);
}

TEST_F(MasterFileTest, GaugeAndForecastDefaults) {
    set_line("file.cio", 18, "3    | NRGAGE");
    set_line("file.cio", 19, "0    | NRTOT");
    // With 0 for both the gauges per file and the total, the gauges per file must be settled
    // first: they become 10, and the total is then 3 files x 10 = 30. For temperature the given 5
    // is kept, so the total is 2 x 5 = 10.
    set_line("file.cio", 20, "0    | NRGFIL");
    set_line("file.cio", 22, "2    | NTGAGE");
    set_line("file.cio", 23, "0    | NTTOT");
    set_line("file.cio", 24, "5    | NTGFIL");
    set_line("file.cio", 31, "2005 | FCSTYR");
    set_line("file.cio", 32, "100  | FCSTDAY");
    set_line("file.cio", 33, "0    | FCSTCYCLES");
    set_line("file.cio", 45, "Forecast.DAT");
    // The file is written under the lower-case name because readfile() normalises "Forecast.DAT"
    // before opening it.
    write_lines("forecast.dat", {"forecast statistics", "     0"});
    read();
    EXPECT_EQ(nrgfil, 10);
    EXPECT_EQ(nrtot, 30);
    EXPECT_EQ(nttot, 10);
    EXPECT_EQ(fcstcycles, 1);
    EXPECT_EQ(fcstyr, 2005);
    EXPECT_EQ(io::file_name(109), "forecast.dat");
    io::close_all();
    release_everything();

    // A blank forecast name switches the forecast off and keeps the cycles.
    set_line("file.cio", 33, "3    | FCSTCYCLES");
    set_line("file.cio", 45, "");
    read();
    EXPECT_EQ(fcstyr, 0);
    EXPECT_EQ(fcstday, 0);
    EXPECT_EQ(fcstcycles, 3);
}

TEST_F(MasterFileTest, SelectionListsOverSeveralLinesAndEndedByASlash) {
    // 20 reach codes over two lines move every later record down one line.
    set_lines("file.cio", 65, {"  1  2  3  4  5  6  7  8", "  9 10 11 12 13 14 15 16 17 18 19 20"});
    // The slash ends the read after two codes: the count is 2, entries from the third on stay 0,
    // and the words behind the slash are not taken as input.
    set_line("file.cio", 68, "  3  4 /  the rest stay 0");
    // A full list of 20 codes that starts with 70, the highest HRU variable code. The codes keep
    // the order in which they were written, so entry 1 stays 70.
    set_line("file.cio", 70, "  70  1  2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19");
    set_line("file.cio", 72, "  2  4 /");
    read();
    EXPECT_EQ(itotr, 20);
    EXPECT_EQ(ipdvar(20), 20);
    EXPECT_EQ(ipdvar(21), 0);
    EXPECT_EQ(itotb, 2);
    EXPECT_EQ(ipdvab(2), 4);
    EXPECT_EQ(ipdvab(3), 0);
    EXPECT_EQ(itots, 20);
    EXPECT_EQ(ipdvas(1), 70);
    EXPECT_EQ(itoth, 2);
    EXPECT_EQ(ipdhru(2), 4);
}

TEST_F(MasterFileTest, SelectionWithZerosBetweenItsCodes) {
    // 5, 0, 7 and zeros after: the list keeps its entries as read and counts
    // its two codes of 1 or more; the tables print 5 and 7.
    set_line("file.cio", 65, "  5  0  7  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0");
    set_line("file.cio", 69, "  5  0  7  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0");
    read();
    // The count is 2 although the last code stands in entry 3, so it cannot serve as the index of
    // the last code. The leading 5 also keeps the list from being taken as "everything".
    EXPECT_EQ(itotr, 2);
    EXPECT_EQ(ipdvar(1), 5);
    EXPECT_EQ(ipdvar(2), 0);
    EXPECT_EQ(ipdvar(3), 7);
    EXPECT_EQ(itots, 2);
    EXPECT_EQ(ipdvas(3), 7);
}

TEST_F(MasterFileTest, SelectionOfACodeBeyondTheTable) {
    // Code 43 stands after a zero: it still names no reach variable.
    set_line("file.cio", 65, "  5  0 43  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0");
    // The message gives the position in the list as written, entry 3, and not the rank among the
    // non-zero codes, which would be 2.
    const std::string message = stop_message([this] { read(); });
    EXPECT_NE(message.find("file.cio line 65: entry 3 of the reach output variable list is 43"), std::string::npos)
        << message;
    io::close_all();
    release_everything();

    set_line("file.cio", 65, "  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0");
    set_line("file.cio", 69, " 71  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0");
    const std::string beyond = stop_message([this] { read(); });
    EXPECT_NE(beyond.find("entry 1 of the HRU output variable list is 71"), std::string::npos) << beyond;
}

TEST_F(MasterFileTest, OptionalTail) {
    const struct {
        int lines;
        bool atmosphere;
        int iphr_read;
    } cases[] = {{71, false, 0}, {72, false, 0}, {74, true, 1}};
    for (const auto& c : cases) {
        copy_fixture();
        set_line("file.cio", 73, "Deposit.DAT");
        set_line("file.cio", 74, "1    | IPHR");
        keep_lines("file.cio", c.lines);
        // A switch whose line is absent keeps its earlier value, so the three are set to 0 here to
        // make the expected values independent of previous reads.
        iphr = 0;
        isto = 0;
        isol = 0;
        read();
        EXPECT_EQ(atmofile.is_blank(), !c.atmosphere) << c.lines;
        if (c.atmosphere) {
            EXPECT_EQ(atmofile, "Deposit.DAT");  // as written, not normalised
        }
        EXPECT_EQ(iphr, c.iphr_read) << c.lines;
        EXPECT_EQ(isto, 0);
        EXPECT_EQ(isol, 0);
        io::close_all();
        release_everything();
    }
    // Values that cannot be read keep the earlier ones.
    copy_fixture();
    set_line("file.cio", 74, "on   | IPHR");
    set_line("file.cio", 76, "2    | ISOL");
    iphr = 5;
    read();
    EXPECT_EQ(iphr, 5);
    EXPECT_EQ(isol, 2);
    // Only the existence of the file depends on the exact value here: ISOL is stored as 2, yet
    // output.sol is not created as it is for 1.
    EXPECT_FALSE(exists("output.sol"));
}

TEST_F(MasterFileTest, ProjectOptionFiles) {
    set_line("file.cio", 55, "1    | ISPROJ");
    read();
    for (const char* file : {"output2.std", "output2.rch", "output2.hru", "output2.rsv"}) EXPECT_TRUE(exists(file));
}

TEST_F(MasterFileTest, InputErrorsStopWithFileLineAndText) {
    const struct {
        int line;
        std::string text;
        std::string message;
    } cases[] = {
        {9, "20x1 | IYR", "file.cio line 9"},
        {18, "19   | NRGAGE", "file.cio line 18: the number of precipitation files is 19, but at most 18"},
        {22, "25   | NTGAGE", "file.cio line 22: the number of temperature files is 25"},
    };
    for (const auto& c : cases) {
        copy_fixture();
        // Counting and allocation run on the intact fixture, and the bad line is put in
        // afterwards. The stop therefore comes from readfile() and not from the counting pass.
        getallo();
        allocate_parms();
        set_line("file.cio", c.line, c.text);
        const std::string message = stop_message([] { readfile(); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        io::close_all();
        release_everything();
    }
}

// Period values that would give a run without a word of what went wrong:
// average-annual values divided by more years than were run, or a run that
// simulates no day and reports completion.
TEST_F(MasterFileTest, PeriodThatCannotBeRunStopsNamingItsFields) {
    // Each case lists the line numbers and texts to replace. The fixture runs 2 years, so NYSKIP
    // may be 0 or 1, and both -3 and 2 fall outside. The third case also sets NBYR to 1: then both
    // days belong to the same year, and a start on day 300 with an end on day 100 leaves nothing
    // to simulate.
    const struct {
        std::vector<std::pair<int, std::string>> lines;
        std::string message;
    } cases[] = {
        {{{60, "-3   | NYSKIP"}}, "file.cio line 60: the number of warm-up years NYSKIP is -3: it must lie within 0 and 1"},
        {{{60, "2    | NYSKIP"}}, "file.cio line 60: the number of warm-up years NYSKIP is 2"},
        {{{8, "1    | NBYR"}, {10, "300  | IDAF"}, {11, "100  | IDAL"}},
         "file.cio line 11: the first simulated day IDAF (300) comes after the last simulated day IDAL (100)"},
    };
    for (const auto& c : cases) {
        copy_fixture();
        for (const auto& [number, text] : c.lines) set_line("file.cio", number, text);
        getallo();
        allocate_parms();
        const std::string message = stop_message([] { readfile(); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        io::close_all();
        release_everything();
    }
    // The edge cases that still run: one printed year, and one day.
    for (const auto& lines : {std::vector<std::pair<int, std::string>>{{60, "1    | NYSKIP"}},
                              std::vector<std::pair<int, std::string>>{{8, "1 | NBYR"}, {10, "100 | IDAF"}, {11, "100 | IDAL"}}}) {
        copy_fixture();
        for (const auto& [number, text] : lines) set_line("file.cio", number, text);
        getallo();
        allocate_parms();
        // The check is that this call returns. Both limits are inclusive: skipping 1 of 2 years
        // leaves one to print, and a first day equal to the last is a run of one day.
        readfile();
        io::close_all();
        release_everything();
    }
}

// Uses ProjectTest directly, so no fixture files are mixed into the demo folder; the three calls
// that MasterFileTest::read() makes are written out for the same reason.
TEST_F(ProjectTest, ReadsTheDemoMasterFile) {
    copy_folder(demo_project());
    getallo();
    allocate_parms();
    readfile();
    EXPECT_EQ(nbyr, 2);
    EXPECT_EQ(iyr, 2015);
    EXPECT_EQ(nrgage, 1);
    EXPECT_EQ(nrtot, 2);
    EXPECT_EQ(rfile(1), "rainfall.dat");
    EXPECT_EQ(tfile(1), "airtemp.dat");
    EXPECT_EQ(iprint, 0);
    EXPECT_EQ(iprp, 1);
    EXPECT_EQ(itotr, 42);
    EXPECT_EQ(itoth, 8);
    EXPECT_EQ(atmofile, "raindepos.dat");
    EXPECT_EQ(iphr, 0);
    EXPECT_EQ(io::file_name(102), "demo.fig");
    EXPECT_EQ(io::file_name(103), "demo.bsn");
    EXPECT_EQ(io::file_name(106), "pesticides.db");
}

}  // namespace
}  // namespace tavisk::testing
