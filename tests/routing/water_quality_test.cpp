#include <gtest/gtest.h>

#include <cmath>

#include "constituent_fixture.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

// The watershed and stream defaults of the quality files, reach 1.
void quality_parameters() {
    ai0 = 50.0f; ai1 = 0.08f; ai2 = 0.015f; ai3 = 1.6f; ai4 = 2.0f; ai5 = 3.5f; ai6 = 1.07f;
    mumax = 2.0f; rhoq = 0.3f; tfact = 0.3f; k_l = 0.75f * 0.06f; k_n = 0.02f; k_p = 0.025f;
    lambda0 = 1.0f; lambda1 = 0.03f; lambda2 = 0.054f; igropt = 2; p_n = 0.5f;
    rs1(1) = 1.0f; rs2(1) = 0.05f; rs3(1) = 0.5f; rs4(1) = 0.05f; rs5(1) = 0.05f;
    rk1(1) = 1.71f; rk2(1) = 50.0f; rk3(1) = 0.0f; rk4(1) = 2.0f;
    bc1(1) = 0.55f; bc2(1) = 1.1f; bc3(1) = 0.21f; bc4(1) = 0.35f;
}

// A reach holding 1000 m3 at the start of the day that receives 3000 m3 and
// passes on 100000 m3.
class ReachQuality : public ConstituentTest {
protected:
    void SetUp() override {
        ConstituentTest::SetUp();
        quality_parameters();
        rchwtr = 1000.0f;
        rtwtr = 100000.0f;
        rchdep = 1.0f;
        tmpav(1) = 20.0f;  // water at 5 + 0.75 x 20 = 20 degC
        hru_ra(1) = 20.0f;
        dayl(1) = 12.0f;
        varoute(2, 2) = 3000.0f;
        varoute(6, 2) = 12.0f;   // nitrate, 4 mg/L
        varoute(13, 2) = 0.06f;  // chlorophyll a, 0.02 mg/L: algae 0.4 mg/L
        varoute(16, 2) = 9.0f;   // CBOD, 3 mg/L
        varoute(17, 2) = 30.0f;  // oxygen, 10 mg/L
        nitraten(1) = 2.0f;
        algae(1) = 10.0f;
        rch_cbod(1) = 5.0f;
        rch_dox(1) = 8.0f;
    }
};

TEST(OxygenSaturation, PublishedFreshWaterTable) {
    EXPECT_NEAR(detail::oxygen_saturation(0.001f), 14.62f, 0.01f);
    EXPECT_NEAR(detail::oxygen_saturation(10.0f), 11.29f, 0.01f);
    EXPECT_NEAR(detail::oxygen_saturation(20.0f), 9.09f, 0.01f);
    EXPECT_NEAR(detail::oxygen_saturation(30.0f), 7.56f, 0.01f);
    EXPECT_EQ(detail::oxygen_saturation(0.0f), 14.578534f);
    EXPECT_EQ(detail::oxygen_saturation(-3.0f), 14.578534f);
}

// Without kinetics the outflow concentrations are the flow-weighted mix of
// the routed inflow and the stored water.
TEST_F(ReachQuality, ConservativeMixingWeighsInflowAndStorage) {
    noqual();
    EXPECT_FLOAT_EQ(nitraten(1), (4.0f * 3000.0f + 2.0f * 1000.0f) / 4000.0f);
    EXPECT_FLOAT_EQ(algae(1), (0.4f * 3000.0f + 10.0f * 1000.0f) / 4000.0f);
    EXPECT_FLOAT_EQ(chlora(1), algae(1) * 50.0f / 1000.0f);
    EXPECT_FLOAT_EQ(rch_cbod(1), (3.0f * 3000.0f + 5.0f * 1000.0f) / 4000.0f);
    EXPECT_FLOAT_EQ(rch_dox(1), (10.0f * 3000.0f + 8.0f * 1000.0f) / 4000.0f);
    EXPECT_EQ(organicn(1), 0.0f);

    // A quarter of the inflow spread over the land: the same inflow
    // concentrations on 2250 m3.
    nitraten(1) = 2.0f;
    rnum1 = 0.25f;
    noqual();
    EXPECT_FLOAT_EQ(nitraten(1), (4.0f * 2250.0f + 2.0f * 1000.0f) / 3250.0f);
}

TEST_F(ReachQuality, ConservativeMixingWithoutInflowKeepsTheStoredWater) {
    varoute(2, 2) = 0.0f;
    noqual();
    EXPECT_EQ(nitraten(1), 2.0f);
    EXPECT_EQ(algae(1), 10.0f);
    EXPECT_EQ(rch_dox(1), 8.0f);

    // An outflow of at most 0.01 m3/s: the reach water is taken as clean.
    varoute(2, 2) = 3000.0f;
    rtwtr = 864.0f;
    noqual();
    EXPECT_EQ(nitraten(1), 0.0f);
    EXPECT_EQ(algae(1), 0.0f);
    EXPECT_EQ(rch_dox(1), 0.0f);
}

// Each hour mixes its inflow with the water of the hour before: with 3000 m3
// at 4 mg/L on 1000 m3 stored, the nitrate goes 2 -> 4 - 2 x 0.25^h.
TEST_F(ReachQuality, HourlyMixingCarriesEachHourIntoTheNext) {
    for (int h = 1; h <= 24; ++h) {
        hrtwtr(h) = 3600.0f;
        hrchwtr(h) = 1000.0f;
        hhvaroute(2, 2, h) = 3000.0f;
        hhvaroute(6, 2, h) = 12.0f;
    }
    hhnoqual();
    EXPECT_FLOAT_EQ(hno3(1), 3.5f);
    EXPECT_FLOAT_EQ(hno3(2), 3.875f);
    EXPECT_FLOAT_EQ(nitraten(1), hno3(24));
    EXPECT_NEAR(nitraten(1), 4.0f, 1e-5f);
}

// CBOD decays and settles at rk1 + rk3 a day at 20 degC from its mixed start.
TEST_F(ReachQuality, DailyKineticsDecayTheMixedCbod) {
    rk1(1) = 0.5f;
    rk3(1) = 0.1f;
    watqual();
    EXPECT_NEAR(rch_cbod(1), 3.5f * (1.0f - 0.6f), 1e-5f);
    EXPECT_NEAR(soxy, 9.09f, 0.01f);
    for (float value : {algae(1), chlora(1), nitraten(1), ammonian(1), nitriten(1), organicn(1), organicp(1),
                        disolvp(1), rch_cbod(1), rch_dox(1)}) {
        EXPECT_TRUE(std::isfinite(value));
        EXPECT_GE(value, 0.0f);
    }
}

TEST_F(ReachQuality, DailyKineticsWithTooLittleOutflowClearTheReach) {
    rtwtr = 864.0f;
    watqual();
    EXPECT_EQ(soxy, 0.0f);
    EXPECT_EQ(nitraten(1), 0.0f);
    EXPECT_EQ(algae(1), 0.0f);
    EXPECT_EQ(rch_cbod(1), 0.0f);
}

// The algae shade themselves: with positive lambda1 and lambda2 a dense bloom
// grows less than in clear water of extinction lambda0 alone.
TEST_F(ReachQuality, SelfShadingSlowsTheGrowthOfADenseBloom) {
    algae(1) = 50.0f;
    nitraten(1) = 2.0f;
    disolvp(1) = 0.5f;
    const float stored_algae = algae(1);
    watqual();
    const float shaded = algae(1);

    quality_parameters();
    lambda1 = 0.0f;
    lambda2 = 0.0f;
    algae(1) = stored_algae;
    nitraten(1) = 2.0f;
    disolvp(1) = 0.5f;
    ammonian(1) = organicn(1) = organicp(1) = nitriten(1) = 0.0f;
    rch_cbod(1) = 5.0f;
    rch_dox(1) = 8.0f;
    watqual();
    EXPECT_LT(shaded, algae(1));
}

// At night the algae do not grow: without respiration and settling they keep
// their mixed concentration.
TEST_F(ReachQuality, NoGrowthWithoutDaylight) {
    dayl(1) = 0.0f;
    rhoq = 0.0f;
    rs1(1) = 0.0f;
    nitraten(1) = 2.0f;
    disolvp(1) = 0.5f;
    watqual();
    EXPECT_FLOAT_EQ(algae(1), (0.4f * 3000.0f + 10.0f * 1000.0f) / 4000.0f);
}

// The carried water temperature mixes with the inflow's temperature.
TEST_F(ReachQuality, StoredWaterKineticsMixTheWaterTemperature) {
    wattemp(1) = 10.0f;
    varoute(1, 2) = 20.0f;
    watqual2();
    EXPECT_FLOAT_EQ(wattemp(1), (1000.0f * 10.0f + 20.0f * 3000.0f) / 4000.0f);
    EXPECT_GE(rch_cbod(1), 0.00001f);
    EXPECT_GE(organicn(1), 0.00001f * 1000.0f / 4000.0f);
}

// Hours that flow without a depth (a reach of no width) stay finite.
TEST_F(ReachQuality, HourlyKineticsWithoutDepthStayFinite) {
    for (int h = 1; h <= 24; ++h) {
        hrtwtr(h) = 3600.0f;
        hrchwtr(h) = 1000.0f;
        hdepth(h) = 0.0f;
        frad(1, h) = 1.0f / 24.0f;
        hhvaroute(2, 2, h) = 3000.0f;
        hhvaroute(6, 2, h) = 12.0f;
        hhvaroute(17, 2, h) = 30.0f;
    }
    hhwatqual();
    for (int h = 1; h <= 24; ++h)
        for (float value : {halgae(h), hno3(h), hdisox(h), hnh4(h), hsolp(h), hbod(h)}) {
            EXPECT_TRUE(std::isfinite(value)) << "hour " << h;
            EXPECT_GE(value, 0.0f) << "hour " << h;
        }
    EXPECT_EQ(nitraten(1), hno3(24));
}

}  // namespace
}  // namespace tavisk::testing
