// Generated precipitation: whether the day is wet, how much falls, and the
// split of a day's rain into the time steps and hours of the Green & Ampt
// methods.
#include <cmath>
#include <cstdint>

#include "platform/export.hpp"
#include "platform/intrinsics.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"
#include "weather/weather.hpp"

namespace tavisk {

using namespace tavisk::parm;

void pgen(std::int32_t j) {
    const std::int32_t s = hru_sub(j);
    const std::int32_t m = i_mo;

    // First-order Markov chain: the chance of a wet day depends on whether
    // yesterday was wet (npcp 2) or dry (npcp 1).
    const float u = aunif(weather_seed(stream::wet_day, j));
    if (u > pr_w(npcp(j), m, s)) {
        subp(j) = 0.0f;
        return;
    }

    const float v = aunif(weather_seed(stream::rain_amount, j));
    float amount = 0.0f;
    if (idist == 0) {
        // Skewed normal amounts: a normal deviate from the last two draws of
        // the rainfall-amount stream, transformed by the month's skew.
        const float skew = pcp_stat(m, 3, s);
        const float skew_sixth = skew / 6.0f;
        const float z = dstn1(rnd3(j), v);
        rnd3(j) = v;
        const float x = (z - skew_sixth) * skew_sixth + 1.0f;
        amount = ((x * x * x - 1.0f) * 2.0f / skew * pcp_stat(m, 2, s) + pcp_stat(m, 1, s)) * pcf(m, s);
    } else {
        // Mixed exponential amounts. A uniform that rounds to 1.0 gives a
        // logarithm of 0, not of a number above 1.
        const float depth = std::fmax(0.0f, -std::log(v));
        amount = std::pow(depth, rexp) * pcp_stat(m, 1, s) * rcor;
    }
    // A wet day has at least 0.1 mm.
    if (amount < 0.1f) amount = 0.1f;
    subp(j) = amount;
}

void pgenhr(std::int32_t j) {
    const std::int32_t m = i_mo;
    const std::int32_t s = hru_sub(j);
    const float rain = subp(j);

    // Fraction of the day's rain in the wettest half hour, drawn between the
    // lowest fraction (an even spread over the day) and an upper limit that
    // grows with the depth of rain.
    al5 = 0.0f;
    float exponent = -125.0f / (rain + 5.0f);
    const float upper = 1.0f - expo(exponent);
    al5 = atri(0.02083f, amp_r(m, s), upper, rndseed(10, j));

    // An HRU without a time of concentration would divide by zero below; its
    // day's rain then falls in the first step.
    if (!(tconc(j) > 0.0f)) {
        if (nstep >= 1) rainsub(j, 1) = rain;
        if (nstep >= 24) hhsubp(j, 1) = hhsubp(j, 1) + rain;
        return;
    }

    // Peak rate of the double-exponential storm, mm/h.
    float peak_exponent = 2.0f * tconc(j) * std::log(1.0f - al5);
    float peak = (1.0f - expo(peak_exponent)) * rain / tconc(j);

    // Time to peak as a fraction of the storm: always the same draw from a
    // seed that starts at 8, about 0.032.
    int fixed_seed = 8;
    const float rtp = atri(0.05f, 0.25f, 0.95f, fixed_seed);

    const float k1 = rtp / 4.605f;
    const float k2 = (1.0f - rtp) / 4.605f;
    float duration = rain / (peak * (k1 + k2));
    std::int32_t storm_end = 0;
    if (duration > 24.0f) {
        duration = 24.0f;
        peak = rain / ((k1 + k2) * 24.0f);
        storm_end = 1440;
    } else {
        storm_end = ifix(60.0f * duration);
    }
    const float peak_time = 60.0f * rtp * duration;  // minutes

    // Cumulative rain C at the end of each step, on the rising limb before
    // the peak and the falling limb after it; each step takes the increase.
    float cumulative = 0.0f;
    float previous = 0.0f;
    std::int32_t minute = idt;
    std::int32_t n = 1;
    const std::int32_t peak_minute = ifix(peak_time);
    while (minute < peak_minute && n <= nstep) {
        cumulative = rtp * rain -
                     peak * k1 * duration * (1.0f - std::exp((static_cast<float>(minute) - peak_time) / (60.0f * k1 * duration)));
        rainsub(j, n) = cumulative - previous;
        previous = cumulative;
        n += 1;
        minute += idt;
    }
    while (minute < storm_end && n <= nstep) {
        cumulative = peak * k2 * duration * (1.0f - std::exp((peak_time - static_cast<float>(minute)) / (60.0f * k2 * duration))) +
                     rtp * rain;
        rainsub(j, n) = cumulative - previous;
        previous = cumulative;
        n += 1;
        minute += idt;
    }
    if (cumulative < rain && n <= nstep) rainsub(j, n) = rain - cumulative;

    // Hours: whole steps only, so nothing when a step is longer than an hour.
    const std::int32_t per_hour = nstep / 24;
    if (per_hour < 1) return;
    for (std::int32_t hour = 1; hour <= 24; ++hour)
        for (std::int32_t step = (hour - 1) * per_hour + 1; step <= hour * per_hour; ++step)
            hhsubp(j, hour) = hhsubp(j, hour) + rainsub(j, step);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void pgen_(std::int32_t* j) { tavisk::pgen(*j); }
extern "C" TAVISK_EXPORT void pgenhr_(std::int32_t* j) { tavisk::pgenhr(*j); }
