// The calendar of the time loops: leap years, the month of a day of the
// year and the days simulated in each year of a run.
#include <gtest/gtest.h>

#include "../state/store_fixture.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"
#include "services/services.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

TEST(Calendar, EveryFourthYearIsALeapYear) {
    // No century rule: 1900 and 2000 are both leap years.
    const struct {
        int year;
        int flag;
    } cases[] = {{1900, 0}, {2000, 0}, {2004, 0}, {2001, 1}, {2003, 1}, {1999, 1}};
    for (const auto& c : cases) EXPECT_EQ(detail::leap_year_flag(c.year), c.flag) << c.year;
}

class MonthTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        count_project(demo_counts());
        allocate_parms();
    }
};

TEST_F(MonthTest, MonthOfADay) {
    const struct {
        int day;
        int leap_flag;
        int month;
    } cases[] = {
        {1, 1, 1},    {31, 1, 1},   {32, 1, 2},    {59, 1, 2},   {60, 1, 3},  {60, 0, 2},
        {61, 0, 3},   {365, 1, 12}, {366, 0, 12},  {366, 1, 1},  {367, 0, 1}, {0, 1, 1},
        {336, 0, 12}, {335, 0, 11}, {334, 1, 11},  {335, 1, 12}, {152, 0, 5},
        {152, 1, 6},  {151, 1, 5},
    };
    for (const auto& c : cases) {
        iida = c.day;
        leapyr = c.leap_flag;
        xmon();
        EXPECT_EQ(i_mo, c.month) << "day " << c.day << " leap flag " << c.leap_flag;
    }
}

TEST_F(MonthTest, DaysSimulatedInEachYear) {
    const struct {
        int years, idaf_read, idal_read, year, leap_flag, first, last;
    } cases[] = {
        {1, 100, 200, 1, 1, 100, 200},  // one year, days 100 to 200
        {1, 100, 50, 1, 1, 100, 50},    // the last day before the first: no day
        {3, 100, 200, 2, 1, 1, 365},    // a middle year is whole
        {3, 100, 200, 3, 0, 1, 200},
        {3, 0, 0, 1, 0, 1, 366},        // 0 means the whole year
        {3, 0, 0, 3, 1, 1, 365},
    };
    for (const auto& c : cases) {
        nbyr = c.years;
        idaf = c.idaf_read;
        idal = c.idal_read;
        leapyr = c.leap_flag;
        std::int32_t first = 0;
        std::int32_t last = 0;
        detail::simulated_days(c.year, first, last);
        EXPECT_EQ(first, c.first) << c.year;
        EXPECT_EQ(last, c.last) << c.year;
    }
}

}  // namespace
}  // namespace tavisk::testing
