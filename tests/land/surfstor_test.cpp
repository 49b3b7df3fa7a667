// The lag storages of the surface-runoff loads and of lateral and tile flow,
// and the water quality of the runoff.
#include <gtest/gtest.h>

#include "land_phase_fixture.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

using LagTest = LandPhaseTest;

// What enters a storage leaves it or stays in it, over several days.
TEST_F(LagTest, SurfaceLoadsLeaveOrStay) {
    ihru = 1;
    brt(1) = 0.3f;
    hrupest(1) = 1;
    npmx = 2;
    float entered = 0.0f, released = 0.0f, pesticide_in = 0.0f, pesticide_out = 0.0f;
    for (int day = 1; day <= 5; ++day) {
        sedyld(1) = day == 1 ? 10.0f : 2.0f;
        sedorgn(1) = 1.5f;
        pst_surq(1, 1) = 0.004f;
        pst_sed(1, 1) = 0.001f;
        entered += sedyld(1);
        pesticide_in += pst_surq(1, 1);
        bactrop = -1.0f;  // a negative count becomes none
        surfstor();
        released += sedyld(1);
        pesticide_out += pst_surq(1, 1);
        EXPECT_EQ(bactrop, 0.0f);
    }
    EXPECT_NEAR(entered, released + surf_bs(2, 1), 1e-5f);
    EXPECT_NEAR(pesticide_in, pesticide_out + pst_lag(1, 1, 1), 1e-8f);
    // Bacteria are not lagged.
    for (int slot = 9; slot <= 12; ++slot) EXPECT_EQ(surf_bs(slot, 1), 0.0f);
}

TEST_F(LagTest, FirstDayReleasesTheShareOfTheStorage) {
    ihru = 2;
    brt(2) = 0.25f;
    sedyld(2) = 8.0f;
    surqno3(2) = 4.0f;
    surfstor();
    EXPECT_FLOAT_EQ(sedyld(2), 2.0f);
    EXPECT_FLOAT_EQ(surf_bs(2, 2), 6.0f);
    EXPECT_FLOAT_EQ(surqno3(2), 1.0f);
    EXPECT_FLOAT_EQ(surf_bs(5, 2), 3.0f);
    // An empty load keeps a trace of 1e-9 in its storage.
    EXPECT_FLOAT_EQ(surf_bs(3, 2), 1.0e-9f * 0.75f);
}

TEST_F(LagTest, LateralAndTileFlowLeaveOrStay) {
    ihru = 1;
    lat_ttime(1) = 0.4f;
    tile_ttime(1) = 0.5f;
    hrupest(1) = 1;
    npmx = 1;
    float lateral_in = 0.0f, lateral_out = 0.0f, tile_in = 0.0f, tile_out = 0.0f, pesticide_in = 0.0f,
          pesticide_out = 0.0f;
    for (int day = 1; day <= 4; ++day) {
        latq(1) = 5.0f;
        latno3(1) = 0.2f;
        qtile = day == 1 ? 8.0f : 0.0f;
        lat_pst(1) = 0.001f;
        lateral_in += latq(1);
        tile_in += qtile;
        pesticide_in += lat_pst(1);
        substor();
        lateral_out += latq(1);
        tile_out += qtile;
        pesticide_out += lat_pst(1);
    }
    EXPECT_NEAR(lateral_in, lateral_out + bss(1, 1), 1e-5f);
    EXPECT_NEAR(tile_in, tile_out + bss(3, 1), 1e-5f);
    EXPECT_NEAR(pesticide_in, pesticide_out + pst_lag(1, 3, 1), 1e-8f);
    EXPECT_FLOAT_EQ(tile_out, 8.0f * (1.0f - 0.5f * 0.5f * 0.5f * 0.5f));
    EXPECT_EQ(bss(4, 1), 0.0f);
}

// Saturation oxygen of fresh water: 9.09 mg/L at 20 °C, 14.58 mg/L at
// 0.1 °C (273.25 K).
TEST_F(LagTest, RunoffWaterQuality) {
    ihru = 1;
    isubwq = 0;
    tmpav(1) = 20.0f;  // runoff at 20 °C
    chl_a(1) = 5.0f;
    subwq();
    EXPECT_EQ(chl_a(1), 0.0f);
    EXPECT_EQ(cbodu(1), 0.0f);
    EXPECT_NEAR(soxy, 9.0925f, 2e-3f);
    EXPECT_EQ(doxq(1), soxy);
    tmpav(1) = -6.67f;  // runoff at 0 °C
    subwq();
    EXPECT_NEAR(soxy, 14.5797f, 3e-3f);

    // With runoff water quality: 10 mm over 1 km2 is 10 000 m3, 0.11574 m3/s;
    // chlorophyll a 501.1873 / (2 × 0.11574) = 2165.13; CBOD 0.015 × 2 × 3 t
    // × 1000 × 2.7 / 10 = 24.3 mg/L; oxygen 9.0925 - 24.3 × 1.047 × 2 / 24.
    isubwq = 1;
    tmpav(1) = 20.0f;
    hru_km(1) = 1.0f;
    surfq(1) = 10.0f;
    surqsolp(1) = 0.1f;
    surqno3(1) = 1.0f;
    sol_cbn(1, 1) = 1.5f;
    enratio = 2.0f;
    sedyld(1) = 3.0f;
    t_ov(1) = 2.0f;
    subwq();
    EXPECT_NEAR(chl_a(1), 2165.13f, 0.05f);
    EXPECT_NEAR(cbodu(1), 24.3f, 1e-3f);
    EXPECT_NEAR(doxq(1), 6.9723f, 2e-3f);
    // No phosphorus and no nitrogen: no algae.
    surqsolp(1) = surqno3(1) = sedorgp(1) = sedorgn(1) = 0.0f;
    subwq();
    EXPECT_EQ(chl_a(1), 0.0f);
    // Hardly any runoff: nothing is computed.
    surfq(1) = 0.0001f;
    cbodu(1) = 1.0f;
    soxy = 0.0f;
    subwq();
    EXPECT_EQ(cbodu(1), 1.0f);
    EXPECT_EQ(soxy, 0.0f);
    // An HRU of no area has no runoff volume to divide by.
    surfq(1) = 10.0f;
    hru_km(1) = 0.0f;
    subwq();
    EXPECT_EQ(cbodu(1), 0.0f);
    EXPECT_EQ(chl_a(1), 0.0f);
}

}  // namespace
}  // namespace tavisk::testing
