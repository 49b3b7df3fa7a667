#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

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

// A reach holding 1000 m3 at the start of the day that receives 3000 m3,
// passes on 3000 m3 and keeps 1000 m3, without losses.
class ReachQuality : public ConstituentTest {
protected:
    void SetUp() override {
        ConstituentTest::SetUp();
        quality_parameters();
        rchwtr = 1000.0f;
        rtwtr = 3000.0f;
        rchstor(1) = 1000.0f;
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
    rtwtr = 2250.0f;
    noqual();
    EXPECT_FLOAT_EQ(nitraten(1), (4.0f * 2250.0f + 2.0f * 1000.0f) / 3250.0f);
}

TEST_F(ReachQuality, ConservativeMixingWithoutInflowKeepsTheStoredWater) {
    varoute(2, 2) = 0.0f;
    rtwtr = 900.0f;
    rchstor(1) = 100.0f;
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
        hhstor(h) = 400.0f;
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

// The algae shade themselves in the step on the stored water: with positive
// lambda1 and lambda2 a dense bloom grows less than in clear water of
// extinction lambda0 alone. The daily step after mixing takes lambda0 alone,
// so the shading terms change nothing there.
TEST_F(ReachQuality, SelfShadingSlowsTheStoredWaterBloomOnly) {
    const auto bloom = [](bool shading, void (*step)()) {
        quality_parameters();
        if (!shading) {
            lambda1 = 0.0f;
            lambda2 = 0.0f;
        }
        algae(1) = 50.0f;
        nitraten(1) = 2.0f;
        disolvp(1) = 0.5f;
        ammonian(1) = organicn(1) = organicp(1) = nitriten(1) = 0.0f;
        rch_cbod(1) = 5.0f;
        rch_dox(1) = 8.0f;
        wattemp(1) = 20.0f;
        step();
        return algae(1);
    };
    EXPECT_LT(bloom(true, watqual2), bloom(false, watqual2));
    EXPECT_EQ(bloom(true, watqual), bloom(false, watqual));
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

// The water that leaves the channel other than as outflow: evaporation takes
// no solutes with it, bank return flow brings none, and seepage through the
// bed takes the N and P of the water it leaves with. The reach of the
// fixture mixes to 3.5 mg/L nitrate in 4000 m3 (14 kg).
struct CarriedWater {
    const char* name;
    float outflow, stored, loss, evaporation, bank_return;
    float nitrate;  // mg/L of outflow and storage, by hand
    float seeped;   // kg of nitrate gone with the transmission loss
};

class ReachQualityWater : public ReachQuality, public ::testing::WithParamInterface<CarriedWater> {};

TEST_P(ReachQualityWater, ConservativeMixingKeepsTheNitrogenOfTheDay) {
    const CarriedWater c = GetParam();
    rtwtr = c.outflow;
    rchstor(1) = c.stored;
    rttlc = c.loss;
    rtevp = c.evaporation;
    qdbank = c.bank_return;
    noqual();
    EXPECT_FLOAT_EQ(nitraten(1), c.nitrate);
    EXPECT_NEAR(rch_ntlc_run(1), c.seeped, 1e-5f);
    // What stays in the reach and leaves at the outlet is what came in and
    // was stored, less what seeped away.
    EXPECT_NEAR(nitraten(1) * (rtwtr + rchstor(1)) / 1000.0f + rch_ntlc_run(1), 14.0f, 1e-4f);
    EXPECT_EQ(rch_ntrc_run(1), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Losses, ReachQualityWater,
    ::testing::Values(
        // 1000 m3 evaporate: 14 kg in 3000 m3.
        CarriedWater{"evaporation", 2500.0f, 500.0f, 0.0f, 1000.0f, 0.0f, 14000.0f / 3000.0f, 0.0f},
        // 1000 m3 of bank return flow join: 14 kg in 5000 m3.
        CarriedWater{"bank_return", 4000.0f, 1000.0f, 0.0f, 0.0f, 1000.0f, 2.8f, 0.0f},
        // 1000 m3 seep away at 3.5 mg/L (3.5 kg): 10.5 kg in 3000 m3.
        CarriedWater{"seepage", 2000.0f, 1000.0f, 1000.0f, 0.0f, 0.0f, 3.5f, 3.5f},
        // All three: 10.5 kg left after the seepage, in 4000 - 1000 - 500 +
        // 1500 = 4000 m3.
        CarriedWater{"all_three", 3000.0f, 1000.0f, 1000.0f, 500.0f, 1500.0f, 10500.0f / 4000.0f, 3.5f}),
    [](const ::testing::TestParamInfo<CarriedWater>& param_info) { return std::string(param_info.param.name); });

// Hourly, each hour carries its own seepage and evaporation: hour 1 mixes to
// 3.5 mg/L in 4000 m3, 400 m3 seep away with 1.4 kg of nitrate and 200 m3
// evaporate, leaving 12.6 kg in 3400 m3.
TEST_F(ReachQuality, EachHourCarriesItsOwnLosses) {
    hrtwtr(1) = 2800.0f;
    hhstor(1) = 600.0f;
    hrchwtr(1) = 1000.0f;
    hrttlc(1) = 400.0f;
    hhvaroute(2, 2, 1) = 3000.0f;
    hhvaroute(6, 2, 1) = 12.0f;
    hrchwtr(2) = 600.0f;  // what hour 1 kept
    hhnoqual();
    EXPECT_FLOAT_EQ(hno3(1), 12600.0f / 3400.0f);
    EXPECT_FLOAT_EQ(rch_ntlc_run(1), 1.4f);
    // Hour 2 passes on nothing: its 600 m3 of stored water are taken as clean.
    EXPECT_FLOAT_EQ(rch_nclr_run(1), hno3(1) * 600.0f / 1000.0f);
    EXPECT_EQ(nitraten(1), 0.0f);
}

// The kinetics of a day keep the N and P books: what the water holds after
// the step, with what settled, what the algae took up net and what the bed
// released, equals what the inflow and the stored water brought.
TEST_F(ReachQuality, DailyKineticsAccountForEveryNitrogenAndPhosphorusTerm) {
    organicn(1) = 1.0f;
    ammonian(1) = 0.3f;
    nitriten(1) = 0.1f;
    organicp(1) = 0.2f;
    disolvp(1) = 0.4f;
    varoute(4, 2) = 3.0f;   // organic N, 1 mg/L
    varoute(5, 2) = 0.6f;   // organic P, 0.2 mg/L
    varoute(7, 2) = 0.3f;   // dissolved P, 0.1 mg/L
    varoute(14, 2) = 0.9f;  // ammonium, 0.3 mg/L
    const float n_in = 12.0f + 3.0f + 0.9f + (2.0f + 1.0f + 0.3f + 0.1f) * 1000.0f / 1000.0f;  // kg
    const float p_in = 0.6f + 0.3f + (0.2f + 0.4f) * 1000.0f / 1000.0f;
    rhoq = 0.05f;  // little respiration: the algae take up more than they release
    watqual();
    const float n_now = (organicn(1) + ammonian(1) + nitriten(1) + nitraten(1)) * 4000.0f / 1000.0f;
    const float p_now = (organicp(1) + disolvp(1)) * 4000.0f / 1000.0f;
    EXPECT_GT(rch_nsetl_run(1), 0.0f);
    EXPECT_GT(rch_nbed_run(1), 0.0f);
    EXPECT_GT(rch_nalg_run(1), 0.0f);
    EXPECT_NEAR(n_now + rch_nsetl_run(1) + rch_nalg_run(1) + rch_ntrc_run(1) - rch_nbed_run(1), n_in, 1e-4f);
    EXPECT_NEAR(p_now + rch_psetl_run(1) + rch_palg_run(1) + rch_ptrc_run(1) - rch_pbed_run(1), p_in, 1e-4f);
    // Organic N settles at rs4 = 0.05 a day at 20 degC from its mixed start
    // of (3 + 1) kg in 4000 m3; the benthic ammonium is rs3 = 0.5 mg/m2 over
    // the 4000 m2 of a 1 m deep reach.
    EXPECT_NEAR(rch_nsetl_run(1), 0.05f * 4.0f, 1e-6f);
    EXPECT_NEAR(rch_nbed_run(1), 0.5f * 4000.0f / 1.0e6f, 1e-7f);
}

// Reaeration alone (no algae, CBOD, bed demand or nitrification drawing on
// the oxygen) moves the oxygen toward saturation and never past it, from
// below or above, in the daily steps and in an hourly one; a rate of 1 or
// less per step keeps its share of the deficit. The water is at 20 degC,
// where the rates need no correction. The hourly rates are those the reader
// gives: a 24th of the daily ones.
enum class Step { mixed_day, stored_day, hours };

struct Reaeration {
    const char* name;
    Step step;
    float rk2_per_day;
    float inflow_oxygen;  // kg in the 3000 m3 of inflow
};

class ReaerationTest : public ReachQuality, public ::testing::WithParamInterface<Reaeration> {};

TEST_P(ReaerationTest, ReaerationStopsAtSaturation) {
    const Reaeration c = GetParam();
    ai3 = ai4 = ai5 = ai6 = 0.0f;
    rk1(1) = 0.0f;
    rk4(1) = 0.0f;
    const float rate = c.step == Step::hours ? c.rk2_per_day / 24.0f : c.rk2_per_day;
    rk2(1) = rate;
    const float inflow = c.inflow_oxygen / 3.0f;  // mg/L
    // Mixed with the 1000 m3 stored at 8 mg/L; the step on the stored water
    // starts from this value as the reach's own.
    const float start = (inflow * 3000.0f + 8.0f * 1000.0f) / 4000.0f;
    auto reaerated = [&](float saturation) { return start + std::min(rate, 1.0f) * (saturation - start); };
    float saturation = 0.0f;
    switch (c.step) {
        case Step::mixed_day:
            varoute(17, 2) = c.inflow_oxygen;
            watqual();
            saturation = soxy;
            EXPECT_NEAR(rch_dox(1), reaerated(saturation), 1e-4f);
            break;
        case Step::stored_day:
            // Transformed first, then mixed with the inflow as it came.
            varoute(17, 2) = c.inflow_oxygen;
            rch_dox(1) = start;
            wattemp(1) = 20.0f;
            watqual2();
            saturation = soxy;
            EXPECT_NEAR(rch_dox(1), (inflow * 3000.0f + reaerated(saturation) * 1000.0f) / 4000.0f, 1e-4f);
            break;
        case Step::hours:
            for (int h = 1; h <= 24; ++h) {
                hrtwtr(h) = 3600.0f;
                hrchwtr(h) = 1000.0f;
                hhstor(h) = 400.0f;
                hdepth(h) = 1.0f;
                frad(1, h) = 1.0f / 24.0f;
                hhvaroute(2, 2, h) = 3000.0f;
                hhvaroute(17, 2, h) = c.inflow_oxygen;
            }
            hhwatqual();
            saturation = soxy;
            EXPECT_NEAR(hdisox(1), reaerated(saturation), 1e-4f);
            break;
    }
    ASSERT_NEAR(saturation, 9.09f, 0.01f);
    // Each hour mixes the inflow's oxygen with the hour before, so the water
    // stays on the side of saturation that the inflow is on.
    const int hours = c.step == Step::hours ? 24 : 1;
    for (int h = 1; h <= hours; ++h) {
        const float oxygen = c.step == Step::hours ? hdisox(h) : rch_dox(1);
        SCOPED_TRACE(h);
        if (inflow < saturation) {
            EXPECT_GT(oxygen, 0.0f);
            EXPECT_LE(oxygen, saturation + 1e-4f);
        } else {
            EXPECT_GE(oxygen, saturation - 1e-4f);
        }
        if (rate > 1.0f && c.step != Step::stored_day) {
            EXPECT_NEAR(oxygen, saturation, 1e-4f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    DailyAndHourly, ReaerationTest,
    ::testing::Values(Reaeration{"daily_fast_from_below", Step::mixed_day, 50.0f, 6.0f},
                      Reaeration{"daily_fast_from_above", Step::mixed_day, 50.0f, 42.0f},
                      Reaeration{"daily_slow_from_below", Step::mixed_day, 0.5f, 6.0f},
                      Reaeration{"daily_slow_from_above", Step::mixed_day, 0.5f, 42.0f},
                      Reaeration{"stored_fast_from_below", Step::stored_day, 50.0f, 6.0f},
                      Reaeration{"stored_fast_from_above", Step::stored_day, 50.0f, 42.0f},
                      Reaeration{"stored_slow_from_below", Step::stored_day, 0.5f, 6.0f},
                      Reaeration{"hourly_fast_from_below", Step::hours, 50.0f, 6.0f},
                      Reaeration{"hourly_fast_from_above", Step::hours, 50.0f, 42.0f},
                      Reaeration{"hourly_slow_from_below", Step::hours, 0.5f, 6.0f},
                      Reaeration{"hourly_slow_from_above", Step::hours, 0.5f, 42.0f}),
    [](const ::testing::TestParamInfo<Reaeration>& param_info) { return std::string(param_info.param.name); });

// A step without flow takes the reach's water as clean: the N and P of the
// inflow and of the stored water are counted as cleared.
TEST_F(ReachQuality, AStepWithoutFlowCountsTheNitrogenItClears) {
    rtwtr = 864.0f;
    watqual();
    EXPECT_FLOAT_EQ(rch_nclr_run(1), 12.0f + 2.0f);
    noqual();  // nothing left to clear
    EXPECT_FLOAT_EQ(rch_nclr_run(1), 12.0f + 2.0f + 12.0f);
}

}  // namespace
}  // namespace tavisk::testing
