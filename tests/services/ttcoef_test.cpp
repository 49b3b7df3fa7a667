#include <gtest/gtest.h>

#include <cmath>

#include "services/services.hpp"
#include "state/parm.hpp"

using namespace tavisk;

namespace {

// The channel arrays of three reaches.
class ChannelTable : public ::testing::Test {
protected:
    void SetUp() override {
        parm::ch_w.allocate("test", "ch_w", 2, 3);
        parm::ch_s.allocate("test", "ch_s", 2, 3);
        parm::ch_n.allocate("test", "ch_n", 2, 3);
        parm::ch_d.allocate("test", "ch_d", 3);
        parm::ch_l2.allocate("test", "ch_l2", 3);
        parm::chside.allocate("test", "chside", 3);
        parm::phi.allocate("test", "phi", 13, 6);
    }
    void TearDown() override {
        parm::ch_w.deallocate();
        parm::ch_s.deallocate();
        parm::ch_n.deallocate();
        parm::ch_d.deallocate();
        parm::ch_l2.deallocate();
        parm::chside.deallocate();
        parm::phi.deallocate();
    }
    static void channel(int k, float width, float depth, float slope, float roughness, float length) {
        parm::ch_w(2, k) = width;
        parm::ch_d(k) = depth;
        parm::ch_s(2, k) = slope;
        parm::ch_n(2, k) = roughness;
        parm::ch_l2(k) = length;
    }
};

}  // namespace

// A 10 m wide, 1 m deep channel: bottom 6 m with 2:1 sides, area 8 m2, wetted
// perimeter 6 + 2 sqrt(5) m; Manning's equation with the exponent 0.6666.
TEST_F(ChannelTable, TrapezoidWorkedByHand) {
    channel(2, 10.0f, 1.0f, 0.001f, 0.05f, 2.0f);
    parm::phi(3, 2) = 9.0f;  // an unused item is cleared
    ttcoef(2);
    EXPECT_EQ(parm::chside(2), 2.0f);
    EXPECT_FLOAT_EQ(parm::phi(6, 2), 6.0f);
    EXPECT_FLOAT_EQ(parm::phi(7, 2), 1.0f);
    EXPECT_FLOAT_EQ(parm::phi(1, 2), 8.0f);
    EXPECT_NEAR(parm::phi(5, 2), 4.22829f, 1e-4f);
    EXPECT_NEAR(parm::phi(8, 2), 0.528536f, 1e-5f);
    EXPECT_NEAR(parm::phi(9, 2), 0.528536f * 5.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(parm::phi(10, 2), 0.630673f, 1e-5f);
    EXPECT_NEAR(parm::phi(11, 2), 0.132773f, 1e-5f);
    EXPECT_NEAR(parm::phi(13, 2), 2.51054f, 1e-4f);
    EXPECT_EQ(parm::phi(3, 2), 0.0f);
    for (int item = 1; item <= 13; ++item) EXPECT_EQ(parm::phi(item, 1), 0.0f) << "column 1 untouched";
}

// Narrower than four times its depth: the bottom is half the top width and the
// side slope follows from it.
TEST_F(ChannelTable, NarrowChannelTakesHalfItsWidthAsBottom) {
    channel(1, 2.0f, 1.0f, 0.001f, 0.05f, 2.0f);
    ttcoef(1);
    EXPECT_FLOAT_EQ(parm::phi(6, 1), 1.0f);
    EXPECT_FLOAT_EQ(parm::chside(1), 0.5f);
    EXPECT_FLOAT_EQ(parm::phi(1, 1), 1.5f);
    EXPECT_NEAR(parm::phi(5, 1), 0.568232f, 1e-5f);
}

// A reach file without depth or width gives no flow area: no velocity and no
// travel time, never a division by zero.
TEST_F(ChannelTable, ChannelWithoutDepthOrWidthHasNoTravelTime) {
    const float sizes[][2] = {{10.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}};
    for (const auto& size : sizes) {
        channel(3, size[0], size[1], 0.001f, 0.05f, 2.0f);
        ttcoef(3);
        for (int item = 1; item <= 13; ++item)
            EXPECT_TRUE(std::isfinite(parm::phi(item, 3))) << size[0] << "x" << size[1] << " item " << item;
        EXPECT_TRUE(std::isfinite(parm::chside(3)));
        EXPECT_EQ(parm::phi(10, 3), 0.0f);
        EXPECT_EQ(parm::phi(13, 3), 0.0f);
    }
}
