#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "input/input.hpp"
#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "constituent_fixture.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

// The storage columns of the 18 loads, in the order of the files.
constexpr std::array<int, 18> load_columns = {2, 3, 4, 5, 6, 14, 15, 7, 16, 17, 13, 11, 12, 18, 19, 20, 21, 22};

// Loads of day `day` (hour `hour`) that span several orders of magnitude.
float load(int k, int day, int hour = 0) {
    return (1.0f + 0.37f * static_cast<float>(k)) * std::pow(10.0f, static_cast<float>(k % 7 - 3)) *
           (1.0f + 0.1f * static_cast<float>(day) + 0.01f * static_cast<float>(hour));
}

class PointSources : public ConstituentTest {
protected:
    void SetUp() override {
        ConstituentTest::SetUp();
        iyr = 2001;
        id1 = 1;
        curyr = 1;
        nyskip = 0;
        leapyr = 1;
        io::open_output(1, "input.std");
    }
    // Writes the six heading lines of a save file.
    static void save_heading(int unit) {
        for (int line = 1; line <= 3; ++line) io::write_fmt(unit, "(a)", "a project title");
        io::write_fmt(unit, "(a)", "");
        io::write_fmt(unit, "(a)", "");
        io::write_fmt(unit, "(a)", " DAY YEAR HR   WATER m^3 ...");
    }
    static void skip_lines(int unit, int count) {
        std::string_view line;
        for (int k = 0; k < count; ++k) ASSERT_TRUE(io::next_record(unit, line));
    }
    void simulate_day(int day) {
        i = day;
        iida = day;
    }
};

// A location saved day by day and read back as a daily point source gives
// the same loads, to the five digits that the file holds (half a unit of the
// fifth digit is at most 5e-5 of the value).
TEST_F(PointSources, DailySaveReadsBackAsADailyPointSource) {
    io::open_output(41, "saved.dat");
    save_heading(41);
    inum1 = 1;
    inum2 = 0;
    inum3 = 0;
    ihout = 3;
    for (int day = 1; day <= 3; ++day) {
        simulate_day(day);
        for (int k = 0; k < 18; ++k) varoute(load_columns[k], 3) = load(k, day);
        varoute(1, 3) = 12.5f;
        save();
    }
    io::close(41);

    io::open_input(556, "saved.dat");
    skip_lines(556, 6);
    ihout = 5;
    for (int day = 1; day <= 3; ++day) {
        simulate_day(day);
        recday();
        for (int k = 0; k < 18; ++k)
            EXPECT_NEAR(varoute(load_columns[k], 5), load(k, day), load(k, day) * 5e-5f) << "day " << day << " load " << k + 1;
        EXPECT_EQ(varoute(1, 5), 0.0f);  // a point source carries no temperature
    }
    EXPECT_EQ(text_of("input.std"), "");  // every record in its place
}

TEST_F(PointSources, HourlySaveReadsBackAsAnHourlyPointSource) {
    ievent = 3;
    io::open_output(42, "hours.dat");
    save_heading(42);
    inum1 = 2;
    inum2 = 1;
    inum3 = 0;
    ihout = 3;
    for (int day = 1; day <= 2; ++day) {
        simulate_day(day);
        for (int h = 1; h <= 24; ++h)
            for (int k = 0; k < 18; ++k) hhvaroute(load_columns[k], 3, h) = load(k, day, h);
        save();
    }
    io::close(42);
    EXPECT_EQ(lines_of("hours.dat").size(), 6u + 48u);

    io::open_input(201, "hours.dat");
    skip_lines(201, 6);
    inum1 = 1;
    ihout = 5;
    for (int day = 1; day <= 2; ++day) {
        simulate_day(day);
        rechour();
        for (int k = 0; k < 18; ++k) {
            float day_sum = 0.0f;
            for (int h = 1; h <= 24; ++h) {
                EXPECT_NEAR(hhvaroute(load_columns[k], 5, h), load(k, day, h), load(k, day, h) * 5e-5f);
                day_sum += hhvaroute(load_columns[k], 5, h);
            }
            EXPECT_FLOAT_EQ(varoute(load_columns[k], 5), day_sum);
        }
    }
}

TEST_F(PointSources, SaveRowsWithoutDatesAndWithoutAFile) {
    io::open_output(43, "plain.dat");
    inum1 = 3;
    inum2 = 0;
    inum3 = 1;
    ihout = 3;
    varoute(2, 3) = 1234.5f;
    varoute(1, 3) = 7.0f;
    simulate_day(4);
    save();
    const std::vector<std::string> rows = lines_of("plain.dat");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].substr(0, 24), "0.12345E+04,0.00000E+00,");
    EXPECT_EQ(rows[0].substr(rows[0].size() - 11), "        7.0");
    // File number 11 has no file and writes nothing.
    inum1 = 11;
    EXPECT_NO_THROW(save());
}

// A missing record shifts every later load: the first mismatch of the file
// is reported with the file, the line and both dates.
TEST_F(PointSources, ADailyRecordOutOfStepIsReportedOnce) {
    const std::string rest = " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
    write_lines("gap.dat", {"1", "2", "3", "4", "5", "6", "1 2001 10" + rest, "2 2001 20" + rest, "4 2001 40" + rest,
                            "5 2001 50" + rest});
    io::open_input(556, "gap.dat");
    skip_lines(556, 6);
    inum1 = 1;
    for (int day = 1; day <= 4; ++day) {
        simulate_day(day);
        recday();
        EXPECT_EQ(varoute(2, 3), day < 3 ? 10.0f * day : 10.0f * (day + 1));
    }
    const std::vector<std::string> warnings = lines_of("input.std");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("gap.dat line 9"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("day 4 of 2001 is read for day 3 of 2001"), std::string::npos) << warnings[0];
}

// The event file holds only the days with loads: days 5 and 9 get theirs,
// every other day none, from a first simulated day before the first record,
// and past the file's end the run goes on.
TEST_F(PointSources, SparseEventFileGivesLoadsOnItsDaysOnly) {
    std::vector<std::string> lines(9, "heading");
    lines.push_back("2 2001 999 9 9 9 9 9");  // before the run: serves no day
    lines.push_back("5 2001 500 1.5 2 3 4 5");
    lines.push_back("9 2001 900 2.5 6 7 8 9");
    write_lines("orve.dat", lines);
    io::open_input(113, "orve.dat");
    skip_lines(113, 9);
    id1 = 3;
    inum1 = 1;
    ievent = 3;
    for (int day = 3; day <= 14; ++day) {
        simulate_day(day);
        orve_day();
        const float expected = day == 5 ? 500.0f : day == 9 ? 900.0f : 0.0f;
        EXPECT_EQ(varoute(2, 3), expected) << "day " << day;
        EXPECT_FLOAT_EQ(hhvaroute(2, 3, 7), expected / 24.0f) << "day " << day;
        EXPECT_EQ(varoute(7, 3), day == 5 ? 5.0f : day == 9 ? 9.0f : 0.0f) << "day " << day;
        EXPECT_EQ(varoute(11, 3), 0.0f);
    }
}

// With hourly routing a constant 2400 m3 a day is 100 m3 in each hour.
TEST_F(PointSources, TablesSpreadOverTheHours) {
    ievent = 3;
    inum1 = 1;
    flocnst(1) = 2400.0f;
    bactpcnst(1) = 48.0f;
    reccnst();
    EXPECT_EQ(varoute(2, 3), 2400.0f);
    for (int h = 1; h <= 24; ++h) {
        EXPECT_EQ(hhvaroute(2, 3, h), 100.0f);
        EXPECT_EQ(hhvaroute(18, 3, h), 2.0f);
    }
    i_mo = 3;
    flomon(1, 1, 3) = 720.0f;
    recmon();
    EXPECT_EQ(varoute(2, 3), 720.0f);
    EXPECT_EQ(varoute(18, 3), 0.0f);
    EXPECT_EQ(hhvaroute(2, 3, 24), 30.0f);
}

// A day of exactly 0.1 m3 has no concentrations; February closes on day 59
// of a common year.
TEST_F(PointSources, ConcentrationRowsAndMonthlyMeans) {
    io::open_output(51, "conc.dat");
    inum1 = 1;
    inum2 = 0;
    ihout = 3;
    varoute(2, 3) = 0.1f;
    varoute(6, 3) = 5.0f;
    simulate_day(40);
    saveconc();
    varoute(2, 3) = 86400.0f;
    saveconc();  // 1 m3/s, nitrate 5 kg in 86400 m3
    const std::vector<std::string> daily = lines_of("conc.dat");
    ASSERT_EQ(daily.size(), 2u);
    EXPECT_EQ(daily[0].substr(0, 15), " 2001   40   00");
    EXPECT_EQ(daily[0].substr(15, 11), "  0.000E+00");
    EXPECT_EQ(daily[1].substr(15, 11), "  0.100E+01");
    EXPECT_EQ(daily[1].substr(15 + 4 * 11, 11), "  0.579E-01");

    io::open_output(52, "month.dat");
    inum1 = 2;
    inum2 = 3;
    mo_chk = 2;
    i_mo = 2;
    varoute(2, 3) = 172800.0f;
    for (int day = 32; day <= 59; ++day) {
        simulate_day(day);
        saveconc();
    }
    const std::vector<std::string> monthly = lines_of("month.dat");
    ASSERT_EQ(monthly.size(), 1u);
    EXPECT_EQ(monthly[0].substr(0, 13), " 2001 m  2   ");
    EXPECT_EQ(monthly[0].substr(13, 11), "  0.200E+01");
    EXPECT_EQ(itelmons(2), 0);
}

// With hourly routing the daily mode rebuilds the day of its location from
// the hours: the amounts summed, the temperature weighted by each hour's water.
TEST_F(PointSources, DailyConcentrationsRebuildTheDayFromItsHours) {
    io::open_output(51, "conc.dat");
    ievent = 3;
    inum1 = 1;
    inum2 = 0;
    varoute(2, 3) = 5.0f;  // yesterday's values, replaced
    for (int h = 1; h <= 24; ++h) {
        hhvaroute(2, 3, h) = h <= 12 ? 100.0f : 300.0f;
        hhvaroute(1, 3, h) = h <= 12 ? 10.0f : 18.0f;
        hhvaroute(6, 3, h) = 0.5f;
    }
    simulate_day(100);
    saveconc();
    EXPECT_EQ(varoute(2, 3), 4800.0f);
    EXPECT_EQ(varoute(6, 3), 12.0f);
    EXPECT_FLOAT_EQ(varoute(1, 3), (1200.0f * 10.0f + 3600.0f * 18.0f) / 4800.0f);
    EXPECT_EQ(lines_of("conc.dat").size(), 1u);
}

// A warm-up year writes no concentrations.
TEST_F(PointSources, NoConcentrationsInWarmUpYears) {
    io::open_output(51, "conc.dat");
    nyskip = 1;
    inum1 = 1;
    inum2 = 0;
    varoute(2, 3) = 1000.0f;
    saveconc();
    EXPECT_TRUE(lines_of("conc.dat").empty());
}

// A file opened later on the unit of an inlet that stays open is refused,
// naming both files.
TEST_F(PointSources, AFileMayNotTakeTheUnitOfAnInlet) {
    write_lines("orve.dat", {"x"});
    io::open_input(113, "orve.dat");
    try {
        detail::require_unit_without_inlet(113, "p13.pcp", "the precipitation file");
        FAIL() << "no stop";
    } catch (const RunStopped& stopped) {
        EXPECT_NE(stopped.message().find("p13.pcp"), std::string::npos) << stopped.message();
        EXPECT_NE(stopped.message().find("orve.dat"), std::string::npos) << stopped.message();
    }
    EXPECT_NO_THROW(detail::require_unit_without_inlet(113, "orve.dat", "the precipitation file"));
    EXPECT_NO_THROW(detail::require_unit_without_inlet(114, "p14.pcp", "the precipitation file"));
}

}  // namespace
}  // namespace tavisk::testing
