#include <gtest/gtest.h>

#include <cmath>

#include "constituent_fixture.hpp"
#include "routing/routing.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

// Reach 1: 10 m wide, 2 km long, a 3 cm active bed (600 m3 of bed); 5000 m3
// stored at the start of the day, 20000 m3 in, 100000 m3 out.
class ReachPesticide : public ConstituentTest {
protected:
    void SetUp() override {
        ConstituentTest::SetUp();
        ch_w(2, 1) = 10.0f;
        ch_l2(1) = 2.0f;
        sedpst_act(1) = 0.03f;
        chpst_koc(1) = 0.0f;
        chpst_rea(1) = 0.05f;
        chpst_vol(1) = 0.01f;
        chpst_stl(1) = 0.5f;
        chpst_rsp(1) = 0.002f;
        chpst_mix(1) = 0.001f;
        sedpst_bry(1) = 0.002f;
        sedpst_rea(1) = 0.01f;
        pest_sol = 1000.0f;
        rchwtr = 5000.0f;
        rtwtr = 100000.0f;
        rchdep = 0.8f;
        varoute(2, 2) = 20000.0f;
        varoute(11, 2) = 30.0f;  // mg dissolved
        varoute(12, 2) = 10.0f;  // mg sorbed
        chpst_conc(1) = 0.002f;
        sedpst_conc(1) = 0.05f;
    }
    float bed_volume() const { return 10.0f * 2.0f * 1000.0f * 0.03f; }
    // What the reach holds in water and bed after the day, and what it lost.
    float held() const { return chpst_conc(1) * (rchwtr + varoute(2, 2)) + sedpst_conc(1) * bed_volume(); }
    float lost() const { return reactw + volatpst + reactb + bury; }
};

// Without a partition coefficient the inflow's own split gives the
// dissolved share: 30 of 40 mg.
TEST_F(ReachPesticide, InflowSplitGivesTheDissolvedShareAndTheMassBalanceCloses) {
    const float before = chpst_conc(1) * rchwtr + sedpst_conc(1) * bed_volume() + 40.0f;
    rtpest();
    EXPECT_FLOAT_EQ(solpesto / (solpesto + sorpesto), 0.75f);
    EXPECT_NEAR(held() + lost(), before, before * 1e-5f);
    EXPECT_GT(setlpst, 0.0f);
}

// A day of 0.005 m3/s: everything goes to the bed, the water holds nothing.
TEST_F(ReachPesticide, TooLittleFlowPutsAllPesticideInTheBed) {
    rtwtr = 0.005f * 86400.0f;
    const float before = chpst_conc(1) * rchwtr + sedpst_conc(1) * bed_volume() + 40.0f;
    rtpest();
    EXPECT_EQ(chpst_conc(1), 0.0f);
    EXPECT_EQ(solpesto, 0.0f);
    EXPECT_EQ(sorpesto, 0.0f);
    EXPECT_NEAR(sedpst_conc(1) * bed_volume() + reactb, before, before * 1e-5f);
}

// A bed of no depth (0 in the stream file) holds nothing: the pesticide stays
// in the water and no value becomes infinite.
TEST_F(ReachPesticide, ABedOfNoDepthExchangesNothing) {
    sedpst_act(1) = 0.0f;
    const float before = chpst_conc(1) * rchwtr + 40.0f;
    rtpest();
    EXPECT_EQ(sedpst_conc(1), 0.0f);
    EXPECT_EQ(setlpst, 0.0f);
    EXPECT_EQ(bury, 0.0f);
    EXPECT_TRUE(std::isfinite(chpst_conc(1)));
    EXPECT_NEAR(chpst_conc(1) * (rchwtr + 20000.0f) + reactw + volatpst, before, before * 1e-5f);
}

TEST_F(ReachPesticide, NoPesticideAnywhereStaysAtZero) {
    chpst_conc(1) = sedpst_conc(1) = 0.0f;
    varoute(11, 2) = varoute(12, 2) = 0.0f;
    solpesto = sorpesto = 0.0f;  // as the reach-day start leaves them
    rtpest();
    EXPECT_EQ(chpst_conc(1), 0.0f);
    EXPECT_EQ(sedpst_conc(1), 0.0f);
    EXPECT_EQ(solpesto + sorpesto, 0.0f);
}

// On hourly days the day's amounts are those of all the hours: here only the
// first hour carries pesticide, and it reacts at a 24th of the daily rate.
TEST_F(ReachPesticide, HourlyAmountsAreTheSumsOfTheHours) {
    ievent = 3;
    sedpst_act(1) = 0.0f;  // no bed, so that the other hours hold nothing
    chpst_vol(1) = 0.0f;
    chpst_conc(1) = 0.0f;
    for (int h = 1; h <= 24; ++h) {
        hrtwtr(h) = 3600.0f;
        hrchwtr(h) = 0.0f;
        hdepth(h) = 0.5f;
        hhvaroute(2, 2, h) = 3600.0f;
    }
    hhvaroute(11, 2, 1) = 48.0f;
    rthpest();
    EXPECT_FLOAT_EQ(reactw, 0.05f / 24.0f * 48.0f);
    EXPECT_GT(hsolpst(1), 0.0f);
    EXPECT_EQ(hsolpst(2), 0.0f);
}

// A travel time above a day applies one day of die-off; at 20 degC the rate
// is the one given.
TEST_F(ReachPesticide, BacteriaDieOffOverAtMostOneDay) {
    tmpav(1) = 20.0f;
    thbact = 1.07f;
    wdprch = 0.5f;
    wdlprch = 1.5f;
    rttime = 30.0f;
    varoute(18, 2) = 100.0f;
    varoute(19, 2) = 40.0f;
    rch_bactp(1) = 10.0f;
    rch_bactlp(1) = 0.0f;
    rtbact();
    EXPECT_NEAR(rch_bactp(1), std::exp(-0.5f) * (100.0f * 20000.0f + 10.0f * 5000.0f) / 25000.0f, 1e-3f);
    EXPECT_NEAR(rch_bactlp(1), std::exp(-1.5f) * 40.0f * 20000.0f / 25000.0f, 1e-3f);

    // Less than 1 m3 of water: no bacteria.
    varoute(2, 2) = 0.5f;
    rchwtr = 0.4f;
    rtbact();
    EXPECT_EQ(rch_bactp(1), 0.0f);
    EXPECT_EQ(rch_bactlp(1), 0.0f);
}

// A subbasin without HRUs has no weather of its own: its reach's water takes
// the air temperature of the basin's first HRU (here 20 degrees, so the
// die-off rates stand as given) instead of reading an HRU that does not exist.
TEST_F(ReachPesticide, TheReachOfASubbasinWithoutHrusTakesTheBasinsFirstHruTemperature) {
    hru1(1) = 0;
    hrutot(1) = 0;
    tmpav(1) = 20.0f;
    thbact = 1.07f;
    wdprch = 0.5f;
    wdlprch = 1.5f;
    rttime = 30.0f;
    varoute(18, 2) = 100.0f;
    rch_bactp(1) = 10.0f;
    rtbact();
    EXPECT_NEAR(rch_bactp(1), std::exp(-0.5f) * (100.0f * 20000.0f + 10.0f * 5000.0f) / 25000.0f, 1e-3f);
    EXPECT_EQ(detail::weather_hru(1), 1);
    EXPECT_EQ(detail::weather_hru(0), 1);
    EXPECT_EQ(detail::weather_hru(1000), 1);
}

}  // namespace
}  // namespace tavisk::testing
