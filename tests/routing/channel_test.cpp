// Channel water routing: Muskingum weights and a routed hydrograph, the
// variable-storage rule, small storages, the depth search and the first
// Muskingum day.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "routing/channel.hpp"
#include "routing_fixture.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

class ChannelTest : public RoutingTest {
protected:
    // Storage time constant K of reach 1 set directly, h.
    static void storage_time(float k) {
        phi(10, 1) = k;
        phi(13, 1) = k;
        msk_co1 = 1.0f;
        msk_co2 = 0.0f;
    }
};

// K = 2.3 h, X = 0.15, an hourly step: D = 2K(1 - X) + 1 = 4.91, so
// C1 = 0.31 / 4.91, C2 = 1.69 / 4.91, C3 = 2.91 / 4.91.
TEST_F(ChannelTest, MuskingumWeightsOfAWorkedExample) {
    storage_time(2.3f);
    msk_x = 0.15f;
    const channel::MuskingumWeights w = channel::muskingum_weights(ReachIndex(1), 1.0f);
    EXPECT_NEAR(w.c1, 0.0631f, 0.00005f);
    EXPECT_NEAR(w.c2, 0.3442f, 0.00005f);
    EXPECT_NEAR(w.c3, 0.5927f, 0.00005f);
    EXPECT_NEAR(w.c1 + w.c2 + w.c3, 1.0f, 1e-6f);
}

// The hourly Muskingum method on an inflow peaking at 3000 m3 in hour 3:
// O(h) = 0.0631 I(h) + 0.3442 I(h-1) + 0.5927 O(h-1) by hand gives 63.1,
// 570.9, 1497.2, 1638.9, 1315.6, 779.8: the peak is cut by almost half and
// comes two hours later; no water is lost on the way.
TEST_F(ChannelTest, HourlyMuskingumAttenuatesAndDelaysThePeak) {
    storage_time(2.3f);
    msk_x = 0.15f;
    evrch = 0.0f;
    ievent = 3;
    irte = 1;
    command_scalars(1, 5, 6);
    const float inflow[] = {0.0f, 1000.0f, 3000.0f, 2000.0f, 1000.0f};
    for (int h = 1; h <= 5; ++h) hhvaroute(2, 5, h) = inflow[h - 1];
    varoute(2, 5) = 7000.0f;
    route();
    const float by_hand[] = {0.0f, 63.1f, 570.9f, 1497.2f, 1638.9f, 1315.6f, 779.8f};
    for (int h = 1; h <= 7; ++h) EXPECT_NEAR(hrtwtr(h), by_hand[h - 1], 0.002f * 1638.9f + 0.05f) << "hour " << h;
    const float* peak = std::max_element(&hrtwtr(1), &hrtwtr(1) + 24);
    EXPECT_EQ(peak - &hrtwtr(1) + 1, 5);
    EXPECT_NEAR(varoute(2, 6) + rchstor(1), 7000.0f, 0.01f);
    float hours = 0.0f;
    for (int h = 1; h <= 24; ++h) hours += hhvaroute(2, 6, h);
    EXPECT_FLOAT_EQ(hours, varoute(2, 6));
}

TEST_F(ChannelTest, StorageCoefficientOfTheTravelTime) {
    EXPECT_NEAR(channel::storage_coefficient(24.0f), 0.6667f, 0.0001f);
    EXPECT_EQ(channel::storage_coefficient(12.0f), 1.0f);
    EXPECT_EQ(channel::storage_coefficient(3.0f), 1.0f);
    EXPECT_FLOAT_EQ(channel::storage_coefficient(36.0f), 0.5f);
}

// A long, flat reach holding water and receiving none drains day by day by
// its storage coefficient, and the last few cubic metres leave at once.
TEST_F(ChannelTest, AReachWithoutInflowDrainsByItsStorageCoefficient) {
    ch_l2(1) = 40.0f;
    ch_s(2, 1) = 0.0001f;
    ttcoef(1);
    evrch = 0.0f;
    rchstor(1) = 500000.0f;
    command_scalars(1, 5, 6);
    float held = rchstor(1);
    int days = 0;
    while (days < 10) {
        route();
        ++days;
        const float out = varoute(2, 6);
        ASSERT_GT(rttime, 0.0f);
        if (rchstor(1) > 0.0f) {
            EXPECT_NEAR(out / held, std::min(1.0f, 48.0f / (2.0f * rttime + 24.0f)), 1e-5f) << "day " << days;
            EXPECT_GE(rchstor(1), 10.0f);
        }
        EXPECT_NEAR(out + rchstor(1), held, held * 1e-6f);
        held = rchstor(1);
    }
    EXPECT_LT(rchstor(1), 0.5f * 500000.0f);
}

TEST_F(ChannelTest, StorageBelowTenCubicMetresLeavesTheReach) {
    for (int method = 0; method <= 1; ++method) {
        irte = method;
        rchstor(1) = 0.0f;
        varoute(2, 5) = 9.0f;
        command_scalars(1, 5, 6);
        route();
        EXPECT_EQ(rchstor(1), 0.0f) << method;
        EXPECT_FLOAT_EQ(varoute(2, 6), 9.0f) << method;
    }
}

// No inflow and an empty reach: nothing flows, and the Muskingum memory of
// inflow and outflow is emptied too.
TEST_F(ChannelTest, AnEmptyReachWithoutInflowGivesNothing) {
    const struct {
        int event, method;
    } cases[] = {{0, 0}, {0, 1}, {3, 0}, {3, 1}};
    for (const auto& c : cases) {
        ievent = c.event;
        irte = c.method;
        flwin(1) = 50.0f;
        flwout(1) = 50.0f;
        rchstor(1) = 0.0f;
        command_scalars(1, 5, 6);
        route();
        EXPECT_EQ(varoute(2, 6), 0.0f);
        EXPECT_EQ(rtevp, 0.0f);
        EXPECT_EQ(rttlc, 0.0f);
        EXPECT_EQ(rchstor(1), 0.0f);
        if (c.method == 1) {
            EXPECT_EQ(flwin(1), 0.0f);
            EXPECT_NEAR(flwout(1), 0.0f, 1e-6f);
        }
    }
}

// A day whose mean rate equals the bankfull rate is at bankfull depth; only
// more than a day of bankfull flow reaches into the floodplain.
TEST_F(ChannelTest, BankfullFlowStaysInTheChannelAndMoreSpillsOver) {
    const float bankfull = phi(5, 1) * 86400.0f;
    command_scalars(1, 5, 6);
    varoute(2, 5) = bankfull;
    route();
    EXPECT_FLOAT_EQ(rchdep, 1.0f);
    EXPECT_FLOAT_EQ(rcharea, phi(1, 1));

    rchstor(1) = 0.0f;
    varoute(2, 5) = 3.0f * bankfull;
    route();
    EXPECT_GT(rchdep, 1.0f);
    EXPECT_GT(rcharea, phi(1, 1));
}

// Within the channel the depth is the first centimetre whose Manning rate
// carries the day's mean rate.
TEST_F(ChannelTest, TheDepthSearchFindsTheFirstCentimetreThatCarriesTheFlow) {
    // 1 m3/s in the 6 m bottom, 2:1 trapezoid: at 0.43 m the area is
    // 2.9498 m2, the wetted perimeter 7.9230 m and Manning's rate 0.9655 m3/s;
    // at 0.44 m 3.0272 m2, 7.9677 m and 1.0043 m3/s.
    command_scalars(1, 5, 6);
    varoute(2, 5) = 86400.0f;
    route();
    EXPECT_NEAR(rchdep, 0.44f, 0.0001f);
    EXPECT_NEAR(rcharea, 3.0272f, 0.0005f);
    const float y = rchdep;
    const float area = (6.0f + 2.0f * y) * y;
    const float perimeter = 6.0f + 2.0f * y * std::sqrt(5.0f);
    EXPECT_GE(qman(area, area / perimeter, 0.05f, 0.001f), 1.0f);
    const float below = y - 0.01f;
    const float area_below = (6.0f + 2.0f * below) * below;
    EXPECT_LT(qman(area_below, area_below / (6.0f + 2.0f * below * std::sqrt(5.0f)), 0.05f, 0.001f), 1.0f);
    EXPECT_FLOAT_EQ(sdti, 1.0f);
}

// Above bankfull the search raises the floodplain depth by centimetres: the
// same depths as ever where it ends, and a stop naming the reach and the day
// where no depth can carry the water. An infinite inflow, a channel without
// slope and a volume of a drainage area of 1e20 km2 hung the run.
TEST_F(ChannelTest, TheFloodplainSearchEndsOrStopsNamingTheReachAndDay) {
    const float bankfull = phi(5, 1) * 86400.0f;
    // The centimetre steps worked out here: the depth, area and perimeter
    // the search must give, to the last bit.
    const auto stepped = [](float volume) {
        const float side = chside(1);
        const float perimeter0 = 2.0f * ch_d(1) * std::sqrt(1.0f + side * side) + phi(6, 1);
        float e = 0.0f, area = 0.0f, perimeter = 0.0f, rate = 0.0f;
        do {
            e += 0.01f;
            area = phi(1, 1) + (5.0f * ch_w(2, 1) + 4.0f * e) * e;
            perimeter = perimeter0 + 4.0f * ch_w(2, 1) + 2.0f * e * channel::floodplain_side;
            rate = qman(area, area / perimeter, ch_n(2, 1), ch_s(2, 1));
        } while (volume / (rate * 3600.0f) > 24.0f);
        return std::vector<float>{ch_d(1) + e, area, perimeter};
    };
    for (const float times : {1.5f, 3.0f, 1000.0f, 1.0e6f}) {
        SCOPED_TRACE(times);
        rchstor(1) = 0.0f;
        const channel::DayFlow flow = channel::depth_search(ReachIndex(1), times * bankfull);
        const std::vector<float> expected = stepped(times * bankfull);
        EXPECT_EQ(rchdep, expected[0]);
        EXPECT_EQ(rcharea, expected[1]);
        EXPECT_EQ(flow.perimeter, expected[2]);
        EXPECT_GT(rchdep, 1.0f);
    }

    const std::string where = "tavisk: reach 1, day 100 of 2001: ";
    rchstor(1) = 0.0f;
    EXPECT_EQ(stop_message([] { channel::depth_search(ReachIndex(1), std::numeric_limits<float>::infinity()); }),
              where + "the day's water of the reach (inflow inf m3, storage 0 m3) is not a finite number");
    EXPECT_EQ(stop_message([] { channel::depth_search(ReachIndex(1), std::numeric_limits<float>::quiet_NaN()); })
                  .rfind(where + "the day's water of the reach (inflow nan m3", 0),
              0u);
    const std::string none = where + "no floodplain depth up to 262144 m carries the day's ";
    EXPECT_EQ(stop_message([] { channel::depth_search(ReachIndex(1), 1.0e30f); }).rfind(none + "1e+30 m3 of water", 0),
              0u);
    ch_s(2, 1) = 0.0f;  // no slope: no depth carries any flow
    phi(5, 1) = 0.0f;
    EXPECT_EQ(stop_message([] { channel::depth_search(ReachIndex(1), 1000.0f); }).rfind(none + "1000 m3 of water", 0),
              0u);
}

// On the first day of the run the Muskingum step adds a start-up release
// from the bankfull rate; it still never lets out more water than the reach
// holds.
TEST_F(ChannelTest, TheFirstMuskingumDayReleasesNoMoreThanTheReachHolds) {
    curyr = 1;
    i = id1;
    irte = 1;
    for (int event : {0, 3}) {
        ievent = event;
        rchstor(1) = 100.0f;
        varoute(2, 5) = 240.0f;
        for (int h = 1; h <= 24; ++h) hhvaroute(2, 5, h) = 10.0f;
        command_scalars(1, 5, 6);
        route();
        EXPECT_LE(varoute(2, 6), 340.0f + 0.001f) << event;
        EXPECT_NEAR(varoute(2, 6) + rchstor(1), 340.0f, 0.01f) << event;
    }
}

// The first Muskingum step of the run takes the carried storage for the
// previous inflow and outflow and adds phi(5) x length x dt / D. Daily, with
// K = 12 h and X = 0.2: D = 43.2, C1 = 19.2 / 43.2, C2 + C3 = 24 / 43.2, so
// 20000 m3 in on 1000 m3 stored with phi(5) = 4 m3/s on 2 km gives
// 8888.889 + 555.556 + 4 x 2 x 24 / 43.2 = 9448.889 m3. Hourly, with K = 2.3 h
// and X = 0.15: D = 4.91, so 10 m3 in the first hour on 100 m3 stored gives
// 0.31 x 10 / 4.91 + 4.6 x 100 / 4.91 + 4 x 2 / 4.91 = 95.9470 m3.
TEST_F(ChannelTest, TheFirstMuskingumStepAddsTheBankfullRateOverTheLength) {
    curyr = 1;
    i = id1;
    irte = 1;
    evrch = 0.0f;
    command_scalars(1, 5, 6);

    storage_time(12.0f);
    msk_x = 0.2f;
    phi(5, 1) = 4.0f;
    rchstor(1) = 1000.0f;
    varoute(2, 5) = 20000.0f;
    route();
    EXPECT_NEAR(varoute(2, 6), 9448.889f, 0.01f);
    EXPECT_NEAR(varoute(2, 6) + rchstor(1), 21000.0f, 0.01f);

    storage_time(2.3f);
    msk_x = 0.15f;
    phi(5, 1) = 4.0f;
    ievent = 3;
    rchstor(1) = 100.0f;
    for (int h = 1; h <= 24; ++h) hhvaroute(2, 5, h) = h == 1 ? 10.0f : 0.0f;
    route();
    EXPECT_NEAR(hrtwtr(1), 95.9470f, 0.001f);
}

// A channel changed to no width after it was read (the reader refuses one)
// still routes without a NaN and without losing water.
TEST_F(ChannelTest, AChannelWithoutWidthRoutesWithoutNaN) {
    ch_w(2, 1) = 0.0f;
    ttcoef(1);
    for (int event : {0, 3})
        for (int method : {0, 1}) {
            ievent = event;
            irte = method;
            rchstor(1) = 0.0f;
            flwin(1) = 0.0f;
            flwout(1) = 0.0f;
            varoute(2, 5) = 2400.0f;
            for (int h = 1; h <= 24; ++h) hhvaroute(2, 5, h) = 100.0f;
            command_scalars(1, 5, 6);
            route();
            for (int c = 1; c <= 33; ++c) EXPECT_TRUE(std::isfinite(varoute(c, 6))) << event << method << c;
            EXPECT_TRUE(std::isfinite(rchstor(1)));
            EXPECT_TRUE(std::isfinite(vel_chan(1)));
            EXPECT_NEAR(varoute(2, 6) + rchstor(1) + rtevp + rttlc, 2400.0f, 0.01f) << event << method;
        }
}

}  // namespace
}  // namespace tavisk::testing
