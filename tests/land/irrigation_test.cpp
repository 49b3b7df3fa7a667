// Irrigation: water into the soil below field capacity, drawn from the
// aquifers of the supplying subbasin as applied water over the efficiency.
#include <gtest/gtest.h>

#include "land/land.hpp"
#include "land_ops_fixture.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

using Irrigation = LandOpsTest;

// Layer contents 1, 25, 60 mm of 2, 50, 120 at field capacity: 86 mm of room.
TEST_F(Irrigation, WaterFillsTheLayersInOrderUpToFieldCapacityAndTheRestComesBack) {
    sol_st(2, 1) = 55.0f;  // above field capacity: skipped
    float depth = 40.0f;
    irrigate(1, depth);
    EXPECT_FLOAT_EQ(sol_st(1, 1), 2.0f);
    EXPECT_FLOAT_EQ(sol_st(2, 1), 55.0f);
    EXPECT_FLOAT_EQ(sol_st(3, 1), 60.0f + 39.0f);
    EXPECT_FLOAT_EQ(aird(1), 40.0f);
    EXPECT_FLOAT_EQ(depth, 0.0f);

    depth = 100.0f;
    irrigate(1, depth);
    EXPECT_FLOAT_EQ(aird(1), 21.0f);
    EXPECT_FLOAT_EQ(depth, 79.0f);
    EXPECT_FLOAT_EQ(sol_sw(1), profile_water(1));

    // A full profile takes nothing, but the call is still counted.
    depth = 5.0f;
    irrigate(1, depth);
    EXPECT_FLOAT_EQ(aird(1), 0.0f);
    EXPECT_FLOAT_EQ(depth, 5.0f);
    EXPECT_EQ(irn(1), 3);
    EXPECT_FLOAT_EQ(aairr(1), 61.0f);
    EXPECT_FLOAT_EQ(hrumono(22, 1), 61.0f);
}

// Scheduled irrigation of 30 mm at an efficiency of 0.5 from the shallow
// aquifers of subbasin 1: the field gets 30 mm, the aquifers give 60 mm
// over 10 ha, shared by what each holds.
TEST_F(Irrigation, ScheduledIrrigationWithdrawsTheAppliedWaterOverTheEfficiency) {
    irrsc(1) = 3;
    irrno(1) = 1;
    irr_amt(1, 1, 1) = 30.0f;
    irr_efm(1, 1, 1) = 0.5f;
    shallst(1) = 100.0f;
    shallst(2) = 300.0f;
    const float soil0 = profile_water(1);
    irrsub();
    EXPECT_FLOAT_EQ(aird(1), 30.0f);
    EXPECT_NEAR(profile_water(1) - soil0, 30.0f, 1e-4f);
    const float withdrawn = (100.0f - shallst(1)) + (300.0f - shallst(2));  // mm over 10 ha each
    EXPECT_NEAR(withdrawn, 60.0f, 1e-3f);
    EXPECT_NEAR(100.0f - shallst(1), 15.0f, 1e-3f);
    EXPECT_NEAR(shallirr(2), 45.0f, 1e-3f);
    EXPECT_EQ(nirr(1), 2);
}

TEST_F(Irrigation, AnEmptySourceLeavesTheScheduledIrrigationWaiting) {
    irrsc(1) = 4;
    irrno(1) = 1;
    irr_amt(1, 1, 1) = 30.0f;
    irrsub();
    EXPECT_EQ(nirr(1), 1);
    EXPECT_FLOAT_EQ(aird(1), 0.0f);

    // From outside the basin nothing is withdrawn anywhere; without an amount
    // the profile is filled to field capacity.
    irrsc(1) = 5;
    irr_amt(1, 1, 1) = 0.0f;
    shallst(1) = deepst(1) = 50.0f;
    irrsub();
    EXPECT_FLOAT_EQ(sol_sw(1), 172.0f);
    EXPECT_FLOAT_EQ(shallst(1), 50.0f);
    EXPECT_FLOAT_EQ(deepst(1), 50.0f);
    EXPECT_EQ(nirr(1), 2);
}

TEST_F(Irrigation, APotholeHruTakesScheduledIrrigationIntoItsPothole) {
    ipot(1) = 1;
    irrsc(1) = 5;
    irr_amt(1, 1, 1) = 12.0f;
    irrsub();
    EXPECT_FLOAT_EQ(pot_vol(1), 12.0f * 10.0f * 10.0f);
    EXPECT_FLOAT_EQ(profile_water(1), 86.0f);
}

// A season of 5 mm of evapotranspiration a day from a soil irrigated
// automatically from the deep aquifer whenever the water stress (here the
// profile's share of field capacity) falls below 0.8: after each day's
// irrigation the stress is back above its trigger, and the aquifers lost the
// applied water over the efficiency of 0.8.
TEST_F(Irrigation, AutomaticIrrigationHoldsTheWaterStressAboveItsTrigger) {
    irrsc(1) = 4;
    irrno(1) = 1;
    wstrs_id(1, 1, 1) = 1;
    auto_wstr(1, 1, 1) = 0.8f;
    irr_eff(1, 1, 1) = 0.8f;
    deepst(1) = 2000.0f;
    deepst(2) = 2000.0f;
    float applied = 0.0f;
    int irrigations = 0;
    for (int day = 1; day <= 60; ++day) {
        // The day's evapotranspiration from the deepest layers first.
        float et = 5.0f;
        for (int l = 3; l >= 1 && et > 0.0f; --l) {
            const float x = std::fmin(et, sol_st(l, 1));
            sol_st(l, 1) -= x;
            et -= x;
        }
        sol_sw(1) = profile_water(1);
        strsw(1) = sol_sw(1) / sol_sumfc(1);
        aird(1) = 0.0f;
        autoirr();
        applied += aird(1);
        if (aird(1) > 0.0f) ++irrigations;
        EXPECT_GE(sol_sw(1) / sol_sumfc(1), 0.8f) << "day " << day;
    }
    EXPECT_GT(irrigations, 1);
    const float withdrawn = (4000.0f - deepst(1) - deepst(2));  // mm over 10 ha each
    EXPECT_NEAR(withdrawn, applied / 0.8f, 1e-2f);
    EXPECT_NEAR(deepirr(1) + deepirr(2), withdrawn, 1e-2f);
}

// With kind 2 the trigger is a soil water deficit in mm; an aquifer that
// holds less than the field needs gives at most what reaches the field at
// the efficiency, and is never drawn below 0.
TEST_F(Irrigation, AutomaticIrrigationFromASmallAquiferTakesNoMoreThanItHolds) {
    irrsc(1) = 3;
    irrno(1) = 1;
    wstrs_id(1, 1, 1) = 2;
    auto_wstr(1, 1, 1) = 20.0f;
    irr_eff(1, 1, 1) = 0.5f;
    shallst(1) = 10.0f;
    shallst(2) = 10.0f;
    const float soil0 = profile_water(1);
    autoirr();
    EXPECT_NEAR(profile_water(1) - soil0, 10.0f, 1e-4f);  // 20 mm given, half of it reaches the field
    EXPECT_NEAR(shallst(1) + shallst(2), 0.0f, 1e-4f);
    EXPECT_GE(shallst(1), 0.0f);

    // A deficit at or below the trigger irrigates nothing.
    aird(1) = 0.0f;
    shallst(1) = 50.0f;
    sol_sw(1) = sol_sumfc(1) - 20.0f;
    autoirr();
    EXPECT_FLOAT_EQ(aird(1), 0.0f);
    EXPECT_FLOAT_EQ(shallst(1), 50.0f);
}

TEST_F(Irrigation, ASupplyingSubbasinOutsideTheBasinStopsTheRun) {
    irrsc(1) = 3;
    irrno(1) = 7;
    const std::string message = stopped_with([] { irrsub(); });
    EXPECT_NE(message.find("irrigation source subbasin 7"), std::string::npos) << message;
}

}  // namespace
}  // namespace tavisk::testing
