// The hand-over of a subbasin's HRUs to its storage location: the area
// weighting, the daily columns and running totals, the unit hydrograph with
// its carry, the hourly columns and "hourq.out", and the hourly air
// temperature.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "land_phase_fixture.hpp"
#include "platform/units.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

class HandOverTest : public LandPhaseTest {
protected:
    // The day's values of HRU j that the hand-over reads from the scalars of
    // the current HRU.
    struct HruScalars {
        float qday = 0, qdfr = 0, soxy = 0, snomlt = 0, pet_day = 0, etday = 0, bactrop = 0;
    };
    void hand_over_with(int subbasin_number, int location, int j, int k, const HruScalars& v) {
        parm::qday = v.qday;
        parm::qdfr = v.qdfr;
        parm::soxy = v.soxy;
        parm::snomlt = v.snomlt;
        parm::pet_day = v.pet_day;
        parm::etday = v.etday;
        parm::bactrop = v.bactrop;
        hand_over(subbasin_number, location, j, k);
    }

    // Subbasin 1 with one hourly runoff profile on HRU 1 and nothing on HRU 2.
    void hourly_day(const float (&runoff)[25], float yield) {
        for (int hour = 1; hour <= 24; ++hour) hhqday(hour) = runoff[hour];
        qdr(1) = yield;
        hand_over(1, 5, 1, 1);
        hhqday.fill(0.0f);
        qdr(2) = yield;
        hand_over(1, 5, 2, 2);
    }
};

// Weights: HRU 1 holds 0.3 of the watershed, HRU 2 0.2, the subbasin 0.5
// (500 ha, all of it land).
TEST_F(HandOverTest, TwoHrusMakeTheSubbasinsLoad) {
    qdr(1) = 10.0f;
    qdr(2) = 5.0f;
    tmpav(1) = 20.0f;  // runoff at 20 °C
    tmpav(2) = 0.0f;   // runoff at 5 °C
    sedyld(1) = 2.0f;
    sedyld(2) = 3.0f;
    sedorgn(1) = 1.0f;
    sedorgn(2) = 2.0f;
    for (int j = 1; j <= 2; ++j) {
        surqno3(j) = 1.0f;
        latno3(j) = 0.5f;
        no3gw(j) = 0.25f;
        sedorgp(j) = 0.1f;
        sedminps(j) = 0.3f;
        surqsolp(j) = 0.05f;
        minpgw(j) = 0.01f;
        sedminpa(j) = 0.2f;
        subp(j) = 8.0f;
    }
    chl_a(1) = 2.0f;
    doxq(1) = 6.0f;
    cbodu(2) = 4.0f;
    doxq(2) = 7.0f;
    varoute(9, 5) = 3.0f;  // yesterday's value of a column nothing fills
    varoute(2, 6) = 77.0f;
    hand_over_with(1, 5, 1, 1, {.qday = 5, .qdfr = 0.5f, .soxy = 9, .pet_day = 4, .etday = 2, .bactrop = 100});
    // Nothing is handed over before the last HRU.
    EXPECT_EQ(varoute(2, 5), 0.0f);
    EXPECT_EQ(varoute(9, 5), 3.0f);
    hand_over_with(1, 5, 2, 2, {.qday = 1, .qdfr = 0.2f, .soxy = 9, .pet_day = 6, .etday = 3});

    EXPECT_FLOAT_EQ(sub_wyld(1), 8.0f);                   // (10 × 0.3 + 5 × 0.2) / 0.5
    EXPECT_FLOAT_EQ(sub_pet(1), 4.8f);                    // (4 × 0.3 + 6 × 0.2) / 0.5
    EXPECT_FLOAT_EQ(varoute(1, 5), 16.25f);               // (20 × 3 + 5 × 1) / 4
    EXPECT_FLOAT_EQ(varoute(2, 5), 40000.0f);             // 8 mm over 500 ha
    EXPECT_FLOAT_EQ(varoute(3, 5), 5.0f);                 // t, not weighted
    EXPECT_FLOAT_EQ(varoute(4, 5), 700.0f);               // 1.4 kg/ha × 500 ha
    EXPECT_NEAR(varoute(5, 5), 200.0f, 1e-3f);            // (0.1 + 0.3) × 500
    EXPECT_FLOAT_EQ(varoute(6, 5), 875.0f);               // (1 + 0.5 + 0.25) × 500
    EXPECT_NEAR(varoute(7, 5), 130.0f, 1e-3f);            // (0.05 + 0.01 + 0.2) × 500
    EXPECT_NEAR(varoute(13, 5), 0.03f, 1e-7f);            // 2 µg/L × 5 mm × 10 × 300 ha × 1e-6
    EXPECT_NEAR(varoute(16, 5), 8.0f, 1e-5f);             // 4 mg/L × 1 mm × 10 × 200 ha × 0.001
    EXPECT_NEAR(varoute(17, 5), 311.0f, 1e-3f);
    EXPECT_FLOAT_EQ(varoute(18, 5), 0.75f);               // 100 × 0.3 / 0.5 × 500 / 40000
    EXPECT_EQ(varoute(9, 5), 0.0f);
    for (int column = 23; column <= 27; ++column) EXPECT_EQ(varoute(column, 5), 0.0f) << column;
    // The running totals of the location, and no other location touched.
    EXPECT_FLOAT_EQ(shyd(1, 5), 40000.0f);
    EXPECT_FLOAT_EQ(shyd(2, 5), 5.0f);
    EXPECT_FLOAT_EQ(shyd(5, 5), 875.0f);
    EXPECT_EQ(varoute(2, 6), 77.0f);
    EXPECT_EQ(shyd(1, 6), 0.0f);
    // The monthly sums of the subbasin after the warm-up years.
    EXPECT_FLOAT_EQ(submono(4, 1), 8.0f);
    EXPECT_FLOAT_EQ(submono(7, 1), 0.01f);                // 5 t over 500 ha
    // Each HRU's day tail: the day's inflows are used.
    EXPECT_EQ(tmpavp(1), 20.0f);
}

TEST_F(HandOverTest, SmallFlowsCarryNoBacteriaAndNoTemperature) {
    qdr(3) = 0.00001f;  // 0.025 m3 over 250 ha
    tmpav(3) = 20.0f;
    hand_over_with(2, 6, 3, 1, {.bactrop = 100});
    EXPECT_LT(varoute(2, 6), 0.1f);
    EXPECT_EQ(varoute(18, 6), 0.0f);
    EXPECT_EQ(varoute(1, 6), 0.0f);
    EXPECT_TRUE(all_finite_at(6));
}

// A subbasin without HRUs, or of no area, hands over an empty load.
TEST_F(HandOverTest, SubbasinWithoutHrusHandsOverAnEmptyLoad) {
    hrutot(2) = 0;
    sub_fr(2) = 0.0f;
    subfr_nowtr(2) = 0.0f;
    ievent = 3;
    for (int column = 1; column <= 33; ++column) {
        varoute(column, 6) = 5.0f;
        for (int hour = 1; hour <= 24; ++hour) hhvaroute(column, 6, hour) = 5.0f;
    }
    inum1 = 2;
    ihout = 6;
    subbasin();
    for (int column = 1; column <= 33; ++column) EXPECT_EQ(varoute(column, 6), 0.0f) << column;
    for (int hour = 1; hour <= 24; ++hour) EXPECT_EQ(hhvaroute(2, 6, hour), 0.0f) << hour;
    EXPECT_TRUE(all_finite_at(6));
    EXPECT_EQ(shyd(1, 6), 0.0f);
}

// A 49-ordinate unit hydrograph of equal ordinates spreads 49 mm of runoff in
// hour 24 as 1 mm into hour 24 and every hour of the next two days; the
// carry of subbasin 1 never reaches subbasin 2.
TEST_F(HandOverTest, UnitHydrographCarriesRunoffIntoTheNextTwoDays) {
    ievent = 3;
    for (int s = 1; s <= 2; ++s) {
        itb(s) = 49;
        for (int k = 1; k <= 49; ++k) uh(s, k) = 1.0f / 49.0f;
    }
    float runoff[25] = {};
    runoff[24] = 49.0f / 0.6f;  // HRU 1 holds 0.6 of the subbasin
    const float none[25] = {};
    std::vector<float> hours;
    for (int day = 1; day <= 4; ++day) {
        sim_initday();
        hourly_day(day == 1 ? runoff : none, 0.0f);
        // Subbasin 2, run between, has no runoff of its own.
        hhqday.fill(0.0f);
        qdr(3) = 0.0f;
        hand_over(2, 6, 3, 1);
        for (int hour = 1; hour <= 24; ++hour) {
            hours.push_back(sub_hhqd(1, hour));
            EXPECT_EQ(sub_hhqd(2, hour), 0.0f) << day << " " << hour;
        }
    }
    for (int hour = 1; hour <= 96; ++hour) {
        const float expected = hour >= 24 && hour <= 72 ? 1.0f : 0.0f;
        EXPECT_NEAR(hours[hour - 1], expected, 1e-5f) << hour;
    }
    for (int k = 1; k <= 49; ++k) EXPECT_EQ(hqdsave(2, k), 0.0f) << k;
}

// The 24 hours of a day carry the day's water (column 2) and loads, whether
// the hourly runoff is less than the day's water yield (the rest spread
// evenly) or more (the hours scaled down to the day).
TEST_F(HandOverTest, HoursAddUpToTheDay) {
    ievent = 3;
    itb(1) = 1;
    uh(1, 1) = 1.0f;
    const struct {
        float runoff_per_hour, yield;
    } cases[] = {{1.0f, 48.0f}, {1.0f, 12.0f}, {0.5f, 12.0f}};
    for (const auto& c : cases) {
        sim_initday();
        sedyld(1) = 6.0f;
        float runoff[25] = {};
        for (int hour = 1; hour <= 24; ++hour) runoff[hour] = c.runoff_per_hour * (hour % 3) / 0.6f;
        hourly_day(runoff, c.yield);
        float water = 0.0f, sediment = 0.0f;
        for (int hour = 1; hour <= 24; ++hour) {
            water += hhvaroute(2, 5, hour);
            sediment += hhvaroute(3, 5, hour);
        }
        EXPECT_NEAR(water, varoute(2, 5), 1e-4f * varoute(2, 5)) << c.yield;
        EXPECT_NEAR(sediment, varoute(3, 5), 1e-4f * varoute(3, 5)) << c.yield;
        EXPECT_FLOAT_EQ(varoute(3, 5), 6.0f);
        EXPECT_TRUE(all_finite_at(5));
    }
    // With more water than runoff the rest of the yield comes evenly: hour 3
    // has no runoff ((3 % 3) = 0) and gets (48 - 24) / 24 = 1 mm of 48 mm.
    sim_initday();
    float runoff[25] = {};
    for (int hour = 1; hour <= 24; ++hour) runoff[hour] = 1.0f * (hour % 3) / 0.6f;
    sedyld(1) = 6.0f;
    hourly_day(runoff, 48.0f);
    EXPECT_NEAR(hhvaroute(2, 5, 3), 1.0f * 500.0f * 10.0f, 0.05f);
    EXPECT_NEAR(hhvaroute(3, 5, 3), 6.0f / 48.0f, 1e-5f);
}

// A day whose loads come with no water yield, or with a mere trace of it,
// still hands all of its loads to the hours.
TEST_F(HandOverTest, HoursCarryTheLoadsOfADayWithoutWater) {
    ievent = 3;
    itb(1) = 1;
    uh(1, 1) = 1.0f;
    for (float yield : {0.0f, 0.0005f}) {
        sim_initday();
        sedyld(1) = 6.0f;
        float runoff[25] = {};
        hourly_day(runoff, yield);
        ASSERT_FLOAT_EQ(varoute(3, 5), 6.0f) << yield;
        float water = 0.0f, sediment = 0.0f;
        for (int hour = 1; hour <= 24; ++hour) {
            water += hhvaroute(2, 5, hour);
            sediment += hhvaroute(3, 5, hour);
        }
        EXPECT_NEAR(water, varoute(2, 5), 1e-4f * varoute(2, 5) + 1e-9f) << yield;
        EXPECT_NEAR(sediment, 6.0f, 1e-5f) << yield;
        EXPECT_NEAR(hhvaroute(3, 5, 7), 6.0f / 24.0f, 1e-6f) << yield;  // evenly, like the water
        EXPECT_TRUE(all_finite_at(5));
    }
}

TEST_F(HandOverTest, NothingHourlyWithoutHourlyRouting) {
    ievent = 2;
    hhvaroute(2, 5, 10) = 4.0f;
    hhqday(10) = 3.0f;
    qdr(1) = 2.0f;
    hand_over(1, 5, 1, 1);
    hand_over(1, 5, 2, 2);
    EXPECT_EQ(hhvaroute(2, 5, 10), 4.0f);
    EXPECT_EQ(sub_hhqd(1, 10), 0.0f);
}

TEST_F(HandOverTest, HourlyRowsOfHourqOut) {
    ievent = 3;
    iphr = 1;
    itb(1) = 1;
    uh(1, 1) = 1.0f;
    io::open_output(83, "hourq.out");
    float runoff[25] = {};
    runoff[1] = 2.0f / 0.6f;  // 2 mm in hour 1, 10000 m3 over 500 ha
    hourly_day(runoff, 2.0f);
    io::close(83);
    const std::vector<std::string> rows = lines_of("hourq.out");
    ASSERT_EQ(rows.size(), 24u);
    EXPECT_EQ(rows[0], "  2001   120     1     5 0.1000E+05  0.1000E+05");
    EXPECT_EQ(rows[23], "  2001   120    24     5 0.0000E+00  0.0000E+00");
}

// The daily rows are written after the warm-up years only: the HRU and pond
// rows before the HRU enters the sums, the subbasin row after its last HRU.
TEST_F(HandOverTest, DailyRowsAfterTheWarmUpYears) {
    iprint = 1;
    curyr = 1;
    hand_over(2, 6, 3, 1);  // a warm-up day writes no row
    curyr = 2;
    qdr(3) = 4.0f;
    const std::string message = message_if_stopped([] { hand_over(2, 6, 3, 1); });
    if (is_not_built_message(message)) {
        EXPECT_TRUE(not_built_message(message, "hruday")) << message;
        EXPECT_EQ(sub_wyld(2), 0.0f);
    }
}

// The daily curve of air temperature peaks at 15 h and bottoms at 3 h.
TEST_F(HandOverTest, HourlyAirTemperature) {
    tmx(1) = 24.0f;
    tmn(1) = 8.0f;
    tmp_hi(1) = 30.0f;  // yesterday's extremes
    tmp_lo(1) = 10.0f;
    EXPECT_NEAR(tair(1, 1), 20.0f + 10.0f * std::cos(0.2618f * -14.0f), 1e-4f);
    // Hour 3 takes today's minimum, on yesterday's maximum: 19 - 11 = 8.
    EXPECT_NEAR(tair(3, 1), 8.0f, 1e-3f);
    EXPECT_FLOAT_EQ(tmp_lo(1), 8.0f);
    EXPECT_FLOAT_EQ(tair(15, 1), 24.0f);
    EXPECT_FLOAT_EQ(tair(3, 1), 8.0f);
    EXPECT_NEAR(tair(9, 1), 16.0f, 1e-4f);
}

}  // namespace
}  // namespace tavisk::testing
