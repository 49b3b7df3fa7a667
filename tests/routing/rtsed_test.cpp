// Reach sediment: deposition and degradation worked by hand, the channel N
// and P of degradation, sediment kept on days without outflow, the first
// hour of an hourly day, and channel down-cutting.
#include <gtest/gtest.h>

#include "routing_fixture.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

class SedimentTest : public RoutingTest {
protected:
    // The water of a day: 80000 m3 out, 20000 m3 stored, 0.5 m deep, 5 m2,
    // a mean rate of 1 m3/s and a peak twice that: velocity 0.4 m/s, a
    // capacity of 0.0001 x 0.4 t/m3 over 100000 m3 = 4 t.
    void day_of_water() {
        command_scalars(1, 5, 6);
        prf = 2.0f;
        rtwtr = 80000.0f;
        rchstor(1) = 20000.0f;
        rchdep = 0.5f;
        rcharea = 5.0f;
        sdti = 1.0f;
        sedrch = 0.0f;
        ch_orgn(1) = 0.0f;
        ch_orgp(1) = 0.0f;
        ch_onco(1) = 0.002f;
        ch_opco(1) = 0.001f;
    }
};

// 12 t against a capacity of 4 t: 8 t settle; 80% of the 4 t left leaves.
TEST_F(SedimentTest, ALoadAboveTheCapacitySettles) {
    day_of_water();
    varoute(3, 5) = 10.0f;
    sedst(1) = 2.0f;
    rtsed();
    EXPECT_NEAR(sedrch, 3.2f, 1e-5f);
    EXPECT_NEAR(sedst(1), 0.8f, 1e-5f);
    EXPECT_NEAR(rch_san, 0.32f, 1e-6f);
    EXPECT_NEAR(rch_cla, 0.96f, 1e-6f);
    EXPECT_NEAR(rch_san + rch_sil + rch_cla + rch_sag + rch_lag, sedrch, 1e-5f);
    EXPECT_EQ(ch_orgn(1), 0.0f);
}

// 1 t against 4 t: 3 t of capacity, half of it met by an erodibility of 0.5,
// which releases 0.002 x 1.5 t x 1000 = 3 kg organic N.
TEST_F(SedimentTest, ACapacityAboveTheLoadDegradesTheChannelAndReleasesNAndP) {
    day_of_water();
    varoute(3, 5) = 1.0f;
    sedst(1) = 0.0f;
    rtsed();
    EXPECT_NEAR(sedrch, 2.0f, 1e-5f);
    EXPECT_NEAR(sedst(1), 0.5f, 1e-5f);
    EXPECT_NEAR(ch_orgn(1), 3.0f, 1e-4f);
    EXPECT_NEAR(ch_orgp(1), 1.5f, 1e-4f);

    // Below the critical velocity nothing is taken from the channel.
    day_of_water();
    vcrit = 0.5f;
    sedst(1) = 0.0f;
    rtsed();
    EXPECT_NEAR(sedrch, 0.8f, 1e-5f);
    EXPECT_EQ(ch_orgn(1), 0.0f);
}

// The day after a day of degradation carries no channel N and P in its
// outflow.
TEST_F(SedimentTest, ChannelNAndPLastOneDay) {
    rchstor(1) = 0.0f;
    varoute(2, 5) = 86400.0f * 3.0f;
    varoute(3, 5) = 0.0f;
    ch_onco(1) = 0.002f;
    command_scalars(1, 5, 6);
    route();
    EXPECT_GT(ch_orgn(1), 0.0f);
    EXPECT_FLOAT_EQ(varoute(4, 6), ch_orgn(1));
    vcrit = 10.0f;
    route();
    EXPECT_EQ(ch_orgn(1), 0.0f);
    EXPECT_EQ(varoute(4, 6), 0.0f);
}

// No outflow: the day's inflow sediment stays in the reach, daily and hourly.
TEST_F(SedimentTest, SedimentOfADayWithoutOutflowStaysInTheReach) {
    command_scalars(1, 5, 6);
    rtwtr = 0.0f;
    sedrch = 0.0f;  // as the reach's day starts
    sedst(1) = 1.0f;
    varoute(3, 5) = 2.5f;
    rtsed();
    EXPECT_FLOAT_EQ(sedst(1), 3.5f);
    EXPECT_EQ(sedrch, 0.0f);

    sedst(1) = 1.0f;
    sedrch = 0.0f;
    for (int h = 1; h <= 24; ++h) {
        hrtwtr(h) = 0.0f;
        hhvaroute(3, 5, h) = 0.1f;
    }
    rthsed();
    EXPECT_NEAR(sedst(1), 3.4f, 1e-5f);
    EXPECT_EQ(sedrch, 0.0f);
}

// A dry first hour passes the stored sediment and the hour's inflow on to
// hour 2, where the water starts to flow.
TEST_F(SedimentTest, ADryFirstHourPassesItsSedimentToTheNext) {
    command_scalars(1, 5, 6);
    spcon = 0.0f;
    sedst(1) = 1.0f;
    hhvaroute(3, 5, 1) = 0.5f;
    for (int h = 2; h <= 24; ++h) {
        hrtwtr(h) = 1000.0f;
        hhstor(h) = 1000.0f;
        hdepth(h) = 0.3f;
        hharea(h) = 2.0f;
        hsdti(h) = 0.3f;
    }
    rthsed();
    EXPECT_FLOAT_EQ(hsedst(1), 1.5f);
    EXPECT_EQ(hsedyld(1), 0.0f);
    float classes = rch_san + rch_sil + rch_cla + rch_sag + rch_lag;
    EXPECT_NEAR(classes, sedrch, 1e-6f);
}

// A flow of more than 1.4 million m3 cuts the channel by
// 358.6 x 1 m x 0.001 x 0.5 = 0.1793 m, widens it to 10 times its depth,
// flattens it and rebuilds its table; it stops once the cut has reached the
// initial fall of 0.001 x 2 km = 2 m.
TEST_F(SedimentTest, LargeFlowsCutTheChannelUntilItsInitialFall) {
    ideg = 1;
    command_scalars(1, 5, 6);
    varoute(3, 5) = 0.0f;
    sedst(1) = 0.0f;
    rtwtr = 1.0e6f;
    rchstor(1) = 0.5e6f;
    rchdep = 1.0f;
    rcharea = 8.0f;
    sdti = 10.0f;
    rtsed();
    EXPECT_NEAR(ch_d(1), 1.1793f, 1e-5f);
    EXPECT_NEAR(ch_w(2, 1), 11.793f, 1e-4f);
    EXPECT_NEAR(ch_s(2, 1), 0.001f - 0.1793f / 2000.0f, 1e-8f);
    EXPECT_FLOAT_EQ(phi(7, 1), ch_d(1));

    ch_d(1) = ch_di(1) + 2.01f;
    const float depth = ch_d(1);
    rtsed();
    EXPECT_EQ(ch_d(1), depth);
}

}  // namespace
}  // namespace tavisk::testing
