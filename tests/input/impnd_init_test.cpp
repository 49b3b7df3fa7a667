// Settling factors and the pond and wetland geometry of each HRU.
#include <gtest/gtest.h>

#include <cmath>

#include "input/input.hpp"
#include "scratch_project.hpp"
#include "state/parm.hpp"

namespace {

using namespace tavisk::parm;

class ImpndInit : public tavisk::testing::scratch::ScratchProject {
protected:
    void SetUp() override {
        ScratchProject::SetUp();
        nhru = 4;
        da_ha = 2000.0f;
        for (int h = 1; h <= 4; ++h) {
            hru_fr(h) = 0.5f;
            hru_dafr(h) = 0.1f;
            sol_clay(1, h) = 20.0f;
            silt(h) = 40.0f;
        }
    }
};

TEST_F(ImpndInit, SettlingFactorFromTheSurfaceTexture) {
    tavisk::impnd_init();
    EXPECT_FLOAT_EQ(sol_clay(1, 1), 0.2f);
    EXPECT_FLOAT_EQ(silt(1), 0.4f);
    EXPECT_NEAR(sed_stl(1), 0.00311062f, 1e-7f);
}

TEST_F(ImpndInit, Ponds) {
    // HRU 1: only the principal volume is given; the start volume is too large.
    pnd_fr(1) = 0.25f;
    pnd_pvol(1) = 2.0f;
    pnd_vol(1) = 5.0f;
    pnd_sed(1) = 100.0f;
    pnd_nsed(1) = 20.0f;
    // HRU 2: both points given, the curve below the 0.9 cap.
    pnd_fr(2) = 0.1f;
    pnd_psa(2) = 1.0f;
    pnd_pvol(2) = 10.0f;
    pnd_esa(2) = 1.5f;
    pnd_evol(2) = 50.0f;
    pnd_vol(2) = 10.0f;
    // HRU 3: no spillway volume: no pond, the rest only shared out.
    pnd_fr(3) = 0.3f;
    pnd_psa(3) = 2.0f;
    pnd_vol(3) = 3.0f;
    // HRU 4: no pond fraction.
    pnd_vol(4) = 7.0f;
    tavisk::impnd_init();

    EXPECT_FLOAT_EQ(pnd_pvol(1), 10000.0f);
    EXPECT_FLOAT_EQ(pnd_evol(1), 11100.0f);
    EXPECT_FLOAT_EQ(pnd_vol(1), 10110.0f);  // a tenth of the way to the emergency spillway
    EXPECT_FLOAT_EQ(pnd_psa(1), 0.08f);
    EXPECT_FLOAT_EQ(pnd_esa(1), 0.12f);
    EXPECT_FLOAT_EQ(pnd_sed(1), 0.0001f);
    EXPECT_FLOAT_EQ(pnd_nsed(1), 0.00002f);
    // The fitted exponent would be 3.9: cut to 0.9 through the principal point.
    EXPECT_FLOAT_EQ(bp2(1), 0.9f);
    EXPECT_NEAR(bp1(1) * std::pow(20000.0f, 0.9f), 0.16f, 1e-6f);

    // Through both points of the undivided pond.
    EXPECT_NEAR(bp2(2), std::log10(1.5f) / std::log10(5.0f), 1e-5f);
    EXPECT_NEAR(bp1(2) * std::pow(100000.0f, bp2(2)), 1.0f, 1e-4f);
    EXPECT_NEAR(bp1(2) * std::pow(500000.0f, bp2(2)), 1.5f, 1e-4f);

    EXPECT_EQ(pnd_fr(3), 0.0f);
    EXPECT_FLOAT_EQ(pnd_psa(3), 1.0f);
    EXPECT_FLOAT_EQ(pnd_vol(3), 1.5f);  // not converted
    EXPECT_EQ(pnd_vol(4), 0.0f);

    EXPECT_FLOAT_EQ(wshd_pndfr, 0.025f + 0.01f);
    EXPECT_FLOAT_EQ(wshd_pndv, 10110.0f + 50000.0f);
    EXPECT_NEAR(wshd_pndsed, 10110.0f * 0.0001f, 1e-5f);
    EXPECT_FLOAT_EQ(wshd_pndha, 0.035f * 2000.0f);
}

TEST_F(ImpndInit, Wetlands) {
    // HRU 1: normal and largest volume given, starting above the largest.
    wet_fr(1) = 0.2f;
    wet_nvol(1) = 1.0f;
    wet_mxvol(1) = 2.0f;
    wet_vol(1) = 5.0f;
    wet_sed(1) = 50.0f;
    // HRU 2: a steep curve, cut to 0.9 through the largest point; no start volume.
    wet_fr(2) = 0.1f;
    wet_nsa(2) = 1.0f;
    wet_mxsa(2) = 10.0f;
    wet_nvol(2) = 1.0f;
    wet_mxvol(2) = 1.5f;
    // HRU 3: no volumes: no wetland.
    wet_fr(3) = 0.4f;
    wet_vol(3) = 2.0f;
    wshd_resfr = 2.0f;
    tavisk::impnd_init();

    EXPECT_FLOAT_EQ(wet_vol(1), 10000.0f);  // full, shared out
    EXPECT_FLOAT_EQ(wet_nsa(1), 0.04f);
    EXPECT_FLOAT_EQ(wet_mxsa(1), 0.06f);
    EXPECT_FLOAT_EQ(wet_sed(1), 0.00005f);
    EXPECT_NEAR(bw2(1), std::log10(1.5f) / std::log10(2.0f), 1e-5f);
    EXPECT_NEAR(bw1(1) * std::pow(20000.0f, bw2(1)), 0.12f, 1e-5f);

    EXPECT_FLOAT_EQ(bw2(2), 0.9f);
    EXPECT_NEAR(bw1(2) * std::pow(15000.0f, 0.9f), 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(wet_vol(2), 5000.0f);  // the normal volume

    EXPECT_EQ(wet_fr(3), 0.0f);
    EXPECT_FLOAT_EQ(wet_vol(3), 1.0f);
    EXPECT_EQ(wet_vol(4), 0.0f);
    EXPECT_FLOAT_EQ(wshd_wetfr, 0.02f + 0.01f);
    EXPECT_FLOAT_EQ(wshd_resha, 4000.0f);
}

}  // namespace
