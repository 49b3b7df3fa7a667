// Urban loads by regression and by build-up and wash-off, filter strips,
// riparian buffers and the grassed waterway's flow depth.
#include <gtest/gtest.h>

#include <cmath>

#include "land/land.hpp"
#include "land_ops_fixture.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

class UrbanFilters : public LandOpsTest {
protected:
    void SetUp() override {
        LandOpsTest::SetUp();
        urblu(1) = 1;
        fimp(1) = 1.0f;
        dirtmx(1) = 100.0f;
        thalf(1) = 10.0f;
        curbden(1) = 0.2f;
        tnconc(1) = 500.0f;
        tpconc(1) = 200.0f;
        tno3conc(1) = 100.0f;
    }
    static void set_loads(float sediment) {
        sedyld(1) = sediment;
        sedorgn(1) = 2.0f;
        surqno3(1) = 1.0f;
        sedorgp(1) = 0.4f;
        surqsolp(1) = 0.1f;
        sedminpa(1) = 0.2f;
        sedminps(1) = 0.3f;
        latno3(1) = 0.8f;
        no3gw(1) = 0.6f;
    }
};

// One inch of rain on one square mile of impervious area: the load is
// b0 * (100 fimp + 1)^b3 * bcf in pounds, turned into kg.
TEST_F(UrbanFilters, RegressionLoadsOfAStormInEachRegion) {
    precipday = 25.4f;
    hru_km(1) = 2.589f;
    struct Case {
        int region, k;
        float b0, b3, bcf;
    };
    for (const Case& c : {Case{1, 2, 1778.0f, 0.157f, 2.367f}, Case{2, 3, 4.04f, 0.692f, 1.373f},
                          Case{3, 4, 1.618f, 0.289f, 2.247f}}) {
        ireg(1) = c.region;
        EXPECT_NEAR(regres(c.k), c.b0 * std::pow(101.0f, c.b3) * c.bcf / 2.205f, 1e-3f * c.b0) << c.region;
    }
    ireg(1) = 4;
    const std::string message = stopped_with([] { (void)regres(2); });
    EXPECT_NE(message.find("ireg must be 1 to 3"), std::string::npos) << message;
}

TEST_F(UrbanFilters, RegressionLoadsReplaceTheImperviousShareOnlyOnStormDays) {
    iurban(1) = 1;
    fimp(1) = 0.4f;
    hru_km(1) = 0.1f;
    ireg(1) = 1;
    precipday = 0.1f;  // 0.1 mm: no storm
    surfq(1) = 5.0f;
    set_loads(3.0f);
    urban();
    EXPECT_FLOAT_EQ(sedyld(1), 3.0f);

    precipday = 30.0f;
    urban();
    const float solids = regres(2);
    EXPECT_NEAR(sedyld(1), 0.001f * solids * 0.4f + 3.0f * 0.6f, 1e-5f);
    const float nitrogen = regres(3);
    EXPECT_NEAR(surqno3(1), 0.3f * nitrogen / 10.0f * 0.4f + 1.0f * 0.6f, 1e-5f);
}

// Wash-off on a whole day of rain (storm of 24 h) with an exponent of 1:
// half the largest build-up lies on the streets, e^-1 of it is left.
TEST_F(UrbanFilters, WashOffAppliesItsDecayOnce) {
    iurban(1) = 2;
    twash(1) = 10.0f;
    tconc(1) = 30.0f;
    al5 = 0.3f;
    urbcoef(1) = 1.0f / 86.4f;
    peakr = 1.0f;
    hru_km(1) = 1.0f;
    surfq(1) = 10.0f;
    set_loads(5.0f);
    urban();
    const float left = 50.0f * std::exp(-1.0f);
    const float washed = (50.0f - left) * 0.2f;  // kg/ha
    EXPECT_NEAR(sedyld(1), 0.001f * washed * 10.0f, 1e-5f);
    EXPECT_NEAR(surqno3(1), washed * 100.0f / 1.0e6f, 1e-8f);
    EXPECT_NEAR(sedorgn(1), washed * 400.0f / 1.0e6f, 1e-8f);
    EXPECT_NEAR(sedorgp(1), 0.75f * washed * 200.0f / 1.0e6f, 1e-8f);
    // The build-up time that matches what is left.
    EXPECT_NEAR(twash(1), 10.0f * left / (100.0f - left), 1e-4f);
}

TEST_F(UrbanFilters, DryDaysBuildUpAndSweepOnTheirDate) {
    iurban(1) = 2;
    twash(1) = 4.0f;
    surfq(1) = 0.1f;
    isweep(1, 1, 1) = 101;
    fr_curb(1, 1, 1) = 1.0f;
    sweepeff(1, 1, 1) = 1.0f;
    set_loads(5.0f);
    iida = 100;
    urban();
    EXPECT_FLOAT_EQ(twash(1), 5.0f);
    EXPECT_EQ(nsweep(1), 1);
    EXPECT_FLOAT_EQ(sedyld(1), 5.0f);
    iida = 101;
    urban();
    EXPECT_FLOAT_EQ(twash(1), 0.0f);  // swept clean
    EXPECT_EQ(nsweep(1), 2);
}

// No share of rain in the peak half hour, no half time, no area: the storm
// gives finite loads and build-up times.
TEST_F(UrbanFilters, WashOffOfDegenerateInputsStaysFinite) {
    iurban(1) = 2;
    surfq(1) = 10.0f;
    peakr = 2.0f;
    urbcoef(1) = 0.2f;
    struct Case {
        float al5, half_time, km, twash;
    };
    for (const Case& c : {Case{0.0f, 10.0f, 0.1f, 5.0f}, Case{1.0f, 0.0f, 0.1f, 5.0f}, Case{0.5f, 0.0f, 0.1f, 0.0f},
                          Case{0.5f, 10.0f, 0.0f, 5.0f}}) {
        al5 = c.al5;
        thalf(1) = c.half_time;
        hru_km(1) = c.km;
        twash(1) = c.twash;
        set_loads(1.0f);
        urban();
        for (float v : {twash(1), sedyld(1), surqno3(1), sedorgn(1), sedorgp(1), surqsolp(1)})
            EXPECT_TRUE(std::isfinite(v)) << c.al5 << " " << c.half_time << " " << c.km;
        EXPECT_GE(sedyld(1), 0.0f);
    }
}

TEST_F(UrbanFilters, FilterStripTrapsItsShareAndCountsBacteriaAfterTheWarmUp) {
    trapeff(1) = 0.6f;
    fsred(1) = 0.3f;
    hrupest(1) = 1;
    npmx = 2;
    pst_surq(1, 1) = 1.0f;
    pst_sed(2, 1) = 2.0f;
    set_loads(5.0f);
    bactrop = 100.0f;
    bactsedlp = 10.0f;
    for (int year : {1, 2}) {
        curyr = year;
        nyskip = 1;
        sbactrop = sbactsedlp = 0.0f;
        bactrop = 100.0f;
        bactsedlp = 10.0f;
        filter();
        EXPECT_FLOAT_EQ(bactrop, 30.0f);
        EXPECT_FLOAT_EQ(sbactrop, year == 1 ? 0.0f : 70.0f * 0.5f);
        EXPECT_FLOAT_EQ(sbactsedlp, year == 1 ? 0.0f : 7.0f * 0.5f);
    }
    EXPECT_NEAR(sedyld(1), 5.0f * 0.16f, 1e-5f);
    EXPECT_NEAR(surqno3(1), 0.16f, 1e-6f);
    EXPECT_NEAR(pst_sed(2, 1), 2.0f * 0.16f, 1e-6f);
    EXPECT_NEAR(pst_surq(1, 1), 0.16f, 1e-6f);
}

TEST_F(UrbanFilters, BufferRemovesNitrateByItsWidthBetweenNoneAndAll) {
    struct Case {
        float width, factor;
    };
    for (const Case& c : {Case{2.0f, 1.0f}, Case{10.0f, 1.0f - (21.661f - 5.1302f) / 100.0f}, Case{48.0f, 0.011574f},
                          Case{60.0f, 0.0f}}) {
        filterw(1) = c.width;
        set_loads(1.0f);
        buffer();
        EXPECT_NEAR(latno3(1), 0.8f * c.factor, 1e-4f) << c.width;
        EXPECT_NEAR(no3gw(1), 0.6f * c.factor, 1e-4f) << c.width;
        EXPECT_GE(latno3(1), 0.0f);
    }
}

}  // namespace
}  // namespace tavisk::testing
