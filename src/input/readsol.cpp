// The soil file of an HRU: its layers with their physical properties, a thin
// surface layer and a layer boundary at the maximum rooting depth, and the
// defaults for what the file leaves out.
#include <cmath>
#include <cstdint>
#include <span>
#include <string>

#include "input/input.hpp"
#include "input/input_errors.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "platform/text.hpp"
#include "platform/units.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;
using input_errors::stop_at_record;

namespace {

constexpr int sol_unit = 107;
// The layer records hold ten fields; the depth record is read as far as the
// counting pass reads it, so that both see the same layers.
constexpr int layers_in_file = 10;
constexpr int depth_fields = 25;

// Where a soil that does not fit is reported: at the record of the soil file
// being read, or by HRU when the soil is shaped again without its file.
struct Context {
    bool reading;
    int hru;
};

[[noreturn]] void reject(const Context& where, const std::string& what) {
    if (where.reading) stop_at_record(sol_unit, what);
    stop_run("tavisk: soil of HRU " + std::to_string(where.hru) + ": " + what, 2);
}

// Moves layers `first` .. `sol_nly` one slot down, with their properties and
// the initial contents of the chemical file, and counts the new layer.
void split_layer(const Context& where, int first) {
    const int hru = where.hru;
    const int layers = sol_nly(hru);
    if (layers + 1 > mlyr)
        reject(where, "the soil needs " + std::to_string(layers + 1) + " layers with its added boundaries, the store holds " +
                          std::to_string(mlyr));
    FArray<float, 2>* moved[] = {&sol_z, &sol_bd, &sol_awc, &sol_k, &sol_cbn, &sol_clay,
                                 &sol_no3, &sol_orgn, &sol_orgp, &sol_solp};
    for (FArray<float, 2>* property : moved)
        for (int layer = layers; layer >= first; --layer) (*property)(layer + 1, hru) = (*property)(layer, hru);
    sol_nly(hru) = layers + 1;
}

// A soil whose first layer ends deeper than 10.1 mm gets a 10-mm surface
// layer with the properties of the layer below it.
void add_surface_layer(const Context& where) {
    const int hru = where.hru;
    if (sol_z(1, hru) <= 10.1f) return;
    split_layer(where, 1);
    sol_z(1, hru) = 10.0f;
}

// The maximum rooting depth: the file's value or the profile depth, limited by
// the rooting depth of the crop that grows first; then a layer boundary there.
void set_rooting_depth(const Context& where) {
    const int hru = where.hru;
    if (sol_zmx(hru) <= 0.001f) sol_zmx(hru) = sol_z(sol_nly(hru), hru);
    float crop_depth = 0.0f;
    if (nrot(hru) > 0) {
        // A schedule that plants nothing has no first crop, and no rooting depth.
        const std::int32_t crop = idplt(1, 1, hru);
        if (crop >= 1 && crop <= mcrdb) crop_depth = 1000.0f * rdmx(crop);
    }
    if (sol_zmx(hru) <= 1.0f || crop_depth <= 1.0f)
        sol_zmx(hru) = std::fmax(sol_zmx(hru), crop_depth);
    else
        sol_zmx(hru) = std::fmin(sol_zmx(hru), crop_depth);

    const float zmx = sol_zmx(hru);
    if (zmx <= 0.001f || sol_nly(hru) < 2) return;
    for (int layer = 1; layer <= sol_nly(hru) - 1; ++layer) {
        // A rooting depth on the bottom of the layer above is a boundary
        // already; moving or splitting here would leave a layer without
        // thickness.
        const float top = layer == 1 ? 0.0f : sol_z(layer - 1, hru);
        if (zmx <= top) break;
        if (std::fabs(zmx - sol_z(layer, hru)) < 51.0f && std::fabs(zmx - sol_z(layer + 1, hru)) > 51.0f) {
            sol_z(layer, hru) = zmx;
            break;
        }
        if (zmx < sol_z(layer, hru)) {
            split_layer(where, layer);
            sol_z(layer, hru) = zmx;
            break;
        }
    }
}

// Albedo, anion exclusion, surface residue and the layer defaults.
void apply_defaults(int hru, float anion_default, bool conductivity_by_group) {
    if (sol_alb(hru) < 0.1f) sol_alb(hru) = 0.1f;
    if (anion_excl(hru) <= 1.e-6f) anion_excl(hru) = anion_default;
    if (anion_excl(hru) >= 1.0f) anion_excl(hru) = 0.99f;
    if (rsdin(hru) > 0.0f) sol_rsd(1, hru) = rsdin(hru);
    for (int layer = 1; layer <= sol_nly(hru); ++layer) {
        if (conductivity_by_group && sol_k(layer, hru) <= 0.0f) {
            // Saturated conductivity by hydrologic soil group, mm/h.
            const char group = hydgrp(hru)[0];
            if (group == 'A')
                sol_k(layer, hru) = 50.0f;
            else if (group == 'B')
                sol_k(layer, hru) = 20.0f;
            else if (group == 'C' || group == 'D')
                sol_k(layer, hru) = 5.0f;
            else
                sol_k(layer, hru) = 10.0f;
        }
        if (sol_bd(layer, hru) <= 1.e-6f) sol_bd(layer, hru) = 1.3f;
        if (sol_bd(layer, hru) > 2.0f) sol_bd(layer, hru) = 2.0f;
        // The soil reader has already held every layer's available water
        // within 0.01 and 0.80 (a deliberate bound: a layer without storage
        // would take up no water), so this default only serves soil_par,
        // which repeats the layer defaults without that bound.
        if (sol_awc(layer, hru) <= 0.0f) sol_awc(layer, hru) = 0.005f;
    }
}

}  // namespace

void estimate_ksat(float clay, float& ksat) {
    const float x = 100.0f - clay;
    ksat = 12.7f * x / (x + std::exp(11.45f - 0.097f * x)) + 1.0f;
}

void readsol() {
    const int hru = ihru;
    const Context where{true, hru};
    Text<1> ignored;

    io::read_fmt(sol_unit, "(a)", ignored);
    io::read_fmt(sol_unit, "(12x,a16)", snam(hru));
    // A soil name that begins with 1 selects the water-balance runoff method,
    // whose storage coefficient is read from characters 5-8 of the name
    // (columns 17-20) each day: check it here, where the file can be named.
    if (snam(hru)[0] == '1') {
        float coefficient = 0.0f;
        if (!detail::storage_coefficient(snam(hru).chars, coefficient))
            input_errors::refuse_record(sol_unit,
                                        "the soil name begins with 1 (the water-balance runoff method), so its "
                                        "characters 5-8 in columns 17-20 must be the storage coefficient, a number "
                                        "such as 0.95 or 95 (two implied decimals)");
    }
    io::read_fmt(sol_unit, "(24x,a1)", hydgrp(hru));
    io::read_fmt(sol_unit, "(28x,f12.2)", sol_zmx(hru));
    io::read_fmt(sol_unit, "(51x,f5.3)", anion_excl(hru));
    io::read_fmt(sol_unit, "(33x,f5.3)", sol_crk(hru));
    io::read_fmt(sol_unit, "(a)", ignored);

    // Depths of the layer bottoms, mm. The soil has as many layers as there
    // are leading depths above 0.001 mm.
    float depth[depth_fields] = {};
    io::read_fmt(sol_unit, "(27x,25f12.2)", std::span<float>(depth));
    int layers = 0;
    while (layers < depth_fields && depth[layers] > 0.001f) ++layers;
    if (layers == 0) reject(where, "the depth of layer 1 in columns 28-39 is 0.001 mm or less: the soil has no layers");
    if (layers > layers_in_file)
        reject(where, "the soil has " + std::to_string(layers) + " layer depths; a soil file holds at most " +
                          std::to_string(layers_in_file) + " layers");
    for (int layer = 2; layer <= layers; ++layer) {
        if (depth[layer - 1] <= depth[layer - 2]) {
            const int first_column = 28 + 12 * (layer - 1);
            reject(where, "the depth of layer " + std::to_string(layer) + " in columns " + std::to_string(first_column) +
                              "-" + std::to_string(first_column + 11) + " is not below the bottom of layer " +
                              std::to_string(layer - 1));
        }
    }
    if (layers > mlyr)
        reject(where, "the soil has " + std::to_string(layers) + " layers, the store holds " + std::to_string(mlyr));
    for (int layer = 1; layer <= mlyr; ++layer) sol_z(layer, hru) = layer <= layers_in_file ? depth[layer - 1] : 0.0f;
    sol_nly(hru) = layers;

    const std::size_t count = static_cast<std::size_t>(layers);
    io::read_fmt(sol_unit, "(27x,10f12.2)", sol_bd.column(hru).first(count));
    io::read_fmt(sol_unit, "(27x,10f12.2)", sol_awc.column(hru).first(count));
    io::read_fmt(sol_unit, "(27x,10f12.2)", sol_k.column(hru).first(count));
    io::read_fmt(sol_unit, "(27x,10f12.2)", sol_cbn.column(hru).first(count));
    io::read_fmt(sol_unit, "(27x,10f12.2)", sol_clay.column(hru).first(count));
    io::read_fmt(sol_unit, "(27x,f12.2)", silt(hru));
    io::read_fmt(sol_unit, "(27x,f12.2)", sand);  // one value for the model, overwritten by each soil
    io::read_fmt(sol_unit, "(27x,f12.2)", rock(hru));
    io::read_fmt(sol_unit, "(27x,f12.2)", sol_alb(hru));
    io::read_fmt(sol_unit, "(27x,f12.2)", usle_k(hru));
    {
        // An optional record of one value per layer that no process uses.
        float unused[layers_in_file] = {};
        (void)io::read_fmt_status(sol_unit, "(27x,10f12.2)", std::span<float>(unused, count));
    }

    // Available water capacity stays within 0.01 and 0.80 mm/mm in every layer.
    for (int layer = 1; layer <= layers; ++layer) {
        if (sol_awc(layer, hru) <= 0.01f) sol_awc(layer, hru) = 0.01f;
        if (sol_awc(layer, hru) >= 0.80f) sol_awc(layer, hru) = 0.80f;
    }

    add_surface_layer(where);
    if (isproj == 2)
        for (int layer = 1; layer <= sol_nly(hru); ++layer) estimate_ksat(sol_clay(layer, hru), sol_k(layer, hru));
    set_rooting_depth(where);
    apply_defaults(hru, anion_excl_bsn, true);

    io::close(sol_unit);
}

void soil_par() {
    const Context where{false, i};
    add_surface_layer(where);
    set_rooting_depth(where);
    apply_defaults(i, 0.5f, false);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readsol_() { tavisk::readsol(); }
extern "C" TAVISK_EXPORT void estimate_ksat_(float* clay, float* ksat) { tavisk::estimate_ksat(*clay, *ksat); }
extern "C" TAVISK_EXPORT void soil_par_() { tavisk::soil_par(); }
