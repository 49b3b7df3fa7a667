// The counting pass on the fixture project and on variants of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "input/input.hpp"
#include "input_fixture.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

class CountTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        copy_fixture();
    }
    // A soil file whose record 8 holds the given depth fields.
    void write_soil(const std::string& file, const std::string& depths) {
        std::vector<std::string> lines = file_lines(folder() / file);
        lines.at(7) = " Depth                [mm]:" + depths;
        write_lines(folder() / file, lines);
    }
    // A management file of one rotation year with the given operation codes
    // (and pesticide numbers).
    void write_management(const std::string& file, const std::vector<std::pair<int, int>>& operations) {
        std::vector<std::string> lines = file_lines(folder() / file);
        lines.resize(30);
        lines.at(28) = "               1    | NROT";
        for (const auto& [code, value] : operations) {
            char line[40];
            std::snprintf(line, sizeof line, "  1 15          %2d %4d", code, value);
            lines.push_back(line);
        }
        lines.push_back("  1 15           0");
        write_lines(folder() / file, lines);
    }
};

TEST_F(CountTest, CountsTheFixtureProject) {
    getallo();
    // Three subbasins, two reaches, no reservoir and no point source.
    EXPECT_EQ(msub, 4);
    EXPECT_EQ(mch, 3);
    EXPECT_EQ(mres, 1);
    EXPECT_EQ(mrech, 1);
    EXPECT_EQ(mrecm, 1);
    EXPECT_EQ(mrecy, 1);
    EXPECT_EQ(mrecd, 1);
    EXPECT_EQ(mrecc, 1);
    EXPECT_EQ(morve, 0);
    EXPECT_EQ(mtran, 1);
    EXPECT_EQ(nsave, 2);
    EXPECT_EQ(nauto, 1);
    // Largest output location 25 (the save command's), two save commands,
    // one output point, one transfer, plus 1.
    EXPECT_EQ(mhyd, 25 + 2 + 1 + 1 + 1);
    // 2 + 3 + 0 HRUs; the pothole line is one of the first subbasin's two.
    EXPECT_EQ(mhru, 5);
    // Soils of 3, 5 and 0 layers.
    EXPECT_EQ(mlyr, 5 + 2);
    // Rotations of 1, 2 and 0 years.
    EXPECT_EQ(mnr, 2 + 1);
    // Crop slots: two plantings (3), or three harvest-and-kills (3), + 1.
    EXPECT_EQ(mcr, 4);
    // One planting with three harvest-and-kills takes 4 slots of a year.
    EXPECT_EQ(mapp, 5);
    EXPECT_EQ(mgr, 2 + 1);
    EXPECT_EQ(mcut, 1 + 1);
    // Database records: crops 1, 2, 5 (the incomplete entry 9 does not
    // count), tillage 0, 3, 1, pesticides up to 20, fertilisers 1 and 4,
    // urban types 1 and 2.
    EXPECT_EQ(mcrdb, 5);
    EXPECT_EQ(mtil, 3);
    EXPECT_EQ(mpdb, 20);
    EXPECT_EQ(mfdb, 4);
    EXPECT_EQ(mudb, 2);
    // Pesticide 7 (code 4), 20 (continuous application, code 15) and 12 (a
    // chemical file); 99 lies beyond the database and flags nothing.
    ASSERT_TRUE(pstflg.allocated());
    EXPECT_EQ(pstflg.extent(1), 20);
    for (int p = 1; p <= 20; ++p) EXPECT_EQ(pstflg(p), p == 7 || p == 12 || p == 20 ? 1 : 0) << p;
    EXPECT_EQ(mpst, 3 + 1);
    EXPECT_EQ(mrg, 1);
    EXPECT_EQ(myr, 2 + 2);
    EXPECT_EQ(mstep, 2);
    EXPECT_EQ(mfcst, 1);
    // The title and gauge counts come from file.cio on the way.
    EXPECT_EQ(title(1), "Spin");
    EXPECT_EQ(title(21), "Titl");
    EXPECT_EQ(nrgage, 1);
    for (int unit : {1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 9995, 9996}) EXPECT_FALSE(io::is_open(unit)) << unit;
}

TEST_F(CountTest, RecountReproducesTheCountWithoutCreatingAnything) {
    getallo();
    const std::vector<std::int32_t> first = {mhru, msub, mch, mres, mhyd, mlyr, mnr, mcr, mapp, mgr, mcut, mpst,
                                             mpdb, mcrdb, mfdb, mtil, mudb, mtran, nsave, nauto, mrg, myr, mstep};
    pstflg(1) = 1;
    mfcst = 99;
    getallo2();
    const std::vector<std::int32_t> second = {mhru, msub, mch, mres, mhyd, mlyr, mnr, mcr, mapp, mgr, mcut, mpst,
                                              mpdb, mcrdb, mfdb, mtil, mudb, mtran, nsave, nauto, mrg, myr, mstep};
    EXPECT_EQ(first, second);
    EXPECT_EQ(pstflg.extent(1), 20);
    EXPECT_EQ(pstflg(1), 0);
    EXPECT_EQ(pstflg(7), 1);
    EXPECT_EQ(mfcst, 99);  // the recount does not read the forecast file
}

TEST_F(CountTest, RainfallStepsAndYears) {
    const struct {
        int idt;
        int steps;
    } cases[] = {{0, 2}, {60, 25}, {7, 206}, {-5, 2}};
    for (const auto& c : cases) {
        set_line("file.cio", 15, std::to_string(c.idt) + "    | IDT");
        set_line("file.cio", 8, "10    | NBYR");
        getallo();
        EXPECT_EQ(mstep, c.steps) << c.idt;
        EXPECT_EQ(myr, 12);
        pstflg.deallocate();
    }
}

TEST_F(CountTest, BlankLinesShiftFreeFormRecordsAsInTheReader) {
    // A blank line among the free-form values moves the later ones down one
    // line; the count still finds the time step on the line that holds it.
    set_line("file.cio", 15, "60    | IDT");
    set_lines("file.cio", 14, {"1    | PCPSIM", ""});
    getallo();
    EXPECT_EQ(mstep, 25);
    EXPECT_EQ(mfcst, 1);
}

TEST_F(CountTest, DatabaseScans) {
    write_lines("fert.dat", {});
    std::filesystem::remove(folder() / "urban.dat");
    // A record number that cannot be read counts as 0 and the scan goes on.
    write_lines("pest.dat", {"  1ATRAZINE", " x2BAD", " 30LAST"});
    getallo();
    EXPECT_EQ(mfdb, 1);
    EXPECT_EQ(mudb, 1);
    EXPECT_EQ(mpdb, 30);
    EXPECT_EQ(mtil, 3);  // the first record number is 0, the scan goes to the end
}

TEST_F(CountTest, SoilLayerCount) {
    std::string full;
    for (int k = 1; k <= 25; ++k) {
        char field[16];
        std::snprintf(field, sizeof field, "%12.2f", 100.0 * k);
        full += field;
    }
    const struct {
        std::string depths;
        int layers;
    } cases[] = {
        {"      300.00      600.00     1000.00", 3},
        {"        0.00      600.00", 0},
        {"      300.00        0.00      900.00", 1},
        {full, 25},
    };
    for (const auto& c : cases) {
        for (const char* soil : {"soil1.sol", "soil2.sol", "soil3.sol"}) write_soil(soil, c.depths);
        getallo();
        EXPECT_EQ(mlyr, c.layers + 2) << c.depths;
        pstflg.deallocate();
    }
}

TEST_F(CountTest, OperationSlotsPerRotationYear) {
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> operations;
        int crops, applications, grazings, cuts;
    } cases[] = {
        // two plantings, one harvest-and-kill and three fertiliser applications
        {"worked example", {{1, 1}, {1, 2}, {5, 0}, {3, 1}, {3, 1}, {3, 1}}, 4, 4, 1, 1},
        {"harvest-and-kill operations", {{1, 1}, {5, 0}, {5, 0}, {5, 0}}, 4, 5, 1, 1},
        {"kills", {{8, 0}, {8, 0}}, 3, 2, 1, 1},
        {"grazing and harvests", {{9, 0}, {9, 0}, {7, 0}, {15, 0}, {15, 0}}, 2, 3, 3, 3},
        {"codes outside 0 to 16", {{17, 0}, {-1, 0}, {1, 1}}, 3, 3, 1, 1},
    };
    for (const auto& c : cases) {
        for (const char* management : {"mgt1.mgt", "mgt2.mgt", "mgt3.mgt"}) write_management(management, c.operations);
        getallo();
        EXPECT_EQ(mcr, c.crops) << c.what;
        EXPECT_EQ(mapp, c.applications) << c.what;
        EXPECT_EQ(mgr, c.grazings) << c.what;
        EXPECT_EQ(mcut, c.cuts) << c.what;
        EXPECT_EQ(mnr, 2) << c.what;
        pstflg.deallocate();
    }
}

TEST_F(CountTest, CommentAfterACommandIsItsSecondLine) {
    // Line 17 is the file line of the save command: a "*" there is no comment.
    set_line("fig.fig", 17, "* taken as the file line of the save command");
    getallo();
    EXPECT_EQ(nsave, 2);
    EXPECT_EQ(mhyd, 30);
}

TEST_F(CountTest, CodesWithoutASecondLine) {
    // Code 17 is no command: it reads no second line and counts nothing, but
    // its output location still counts.
    set_lines("fig.fig", 9, {"unknown       17    40     0     0     0", "add            5     4     1     2     0"});
    getallo();
    EXPECT_EQ(mhyd, 40 + 2 + 1 + 1 + 1);
    EXPECT_EQ(msub, 4);
}

TEST_F(CountTest, ProjectFormRealInColumnForty) {
    // In the project form the real argument starts in column 40, which the
    // normal form gives to the third argument: the count reads only the code
    // and the location, so the line counts as the reader reads it.
    set_line("fig.fig", 9, "add            5     4     1     2    -123.456");
    getallo();
    EXPECT_EQ(msub, 4);
    EXPECT_EQ(mhyd, 30);
}

TEST_F(CountTest, ConfigurationErrorsStopTheRun) {
    const struct {
        int line;
        std::string text;
        std::string message;
    } cases[] = {
        // A negative code would end the count while the reader goes on.
        {9, "add           -5     4     1     2     0", "fig.fig line 9: command code -5 is not a command"},
        {9, "add          5x     4     1     2     0", "fig.fig line 9: expected an integer (command code) in columns 11-16, found \"   5x \""},
        {22, "* the end-of-list line is gone", "fig.fig line 23: the file ends before this line, which should hold a command line"},
    };
    for (const auto& c : cases) {
        copy_fixture();
        set_line("fig.fig", c.line, c.text);
        const std::string message = stop_message([] { getallo(); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        release_everything();
        io::close_all();
    }
}

// A number mistyped in one field must not make the store ask for gigabytes:
// every count that the input sets has its bound, and a count beyond it stops
// the pass on its file and line.
TEST_F(CountTest, CountsBeyondTheirBoundsStopOnTheirLine) {
    const struct {
        std::string file;
        int line;
        std::string text;
        std::string message;
    } cases[] = {
        {"fig.fig", 9, "add            5999999     1     2     0",
         "fig.fig line 9: output location is 999999, more than the 50000"},
        {"sub1.sub", 53, "           15001    | HRUTOT",
         "sub1.sub line 53: the project has more HRUs than this build holds (15000): the 15001 HRUs of this subbasin "
         "bring the count from 0 past it"},
        {"sub2.sub", 53, "           14999    | HRUTOT",
         "sub2.sub line 53: the project has more HRUs than this build holds (15000): the 14999 HRUs of this subbasin "
         "bring the count from 2 past it"},
        {"file.cio", 8, "5000 | NBYR", "file.cio line 8: the number of simulated years NBYR is 5000, more than the 1000"},
        {"file.cio", 18, "19   | NRGAGE", "file.cio line 18: the number of precipitation files is 19, more than the 18"},
        {"file.cio", 20, "99999999 | NRGFIL", "file.cio line 20: the number of precipitation gauges of a file is 99999999"},
        {"file.cio", 30, "2000000000 | NWTOT", "file.cio line 30: the number of wind speed gauges is 2000000000"},
        {"mgt1.mgt", 29, "             500    | NROT", "mgt1.mgt line 29: the number of rotation years is 500, more than the 100"},
        {"crop.dat", 1, " 6000 AGRL  4", "crop.dat line 1: the crop number is 6000, more than the 5000"},
        {"till.dat", 2, " 999    DISK               0.300           100.0",
         "till.dat line 2: the tillage operation number is 999, more than the 550"},
    };
    for (const auto& c : cases) {
        copy_fixture();
        set_line(c.file, c.line, c.text);
        const std::string message = stop_message([] { getallo(); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        release_everything();
        io::close_all();
    }
    // At the bounds themselves the pass counts.
    copy_fixture();
    set_line("fig.fig", 9, "add            550000     1     2     0");
    set_line("file.cio", 8, "1000 | NBYR");
    getallo();
    EXPECT_EQ(mhyd, 50000 + 5);
    EXPECT_EQ(myr, 1002);
}

TEST_F(CountTest, SpecialHrusMustBeCountedInTheSubbasin) {
    // The first subbasin has a pothole line and an HRU count of 2: with a
    // count of 0 the pothole HRU would have no number inside the subbasin.
    set_line("sub1.sub", 53, "               0    | HRUTOT");
    const std::string message = stop_message([] { getallo(); });
    EXPECT_NE(message.find("sub1.sub line 61"), std::string::npos) << message;
    EXPECT_NE(message.find("1 HRU files, more than the 0 HRUs"), std::string::npos) << message;
}

TEST_F(CountTest, MalformedNumberInFileCio) {
    set_line("file.cio", 8, "2x    | NBYR");
    const std::string message = stop_message([] { getallo(); });
    EXPECT_NE(message.find("file.cio line 8"), std::string::npos) << message;
    EXPECT_NE(message.find("2x"), std::string::npos) << message;
}

TEST_F(CountTest, ForecastRegions) {
    set_line("file.cio", 45, "Fcst.FCT");
    std::vector<std::string> forecast = {"forecast statistics", "     2"};
    for (int region : {3, 1}) {
        forecast.push_back("region heading");
        forecast.push_back("     " + std::to_string(region));
        for (int k = 0; k < 10; ++k) forecast.push_back("  1.00  2.00");
    }
    write_lines("fcst.fct", forecast);
    getallo();
    EXPECT_EQ(mfcst, 4);
    pstflg.deallocate();

    write_lines("fcst.fct", {"forecast statistics", "     0"});
    getallo();
    EXPECT_EQ(mfcst, 1);
}

TEST_F(ProjectTest, CountsTheDemoProject) {
    copy_folder(demo_project());
    getallo();
    // Three subbasins of 3, 2 and 3 HRUs; three reaches; a reservoir; a
    // monthly point source; a save command of location 11.
    EXPECT_EQ(mhru, 8);
    EXPECT_EQ(msub, 4);
    EXPECT_EQ(mch, 4);
    EXPECT_EQ(mres, 1);
    EXPECT_EQ(mrecm, 1);
    EXPECT_EQ(nsave, 1);
    EXPECT_EQ(nauto, 0);
    EXPECT_EQ(mhyd, 11 + 1 + 1);
    EXPECT_EQ(mlyr, 4 + 2);  // soils of 3 and 4 layers
    EXPECT_EQ(mnr, 2 + 1);   // two-year crop rotations
    EXPECT_EQ(mpdb, 2);
    EXPECT_EQ(mpst, 2 + 1);  // both pesticides named in chemical files
    EXPECT_EQ(mcrdb, 5);
    EXPECT_EQ(mtil, 3);
    EXPECT_EQ(mfdb, 3);
    EXPECT_EQ(mudb, 1);
    EXPECT_EQ(mrg, 2);  // two precipitation gauges
    EXPECT_EQ(myr, 2 + 2);
    EXPECT_EQ(mstep, 2);
    EXPECT_EQ(mfcst, 1);
    const std::int32_t crops = mcr;
    const std::int32_t applications = mapp;
    getallo2();
    EXPECT_EQ(mhru, 8);
    EXPECT_EQ(mhyd, 13);
    EXPECT_EQ(mcr, crops);
    EXPECT_EQ(mapp, applications);
}

}  // namespace
}  // namespace tavisk::testing
