// Soil water, drainage and groundwater of an HRU: percolation, lateral and
// tile flow, crack bypass, saturation excess, the water table, the aquifers
// and water use, with the balances that must close.
#include <gtest/gtest.h>

#include <cmath>

#include "land/land.hpp"
#include "land_fixture.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

class SoilWater : public LandHruTest {
protected:
    // Runs percmain on `water` mm of infiltration and checks that what
    // entered is what the layers gained plus what left them.
    void percolate_and_balance(float water, const char* label) {
        inflpcp = water;
        const float before = soil_water();
        const float runoff_before = qday;
        percmain();
        EXPECT_TRUE(day_values_finite()) << label;
        const float gained = soil_water() - before;
        const float left = latq(1) + sepbtm(1) + qtile + (qday - runoff_before);
        EXPECT_NEAR(water, gained + left, 1e-4f * (water + 1.0f)) << label;
        EXPECT_NEAR(sol_sw(1), soil_water(), 1e-4f) << label;
    }
};

TEST_F(SoilWater, PercolationAndLateralFlowCloseTheBalance) {
    for (int ly = 1; ly <= 3; ++ly) sol_st(ly, 1) = sol_fc(ly, 1);
    sol_sw(1) = soil_water();
    percolate_and_balance(40.0f, "wet profile");
    EXPECT_GT(latq(1), 0.0f);
    EXPECT_GT(sol_prk(1, 1), 0.0f);
    EXPECT_NEAR(latq(1), flat(1, 1) + flat(2, 1) + flat(3, 1), 1e-5f);
}

TEST_F(SoilWater, FrozenLayerHoldsTheWaterHandedToIt) {
    for (int ly = 1; ly <= 3; ++ly) sol_st(ly, 1) = sol_fc(ly, 1);
    sol_tmp(2, 1) = -6.0f;
    sol_sw(1) = soil_water();
    ddrain(1) = 900.0f;
    wtabelo = -7.0f;  // what another HRU left
    percolate_and_balance(30.0f, "frozen second layer");
    EXPECT_EQ(sol_prk(2, 1), 0.0f);
    EXPECT_EQ(flat(2, 1), 0.0f);
    EXPECT_EQ(qtile, 0.0f);
    EXPECT_FLOAT_EQ(wtabelo, 3.0f);  // this HRU's own table: at the impervious layer
}

TEST_F(SoilWater, PerchedWaterTableAndTileFlow) {
    // No water above field capacity: no tile flow, table at the impervious layer.
    ddrain(1) = 900.0f;
    inflpcp = 0.0f;
    percmain();
    EXPECT_EQ(qtile, 0.0f);
    EXPECT_FLOAT_EQ(wtabelo, 3.0f);

    // A wet profile with the impervious layer close below the drains.
    dep_imp(1) = 1300.0f;
    for (int ly = 1; ly <= 3; ++ly) sol_st(ly, 1) = sol_ul(ly, 1) * 0.95f;
    sol_sw(1) = soil_water();
    percolate_and_balance(0.0f, "tile");
    EXPECT_GT(qtile, 0.0f);

    // An impervious layer at the surface (0 mm) holds no perched water: the
    // tile formula would divide 0 by 0.
    dep_imp(1) = 0.0f;
    for (int ly = 1; ly <= 3; ++ly) sol_st(ly, 1) = sol_ul(ly, 1) * 0.95f;
    sol_sw(1) = soil_water();
    start_day();
    percolate_and_balance(5.0f, "impervious layer at the surface");
    EXPECT_EQ(qtile, 0.0f);
}

TEST_F(SoilWater, ZeroSlopeLengthAndZeroThicknessLayerGiveNoLateralFlow) {
    set_soil({{200.0f, 50.0f, 0.2f}, {200.0f, 20.0f, 0.2f}, {800.0f, 10.0f, 0.2f}});
    for (int ly = 1; ly <= 3; ++ly) sol_st(ly, 1) = sol_fc(ly, 1);
    sol_sw(1) = soil_water();
    percolate_and_balance(20.0f, "zero-thickness layer");
    EXPECT_EQ(flat(2, 1), 0.0f);

    start_day();
    slsoil(1) = 0.0f;
    percolate_and_balance(20.0f, "zero slope length");
    EXPECT_EQ(latq(1), 0.0f);
}

TEST_F(SoilWater, CrackBypassFlowWithAZeroThicknessBottomLayer) {
    icrk = 1;
    set_soil({{10.0f, 50.0f, 0.2f}, {400.0f, 20.0f, 0.2f}, {400.0f, 20.0f, 0.2f}});
    for (int ly = 1; ly <= 3; ++ly) volcr(ly, 1) = 5.0f;
    voltot = 15.0f;
    percolate_and_balance(12.0f, "cracks");
    EXPECT_GT(sol_prk(1, 1) + sol_prk(2, 1), 0.0f);

    // Cracks that find no room below field capacity leave at the bottom.
    start_day();
    set_soil({{10.0f, 50.0f, 0.2f}, {400.0f, 20.0f, 0.2f}});
    for (int ly = 1; ly <= 2; ++ly) sol_st(ly, 1) = sol_fc(ly, 1);
    sol_sw(1) = soil_water();
    volcr(1, 1) = 0.0f;
    volcr(2, 1) = 0.0f;
    voltot = 10.0f;
    percolate_and_balance(10.0f, "cracks in a profile at field capacity");
    EXPECT_GE(sepbtm(1), 10.0f - 1e-4f);
}

TEST_F(SoilWater, SaturatedProfileSendsItsExcessToRunoff) {
    set_soil({{300.0f, 5.0f, 0.2f}});
    sol_st(1, 1) = sol_ul(1, 1);
    sol_sw(1) = soil_water();
    dep_imp(1) = 300.0f;  // nothing percolates out of the profile
    percolate_and_balance(25.0f, "one saturated layer");
    EXPECT_GT(qday, 0.0f);
    EXPECT_FLOAT_EQ(surfq(1), qday);
    EXPECT_FLOAT_EQ(sol_st(1, 1), sol_ul(1, 1));
}

TEST_F(SoilWater, ClimaticWaterTable) {
    // Wet window: the table rises by at most a tenth of the way a day.
    for (int slot = 1; slot <= 30; ++slot) {
        rfqeo_30d(slot, 1) = 2.0f;
        eo_30d(slot, 1) = 1.0f;
    }
    nd_30 = 5;
    precipday = 5.0f;
    qday = 1.0f;
    pet_day = 2.0f;
    wtab(1) = 0.8f;
    wattable();
    EXPECT_FLOAT_EQ(rfqeo_30d(5, 1), 2.0f);
    EXPECT_FLOAT_EQ(wtab(1), 0.8f - 0.8f * 0.1f);

    // No demand in the window: the table stays.
    for (int slot = 1; slot <= 30; ++slot) eo_30d(slot, 1) = 0.0f;
    pet_day = 0.0f;
    const float before = wtab(1);
    wattable();
    EXPECT_FLOAT_EQ(wtab(1), before);
}

using Groundwater = LandHruTest;

TEST_F(Groundwater, AquifersCloseTheirBalance) {
    gw_q(1) = 1.0f;
    rchrg(1) = 2.0f;
    sepbtm(1) = 10.0f;
    tloss = 1.0f;
    pet_day = 5.0f;
    const float stored = shallst(1) + deepst(1);
    gwmod();
    EXPECT_NEAR(rchrg(1), (1.0f - gw_delaye(1)) * 11.0f + gw_delaye(1) * 2.0f, 1e-5f);
    EXPECT_NEAR(gwseep, 0.05f * rchrg(1), 1e-6f);
    EXPECT_NEAR(shallst(1) + deepst(1) - stored, rchrg(1) - gw_q(1) - revapday, 1e-3f);
    EXPECT_FLOAT_EQ(revapday, 0.1f);

    // At or below its thresholds the shallow aquifer gives no return flow
    // and no revap.
    shallst(1) = 0.5f;
    gwqmn(1) = 10.0f;
    sepbtm(1) = 0.0f;
    tloss = 0.0f;
    rchrg(1) = 0.0f;
    gwmod();
    EXPECT_EQ(gw_q(1), 0.0f);
    EXPECT_EQ(revapday, 0.0f);
}

// The ponds and wetlands run after the groundwater step: their seepage of
// the day reaches the aquifer through the next day's recharge.
TEST_F(Groundwater, PondAndWetlandSeepageRechargesTheNextDay) {
    gw_delaye(1) = 0.0f;
    rchrg_dp(1) = 0.0f;
    gwqmn(1) = 1.e6f;
    gw_revap(1) = 0.0f;
    rchrg(1) = 0.0f;
    sepbtm(1) = 0.0f;
    tloss = 0.0f;
    twlpnd = 3.0f;
    twlwet = 1.0f;
    watbal();
    twlpnd = twlwet = 0.0f;  // the next day starts from 0
    const float before = shallst(1);
    gwmod();
    EXPECT_FLOAT_EQ(rchrg(1), 4.0f);
    EXPECT_FLOAT_EQ(shallst(1), before + 4.0f);
    gwmod();  // carried once only
    EXPECT_EQ(rchrg(1), 0.0f);
}

TEST_F(Groundwater, WaterUseEmptiesNoStoreBelowZeroAndNeedsAnArea) {
    i_mo = 3;
    pnd_vol(1) = 5000.0f;
    wupnd(3, 1) = 1.0f;      // 10000 m3
    wushal(3, 1) = 0.5f;     // 5000 m3 over 100 ha = 5 mm
    wudeep(3, 1) = 200.0f;   // more than the deep aquifer holds
    watuse();
    EXPECT_EQ(pnd_vol(1), 0.0f);
    EXPECT_FLOAT_EQ(shallst(1), 495.0f);
    EXPECT_EQ(deepst(1), 0.0f);

    hru_ha(1) = 0.0f;
    shallst(1) = 10.0f;
    watuse();
    EXPECT_FLOAT_EQ(shallst(1), 10.0f);
    EXPECT_TRUE(std::isfinite(deepst(1)));
}

TEST_F(Groundwater, LateralAndGroundwaterSediment) {
    latq(1) = 2.0f;
    gw_q(1) = 3.0f;
    lat_sed(1) = 0.03f;  // 30 mg/L
    sedyld(1) = 1.0f;
    latsed();
    // 5 mm over 1 km2 = 5000 m3 at 0.03 kg/m3 = 0.15 t
    EXPECT_NEAR(sedyld(1), 1.15f, 1e-5f);
}

}  // namespace
}  // namespace tavisk::testing
