// Generated relative humidity and wind speed.
#include <cmath>
#include <cstdint>

#include "platform/export.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"
#include "weather/weather.hpp"

namespace tavisk {

using namespace tavisk::parm;

void rhgen(std::int32_t j) {
    const std::int32_t s = hru_sub(j);
    const std::int32_t m = i_mo;
    // Mean humidity of the month from the dew point and the mean temperature,
    // split into dry and wet days; the day's value is a triangular draw
    // around it.
    const float mean_temperature = (tmpmx(m, s) + tmpmn(m, s)) / 2.0f;
    const float ratio = ee(dewpt(m, s)) / ee(mean_temperature);
    const float wet_share = 0.9f * pr_w(3, m, s);
    float mean = (ratio - wet_share) / (1.0f - wet_share);
    if (mean < 0.05f) mean = 0.5f * ratio;
    if (subp(j) > 0.0f) mean = 0.1f * mean + 0.9f;
    const float upper = mean - (mean - 1.0f) * std::exp(mean - 1.0f);
    const float lower = mean * (1.0f - std::exp(-mean));
    rhd(j) = atri(lower, mean, upper, weather_seed(stream::humidity, j));
}

void wndgen(std::int32_t j) {
    const std::int32_t s = hru_sub(j);
    const std::int32_t m = i_mo;
    // Modified exponential distribution around the month's mean. A uniform
    // that rounds to 1.0 gives a calm day, not the root of a negative number.
    const float u = aunif(weather_seed(stream::wind, j));
    u10(j) = wndav(m, s) * std::pow(std::fmax(0.0f, -std::log(u)), 0.3f);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void rhgen_(std::int32_t* j) { tavisk::rhgen(*j); }
extern "C" TAVISK_EXPORT void wndgen_(std::int32_t* j) { tavisk::wndgen(*j); }
