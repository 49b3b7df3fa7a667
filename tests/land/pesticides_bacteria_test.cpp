// Pesticides and bacteria of one HRU: decay against the half-life, wash-off,
// leaching through the layers and loss with water and sediment, the balance
// of the bacteria pools, and the temperature correction of rates.
#include <gtest/gtest.h>

#include <cmath>

#include "land/land.hpp"
#include "one_hru_fixture.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

class Pesticides : public OneHru {
protected:
    static constexpr std::int32_t slot = 1;
    static constexpr std::int32_t pesticide = 2;

    void SetUp() override {
        OneHru::SetUp();
        hrupest(hru) = 1;
        npmx = 1;
        npno(slot) = pesticide;
        // Half-lives of 10 days in the soil and 5 on the foliage.
        decay_s(pesticide) = std::exp(-std::log(2.0f) / 10.0f);
        decay_f(pesticide) = std::exp(-std::log(2.0f) / 5.0f);
        pst_wof(pesticide) = 0.4f;
        pst_wsol(pesticide) = 100.0f;
        for (std::int32_t l = 1; l <= layers; ++l) sol_kp(slot, hru, l) = l == 1 ? 0.5f : 0.1f;
    }
    static float in_soil() {
        float total = 0.0f;
        for (std::int32_t l = 1; l <= layers; ++l) total += sol_pst(slot, hru, l);
        return total;
    }
};

TEST_F(Pesticides, DecayFollowsTheHalfLifeOverThirtyDays) {
    sol_pst(slot, hru, 1) = 1.0f;
    sol_pst(slot, hru, 3) = 0.5f;
    plt_pst(slot, hru) = 0.8f;
    for (int day = 0; day < 30; ++day) decay();
    // Three soil half-lives and six on the foliage; the foliage decays once a
    // day whatever the number of layers.
    EXPECT_NEAR(sol_pst(slot, hru, 1), 0.125f, 1e-5f);
    EXPECT_NEAR(sol_pst(slot, hru, 3), 0.0625f, 1e-5f);
    EXPECT_NEAR(plt_pst(slot, hru), 0.8f / 64.0f, 1e-5f);
    EXPECT_NEAR(wshd_pstdg(slot), 2.3f - in_soil() - plt_pst(slot, hru), 1e-5f);

    // Below 0.0001 kg/ha nothing decays.
    sol_pst(slot, hru, 2) = 0.00009f;
    decay();
    EXPECT_EQ(sol_pst(slot, hru, 2), 0.00009f);
}

TEST_F(Pesticides, WashOffMovesTheFoliageShareToTheSurfaceLayer) {
    plt_pst(slot, hru) = 2.0f;
    sol_pst(slot, hru, 1) = 0.1f;
    washp();
    EXPECT_FLOAT_EQ(plt_pst(slot, hru), 1.2f);
    EXPECT_FLOAT_EQ(sol_pst(slot, hru, 1), 0.9f);
    // An HRU without pesticides is left alone.
    hrupest(hru) = 0;
    washp();
    EXPECT_FLOAT_EQ(plt_pst(slot, hru), 1.2f);
}

TEST_F(Pesticides, LeachingCarriesPesticideDownAndOffWithTheWater) {
    sol_pst(slot, hru, 1) = 1.0f;
    sol_pst(slot, hru, 2) = 0.5f;
    surfq(hru) = 5.0f;
    const float percolation[] = {10.0f, 8.0f, 5.0f, 3.0f};
    const float lateral[] = {0.2f, 1.0f, 0.5f, 0.2f};
    for (std::int32_t l = 1; l <= layers; ++l) {
        sol_prk(l, hru) = percolation[l - 1];
        flat(l, hru) = lateral[l - 1];
    }
    const float before = in_soil();
    pestlch();
    // Into the next layers: layer 3 held none.
    EXPECT_GT(sol_pst(slot, hru, 3), 0.0f);
    EXPECT_GT(pst_surq(slot, hru), 0.0f);
    EXPECT_GT(lat_pst(slot), 0.0f);
    EXPECT_NEAR(before, in_soil() + pst_surq(slot, hru) + lat_pst(slot) + pstsol(slot), 1e-6f);
    // Partition term of the surface layer: Kp x bulk density x 10 mm + saturation water.
    EXPECT_FLOAT_EQ(zdb(slot, hru), 0.5f * 1.4f * 10.0f + 2.5f);

    // Sorbed to sediment: the surface layer's sorbed concentration times the
    // sediment yield, with the enrichment ratio of the day.
    sedyld(hru) = 2.0f;
    enratio = 1.5f;
    const float surface = sol_pst(slot, hru, 1);
    pesty(0);
    const float concentration = 100.0f * 0.5f * surface / zdb(slot, hru);
    EXPECT_NEAR(pst_sed(slot, hru), 0.001f * 2.0f * concentration * 1.5f / 10.0f, 1e-7f);
    EXPECT_NEAR(sol_pst(slot, hru, 1), surface - pst_sed(slot, hru), 1e-7f);
}

TEST_F(Pesticides, LeachingLimitsAndStillWater) {
    // No water leaving: nothing moves.
    sol_pst(slot, hru, 2) = 1.0f;
    pestlch();
    EXPECT_EQ(sol_pst(slot, hru, 2), 1.0f);
    EXPECT_EQ(sol_pst(slot, hru, 3), 0.0f);
    // A sparingly soluble pesticide: concentration at most solubility / 100.
    pst_wsol(pesticide) = 0.001f;
    sol_prk(2, hru) = 100.0f;
    pestlch();
    EXPECT_NEAR(sol_pst(slot, hru, 3), 100.0f * 0.001f / 100.0f, 1e-7f);
}

class Bacteria : public OneHru {
protected:
    void SetUp() override {
        OneHru::SetUp();
        wof_p = 0.5f;
        wof_lp = 0.5f;
        wp20p_plt = 0.1f;
        wp20lp_plt = 0.2f;
        wpq20 = 0.05f;
        wlpq20 = 0.1f;
        wps20 = 0.02f;
        wlps20 = 0.04f;
        bactminp = 0.0f;
        bactminlp = 0.0f;
        tmpav(hru) = 20.0f;
        bactp_plt(hru) = 1000.0f;
        bactlp_plt(hru) = 2000.0f;
        bactpq(hru) = 5000.0f;
        bactlpq(hru) = 8000.0f;
        bactps(hru) = 3000.0f;
        bactlps(hru) = 4000.0f;
        precipday = 20.0f;
        surfq(hru) = 6.0f;
        sedyld(hru) = 3.0f;
        enratio = 2.0f;
        sol_prk(1, hru) = 5.0f;
    }
};

// What the soil pools lose is what water and sediment carried off plus the
// die-off; the die-off sums hold the die-off alone.
TEST_F(Bacteria, PoolsCloseWithTransportAndDieOff) {
    const float soil_p = bactpq(hru) + bactps(hru), soil_lp = bactlpq(hru) + bactlps(hru);
    const float washed_p = 500.0f, washed_lp = 1000.0f;
    bacteria();
    EXPECT_FLOAT_EQ(bactp_plt(hru), 500.0f * std::exp(-0.1f));
    // Die-off at 20 degrees of the solution pool after wash-off.
    EXPECT_NEAR(sdiegropq, (5000.0f + washed_p) * (1.0f - std::exp(-0.05f)), 0.01f);
    EXPECT_NEAR(sdiegrops, 3000.0f * (1.0f - std::exp(-0.02f)), 0.01f);
    EXPECT_NEAR(soil_p + washed_p, bactpq(hru) + bactps(hru) + bactrop + bactsedp + bactlchp + sdiegropq + sdiegrops,
                0.02f);
    EXPECT_NEAR(soil_lp + washed_lp,
                bactlpq(hru) + bactlps(hru) + bactrolp + bactsedlp + bactlchlp + sdiegrolpq + sdiegrolps, 0.02f);
    EXPECT_GT(bactrop, 0.0f);
    EXPECT_GT(bactsedp, 0.0f);
    EXPECT_GT(bactlchp, 0.0f);
    EXPECT_FLOAT_EQ(sbactlchp, bactlchp);
}

TEST_F(Bacteria, NoWashOffBelowTheRainThresholdNorSedimentWithoutAnEvent) {
    precipday = 2.53f;
    enratio = 0.0f;
    bacteria();
    EXPECT_FLOAT_EQ(bactp_plt(hru), 1000.0f * std::exp(-0.1f));
    EXPECT_EQ(bactsedp, 0.0f);
    EXPECT_EQ(bactsedlp, 0.0f);
    SetUp();
    precipday = 2.54f;
    bacteria();
    EXPECT_FLOAT_EQ(bactp_plt(hru), 500.0f * std::exp(-0.1f));
}

TEST_F(Bacteria, ZeroPartitioningAndPercolationCoefficientsStayFinite) {
    bactkdq = 0.0f;
    bactmx = 0.0f;
    bacteria();
    for (const float value : {bactpq(hru), bactlpq(hru), bactrop, bactrolp, bactlchp, bactlchlp, sdiegropq})
        EXPECT_TRUE(std::isfinite(value));
    EXPECT_EQ(bactpq(hru), 0.0f);  // nothing held back: runoff takes it all
    SetUp();
    bactkdq = 0.0f;
    bactmx = 0.0f;
    surfq(hru) = 0.0f;
    sol_prk(1, hru) = 0.0f;
    bactpq(hru) = 0.0f;
    bacteria();
    EXPECT_EQ(bactrop, 0.0f);
    EXPECT_EQ(bactlchp, 0.0f);
}

// Temperature corrections of rates with the coefficients of the in-stream
// and bacteria processes, ten degrees above and below 20.
TEST(Theta, TemperatureCorrections) {
    const struct {
        float coefficient, at_30, at_10;
    } cases[] = {{1.047f, 1.582949f, 0.631732f}, {1.024f, 1.267651f, 0.788861f}, {1.060f, 1.790848f, 0.558395f},
                 {1.083f, 2.219650f, 0.450521f}, {1.074f, 2.041939f, 0.489731f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(theta(1.0f, c.coefficient, 30.0f), c.at_30, 2e-6f * c.at_30) << c.coefficient;
        EXPECT_NEAR(theta(1.0f, c.coefficient, 10.0f), c.at_10, 2e-6f) << c.coefficient;
        EXPECT_EQ(theta(0.37f, c.coefficient, 20.0f), 0.37f);
    }
    // With 1.07 a rate doubles in about 10.24 degrees.
    EXPECT_NEAR(theta(0.5f, 1.07f, 30.2448f), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace tavisk::testing
