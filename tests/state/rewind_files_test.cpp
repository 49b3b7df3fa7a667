// The restore puts every day-by-day input file back at its first data record.
#include <gtest/gtest.h>

#include <memory>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "../scratch_folder.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"
#include "state/scenario.hpp"
#include "store_fixture.hpp"

namespace {

using namespace tavisk::parm;
namespace io = tavisk::io;

// A store with no HRU, reach or reservoir to rebuild, two reservoirs, and
// files of ten numbered lines ("line 1" ...) opened on the units the test names.
class RewoundFiles : public tavisk::testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        tavisk::testing::Counts counts = tavisk::testing::demo_counts();
        counts.mres = 2;
        tavisk::testing::count_project(counts);
        tavisk::allocate_parms();
        nhru = 0;
        nrch = 0;
        nres = 2;
        scratch = std::make_unique<tavisk::testing::ScratchFolder>("tavisk-rewind");
        folder = scratch->path();
    }
    void TearDown() override {
        for (int unit : opened) io::close(unit);
        scratch.reset();
        tavisk::deallocate_parms();
        StoreTest::TearDown();
    }
    // Opens a file of `lines` numbered lines on the unit and reads `read` of them,
    // as a scenario leaves it part-way through.
    void open_file(int unit, const std::string& name, int lines, int read) {
        std::ofstream out(folder / name);
        for (int k = 1; k <= lines; ++k) out << "line " << k << "\r\n";
        out.close();
        io::open_input(unit, (folder / name).string());
        opened.push_back(unit);
        std::string_view record;
        for (int k = 1; k <= read; ++k) io::next_record(unit, record);
    }
    static std::string next_line(int unit) {
        std::string_view record;
        return io::next_record(unit, record) ? std::string(record) : std::string("<end>");
    }
    std::unique_ptr<tavisk::testing::ScratchFolder> scratch;
    std::filesystem::path folder;
    std::vector<int> opened;
};

}  // namespace

// Hourly, daily and ORVE inflow files behind 6, 6 and 9 heading lines; the
// file of a command of another code is not touched.
TEST_F(RewoundFiles, InflowFilesOfTheCommandList) {
    icodes(1) = 6;
    inum1s(1) = 2;
    icodes(2) = 10;
    inum1s(2) = 3;
    icodes(3) = 13;
    inum1s(3) = 4;
    icodes(4) = 2;  // a reach command: unit 205 is left alone
    inum1s(4) = 5;
    icodes(mhyd) = 0;
    ihouts(mhyd) = 77;
    open_file(202, "hour2.dat", 12, 11);
    open_file(558, "day3.dat", 12, 8);
    open_file(116, "orve4.dat", 12, 10);
    open_file(205, "other.dat", 12, 8);
    ifirsthr.fill(0);
    ifirstr.fill(0);
    tavisk::rewind_init();
    EXPECT_EQ(next_line(202), "line 7");
    EXPECT_EQ(next_line(558), "line 7");
    EXPECT_EQ(next_line(116), "line 10");
    EXPECT_EQ(next_line(205), "line 9");
    EXPECT_EQ(ifirsthr(1), 1);
    EXPECT_EQ(ifirstr(1), 1);
    // The walk over the command slots leaves the last slot's values current.
    EXPECT_EQ(icode, 0);
    EXPECT_EQ(ihout, 77);
}

// Measured weather: precipitation and temperature files behind their three
// title lines and elevation line, the others behind their title line; a blank
// name leaves its unit alone. Measured reservoir outflow behind its title line.
TEST_F(RewoundFiles, WeatherAndReservoirOutflowFiles) {
    nrgage = 2;
    rfile(1) = "pcp1.pcp";
    rfile(2) = "";
    ntgage = 1;
    tfile(1) = "tmp1.tmp";
    slrfile = "slr.slr";
    rhfile = "";
    petfile = "pet.pet";
    iresco(1) = 1;
    iresco(2) = 3;
    open_file(101, "pcp1.pcp", 10, 9);
    open_file(102, "pcp2.pcp", 10, 9);
    open_file(119, "tmp1.tmp", 10, 6);
    open_file(137, "slr.slr", 10, 5);
    open_file(138, "hmd.hmd", 10, 5);
    open_file(140, "pet.pet", 10, 5);
    open_file(351, "res1.day", 10, 3);
    open_file(352, "res2.day", 10, 3);
    tavisk::rewind_init();
    EXPECT_EQ(next_line(101), "line 5");
    EXPECT_EQ(next_line(102), "line 10");
    EXPECT_EQ(next_line(119), "line 5");
    EXPECT_EQ(next_line(137), "line 2");
    EXPECT_EQ(next_line(138), "line 6");
    EXPECT_EQ(next_line(140), "line 2");
    EXPECT_EQ(next_line(351), "line 4");
    EXPECT_EQ(next_line(352), "line 2");
}

// A file that no longer holds its heading lines ends the run with its name.
TEST_F(RewoundFiles, MissingHeadingLinesStopTheRun) {
    icodes(1) = 6;
    inum1s(1) = 1;
    open_file(201, "short.dat", 3, 3);
    try {
        tavisk::rewind_init();
        ADD_FAILURE() << "the run did not stop";
    } catch (const tavisk::RunStopped& stopped) {
        EXPECT_NE(stopped.message().find("short.dat line 4"), std::string::npos) << stopped.message();
        EXPECT_NE(stopped.status(), 0);
    }
}
