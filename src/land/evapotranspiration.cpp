// Albedo, soil temperature and evapotranspiration of an HRU: the day's
// albedo, the temperature of every soil layer, potential evapotranspiration
// by one of four methods, and the evaporation of canopy water, snow and soil
// water.
#include <algorithm>
#include <cmath>

#include "land/land.hpp"
#include "platform/export.hpp"
#include "platform/hru_column.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"
#include "weather/weather.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// The CO2 factor of the canopy resistance, 1.4 - 0.4 co2 / 330, falls to 0
// at 1155 ppm and below 0 above it, which would make the resistance
// infinite or negative. It is held at this floor (reached at about
// 1072 ppm), where the stomata are nearly closed.
constexpr float co2_factor_floor = 0.1f;

float co2_factor(float concentration) { return std::max(co2_factor_floor, 1.4f - 0.4f * concentration / 330.0f); }

}  // namespace

void albedo() {
    const HruIndex j(ihru);
    if (sno_hru(j) > 0.5f) {
        albday = 0.8f;
        return;
    }
    albday = sol_alb(j);
    if (laiday(j) > 0.0f) {
        const float exposed = std::exp(-5.e-5f * (sol_cov(j) + 0.1f));
        albday = 0.23f * (1.0f - exposed) + sol_alb(j) * exposed;
    }
}

void solt() {
    const HruIndex j(ihru);
    const int layers = sol_nly(j);
    if (layers < 1) return;

    const float b = sol_avbd(j);
    const float deepest = 1000.0f + 2500.0f * b / (b + 686.0f * std::exp(-5.63f * b));
    // Water content scaled by the profile's capacity. A profile that could
    // hold none (a bulk density of about 2.47 Mg/m3 or more, or no depth)
    // counts as very wet: the damping depth is then its smallest, 500 mm.
    const float capacity = (0.356f - 0.144f * b) * sol_z(layers, j);
    float shape = 1.0f;
    if (capacity > 1.e-6f) {
        const float wc = sol_sw(j) / capacity;
        const float ratio = (1.0f - wc) / (1.0f + wc);
        shape = ratio * ratio;
    }
    const float damping = deepest * std::exp(std::log(500.0f / deepest) * shape);

    const float residue_lag = sol_cov(j) / (sol_cov(j) + std::exp(7.563f - 1.297e-4f * sol_cov(j)));
    float lag = residue_lag;
    if (sno_hru(j) != 0.0f) {
        const float snow = sno_hru(j);
        const float snow_lag = snow > 120.0f ? 1.0f : snow / (snow + std::exp(6.055f - 0.3002f * snow));
        lag = std::max(residue_lag, snow_lag);
    }

    const float bare = tmpav(j) + 0.5f * (tmx(j) - tmn(j)) * ((1.0f - albday) * hru_ra(j) - 14.0f) / 20.0f;
    // Yesterday's temperature of the second layer (of the only layer of a
    // one-layer profile).
    const float below = sol_tmp(layers >= 2 ? 2 : 1, j);
    const float surface_temperature = 0.5f * (lag * below + (1.0f - lag) * bare + bare);

    const float lag_weight = 0.8f;
    const float new_weight = 1.0f - 0.8f;  // formed in single precision
    const float annual_mean = tmp_an(hru_sub(j));
    const HruColumn layer_depth(sol_z, layers, j);
    const HruColumn layer_temperature(sol_tmp, layers, j);
    float top = 0.0f;
    for (int ly = 1; ly <= layers; ++ly) {
        const float zd = (top + layer_depth(ly)) / 2.0f / damping;
        const float df = zd / (zd + std::exp(-0.8669f - 2.0775f * zd));
        layer_temperature(ly) = lag_weight * layer_temperature(ly) +
                                new_weight * (df * (annual_mean - surface_temperature) + surface_temperature);
        top = layer_depth(ly);
    }
}

void etpot() {
    const HruIndex j(ihru);
    const int s = hru_sub(j);
    const float t = tmpav(j);

    const float z = sub_elev(s);
    const float pressure = 101.3f - (0.01152f - 5.44e-7f * z) * z;  // kPa
    const float xl = 2.501f - 0.002361f * t;                         // MJ/kg
    const float gma = 0.001013f * pressure / (0.622f * xl);

    const float ea = ee(t);
    const float ed = ea * rhd(j);
    vpd = ea - ed;
    const float dlt = 4098.0f * ea / ((t + 237.3f) * (t + 237.3f));

    const float cloud = hru_rmx(j) < 1.e-4f ? 0.0f : 0.9f * hru_ra(j) / hru_rmx(j) + 0.1f;
    const float kelvin = t + 273.15f;
    const float rout = -(0.34f - 0.139f * std::sqrt(ed)) * cloud * 4.9e-9f * ((kelvin * kelvin) * (kelvin * kelvin));
    const float absorbed = sno_hru(j) <= 0.5f ? 0.77f : 1.0f - 0.8f;
    const float rn_pet = hru_ra(j) * absorbed + rout;

    switch (ipet) {
        case 0:
            pet_day = std::max(0.0f, 1.28f * dlt / (dlt + gma) * rn_pet / xl);
            break;
        case 1: {
            if (u10(j) < 0.01f) u10(j) = 0.01f;
            const float rho = 1710.0f - 6.85f * t;
            float rv = 114.0f / u10(j);
            float rc = 49.0f / co2_factor(co2(s));
            pet_day = std::max(0.0f, (dlt * rn_pet + gma * rho * vpd / rv) / (xl * (dlt + gma * (1.0f + rc / rv))));

            const int crop = idplt(nro(j), icr(j), j);
            if (igro(j) <= 0 || crop < 1) {
                ep_max = 0.0f;
                break;
            }
            // A crop without stomatal conductance transpires nothing.
            if (!(gsi(crop) > 0.0f)) {
                ep_max = 0.0f;
                break;
            }
            const float zz = cht(j) <= 1.0f ? 170.0f : 100.0f * cht(j) + 100.0f;  // cm
            const float uzz = cht(j) > 1.0f ? u10(j) * std::pow(zz / 170.0f, 0.2f) : u10(j);
            const float chz = cht(j) < 0.01f ? 1.0f : 100.0f * cht(j);
            const float zom = chz <= 200.0f ? 0.123f * chz : 0.058f * std::pow(chz, 1.19f);
            const float zov = 0.1f * zom;
            const float d = 0.667f * chz;
            rv = std::log((zz - d) / zom) * std::log((zz - d) / zov) / (0.1681f * uzz);

            float fvpd = 1.0f;
            if (vpd - 1.0f > 0.0f) fvpd = std::max(0.1f, 1.0f - vpd2(crop) * (vpd - 1.0f));
            rc = 1.0f / (gsi(crop) * fvpd) / (0.5f * (laiday(j) + 0.01f) * co2_factor(co2(s)));

            const float rn = hru_ra(j) * (1.0f - albday) + rout;
            ep_max = (dlt * rn + gma * rho * vpd / rv) / (xl * (dlt + gma * (1.0f + rc / rv)));
            ep_max = std::min(std::max(0.0f, ep_max), pet_day);
            break;
        }
        case 2:
            if (tmx(j) > tmn(j))
                pet_day = std::max(0.0f, harg_petco(s) * (hru_rmx(j) * 37.59f / 30.0f / xl) * (t + 17.8f) *
                                             std::pow(tmx(j) - tmn(j), 0.5f));
            else
                pet_day = 0.0f;
            break;
        case 3:
            pet_day = petmeas;
            break;
        default:
            break;
    }
}

void etact() {
    const HruIndex j(ihru);
    const int s = hru_sub(j);

    // Water on the canopy evaporates first.
    canev = canstor(j);
    const float p = pet_day - canstor(j);
    if (p < 0.0f) {
        canstor(j) = -p;
        canev = pet_day;
        ep_max = 0.0f;
        return;
    }
    canstor(j) = 0.0f;
    if (p <= 1.e-6f) return;

    if (ipet != 1) {
        ep_max = laiday(j) <= 3.0f ? p * laiday(j) / 3.0f : p;
        if (ep_max < 0.0f) ep_max = 0.0f;
    }

    const float exposed = sno_hru(j) >= 0.5f ? 0.5f : std::exp(-5.e-5f * (sol_cov(j) + 0.1f));
    float es = p * exposed;
    es = std::min(es, es * p / (es + ep_max + 1.e-10f));
    if (es < 0.0f) es = 0.0f;
    if (pot_vol(j) > 1.e-4f) es = 0.0f;

    if (pet_day < es + ep_max) {
        es = pet_day - ep_max;
        if (p < es + ep_max) {
            es = es * p / (es + ep_max);
            ep_max = p * ep_max / (ep_max + es);
        }
    }

    // Sublimation from the snow pack, band by band where the subbasin has
    // elevation bands, weighted as the weather and the snow weight them.
    float left = es;
    float weight[10];
    const int bands = band_weights(s, weight);
    if (bands > 0) {
        const HruColumn band_temperature(tavband, 10, j);
        const HruColumn band_pack(snoeb, 10, j);
        float band_snow = 0.0f;
        for (int b = 1; b <= bands; ++b)
            if (weight[b - 1] > 0.0f && band_temperature(b) > 0.0f) band_snow += weight[b - 1] * band_pack(b);
        const bool all = band_snow < left || band_snow <= 0.01f;
        for (int b = 1; b <= bands; ++b) {
            if (!(weight[b - 1] > 0.0f && band_temperature(b) > 0.0f)) continue;
            if (all) {
                snoev += band_pack(b) * weight[b - 1];
                band_pack(b) = 0.0f;
            } else {
                snoev += weight[b - 1] * band_pack(b) * left / band_snow;
                band_pack(b) -= band_pack(b) * left / band_snow;
            }
        }
        left = es - snoev;
        sno_hru(j) -= snoev;
    } else if (tmpav(j) > 0.0f) {
        if (sno_hru(j) >= left) {
            sno_hru(j) -= left;
            snoev += left;
            left = 0.0f;
        } else {
            left -= sno_hru(j);
            snoev += sno_hru(j);
            sno_hru(j) = 0.0f;
        }
    }

    // Soil evaporation, layer by layer from the top, with the demand spread
    // over depth; esco lets deeper layers make up for the upper ones.
    const float demand = left;
    const int layers = sol_nly(j);
    const float compensation = esco(j);
    const HruColumn layer_depth(sol_z, layers, j);
    const HruColumn layer_water(sol_st, layers, j);
    const HruColumn layer_capacity(sol_fc, layers, j);
    float above = 0.0f;
    for (int ly = 1; ly <= layers; ++ly) {
        const float top = ly == 1 ? layer_depth(1) : layer_depth(ly - 1);
        if (!(top < 500.0f)) break;
        const float depth = layer_depth(ly);
        const float evz = demand * depth / (depth + std::exp(2.374f - 0.00713f * depth));
        float sev = evz - above * compensation;
        above = evz;
        float& stored = layer_water(ly);
        const float capacity = layer_capacity(ly);
        if (stored < capacity) {
            float exponent = 2.5f * (stored - capacity) / capacity;
            sev = sev * expo(exponent);
        }
        sev = std::min(sev, 0.8f * stored);
        if (sev < 0.0f) sev = 0.0f;
        if (sev > left) sev = left;
        if (stored > sev) {
            left -= sev;
            stored = std::max(1.e-6f, stored - sev);
        } else {
            left -= stored;
            stored = 0.0f;
        }
        if (ly == 2) {
            // Nitrate rises with the water evaporated from the second layer.
            const float up = std::min(0.1f * sev * sol_no3(2, j) / (sol_st(2, j) + 1.e-6f), sol_no3(2, j));
            sol_no3(2, j) -= up;
            sol_no3(1, j) += up;
            sno3up += up * hru_dafr(j);
        }
    }

    float water = 0.0f;
    for (int ly = 1; ly <= layers; ++ly) water += layer_water(ly);
    sol_sw(j) = water;
    es_day = std::max(0.0f, es - left);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void albedo_() { tavisk::albedo(); }
extern "C" TAVISK_EXPORT void solt_() { tavisk::solt(); }
extern "C" TAVISK_EXPORT void etpot_() { tavisk::etpot(); }
extern "C" TAVISK_EXPORT void etact_() { tavisk::etact(); }
