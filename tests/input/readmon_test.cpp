// The monthly, yearly and constant point-source files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/input.hpp"
#include "platform/io.hpp"
#include "platform/units.hpp"
#include "input_fixture.hpp"
#include "state/parm.hpp"

using namespace tavisk;
using namespace tavisk::parm;
using tavisk::testing::lines;
using tavisk::testing::stop_message;

namespace {

const std::vector<std::string> headings = {"Point source", "h2", "h3",
                                           "h4",           "h5", "MONTH YEAR FLOW SED ORGN ORGP NO3 NH3 NO2 MINP ..."};

// 18 loads: water `flow`, then 2, 3, ..., 18 scaled by `scale`.
std::string loads(float flow, float scale) {
    std::string text = std::to_string(flow);
    // With a scale of 1 each load after the flow equals its own position in the record, so an
    // expected value tells which column was read: 8.0 in minpmon means the eighth load.
    for (int load = 2; load <= 18; ++load) text += " " + std::to_string(load * scale);
    return text;
}

std::vector<std::string> with_headings(const std::vector<std::string>& records) {
    std::vector<std::string> all = headings;
    all.insert(all.end(), records.begin(), records.end());
    return all;
}

class PointSourceTest : public tavisk::testing::BasinReaderTest {
protected:
    void SetUp() override {
        BasinReaderTest::SetUp();
        i = 2;
        // The first simulated year: the monthly and yearly readers look for it among the records,
        // and their messages quote it when no record has it.
        iyr = 2001;
        nbyr = 3;
    }
};

// Months are filled by the order of the records, not by the month number they carry. March 2001
// goes to month 1, December to month 10, and January 2002 follows in month 11 of the same first
// year.
TEST_F(PointSourceTest, MonthlyRecordsStartAtTheFirstRecordOfTheStartYear) {
    // A record of the year before, with loads that would show if it were kept: flow 99 and
    // sediment 18 instead of 3 and 2 in month 1.
    std::vector<std::string> records = {"12 2000 " + loads(99.0f, 9.0f)};
    // The start year's first record is for March: it becomes January.
    for (int month = 3; month <= 12; ++month)
        records.push_back(std::to_string(month) + " 2001 " + loads(static_cast<float>(month), 1.0f));
    records.push_back("1 2002 " + loads(101.0f, 1.0f));
    tavisk::testing::write_file("pnt2.mon", lines(with_headings(records)));
    io::open_input(107, "pnt2.mon");
    readmon();

    EXPECT_FLOAT_EQ(flomon(2, 1, 1), 3.0f);
    EXPECT_FLOAT_EQ(flomon(2, 1, 2), 4.0f);
    EXPECT_FLOAT_EQ(flomon(2, 1, 10), 12.0f);
    EXPECT_FLOAT_EQ(flomon(2, 1, 11), 101.0f);
    EXPECT_FLOAT_EQ(sedmon(2, 1, 1), 2.0f);
    EXPECT_FLOAT_EQ(minpmon(2, 1, 1), 8.0f);
    EXPECT_FLOAT_EQ(bactlpmon(2, 1, 1), 15.0f);
    EXPECT_FLOAT_EQ(cmtl3mon(2, 1, 1), 18.0f);
    // The file ends: the later months keep no loads.
    EXPECT_EQ(flomon(2, 1, 12), 0.0f);
    // January of year 2 stays empty although the file has a record for January 2002, since that
    // one went to month 11 of year 1.
    EXPECT_EQ(flomon(2, 2, 1), 0.0f);
    EXPECT_EQ(cmtl3mon(2, 3, 12), 0.0f);
    // The loads go to first index 2 only; index 1 must stay untouched.
    EXPECT_EQ(flomon(1, 1, 1), 0.0f);
    EXPECT_FALSE(io::is_open(107));
}

// A record is complete after 20 values, wherever the lines break: the first breaks after the year,
// the second after the flow.
TEST_F(PointSourceTest, MonthlyRecordsMayRunOverSeveralLines) {
    tavisk::testing::write_file("pnt2.mon", lines(with_headings({"1 2001", loads(5.0f, 1.0f), "2 2001 7.0",
                                                                 "2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18"})));
    io::open_input(107, "pnt2.mon");
    readmon();
    EXPECT_FLOAT_EQ(flomon(2, 1, 1), 5.0f);
    EXPECT_FLOAT_EQ(cmtl3mon(2, 1, 1), 18.0f);
    EXPECT_FLOAT_EQ(flomon(2, 1, 2), 7.0f);
    EXPECT_FLOAT_EQ(cmtl3mon(2, 1, 2), 18.0f);
}

TEST_F(PointSourceTest, YearlyRecordsBeforeTheStartYearAreReadAndReplaced) {
    std::vector<std::string> records = {"1999 " + loads(50.0f, 5.0f), "2000 " + loads(60.0f, 6.0f)};
    // The flow is the year less 2000, so it equals the slot the year should take: 2001 gives 1.0
    // in slot 1 and 2005 gives 5.0 in slot 5.
    for (int year = 2001; year <= 2008; ++year)
        records.push_back(std::to_string(year) + " " + loads(year - 2000.0f, 1.0f));
    tavisk::testing::write_file("pnt2.yr", lines(with_headings(records)));
    io::open_input(108, "pnt2.yr");
    readyr();
    EXPECT_FLOAT_EQ(floyr(2, 1), 1.0f);
    // The records of 1999 and 2000 carry 10 and 12 here, so 2.0 shows that 2001 replaced them.
    EXPECT_FLOAT_EQ(sedyr(2, 1), 2.0f);
    EXPECT_FLOAT_EQ(floyr(2, 5), 5.0f);
    // A three-year run reads five years at most.
    EXPECT_EQ(floyr.extent(2), 5);
    EXPECT_FLOAT_EQ(cmtl1yr(2, 5), 16.0f);
    EXPECT_FALSE(io::is_open(108));
}

TEST_F(PointSourceTest, RecordsThatCannotBeReadStopTheRunAtTheirLine) {
    const struct {
        const char* what;
        void (*reader)();
        // Must be the unit its reader reads from: 107 monthly, 108 yearly, 109 constant.
        int unit;
        const char* file;
        std::vector<std::string> lines;
        const char* message;
    } cases[] = {
        {"monthly file without the start year", readmon, 107, "pnt2.mon",
         with_headings({"1 1999 " + loads(1.0f, 1.0f), "2 1999 " + loads(1.0f, 1.0f)}),
         "tavisk: pnt2.mon line 9: the file ends before this line, which should hold a record of the first "
         "simulated year 2001"},
        {"yearly file without the start year", readyr, 108, "pnt2.yr", with_headings({"2005 " + loads(1.0f, 1.0f)}),
         "tavisk: pnt2.yr line 8: the file ends before this line, which should hold a record of the first "
         "simulated year 2001"},
        {"a malformed yearly record", readyr, 108, "pnt2.yr", with_headings({"1999 1.0 two"}),
         "tavisk: pnt2.yr line 7: expected a year and 18 loads (found \"1999 1.0 two\")"},
        {"a monthly file of three heading lines", readmon, 107, "pnt2.mon", {"h1", "h2", "h3"},
         "tavisk: pnt2.mon line 4: the file ends before this line, which should hold item 1 of the read"},
        {"a constant record of three loads", readcnst, 109, "short.cst", with_headings({"100.0 2 3"}),
         "tavisk: short.cst line 8: the file ends before this line, which should hold item 4 of the read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tavisk::testing::write_file(c.file, lines(c.lines));
        // Cases share units, and a reader that stopped on an error may have left its unit open, so
        // it is closed before the next file is opened on it.
        io::close(c.unit);
        io::open_input(c.unit, c.file);
        EXPECT_EQ(stop_message(c.reader), c.message);
    }
}

// The constant record has no month or year in front: its 18 values are the loads themselves, here
// six to a line.
TEST_F(PointSourceTest, TheConstantRecordMayBeSpreadOverSeveralLines) {
    tavisk::testing::write_file("pnt2.cst",
                                lines(with_headings({"100.0 2 3 4 5 6", "7 8 9 10 11 12", "13 14 15 16 17 18"})));
    io::open_input(109, "pnt2.cst");
    readcnst();
    EXPECT_FLOAT_EQ(flocnst(2), 100.0f);
    EXPECT_FLOAT_EQ(no3cnst(2), 5.0f);
    EXPECT_FLOAT_EQ(bactpcnst(2), 14.0f);
    EXPECT_FLOAT_EQ(cmtl3cnst(2), 18.0f);
    EXPECT_EQ(flocnst(1), 0.0f);
    EXPECT_FALSE(io::is_open(109));

}

}  // namespace
