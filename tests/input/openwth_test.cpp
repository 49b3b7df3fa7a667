// Opening the measured-weather files: gauge elevations from the heading lines,
// each file left at its first data record, blank names left alone, and files
// that the source options do not use allowed to be short or missing.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "input/input.hpp"
#include "platform/units.hpp"
#include "scratch_project.hpp"
#include "state/parm.hpp"
#include "state/scenario.hpp"

namespace {

using namespace tavisk::parm;
namespace io = tavisk::io;
using tavisk::testing::Counts;
using tavisk::testing::scratch::stop_message;
using tavisk::testing::scratch::write_file;

std::string next_line(int unit) {
    std::string_view record;
    return io::next_record(unit, record) ? std::string(record) : std::string("<end>");
}

class OpenWth : public tavisk::testing::scratch::ScratchProject {
protected:
    void Adjust(Counts& c) override { c.mrg = 5; }
    void SetUp() override {
        ScratchProject::SetUp();
        pcpsim = tmpsim = slrsim = rhsim = wndsim = 1;
        ipet = 1;
        ievent = 0;
        // Two precipitation files of two gauges each, five gauges in all: the
        // second file carries gauges 3 to 5.
        nrgage = 2;
        nrgfil = 2;
        nrtot = 5;
        ntgage = 1;
        ntgfil = 10;
        nttot = 2;
    }
};

TEST_F(OpenWth, ElevationsAndFirstDataRecords) {
    write_file("pcp1.pcp", "title\nline 2\nline 3\nElev   100  250  999\n2015  1  1.0  2.0\n");
    write_file("pcp2.pcp", "title\nline 2\nline 3\nElev     7   -3   12\n2015  1  0.0  0.5  0.0\n");
    write_file("tmp1.tmp", "title\nline 2\nline 3\nElev          340       520\n2015  1  5.0 -1.0  4.0 -2.0\n");
    write_file("solar.slr", "solar\n2015  1  12.500\n");
    write_file("humid.hmd", "humidity\n2015  1   0.700\n");
    write_file("wind.wnd", "wind\n2015  1   3.000\n");
    write_file("pet.pet", "pet\n2015  1  2.1\n");
    rfile(1) = "pcp1.pcp";
    rfile(2) = "pcp2.pcp";
    tfile(1) = "tmp1.tmp";
    slrfile = "solar.slr";
    rhfile = "humid.hmd";
    wndfile = "wind.wnd";
    petfile = "pet.pet";
    tavisk::openwth();

    // Gauge columns 1-2 from file 1 (its third value is not one of its
    // columns), 3-5 from file 2.
    const int expected[] = {100, 250, 7, -3, 12};
    for (int gauge = 1; gauge <= 5; ++gauge) EXPECT_EQ(elevp(gauge), expected[gauge - 1]) << gauge;
    EXPECT_EQ(elevt(1), 340);
    EXPECT_EQ(elevt(2), 520);
    EXPECT_EQ(next_line(101), "2015  1  1.0  2.0");
    EXPECT_EQ(next_line(102), "2015  1  0.0  0.5  0.0");
    EXPECT_EQ(next_line(119), "2015  1  5.0 -1.0  4.0 -2.0");
    EXPECT_EQ(next_line(137), "2015  1  12.500");
    EXPECT_EQ(next_line(138), "2015  1   0.700");
    EXPECT_EQ(next_line(139), "2015  1   3.000");
    EXPECT_EQ(next_line(140), "2015  1  2.1");
}

// Sub-daily precipitation files carry their elevations from column 13.
TEST_F(OpenWth, SubDailyElevationLine) {
    ievent = 2;
    nrgage = 1;
    nrtot = 2;
    write_file("pcp1.pcp", "t\nt\nt\nElevation     80  120\n2015  1 0:00  0.0  0.0\n");
    rfile(1) = "pcp1.pcp";
    tavisk::openwth();
    EXPECT_EQ(elevp(1), 80);
    EXPECT_EQ(elevp(2), 120);
    EXPECT_EQ(next_line(101), "2015  1 0:00  0.0  0.0");
}

// A blank name opens nothing and leaves the columns of that file at 0.
TEST_F(OpenWth, BlankNamesAreNotOpened) {
    write_file("pcp2.pcp", "t\nt\nt\nElev    11   22   33\n");
    rfile(2) = "pcp2.pcp";
    tavisk::openwth();
    EXPECT_FALSE(io::is_open(101));
    EXPECT_EQ(elevp(1), 0);
    EXPECT_EQ(elevp(2), 0);
    EXPECT_EQ(elevp(3), 11);
    for (int unit : {119, 137, 138, 139, 140}) EXPECT_FALSE(io::is_open(unit)) << unit;
}

// A file named but not read with the source options of the run is still
// opened and its heading consumed; when it is short or missing the run goes
// on, in the opening and in the restore between scenarios. A missing file
// that is read stops the run with its name.
TEST_F(OpenWth, FilesThatTheSourceOptionsDoNotUse) {
    pcpsim = 2;
    rhsim = 2;
    ipet = 2;  // neither wind nor a measured potential evapotranspiration is read
    nrgage = 1;
    nrtot = 2;
    rfile(1) = "nopcp.pcp";
    rhfile = "humid.hmd";
    wndfile = "nowind.wnd";
    petfile = "nopet.pet";
    write_file("humid.hmd", "humidity\n2015  1   0.700\n");
    write_file("nopet.pet", "");
    tfile(1) = "tmp1.tmp";
    write_file("tmp1.tmp", "t\nt\nt\nElev          340\n2015  1  5.0 -1.0\n");
    tavisk::openwth();
    for (int unit : {101, 119, 138, 139, 140}) EXPECT_TRUE(io::is_open(unit)) << unit;
    EXPECT_EQ(next_line(138), "2015  1   0.700");
    EXPECT_EQ(elevt(1), 340);

    tavisk::rewind_init();
    EXPECT_EQ(next_line(119), "2015  1  5.0 -1.0");
    EXPECT_EQ(next_line(138), "2015  1   0.700");

    io::close_all();
    tmpsim = 1;
    tfile(1) = "absent.tmp";
    const std::string message = stop_message([] { tavisk::openwth(); });
    EXPECT_NE(message.find("absent.tmp"), std::string::npos) << message;
}

// Heading lines that a file in use lacks, or a malformed elevation, stop the
// run with the file's name.
TEST_F(OpenWth, ShortOrMalformedHeadingsStopTheRun) {
    nrgage = 1;
    nrtot = 2;
    rfile(1) = "short.pcp";
    write_file("short.pcp", "t\nt\n");
    std::string message = stop_message([] { tavisk::openwth(); });
    EXPECT_NE(message.find("short.pcp"), std::string::npos) << message;

    io::close_all();
    rfile(1) = "bad.pcp";
    write_file("bad.pcp", "t\nt\nt\nElev    1x0  200\n");
    message = stop_message([] { tavisk::openwth(); });
    EXPECT_NE(message.find("bad.pcp line 4"), std::string::npos) << message;
}

// Gauge files whose columns do not fit the gauge totals: the file before the
// last carries more columns than the total gives room for.
TEST_F(OpenWth, GaugeColumnsBeyondTheTotals) {
    nrgage = 2;
    nrgfil = 8;
    nrtot = 5;
    rfile(1) = "pcp1.pcp";
    write_file("pcp1.pcp", "t\nt\nt\nElev     1    2    3    4    5    6    7    8\n");
    const std::string message = stop_message([] { tavisk::openwth(); });
    EXPECT_NE(message.find("precipitation file 1 (pcp1.pcp) carries gauge columns 1 to 8"), std::string::npos)
        << message;
}

// An analysis rerun finds the files open and rewound: they are positioned at
// their first data record again.
TEST_F(OpenWth, RerunOnOpenRewoundFiles) {
    nrgage = 1;
    nrtot = 2;
    rfile(1) = "pcp1.pcp";
    write_file("pcp1.pcp", "t\nt\nt\nElev    10   20\nday 1\nday 2\n");
    tavisk::openwth();
    EXPECT_EQ(next_line(101), "day 1");
    EXPECT_EQ(next_line(101), "day 2");
    io::rewind(101);
    elevp.fill(0);
    tavisk::openwth();
    EXPECT_EQ(elevp(2), 20);
    EXPECT_EQ(next_line(101), "day 1");
}

}  // namespace
