// Canopy interception and snow: the first steps of the surface processes of
// an HRU. What they leave in precipday (and in the time steps and hours) is
// the water that reaches the ground.
#include <algorithm>
#include <cmath>

#include "land/land.hpp"
#include "platform/export.hpp"
#include "platform/hru_column.hpp"
#include "state/parm.hpp"
#include "weather/weather.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// Water that the canopy took from (positive) or gave back to (negative) the
// day's rain of the current HRU; snom reads it when it rebuilds the ground
// precipitation from the elevation bands, and clears it.
float intercepted_today = 0.0f;

// Takes the amount from the rain of the time steps (elements 2..nstep+1 of
// precipdt) or of the hours, in order, each giving all it holds until the
// amount is met.
void take_in_order(float* first, int count, float amount) {
    for (int k = 0; k < count && amount > 0.0f; ++k) {
        const float taken = std::min(first[k], amount);
        first[k] -= taken;
        amount -= taken;
    }
}

// Fraction of an HRU (or band) covered by a snow pack of w mm.
float snow_cover(float w) {
    if (w >= snocovmx) return 1.0f;
    const float r = w / snocovmx;
    return r / (r + std::exp(snocov1 - snocov2 * r));
}

}  // namespace

void canopyint() {
    const HruIndex j(ihru);
    intercepted_today = 0.0f;
    const int cover = idplt(nro(j), icr(j), j);
    const float b = blai(cover);
    if (b < 0.001f) return;

    const float capacity = canmx(j) * laiday(j) / b;
    const float room = capacity - canstor(j);
    const bool sub_daily = ievent == 2 || ievent == 3;
    const int steps = nstep > 0 ? std::min(nstep, precipdt.extent(1) - 1) : 0;

    // The rain the canopy can reach: the time steps in sub-daily mode, the
    // day's total otherwise. A canopy that holds more than its capacity
    // (the leaf area has fallen) lets the surplus drip to the ground.
    float rain = precipday;
    if (sub_daily) {
        rain = 0.0f;
        for (int k = 2; k <= steps + 1; ++k) rain += precipdt(k);
    }
    const float held = std::min(room, rain);
    canstor(j) += held;
    intercepted_today = held;

    // The water held on the canopy leaves every form of the day's rain once:
    // the day total, the time steps and the hours.
    if (held >= 0.0f) {
        precipday = std::max(0.0f, precipday - held);
        if (steps > 0) take_in_order(&precipdt(2), steps, held);
        take_in_order(&hhprecip(1), 24, held);
    } else {
        precipday -= held;
        if (steps > 0) precipdt(2) -= held;
        hhprecip(1) -= held;
    }
}

void snom() {
    const HruIndex j(ihru);
    const int s = hru_sub(j);
    const float intercepted = intercepted_today;
    intercepted_today = 0.0f;

    const float melt_factor = (sub_smfmx(s) + sub_smfmn(s)) / 2.0f +
                              std::sin(static_cast<float>(iida - 81) / 58.09f) * (sub_smfmx(s) - sub_smfmn(s)) / 2.0f;
    const int steps = nstep > 0 ? std::min(nstep, precipdt.extent(1) - 1) : 0;

    float weight[10];
    const int bands = band_weights(s, weight);
    if (bands == 0) {
        snotmp(j) = snotmp(j) * (1.0f - timp) + tmpav(j) * timp;

        if (tmpav(j) <= sub_sftmp(s)) {
            sno_hru(j) += precipday;
            snofall = precipday;
            precipday = 0.0f;
            for (int h = 1; h <= 24; ++h) hhprecip(h) = 0.0f;
            for (int k = 1; k <= precipdt.extent(1); ++k) precipdt(k) = 0.0f;
        }

        snomlt = 0.0f;
        if (tmx(j) > sub_smtmp(s) && sno_hru(j) > 0.0f) {
            // The melt base of the subbasin, the same one that decides
            // whether it melts at all (as with elevation bands).
            float melt = ((snotmp(j) + tmx(j)) / 2.0f - sub_smtmp(s)) * melt_factor * snow_cover(sno_hru(j));
            melt = std::clamp(melt, 0.0f, sno_hru(j));
            snomlt = melt;
            sno_hru(j) -= melt;
            precipday += melt;
            if (nstep > 0) {
                for (int h = 1; h <= 24; ++h) hhprecip(h) += melt / 24.0f;
                for (int k = 2; k <= steps + 1; ++k) precipdt(k) += melt / static_cast<float>(nstep);
            }
        }
        if (precipday < 0.0f) precipday = 0.0f;
        return;
    }

    // Elevation bands: the ground precipitation is rebuilt from the band
    // precipitation. The water the canopy held today came out of the HRU's
    // rain before it reached the bands, so each band gets its precipitation
    // less the same share (and a canopy that dripped adds its water as rain).
    // The bands are weighted as the weather weighted them, so that the water
    // reaching the ground adds up to the HRU's precipitation.
    const HruColumn band_precipitation(pcpband, 10, j);
    const HruColumn band_mean_temperature(tavband, 10, j);
    const HruColumn band_max_temperature(tmxband, 10, j);
    const HruColumn band_snow(snoeb, 10, j);
    const HruColumn band_snow_temperature(snotmpeb, 10, j);
    const float snowfall_temperature = sub_sftmp(s);
    const float melt_temperature = sub_smtmp(s);
    float band_total = 0.0f;
    for (int b = 1; b <= bands; ++b) band_total += band_precipitation(b) * weight[b - 1];
    float reaching = 1.0f;
    if (intercepted > 0.0f) reaching = band_total > intercepted ? 1.0f - intercepted / band_total : 0.0f;

    float snow_sum = 0.0f;
    float rain_sum = 0.0f;
    for (int b = 1; b <= bands; ++b) {
        const float f = weight[b - 1];
        const float band_precip = band_precipitation(b) * reaching;
        float& pack = band_snow(b);
        float& pack_temperature = band_snow_temperature(b);
        pack_temperature = pack_temperature * (1.0f - timp) + band_mean_temperature(b) * timp;
        if (band_mean_temperature(b) < snowfall_temperature) {
            pack += band_precip;
            snofall += band_precip * f;
        } else if (band_max_temperature(b) > melt_temperature) {
            float melt = ((pack_temperature + band_max_temperature(b)) / 2.0f - melt_temperature) * melt_factor *
                         snow_cover(pack);
            melt = std::clamp(melt, 0.0f, pack);
            pack -= melt;
            snomlt += melt * f;
        }
        snow_sum += pack * f;
        rain_sum += band_precip * f;
    }
    if (intercepted < 0.0f) rain_sum -= intercepted;

    precipday = std::max(0.0f, rain_sum + snomlt - snofall);
    if (nstep > 0) {
        const float change = snomlt - snofall;
        for (int h = 1; h <= 24; ++h) hhprecip(h) = std::max(0.0f, hhprecip(h) + change / 24.0f);
        for (int k = 2; k <= steps + 1; ++k)
            precipdt(k) = std::max(0.0f, precipdt(k) + change / static_cast<float>(nstep));
    }
    sno_hru(j) = snow_sum;
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void canopyint_() { tavisk::canopyint(); }
extern "C" TAVISK_EXPORT void snom_() { tavisk::snom(); }
