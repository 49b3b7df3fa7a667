// The calibration output point: the daily and hourly records, the monthly
// and yearly means with their calendar, the warm-up years, and a point
// numbered beyond the count of points.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis_fixture.hpp"
#include "input/input.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

class AutocalTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        Counts counts;
        counts.nauto = 70;
        counts.mhyd = 3;
        count_project(counts);
        allocate_parms();
        for (std::int32_t m = 1; m <= 13; ++m) ndays(m) = cumulative_days[m - 1];
        curyr = 1;
        nyskip = 0;
        iyr = 2015;
        leapyr = 1;
        ihout = 2;
        inum1 = point_;
        io::open_output(output_point_unit(point_), "autocal70.out");
    }
    // Runs the point on day `day` of the year with the given daily columns.
    void day(std::int32_t day_of_year, std::int32_t month, std::vector<std::pair<int, float>> columns) {
        iida = day_of_year;
        i_mo = month;
        mo_chk = month;
        for (int c = 1; c <= 33; ++c) varoute(c, ihout) = 0.0f;
        for (const auto& [column, value] : columns) varoute(column, ihout) = value;
        autocal();
    }
    static constexpr std::int32_t cumulative_days[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
    std::int32_t point_ = 70;
};

TEST_F(AutocalTest, DailyRecordsCarryFlowAndConcentrations) {
    inum2 = 0;
    // 864 m3 in a day is 0.01 m3/s; 0.864 t of sediment in it is 1000 mg/L.
    day(1, 1, {{1, 12.0f}, {2, 864.0f}, {3, 0.864f}, {4, 0.864f}, {6, 1.728f}, {14, 0.864f}, {18, 25.0f}});
    day(2, 1, {{2, 0.1f}, {3, 5.0f}});
    const std::vector<std::string> rows = lines_of("autocal70.out");
    ASSERT_EQ(rows.size(), 2u);
    SeriesOf record(rows[0]);
    EXPECT_EQ(rows[0].substr(0, 13), " 2015    1   ");
    EXPECT_FLOAT_EQ(record.value(1), 0.01f);
    EXPECT_FLOAT_EQ(record.value(2), 1000.0f);
    EXPECT_FLOAT_EQ(record.value(3), 1.0f);    // organic N, mg/L
    EXPECT_FLOAT_EQ(record.value(5), 2.0f);    // nitrate
    EXPECT_FLOAT_EQ(record.value(6), 1.0f);    // ammonium
    EXPECT_FLOAT_EQ(record.value(14), 25.0f);  // bacteria: the concentration the storage holds
    EXPECT_FLOAT_EQ(record.value(19), 12.0f);  // water temperature
    EXPECT_FLOAT_EQ(record.value(20), 2.0f);   // Kjeldahl N = organic N + ammonium
    EXPECT_FLOAT_EQ(record.value(21), 4.0f);   // total N
    // 0.1 m3 is no flow: 22 zeros, and the record is still written.
    SeriesOf dry(rows[1]);
    for (int v = 1; v <= 22; ++v) EXPECT_EQ(dry.value(v), 0.0f) << v;
}

TEST_F(AutocalTest, HourlyRecordsOnlyWithHourlyRouting) {
    inum2 = 1;
    ievent = 0;
    day(1, 1, {{2, 864.0f}});
    EXPECT_TRUE(lines_of("autocal70.out").empty());
    ievent = 3;
    for (int h = 1; h <= 24; ++h) hhvaroute(2, ihout, h) = 36.0f;
    day(1, 1, {{2, 864.0f}});
    const std::vector<std::string> rows = lines_of("autocal70.out");
    ASSERT_EQ(rows.size(), 24u);
    EXPECT_EQ(rows[0].substr(0, 13), " 2015    1  0");
    EXPECT_EQ(rows[23].substr(0, 13), " 2015    1 23");
    EXPECT_FLOAT_EQ(SeriesOf(rows[0]).value(1), 0.01f);
}

TEST_F(AutocalTest, MonthlyMeansCloseOnTheLastDayOfEachMonth) {
    inum2 = 3;
    // January and February of a year that is not a leap year: 1 m3/s a day
    // in January, 2 in February; sediment 3 t a day.
    for (std::int32_t d = 1; d <= 59; ++d) day(d, d <= 31 ? 1 : 2, {{2, d <= 31 ? 86400.0f : 172800.0f}, {3, 3.0f}, {4, 1.0f}, {14, 2.0f}});
    std::vector<std::string> rows = lines_of("autocal70.out");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].substr(0, 13), " 2015 m  1   ");
    EXPECT_EQ(rows[1].substr(0, 13), " 2015 m  2   ");
    SeriesOf february(rows[1]);
    EXPECT_FLOAT_EQ(february.value(1), 2.0f);
    EXPECT_FLOAT_EQ(february.value(2), 3.0f);
    EXPECT_FLOAT_EQ(february.value(14), 3.0f);  // Kjeldahl: organic N + ammonium means
    EXPECT_EQ(idlast, 59);
    // In a leap year February ends on day 60.
    leapyr = 0;
    day(60, 2, {{2, 86400.0f}});
    EXPECT_EQ(idlast, 60);
    EXPECT_EQ(lines_of("autocal70.out").size(), 3u);
}

TEST_F(AutocalTest, AYearCutByTheEndOfTheRunWritesNothing) {
    inum2 = 2;
    for (std::int32_t d = 1; d <= 364; ++d) day(d, 12, {{2, 86400.0f}});
    EXPECT_TRUE(lines_of("autocal70.out").empty());
    day(365, 12, {{2, 86400.0f}});
    const std::vector<std::string> rows = lines_of("autocal70.out");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].substr(0, 13), " 2015 y      ");
    EXPECT_FLOAT_EQ(SeriesOf(rows[0]).value(1), 1.0f);
}

TEST_F(AutocalTest, WarmUpYearsWriteNothing) {
    inum2 = 0;
    nyskip = 1;
    day(1, 1, {{2, 864.0f}});
    EXPECT_TRUE(lines_of("autocal70.out").empty());
}

class OutputPointCountTest : public ProjectTest {};

TEST_F(OutputPointCountTest, ThePeriodSumsHaveASlotForTheLargestPointNumber) {
    copy_fixture();
    std::vector<std::string> fig = file_lines(folder() / "fig.fig");
    for (std::string& line : fig)
        if (line.rfind("autocal", 0) == 0) line = "autocal       16     6    70     3     0";
    write_lines(folder() / "fig.fig", fig);
    getallo();
    EXPECT_GE(parm::nauto, 70);
}

}  // namespace
}  // namespace tavisk::testing
