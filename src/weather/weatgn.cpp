// Generated air temperature: the serially and cross-correlated residuals of
// maximum temperature, minimum temperature and solar radiation, and the
// day's maximum and minimum temperature from them.
#include <cmath>
#include <cstdint>

#include "platform/export.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"
#include "weather/weather.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// Lag-one correlation of the three residuals (A, applied to yesterday's) and
// the mixing of today's independent normal deviates (B).
constexpr float lag_matrix[3][3] = {{0.567f, 0.086f, -0.002f}, {0.253f, 0.504f, -0.050f}, {-0.006f, -0.039f, 0.244f}};
constexpr float mix_matrix[3][3] = {{0.781f, 0.0f, 0.0f}, {0.328f, 0.637f, 0.0f}, {0.238f, -0.341f, 0.873f}};

}  // namespace

void weatgn(std::int32_t j) {
    // Three normal deviates, each from the last and the next uniform of its
    // own stream.
    float deviate[3];
    float q = aunif(weather_seed(stream::max_temperature, j));
    deviate[0] = dstn1(rnd8(j), q);
    rnd8(j) = q;
    q = aunif(weather_seed(stream::min_temperature, j));
    deviate[1] = dstn1(rnd9(j), q);
    rnd9(j) = q;
    q = aunif(weather_seed(stream::radiation, j));
    deviate[2] = dstn1(rnd2(j), q);
    rnd2(j) = q;

    for (int n = 0; n < 3; ++n) {
        float mixed = 0.0f;
        for (int l = 0; l < 3; ++l) mixed = mixed + mix_matrix[n][l] * deviate[l];
        float lagged = 0.0f;
        for (int l = 0; l < 3; ++l) lagged = lagged + lag_matrix[n][l] * wgnold(l + 1, j);
        wgncur(n + 1, j) = mixed + lagged;
    }
    for (int n = 1; n <= 3; ++n) wgnold(n, j) = wgncur(n, j);
}

void tgen(std::int32_t j) {
    const std::int32_t s = hru_sub(j);
    const std::int32_t m = i_mo;
    // Wet days are cooler: the mean maximum splits into a dry-day and a
    // wet-day mean by the fraction of wet days.
    const float amplitude = (tmpmx(m, s) - tmpmn(m, s)) / 2.0f;
    float mean_max = tmpmx(m, s) + amplitude * pr_w(3, m, s);
    if (subp(j) > 0.0f) mean_max = mean_max - amplitude;
    tmx(j) = mean_max + tmpstdmx(m, s) * wgncur(1, j);
    tmn(j) = tmpmn(m, s) + tmpstdmn(m, s) * wgncur(2, j);
    if (tmx(j) < tmn(j)) tmn(j) = tmx(j) - 0.2f * std::fabs(tmx(j));
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void weatgn_(std::int32_t* j) { tavisk::weatgn(*j); }
extern "C" TAVISK_EXPORT void tgen_(std::int32_t* j) { tavisk::tgen(*j); }
