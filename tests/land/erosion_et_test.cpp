// Peak rate, transmission losses and erosion; albedo, soil temperature and
// evapotranspiration of an HRU.
#include <gtest/gtest.h>

#include <cmath>

#include "land/land.hpp"
#include "land_fixture.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

using Erosion = LandHruTest;

// 1000 m3 of runoff at a peak of 1 m3/s with K C P LS CFRG = 0.01:
// 11.8 x (1000 x 1)^0.56 x 0.01 = 5.65 t; 25.4 mm of snow divides it by e^3,
// more than 100 mm lets none leave.
TEST_F(Erosion, MusleSedimentYieldAndSnowCover) {
    icfac = 0;
    idplt(1, 1, 1) = 0;
    sol_cov(1) = 0.0f;  // bare soil without residue: C = 0.8
    usle_mult(1) = 11.8f * 0.01f / 0.8f;
    surfq(1) = 1.0f;  // 1 mm over 1 km2 = 1000 m3
    peakr = 1.0f;
    const struct {
        float snow, expected;
    } cases[] = {{0.0f, 5.65f}, {25.4f, 5.65f / std::exp(3.0f)}, {150.0f, 0.0f}};
    for (const auto& c : cases) {
        sno_hru(1) = c.snow;
        ysed(0);
        EXPECT_NEAR(sedyld(1), c.expected, 0.005f * c.expected + 1e-6f) << c.snow;
        EXPECT_NEAR(cklsp(1), 11.8f * 0.01f, 1e-6f);
    }
}

TEST_F(Erosion, PeakRateByTheModifiedRationalFormula) {
    al5 = 0.3f;
    qday = 10.0f;
    tconc(1) = 2.0f;
    pkq(0);
    // (1 - 0.7^4) x 10 mm / 2 h x 1 km2 / 3.6
    EXPECT_NEAR(peakr, (1.0f - 0.2401f) * 10.0f / 2.0f / 3.6f, 1e-4f);

    // A time of concentration of 0 takes the formula's limit: the runoff at
    // the rate of the wettest half hour, -2 ln(1 - al5) per hour.
    tconc(1) = 0.0f;
    pkq(0);
    EXPECT_NEAR(peakr, -2.0f * std::log(0.7f) * 10.0f / 3.6f, 1e-4f);
}

TEST_F(Erosion, MonthlyHalfHourFractionOfOneOrMoreStaysFinite) {
    ised_det = 1;
    ievent = 0;
    amp_r(1, 1) = 1.0f;
    precipday = 30.0f;
    const int seed = rndseed(idg(6), 1);
    alph(0);
    EXPECT_LT(al5, 1.0f);
    EXPECT_EQ(rndseed(idg(6), 1), seed);  // no draw
    qday = 10.0f;
    pkq(0);
    EXPECT_TRUE(std::isfinite(peakr));
    EXPECT_GT(peakr, 0.0f);
}

// The peak half-hour fraction draws one number from the stream of purpose
// 6, the erosion index one from that of purpose 4, in that order, each a
// triangular draw up to 1 - exp(-125 / rain).
TEST_F(Erosion, HalfHourFractionAndErosionIndexDrawFromTheirStreams) {
    gcycl();
    ised_det = 0;
    ievent = 0;
    precipday = 20.0f;
    amp_r(1, 1) = 0.4f;
    int seed6 = rndseed(idg(6), 1);
    int seed4 = rndseed(idg(4), 1);
    const int other = rndseed(idg(1), 1);
    alph(0);
    eiusle();
    float upper = 1.0f - std::exp(-125.0f / 25.0f);
    EXPECT_FLOAT_EQ(al5, atri(0.02083f, 0.4f, upper, seed6));
    upper = 1.0f - std::exp(-125.0f / 20.0f);
    const float h = atri(0.02083f, 0.4f, upper, seed4);
    EXPECT_EQ(rndseed(idg(6), 1), seed6);
    EXPECT_EQ(rndseed(idg(4), 1), seed4);
    EXPECT_EQ(rndseed(idg(1), 1), other);
    const float intensity = -2.0f * 20.0f * std::log(1.0f - h);
    EXPECT_NEAR(usle_ei, ((std::log10(intensity) - 0.4343f) * 8.9f + 12.1f) * 20.0f * (40.0f * h) / 1000.0f, 1e-4f);
}

TEST_F(Erosion, SubDailyHalfHourFraction) {
    ievent = 2;
    idt = 15;
    nstep = 96;
    for (int k = 1; k <= 97; ++k) precipdt(k) = 0.0f;
    precipdt(10) = 2.0f;
    precipdt(11) = 3.0f;
    precipdt(12) = 1.0f;
    subp(1) = 10.0f;
    alph(0);
    EXPECT_FLOAT_EQ(al5, 0.5f);
    al5 = 0.0f;
    subp(1) = 0.005f;
    alph(0);
    EXPECT_FLOAT_EQ(al5, 0.02083f);
}

TEST_F(Erosion, TransmissionLosses) {
    // No conductivity: nothing changes.
    ch_k(1, 1) = 0.0f;
    qday = 5.0f;
    peakr = 1.0f;
    tran();
    EXPECT_EQ(qday, 5.0f);
    EXPECT_EQ(tloss, 0.0f);

    // A small runoff on a wide, leaky channel is lost whole.
    ch_k(1, 1) = 50.0f;
    ch_w(1, 1) = 10.0f;
    ch_l1(1) = 5.0f;
    qday = 0.01f;
    peakr = 0.001f;
    tran();
    EXPECT_EQ(qday, 0.0f);
    EXPECT_FLOAT_EQ(tloss, 0.01f);

    // A large one loses part; what is lost and what is left add up.
    ch_k(1, 1) = 5.0f;
    ch_w(1, 1) = 2.0f;
    ch_l1(1) = 1.0f;
    qday = 20.0f;
    peakr = 3.0f;
    tran();
    EXPECT_GT(qday, 0.0f);
    EXPECT_GT(tloss, 0.0f);
    EXPECT_NEAR(qday + tloss, 20.0f, 1e-4f);
}

using Evapotranspiration = LandHruTest;

// Hargreaves with the data of the FAO-56 example (45 deg 43' N, 15 July,
// 26.6 and 14.8 deg C, extraterrestrial radiation 40.6 MJ/m2/d): about
// 5.0 mm/day. The maximum radiation of the day stands for 30/37.59 of the
// extraterrestrial radiation.
TEST_F(Evapotranspiration, HargreavesMatchesThePublishedExample) {
    ipet = 2;
    tmx(1) = 26.6f;
    tmn(1) = 14.8f;
    tmpav(1) = 20.7f;
    hru_rmx(1) = 40.6f * 30.0f / 37.59f;
    hru_ra(1) = 25.0f;
    rhd(1) = 0.6f;
    etpot();
    EXPECT_NEAR(pet_day, 5.0f, 0.1f);

    tmx(1) = tmn(1);
    etpot();
    EXPECT_EQ(pet_day, 0.0f);
}

// Priestley-Taylor at 20 deg C, 60 % humidity, 20 of 25 MJ/m2 at sea level,
// worked by hand: ea 2.3396 kPa, slope 0.14482, psychrometric constant
// 0.067235, net long-wave -5.202, net radiation 10.198 MJ/m2,
// latent heat 2.45378 MJ/kg: 1.28 x 0.68294 x 4.1560 = 3.633 mm.
TEST_F(Evapotranspiration, PriestleyTaylorMatchesAHandCalculation) {
    ipet = 0;
    sub_elev(1) = 0.0f;
    tmpav(1) = 20.0f;
    rhd(1) = 0.6f;
    hru_ra(1) = 20.0f;
    hru_rmx(1) = 25.0f;
    sno_hru(1) = 0.0f;
    etpot();
    EXPECT_NEAR(pet_day, 3.633f, 0.01f * 3.633f);
    EXPECT_NEAR(vpd, 2.3396f * 0.4f, 1e-3f);
}

// Penman-Monteith with a CO2 concentration at and above the one where the
// canopy resistance's factor reaches 0: a finite, positive rate.
TEST_F(Evapotranspiration, PenmanMonteithAtHighCarbonDioxideStaysFinite) {
    ipet = 1;
    tmpav(1) = 20.0f;
    rhd(1) = 0.5f;
    hru_ra(1) = 20.0f;
    hru_rmx(1) = 25.0f;
    u10(1) = 0.0f;
    idplt(1, 1, 1) = 1;
    igro(1) = 1;
    gsi(1) = 0.006f;
    vpd2(1) = 0.1f;
    laiday(1) = 3.0f;
    cht(1) = 0.8f;
    float normal = 0.0f;
    for (float concentration : {330.0f, 1155.0f, 2000.0f}) {
        co2(1) = concentration;
        etpot();
        EXPECT_TRUE(std::isfinite(pet_day) && std::isfinite(ep_max)) << concentration;
        EXPECT_GT(pet_day, 0.0f) << concentration;
        EXPECT_GE(ep_max, 0.0f) << concentration;
        EXPECT_LE(ep_max, pet_day) << concentration;
        if (concentration == 330.0f) normal = pet_day;
        else EXPECT_LT(pet_day, normal) << concentration;
    }
    EXPECT_FLOAT_EQ(u10(1), 0.01f);
}

TEST_F(Evapotranspiration, AlbedoOfSnowSoilAndCover) {
    sno_hru(1) = 1.0f;
    albedo();
    EXPECT_FLOAT_EQ(albday, 0.8f);
    sno_hru(1) = 0.0f;
    laiday(1) = 0.0f;
    albedo();
    EXPECT_FLOAT_EQ(albday, 0.15f);
}

TEST_F(Evapotranspiration, SoilTemperatureStaysFiniteForAnyBulkDensity) {
    tmpav(1) = 10.0f;
    tmx(1) = 15.0f;
    tmn(1) = 5.0f;
    hru_ra(1) = 15.0f;
    for (float density : {1.1f, 1.6f, 2.47222f, 2.6f}) {
        sol_avbd(1) = density;
        for (int ly = 1; ly <= 3; ++ly) sol_tmp(ly, 1) = 5.0f;
        solt();
        for (int ly = 1; ly <= 3; ++ly) {
            EXPECT_TRUE(std::isfinite(sol_tmp(ly, 1))) << density;
            EXPECT_GT(sol_tmp(ly, 1), 5.0f) << density;
            EXPECT_LT(sol_tmp(ly, 1), 15.0f) << density;
        }
    }
}

TEST_F(Evapotranspiration, CanopyWaterSnowAndSoilEvaporation) {
    // Less demand than canopy water: the rest stays, nothing else evaporates.
    canstor(1) = 3.0f;
    pet_day = 2.0f;
    const float before = soil_water();
    etact();
    EXPECT_FLOAT_EQ(canstor(1), 1.0f);
    EXPECT_FLOAT_EQ(canev, 2.0f);
    EXPECT_EQ(es_day, 0.0f);
    EXPECT_EQ(soil_water(), before);

    // Bare soil: what the layers lose is the soil evaporation, at most 80 %
    // of a layer, and none below 500 mm.
    canstor(1) = 0.0f;
    canev = 0.0f;
    pet_day = 8.0f;
    laiday(1) = 0.0f;
    sno_hru(1) = 0.0f;
    tmpav(1) = 20.0f;
    set_soil({{10.0f, 50.0f, 0.2f}, {600.0f, 20.0f, 0.2f}, {1200.0f, 8.0f, 0.2f}});
    for (int ly = 1; ly <= 3; ++ly) sol_st(ly, 1) = sol_fc(ly, 1);
    const float deep = sol_st(3, 1);
    const float start = soil_water();
    etact();
    EXPECT_GT(es_day, 0.0f);
    EXPECT_NEAR(start - soil_water(), es_day, 1e-4f);
    EXPECT_NEAR(sol_sw(1), soil_water(), 1e-5f);
    EXPECT_GE(sol_st(1, 1), 0.2f * 2.0f - 1e-6f);
    EXPECT_EQ(sol_st(3, 1), deep);

    // Snow sublimates first on a day above 0 deg C; es_day holds both.
    for (int ly = 1; ly <= 3; ++ly) sol_st(ly, 1) = sol_fc(ly, 1);
    sno_hru(1) = 0.3f;
    snoev = 0.0f;
    const float soil_before = soil_water();
    etact();
    EXPECT_FLOAT_EQ(snoev, 0.3f);
    EXPECT_EQ(sno_hru(1), 0.0f);
    EXPECT_NEAR(es_day, snoev + (soil_before - soil_water()), 1e-4f);
}

TEST_F(Evapotranspiration, PotholeWaterAndBandSnow) {
    // A pothole holding water takes the soil's evaporation demand.
    pet_day = 6.0f;
    laiday(1) = 0.0f;
    tmpav(1) = 15.0f;
    pot_vol(1) = 1.0f;
    const float start = soil_water();
    etact();
    EXPECT_EQ(es_day, 0.0f);
    EXPECT_EQ(soil_water(), start);

    // Elevation bands with 0.01 mm of snow or less over the HRU: all of the
    // snow of the bands above 0 deg C sublimates.
    pot_vol(1) = 0.0f;
    elevb(1, 1) = 300.0f;
    elevb(2, 1) = 500.0f;
    elevb_fr(1, 1) = 0.5f;
    elevb_fr(2, 1) = 0.5f;
    elevb_fr(3, 1) = 0.0f;
    snoeb(1, 1) = 0.01f;
    snoeb(2, 1) = 0.01f;
    tavband(1, 1) = 2.0f;
    tavband(2, 1) = 1.0f;
    sno_hru(1) = 0.01f;
    snoev = 0.0f;
    etact();
    EXPECT_EQ(snoeb(1, 1), 0.0f);
    EXPECT_EQ(snoeb(2, 1), 0.0f);
    EXPECT_NEAR(snoev, 0.01f, 1e-7f);
    EXPECT_NEAR(sno_hru(1), 0.0f, 1e-7f);

    // Fractions without band elevations are no bands for the weather and the
    // snow, which keep the HRU's one pack: the sublimation takes it too.
    elevb(1, 1) = 0.0f;
    elevb(2, 1) = 0.0f;
    snoeb(1, 1) = 5.0f;
    snoeb(2, 1) = 5.0f;
    sno_hru(1) = 0.3f;
    snoev = 0.0f;
    etact();
    EXPECT_FLOAT_EQ(snoev, 0.3f);
    EXPECT_EQ(sno_hru(1), 0.0f);
    EXPECT_EQ(snoeb(1, 1), 5.0f);
    EXPECT_EQ(snoeb(2, 1), 5.0f);
}

}  // namespace
}  // namespace tavisk::testing
