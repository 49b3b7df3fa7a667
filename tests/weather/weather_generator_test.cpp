// The weather generator: its numeric helpers against hand calculations and
// published tables, the astronomy against FAO Irrigation and Drainage Paper
// 56, the storm split, and 30 generated years against the monthly
// statistics they come from.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "weather/weather.hpp"
#include "weather_fixture.hpp"

namespace tavisk::testing::weather {
namespace {

TEST(WeatherHelpers, ExpoLimitsItsArgumentAndWritesItBack) {
    float x = -30.0f;
    EXPECT_EQ(expo(x), std::exp(-20.0f));
    EXPECT_EQ(x, -20.0f);
    x = 25.0f;
    EXPECT_EQ(expo(x), std::exp(20.0f));
    EXPECT_EQ(x, 20.0f);
    x = 1.5f;
    EXPECT_EQ(expo(x), std::exp(1.5f));
    EXPECT_EQ(x, 1.5f);
}

// FAO-56 Annex 2, Table 2.3: saturation vapour pressure 0.611 kPa at 0 C,
// 1.228 at 10 C, 2.338 at 20 C, 4.243 at 30 C.
TEST(WeatherHelpers, SaturationVapourPressureFollowsTheFaoTable) {
    const struct {
        float t, kpa;
    } table[] = {{0.0f, 0.611f}, {10.0f, 1.228f}, {20.0f, 2.338f}, {30.0f, 4.243f}};
    for (const auto& row : table) EXPECT_NEAR(ee(row.t), row.kpa, 0.005f) << row.t;
    EXPECT_EQ(ee(-237.3f), 0.0f);
}

// The draw is a fraction strictly between 0 and 1 (a result of 1 or more
// becomes 0.99, one of 0 or less 0.001), so that 1 - r has a logarithm.
TEST(WeatherHelpers, TriangularDrawsStayWithinTheirBounds) {
    int seed = 748932582;
    const struct {
        float lower, middle, upper;
    } triangles[] = {{0.02083f, 0.3f, 0.9f}, {0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, {0.2f, 0.9f, 0.95f},
                     {0.02083f, 0.0f, 1.0f}};
    // A triangle of three zeros has no mean to scale by.
    EXPECT_EQ(atri(0.0f, 0.0f, 0.0f, seed), 0.001f);
    // A triangle shrunk to the point 1 gives exactly 1, which becomes 0.99.
    EXPECT_EQ(atri(1.0f, 1.0f, 1.0f, seed), 0.99f);
    for (const auto& t : triangles) {
        for (int draw = 0; draw < 2000; ++draw) {
            const float r = atri(t.lower, t.middle, t.upper, seed);
            ASSERT_GT(r, 0.0f) << t.lower << " " << t.middle << " " << t.upper;
            ASSERT_LT(r, 1.0f) << t.lower << " " << t.middle << " " << t.upper;
        }
    }
}

// The time-to-peak fraction of the storm: seed 8 gives u = 134456 / (2^31 - 1)
// = 6.2611e-5 on the rising side; x = 0.05 + sqrt(2 (u / 2.2222) 0.2) =
// 0.053357, r = x 0.25 / (1.25 / 3) = 0.032014.
TEST(WeatherHelpers, TimeToPeakFractionOfTheStorm) {
    int seed = 8;
    EXPECT_NEAR(atri(0.05f, 0.25f, 0.95f, seed), 0.03201f, 0.00001f);
    EXPECT_EQ(seed, 134456);
}

// FAO-56 Examples 8 and 9: 20 degrees south on 3 September (day 246): day
// length 11.7 h, extraterrestrial radiation 32.2 MJ/m2/day. The generator's
// largest possible radiation uses 30 in place of the solar constant term
// 1440/pi x 0.0820 = 37.59, so it is that fraction of the extraterrestrial
// radiation.
TEST_F(WeatherTest, AstronomyMatchesTheFaoExamples) {
    set_latitude(1, -20.0f);
    set_day(246);
    ievent = 3;  // routed by the hour: the hourly shares of the radiation are made
    clgen(1);
    EXPECT_NEAR(dayl(1), 11.7f, 0.1f);
    const float extraterrestrial = hru_rmx(1) * (1440.0f / 3.14159265f * 0.0820f) / 30.0f;
    EXPECT_NEAR(extraterrestrial, 32.2f, 0.322f);
    float shares = 0.0f;
    for (int k = 1; k <= 24; ++k) shares += frad(1, k);
    EXPECT_NEAR(shares, 1.0f, 1e-5f);
    EXPECT_EQ(frad(1, 1), 0.0f);  // no sun at midnight
    EXPECT_GT(frad(1, 12), frad(1, 8));
}

// A run routed by the day has no reader of the hourly shares: the generator
// leaves them as they are, and the day length and largest radiation are those
// of the hourly run.
TEST_F(WeatherTest, DailyRoutingLeavesTheHourlySharesAlone) {
    set_latitude(1, -20.0f);
    set_day(246);
    ievent = 3;
    clgen(1);
    const float hourly_day_length = dayl(1);
    const float hourly_largest = hru_rmx(1);
    for (int k = 1; k <= 24; ++k) frad(1, k) = 0.25f;
    ievent = 0;
    clgen(1);
    EXPECT_EQ(dayl(1), hourly_day_length);
    EXPECT_EQ(hru_rmx(1), hourly_largest);
    for (int k = 1; k <= 24; ++k) EXPECT_EQ(frad(1, k), 0.25f);
}

TEST_F(WeatherTest, PolarNightHasNoDayAndNoRadiation) {
    set_latitude(1, 80.0f);
    set_day(355);
    ievent = 3;
    for (int k = 1; k <= 24; ++k) frad(1, k) = 0.5f;
    clgen(1);
    EXPECT_EQ(dayl(1), 0.0f);
    EXPECT_EQ(hru_rmx(1), 0.0f);
    for (int k = 1; k <= 24; ++k) EXPECT_EQ(frad(1, k), 0.5f);  // left as it was
    // At the pole itself, on the equinox, nothing divides by zero.
    latsin(2) = 1.0f;
    latcos(2) = 0.0f;
    set_day(82);
    clgen(4);
    EXPECT_TRUE(std::isfinite(dayl(4)));
    EXPECT_TRUE(std::isfinite(hru_rmx(4)));
}

TEST_F(WeatherTest, MaximumBelowMinimumIsLiftedBelowIt) {
    wgncur(1, 1) = -4.0f;  // tmx = 11 + 5 x 0.2857 + 3 x -4 = 0.43 (dry day)
    wgncur(2, 1) = 2.0f;   // tmn = 1 + 2.5 x 2 = 6
    subp(1) = 0.0f;
    tgen(1);
    EXPECT_NEAR(tmx(1), 11.0f + 5.0f * 0.2f / 0.7f - 12.0f, 1e-5f);
    EXPECT_FLOAT_EQ(tmn(1), tmx(1) - 0.2f * std::fabs(tmx(1)));
}

// A uniform that rounds to exactly 1.0 must not take a logarithm or a root
// out of range. 739806647 is the seed before 2^31 - 2, the largest: 16807 x
// 739806647 mod (2^31 - 1) = 2147483646, and 2147483646 / (2^31 - 1) rounds
// to 1.0 in single precision.
TEST_F(WeatherTest, AUniformOfOneGivesFiniteWeather) {
    int seed = 739806647;
    EXPECT_EQ(aunif(seed), 1.0f);
    EXPECT_EQ(seed, 2147483646);

    weather_seed(stream::wind, 1) = 739806647;
    wndgen(1);
    EXPECT_EQ(u10(1), 0.0f);

    // A certain wet day with the mixed exponential amounts: the least rain.
    idist = 1;
    rexp = 1.3f;
    rcor = 1.0f;
    pr_w(1, 1, 1) = 1.0f;
    weather_seed(stream::rain_amount, 1) = 739806647;
    pgen(1);
    EXPECT_EQ(subp(1), 0.1f);

    // The purpose map's shuffle never picks a slot past its end.
    EXPECT_EQ(detail::purpose_slot(9, 1.0f), 9);
}

// The storm split of a day's rain: the steps add up to the day's rain (the
// last step takes what the storm curve leaves), the hours add up the steps,
// and with steps longer than an hour no hour gets rain.
TEST_F(WeatherTest, StormSplitKeepsTheDaysRain) {
    for (int steps : {24, 48, 96}) {
        nstep = steps;
        idt = 1440 / steps;
        for (float rain : {0.5f, 12.0f, 80.0f}) {
            clear_day();
            subp(1) = rain;
            pgenhr(1);
            float steps_sum = 0.0f;
            for (int n = 1; n <= nstep; ++n) {
                ASSERT_GE(rainsub(1, n), 0.0f) << steps << " " << rain << " " << n;
                steps_sum += rainsub(1, n);
            }
            float hours_sum = 0.0f;
            for (int h = 1; h <= 24; ++h) hours_sum += hhsubp(1, h);
            EXPECT_NEAR(steps_sum, rain, 1e-4f * rain) << steps << " " << rain;
            EXPECT_NEAR(hours_sum, steps_sum, 1e-4f * rain) << steps << " " << rain;
            EXPECT_GE(al5, 0.001f);
            EXPECT_LE(al5, 0.99f);
        }
    }
    nstep = 12;
    idt = 120;
    clear_day();
    subp(1) = 20.0f;
    pgenhr(1);
    for (int h = 1; h <= 24; ++h) EXPECT_EQ(hhsubp(1, h), 0.0f);
}

// 30 generated years against the statistics: mean daily maximum and minimum
// temperature of each month, fraction of wet days and mean rain of a wet day.
// The skewed normal amounts with skew 1 have the mean of their statistics
// (the mean of ((x^3 - 1) 2 / g) is a^3 + 3 a b^2 - 1 = -0.00002 with
// b = 1/6, a = 35/36). Tolerances are about four standard errors, the
// residuals' lag-one correlation of 0.57 included.
TEST_F(WeatherTest, ThirtyGeneratedYearsMatchTheMonthlyStatistics) {
    double max_sum[13] = {}, min_sum[13] = {}, wet_rain[13] = {};
    int days[13] = {}, wet[13] = {};
    for (int year = 1; year <= 30; ++year) {
        for (int day = 1; day <= 365; ++day) {
            set_day(day);
            clicon();
            const int m = i_mo;
            days[m] += 1;
            max_sum[m] += tmx(1);
            min_sum[m] += tmn(1);
            if (subp(1) > 0.0f) {
                ASSERT_GE(subp(1), 0.1f);  // the least rain of a wet day
                wet[m] += 1;
                wet_rain[m] += subp(1);
            }
        }
    }
    for (int m = 1; m <= 12; ++m) {
        EXPECT_NEAR(max_sum[m] / days[m], tmpmx(m, 1), 0.6) << m;
        EXPECT_NEAR(min_sum[m] / days[m], tmpmn(m, 1), 0.5) << m;
        EXPECT_NEAR(static_cast<double>(wet[m]) / days[m], pr_w(3, m, 1), 0.07) << m;
        EXPECT_NEAR(wet_rain[m] / wet[m], pcp_stat(m, 1, 1), 1.0) << m;
    }
}

}  // namespace
}  // namespace tavisk::testing::weather
