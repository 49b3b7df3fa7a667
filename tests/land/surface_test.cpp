// Surface runoff of an HRU, canopy interception and snow: runoff by the
// curve number, Green & Ampt and water-balance methods, cracks, the runoff
// lag, and the rain that interception and snow leave for the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "land/land.hpp"
#include "land_fixture.hpp"
#include "platform/stop.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

using SurfaceRunoff = LandHruTest;

// Curve-number runoff of one day against worked values: the published
// example of a CN of 80 with 5 inches of rain (2.89 inches of runoff), the
// retention floor of 3 mm, and rain that the initial abstraction takes.
TEST_F(SurfaceRunoff, CurveNumberRunoffMatchesWorkedValues) {
    const struct {
        float cn, rain, runoff;
    } cases[] = {
        {80.0f, 127.0f, 73.4f},        // 2.89 in = 73.4 mm
        {98.83269f, 10.0f, 7.1258f},   // 9.4^2 / 12.4
        {60.0f, 5.0f, 0.0f},           // r = 169.33, all rain abstracted
    };
    for (const auto& c : cases) {
        surfq(1) = 0.0f;
        cnday(1) = c.cn;
        precipday = c.rain;
        surq_daycn();
        EXPECT_NEAR(surfq(1), c.runoff, 0.01f * c.runoff + 0.001f) << c.cn << " " << c.rain;
    }
}

TEST_F(SurfaceRunoff, DailyCurveNumberFromRetentionAndFrozenSoil) {
    // A retention of 3 mm or less gives the top curve number.
    icn = 1;
    sci(1) = 1.0f;
    dailycn();
    EXPECT_FLOAT_EQ(cnday(1), 98.83269f);
    sci(1) = 100.0f;
    dailycn();
    EXPECT_NEAR(cnday(1), 25400.0f / 354.0f, 1e-3f);

    // Frozen second layer: the retention shrinks to smx (1 - exp(-cn_froz r)).
    sol_tmp(2, 1) = -1.0f;
    dailycn();
    const float frozen_r = smx(1) * (1.0f - std::exp(-0.000862f * 100.0f));
    EXPECT_GT(cnday(1), 25400.0f / 354.0f);
    EXPECT_NEAR(cnday(1), frozen_r <= 3.0f ? 98.83269f : 25400.0f / (frozen_r + 254.0f), 1e-3f);
}

// Green & Ampt on a one-hour storm of 40 mm in 5-minute steps on a soil
// with a known effective conductivity and suction: the infiltrated depth
// against an independent solution of the implicit equation step by step
// (Newton's method in double precision).
TEST_F(SurfaceRunoff, GreenAmptStormInfiltratesTheHandCalculatedDepth) {
    ievent = 1;
    idt = 5;
    nstep = 288;
    sol_k(1, 1) = 5.0f;
    cnday(1) = 75.0f;
    wfsh(1) = 110.0f;
    sol_sw(1) = 0.5f * sol_sumfc(1);
    for (int k = 1; k <= 289; ++k) precipdt(k) = 0.0f;
    for (int k = 2; k <= 13; ++k) precipdt(k) = 40.0f / 12.0f;
    precipday = 40.0f;
    surfq(1) = 0.0f;
    surq_greenampt();

    // Hand calculation: K = 56.82 ks^0.286 / (1 + 0.051 e^(0.062 CN)) - 2,
    // psi = (1 - 0.5) x 0.45 x 0.95 x 110; the first step infiltrates fully
    // (start rate 2000 mm/h), later steps are limited by the capacity at the
    // start of the step: f = K (psi / F + 1).
    const double k_eff = 56.82 * std::pow(5.0, 0.286) / (1.0 + 0.051 * std::exp(0.062 * 75.0)) - 2.0;
    const double psi = 0.5 * 0.45 * 0.95 * 110.0;
    const double dt = 5.0 / 60.0;
    const double step = 40.0 / 12.0;
    double infiltrated = step;
    for (int s = 2; s <= 12; ++s) {
        const double capacity = k_eff * (psi / (infiltrated + 1e-6) + 1.0);
        if (step / dt <= capacity) {
            infiltrated += step;
            continue;
        }
        double f = infiltrated + step;
        for (int n = 0; n < 50; ++n) {
            const double g = f - infiltrated - k_eff * dt - psi * std::log((f + psi) / (infiltrated + psi));
            f -= g / (1.0 - psi / (f + psi));
        }
        infiltrated = f;
    }
    EXPECT_GT(surfq(1), 1.0f);
    EXPECT_NEAR(40.0f - surfq(1), infiltrated, 0.01 * infiltrated);
    // 40 mm > 12 mm: the next day starts from the last rate.
    EXPECT_EQ(swtrg(1), 1);
    EXPECT_GT(newrti(1), 0.0f);
}

// A long storm of 60 mm/h for six hours on a fine and a coarse soil, in
// steps of 1, 15 and 60 minutes: the runoff against the same stepwise
// Green & Ampt rules with each ponded step's implicit equation solved to
// its root in double precision. Short steps on a fine soil are where a
// loosely stopped iteration falls short of the root.
class GreenAmptSteps : public LandHruTest {
protected:
    GreenAmptSteps() { counts.mstep = 1440; }
};

TEST_F(GreenAmptSteps, PondedStepsReachTheRootOfTheirEquation) {
    const struct {
        const char* soil;
        float ks, cn, suction;
    } soils[] = {
        {"clay", 0.5f, 90.0f, 316.0f},
        {"loamy sand", 30.0f, 65.0f, 50.0f},
    };
    for (const auto& soil : soils) {
        for (int minutes : {1, 15, 60}) {
            ievent = 2;
            idt = minutes;
            nstep = 1440 / minutes;
            sol_k(1, 1) = soil.ks;
            cnday(1) = soil.cn;
            wfsh(1) = soil.suction;
            sol_sw(1) = 0.3f * sol_sumfc(1);
            swtrg(1) = 0;
            const int storm_steps = 360 / minutes;
            const float step_rain = 60.0f * static_cast<float>(minutes) / 60.0f;
            for (int k = 1; k <= precipdt.extent(1); ++k) precipdt(k) = 0.0f;
            for (int k = 2; k <= storm_steps + 1; ++k) precipdt(k) = step_rain;
            for (int h = 1; h <= 24; ++h) hhqday(h) = 0.0f;
            surfq(1) = 0.0f;
            surq_greenampt();

            // The same rules in double: a step infiltrates all its rain while
            // the rate at its start exceeds the intensity, else solves
            // F = F0 + K dt + psi ln((F + psi) / (F0 + psi)) by Newton's
            // method to the last digit.
            const double k_eff =
                56.82 * std::pow(static_cast<double>(soil.ks), 0.286) / (1.0 + 0.051 * std::exp(0.062 * soil.cn)) -
                2.0;
            const double psi = (1.0 - 0.3) * 0.45 * 0.95 * soil.suction;
            const double dt = minutes / 60.0;
            const double intensity = 60.0;
            double rate = 2000.0, infiltrated = 0.0, rain = 0.0, excess = 0.0, runoff = 0.0;
            int ponded = 0;
            for (int step = 1; step <= nstep; ++step) {
                const double step_intensity = step <= storm_steps ? intensity : 0.0;
                rain += step_intensity * dt;
                if (step_intensity <= rate) {
                    infiltrated += step_intensity * dt;
                    excess = std::max(excess, 0.0);
                } else {
                    ++ponded;
                    double f = infiltrated + k_eff * dt;
                    for (int n = 0; n < 200; ++n)
                        f -= (f - infiltrated - k_eff * dt - psi * std::log((f + psi) / (infiltrated + psi))) /
                             (1.0 - psi / (f + psi));
                    infiltrated = f;
                    runoff += std::max(0.0, rain - f - excess);
                    excess = rain - f;
                }
                rate = k_eff * (psi / (infiltrated + 1e-6) + 1.0);
            }
            ASSERT_GT(ponded, 2) << soil.soil << " " << minutes;
            EXPECT_NEAR(surfq(1), runoff, 2e-4 * (360.0 - runoff) + 1e-3)
                << soil.soil << ", " << minutes << "-minute steps: infiltration " << 360.0f - surfq(1)
                << " mm against " << 360.0 - runoff << " mm";
            float hours = 0.0f;
            for (int h = 1; h <= 24; ++h) hours += hhqday(h);
            EXPECT_NEAR(hours, surfq(1), 1e-3f * surfq(1)) << soil.soil << " " << minutes;
        }
    }
}

TEST_F(SurfaceRunoff, GreenAmptWithoutSuctionOrRainStaysFinite) {
    ievent = 1;
    idt = 60;
    nstep = 24;
    // No moisture deficit, no suction: the infiltration is the conductivity.
    wfsh(1) = 0.0f;
    sol_k(1, 1) = 5.0f;
    cnday(1) = 75.0f;
    for (int k = 2; k <= 5; ++k) precipdt(k) = 20.0f;
    surfq(1) = 0.0f;
    surq_greenampt();
    // The first hour infiltrates at the start rate; each later one takes K.
    const double k_eff = 56.82 * std::pow(5.0, 0.286) / (1.0 + 0.051 * std::exp(0.062 * 75.0)) - 2.0;
    EXPECT_NEAR(surfq(1), 3.0 * (20.0 - k_eff), 1e-3);

    // 0.1 mm or less: nothing, and the carried state is left alone.
    swtrg(1) = 0;
    for (int k = 1; k <= 25; ++k) precipdt(k) = 0.0f;
    precipdt(3) = 0.1f;
    surfq(1) = 0.0f;
    surq_greenampt();
    EXPECT_EQ(surfq(1), 0.0f);
    EXPECT_EQ(swtrg(1), 0);
}

// The water-balance method: the soil name selects it and carries the
// storage coefficient in characters 5-8.
TEST_F(SurfaceRunoff, WaterBalanceMethodFromTheSoilName) {
    snam(1) = "1abc0.80xyz";
    ievent = 0;
    sol_sw(1) = 20.0f;
    precipday = 200.0f;
    surfq(1) = 0.0f;
    volq();
    const float pores = 0.45f * 10.0f + 0.45f * 390.0f;
    EXPECT_NEAR(edc(1), 0.8f, 1e-6f);
    EXPECT_NEAR(surfq(1), 200.0f - (0.8f * pores - 20.0f), 1e-3f);
    EXPECT_NEAR(inflpcp + surfq(1), 200.0f, 1e-4f);

    // Two implied decimals without a point.
    snam(1) = "1abc 80";
    surfq(1) = 0.0f;
    volq();
    EXPECT_NEAR(edc(1), 0.8f, 1e-6f);

    snam(1) = "1abcxyz";
    try {
        volq();
        FAIL() << "a soil name without a number in characters 5-8 must stop the run";
    } catch (const RunStopped& stopped) {
        EXPECT_NE(stopped.message().find("HRU 1"), std::string::npos) << stopped.message();
        EXPECT_NE(stopped.message().find("characters 5-8"), std::string::npos) << stopped.message();
    }
}

TEST_F(SurfaceRunoff, CracksOfAGravelLayerAndCrackFlow) {
    // A layer that holds nothing at field capacity has no crack volume.
    set_soil({{300.0f, 50.0f, 0.0f}});
    crackvol();
    EXPECT_EQ(volcr(1, 1), 0.0f);
    EXPECT_EQ(voltot, 0.0f);

    set_soil({{10.0f, 20.0f, 0.2f}, {500.0f, 5.0f, 0.2f}});
    sol_st(2, 1) = 0.2f * sol_fc(2, 1);
    sol_sw(1) = soil_water();
    volcr(2, 1) = 0.0f;
    crackvol();  // a dry profile opens its cracks 1 % of the way a day
    const float potential = crdep(2, 1) * 0.8f;
    EXPECT_NEAR(volcr(2, 1), 0.01f * potential, 1e-5f);

    // Runoff smaller than the crack volume leaves none.
    voltot = 5.0f;
    surfq(1) = 3.0f;
    crackflow();
    EXPECT_EQ(surfq(1), 0.0f);
}

TEST_F(SurfaceRunoff, LagStorageReleasesItsShare) {
    brt(1) = 0.25f;
    surf_bs(1, 1) = 4.0f;
    surfq(1) = 8.0f;
    surfst_h2o();
    EXPECT_FLOAT_EQ(qday, 3.0f);
    EXPECT_FLOAT_EQ(surf_bs(1, 1), 9.0f);
    EXPECT_FLOAT_EQ(bsprev, 4.0f);

    // Hourly: 24 releases of brt/24 of the storage of the hour.
    ievent = 3;
    surf_bs(1, 1) = 0.0f;
    for (int h = 1; h <= 24; ++h) hhqday(h) = h == 1 ? 24.0f : 0.0f;
    surfst_h2o();
    float released = 0.0f;
    for (int h = 1; h <= 24; ++h) released += hhqday(h);
    EXPECT_FLOAT_EQ(qday, released);
    EXPECT_NEAR(qday + surf_bs(1, 1), 24.0f, 1e-4f);
    EXPECT_NEAR(hhqday(1), 0.25f * 24.0f / 24.0f, 1e-5f);
}

// The surface step draws from the HRU's streams only for the peak
// half-hour fraction (purpose 6) and, on a day with runoff, the erosion
// index (purpose 4), one number each; a dry day draws nothing.
TEST_F(SurfaceRunoff, DrawsOneNumberEachForTheHalfHourAndTheErosionIndex) {
    ised_det = 0;
    usle_mult(1) = 0.3f;
    tmpav(1) = 15.0f;
    tmx(1) = 20.0f;
    int seeds[11];
    for (int row = 1; row <= 10; ++row) seeds[row] = rndseed(row, 1);

    subp(1) = 0.0f;
    start_day();
    surface();
    for (int row = 1; row <= 10; ++row) EXPECT_EQ(rndseed(row, 1), seeds[row]) << row;

    subp(1) = 80.0f;
    start_day();
    surface();
    ASSERT_GT(qday, 0.0001f);
    ASSERT_GT(peakr, 0.0f);
    int expected6 = seeds[idg(6)];
    int expected4 = seeds[idg(4)];
    aunif(expected6);
    aunif(expected4);
    for (int row = 1; row <= 10; ++row) {
        const int expected = row == idg(6) ? expected6 : row == idg(4) ? expected4 : seeds[row];
        EXPECT_EQ(rndseed(row, 1), expected) << row;
    }
    EXPECT_GT(usle_ei, 0.0f);
    EXPECT_GT(sedyld(1), 0.0f);
}

// The water held on the canopy leaves the rain that reaches the ground once,
// in every mode: the day total and the steps alike.
class Interception : public LandHruTest {
protected:
    void SetUp() override {
        LandHruTest::SetUp();
        idplt(1, 1, 1) = 1;
        blai(1) = 4.0f;
        laiday(1) = 4.0f;
        canmx(1) = 2.0f;
        canstor(1) = 0.0f;
        tmpav(1) = 15.0f;
        tmx(1) = 20.0f;
    }
    static float step_sum() {
        float sum = 0.0f;
        for (int k = 1; k <= nstep + 1; ++k) sum += precipdt(k);
        return sum;
    }
    static float hour_sum() {
        float sum = 0.0f;
        for (int h = 1; h <= 24; ++h) sum += hhprecip(h);
        return sum;
    }
};

TEST_F(Interception, OneMillimetreOnAnEmptyCanopyStaysOnIt) {
    precipday = 1.0f;
    canopyint();
    EXPECT_EQ(precipday, 0.0f);
    EXPECT_FLOAT_EQ(canstor(1), 1.0f);
}

TEST_F(Interception, EveryFormOfTheRainLosesTheHeldWaterOnce) {
    for (int mode : {0, 1, 2, 3}) {
        ievent = mode;
        idt = 60;
        nstep = 24;
        canstor(1) = 0.5f;  // room for 1.5 mm
        for (int k = 1; k <= 25; ++k) precipdt(k) = 0.0f;
        for (int h = 1; h <= 24; ++h) hhprecip(h) = 0.0f;
        precipdt(2) = 1.0f;
        precipdt(3) = 3.0f;
        hhprecip(1) = 1.0f;
        hhprecip(2) = 3.0f;
        precipday = 4.0f;
        canopyint();
        EXPECT_FLOAT_EQ(canstor(1), 2.0f) << mode;
        EXPECT_FLOAT_EQ(precipday, 2.5f) << mode;
        EXPECT_FLOAT_EQ(step_sum(), 2.5f) << mode;
        EXPECT_FLOAT_EQ(hour_sum(), 2.5f) << mode;
        EXPECT_EQ(precipdt(2), 0.0f) << mode;  // the first rain is taken first
    }
}

TEST_F(Interception, ElevationBandsDoNotHandBackTheHeldWater) {
    elevb(1, 1) = 300.0f;
    elevb(2, 1) = 500.0f;
    elevb_fr(1, 1) = 0.5f;
    elevb_fr(2, 1) = 0.5f;
    for (int b = 3; b <= 10; ++b) elevb_fr(b, 1) = -1.0f;
    pcpband(1, 1) = 9.0f;
    pcpband(2, 1) = 11.0f;
    tavband(1, 1) = tavband(2, 1) = 12.0f;
    tmxband(1, 1) = tmxband(2, 1) = 0.0f;  // no melt
    precipday = 10.0f;
    canopyint();
    EXPECT_FLOAT_EQ(canstor(1), 2.0f);
    snom();
    EXPECT_NEAR(precipday + canstor(1), 10.0f, 1e-5f);

    // A snowing band takes its share of what the canopy left.
    canstor(1) = 0.0f;
    snofall = 0.0f;
    tavband(1, 1) = -5.0f;
    precipday = 10.0f;
    canopyint();
    snom();
    EXPECT_NEAR(precipday + snofall + canstor(1), 10.0f, 1e-5f);
    EXPECT_NEAR(snoeb(1, 1), 9.0f * 0.8f, 1e-5f);
}

class Snow : public LandHruTest {};

TEST_F(Snow, SnowfallAndMeltWithoutBands) {
    // At the snowfall temperature it snows; the steps and hours go to 0.
    nstep = 24;
    idt = 60;
    tmpav(1) = 1.0f;
    tmx(1) = 0.0f;
    precipday = 6.0f;
    precipdt(2) = 6.0f;
    hhprecip(1) = 6.0f;
    snom();
    EXPECT_FLOAT_EQ(sno_hru(1), 6.0f);
    EXPECT_FLOAT_EQ(snofall, 6.0f);
    EXPECT_EQ(precipday, 0.0f);
    EXPECT_EQ(precipdt(2), 0.0f);
    EXPECT_EQ(hhprecip(1), 0.0f);

    // Melt on day 81 with the mean melt factor, from the subbasin's melt
    // base (the basin value differs and is not used).
    sub_smfmx(1) = 6.0f;
    sub_smfmn(1) = 2.0f;
    sub_smtmp(1) = 0.0f;
    smtmp = 3.0f;
    sno_hru(1) = 50.0f;  // fully covered
    snotmp(1) = 0.0f;
    timp = 1.0f;
    tmpav(1) = 4.0f;
    tmx(1) = 8.0f;
    iida = 81;
    precipday = 0.0f;
    snomlt = 0.0f;
    snom();
    // pack temperature 4, melt ((4 + 8) / 2 - 0) x 4 = 24 mm
    EXPECT_NEAR(snomlt, 24.0f, 1e-4f);
    EXPECT_NEAR(sno_hru(1), 26.0f, 1e-4f);
    EXPECT_NEAR(precipday, 24.0f, 1e-4f);
    EXPECT_NEAR(precipdt(2), 1.0f, 1e-5f);
    EXPECT_NEAR(hhprecip(5), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace tavisk::testing
