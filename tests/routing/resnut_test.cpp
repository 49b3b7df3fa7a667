#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "constituent_fixture.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

// Reservoir 1 of 10^6 m3 and 50 ha in subbasin 1.
class ReservoirQuality : public ConstituentTest {
protected:
    void SetUp() override {
        ConstituentTest::SetUp();
        res_vol(1) = 1.0e6f;
        ressa = 50.0f;
        res_sub(1) = 1;
        ires1(1) = 5;
        ires2(1) = 9;
        chlar(1) = 1.0f;
        seccir(1) = 1.0f;
    }
};

// The lake's total P over a year: what came in left with the outflow,
// settled, or is still there.
TEST_F(ReservoirQuality, TotalPhosphorusOfAYearBalances) {
    psetlr(1, 1) = 10.0f / 365.0f;  // m a day, mid-year
    psetlr(2, 1) = 2.0f / 365.0f;
    res_solp(1) = 40.0f;
    res_orgp(1) = 60.0f;
    const double stored_before = res_solp(1) + res_orgp(1);
    double inflow = 0.0, outflow = 0.0, settled = 0.0;
    for (int day = 1; day <= 365; ++day) {
        i_mo = 1 + (day - 1) / 31 % 12;
        resflwo = 20000.0f + 100.0f * static_cast<float>(day % 7);
        varoute(5, 2) = 1.5f + 0.01f * static_cast<float>(day % 11);  // organic P, kg
        varoute(7, 2) = 0.8f;                                         // soluble P, kg
        const float velocity = psetlr(ires1(1) <= i_mo && i_mo <= ires2(1) ? 1 : 2, 1);
        const float share = velocity * ressa * 10000.0f / (res_vol(1) + resflwo);
        settled += (res_solp(1) + varoute(7, 2) + res_orgp(1) + varoute(5, 2)) * share;
        inflow += varoute(5, 2) + varoute(7, 2);
        resnut();
        outflow += resorgpo + ressolpo;
    }
    const double stored_after = res_solp(1) + res_orgp(1);
    EXPECT_NEAR(inflow, outflow + settled + (stored_after - stored_before), inflow * 1e-4);
    EXPECT_GT(settled, 0.0);
    EXPECT_GT(outflow, 0.0);
}

// 100 kg of P in 10^6 m3 is 100 mg/m3: chlorophyll a 0.551 x 100^0.76 mg/m3,
// Secchi depth 6.35 x C^-0.473 m.
TEST_F(ReservoirQuality, ChlorophyllAndClarityFromTotalPhosphorus) {
    i_mo = 1;
    resflwo = 0.0f;
    res_solp(1) = 30.0f;
    res_orgp(1) = 70.0f;
    resnut();
    EXPECT_NEAR(res_chla(1), 18.2453f, 1e-3f);
    EXPECT_NEAR(res_seci(1), 1.60786f, 1e-4f);

    // Half a cubic metre of water holds nothing.
    res_vol(1) = 0.5f;
    res_no3(1) = 5.0f;
    resnut();
    EXPECT_EQ(res_solp(1) + res_orgp(1) + res_no3(1) + res_chla(1) + res_seci(1), 0.0f);
}

// A reservoir left with less than 1 m3 holds nothing over: what it held and
// the day's inflow leave in the share of the water that left, the rest stays
// on the bottom with the settled masses, and the N and P books close.
struct EmptyDay {
    const char* name;
    float volume_left, outflow;  // m3
    float outflow_share;         // by hand
};

class EmptyReservoir : public ReservoirQuality, public ::testing::WithParamInterface<EmptyDay> {};

TEST_P(EmptyReservoir, PassesTheDaysInflowOnWithItsOutflow) {
    const EmptyDay c = GetParam();
    i_mo = 7;
    nsetlr(1, 1) = psetlr(1, 1) = 0.5f;  // m a day: what a full reservoir would settle
    res_vol(1) = c.volume_left;
    resflwo = c.outflow;
    res_orgn(1) = 2.0f;
    res_no3(1) = 1.0f;
    res_nh3(1) = 0.4f;
    res_no2(1) = 0.1f;
    res_orgp(1) = 0.5f;
    res_solp(1) = 0.25f;
    varoute(4, 2) = 30.0f;   // organic N, kg
    varoute(6, 2) = 50.0f;   // nitrate
    varoute(14, 2) = 4.0f;   // ammonium
    varoute(15, 2) = 1.0f;   // nitrite
    varoute(5, 2) = 8.0f;    // organic P
    varoute(7, 2) = 3.0f;    // mineral P
    varoute(13, 2) = 0.2f;   // chlorophyll a
    resnut();
    const float share = c.outflow_share;
    EXPECT_NEAR(resorgno, 32.0f * share, 1e-4f);
    EXPECT_NEAR(resno3o, 51.0f * share, 1e-4f);
    EXPECT_NEAR(resnh3o, 4.4f * share, 1e-5f);
    EXPECT_NEAR(resno2o, 1.1f * share, 1e-5f);
    EXPECT_NEAR(resorgpo, 8.5f * share, 1e-5f);
    EXPECT_NEAR(ressolpo, 3.25f * share, 1e-5f);
    EXPECT_NEAR(reschlao, 0.2f * share, 1e-6f);
    // Nothing is held over.
    EXPECT_EQ(res_orgn(1) + res_no3(1) + res_nh3(1) + res_no2(1) + res_orgp(1) + res_solp(1), 0.0f);
    EXPECT_EQ(res_chla(1) + res_seci(1), 0.0f);
    // What was held and came in left or settled.
    const float n_in = 3.5f + 30.0f + 50.0f + 4.0f + 1.0f;
    const float p_in = 0.75f + 8.0f + 3.0f;
    EXPECT_NEAR(n_in, resorgno + resno3o + resnh3o + resno2o + res_nsetl_run(1), 1e-4f);
    EXPECT_NEAR(p_in, resorgpo + ressolpo + res_psetl_run(1), 1e-5f);
    EXPECT_FLOAT_EQ(res_nhin_run(1), 5.0f);
    EXPECT_NEAR(res_nhout_run(1), 5.5f * share, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    LessThanOneCubicMetreLeft, EmptyReservoir,
    ::testing::Values(EmptyDay{"emptied_by_its_outflow", 0.0f, 2.0e5f, 1.0f},
                      EmptyDay{"a_puddle_left", 0.5f, 1.5f, 0.75f},
                      EmptyDay{"dried_up_without_outflow", 0.0f, 0.0f, 0.0f}),
    [](const ::testing::TestParamInfo<EmptyDay>& param_info) { return std::string(param_info.param.name); });

// A settling velocity that would take more than the water holds takes all of
// it, never a negative amount.
TEST_F(ReservoirQuality, SettlingOfMoreThanAllTakesAll) {
    i_mo = 7;
    resflwo = 1000.0f;
    nsetlr(1, 1) = 5.0f;  // 5 m a day over 50 ha: 2.5 times the water
    res_no3(1) = 10.0f;
    varoute(6, 2) = 2.0f;
    resnut();
    EXPECT_EQ(res_no3(1), 0.0f);
    EXPECT_EQ(resno3o, 0.0f);
}

// Lake pesticide: what was there and came in is in the water, in the bed,
// gone by reaction, volatilisation or burial, or out with the outflow.
TEST_F(ReservoirQuality, LakePesticideBalances) {
    resflwo = 50000.0f;
    res_sed(1) = 0.00005f;
    lkpst_koc(1) = 0.02f;
    lkpst_rea(1) = 0.007f;
    lkpst_vol(1) = 0.01f;
    lkpst_stl(1) = 1.0f;
    lkpst_rsp(1) = 0.002f;
    lkpst_mix(1) = 0.001f;
    lkspst_act(1) = 0.05f;
    lkspst_rea(1) = 0.05f;
    lkspst_bry(1) = 0.002f;
    lkpst_mass(1) = 5000.0f;
    lkspst_mass(1) = 8000.0f;
    solpesti = 300.0f;
    sorpesti = 100.0f;
    const float before = 5000.0f + 8000.0f + 400.0f;
    lakeq();
    const float after = lkpst_mass(1) + lkspst_mass(1) + reactw + volatpst + reactb + bury + solpesto + sorpesto;
    EXPECT_NEAR(after, before, before * 1e-5f);
    EXPECT_FLOAT_EQ(lkpst_conc(1), lkpst_mass(1) / 1.0e6f);

    // A bed layer of no depth keeps what settles into it, and nothing is
    // divided by its depth.
    lkspst_act(1) = 0.0f;
    const float again = lkpst_mass(1) + lkspst_mass(1) + 400.0f;
    lakeq();
    EXPECT_EQ(resuspst, 0.0f);
    EXPECT_EQ(bury, 0.0f);
    EXPECT_TRUE(std::isfinite(lkspst_conc(1)));
    EXPECT_NEAR(lkpst_mass(1) + lkspst_mass(1) + reactw + volatpst + reactb + solpesto + sorpesto, again,
                again * 1e-5f);

    // A lake left with 1 m3 sends on the outflow's share of what its water
    // held and took in, and keeps nothing in the water.
    res_vol(1) = 1.0f;
    const float held = lkpst_mass(1) + 400.0f;
    lakeq();
    EXPECT_NEAR(solpesto + sorpesto, held * 50000.0f / 50001.0f, held * 1e-5f);
    EXPECT_EQ(lkpst_mass(1), 0.0f);
}

// A reservoir left with 1 m3 or less holds no pesticide in its water over to
// the next day: what the water held and the day's inflow leave in the share
// of the water that left, the rest settles into the bed, and the reservoir's
// pesticide books close.
class EmptyReservoirPesticide : public ReservoirQuality, public ::testing::WithParamInterface<EmptyDay> {};

TEST_P(EmptyReservoirPesticide, PassesTheDaysInflowOnWithItsOutflow) {
    const EmptyDay c = GetParam();
    res_vol(1) = c.volume_left;
    resflwo = c.outflow;
    res_sed(1) = 0.00005f;
    lkpst_koc(1) = 0.02f;  // dissolved share 1 / (0.00005 x 0.02 x 10^6 + 1) = 1/2
    lkpst_rea(1) = 0.007f;
    lkpst_vol(1) = 0.01f;
    lkpst_stl(1) = 1.0f;
    lkspst_act(1) = 0.05f;
    lkspst_rea(1) = 0.05f;
    lkspst_bry(1) = 0.002f;
    lkpst_mass(1) = 100.0f;
    lkspst_mass(1) = 8000.0f;
    solpesti = 300.0f;  // mg
    sorpesti = 200.0f;
    lakeq();
    const float share = c.outflow_share;
    EXPECT_FLOAT_EQ(respesti, 500.0f);
    EXPECT_NEAR(solpesto, 600.0f * share * 0.5f, 1e-3f);
    EXPECT_NEAR(sorpesto, 600.0f * share * 0.5f, 1e-3f);
    EXPECT_NEAR(setlpst, 600.0f * (1.0f - share), 1e-3f);
    EXPECT_EQ(lkpst_mass(1), 0.0f);
    EXPECT_EQ(lkpst_conc(1), 0.0f);
    // What was held and came in left, or lies in the bed.
    const float after = lkpst_mass(1) + lkspst_mass(1) + reactw + volatpst + reactb + bury + solpesto + sorpesto;
    EXPECT_NEAR(after, 8100.0f + respesti, 1e-2f);
    EXPECT_TRUE(std::isfinite(lkspst_conc(1)));
    EXPECT_FLOAT_EQ(lkspst_conc(1), lkspst_mass(1) / (ressa * 0.05f * 10000.0f + 1.0f));
}

INSTANTIATE_TEST_SUITE_P(
    OneCubicMetreOrLessLeft, EmptyReservoirPesticide,
    ::testing::Values(EmptyDay{"emptied_by_its_outflow", 0.0f, 2.0e5f, 1.0f},
                      EmptyDay{"a_puddle_left", 0.5f, 1.5f, 0.75f},
                      EmptyDay{"one_cubic_metre_left", 1.0f, 3.0f, 0.75f},
                      EmptyDay{"dried_up_without_outflow", 0.0f, 0.0f, 0.0f}),
    [](const ::testing::TestParamInfo<EmptyDay>& param_info) { return std::string(param_info.param.name); });

// The reservoir bacteria die off at the temperature of the subbasin's air.
TEST_F(ReservoirQuality, BacteriaDieOffInTheStoredAndTheEnteringWater) {
    tmpav(1) = 20.0f;
    thbact = 1.07f;
    wdpres = 0.2f;
    wdlpres = 0.8f;
    res_vol(1) = 3000.0f;
    varoute(2, 2) = 1000.0f;
    varoute(18, 2) = 100.0f;
    varoute(19, 2) = 100.0f;
    res_bactp(1) = 20.0f;
    res_bactlp(1) = 0.0f;
    resbact();
    EXPECT_NEAR(res_bactp(1), std::exp(-0.2f) * (100.0f * 1000.0f + 20.0f * 3000.0f) / 4000.0f, 1e-3f);
    EXPECT_NEAR(res_bactlp(1), std::exp(-0.8f) * 100.0f * 1000.0f / 4000.0f, 1e-3f);
}

}  // namespace
}  // namespace tavisk::testing
