// The parameter change of the analysis methods: each code of "changepar.dat"
// names a store variable, its objects, its clamp and the values derived from
// it. The values changed are those of the project files as just read.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "analysis/analysis.hpp"
#include "analysis/control_checks.hpp"
#include "input/input.hpp"
#include "input/input_errors.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"

namespace tavisk {
using namespace tavisk::parm;

namespace {

constexpr int stdio_unit = 9999;

// The clamp of an entry: the pair every entry starts with, lower the
// single-precision 0.001.
struct Clamp {
    double bounds[2] = {static_cast<double>(0.001f), 1.0};
    void set(double lower, double upper) {
        bounds[0] = lower;
        bounds[1] = upper;
    }
};

// The layer of a soil-layer code and the variable within it (1 conductivity,
// 2 depth, 3 available water capacity).
std::int32_t layer_of(std::int32_t code) { return code / 100; }
std::int32_t layer_variable(std::int32_t code) { return code % 100; }
bool is_layer_code(std::int32_t code) {
    return code >= 100 && layer_variable(code) >= 1 && layer_variable(code) <= 3;
}

// USLE topographic factor from the HRU's slope length and steepness.
void slope_factor(std::int32_t j) {
    if (slsubbsn(j) <= 0.0f) {
        slsubbsn(j) = 0.0f;
        usle_ls(j) = 0.0f;
        return;
    }
    const float slope = hru_slp(j);
    const float s = std::sin(std::atan(slope));
    const float m = 0.6f * (1.0f - std::exp(-35.835f * slope));
    usle_ls(j) = std::pow(slsubbsn(j) / 22.128f, m) * (65.41f * s * s + 4.56f * s + 0.065f);
}

// Daily decay factor of a half-life in days; no decay without a half-life.
float decay_factor(float half_life) { return half_life > 0.0f ? std::exp(-0.693f / half_life) : 0.0f; }

// The basin-wide variable of a code with object count 0, with its clamp;
// none for the codes that have no basin-wide variable.
float* basin_variable(std::int32_t code, Clamp& clamp) {
    float* value = nullptr;
    switch (code) {
        case 1: value = &ai0; break;
        case 2: value = &ai1; break;
        case 3: value = &ai2; break;
        case 4: value = &ai3; break;
        case 5: value = &ai4; break;
        case 6: value = &ai5; break;
        case 7: value = &ai6; break;
        case 8: value = &mumax; break;
        case 9: value = &rhoq; break;
        case 11: value = &k_l; break;
        case 12: value = &k_n; break;
        case 13: value = &k_p; break;
        case 14: value = &lambda0; break;
        case 15: value = &lambda1; break;
        case 16: value = &lambda2; break;
        case 17: value = &p_n; break;
        case 30: value = &spcon; clamp.set(0.0, 0.01); break;
        case 31: value = &spexp; clamp.set(1.0, 1.5); break;
        case 33: value = &surlag; clamp.set(0.0, 4000.0); break;
        case 34: value = &smfmx; clamp.set(0.0, 10.0); break;
        case 35: value = &smfmn; clamp.set(0.0, 10.0); break;
        case 36: value = &sftmp; clamp.set(0.0, 5.0); break;
        case 37: value = &smtmp; clamp.set(0.0, 5.0); break;
        case 38: value = &timp; clamp.set(0.01, 1.0); break;
        // The snow water at full cover is a depth of snow water in mm, not a
        // fraction: a hydrologist calibrates it over tens to hundreds of mm.
        case 39: value = &snocovmx; clamp.set(static_cast<double>(0.001f), 500.0); break;
        // The cover curve passes through (sno50cov, 0.5) and (0.95, 0.95):
        // at 0.95 both points share their abscissa and the curve is not
        // determined, so the fraction stays below it.
        case 40: value = &sno50cov; clamp.set(static_cast<double>(0.001f), 0.94); break;
        case 41: value = &nperco; clamp.set(0.0, 1.0); break;
        case 42: value = &pperco; clamp.set(10.0, 17.0); break;
        case 43: value = &phoskd; clamp.set(100.0, 200.0); break;
        default: break;
    }
    return value;
}

// Basin-wide variables (object count 0).
void change_basin(std::int32_t code, double x, std::int32_t method, Clamp& clamp) {
    float* value = basin_variable(code, clamp);
    if (value == nullptr) return;
    chngp(*value, x, method, clamp.bounds);
    if (code == 40) ascrv(0.5f, 0.95f, sno50cov, 0.95f, snocov1, snocov2);
    // The subbasins melt and snow by their own factors and temperatures,
    // which the subbasin reader took from the basin's where the subbasin
    // gives none.
    if (code >= 34 && code <= 37) follow_basin_snow();
}

// Every layer of the soil profile of HRU j.
void change_layers(FArray<float, 2>& variable, std::int32_t j, double x, std::int32_t method, const Clamp& clamp) {
    const std::int32_t layers = std::min(sol_nly(j), variable.extent(1));
    for (std::int32_t layer = 1; layer <= layers; ++layer) chngp(variable(layer, j), x, method, clamp.bounds);
}

// The variable of `code` for object j of its family.
void change_object(std::int32_t code, std::int32_t j, double x, std::int32_t method, Clamp& clamp) {
    if (is_layer_code(code)) {
        const std::int32_t layer = layer_of(code);
        switch (layer_variable(code)) {
            // One layer takes the ranges the whole profile takes: a
            // conductivity in mm/h and a depth in mm are not fractions.
            case 1:
                clamp.set(static_cast<double>(0.001f), 500.0);
                chngp(sol_k(layer, j), x, method, clamp.bounds);
                break;
            case 2:
                clamp.set(1.0, 5000.0);
                chngp(sol_z(layer, j), x, method, clamp.bounds);
                // Depths are measured from the surface: a layer that ended
                // above the one over it, or below the one under it, would
                // have a negative thickness and negative water capacities.
                if (layer > 1 && sol_z(layer, j) < sol_z(layer - 1, j)) sol_z(layer, j) = sol_z(layer - 1, j);
                if (layer < sol_nly(j) && sol_z(layer, j) > sol_z(layer + 1, j)) sol_z(layer, j) = sol_z(layer + 1, j);
                break;
            default:
                chngp(sol_awc(layer, j), x, method, clamp.bounds);
                if (sol_awc(layer, j) > 1.0f) sol_awc(layer, j) = 1.0f;
                break;
        }
        return;
    }
    switch (code) {
        case 1:
            chngp(alpha_bf(j), x, method, clamp.bounds);
            alpha_bfe(j) = std::exp(-alpha_bf(j));
            break;
        case 2:
            clamp.set(static_cast<double>(0.001f), 365.0);
            chngp(delay(j), x, method, clamp.bounds);
            if (delay(j) < 0.01f) delay(j) = 0.01f;
            gw_delaye(j) = std::exp(-1.0f / (delay(j) + 0.000001f));
            break;
        case 3: clamp.set(0.02, 0.2); chngp(gw_revap(j), x, method, clamp.bounds); break;
        case 4: chngp(rchrg_dp(j), x, method, clamp.bounds); break;
        case 5: clamp.set(static_cast<double>(0.001f), 500.0); chngp(revapmn(j), x, method, clamp.bounds); break;
        case 6: clamp.set(static_cast<double>(0.001f), 5000.0); chngp(gwqmn(j), x, method, clamp.bounds); break;
        case 7: clamp.set(static_cast<double>(0.001f), 10.0); chngp(canmx(j), x, method, clamp.bounds); break;
        case 8: clamp.set(static_cast<double>(0.001f), 100.0); chngp(gwno3(j), x, method, clamp.bounds); break;
        case 10: clamp.set(30.0, 98.0); chngp(cn2(j), x, method, clamp.bounds); break;
        case 15: clamp.set(static_cast<double>(0.001f), 500.0); change_layers(sol_k, j, x, method, clamp); break;
        case 16: clamp.set(1.0, 5000.0); change_layers(sol_z, j, x, method, clamp); break;
        case 17: change_layers(sol_awc, j, x, method, clamp); break;
        case 18: clamp.set(0.0, 100.0); change_layers(sol_solp, j, x, method, clamp); break;
        case 19: clamp.set(0.0, 10000.0); change_layers(sol_orgn, j, x, method, clamp); break;
        case 20: clamp.set(0.0, 4000.0); change_layers(sol_orgp, j, x, method, clamp); break;
        case 21: clamp.set(0.0, 5.0); change_layers(sol_no3, j, x, method, clamp); break;
        case 22: clamp.set(0.0, 1.0); chngp(sol_alb(j), x, method, clamp.bounds); break;
        case 23:
            clamp.set(0.00001, 0.6);
            chngp(hru_slp(j), x, method, clamp.bounds);
            slope_factor(j);
            break;
        case 24:
            clamp.set(10.0, 150.0);
            chngp(slsubbsn(j), x, method, clamp.bounds);
            slope_factor(j);
            break;
        case 25: clamp.set(0.0, 1.0); chngp(biomix(j), x, method, clamp.bounds); break;
        case 26: clamp.set(0.1, 1.0); chngp(usle_p(j), x, method, clamp.bounds); break;
        case 27: clamp.set(0.0, 1.0); chngp(esco(j), x, method, clamp.bounds); break;
        case 28: clamp.set(0.1, 1.0); chngp(epco(j), x, method, clamp.bounds); break;
        case 31: chngp(rs1(j), x, method, clamp.bounds); break;
        case 32: chngp(rs2(j), x, method, clamp.bounds); break;
        case 33: chngp(rs3(j), x, method, clamp.bounds); break;
        case 34: chngp(rs4(j), x, method, clamp.bounds); break;
        case 35: chngp(rs5(j), x, method, clamp.bounds); break;
        case 36: chngp(rk1(j), x, method, clamp.bounds); break;
        case 37: chngp(rk2(j), x, method, clamp.bounds); break;
        case 38: chngp(rk3(j), x, method, clamp.bounds); break;
        case 39: chngp(rk4(j), x, method, clamp.bounds); break;
        case 40: chngp(rk5(j), x, method, clamp.bounds); break;
        case 41: chngp(rk6(j), x, method, clamp.bounds); break;
        case 43: chngp(bc1(j), x, method, clamp.bounds); break;
        case 44: chngp(bc2(j), x, method, clamp.bounds); break;
        case 45: chngp(bc3(j), x, method, clamp.bounds); break;
        case 46: chngp(bc4(j), x, method, clamp.bounds); break;
        // Erodibility and cover are factors from 0 (no erosion) to 1, and the
        // bed conductivity is a rate in mm/h: none of them is negative.
        case 50: clamp.set(0.0, 1.0); chngp(ch_erod(j), x, method, clamp.bounds); break;
        case 51: clamp.set(static_cast<double>(0.001f), 0.5); chngp(ch_n(2, j), x, method, clamp.bounds); break;
        case 52: clamp.set(0.0, 50.0); chngp(tlaps(j), x, method, clamp.bounds); break;
        case 53: clamp.set(0.0, 1.0); chngp(ch_cov(j), x, method, clamp.bounds); break;
        case 54: clamp.set(0.0, 150.0); chngp(ch_k(2, j), x, method, clamp.bounds); break;
        case 55: {
            // The store keeps only the daily nitrate loss factor; the
            // half-life that methods 2 and 3 change is the one it came from.
            float half_life = gw_nloss(j) > 0.0f && gw_nloss(j) < 1.0f ? -0.693f / std::log(gw_nloss(j)) : 0.0f;
            clamp.set(0.0, 365.0);
            chngp(half_life, x, method, clamp.bounds);
            if (half_life <= 0.0f) {
                gw_nloss(j) = 0.998103f;  // exp(-0.693/365): the half-life of a year
            } else {
                gw_nloss(j) = std::exp(-0.693f / half_life);
            }
            break;
        }
        case 60: {
            float factor = std::exp(cvm(j));
            clamp.set(static_cast<double>(0.001f), 0.5);
            chngp(factor, x, method, clamp.bounds);
            cvm(j) = std::log(factor);
            break;
        }
        case 61: chngp(blai(j), x, method, clamp.bounds); break;
        case 62: clamp.set(0.0, 1000.0); chngp(skoc(j), x, method, clamp.bounds); break;
        case 63: clamp.set(0.0, 1.0); chngp(pst_wof(j), x, method, clamp.bounds); break;
        case 64:
            clamp.set(0.0, 50.0);
            chngp(hlife_f(j), x, method, clamp.bounds);
            decay_f(j) = decay_factor(hlife_f(j));
            break;
        case 65:
            clamp.set(0.0, 1000.0);
            chngp(hlife_s(j), x, method, clamp.bounds);
            decay_s(j) = decay_factor(hlife_s(j));
            break;
        case 66: clamp.set(0.0, 1.0); chngp(ap_ef(j), x, method, clamp.bounds); break;
        case 67:
            clamp.set(0.0, 1000.0);
            chngp(pst_wsol(j), x, method, clamp.bounds);
            if (j == irtpest) pest_sol = 1000.0f * pst_wsol(j);
            break;
        default: break;
    }
}

}  // namespace

namespace detail {

ObjectFamily object_family(std::int32_t code) {
    if (is_layer_code(code)) return ObjectFamily::hru;
    if (code >= 100) return ObjectFamily::none;
    if ((code >= 1 && code <= 8) || code == 10 || (code >= 15 && code <= 28) || code == 55) return ObjectFamily::hru;
    if ((code >= 31 && code <= 41) || (code >= 43 && code <= 46) || code == 50 || code == 51 || code == 53 ||
        code == 54)
        return ObjectFamily::reach;
    if (code == 52) return ObjectFamily::subbasin;
    if (code == 60 || code == 61) return ObjectFamily::crop;
    if (code >= 62 && code <= 67) return ObjectFamily::pesticide;
    return ObjectFamily::none;
}

std::int32_t family_count(ObjectFamily family) {
    switch (family) {
        case ObjectFamily::hru: return mhru;
        case ObjectFamily::reach: return mch;
        case ObjectFamily::subbasin: return msub;
        case ObjectFamily::crop: return mcrdb;
        case ObjectFamily::pesticide: return mpdb;
        case ObjectFamily::none: break;
    }
    return 0;
}

const char* family_name(ObjectFamily family) {
    switch (family) {
        case ObjectFamily::hru: return "HRUs";
        case ObjectFamily::reach: return "reaches";
        case ObjectFamily::subbasin: return "subbasins";
        case ObjectFamily::crop: return "crop records";
        case ObjectFamily::pesticide: return "pesticide records";
        case ObjectFamily::none: break;
    }
    return "objects";
}

}  // namespace detail

void check_parameter_entry(int unit, std::int32_t entry, std::int32_t code, std::int32_t object_count,
                           const std::int32_t* objects, std::ptrdiff_t stride) {
    const std::string what = "parameter entry " + std::to_string(entry) + " (code " + std::to_string(code) + ")";
    // Object count 0 names a basin-wide variable; a code of HRUs, subbasins,
    // reaches, crops or pesticides without one would change nothing, and a
    // method would calibrate a parameter that has no effect.
    if (object_count == 0) {
        Clamp unused;
        const detail::ObjectFamily family = detail::object_family(code);
        if (family != detail::ObjectFamily::none && basin_variable(code, unused) == nullptr)
            input_errors::stop_at_record(unit, what + " changes " + detail::family_name(family) +
                                                   ", but its object count in columns 31-35 is 0, which names a "
                                                   "basin-wide variable: give the number of objects (above 2000 for "
                                                   "all of them) and their list");
        return;
    }
    if (object_count < 0) return;
    if (is_layer_code(code) && layer_of(code) > mlyr)
        input_errors::stop_at_record(unit, what + " changes soil layer " + std::to_string(layer_of(code)) +
                                               ", but no soil of the project has more than " + std::to_string(mlyr) +
                                               " layers");
    if (object_count > max_objects) return;  // every object of the family
    const detail::ObjectFamily family = detail::object_family(code);
    if (family == detail::ObjectFamily::none) return;  // the code changes nothing
    const std::int32_t last = detail::family_count(family);
    for (std::int32_t k = 0; k < object_count; ++k) {
        const std::int32_t j = objects[k * stride];
        if (j < 1 || j > last)
            input_errors::stop_at_record(unit, what + ": object number " + std::to_string(j) + " is outside " +
                                                   detail::family_name(family) + " 1 to " + std::to_string(last));
    }
}

void chngp(float& value, double x, std::int32_t method, const double* bounds) {
    switch (method) {
        case 1: value = static_cast<float>(x); break;
        case 2: value = static_cast<float>(static_cast<double>(value) + x); break;
        case 3: value = static_cast<float>(static_cast<double>(value) * (1.0 + x / 100.0)); break;
        default: break;
    }
    const double lower = bounds[0], upper = bounds[1];
    if (std::isnan(value) || static_cast<double>(value) > upper) value = static_cast<float>(upper);
    if (static_cast<double>(value) < lower) value = static_cast<float>(lower);
}

void changepar(const double* x, std::int32_t npar, const std::int32_t* codes, const std::int32_t* objects,
               const std::int32_t* object_counts, const std::int32_t* methods) {
    io::write_list(stdio_unit, "changing parameters");
    for (std::int32_t k = 1; k <= npar; ++k) {
        Clamp clamp;
        const std::int32_t code = codes[k - 1];
        const std::int32_t count = object_counts[k - 1];
        const std::int32_t method = methods[k - 1];
        const double value = x[k - 1];
        if (count == 0) {
            change_basin(code, value, method, clamp);
        } else if (count >= 1 && count <= max_objects) {
            for (std::int32_t n = 1; n <= count; ++n) {
                const std::int32_t j = objects[(k - 1) + static_cast<std::ptrdiff_t>(npar) * (n - 1)];
                change_object(code, j, value, method, clamp);
            }
        } else if (count > max_objects) {
            // Every object of the code's own family.
            const detail::ObjectFamily family = detail::object_family(code);
            const std::int32_t last = std::min(detail::family_count(family), count);
            for (std::int32_t j = 1; j <= last; ++j) change_object(code, j, value, method, clamp);
        }
    }
}

}  // namespace tavisk

extern "C" {
TAVISK_EXPORT void chngp_(float* value, double* x, std::int32_t* method, double* bounds) {
    tavisk::chngp(*value, *x, *method, bounds);
}
TAVISK_EXPORT void changepar_(double* x, std::int32_t* npar, std::int32_t* codes, std::int32_t* objects,
                              std::int32_t* object_counts, std::int32_t* methods) {
    tavisk::changepar(x, *npar, codes, objects, object_counts, methods);
}
}
