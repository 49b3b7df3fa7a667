// The HRU day: the open-water shortcut, the order of the first steps, the
// management counters and heat-unit triggers, the retention update, the water
// yield, the start of the HRU's day and the plant phase.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "land_phase_fixture.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

class HruDayTest : public LandPhaseTest {
protected:
    // Both HRUs of subbasin 1 are planted with crop 7 in their first
    // rotation year.
    void plant_first_crop(float radiation_use, int rotation_years) {
        bio_e(7) = radiation_use;
        for (int j = 1; j <= 2; ++j) {
            idplt(1, 1, j) = 7;
            nrot(j) = rotation_years;
            tmpav(j) = 20.0f;
            hru_ra(j) = 20.0f;
        }
    }
};

// Open water: 0.7 × a Priestley-Taylor potential evapotranspiration with
// albedo 0.08. At 20 °C and 20 MJ/m2: slope d = exp(21.255 - 5304/293.15) ×
// 5304/293.15² = 1.45750, PET = 1.28 × 0.92 × 20/2.44 × d/(d + 0.68) =
// 6.58173 mm, ET = 4.60721 mm.
TEST_F(HruDayTest, OpenWaterSkipsTheLandProcessesAndStillEntersTheSums) {
    plant_first_crop(0.0f, 1);
    subfr_nowtr(1) = 0.0f;  // no land HRU
    // A due auto-irrigation entry: the counters belong to the land steps.
    iairr(1, 1, 1) = iida;
    nair(1) = 1;
    subp(1) = 3.0f;
    subp(2) = 3.0f;
    ovrlnd(1) = 2.0f;
    inum1 = 1;
    ihout = 5;
    // No land process runs, so no routine that this build lacks is reached.
    subbasin();
    EXPECT_NEAR(pet_day, 6.58173f, 1e-4f);
    EXPECT_NEAR(etday, 4.60721f, 1e-4f);
    EXPECT_FLOAT_EQ(albday, 0.08f);
    EXPECT_EQ(nair(1), 1);
    EXPECT_EQ(ihru, 3);
    // Precipitation and ET are still means over the subbasin; the land
    // values are 0 without land HRUs.
    EXPECT_NEAR(sub_subp(1), 3.0f, 1e-5f);
    EXPECT_NEAR(sub_etday(1), 4.60721f, 1e-4f);
    EXPECT_EQ(sub_wyld(1), 0.0f);
    EXPECT_EQ(varoute(2, 5), 0.0f);
    // The tail of every HRU's day ran.
    EXPECT_EQ(ovrlnd(1), 0.0f);
    EXPECT_EQ(tmpavp(2), 20.0f);
}

// The same HRUs with no rotation, or with a crop that grows, run the land
// phase: the counters move and the scheduled practices come first.
TEST_F(HruDayTest, LandHrusRunTheLandPhaseFromTheCounters) {
    const struct {
        float radiation_use;
        int rotation_years;
    } cases[] = {{0.0f, 0}, {30.0f, 1}};
    for (const auto& c : cases) {
        plant_first_crop(c.radiation_use, c.rotation_years);
        // Auto-irrigation: today's entry, and the next entry's fraction is
        // already exceeded, so nair moves twice; auto-fertilisation once.
        nair(1) = 1;
        iairr(1, 1, 1) = iida;
        phuai(1, 2, 1) = 0.2f;
        nafert(1) = 1;
        phuaf(1, 1, 1) = 0.2f;
        phuacc(1) = 0.5f;
        inum1 = 1;
        ihout = 5;
        const std::string message = message_if_stopped([] { subbasin(); });
        // While some process routine is missing the day stops inside the
        // land phase of the first HRU, after the counters moved.
        if (is_not_built_message(message)) {
            EXPECT_EQ(ihru, 1) << message;
        }
        EXPECT_EQ(nair(1), 3) << c.rotation_years;
        EXPECT_EQ(nafert(1), 2) << c.rotation_years;
    }
}

// A counter that some process moved past the schedule reads empty entries
// instead of leaving the schedule.
TEST_F(HruDayTest, CountersPastTheScheduleReadEmptyEntries) {
    plant_first_crop(30.0f, 1);
    nair(1) = mapp + 1;
    nafert(1) = mapp + 5;
    phuacc(1) = 0.9f;
    inum1 = 1;
    ihout = 5;
    const std::string message = message_if_stopped([] { subbasin(); });
    EXPECT_TRUE(message.empty() || is_not_built_message(message)) << message;
    EXPECT_EQ(nair(1), mapp + 1);
    EXPECT_EQ(nafert(1), mapp + 5);
}

TEST_F(HruDayTest, ImpoundReleaseCounterMovesAtMostOnceADay) {
    const struct {
        int date;
        float fraction;
        int grows;
        float base, accumulated;
        int expected;
    } cases[] = {
        {120, 0.1f, 0, 0.5f, 0.0f, 2},   // dated today, heat units also passed: one step
        {0, 0.3f, 0, 0.5f, 0.0f, 2},     // heat units of the year while nothing grows
        {0, 0.3f, 1, 0.5f, 0.2f, 1},     // the plant's heat units while one grows
        {0, 0.0001f, 0, 0.5f, 0.0f, 1},  // a fraction of 0.0001 never triggers
    };
    for (const auto& c : cases) {
        nrelease(1) = 1;
        irelease(1, 1, 1) = c.date;
        phuimp(1, 1, 1) = c.fraction;
        igro(1) = c.grows;
        phubase(1) = c.base;
        phuacc(1) = c.accumulated;
        detail::impound_release_counter(1);
        EXPECT_EQ(nrelease(1), c.expected) << c.date << " " << c.fraction;
    }
}

// With r = 10, s = 100, c = 1, PET 5, rain 20, runoff 4: icn 1 gives
// 10 + exp(-0.1) × 5 - 20 + 4 = -1.47581; icn 2 adds lateral flow 30,
// percolation 40 and tile flow 6 (74.52419) but is capped at smxco × smx.
TEST_F(HruDayTest, RetentionOfTheEvapotranspirationCurveNumberMethods) {
    const struct {
        int method;
        float cap;
        float expected;
    } cases[] = {{1, 1.0f, -1.47581f}, {2, 1.0f, 74.52419f}, {2, 0.5f, 50.0f}, {0, 1.0f, 10.0f}};
    for (const auto& c : cases) {
        icn = c.method;
        smxco = c.cap;
        sci(1) = 10.0f;
        smx(1) = 100.0f;
        cncoef_sub(1) = 1.0f;
        pet_day = 5.0f;
        precipday = 20.0f;
        qday = 4.0f;
        latq(1) = 30.0f;
        sepbtm(1) = 40.0f;
        qtile = 6.0f;
        detail::curve_number_retention(1);
        EXPECT_NEAR(sci(1), c.expected, 1e-4f) << c.method << " " << c.cap;
    }
    // A curve number of 100 still leaves a retention to divide by.
    curno(100.0f, 2);
    EXPECT_GT(smx(2), 0.0f);
    icn = 1;
    detail::curve_number_retention(2);
    EXPECT_TRUE(std::isfinite(sci(2)));
}

TEST_F(HruDayTest, WaterYieldAndItsSurfaceRunoffShare) {
    latq(1) = 2.0f;
    qday = 6.0f;
    gw_q(1) = 1.5f;
    qtile = 0.5f;
    detail::water_yield(1);
    EXPECT_FLOAT_EQ(qdr(1), 10.0f);
    EXPECT_FLOAT_EQ(qdfr, 0.6f);
    // A negative sum (water taken from the channel) yields nothing.
    qday = -20.0f;
    detail::water_yield(1);
    EXPECT_EQ(qdr(1), 0.0f);
    EXPECT_EQ(qdfr, 0.0f);
}

TEST_F(HruDayTest, StartOfTheHrusDay) {
    ihru = 2;
    subp(2) = 12.5f;
    sol_sw(2) = 80.0f;
    sno_hru(2) = 4.0f;
    shallst(2) = 300.0f;
    deepst(2) = 900.0f;
    hhsubp(2, 7) = 3.0f;
    nstep = 2;
    rainsub(2, 1) = 5.0f;
    rainsub(2, 2) = 7.5f;
    precipdt(1) = 9.0f;
    qday = 4.0f;
    etday = 2.0f;
    hhqday(5) = 1.0f;
    lat_pst(1) = 1.0f;
    pndflwo = 3.0f;
    soxy = 8.0f;
    bactlchp = 2.0f;
    varinit();
    EXPECT_EQ(precipday, 12.5f);
    EXPECT_EQ(swprev, 80.0f);
    EXPECT_EQ(snoprev, 4.0f);
    EXPECT_EQ(shallstp, 300.0f);
    EXPECT_EQ(deepstp, 900.0f);
    EXPECT_EQ(hhprecip(7), 3.0f);
    // The time steps start one place on: step 1 of the day is element 2.
    EXPECT_EQ(precipdt(1), 0.0f);
    EXPECT_EQ(precipdt(2), 5.0f);
    EXPECT_EQ(precipdt(3), 7.5f);
    for (float value : {qday, etday, hhqday(5), lat_pst(1), pndflwo, soxy, bactlchp}) EXPECT_EQ(value, 0.0f);
}

TEST_F(HruDayTest, PlantPhaseWithoutRotationOrGrowingPlant) {
    ihru = 1;
    nrot(1) = 0;
    igro(1) = 0;
    tmpav(1) = 10.0f;
    phutot(1) = 2000.0f;
    phubase(1) = 0.25f;
    bio_ms(1) = 1000.0f;
    sol_rsd(1, 1) = 500.0f;
    crpmd();
    EXPECT_FLOAT_EQ(phubase(1), 0.255f);
    EXPECT_FLOAT_EQ(sol_cov(1), 1300.0f);
    // Below 0 °C, or without the subbasin's yearly heat units, no heat units.
    tmpav(1) = -1.0f;
    crpmd();
    EXPECT_FLOAT_EQ(phubase(1), 0.255f);
    tmpav(1) = 10.0f;
    phutot(1) = 0.01f;
    crpmd();
    EXPECT_FLOAT_EQ(phubase(1), 0.255f);
    // With a rotation the day's operations come next.
    nrot(1) = 1;
    const std::string message = message_if_stopped([] { crpmd(); });
    if (is_not_built_message(message)) {
        EXPECT_TRUE(not_built_message(message, "operatn")) << message;
    }
}

// The look-ahead of the HRU day fetches the next HRU's schedule entries for
// the store as it is created, where the plantings, cuttings and grazings have
// extents of their own beside the other operations; and again after the
// store is released and created anew.
TEST_F(HruDayTest, TheLookAheadReadsTheSchedulesOfTheStoreAsCreated) {
    EXPECT_TRUE(detail::look_ahead_reads_schedules()) << "mapp " << mapp << ", mcr " << mcr << ", mgr " << mgr
                                                      << ", mcut " << mcut;
    deallocate_parms();
    allocate_parms();
    EXPECT_TRUE(detail::look_ahead_reads_schedules());
}

// The routines of the HRU day read the HRU's values through its index,
// checked once against the HRU arrays when the routine starts: a current
// HRU outside them stops the run as an out-of-range read of the store does,
// before anything is read or written.
TEST_F(HruDayTest, AnHruOutsideTheStoreStopsTheRunWithAnInternalFault) {
    using Routine = void (*)();
    const struct {
        const char* name;
        Routine routine;
    } routines[] = {{"varinit", varinit}, {"crpmd", crpmd},   {"wattable", wattable}, {"percmain", percmain},
                    {"grow", grow},       {"swu", swu},       {"nminrl", nminrl},     {"nitvol", nitvol},
                    {"pestlch", pestlch}, {"graze", graze},   {"decay", decay},       {"virtual_", virtual_},
                    {"operatn", operatn}, {"bacteria", bacteria}};
    for (const auto& r : routines) {
        for (const int hru : {0, 13}) {
            ihru = hru;
            sol_sw.fill(-7.0f);
            const std::string message = message_if_stopped(r.routine);
            EXPECT_EQ(message.rfind("tavisk: internal fault: HRU " + std::to_string(hru) +
                                        " is outside the range 1 to 12 of the arrays of mhru",
                                    0),
                      0u)
                << r.name << ": " << message;
            EXPECT_EQ(sol_sw(1), -7.0f) << r.name;
        }
    }
    // The HRU loop of a subbasin whose HRUs lie past the store stops at its
    // first HRU.
    hru1(2) = 13;
    hrutot(2) = 1;
    inum1 = 2;
    ihout = 6;
    const std::string message = message_if_stopped([] { subbasin(); });
    EXPECT_EQ(message.rfind("tavisk: internal fault: HRU 13 is outside the range 1 to 12 of the arrays of mhru", 0), 0u)
        << message;
    EXPECT_EQ(ihru, 13);
}

}  // namespace
}  // namespace tavisk::testing
