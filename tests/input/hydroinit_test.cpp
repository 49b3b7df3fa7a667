// Flow times, lag factors, the reach tables and the unit hydrographs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "input/input.hpp"
#include "scratch_project.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"

namespace {

using namespace tavisk::parm;
using tavisk::testing::Counts;

class HydroInit : public tavisk::testing::scratch::ScratchProject {
protected:
    void Adjust(Counts& c) override {
        c.mhru = 3;
        c.msub = 4;
        c.mch = 4;
        c.mlyr = 4;
    }
    void SetUp() override {
        ScratchProject::SetUp();
        ievent = 0;
        surlag = 4.0f;
        // Subbasin 1 of 10 km2 with HRUs 1 (0.6) and 2 (0.4) on a 2-km tributary.
        subtot = 1;
        nhru = 2;
        da_km = 10.0f;
        sub_fr(1) = 1.0f;
        hru1(1) = 1;
        ch_n(1, 1) = 0.05f;
        ch_s(1, 1) = 0.01f;
        const float dafr[] = {0.6f, 0.4f};
        const float length[] = {50.0f, 30.0f};
        const float roughness[] = {0.15f, 0.1f};
        const float slope[] = {0.05f, 0.1f};
        for (int h = 1; h <= 2; ++h) {
            hru_sub(h) = 1;
            hru_dafr(h) = dafr[h - 1];
            ch_l1(h) = 2.0f;
            slsubbsn(h) = length[h - 1];
            slsoil(h) = 50.0f;
            ov_n(h) = roughness[h - 1];
            hru_slp(h) = slope[h - 1];
            sol_nly(h) = 2;
            sol_k(1, h) = 10.0f;
            sol_k(2, h) = 25.0f;
            alpha_bf(h) = 0.05f * h;
        }
        lat_ttime(2) = 3.0f;
        ldrain(1) = 2;
        gdrain(1) = 48.0f;
        ldrain(2) = 1;
        gdrain(2) = 0.01f;
    }
};

TEST_F(HydroInit, TimesLagsAndReachOfTheSubbasin) {
    ch_l2(1) = 5.0f;
    ch_w(2, 1) = 10.0f;
    ch_d(1) = 1.0f;
    ch_n(2, 1) = 0.04f;
    ch_s(2, 1) = 0.002f;
    tavisk::hydroinit();

    EXPECT_NEAR(t_ov(1), 0.457531f, 1e-5f);
    EXPECT_NEAR(t_ov(2), 0.214461f, 1e-5f);
    EXPECT_FLOAT_EQ(ch_l1(1), 1.2f);
    EXPECT_FLOAT_EQ(ch_l1(2), 0.8f);
    EXPECT_NEAR(tconc(1), 0.811147f, 1e-5f);
    EXPECT_NEAR(tconc(2), 0.462461f, 1e-5f);
    EXPECT_NEAR(sub_tc(1), 0.767364f, 1e-5f);  // with the last HRU's overland time
    EXPECT_NEAR(dr_sub(1), 0.895975f, 1e-5f);  // each with the time its own step left
    EXPECT_NEAR(dr_sub(2), 0.776313f, 1e-5f);
    EXPECT_NEAR(brt(1), 0.992783f, 1e-5f);
    EXPECT_NEAR(brt(2), 0.999825f, 1e-5f);
    EXPECT_NEAR(lat_ttime(1), 0.0469395f, 1e-6f);  // 10.4 * 50 / 25 = 20.8 days
    EXPECT_NEAR(lat_ttime(2), 0.283469f, 1e-6f);   // 3 days as read
    EXPECT_NEAR(tile_ttime(1), 0.393469f, 1e-6f);
    EXPECT_EQ(tile_ttime(2), 0.0f);  // a drain lag of 0.01 h or less

    // The reach with the subbasin's number gets its table and, from the
    // subbasin's first HRU, its bank recession.
    EXPECT_FLOAT_EQ(phi(7, 1), 1.0f);
    EXPECT_GT(phi(5, 1), 0.0f);
    EXPECT_FLOAT_EQ(chside(1), 2.0f);
    EXPECT_FLOAT_EQ(alpha_bnk(1), 0.05f);
    EXPECT_FLOAT_EQ(alpha_bnke(1), std::exp(-0.05f));
    EXPECT_EQ(itb(1), 0);  // daily run: no unit hydrograph
}

TEST_F(HydroInit, GivenBankRecessionNoReachAndProjectOption) {
    alpha_bnk(1) = 0.3f;
    isproj = 2;
    tavisk::hydroinit();
    EXPECT_FLOAT_EQ(alpha_bnk(1), 0.3f);
    EXPECT_FLOAT_EQ(alpha_bnke(1), std::exp(-0.3f));
    EXPECT_EQ(phi(5, 1), 0.0f);  // no reach length: no table
    EXPECT_EQ(brt(1), 1.0f);
    EXPECT_EQ(brt(2), 1.0f);
}

TEST_F(HydroInit, AReachWhoseSubbasinHasNoHrusGetsItsOwnChannel) {
    // Reach 2 drains subbasin 2, which has no HRUs: its table and bank
    // recession come from its own reach file, as the scenario restore
    // rebuilds them for every reach with a length.
    ch_l2(2) = 3.0f;
    ch_w(2, 2) = 6.0f;
    ch_d(2) = 0.5f;
    ch_n(2, 2) = 0.035f;
    ch_s(2, 2) = 0.001f;
    alpha_bnk(2) = 0.2f;
    tavisk::hydroinit();
    EXPECT_FLOAT_EQ(alpha_bnke(2), 0.8187308f);  // e^-0.2
    EXPECT_GT(phi(5, 2), 0.0f);
    std::vector<float> table;
    for (int item = 1; item <= 13; ++item) table.push_back(phi(item, 2));
    tavisk::ttcoef(2);
    for (int item = 1; item <= 13; ++item) EXPECT_EQ(phi(item, 2), table[static_cast<std::size_t>(item - 1)]) << item;
    // A reach slot without a file (no length) gets no table.
    EXPECT_EQ(phi(5, 3), 0.0f);
}

// An HRU without any flow time (no tributary, no overland roughness) and one
// without area: finite values throughout.
TEST_F(HydroInit, NoFlowTimeOrNoArea) {
    for (int h = 1; h <= 2; ++h) {
        ch_l1(h) = 0.0f;
        ov_n(h) = 0.0f;
    }
    hru_dafr(2) = 0.0f;
    sol_k(1, 1) = sol_k(2, 1) = 0.0f;
    tavisk::hydroinit();
    for (int h = 1; h <= 2; ++h) {
        SCOPED_TRACE(h);
        EXPECT_EQ(tconc(h), 0.0f);
        EXPECT_FLOAT_EQ(dr_sub(h), 0.95f);
        EXPECT_EQ(brt(h), 1.0f);
    }
    EXPECT_EQ(lat_ttime(1), 0.0f);
}

struct Hydrograph {
    float time_of_concentration;
    float adjustment;
    int ordinates;
    std::vector<float> first;  // the first ordinates, after scaling
};

TEST_F(HydroInit, UnitHydrographs) {
    nhru = 0;
    ievent = 2;
    const Hydrograph cases[] = {
        {5.0f, 0.0f, 4, {0.2273f, 0.4318f, 0.2727f, 0.0682f}},
        {100.0f, 0.0f, 49, {}},
        // Time bases of an hour or less: small steep subbasins, a subbasin
        // without HRUs, a negative adjustment. The runoff leaves within the
        // hour.
        {0.83f, 0.0f, 1, {1.0f}},
        {0.0f, 0.0f, 1, {1.0f}},
        {5.0f, -6.0f, 1, {1.0f}},
    };
    for (const Hydrograph& c : cases) {
        SCOPED_TRACE(c.time_of_concentration);
        tb_adj = c.adjustment;
        for (int sub = 1; sub <= 3; ++sub) sub_tc(sub) = c.time_of_concentration;
        uh.fill(0.5f);
        tavisk::hydroinit();
        for (int sub = 1; sub <= 3; ++sub) {
            EXPECT_EQ(itb(sub), c.ordinates);
            float total = 0.0f;
            for (int hour = 1; hour <= itb(sub); ++hour) {
                EXPECT_TRUE(std::isfinite(uh(sub, hour)));
                total += uh(sub, hour);
            }
            EXPECT_NEAR(total, 1.0f, 1e-5f);
            for (std::size_t n = 0; n < c.first.size(); ++n) EXPECT_NEAR(uh(sub, n + 1), c.first[n], 1e-4f);
        }
        EXPECT_EQ(uh(4, 1), 0.5f);  // msub - 1 subbasins only
    }
    // A 48-h time base peaks at 18 h: the ordinates rise to hour 18 and fall
    // after hour 19.
    sub_tc(1) = 100.0f;
    tb_adj = 0.0f;
    tavisk::hydroinit();
    EXPECT_LT(uh(1, 17), uh(1, 18));
    EXPECT_GT(uh(1, 19), uh(1, 20));
    EXPECT_EQ(uh(1, 49), 0.0f);
}

}  // namespace
