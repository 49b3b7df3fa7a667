// The configuration reader on small configurations: the two line forms, the
// follow-up lines, the files opened and their headings, the checks of the
// numbers that index the store, and the project adjustments.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "input/input.hpp"
#include "routing/routing.hpp"
#include "platform/io.hpp"
#include "input_fixture.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

// A command line in the normal form: columns 11-16 code, 17-22 location,
// 23-28, 29-34, 35-40 arguments, 41-46 real, 47-55 and 56-58 arguments.
std::string normal_line(int code, int location, int a1 = 0, int a2 = 0, int a3 = 0, const char* real = "",
                        int a4 = 0, int a5 = 0) {
    char line[80];
    std::snprintf(line, sizeof line, "%-10s%6d%6d%6d%6d%6d%6s%9d%3d", "command", code, location, a1, a2, a3, real, a4, a5);
    return line;
}
// The project form: 35-39 third argument, 40-47 real, 48-55 fourth argument.
std::string project_line(int code, int location, int a1 = 0, int a2 = 0, int a3 = 0, const char* real = "",
                         int a4 = 0) {
    char line[80];
    std::snprintf(line, sizeof line, "%-10s%6d%6d%6d%6d%5d%8s%8d", "command", code, location, a1, a2, a3, real, a4);
    return line;
}
std::string file_line(const std::string& name) { return std::string(10, ' ') + name; }

class ConfigurationTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        counts_ = Counts{};
        counts_.mhyd = 20;
        counts_.nsave = 3;
        counts_.nauto = 2;
        counts_.mtran = 2;
        counts_.mrech = 2;
    }
    // Creates the store for the counts and reads the configuration `lines`.
    void read(const std::vector<std::string>& lines, int project = 0) {
        write_lines("config.fig", lines);
        count_project(counts_);
        allocate_parms();
        for (int k = 1; k <= 60; ++k) title(k) = std::string("T") + std::to_string(k % 10) + "  ";
        iyr = first_year_;
        idaf = first_day_;
        isproj = project;
        io::open_input(102, "config.fig");
        readfig();
    }
    Counts counts_;
    std::int32_t first_year_ = 2001, first_day_ = 32;
};

TEST_F(ConfigurationTest, TheTwoLineForms) {
    read({normal_line(5, 3, 1, 2, 0, "125", 777, 9), normal_line(12, 4, 3, 0, 0, "2.5"), normal_line(0, 0)});
    EXPECT_EQ(icodes(1), 5);
    EXPECT_EQ(ihouts(1), 3);
    EXPECT_EQ(inum1s(1), 1);
    EXPECT_EQ(inum2s(1), 2);
    EXPECT_FLOAT_EQ(rnum1s(1), 12.5f);  // one implied decimal
    EXPECT_EQ(inum4s(1), 777);
    EXPECT_EQ(inum5s(1), 9);
    EXPECT_FLOAT_EQ(rnum1s(2), 2.5f);  // a decimal point reads as written
    EXPECT_EQ(icodes(3), 0);
    io::close_all();
    release_everything();

    read({project_line(5, 3, 1, 2, 7, "125", 777), project_line(0, 0)}, 2);
    EXPECT_EQ(inum3s(1), 7);
    EXPECT_FLOAT_EQ(rnum1s(1), 125.0f);  // no implied decimals
    EXPECT_EQ(inum4s(1), 777);
    EXPECT_EQ(inum5s(1), 0);
}

TEST_F(ConfigurationTest, CommentsUnknownCodesAndFollowUpLines) {
    read({"* comment", normal_line(17, 2), normal_line(15, 2), "*         another comment", normal_line(9, 4, 1),
          "*         save1.OUT", normal_line(5, 5, 1, 2), normal_line(0, 0)});
    // Comments take no entry; codes 15 and 17 do, and read no second line.
    EXPECT_EQ(icodes(1), 17);
    EXPECT_EQ(icodes(2), 15);
    EXPECT_EQ(icodes(3), 9);
    EXPECT_EQ(icodes(4), 5);
    EXPECT_EQ(icodes(5), 0);
    // A "*" in a follow-up line is no comment: the name is read from it.
    EXPECT_EQ(io::file_name(41), "save1.out");
    EXPECT_FALSE(io::is_open(102));
}

TEST_F(ConfigurationTest, AByteOrderMarkLeavesTheFirstCommentAComment) {
    read({"\xef\xbb\xbf* saved by an editor that marks its files", normal_line(5, 3, 1, 2), normal_line(0, 0)});
    EXPECT_EQ(icodes(1), 5);
    EXPECT_EQ(ihouts(1), 3);
    EXPECT_EQ(icodes(2), 0);
}

TEST_F(ConfigurationTest, ABlankLineEndsTheListWithAWarningWhenCommandsFollow) {
    io::open_output(1, "input.std");
    read({normal_line(5, 3, 1, 2), "", "* a comment", normal_line(5, 4, 1, 2), normal_line(0, 0)});
    EXPECT_EQ(icodes(1), 5);
    EXPECT_EQ(icodes(2), 0);
    EXPECT_EQ(icodes(3), 0);  // the commands after the blank line are not read
    EXPECT_EQ(lines_of("input.std"),
              std::vector<std::string>{"WARNING: config.fig line 2 is blank, which ends the command list: the 2 lines "
                                       "after it that are not comments are not read"});
    io::close_all();
    release_everything();
    // A blank line at the end, with only comments and blanks after it: no warning.
    io::open_output(1, "input.std");
    read({normal_line(5, 3, 1, 2), "   ", "* the end", ""});
    EXPECT_EQ(icodes(1), 5);
    EXPECT_TRUE(lines_of("input.std").empty());
}

TEST_F(ConfigurationTest, OnlyComments) {
    read({"* nothing", "* but comments"});
    EXPECT_EQ(icodes(1), 0);
    EXPECT_EQ(subtot, 0);
    EXPECT_EQ(nrch, 0);
    EXPECT_EQ(nres, 0);
    EXPECT_EQ(nhru, 0);
}

TEST_F(ConfigurationTest, SaveHeadings) {
    read({normal_line(9, 4, 1), file_line("plain.sav"), normal_line(9, 4, 2, 0, 1), file_line("dated.sav"),
          normal_line(9, 4, 11), file_line("eleven.sav"), normal_line(0, 0)});
    std::string title_line;
    for (int k = 1; k <= 20; ++k) title_line += std::string("T") + std::to_string(k % 10) + "  ";
    const std::string heading =
        " DAY YEAR HR   WATER m^3    SED tons     ORGN kg     ORGP kg    NO3-N kg    NH3-N kg    NO2-N kg "
        "    MINP kg     CBOD kg    DISOX kg     CHLA kg   SOLPST mg   SORPST mg     BACTP #    BACTLP # "
        "CMETAL#1 kg CMETAL#2 kg CMETAL#3 kg   TEMP degC ";
    EXPECT_EQ(heading.size(), 13u + 19u * 12u);
    EXPECT_EQ(lines_of("plain.sav"), (std::vector<std::string>{title_line, title_line, title_line, "", "", heading}));
    // Day 32 of 2001 is 1 February.
    EXPECT_EQ(lines_of("dated.sav"),
              std::vector<std::string>{"2001 2 1, Point Discharge File created with Save Comand"});
    // File number 11 has no file.
    EXPECT_FALSE(exists("eleven.sav"));
    EXPECT_FALSE(io::is_open(51));
}

// The dated heading names the first simulated day in the calendar of its own
// year; a first day of 0 is 1 January.
TEST_F(ConfigurationTest, SaveHeadingDatesFollowTheYear) {
    struct Case {
        std::int32_t year, day;
        const char* heading;
    };
    for (const Case& c : {Case{2001, 60, "2001 3 1"}, Case{2004, 60, "2004 229"}, Case{2001, 365, "20011231"},
                          Case{2004, 366, "20041231"}, Case{2001, 0, "2001 1 1"}}) {
        first_year_ = c.year;
        first_day_ = c.day;
        read({normal_line(9, 4, 2, 0, 1), file_line("dated.sav"), normal_line(0, 0)});
        EXPECT_EQ(lines_of("dated.sav"),
                  std::vector<std::string>{std::string(c.heading) + ", Point Discharge File created with Save Comand"})
            << c.year << " day " << c.day;
        io::close_all();
        release_everything();
    }
}

TEST_F(ConfigurationTest, SaveCommandsMayShareOneFile) {
    // Two save commands and two save-concentration commands that give one
    // number and one file both write into that file.
    read({normal_line(9, 3, 1), file_line("both.sav"), normal_line(9, 4, 1), file_line("Both.sav"),
          normal_line(14, 3, 2), file_line("both.con"), normal_line(14, 4, 2), file_line("both.con"),
          normal_line(0, 0)});
    EXPECT_EQ(io::file_name(41), "both.sav");
    EXPECT_EQ(io::file_name(52), "both.con");
    EXPECT_EQ(icodes(4), 14);
    EXPECT_EQ(icodes(5), 0);
    // A shared file has its heading once, as a file of one command has: a
    // reader that skips the heading lines finds the records after them.
    EXPECT_EQ(lines_of("both.sav").size(), 6u);
    EXPECT_EQ(lines_of("both.con").size(), 6u);
}

TEST_F(ConfigurationTest, ConcentrationHeadingAndOutputPoints) {
    read({normal_line(14, 4, 2, 3), file_line("conc.out"), normal_line(16, 4, 2, 0), file_line("Observed.DAT"),
          normal_line(0, 0)});
    const std::vector<std::string> lines = lines_of("conc.out");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5],
              " Year  Day  Hr FLOWm^3/s    SEDmg/L   ORGNmg/L   ORGPmg/L    NO3mg/L    NH3mg/L    NO2mg/L"
              "   MINPmg/L   CBODmg/L  DISOXmg/L   CHLAug/L SOLPSTmg/L SORPSTmg/L  BACTPct/L BACTLPct/L"
              "CMETAL1mg/LCMETAL2mg/LCMETAL3mg/L   TEMPdegC");
    EXPECT_EQ(io::file_name(52), "conc.out");
    EXPECT_EQ(io::file_name(9002), "observed.dat");
    EXPECT_EQ(io::file_name(8002), "autocal2.out");
    EXPECT_TRUE(exists("autocal2.out"));
}

// Save-concentration files 33 and 34 would have the units of "hourq.out" and
// "output.sed": they get units of their own and every file keeps its lines.
TEST_F(ConfigurationTest, ConcentrationFilesThirtyThreeAndThirtyFourKeepFilesOfTheirOwn) {
    io::open_output(83, "hourq.out");
    io::open_output(84, "output.sed");
    io::write_fmt(84, "(a)", "sediment heading");
    read({normal_line(14, 3, 33), file_line("c33.out"), normal_line(14, 4, 34), file_line("c34.out"),
          normal_line(0, 0)});
    EXPECT_EQ(io::file_name(83), "hourq.out");
    EXPECT_EQ(io::file_name(84), "output.sed");
    EXPECT_EQ(io::file_name(concentration_unit(33)), "c33.out");
    EXPECT_EQ(io::file_name(concentration_unit(34)), "c34.out");
    EXPECT_NE(concentration_unit(33), concentration_unit(34));
    EXPECT_EQ(concentration_unit(2), 52);
    io::close(84);
    EXPECT_EQ(lines_of("output.sed"), std::vector<std::string>{"sediment heading"});
    io::close(concentration_unit(34));
    EXPECT_EQ(lines_of("c34.out").size(), 6u);
}

TEST_F(ConfigurationTest, InletFilesThatStayOpen) {
    std::vector<std::string> hourly = {"h1", "h2", "h3", "h4", "h5", "h6", "  1 2001 0 1.0"};
    write_lines("hourly.dat", hourly);
    read({normal_line(6, 4, 2, 0, 0, "50"), file_line("Hourly.dat"), normal_line(0, 0)});
    EXPECT_FLOAT_EQ(rnum1s(1), 5.0f);
    std::string_view record;
    ASSERT_TRUE(io::next_record(202, record));
    EXPECT_EQ(record, "  1 2001 0 1.0");  // its six heading lines passed
}

TEST_F(ConfigurationTest, TagsOfMonthlyAndConstantInlets) {
    const struct {
        int code;
        std::string name;
        std::string tag;
        int unit;
        std::string reader;
    } cases[] = {
        {7, "Inlet_A.dat", "Inlet_A", 107, "readmon"},
        {7, "Abcdefghijk.d", "Abcdefghij", 107, "readmon"},
        {11, "NoPoint", "", 109, "readcnst"},
    };
    for (const auto& c : cases) {
        // The inlet file does not exist: its reader, or the stub standing
        // for it, stops the run with the file open on its unit.
        const std::string message =
            message_if_stopped([&] { read({normal_line(c.code, 6, 1), file_line(c.name), normal_line(0, 0)}); });
        if (is_not_built_message(message)) {
            EXPECT_TRUE(not_built_message(message, c.reader)) << message;
        }
        const Text<10> tag = c.code == 7 ? recmonps(6) : reccnstps(6);
        EXPECT_EQ(tag, c.tag) << c.name;
        Text<13> opened(c.name);
        lower_left_justify(opened);
        if (!message.empty()) {
            EXPECT_EQ(i, 1);
            EXPECT_EQ(io::file_name(c.unit), opened.str());
        }
        io::close_all();
        release_everything();
    }
}

TEST_F(ConfigurationTest, SubbasinReachAndReservoirCommands) {
    // Each reader finds its number in i and its file open on its unit; the
    // counters and tags are set before it runs.
    const struct {
        std::vector<std::string> lines;
        std::string reader;
        int unit;
        std::string file;
    } cases[] = {
        {{normal_line(1, 3, 2, 0, 0, "", 55), file_line("Sub2.SUB")}, "readsub", 101, "sub2.sub"},
        {{normal_line(2, 5, 2, 3), file_line("Rch2.rte     rch2.swq")}, "readrte", 103, "rch2.rte"},
        {{normal_line(3, 6, 1, 5), file_line("outlet.res")}, "readres", 105, "outlet.res"},
    };
    for (const auto& c : cases) {
        const std::string message = message_if_stopped([&] { read(c.lines); });
        if (is_not_built_message(message)) {
            EXPECT_TRUE(not_built_message(message, c.reader)) << message;
            EXPECT_EQ(io::file_name(c.unit), c.file);
        }
        switch (icodes(1)) {
            case 1:
                EXPECT_EQ(subtot, 1);
                EXPECT_EQ(subgis(2), 55);
                EXPECT_EQ(subed(3), 55);
                break;
            case 2: EXPECT_EQ(nrch, 1); break;
            case 3: EXPECT_EQ(nres, 1); break;
            default: ADD_FAILURE() << "no command read";
        }
        io::close_all();
        release_everything();
    }
}

TEST_F(ConfigurationTest, Transfers) {
    read({normal_line(4, 1, 3, 1, 2, "5", 1, 2), file_line(" 11   2  17"), normal_line(0, 0)});
    EXPECT_EQ(mo_transb(2), 11);
    EXPECT_EQ(mo_transe(2), 2);
    EXPECT_EQ(ih_tran(2), 17);
    io::close_all();
    release_everything();

    // A blank reduced-storage location is accepted.
    read({normal_line(4, 1, 3, 1, 2, "5", 1, 2), file_line(" 11   2"), normal_line(0, 0)});
    EXPECT_EQ(ih_tran(2), 0);
    EXPECT_EQ(mo_transe(2), 2);
    io::close_all();
    release_everything();

    // The project form has no transfer number: transfers number themselves.
    read({project_line(4, 1, 3, 1, 2, "5", 1), file_line("  3   4   5"), project_line(4, 2, 1, 1, 2, "5", 3),
          file_line("  6   7   8"), project_line(0, 0)},
         2);
    EXPECT_EQ(inum5s(1), 1);
    EXPECT_EQ(inum5s(2), 2);
    EXPECT_EQ(mo_transb(1), 3);
    EXPECT_EQ(mo_transb(2), 6);
}

TEST_F(ConfigurationTest, ProjectAdjustments) {
    count_project(counts_);
    allocate_parms();
    orgncnst(1) = 10.0f;
    no3cnst(1) = 10.0f;
    flocnst(1) = 4.0f;
    cmtl1cnst(1) = 3.0f;
    write_lines("config.fig", {project_line(0, 0)});
    isproj = 2;
    io::open_input(102, "config.fig");
    readfig();
    EXPECT_FLOAT_EQ(orgncnst(1), 2.5f);
    EXPECT_FLOAT_EQ(no3cnst(1), 7.5f);
    EXPECT_FLOAT_EQ(flocnst(1), 2.0f);
    EXPECT_FLOAT_EQ(cmtl1cnst(1), 3.0f);
    for (int k = 1; k <= mch; ++k) {
        EXPECT_FLOAT_EQ(ch_erod(k), 0.015f);
        EXPECT_FLOAT_EQ(ch_cov(k), 0.5f);
    }
}

// An observed-data file name longer than its 13 columns is cut there; the
// input summary says so, and whether the cut name exists.
TEST_F(ConfigurationTest, AnObservedFileNameCutByItsFieldIsReported) {
    io::open_output(1, "input.std");
    write_lines("long_observed", {});
    read({normal_line(16, 4, 2, 0), file_line("Observed_Outlet.dat"), normal_line(16, 4, 1, 0),
          file_line("long_observed.dat"), normal_line(16, 5, 3, 0), file_line("short.dat"), normal_line(0, 0)});
    EXPECT_EQ(io::file_name(9002), "observed_outl");
    EXPECT_EQ(lines_of("input.std"),
              (std::vector<std::string>{
                  "WARNING: config.fig line 2: the observed-data file name of output point 2, \"Observed_Outlet.dat\", is "
                  "longer than its field in columns 11-23 and is cut to \"observed_outl\", which does not exist",
                  "WARNING: config.fig line 4: the observed-data file name of output point 1, \"long_observed.dat\", is "
                  "longer than its field in columns 11-23 and is cut to \"long_observed\""}));
}

TEST_F(ConfigurationTest, OutputPointBeyondItsRangeLeavesOtherUnits) {
    // Point 999 has no file; units 8999 and 9999 (stdio.out) stay as they are.
    io::open_output(9999, "stdio.out");
    read({normal_line(16, 4, 999), file_line("obs.dat"), normal_line(0, 0)});
    EXPECT_EQ(io::file_name(9999), "stdio.out");
    EXPECT_FALSE(exists("autocal999.out"));
}

TEST_F(ConfigurationTest, NumbersThatWouldLeaveTheStoreStopTheRun) {
    const struct {
        std::vector<std::string> lines;
        std::string message;
    } cases[] = {
        {{normal_line(5, 3, 1, 2), normal_line(-2, 0)}, "config.fig line 2: command code -2 is not a command"},
        {{normal_line(5, 0, 1, 2)}, "config.fig line 1: output location 0 is outside 1 to 20"},
        {{normal_line(5, 3, 1, 21)}, "config.fig line 1: second input location 21 is outside 1 to 20"},
        {{normal_line(1, 3, 5), file_line("sub.sub")}, "config.fig line 1: subbasin number 5 is outside 1 to 4"},
        {{normal_line(2, 3, 1, 0), file_line("r.rte s.swq")}, "config.fig line 1: inflow location 0 is outside 1 to 20"},
        // Digits without a point carry one decimal: 25 is 2.5, more than the
        // whole inflow, and the channel would take a negative share.
        {{normal_line(2, 3, 1, 2, 0, "25"), file_line("r.rte s.swq")},
         "config.fig line 1: the share of the inflow spread over the subbasin (the real argument) is 2.5: it must lie within 0 and 1"},
        {{normal_line(2, 3, 1, 2, 0, "-0.5"), file_line("r.rte s.swq")},
         "config.fig line 1: the share of the inflow spread over the subbasin (the real argument) is -0.5"},
        {{normal_line(3, 3, 2, 1), file_line("r.res")}, "config.fig line 1: reservoir number 2 is outside 1 to 1"},
        {{normal_line(6, 3, 3), file_line("h.dat")}, "config.fig line 1: hourly inlet number 3 is outside 1 to 2"},
        {{normal_line(4, 1, 3, 1, 2, "5", 1, 101), file_line("  1  12   5")}, "config.fig line 1: transfer number 101 is outside 1 to 100"},
        {{normal_line(4, 1, 5, 1, 2, "5", 1, 1), file_line("  1  12   5")}, "config.fig line 1: source reach 5 is outside 1 to 4"},
        {{normal_line(9, 3, 2), file_line("a.sav"), normal_line(9, 4, 2), file_line("b.sav")},
         "config.fig line 3: save file number 2 is given to an earlier command"},
        {{normal_line(14, 3, 2), file_line("a.con"), normal_line(14, 4, 2), file_line("b.con")},
         "config.fig line 3: save-concentration file number 2 is given to an earlier command"},
        {{normal_line(6, 3, 1), file_line("h.dat"), normal_line(6, 4, 1), file_line("h.dat")},
         "config.fig line 3: hourly inlet number 1 is given to an earlier command"},
        {{normal_line(4, 1, 3, 1, 2, "5", 1, 1), file_line("  1  12  21")}, "config.fig line 1: reduced storage location 21 is outside 1 to 20"},
        {{normal_line(14, 3, 4, 3), file_line("c.out")}, "config.fig line 1: save-concentration file number 4 is outside 1 to 3"},
        {{normal_line(16, 3, 3, 2), file_line("o.dat")}, "config.fig line 1: output point number 3 is outside 1 to 2"},
        {{normal_line(16, 3, 1, 0), file_line("o.dat"), normal_line(16, 4, 1, 0), file_line("p.dat")},
         "config.fig line 3: output point number 1 is given to an earlier output-point command"},
        {{normal_line(5, 3, 1, 2, 0, "1.2.3")}, "config.fig line 1: expected a number (real argument) in columns 41-46, found \" 1.2.3\""},
        {std::vector<std::string>(21, normal_line(15, 1)), "config.fig line 21: the configuration has more command lines than the 20"},
    };
    write_lines("h.dat", {"1", "2", "3", "4", "5", "6"});  // the heading lines of an hourly inlet
    for (const auto& c : cases) {
        io::open_output(84, "output.sed");
        const std::string message = stop_message([&] { read(c.lines); });
        EXPECT_EQ(message.rfind("tavisk: " + c.message, 0), 0u) << message;
        io::close_all();
        release_everything();
    }
}

// The demo project read up to its configuration, with the configuration's
// subbasin commands changed.
class SubbasinNumberingTest : public ProjectTest {
protected:
    std::string read_with(const std::function<void()>& change) {
        copy_folder(demo_project());
        change();
        return stop_message([] {
            getallo();
            allocate_parms();
            read_project();
        });
    }
};

// Defective copies of the demo's save command (lines 29 and 30): a save file
// is a bare file name that no other file of the run has, or the run would
// write outside the project folder, overwrite one of its inputs, or mix its
// rows into another file.
TEST_F(SubbasinNumberingTest, SaveFilesMustBeFilesOfTheirOwnInTheProjectFolder) {
    const std::string concentration = "saveconc      14    11     1     0     0   0.0        0  0";
    const struct {
        int line;  // the line replaced by `lines`
        std::vector<std::string> lines;
        std::string message;
        std::string untouched;  // a file of the folder that must keep its bytes
    } cases[] = {
        {30, {"          ../escape.sav"},
         "demo.fig line 29: save file number 1 names \"../escape.sav\": a save file must be a bare file name", ""},
        {30, {"          /tmp/abs.sav"}, "demo.fig line 29: save file number 1 names \"/tmp/abs.sav\": a save file must be a bare", ""},
        {30, {"          file.cio"}, "demo.fig line 29: save file number 1 names \"file.cio\", an input file of the project",
         "file.cio"},
        {30, {"          Rainfall.DAT"}, "demo.fig line 29: save file number 1 names \"rainfall.dat\", an input file",
         "rainfall.dat"},
        {30, {"          s1crop.hru"}, "demo.fig line 29: save file number 1 names \"s1crop.hru\", an input file", "s1crop.hru"},
        {30, {"          output.rch"}, "demo.fig line 29: save file number 1 names \"output.rch\", a file that the run writes", ""},
        {30, {"          autocal3.out"}, "demo.fig line 29: save file number 1 names \"autocal3.out\", a file that the run", ""},
        {30, {"          outlet.sav", "save           9    10     2     0     0   0.0        0  0", "          outlet.sav"},
         "demo.fig line 31: save file number 2 names \"outlet.sav\", the file of save file number 1 (line 29)", ""},
        {30, {"          outlet.sav", concentration, "          outlet.sav"},
         "demo.fig line 31: save-concentration file number 1 names \"outlet.sav\", the file of save file number 1", ""},
        // Named before the command that reads it: refused before it is emptied.
        {6, {"save           9    11     2     0     0   0.0        0  0", "          sub2.sub",
             "subbasin       1     1     1     0     0   0.0        1  0"},
         "demo.fig line 6: save file number 2 names \"sub2.sub\", an input file of the project", "sub2.sub"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string before = c.untouched.empty() ? "" : file_text(demo_project() / c.untouched);
        const std::string message = read_with([&] { set_lines("demo.fig", c.line, c.lines); });
        EXPECT_NE(message.find("tavisk: " + c.message), std::string::npos) << message;
        io::close_all();
        if (!c.untouched.empty()) EXPECT_EQ(file_text(folder() / c.untouched), before);
        EXPECT_FALSE(std::filesystem::exists(folder().parent_path() / "escape.sav"));
        release_everything();
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/abs.sav"));
}

TEST_F(SubbasinNumberingTest, SubbasinsAreNumberedFromOneEachOnce) {
    // Subbasin 2 twice.
    std::string message = read_with([this] { set_line("demo.fig", 10, "subbasin       1     3     2     0     0   0.0        3  0"); });
    EXPECT_EQ(message, "tavisk: demo.fig line 10: subbasin number 2 is given to an earlier subbasin command (line 8)");
    io::close_all();
    release_everything();
    // Subbasins 1 and 3 without 2.
    message = read_with([this] {
        set_line("demo.fig", 8, "* no second subbasin");
        set_line("demo.fig", 9, "*");
    });
    EXPECT_EQ(message, "tavisk: demo.fig line 10: subbasin number 3 leaves a gap: the 2 subbasin commands must "
                       "number their subbasins 1 to 2");
}

TEST_F(ConfigurationTest, FollowUpLineMissingAtTheEnd) {
    EXPECT_EQ(stop_message([this] { read({normal_line(9, 3, 1)}); }),
              "tavisk: config.fig line 2: the file ends before this line, which should hold item 1 of the read");
}

}  // namespace
}  // namespace tavisk::testing
