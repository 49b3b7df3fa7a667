// Ponds, wetlands and potholes: water, sediment and nutrient balances over a
// season, the empty and overflow branches, and the pothole's impound and
// release cycle.
#include <gtest/gtest.h>

#include <cmath>

#include "land/land.hpp"
#include "land_ops_fixture.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

class Impoundments : public LandOpsTest {
protected:
    // The HRU loads of the day that the impoundments change, and their
    // nitrogen in kg over the HRU.
    static void set_loads(int j, float water, float sediment) {
        qdr(j) = water;
        sedyld(j) = sediment;
        surqno3(j) = 1.0f;
        latno3(j) = 0.5f;
        no3gw(j) = 0.2f;
        sedorgn(j) = 0.3f;
        sedorgp(j) = 0.05f;
        sedminpa(j) = 0.02f;
        sedminps(j) = 0.03f;
        surqsolp(j) = 0.04f;
        minpgw(j) = 0.01f;
    }
    static float load_n(int j) { return (surqno3(j) + latno3(j) + no3gw(j) + sedorgn(j)) * hru_ha(j); }
    static float pond_n(int j) { return pnd_no3(j) + pnd_no3s(j) + pnd_no3g(j) + pnd_orgn(j); }
    static float wetland_n(int j) { return wet_no3(j) + wet_no3s(j) + wet_no3g(j) + wet_orgn(j); }
    static void zero_pond_day() {
        pndflwi = pndsedin = pndpcp = pndev = pndsep = pndflwo = pndsedo = pndsedc = twlpnd = 0.0f;
        wetflwi = wetsedi = wetpcp = wetev = wetsep = wetflwo = wetsedo = wetsedc = twlwet = 0.0f;
        potpcpmm = potevmm = potsepmm = potflwo = potsedo = 0.0f;
    }
    // Inflow pattern of a season: a storm once a week.
    static float day_water(int day) { return day % 7 == 0 ? 80.0f : 5.0f; }
    static float day_rain(int day) { return day % 5 == 0 ? 12.0f : 0.0f; }
};

// A pond over a season: inflow + rain = outflow + evaporation + seepage +
// change of storage; sediment in = out + settled + change; without settling
// rates every kg of nitrogen that entered is in the pond or back in the
// HRU's loads. The months run through the flood season and out of it.
TEST_F(Impoundments, PondBalancesCloseOverASeason) {
    pnd_fr(1) = 0.3f;
    bp1(1) = 0.01f;  // 1 ha at 10000 m3
    bp2(1) = 0.5f;
    pnd_pvol(1) = 5000.0f;
    pnd_evol(1) = 20000.0f;
    pnd_vol(1) = 8000.0f;
    pnd_sed(1) = 0.0001f;
    pnd_nsed(1) = 0.00005f;
    sed_stl(1) = 0.2f;
    pnd_k(1) = 0.5f;
    evpnd(1) = 0.6f;
    ndtarg(1) = 10;
    iflod1(1) = 4;
    iflod2(1) = 7;
    ipnd1(1) = 5;
    ipnd2(1) = 8;
    chlap(1) = 1.0f;
    seccip(1) = 1.0f;
    pet_day = 4.0f;

    const float v0 = pnd_vol(1);
    const float sediment0 = pnd_vol(1) * pnd_sed(1);
    double in = 0, out = 0, sed_in = 0, sed_out = 0;
    bool outflow_seen = false;
    for (int day = 1; day <= 120; ++day) {
        i_mo = 3 + day / 30;
        zero_pond_day();
        subp(1) = day_rain(day);
        set_loads(1, day_water(day), 0.5f);
        const float water_before = qdr(1) * 10.0f * hru_ha(1);
        const float n_before = load_n(1) + pond_n(1);
        hrupond();
        in += pndflwi + pndpcp;
        out += pndflwo + pndev + pndsep;
        sed_in += pndsedin;
        sed_out += pndsedo + pndsedc;
        outflow_seen = outflow_seen || pndflwo > 0.0f;
        // The HRU's water: what went into the pond less what came out.
        EXPECT_NEAR(water_before - qdr(1) * 10.0f * hru_ha(1), pndflwi - pndflwo, 1e-2f) << day;
        EXPECT_NEAR(load_n(1) + pond_n(1), n_before, 1e-3f) << day;
        EXPECT_TRUE(std::isfinite(pnd_chla(1)) && std::isfinite(pnd_seci(1)));
    }
    EXPECT_TRUE(outflow_seen);
    EXPECT_NEAR(in, out + (pnd_vol(1) - v0), 1e-3 * in);
    EXPECT_NEAR(sed_in, sed_out + (pnd_vol(1) * pnd_sed(1) - sediment0), 1e-4);
}

// A pond whose balance falls below 0.001 m3 ends empty; its seepage gives up
// the deficit first, then its evaporation.
TEST_F(Impoundments, APondThatRunsDryEndsEmptyWithTheDeficitTakenFromSeepageThenEvaporation) {
    pnd_fr(1) = 0.3f;
    bp1(1) = 0.01f;
    bp2(1) = 0.5f;
    pnd_vol(1) = 100.0f;  // 0.1 ha
    pnd_k(1) = 10.0f;     // 240 m3 of seepage
    evpnd(1) = 1.0f;
    pet_day = 5.0f;  // 5 m3 of evaporation
    pnd_no3(1) = 3.0f;
    zero_pond_day();
    subp(1) = 0.0f;
    set_loads(1, 0.0f, 0.0f);
    latno3(1) = no3gw(1) = surqno3(1) = sedorgn(1) = 0.0f;
    hrupond();
    EXPECT_FLOAT_EQ(pnd_vol(1), 0.0f);
    EXPECT_NEAR(pndsep + pndev, 100.0f, 1e-3f);
    EXPECT_NEAR(pndev, 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(pnd_no3(1), 0.0f);
    EXPECT_FLOAT_EQ(pndflwo, 0.0f);
}

TEST_F(Impoundments, APondOutflowHasNoDivisionByATargetOfZeroDaysAndASmallPondFractionIsNoPond) {
    pnd_fr(1) = 0.3f;
    bp1(1) = 0.01f;
    bp2(1) = 0.5f;
    pnd_pvol(1) = 1000.0f;
    pnd_evol(1) = 5000.0f;
    pnd_vol(1) = 4000.0f;
    ndtarg(1) = 0;
    iflod1(1) = 4;
    iflod2(1) = 7;
    i_mo = 8;             // outside the flood season
    sol_sumfc(1) = 0.0f;  // a profile that holds nothing counts as full: the target is the principal volume
    zero_pond_day();
    subp(1) = 0.0f;
    set_loads(1, 0.0f, 0.0f);
    hrupond();
    EXPECT_NEAR(pndflwo, 3000.0f - pndsep - pndev, 1e-2f);
    EXPECT_NEAR(pnd_vol(1), 1000.0f, 1e-2f);

    pnd_fr(1) = 0.01f;
    set_loads(1, 10.0f, 1.0f);
    hrupond();
    EXPECT_FLOAT_EQ(qdr(1), 10.0f);
    EXPECT_FLOAT_EQ(sedyld(1), 1.0f);
}

TEST_F(Impoundments, WetlandBalancesCloseOverASeason) {
    wet_fr(1) = 0.2f;
    bw1(1) = 0.01f;
    bw2(1) = 0.5f;
    wet_nvol(1) = 3000.0f;
    wet_mxvol(1) = 4000.0f;
    wet_vol(1) = 3500.0f;
    wet_sed(1) = 0.0001f;
    wet_nsed(1) = 0.00005f;
    sed_stl(1) = 0.3f;
    wet_k(1) = 0.5f;
    evwet(1) = 0.7f;
    pet_day = 4.0f;
    chlaw(1) = 1.0f;
    secciw(1) = 1.0f;

    const float v0 = wet_vol(1);
    const float sediment0 = wet_vol(1) * wet_sed(1);
    double in = 0, out = 0, sed_in = 0, sed_out = 0;
    bool tenth_seen = false, spill_seen = false;
    for (int day = 1; day <= 120; ++day) {
        zero_pond_day();
        subp(1) = day_rain(day);
        set_loads(1, day_water(day), 0.5f);
        const float n_before = load_n(1) + wetland_n(1);
        const float v_start = wet_vol(1);
        wetlan();
        in += wetflwi + wetpcp;
        out += wetflwo + wetev + wetsep;
        sed_in += wetsedi;
        sed_out += wetsedo + wetsedc;
        const float balance = v_start - wetsep - wetev + wetpcp + wetflwi;
        if (balance > wet_nvol(1) && balance <= wet_mxvol(1)) {
            EXPECT_NEAR(wetflwo, (balance - wet_nvol(1)) / 10.0f, 1e-2f) << day;
            tenth_seen = true;
        }
        if (balance > wet_mxvol(1)) {
            EXPECT_FLOAT_EQ(wet_vol(1), wet_mxvol(1));
            spill_seen = true;
        }
        // Nitrogen without settling rates stays in the wetland or the loads.
        EXPECT_NEAR(load_n(1) + wetland_n(1), n_before, 1e-3f) << day;
    }
    EXPECT_TRUE(tenth_seen);
    EXPECT_TRUE(spill_seen);
    EXPECT_NEAR(in, out + (wet_vol(1) - v0), 1e-3 * in);
    EXPECT_NEAR(sed_in, sed_out + (wet_vol(1) * wet_sed(1) - sediment0), 1e-4);
}

// A wetland whose surface exceeds its draining area gets no inflow from it:
// neither water nor sediment goes negative.
TEST_F(Impoundments, AWetlandWiderThanItsDrainingAreaReceivesNothingFromIt) {
    wet_fr(1) = 0.05f;  // drains 0.5 ha
    bw1(1) = 0.01f;
    bw2(1) = 0.5f;
    wet_vol(1) = 10000.0f;  // 1 ha of surface
    wet_nvol(1) = 20000.0f;
    wet_mxvol(1) = 30000.0f;
    zero_pond_day();
    subp(1) = 10.0f;
    set_loads(1, 20.0f, 2.0f);
    wetlan();
    EXPECT_FLOAT_EQ(wetflwi, 0.0f);
    EXPECT_FLOAT_EQ(wetsedi, 0.0f);
    EXPECT_NEAR(qdr(1), 19.0f, 1e-5f);
    EXPECT_NEAR(sedyld(1), 1.9f, 1e-5f);
    EXPECT_GE(wet_sed(1), 0.0f);
}

class Potholes : public Impoundments {
protected:
    void SetUp() override {
        Impoundments::SetUp();
        // HRU 1 holds the pothole; HRU 2 sends it half of its runoff.
        ipot(1) = 1;
        ipot(2) = 1;
        pot_fr(1) = 1.0f;
        pot_fr(2) = 0.5f;
        imp_trig(1, 1, 1) = 0;  // impounded while entry 1 is in force
        imp_trig(1, 2, 1) = 1;  // released by entry 2
        pot_volx(1) = 3000.0f;
        pot_tile(1) = 50.0f;
        pot_nsed(1) = 100.0f;
        hru_slp(1) = 0.02f;
        evlai = 3.0f;
        laiday(1) = 1.0f;
        pet_day = 3.0f;
        // HRU 2 works with its own counter on an entry that says released: the
        // pothole's state is the pothole HRU's.
        nrelease(2) = 2;
    }
    static void pothole_hru_day(float rain) {
        ihru = 1;
        zero_pond_day();
        qday = 0.0f;
        sedyld(1) = 0.0f;
        surqno3(1) = 0.0f;
        precipday = subp(1) = rain;
        pothole();
    }
    static void contributing_hru_day() {
        ihru = 2;
        zero_pond_day();
        qday = 10.0f;
        sedyld(2) = 2.0f;
        surqno3(2) = 1.0f;
        pothole();
    }
};

// Impound, fill, drain by seepage, evaporation, overflow and tile, then
// release: every m3 that reached the pothole is still in it or left it once,
// with its sediment and nitrate.
TEST_F(Potholes, ThePotholeCycleAccountsForTheWaterOfItsHrus) {
    sed_stl(1) = 0.0f;  // no settling, no nitrate loss: loads must close
    pot_no3l(1) = 0.0f;
    const float c = 10.0f * hru_ha(1);
    const float soil0 = profile_water(1);
    double rain_in = 0, water_out = 0, seepage = 0, evaporation = 0, sediment_out = 0, nitrate_out = 0;
    double contributed = 0, sediment_in = 0, nitrate_in = 0;
    for (int day = 1; day <= 14; ++day) {
        if (day == 12) nrelease(1) = 2;  // the release entry comes into force
        const float rain = day <= 4 ? 25.0f : (day == 12 ? 8.0f : 0.0f);
        const float inflow0 = potflwi(1);
        pothole_hru_day(rain);
        const float taken = potflwi(1) - inflow0;
        if (day < 12) {
            EXPECT_NEAR(taken, rain * c, 1e-2f) << day;  // its rain counted once
        }
        rain_in += taken;
        EXPECT_NEAR(qday, potflwo, 1e-5f);
        water_out += potflwo * c;
        seepage += potsepmm * c;
        evaporation += potevmm * c;
        sediment_out += potsedo;
        nitrate_out += surqno3(1) * hru_ha(1);
        EXPECT_NEAR(sedyld(1), potsedo, 1e-6f);

        contributing_hru_day();
        if (day < 12) {
            EXPECT_FLOAT_EQ(qday, 5.0f);
            contributed += 5.0f * 10.0f * hru_ha(2);
            sediment_in += 1.0f;
            nitrate_in += 0.5f * hru_ha(2);
        } else {
            EXPECT_FLOAT_EQ(qday, 10.0f);  // released: the HRU keeps its runoff
        }
    }
    EXPECT_GT(seepage, 0.0);
    EXPECT_GT(evaporation, 0.0);
    EXPECT_FLOAT_EQ(pot_vol(1), 0.0f);  // drained on the release day
    EXPECT_NEAR(rain_in + contributed, water_out + seepage + evaporation + pot_vol(1), 1e-3 * (rain_in + contributed));
    EXPECT_NEAR(profile_water(1) - soil0, seepage / c, 1e-2);
    EXPECT_NEAR(sediment_in, sediment_out + pot_sed(1), 1e-4);
    EXPECT_NEAR(nitrate_in, nitrate_out + pot_no3(1), 1e-4);
    EXPECT_NEAR(potsedi(1), sediment_in, 1e-4);
}

// A tile outflow that leaves 1 m3 or less takes the rest of the sediment and
// nitrate with it and keeps the HRU's loads of the day.
TEST_F(Potholes, TheLastTileOutflowCarriesTheRestOfTheLoads) {
    pot_vol(1) = 30.0f;
    pot_sed(1) = 0.5f;
    pot_no3(1) = 2.0f;
    sol_k(1, 1) = 0.0f;  // no seepage
    laiday(1) = 5.0f;    // no evaporation
    ihru = 1;
    zero_pond_day();
    qday = 0.0f;
    precipday = subp(1) = 0.0f;
    sedyld(1) = 0.1f;
    surqno3(1) = 0.3f;
    pothole();
    EXPECT_FLOAT_EQ(pot_vol(1), 0.0f);
    EXPECT_NEAR(sedyld(1), 0.6f, 1e-6f);
    EXPECT_NEAR(surqno3(1), 0.3f + 2.0f / 10.0f, 1e-6f);
    EXPECT_FLOAT_EQ(pot_sed(1), 0.0f);
    EXPECT_NEAR(potflwo, 30.0f / 100.0f, 1e-6f);
}

// No maximum volume, a flat HRU, a profile without field capacity: the
// divisions are guarded, the day's values stay finite and the water balance
// still closes.
TEST_F(Potholes, ZeroVolumeSlopeAndFieldCapacityGiveFiniteValues) {
    pot_volx(1) = 0.0f;
    hru_slp(1) = 0.0f;
    sol_sumfc(1) = 0.0f;
    pot_sed(1) = 0.0f;
    pot_no3(1) = 0.0f;
    pothole_hru_day(20.0f);
    for (float v : {potflwo, potsepmm, potevmm, potpcpmm, potsedo, potsa(1), pot_vol(1), pot_sed(1), pot_no3(1),
                    qday, sedyld(1), surqno3(1)})
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_FLOAT_EQ(potsa(1), hru_ha(1));
    EXPECT_NEAR(potflwo + potsepmm + potevmm + pot_vol(1) / 100.0f, 20.0f, 1e-4f);
}

// While the pothole HRU's entry says released, contributing HRUs keep their
// runoff and an empty pothole stays empty.
TEST_F(Potholes, AReleasedPotholeTakesNothing) {
    nrelease(1) = 2;
    nrelease(2) = 1;  // the contributing HRU's own counter does not matter
    pothole_hru_day(10.0f);
    EXPECT_FLOAT_EQ(pot_vol(1), 0.0f);
    EXPECT_FLOAT_EQ(qday, 0.0f);
    contributing_hru_day();
    EXPECT_FLOAT_EQ(qday, 10.0f);
    EXPECT_FLOAT_EQ(sedyld(2), 2.0f);
    EXPECT_FLOAT_EQ(pot_vol(1), 0.0f);
}

}  // namespace
}  // namespace tavisk::testing
