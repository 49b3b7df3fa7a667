// The daily output step and the month, year and average-annual closes: the
// day counts of partial months, the roll-up rules of the basin record, the
// byte layout of the basin lines and rows, the year count and the divisions
// of the average-annual close, "hyd.out" and "kolv.qst".
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "output/basin_values.hpp"
#include "output/output.hpp"
#include "period_fixture.hpp"
#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"
#include "state/scenario.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

// Field n (from 1) of a basin line: the month or day in i5, then f7.2 fields.
float basin_field(const std::string& line, int n) { return std::stof(line.substr(5 + 7 * (n - 1), 7)); }

struct MonthCase {
    const char* what;
    std::int32_t first_year, years, warm_up, first_day, last_day;
    std::vector<std::pair<int, float>> first_closes;  // month, days
    std::size_t month_count;
};

class MonthCloses : public PeriodCloseTest, public ::testing::WithParamInterface<MonthCase> {};

// One mm of rain a day: a month line's precipitation is its day count.
TEST_P(MonthCloses, PartialMonthsCountTheirSimulatedDays) {
    const MonthCase& c = GetParam();
    iyr = c.first_year;
    nbyr = c.years;
    nyskip = c.warm_up;
    idaf = c.first_day;
    idal = c.last_day;
    run([] { wshddayo(basin::precipitation) = 1.0f; });
    const std::vector<std::pair<int, float>> months = monthly_lines();
    ASSERT_EQ(months.size(), c.month_count) << c.what;
    for (std::size_t n = 0; n < c.first_closes.size(); ++n) {
        EXPECT_EQ(months[n].first, c.first_closes[n].first) << c.what;
        EXPECT_FLOAT_EQ(months[n].second, c.first_closes[n].second) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calendar, MonthCloses,
    ::testing::Values(MonthCase{"from day 100", 2001, 1, 0, 100, 0, {{4, 21.0f}, {5, 31.0f}, {6, 30.0f}}, 9},
                      MonthCase{"days 10 to 20", 2001, 1, 0, 10, 20, {{1, 11.0f}}, 1},
                      MonthCase{"to day 75", 2001, 1, 0, 0, 75, {{1, 31.0f}, {2, 28.0f}, {3, 16.0f}}, 3},
                      MonthCase{"leap year", 2000, 1, 0, 0, 0, {{1, 31.0f}, {2, 29.0f}, {3, 31.0f}}, 12},
                      MonthCase{"warm-up year from day 100", 2001, 2, 1, 100, 0, {{1, 31.0f}, {2, 28.0f}}, 12}));

// Sums, means over the days and the last day's state: rain sums, the
// temperatures are means of the month's days and of the year's months, the
// soil water is that of the period's last day.
TEST_F(PeriodCloseTest, MonthAndYearFollowTheRuleOfEachItem) {
    idaf = 100;
    run([] {
        wshddayo(basin::precipitation) = 2.0f;
        wshddayo(basin::max_temperature) = static_cast<float>(i_mo) * 2.0f;
        wshddayo(basin::soil_water) = static_cast<float>(i);
        wshddayo(basin::sediment_yield) = 50.0f;  // t over 100 ha
    });
    const std::vector<std::string> lines = lines_of("output.std");
    // April, May, ..., December, then an empty line and the year.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_FLOAT_EQ(basin_field(lines[0], 1), 42.0f);   // 21 days of 2 mm
    EXPECT_FLOAT_EQ(basin_field(lines[0], 7), 120.0f);  // soil water of 30 April
    EXPECT_FLOAT_EQ(basin_field(lines[0], 11), 10.5f);  // 21 days of 0.5 t/ha
    EXPECT_FLOAT_EQ(basin_field(lines[8], 7), 365.0f);
    EXPECT_EQ(lines[9], "");
    EXPECT_EQ(lines[10].substr(0, 5), " 2001");
    EXPECT_FLOAT_EQ(basin_field(lines[10], 1), 532.0f);  // 266 days of 2 mm
    EXPECT_FLOAT_EQ(basin_field(lines[10], 7), 365.0f);
    // The monthly means of April to December (8, 10, ..., 24) averaged over
    // the nine months simulated, not over twelve.
    EXPECT_FLOAT_EQ(wshdaao(basin::max_temperature), 16.0f);
    EXPECT_FLOAT_EQ(wshdaao(basin::precipitation), 532.0f);
    // The year is added once and its sums cleared.
    EXPECT_EQ(wshdyro(basin::precipitation), 0.0f);
    EXPECT_EQ(wshdmono(basin::precipitation), 0.0f);
    EXPECT_FLOAT_EQ(wshd_aamon(4, 1), 42.0f);
    EXPECT_FLOAT_EQ(wshd_aamon(4, 7), 10.5f);
}

// Monthly and yearly basin lines are 135 characters, the daily one 131; the
// yearly line has an empty line before it and none after: the format's
// closing slashes lie behind its unused last field.
TEST_F(PeriodCloseTest, BasinLinesHaveTheirWidths) {
    nbyr = 1;
    idaf = 335;
    run([] { wshddayo(basin::precipitation) = 1.0f; });
    EXPECT_EQ(text_of("output.std").size(), 136u + 1u + 136u);
    const std::vector<std::string> lines = lines_of("output.std");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 135u);
    EXPECT_EQ(lines[2].size(), 135u);

    iida = 100;
    i = 100;
    iprint = 1;
    for (const int item : basin::report_line_items) wshddayo(item) = 1.25f;
    wshddayo(basin::sediment_yield) = 50.0f;
    writed();
    const std::vector<std::string> after = lines_of("output.std");
    ASSERT_EQ(after.size(), 4u);
    const std::string& daily = after[3];
    EXPECT_EQ(daily.size(), 131u);
    EXPECT_EQ(daily.substr(0, 5), "  100");
    EXPECT_EQ(columns(daily, 76, 7), "   0.50");  // sediment, t/ha
    EXPECT_EQ(columns(daily, 97, 5), " 1.25");    // nitrate leached, f5.2
    EXPECT_EQ(columns(daily, 124, 8), "    1.25");
}

// The daily rows of the other files: soil water of each layer, velocity and
// depth of each reach, and the pesticide rows of HRUs with loads.
TEST_F(PeriodCloseTest, DailyRowsOfSoilReachesAndPesticides) {
    isto = 1;
    nhru = 2;
    sol_nly(1) = 2;
    sol_st(1, 1) = 10.0f;
    sol_st(2, 1) = 20.0f;
    sol_nly(2) = 0;
    nrch = 2;
    vel_chan(1) = 0.5f;
    dep_chan(1) = 0.3f;
    vel_chan(2) = 1.25f;
    dep_chan(2) = 0.4f;
    npmx = 1;
    iprp = 1;
    hrupest(1) = 1;
    hrupest(2) = 1;
    hrupstd(1, 1, 1) = 5.0f;
    hrupstd(1, 2, 1) = 3.0f;
    iida = 100;
    i = 100;
    iprint = 1;
    writed();
    EXPECT_EQ(lines_of("soilst.out"), (std::vector<std::string>{"  100    1  0.1000E+02  0.2000E+02", "  100    2"}));
    // The pesticide row of HRU 1 only: HRU 2 carries no load today.
    EXPECT_EQ(lines_of("output.pst"),
              (std::vector<std::string>{"    1 2001 100       0.5000E+01       0.3000E+01"}));
    EXPECT_EQ(lines_of("tempvel.out"),
              (std::vector<std::string>{"  100 2001      0.5000      0.3000      1.2500      0.4000"}));
    // The day's loads went into the month.
    EXPECT_FLOAT_EQ(hrupstm(1, 1, 1), 5.0f);
}

TEST_F(PeriodCloseTest, ReachesBeyondOneLineOfVelocitiesGoOnBelowTheirColumns) {
    Counts counts = demo_counts();
    counts.mch = 251;
    release_everything();
    prepare_store(counts);
    nrch = 251;
    vel_chan.fill(1.0f);
    dep_chan.fill(2.0f);
    dep_chan(251) = 3.0f;
    iida = 1;
    iprint = 2;
    writed();
    const std::vector<std::string> lines = lines_of("tempvel.out");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 10u + 500u * 12u);
    EXPECT_EQ(lines[1], std::string(10, ' ') + "      1.0000      3.0000");
}

// A reservoir that starts in July of the second year prints its first month
// row for July; its rates are the month's means.
TEST_F(PeriodCloseTest, ReservoirMonthRowsFromTheMonthItStarts) {
    nres = 1;
    iyres(1) = 2002;
    mores(1) = 7;
    res_vol(1) = 12340.0f;
    iprint = 0;
    i = 212;  // 31 July 2002
    iyr = 2002;
    leapyr = 1;
    id1 = 1;
    curyr = 1;
    nbyr = 2;
    for (const int month : {6, 7}) {
        mo_chk = month;
        i_mo = month + 1;
        i = month == 6 ? 181 : 212;
        resoutm(1, 1) = 30.0f * 2.0f;  // a rate of 2 m3/s summed over 30 days
        resoutm(17, 1) = 500.0f;
        try {
            writem();
        } catch (const RunStopped& stop) {
            EXPECT_TRUE(not_built_message(stop.what(), "hrumon")) << stop.what();
        }
    }
    const std::vector<std::string> rows = lines_of("output.rsv");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].substr(0, 19), "RES          1    7");
    EXPECT_EQ(rows[0].size(), 19u + 41u * 12u);
    EXPECT_EQ(columns(rows[0], 20, 12), "  0.1234E+05");
    EXPECT_EQ(columns(rows[0], 32, 12), "  0.1935E+01");  // 60 over the 31 days of July
    EXPECT_EQ(columns(rows[0], 68, 12), "  0.5000E+03");  // evaporation, a sum
}

// Under project option 2 the reservoir rows carry the calendar year last.
TEST_F(PeriodCloseTest, ReservoirRowsWithTheYearUnderProjectOptionTwo) {
    isproj = 2;
    nres = 1;
    iyres(1) = 1990;
    iprint = 0;
    mo_chk = 1;
    i_mo = 2;
    i = 31;
    id1 = 1;
    try {
        writem();
    } catch (const RunStopped&) {
    }
    const std::vector<std::string> rows = lines_of("output.rsv");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].size(), 19u + 41u * 12u + 5u);
    EXPECT_EQ(rows[0].substr(rows[0].size() - 5), " 2001");
}

// Yearly printing closes the months silently, and they still reach the year
// and the calendar-month sums; a later forecast cycle writes no basin line
// but its reach rows.
TEST_F(PeriodCloseTest, SilentMonthsAndLaterScenarios) {
    iprint = 2;
    leapyr = 1;
    id1 = 1;
    mo_chk = 3;
    i_mo = 4;
    i = 90;
    wshdmono(basin::precipitation) = 70.0f;
    writem();
    EXPECT_TRUE(lines_of("output.std").empty());
    EXPECT_FLOAT_EQ(wshdyro(basin::precipitation), 70.0f);
    EXPECT_FLOAT_EQ(wshd_aamon(3, 1), 70.0f);
    EXPECT_EQ(idlast, 31);

    iscen = 2;
    iprint = 1;
    nrch = 1;
    mo_chk = 4;
    i_mo = 5;
    i = 120;
    iida = 120;
    writed();
    writem();
    EXPECT_TRUE(lines_of("output.std").empty());
    iprint = 2;
    writed();
    // Each daily step writes its row of velocities, in every scenario.
    EXPECT_EQ(lines_of("tempvel.out").size(), 2u);
}

// A forecast from 19 July 2001 (day 200) to the end of 2002: from that day on
// the land phase sums into the forecast table and the basin record receives
// nothing. The basin means and counts take only the 199 days it collected.
TEST_F(PeriodCloseTest, ForecastDaysAreNotCountedInTheBasinRecord) {
    nbyr = 2;
    fcstyr = 2001;
    fcstday = 200;
    run([] {
        if (iyr == fcstyr && i == fcstday) ffcst = 1;  // the forecast switch
        if (ffcst == 1) return;                        // the day goes to the forecast table
        wshddayo(basin::precipitation) = 1.0f;
        wshddayo(basin::max_temperature) = static_cast<float>(i_mo) * 2.0f;
        wshddayo(basin::soil_water) = static_cast<float>(i);
    });
    const std::vector<std::string> lines = lines_of("output.std");
    // January to July, then the empty line and 2001: no line for a month or
    // a year of forecast days alone.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[6].substr(0, 5), "    7");
    EXPECT_FLOAT_EQ(basin_field(lines[6], 1), 18.0f);   // 18 days of July collected
    EXPECT_FLOAT_EQ(basin_field(lines[6], 7), 199.0f);  // soil water of the last day collected
    EXPECT_EQ(lines[8].substr(0, 5), " 2001");
    EXPECT_FLOAT_EQ(basin_field(lines[8], 1), 199.0f);
    EXPECT_FLOAT_EQ(basin_field(lines[8], 7), 199.0f);
    // The yearly mean of the monthly means 2, 4, ..., 14 of the seven months
    // collected.
    EXPECT_FLOAT_EQ(wshdaao(basin::max_temperature), 8.0f);

    // A daily line only for a day that the record collected.
    iprint = 1;
    i = 100;
    iida = 100;
    writed();
    EXPECT_EQ(lines_of("output.std").size(), 9u);

    writeaa();
    // 199 mm over the 199/365 years collected, not over the 2 years run;
    // July's mean over its 18 days collected of 31.
    EXPECT_NEAR(wshdaao(basin::precipitation), 365.0f, 0.01f);
    EXPECT_NEAR(wshd_aamon(7, 1), 31.0f, 0.001f);
    EXPECT_FLOAT_EQ(wshd_aamon(6, 1), 30.0f);
    EXPECT_EQ(wshd_aamon(8, 1), 0.0f);
    for (const std::string& line : lines_of("output.std")) {
        EXPECT_EQ(line.find("NaN"), std::string::npos);
        EXPECT_EQ(line.find("Inf"), std::string::npos);
    }
}

// Year-end channel dimensions when the channels degrade.
TEST_F(PeriodCloseTest, ChannelDimensionsAtTheYearEnd) {
    ideg = 1;
    nrch = 1;
    ch_d(1) = 1.5f;
    ch_w(2, 1) = 12.0f;
    ch_s(2, 1) = 0.002f;
    run([] {});
    EXPECT_EQ(lines_of("chan.deg"), (std::vector<std::string>{"", " Year End 2001 Channel Dimensions ",
                                                               " Reach    Depth (m)  Width (m)  Slope (m/m)",
                                                               "   1      1.5000     12.0000      0.0020"}));
}

struct YearCase {
    const char* what;
    std::int32_t first_year, years, warm_up, first_day, last_day;
    float expected;
};

class YearCount : public PeriodCloseTest, public ::testing::WithParamInterface<YearCase> {};

TEST_P(YearCount, PartialYearsAreFractionsOfTheirOwnYear) {
    const YearCase& c = GetParam();
    nbyr = c.years;
    nyskip = c.warm_up;
    idaf = c.first_day;
    idal = c.last_day;
    iyr = c.first_year + c.years;  // as the year loop leaves it
    EXPECT_NEAR(simulated_years(), c.expected, 1.0e-6f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Calendar, YearCount,
    ::testing::Values(YearCase{"two years from day 100", 2001, 2, 0, 100, 0, 1.0f + 266.0f / 365.0f},
                      YearCase{"warm-up first year", 2001, 3, 1, 100, 0, 2.0f},
                      YearCase{"days 100 to 200", 2001, 1, 0, 100, 200, 101.0f / 365.0f},
                      // The leap first year counts its own 366 days, though the
                      // last year is a common one.
                      YearCase{"leap first year", 2004, 2, 0, 100, 0, 267.0f / 366.0f + 1.0f},
                      YearCase{"all warm-up", 2001, 2, 2, 0, 0, 0.0f}));

// The average-annual close of 2.5 years (2002, 2003 and 2004 to day 183 of
// its 366).
class AverageAnnualTest : public PeriodCloseTest {
protected:
    void SetUp() override {
        PeriodCloseTest::SetUp();
        nbyr = 3;
        idal = 183;
        iyr = 2005;
        nhru = 1;
        nres = 1;
        hru_dafr(1) = 0.5f;
    }
};

TEST_F(AverageAnnualTest, SumsBecomeMeansPerYear) {
    hruaao(1, 1) = 25.0f;
    irn(1) = 5;
    aairr(1) = 25.0f;
    wshdaao(basin::precipitation) = 250.0f;
    wshdaao(basin::pond_sediment_in) = 250.0f;  // t
    wshdaao(basin::pond_evaporation) = 2500.0f; // m3
    resouta(17, 1) = 25000.0f;                  // reservoir evaporation, m3
    resouta(3, 1) = 250.0f;                     // sediment in, t
    wshd_dnit = 25.0f;
    nrot(1) = 1;
    yldkg(1, 1, 1) = 9000.0f;
    ncrops(1, 1, 1) = 3;
    sol_nly(1) = 2;
    sol_no3(1, 1) = 10.0f;
    sol_no3(2, 1) = 20.0f;
    // Three Januaries and three Februaries (one of 29 days) simulated.
    wshd_aamon(1, 1) = 300.0f;
    wshd_aamon(2, 1) = 300.0f;
    writeaa();

    EXPECT_FLOAT_EQ(hruaao(1, 1), 10.0f);
    EXPECT_EQ(irn(1), 2);
    EXPECT_FLOAT_EQ(aairr(1), 10.0f);
    EXPECT_FLOAT_EQ(wshdaao(basin::precipitation), 100.0f);
    EXPECT_FLOAT_EQ(wshdaao(basin::pond_sediment_in), 1.0f);  // t/ha
    EXPECT_FLOAT_EQ(wshdaao(basin::pond_evaporation), 1.0f);  // mm
    EXPECT_FLOAT_EQ(resdata(1), 10.0f);                        // mm
    EXPECT_FLOAT_EQ(resdata(5), 1.0f);                         // t/ha
    EXPECT_FLOAT_EQ(wshd_dnit, 10.0f);
    EXPECT_NEAR(yldn(1, 1, 1), 3000.0f, 0.01f);
    EXPECT_EQ(yldn(1, 2, 1), 0.0f);  // never harvested
    EXPECT_FLOAT_EQ(basno3f, 15.0f);
    EXPECT_FLOAT_EQ(wshd_aamon(1, 1), 100.0f);
    EXPECT_FLOAT_EQ(wshd_aamon(2, 1), 100.0f);  // three Februaries, whatever their length
    EXPECT_TRUE(lines_of("kolv.qst").empty());  // no forecast period
}

TEST_F(AverageAnnualTest, NothingWithoutYearsAfterTheWarmUp) {
    nyskip = 3;
    wshdaao(basin::precipitation) = 250.0f;
    icodes(1) = 1;
    ihouts(1) = 1;
    writeaa();
    EXPECT_EQ(wshdaao(basin::precipitation), 250.0f);
    EXPECT_TRUE(lines_of("hyd.out").empty());
    EXPECT_TRUE(lines_of("output.std").empty());
}

// One line per command to the end of the list; a transfer's output field is
// the type of its source, not a location: its line stops after its own
// fields.
TEST_F(AverageAnnualTest, CommandTotalsShowOnlyLocations) {
    icodes(1) = 1;
    ihouts(1) = 3;
    inum1s(1) = 1;
    subed(3) = 7;
    recmonps(3) = "";
    shyd(1, 3) = 1000.0f;
    shyd(8, 3) = 2.5f;
    icodes(2) = 4;
    ihouts(2) = 2;  // from a reservoir
    inum1s(2) = 1;
    inum2s(2) = 1;
    inum3s(2) = 5;
    icodes(3) = 0;
    icodes(4) = 2;  // behind the end of the list
    shyd(1, 2) = 99.0f;
    writeaa();
    const std::vector<std::string> lines = lines_of("hyd.out");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 48), "       1       3       1       0       0       7");
    EXPECT_EQ(lines[0].size(), 48u + 2u * 15u + 8u * 12u);
    EXPECT_EQ(columns(lines[0], 79, 12), "  0.1000E+04");
    EXPECT_EQ(columns(lines[0], 79 + 7 * 12, 12), "  0.2500E+01");
    EXPECT_EQ(lines[1], "       4       2       1       1       5");
}

TEST_F(AverageAnnualTest, PesticideRowsAndForecastRecord) {
    iprp = 1;
    npmx = 1;
    hrupest(1) = 1;  // no loads: still a row of zeros
    ffcst = 1;
    fcstcnt = 3;
    for (int k = 1; k <= 16; ++k) fcstaao(k) = static_cast<float>(k);
    iscen = 1;
    writeaa();
    const std::vector<std::string> rows = lines_of("output.pst");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "Average Annual Loadings");
    EXPECT_EQ(rows[1].substr(0, 6), "    1 ");
    EXPECT_EQ(rows[1].substr(10), "     " "      0.0000E+00 " "      0.0000E+00");
    const std::vector<std::string> forecast = lines_of("kolv.qst");
    ASSERT_EQ(forecast.size(), 1u);
    EXPECT_EQ(forecast[0].find_first_not_of(' '), forecast[0].find('1'));
    std::size_t fields = 0;
    for (std::size_t n = 0; n < forecast[0].size(); ++n)
        if (forecast[0][n] != ' ' && (n == 0 || forecast[0][n - 1] == ' ')) ++fields;
    EXPECT_EQ(fields, 17u);
}

}  // namespace
}  // namespace tavisk::testing
