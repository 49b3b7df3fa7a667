// The day's astronomy (day length, largest possible radiation and its spread
// over the hours) and generated solar radiation.
#include <cmath>
#include <cstdint>

#include "platform/export.hpp"
#include "platform/hru_column.hpp"
#include "state/parm.hpp"
#include "weather/weather.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// Cosine of the sun's hour angle at the middle of each hour of the day, the
// same every day: worked out once.
struct HourCosines {
    float value[24];
    HourCosines() {
        for (int k = 1; k <= 24; ++k) value[k - 1] = std::cos((12.5f - static_cast<float>(k)) * 0.2618f);
    }
};
const HourCosines hour_cosines;

}  // namespace

void clgen(std::int32_t j) {
    // Wet/dry state of the day, which tomorrow's precipitation generator reads.
    npcp(j) = subp(j) < 0.1f ? 1 : 2;
    astronomy(j);
}

void astronomy(std::int32_t j) {
    const std::int32_t s = hru_sub(j);
    const float day = static_cast<float>(iida);
    const float declination = std::asin(0.4f * std::sin(static_cast<float>(iida - 82) / 58.09f));
    const float earth_sun = 1.0f + 0.033f * std::cos(day / 58.09f);

    // Half the day's arc of the sun, radians: 0 in polar night, pi in polar
    // day. At a pole itself (cosine of latitude 0) the sun's arc has no
    // defined rise; it is taken as half a day's arc.
    float ch = 0.0f;
    if (latcos(s) != 0.0f) ch = -latsin(s) * std::tan(declination) / latcos(s);
    float h = 0.0f;
    if (ch > 1.0f)
        h = 0.0f;
    else if (ch < -1.0f)
        h = 3.1416f;
    else
        h = std::acos(ch);
    dayl(j) = 7.6394f * h;

    const float ys = std::sin(declination) * latsin(s);
    const float yc = std::cos(declination) * latcos(s);
    hru_rmx(j) = 30.0f * earth_sun * (h * ys + yc * std::sin(h));

    // Share of each hour in the day's radiation, from the sun's height at the
    // middle of the hour. Without sun the shares stay as they are. Only the
    // hourly in-stream water quality reads them: runs routed by the day
    // leave them alone.
    if (ievent <= 2) return;
    float share[24];
    float total = 0.0f;
    for (int k = 1; k <= 24; ++k) {
        share[k - 1] = std::fmax(0.0f, ys + yc * hour_cosines.value[k - 1]);
        total = total + share[k - 1];
    }
    if (total > 0.001f) {
        const HruRow shares(frad, 24, j);
        for (int k = 1; k <= 24; ++k) shares(k) = share[k - 1] / total;
    }
}

void slrgen(std::int32_t j) {
    const std::int32_t s = hru_sub(j);
    const std::int32_t m = i_mo;
    // Dry days get more than the monthly mean, wet days half of the dry-day mean.
    float mean = solarav(m, s) / (1.0f - 0.5f * pr_w(3, m, s));
    if (subp(j) > 0.0f) mean = 0.5f * mean;
    hru_ra(j) = mean + wgncur(3, j) * (hru_rmx(j) - mean) / 4.0f;
    if (hru_ra(j) <= 0.0f) hru_ra(j) = 0.05f * hru_rmx(j);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void clgen_(std::int32_t* j) { tavisk::clgen(*j); }
extern "C" TAVISK_EXPORT void slrgen_(std::int32_t* j) { tavisk::slrgen(*j); }
