#include <gtest/gtest.h>

#include <cmath>

#include "services/services.hpp"
#include "state/parm.hpp"

using namespace tavisk;

namespace {

// The curve-number arrays of two HRUs and their profile water.
class CurveNumbers : public ::testing::Test {
protected:
    void SetUp() override {
        parm::cn1.allocate("test", "cn1", 2);
        parm::cn3.allocate("test", "cn3", 2);
        parm::smx.allocate("test", "smx", 2);
        parm::sci.allocate("test", "sci", 2);
        parm::wrt.allocate("test", "wrt", 2, 2);
        parm::sol_sumfc.allocate("test", "sol_sumfc", 2);
        parm::sol_sumul.allocate("test", "sol_sumul", 2);
    }
    void TearDown() override {
        parm::cn1.deallocate();
        parm::cn3.deallocate();
        parm::smx.deallocate();
        parm::sci.deallocate();
        parm::wrt.deallocate();
        parm::sol_sumfc.deallocate();
        parm::sol_sumul.deallocate();
    }
    // The retention curve y = x / (x + exp(w1 - w2 x)) of HRU h.
    static float curve(int h, float x) { return x / (x + std::exp(parm::wrt(1, h) - parm::wrt(2, h) * x)); }
    static bool finite(int h) {
        return std::isfinite(parm::cn1(h)) && std::isfinite(parm::cn3(h)) && std::isfinite(parm::smx(h)) &&
               std::isfinite(parm::sci(h)) && std::isfinite(parm::wrt(1, h)) && std::isfinite(parm::wrt(2, h));
    }
};

}  // namespace

// The antecedent-moisture conversion of the curve-number tables: a CN of 80
// for average conditions is about 63 for dry and about 90 for wet soil.
TEST_F(CurveNumbers, DryAndWetCurveNumbersMatchThePublishedTable) {
    parm::sol_sumfc(2) = 120.0f;
    parm::sol_sumul(2) = 180.0f;
    curno(80.0f, 2);
    EXPECT_NEAR(parm::cn1(2), 63.0f, 2.0f);
    EXPECT_NEAR(parm::cn3(2), 90.0f, 2.0f);
    EXPECT_NEAR(parm::smx(2), 254.0f * (100.0f / 63.0f - 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(parm::sci(2), 0.9f * parm::smx(2));
}

// The fitted curve passes through its two points: at field capacity the
// retention of wet soil, at saturation 2.54 mm.
TEST_F(CurveNumbers, RetentionCurvePassesThroughFieldCapacityAndSaturation) {
    for (float cn : {40.0f, 65.0f, 80.0f, 92.0f, 98.0f}) {
        parm::sol_sumfc(1) = 95.0f;
        parm::sol_sumul(1) = 160.0f;
        curno(cn, 1);
        const float s3 = 254.0f * (100.0f / parm::cn3(1) - 1.0f);
        EXPECT_NEAR(curve(1, 95.0f), 1.0f - s3 / parm::smx(1), 1e-4f) << cn;
        EXPECT_NEAR(curve(1, 160.0f), 1.0f - 2.54f / parm::smx(1), 1e-4f) << cn;
    }
}

TEST_F(CurveNumbers, SetsOnlyTheHruItIsGiven) {
    parm::cn1(1) = -7.0f;
    parm::wrt(2, 1) = -7.0f;
    parm::sci(1) = -7.0f;
    parm::sol_sumfc(2) = 50.0f;
    parm::sol_sumul(2) = 70.0f;
    curno(75.0f, 2);
    EXPECT_EQ(parm::cn1(1), -7.0f);
    EXPECT_EQ(parm::wrt(2, 1), -7.0f);
    EXPECT_EQ(parm::sci(1), -7.0f);
}

// A curve number of 100 (or just below), a profile without water above field
// capacity or without any water must not make the parameters NaN or infinite.
TEST_F(CurveNumbers, ImperviousCurveNumbersAndDegenerateSoilsGiveFiniteParameters) {
    struct Case {
        float cn, sumfc, sumul;
    };
    const Case cases[] = {
        {100.0f, 120.0f, 180.0f}, {99.8f, 120.0f, 180.0f}, {99.7f, 120.0f, 180.0f}, {99.62f, 120.0f, 180.0f},
        {105.0f, 120.0f, 180.0f}, {0.0f, 120.0f, 180.0f},  {-5.0f, 120.0f, 180.0f}, {80.0f, 150.0f, 150.0f},
        {80.0f, 0.0f, 0.0f},      {80.0f, 0.0f, 40.0f},    {100.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        parm::sol_sumfc(1) = c.sumfc;
        parm::sol_sumul(1) = c.sumul;
        curno(c.cn, 1);
        EXPECT_TRUE(finite(1)) << "cn " << c.cn << " fc " << c.sumfc << " ul " << c.sumul;
        EXPECT_GT(parm::smx(1), 2.54f) << c.cn;
        EXPECT_GE(parm::cn3(1), parm::cn1(1)) << c.cn;
    }
    // Above the highest curve number with a retention curve the HRU keeps that one.
    parm::sol_sumfc(1) = 120.0f;
    parm::sol_sumul(1) = 180.0f;
    curno(99.5f, 1);
    const float smx_highest = parm::smx(1);
    curno(100.0f, 1);
    EXPECT_EQ(parm::smx(1), smx_highest);
}
