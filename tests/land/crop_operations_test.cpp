// Crop operations of one HRU: what each harvest and kill takes as yield and
// leaves as residue, the curve-number slot each operation reads, the trigger
// rules of the schedule, and tillage mixing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "land/land.hpp"
#include "one_hru_fixture.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

class CropOperations : public OneHru {
protected:
    void SetUp() override {
        OneHru::SetUp();
        // A growing crop of 10 t/ha with 20 % roots.
        igro(hru) = 1;
        bio_ms(hru) = 10000.0f;
        rwt(hru) = 0.2f;
        laiday(hru) = 4.0f;
        phuacc(hru) = 0.8f;
        plantn(hru) = 150.0f;
        plantp(hru) = 20.0f;
        pltfr_n(hru) = 0.02f;
        pltfr_p(hru) = 0.003f;
        hvstiadj(hru) = 0.5f;
        // One pesticide, on the foliage.
        hrupest(hru) = 1;
        npmx = 1;
        npno(1) = 1;
        plt_pst(1, hru) = 2.0f;
        // Curve numbers: plantings and harvest-and-kill in slots 1, 2, 3;
        // tillage at mapp + 1 and mapp + 2.
        cnop(1, 1, hru) = 70.0f;
        cnop(1, 2, hru) = 80.0f;
        cnop(1, 3, hru) = 75.0f;
        cnop(1, mapp + 1, hru) = 60.0f;
        cnop(1, mapp + 2, hru) = 65.0f;
        cn1(hru) = -1.0f;
    }
    // cn1 that curno gives for a curve number; cn1 is then marked unset.
    static float cn1_for(float cn) {
        curno(cn, hru);
        const float value = cn1(hru);
        cn1(hru) = -1.0f;
        return value;
    }
};

TEST_F(CropOperations, HarvestAndKillSplitsTheCropIntoYieldResidueAndFreshOrganicMatter) {
    hi_targ(1, 1, hru) = 0.45f;
    icnop(hru) = 2;
    const float cn_80 = cn1_for(80.0f);
    harvkillop();
    // Yield 0.8 x 10000 x 0.45, residue 0.55 x 0.8 x 10000; the roots' share
    // of the biomass leaves no residue.
    EXPECT_FLOAT_EQ(yldkg(1, 1, hru), 3600.0f);
    EXPECT_FLOAT_EQ(sol_rsd(1, hru), 4400.0f);
    EXPECT_FLOAT_EQ(bio_hv(1, 1, hru), 10000.0f);
    EXPECT_FLOAT_EQ(yldanu(hru), 3.6f);
    // Nitrogen: 0.014 x 3600 with the yield, the rest 80 / 20 to layers 1 and 2.
    EXPECT_FLOAT_EQ(wshd_yldn, 50.4f);
    EXPECT_FLOAT_EQ(sol_fon(1, hru), 99.6f * 0.8f);
    EXPECT_FLOAT_EQ(sol_fon(2, hru), 99.6f * 0.2f);
    EXPECT_FLOAT_EQ(wshd_yldp, 5.76f);
    EXPECT_NEAR(sol_fop(1, hru) + sol_fop(2, hru) + wshd_yldp, 20.0f, 1e-5f);
    // Pesticide on the residue's share returns to the soil.
    EXPECT_FLOAT_EQ(sol_pst(1, hru, 1), 1.1f);
    EXPECT_EQ(plt_pst(1, hru), 0.0f);
    EXPECT_EQ(ncrops(1, 1, hru), 1);
    EXPECT_EQ(igro(hru), 0);
    EXPECT_EQ(bio_ms(hru), 0.0f);
    EXPECT_EQ(plantn(hru), 0.0f);
    // It reads the curve number of its own slot and moves on to the next.
    EXPECT_FLOAT_EQ(cn1(hru), cn_80);
    EXPECT_EQ(icnop(hru), 3);
}

TEST_F(CropOperations, HarvestOnlyTakesTheYieldAndLeavesClippings) {
    hi_ovr(1, 1, hru) = 0.45f;  // with an override the plant's N and P fractions apply
    harveff(1, 1, hru) = 0.8f;
    harvestop();
    EXPECT_FLOAT_EQ(yldkg(1, 1, hru), 3600.0f);
    EXPECT_FLOAT_EQ(sol_rsd(1, hru), 720.0f);
    EXPECT_FLOAT_EQ(wshd_yldn, 0.02f * 2880.0f);
    EXPECT_FLOAT_EQ(sol_fon(1, hru), 0.02f * 720.0f);
    EXPECT_FLOAT_EQ(plantn(hru), 150.0f - 57.6f - 14.4f);
    EXPECT_FLOAT_EQ(bio_ms(hru), 6400.0f);
    EXPECT_FLOAT_EQ(laiday(hru), 4.0f * 0.64f);
    EXPECT_FLOAT_EQ(phuacc(hru), 0.8f * 0.64f);
    EXPECT_FLOAT_EQ(rwt(hru), 0.2f / 0.64f);
    EXPECT_FLOAT_EQ(tnyld(1, 1, hru), 0.8f * 10000.0f * 0.02f * 1.3f);
    EXPECT_FLOAT_EQ(tnyld(1, 2, hru), tnyld(1, 1, hru));
    // Harvested pesticide: 0.45 x 2; the clippings' 20 % of it returns to the soil.
    EXPECT_FLOAT_EQ(plt_pst(1, hru), 1.1f);
    EXPECT_FLOAT_EQ(sol_pst(1, hru, 1), 0.18f);
    EXPECT_EQ(ncut(hru), 2);
    EXPECT_EQ(igro(hru), 1);
    EXPECT_EQ(cn1(hru), -1.0f);
}

// A harvest that takes the whole crop, or asks for more than there is (an
// override index above 1, a harvest efficiency above 1), leaves no biomass
// and a finite root share.
TEST_F(CropOperations, HarvestsOfTheWholeCropLeaveNoNegativeBiomass) {
    const struct {
        bool grain;
        float index, efficiency, expected_yield;
    } cases[] = {{false, 1.0f, 1.0f, 8000.0f}, {false, 1.5f, 1.0f, 10000.0f}, {false, 1.0f, 1.5f, 10000.0f},
                 {true, 1.0f, 1.5f, 10000.0f}, {true, 0.45f, 1.5f, 5400.0f}};
    for (const auto& c : cases) {
        SetUp();
        hi_ovr(1, 1, hru) = c.index;
        hi_targ(1, 1, hru) = c.index;
        harveff(1, 1, hru) = c.efficiency;
        ihv_gbm(1, 1, hru) = c.grain ? 1 : 0;
        if (c.grain)
            harvgrainop();
        else
            harvestop();
        EXPECT_FLOAT_EQ(yldkg(1, 1, hru), c.expected_yield) << c.index << " " << c.efficiency;
        EXPECT_GE(bio_ms(hru), 0.0f);
        EXPECT_FLOAT_EQ(bio_ms(hru), 10000.0f - c.expected_yield - (c.grain ? 0.0f : sol_rsd(1, hru)));
        EXPECT_TRUE(std::isfinite(rwt(hru)));
        EXPECT_LE(rwt(hru), 1.0f);
        EXPECT_GE(plantn(hru), 0.0f);
        EXPECT_EQ(cn1(hru), -1.0f);  // a harvest only changes no curve number
        EXPECT_EQ(icnop(hru), 1);
    }
}

TEST_F(CropOperations, KillLeavesTheWholeCropOnTheField) {
    killop();
    EXPECT_FLOAT_EQ(sol_rsd(1, hru), 8000.0f);
    EXPECT_FLOAT_EQ(sol_fon(1, hru), 120.0f);
    EXPECT_FLOAT_EQ(sol_fon(2, hru), 30.0f);
    EXPECT_FLOAT_EQ(sol_fop(1, hru) + sol_fop(2, hru), 20.0f);
    EXPECT_FLOAT_EQ(sol_pst(1, hru, 1), 2.0f);
    EXPECT_EQ(plt_pst(1, hru), 0.0f);
    EXPECT_EQ(yldkg(1, 1, hru), 0.0f);
    EXPECT_FLOAT_EQ(bio_hv(1, 1, hru), 10000.0f);
    EXPECT_EQ(ncrops(1, 1, hru), 1);
    EXPECT_EQ(igro(hru), 0);
    EXPECT_EQ(cn1(hru), -1.0f);
    EXPECT_EQ(icnop(hru), 1);
}

TEST_F(CropOperations, WarmUpYearsChangeTheCropButAddNoSums) {
    nyskip = 2;
    hi_targ(1, 1, hru) = 0.45f;
    harvkillop();
    EXPECT_FLOAT_EQ(sol_rsd(1, hru), 4400.0f);
    EXPECT_EQ(yldkg(1, 1, hru), 0.0f);
    EXPECT_EQ(bio_hv(1, 1, hru), 0.0f);
    EXPECT_EQ(ncrops(1, 1, hru), 0);
    EXPECT_EQ(wshd_yldn, 0.0f);
}

// The curve-number slots of a year: planting, harvest-and-kill and the next
// planting read slots 1, 2, 3 in turn; the tillage operations read their own
// slots after mapp; the yearly biological mixing changes nothing.
TEST_F(CropOperations, EachOperationReadsItsOwnCurveNumberSlot) {
    const float cn_70 = cn1_for(70.0f), cn_80 = cn1_for(80.0f), cn_75 = cn1_for(75.0f), cn_60 = cn1_for(60.0f),
                cn_65 = cn1_for(65.0f);
    igro(hru) = 0;
    plantop();
    EXPECT_FLOAT_EQ(cn1(hru), cn_70);
    EXPECT_EQ(icr(hru), 2);
    idplt(1, 2, hru) = crop;
    bio_ms(hru) = 5000.0f;
    harvkillop();
    EXPECT_FLOAT_EQ(cn1(hru), cn_80);
    tillmix(hru, 0.0f);
    EXPECT_FLOAT_EQ(cn1(hru), cn_60);
    plantop();
    EXPECT_FLOAT_EQ(cn1(hru), cn_75);
    EXPECT_EQ(icnop(hru), 4);
    cn1(hru) = -1.0f;
    tillmix(hru, 0.2f);  // the year end's biological mixing
    EXPECT_EQ(cn1(hru), -1.0f);
    EXPECT_EQ(ntil(hru), 3);
    ntil(hru) = 2;
    tillmix(hru, 0.0f);
    EXPECT_FLOAT_EQ(cn1(hru), cn_65);
}

// The automatic harvest and kill at dormancy of a warm-season annual and a
// scheduled harvest-and-kill and kill on the same day end the crop once.
TEST_F(CropOperations, OneEndOfACropPerDay) {
    icr(hru) = 1;
    icnop(hru) = 2;
    dayl(hru) = 9.0f;
    daylmn(1) = 9.5f;
    ihv(1, 1, hru) = iida;
    ikill(1, 1, hru) = iida;
    const float cn_80 = cn1_for(80.0f);
    operatn();
    EXPECT_EQ(igro(hru), 0);
    EXPECT_EQ(ncrops(1, 1, hru), 1);
    EXPECT_EQ(icnop(hru), 3);
    EXPECT_FLOAT_EQ(cn1(hru), cn_80);
    EXPECT_GT(yldkg(1, 1, hru), 0.0f);
}

TEST_F(CropOperations, TriggerRulesOfTheSchedule) {
    igro(hru) = 0;
    icr(hru) = 1;
    idplt(1, 2, hru) = crop;
    phubase(hru) = 0.6f;
    // Planting without date or threshold, or with a threshold of 0: never.
    operatn();
    EXPECT_EQ(igro(hru), 0);
    phup(1, 2, hru) = 0.0f;
    operatn();
    EXPECT_EQ(igro(hru), 0);
    // A dated planting ignores its threshold.
    iplant(1, 2, hru) = iida + 1;
    phup(1, 2, hru) = 0.1f;
    operatn();
    EXPECT_EQ(igro(hru), 0);
    iplant(1, 2, hru) = 0;
    operatn();
    EXPECT_EQ(igro(hru), 1);
    EXPECT_EQ(icr(hru), 2);

    // A tillage dated later runs as soon as the heat units pass its threshold;
    // the next one, due neither way, waits.
    idtill(1, 1, hru) = 1;
    effmix(1) = 0.3f;
    deptil(1) = 100.0f;
    iop(1, 1, hru) = iida + 30;
    phut(1, 1, hru) = 0.05f;
    phuacc(hru) = 0.1f;
    idplt(1, 2, hru) = crop;
    iop(1, 2, hru) = iida + 40;
    operatn();
    EXPECT_EQ(ntil(hru), 2);

    // Two harvest-only operations on one day both run, in schedule order.
    ihvo(1, 1, hru) = iida;
    ihvo(1, 2, hru) = iida;
    harveff(1, 1, hru) = 1.0f;
    harveff(1, 2, hru) = 1.0f;
    hi_ovr(1, 1, hru) = 0.2f;
    hi_ovr(1, 2, hru) = 0.2f;
    bio_ms(hru) = 1000.0f;
    operatn();
    EXPECT_EQ(ncut(hru), 3);
    EXPECT_GT(yldkg(1, 2, hru), 0.0f);
}

class Tillage : public OneHru {
protected:
    void SetUp() override {
        OneHru::SetUp();
        hrupest(hru) = 1;
        npmx = 1;
        npno(1) = 1;
        const float no3[] = {1.0f, 20.0f, 10.0f, 5.0f};
        const float rsd[] = {1000.0f, 500.0f, 200.0f, 0.0f};
        const float pst[] = {0.5f, 0.1f, 0.0f, 0.0f};
        for (std::int32_t l = 1; l <= layers; ++l) {
            sol_no3(l, hru) = no3[l - 1];
            sol_rsd(l, hru) = rsd[l - 1];
            sol_pst(1, hru, l) = pst[l - 1];
            sol_orgn(l, hru) = 100.0f * l;
            sol_stap(l, hru) = 50.0f;
        }
        bactpq(hru) = 1000.0f;
        idtill(1, 1, hru) = 1;
    }
    static std::vector<float> totals() {
        std::vector<float> sums(5, 0.0f);
        for (std::int32_t l = 1; l <= layers; ++l) {
            sums[0] += sol_no3(l, hru);
            sums[1] += sol_rsd(l, hru);
            sums[2] += sol_pst(1, hru, l);
            sums[3] += sol_orgn(l, hru);
            sums[4] += sol_stap(l, hru);
        }
        return sums;
    }
};

TEST_F(Tillage, MixingKeepsEveryPoolOfTheProfile) {
    const std::vector<float> before = totals();
    // Depths within layer 2, beyond layer 3 and below the profile; a
    // mixing efficiency above 0.9 buries all surface residue.
    for (const float depth : {150.0f, 800.0f, 1500.0f}) {
        for (const float efficiency : {0.3f, 0.95f}) {
            SetUp();
            effmix(1) = efficiency;
            deptil(1) = depth;
            tillmix(hru, 0.0f);
            const std::vector<float> after = totals();
            for (std::size_t n = 0; n < before.size(); ++n)
                EXPECT_NEAR(after[n], before[n], 1e-4f * before[n]) << depth << " " << efficiency << " pool " << n;
            EXPECT_FLOAT_EQ(bactpq(hru), 1000.0f * (1.0f - efficiency));
            if (efficiency > 0.9f) {
                EXPECT_EQ(sol_rsd(1, hru), 0.0f);
            }
            EXPECT_EQ(sumix(hru), efficiency);
        }
    }
    // Half of the nitrate of the two layers within 300 mm (0.5 + 10) is
    // spread by depth: 10 / 300 of it to layer 1, 290 / 300 to layer 2.
    SetUp();
    effmix(1) = 0.5f;
    deptil(1) = 300.0f;
    tillmix(hru, 0.0f);
    EXPECT_FLOAT_EQ(sol_no3(1, hru), 0.5f + 10.5f * 10.0f / 300.0f);
    EXPECT_FLOAT_EQ(sol_no3(2, hru), 10.0f + 10.5f * 290.0f / 300.0f);
    EXPECT_EQ(sol_no3(3, hru), 10.0f);
}

TEST_F(Tillage, ShallowImplementOnlySetsTheCurveNumber) {
    effmix(1) = 0.5f;
    deptil(1) = 10.0f;
    cnop(1, mapp + 1, hru) = 60.0f;
    curno(60.0f, hru);
    const float cn_60 = cn1(hru);
    cn1(hru) = -1.0f;
    const std::vector<float> before = totals();
    tillmix(hru, 0.0f);
    EXPECT_EQ(totals(), before);
    EXPECT_EQ(sol_no3(1, hru), 1.0f);
    EXPECT_EQ(bactpq(hru), 1000.0f);
    EXPECT_FLOAT_EQ(cn1(hru), cn_60);
    EXPECT_EQ(ntil(hru), 2);
}

}  // namespace
}  // namespace tavisk::testing
