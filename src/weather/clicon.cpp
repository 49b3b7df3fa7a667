// The weather of the day for every HRU: measured elements from their files,
// generated ones from the monthly statistics once per subbasin and copied to
// its other HRUs, then the monthly climate-change shifts and the elevation
// bands of each subbasin.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "platform/export.hpp"
#include "platform/hru_column.hpp"
#include "state/parm.hpp"
#include "weather/weather.hpp"
#include "weather/weather_records.hpp"

namespace tavisk {

using namespace tavisk::parm;
namespace records = weather_records;

namespace {

constexpr int pet_unit = 140;
constexpr records::Layout pet_layout{"(7x,f5.1)", "(f5.1)", 8, 5};
bool pet_warned = false;

// The basin's measured potential evapotranspiration of the day.
void read_pet() {
    records::require_file(pet_unit, petfile, "potential evapotranspiration", 0);
    std::string_view record;
    if (ifirstpet == 1) {
        ifirstpet = 0;
        pet_warned = false;
        for (;;) {
            record = records::next(pet_unit, iyr, id1, records::unlimited);
            std::int32_t year = 0, day = 0;
            records::required_date(pet_unit, record, year, day);
            if (year == iyr && day == id1) break;
        }
    } else {
        record = records::next(pet_unit, iyr, i, records::unlimited);
        records::check_sequence(pet_unit, record, pet_warned);
    }
    records::values(pet_unit, record, pet_layout, records::potential_evapotranspiration, &petmeas, 1);
}

// Rain split into steps and hours travels with the daily total in the Green
// & Ampt modes.
bool split_rain() { return ievent >= 1 && nstep >= 1; }

void generate(std::int32_t j) {
    if (pcpsim == 2) {
        pgen(j);
        // A generated total is split into time steps as a measured one is.
        if (split_rain() && subp(j) >= 0.01f) pgenhr(j);
    }
    if (tmpsim == 2) {
        weatgn(j);
        tgen(j);
    }
    if (slrsim == 2) {
        clgen(j);
        slrgen(j);
    }
    if (rhsim == 2) rhgen(j);
    if (ipet == 1 && wndsim == 2) wndgen(j);
}

// The generated elements of HRU `source` (the first HRU of the subbasin) to HRU j.
void copy_generated(HruIndex j, std::int32_t source) {
    if (tmpsim == 2) {
        tmx(j) = tmx(source);
        tmn(j) = tmn(source);
    }
    if (pcpsim == 2) {
        subp(j) = subp(source);
        if (split_rain()) {
            const HruRow hours(hhsubp, 24, j);
            const HruRow source_hours(hhsubp, 24, source);
            for (int h = 1; h <= 24; ++h) hours(h) = source_hours(h);
            const HruRow steps(rainsub, nstep, j);
            const HruRow source_steps(rainsub, nstep, source);
            for (int n = 1; n <= nstep; ++n) steps(n) = source_steps(n);
        }
    }
    if (rhsim == 2) rhd(j) = rhd(source);
    if (slrsim == 2) {
        hru_ra(j) = hru_ra(source);
        hru_rmx(j) = hru_rmx(source);
        dayl(j) = dayl(source);
        npcp(j) = npcp(source);
        if (ievent > 2) {  // the hourly shares of the radiation (see astronomy)
            const HruRow shares(frad, 24, j);
            const HruRow source_shares(frad, 24, source);
            for (int k = 1; k <= 24; ++k) shares(k) = source_shares(k);
        }
    }
    if (wndsim == 2) u10(j) = u10(source);
}

// Climate-change shifts of the month.
void shift(HruIndex j) {
    const std::int32_t s = hru_sub(j);
    const std::int32_t m = i_mo;
    const float factor = rfinc(s, m) / 100.0f + 1.0f;
    subp(j) = std::max(0.0f, subp(j) * factor);
    if (nstep > 0) {
        for (int n = 1; n <= nstep; ++n) rainsub(j, n) = std::max(0.0f, rainsub(j, n) * factor);
        for (int h = 1; h <= 24; ++h) hhsubp(j, h) = std::max(0.0f, hhsubp(j, h) * factor);
    }
    tmx(j) = tmx(j) + tmpinc(s, m);
    tmn(j) = tmn(j) + tmpinc(s, m);
    tmpav(j) = tmpav(j) + tmpinc(s, m);
    hru_ra(j) = hru_ra(j) + radinc(s, m);
    if (hru_ra(j) <= 0.0f) hru_ra(j) = 0.0f;
    rhd(j) = rhd(j) + huminc(s, m);
    rhd(j) = std::min(0.99f, std::max(0.01f, rhd(j)));
}

// Elevation bands: temperature and precipitation of each band by the lapse
// rates, and the HRU's values as the area-weighted mean of its bands.
void bands(HruIndex j) {
    const std::int32_t s = hru_sub(j);
    float weight[10];
    const int used = band_weights(s, weight);
    if (used == 0) return;
    const HruColumn band_elevation(elevb, 10, s);

    const float gauge_temperature_elevation =
        tmpsim == 1 ? static_cast<float>(elevt(itgage(s))) : welev(s);
    const float gauge_rain_elevation = pcpsim == 1 ? static_cast<float>(elevp(irgage(s))) : welev(s);

    const HruColumn band_mean_temperature(tavband, 10, j);
    const HruColumn band_max_temperature(tmxband, 10, j);
    const HruColumn band_min_temperature(tmnband, 10, j);
    const HruColumn band_precipitation(pcpband, 10, j);
    float& mean_temperature = tmpav(j);
    float& max_temperature = tmx(j);
    float& min_temperature = tmn(j);
    float& precipitation = subp(j);
    const float temperature_lapse = tlaps(s);
    const float rain_lapse = plaps(s);

    float ratio = 0.0f;
    for (int b = 1; b <= used; ++b) {
        const float dt = (band_elevation(b) - gauge_temperature_elevation) * temperature_lapse / 1000.0f;
        const float dp = (band_elevation(b) - gauge_rain_elevation) * rain_lapse / 1000.0f;
        band_mean_temperature(b) = mean_temperature + dt;
        band_max_temperature(b) = max_temperature + dt;
        band_min_temperature(b) = min_temperature + dt;
        if (precipitation > 0.01f) band_precipitation(b) = std::max(0.0f, precipitation + dp);
        ratio = ratio + dp * weight[b - 1];
    }
    ratio = precipitation >= 0.01f ? ratio / precipitation : 0.0f;

    mean_temperature = 0.0f;
    max_temperature = 0.0f;
    min_temperature = 0.0f;
    precipitation = 0.0f;
    for (int b = 1; b <= used; ++b) {
        mean_temperature = mean_temperature + band_mean_temperature(b) * weight[b - 1];
        max_temperature = max_temperature + band_max_temperature(b) * weight[b - 1];
        min_temperature = min_temperature + band_min_temperature(b) * weight[b - 1];
        precipitation = precipitation + band_precipitation(b) * weight[b - 1];
    }

    if (nstep >= 1) {
        const float factor = 1.0f + ratio;
        for (int n = 1; n <= nstep; ++n)
            if (rainsub(j, n) > 0.01f) rainsub(j, n) = std::max(0.0f, rainsub(j, n) * factor);
        for (int h = 1; h <= 24; ++h)
            if (hhsubp(j, h) > 0.01f) hhsubp(j, h) = std::max(0.0f, hhsubp(j, h) * factor);
    }
}

}  // namespace

int band_weights(std::int32_t s, float (&weight)[10]) {
    const HruColumn band_elevation(elevb, 10, s);
    const HruColumn band_fraction(elevb_fr, 10, s);
    if (!(band_elevation(1) > 0.0f && band_fraction(1) > 0.0f)) return 0;

    int used = 0;
    float fraction_sum = 0.0f;
    while (used < 10 && band_fraction(used + 1) >= 0.0f) {
        ++used;
        fraction_sum = fraction_sum + band_fraction(used);
    }
    // Fractions that do not add up to the whole subbasin (the subbasin
    // reader warns of them below 0.99) would scale the water of the bands
    // by their sum: each band is weighted by its share of the sum instead.
    // Fractions written to three decimals that add up to 1 are used as they
    // stand. The first fraction is above 0, so the sum is too.
    const bool whole = std::fabs(fraction_sum - 1.0f) <= 0.00001f;
    for (int b = 1; b <= used; ++b) weight[b - 1] = whole ? band_fraction(b) : band_fraction(b) / fraction_sum;
    return used;
}

void clicon() {
    // 1. Measured elements; each generates its own missing values.
    if (pcpsim == 1) pmeas();
    if (tmpsim == 1) tmeas();
    if (slrsim == 1) smeas();
    if (rhsim == 1) hmeas();
    if (wndsim == 1 && ipet == 1) wmeas();

    // 2. Measured potential evapotranspiration of the basin.
    if (ipet == 3) read_pet();

    // 3. Generated elements, once per subbasin on its first HRU.
    std::int32_t last_sub = 0;
    std::int32_t source = 0;
    for (std::int32_t j = 1; j <= nhru; ++j) {
        if (hru_sub(j) == last_sub) {
            copy_generated(HruIndex(j), source);
        } else {
            generate(j);
            last_sub = hru_sub(j);
            source = j;
        }
        tmpav(j) = (tmx(j) + tmn(j)) / 2.0f;
    }

    // The wet/dry state that tomorrow's precipitation generator reads is
    // today's rain, measured or generated, whatever the radiation source.
    for (std::int32_t j = 1; j <= nhru; ++j) npcp(j) = subp(j) < 0.1f ? 1 : 2;

    // 4. and 5. Monthly shifts, then elevation bands.
    for (std::int32_t j = 1; j <= nhru; ++j) shift(HruIndex(j));
    for (std::int32_t j = 1; j <= nhru; ++j) bands(HruIndex(j));
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void clicon_() { tavisk::clicon(); }
