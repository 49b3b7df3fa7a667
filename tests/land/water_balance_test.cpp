// A year of one HRU through the water routines of the land phase, in the
// order of the HRU day: precipitation = evapotranspiration + surface runoff
// (with transmission losses and the change of the lag storage) + lateral,
// tile and bottom percolation + the change of soil water, snow and canopy
// water, to rounding, for each runoff method, frozen soil and snow pack.
// The one stated inexactness: the lag storage and a layer after
// percolation are kept at least 1e-6 mm, which may add that much a day.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "land/land.hpp"
#include "land_fixture.hpp"
#include "simulation/simulation.hpp"
#include "weather/weather.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

struct YearCase {
    const char* name;
    int method;  // ievent
    bool cold;   // a winter with a snow pack and frozen soil
    bool canopy;
    bool bands;
    bool cracks;
    bool tile;
    bool water_balance = false;  // the soil name selects the water-balance runoff method
};

class YearBalance : public LandHruTest, public ::testing::WithParamInterface<YearCase> {
protected:
    void SetUp() override {
        LandHruTest::SetUp();
        const YearCase& c = GetParam();
        ievent = c.method;
        idt = c.method == 0 ? 0 : 60;
        nstep = c.method == 0 ? 0 : 24;
        icrk = c.cracks ? 1 : 0;
        // Runoff once the top two layers hold 80 % of their pores.
        if (c.water_balance) snam(1) = "1wb 0.80";
        if (c.tile) {
            ddrain(1) = 900.0f;
            dep_imp(1) = 1400.0f;
        }
        if (c.canopy) {
            idplt(1, 1, 1) = 1;
            blai(1) = 4.0f;
            laiday(1) = 2.5f;
            canmx(1) = 3.0f;
            cvm(1) = std::log(0.2f);
        }
        if (c.bands) {
            elevb(1, 1) = 300.0f;
            elevb(2, 1) = 700.0f;
            elevb_fr(1, 1) = 0.6f;
            elevb_fr(2, 1) = 0.4f;
            for (int b = 3; b <= 10; ++b) elevb_fr(b, 1) = -1.0f;
        }
        ch_k(1, 1) = 2.0f;
        ch_w(1, 1) = 3.0f;
        usle_mult(1) = 0.3f;
        ipet = 0;
    }

    // The day's weather: a seasonal temperature and radiation, rain on
    // every third day in a cycle of amounts, falling in hours 3 to 6.
    void weather(int day) {
        const YearCase& c = GetParam();
        const float season = std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(day - 105) / 365.0f);
        tmpav(1) = (c.cold ? 1.0f : 17.0f) + 14.0f * season;
        tmx(1) = tmpav(1) + 5.0f;
        tmn(1) = tmpav(1) - 5.0f;
        hru_ra(1) = 14.0f + 9.0f * season;
        hru_rmx(1) = 1.25f * hru_ra(1) + 3.0f;
        rhd(1) = 0.65f;
        u10(1) = 2.0f;
        static constexpr float amounts[6] = {2.0f, 8.0f, 25.0f, 60.0f, 5.0f, 15.0f};
        const float rain = day % 3 == 0 ? amounts[(day / 3) % 6] : 0.0f;
        subp(1) = rain;
        static constexpr float shares[4] = {0.1f, 0.4f, 0.3f, 0.2f};
        for (int h = 1; h <= 24; ++h) {
            const float part = h >= 3 && h <= 6 ? rain * shares[h - 3] : 0.0f;
            hhsubp(1, h) = part;
            if (nstep == 24) rainsub(1, h) = part;
        }
        if (c.bands) {
            pcpband(1, 1) = 0.9f * rain;
            pcpband(2, 1) = 1.15f * rain;
            tavband(1, 1) = tmpav(1) + 1.5f;
            tavband(2, 1) = tmpav(1) - 1.5f;
            tmxband(1, 1) = tmx(1) + 1.5f;
            tmxband(2, 1) = tmx(1) - 1.5f;
        }
    }

    // The water steps of the HRU day.
    static void hru_day() {
        start_day();
        albedo();
        solt();
        surface();
        inflpcp = std::max(0.0f, precipday - surfq(1));
        percmain();
        etpot();
        etact();
        wattable();
        gwmod();
        watuse();
        watbal();
    }
};

TEST_P(YearBalance, WaterIsAccountedForEveryDay) {
    const YearCase& c = GetParam();
    double residual_sum = 0.0;
    double worst = 0.0;
    double rain_sum = 0.0, runoff_sum = 0.0, et_sum = 0.0;
    double recharge = 0.0, return_flow = 0.0, revap = 0.0;
    const double aquifers_start = static_cast<double>(shallst(1)) + deepst(1);
    int frozen_days = 0, snow_days = 0, runoff_days = 0;

    for (int day = 1; day <= 365; ++day) {
        iida = day;
        i_mo = 1 + (day - 1) / 31 > 12 ? 12 : 1 + (day - 1) / 31;
        nd_30 = (day - 1) % 30 + 1;
        weather(day);
        const double sw0 = soil_water(), snow0 = sno_hru(1), canopy0 = canstor(1), lag0 = surf_bs(1, 1);

        hru_day();
        ASSERT_TRUE(day_values_finite()) << c.name << " day " << day;

        double input = subp(1);
        if (c.bands) input = static_cast<double>(pcpband(1, 1)) * 0.6f + static_cast<double>(pcpband(2, 1)) * 0.4f;
        const double et = static_cast<double>(canev) + es_day;
        const double out = static_cast<double>(qday) + tloss + latq(1) + qtile + sepbtm(1);
        const double change = (soil_water() - sw0) + (sno_hru(1) - snow0) + (canstor(1) - canopy0) +
                              (surf_bs(1, 1) - lag0);
        const double residual = input - et - out - change;
        residual_sum += residual;
        worst = std::max(worst, std::fabs(residual));
        rain_sum += input;
        runoff_sum += qday;
        et_sum += et;
        recharge += rchrg(1);
        return_flow += gw_q(1);
        revap += revapday;
        if (sol_tmp(2, 1) <= 0.0f) ++frozen_days;
        if (sno_hru(1) > 1.0f) ++snow_days;
        if (qday > 0.01f) ++runoff_days;
    }

    EXPECT_LT(worst, 5e-4) << c.name;
    EXPECT_LT(std::fabs(residual_sum), 5e-3) << c.name << ": " << residual_sum << " mm of " << rain_sum;
    EXPECT_GT(runoff_sum, 1.0) << c.name;
    EXPECT_GT(et_sum, 100.0) << c.name;
    if (c.cold) {
        EXPECT_GT(frozen_days, 20) << c.name;
        EXPECT_GT(snow_days, 20) << c.name;
    } else {
        EXPECT_EQ(snow_days, 0) << c.name;
    }
    EXPECT_GT(runoff_days, 10) << c.name;

    // The aquifers keep what recharge brings, less return flow and revap.
    const double aquifers_end = static_cast<double>(shallst(1)) + deepst(1);
    EXPECT_NEAR(aquifers_end - aquifers_start, recharge - return_flow - revap, 0.05) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    OneHru, YearBalance,
    ::testing::Values(YearCase{"curve_number", 0, false, true, false, false, false},
                      YearCase{"curve_number_cold", 0, true, false, false, false, true},
                      YearCase{"curve_number_bands", 0, true, true, true, false, false},
                      YearCase{"green_ampt_daily_cold", 1, true, true, false, false, false},
                      YearCase{"green_ampt_sub_daily_cracks", 2, false, true, false, true, false},
                      YearCase{"green_ampt_hourly_lag", 3, true, true, false, true, true},
                      YearCase{"water_balance_daily", 0, false, true, false, false, false, true},
                      YearCase{"water_balance_hourly_lag", 3, true, false, false, true, true, true}),
    [](const ::testing::TestParamInfo<YearCase>& param_info) { return std::string(param_info.param.name); });

// A year of generated weather over three elevation bands, through the day's
// weather and the water routines: the precipitation that the weather reports
// is the water that reaches the bands, whatever the band fractions add up to
// (the subbasin reader only warns of a sum below 0.99). A cold climate gives
// band snow packs, snowfall, melt and sublimation from the bands.
struct BandCase {
    const char* name;
    float fraction_sum;
};

class BandBalance : public LandHruTest, public ::testing::WithParamInterface<BandCase> {
protected:
    void SetUp() override {
        LandHruTest::SetUp();
        nhru = 1;
        subtot = 1;
        hru1(1) = 1;
        hrutot(1) = 1;
        // Hargreaves: the demand that sublimates snow does not hinge on the
        // radiation a snow cover reflects.
        ipet = 2;
        pcpsim = tmpsim = slrsim = rhsim = wndsim = 2;
        idist = 0;
        sub_lat(1) = 50.0f;
        latsin(1) = std::sin(50.0f / 57.296f);
        latcos(1) = std::cos(50.0f / 57.296f);
        for (int m = 1; m <= 12; ++m) {
            const float season = std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(m - 4) / 12.0f);
            tmpmx(m, 1) = 9.0f + 12.0f * season;
            tmpmn(m, 1) = tmpmx(m, 1) - 9.0f;
            tmpstdmx(m, 1) = 3.0f;
            tmpstdmn(m, 1) = 3.0f;
            pcp_stat(m, 1, 1) = 9.0f;
            pcp_stat(m, 2, 1) = 7.0f;
            pcp_stat(m, 3, 1) = 1.5f;
            pr_w(1, m, 1) = 0.25f;
            pr_w(2, m, 1) = 0.55f;
            pr_w(3, m, 1) = 0.25f / 0.7f;
            pcf(m, 1) = 1.0f;
            solarav(m, 1) = 12.0f + 8.0f * season;
            dewpt(m, 1) = tmpmn(m, 1);
            wndav(m, 1) = 3.0f;
        }
        welev(1) = 500.0f;
        tlaps(1) = -6.0f;
        plaps(1) = 20.0f;
        const float heights[3] = {300.0f, 700.0f, 1100.0f};
        const float shares[3] = {0.3f, 0.5f, 0.2f};
        for (int b = 1; b <= 3; ++b) {
            elevb(b, 1) = heights[b - 1];
            elevb_fr(b, 1) = shares[b - 1] * GetParam().fraction_sum;
        }
        idplt(1, 1, 1) = 1;
        blai(1) = 4.0f;
        laiday(1) = 1.5f;
        canmx(1) = 2.0f;
        cvm(1) = std::log(0.2f);
        ch_k(1, 1) = 2.0f;
        ch_w(1, 1) = 3.0f;
        usle_mult(1) = 0.3f;
    }
};

TEST_P(BandBalance, TheReportedPrecipitationReachesTheGround) {
    const BandCase& c = GetParam();
    double rain_sum = 0.0, residual_sum = 0.0, worst = 0.0, sublimated = 0.0, melted = 0.0, fallen = 0.0;
    for (int day = 1; day <= 365; ++day) {
        iida = day;
        i = day;
        i_mo = std::min(12, 1 + (day - 1) / 31);
        nd_30 = (day - 1) % 30 + 1;
        sim_initday();
        clicon();
        const double sw0 = soil_water(), snow0 = sno_hru(1), canopy0 = canstor(1), lag0 = surf_bs(1, 1);

        start_day();
        albedo();
        solt();
        surface();
        inflpcp = std::max(0.0f, precipday - surfq(1));
        percmain();
        etpot();
        etact();
        wattable();
        gwmod();
        watuse();
        watbal();
        ASSERT_TRUE(day_values_finite()) << c.name << " day " << day;

        const double input = subp(1);
        const double et = static_cast<double>(canev) + es_day;
        const double out = static_cast<double>(qday) + tloss + latq(1) + qtile + sepbtm(1);
        const double change = (soil_water() - sw0) + (sno_hru(1) - snow0) + (canstor(1) - canopy0) +
                              (surf_bs(1, 1) - lag0);
        const double residual = input - et - out - change;
        residual_sum += residual;
        worst = std::max(worst, std::fabs(residual));
        rain_sum += input;
        sublimated += snoev;
        melted += snomlt;
        fallen += snofall;
    }
    EXPECT_LT(worst, 5e-4) << c.name;
    EXPECT_LT(std::fabs(residual_sum), 5e-3) << c.name << ": " << residual_sum << " mm of " << rain_sum;
    EXPECT_GT(rain_sum, 300.0) << c.name;
    EXPECT_GT(fallen, 20.0) << c.name;
    EXPECT_GT(melted, 20.0) << c.name;
    EXPECT_GT(sublimated, 0.5) << c.name;
}

INSTANTIATE_TEST_SUITE_P(ElevationBands, BandBalance,
                         ::testing::Values(BandCase{"half", 0.5f}, BandCase{"almost_whole", 0.999f},
                                           BandCase{"whole", 1.0f}, BandCase{"more_than_whole", 1.2f}),
                         [](const ::testing::TestParamInfo<BandCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace tavisk::testing
