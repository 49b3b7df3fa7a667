// Soil water of an HRU: bypass flow down shrinkage cracks, percolation and
// lateral flow layer by layer, water above saturation, tile drainage from a
// perched water table, and the slowly moving climatic water table.
#include <algorithm>
#include <cmath>

#include "land/land.hpp"
#include "platform/export.hpp"
#include "platform/hru_column.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// Thickness of a layer, mm; the top of layer 1 is the surface.
float thickness(int ly, HruIndex j) { return sol_z(ly, j) - (ly > 1 ? sol_z(ly - 1, j) : 0.0f); }

}  // namespace

void percmain() {
    const HruIndex j(ihru);
    const int layers = sol_nly(j);
    // The perched water table below follows the profile as the day began.
    const float sw_start = sol_sw(j);

    if (icrk == 1) {
        sepday = std::max(0.0f, inflpcp - voltot);
        percmacro();
    } else {
        sepday = inflpcp;
    }

    const HruColumn layer_water(sol_st, layers, j);
    const HruColumn layer_capacity(sol_fc, layers, j);
    const HruColumn layer_lateral(flat, layers, j);
    const HruColumn layer_percolation(sol_prk, layers, j);
    float& lateral_total = latq(j);
    for (int ly = 1; ly <= layers; ++ly) {
        layer_water(ly) += sepday;
        sw_excess = layer_water(ly) - layer_capacity(ly);
        sepday = 0.0f;
        latlyr = 0.0f;
        if (sw_excess > 1.e-5f) {
            percmicro(ly);
            layer_water(ly) = std::max(1.e-6f, layer_water(ly) - sepday - latlyr);
            sat_excess(ly);
        }
        if (ly == layers) sepbtm(j) += sepday;
        lateral_total += latlyr;
        layer_lateral(ly) = latlyr;
        layer_percolation(ly) += sepday;
    }

    // Perched water table: its height above the impervious layer, mm. It is
    // worked out on frozen days too, so that the HRU's daily row shows its
    // own table rather than what another HRU left.
    float height = 0.0f;
    if (sw_start > sol_sumfc(j)) {
        const float full = std::max(0.5f * sol_sumul(j), 1.1f * sol_sumfc(j));
        const float span = full - sol_sumfc(j);
        const float x = span > 0.0f ? std::min(1.0f, (sw_start - sol_sumfc(j)) / span) : 1.0f;
        height = x * dep_imp(j);
    }
    wtabelo = (dep_imp(j) - height) / 1000.0f;

    // Frozen drains carry nothing.
    qtile = 0.0f;
    const float frost = sol_tmp(layers >= 2 ? 2 : 1, j);
    if (frost > -5.0f) {
        // An impervious layer at the surface (dep_imp 0) holds no perched
        // water above it, so there is nothing for the drains to take.
        if (sw_start > sol_sumfc(j) && ddrain(j) > 0.0f && height > 0.0f && height >= dep_imp(j) - ddrain(j)) {
            sw_excess = (height - (dep_imp(j) - ddrain(j))) / height * (sw_start - sol_sumfc(j));
            // A drain time of 0 drains the excess within the day.
            qtile = tdrain(j) > 0.0f ? sw_excess * (1.0f - std::exp(-24.0f / tdrain(j))) : sw_excess;
        }

        if (qtile > 0.0f) {
            float wanted = qtile;
            for (int ly = 1; ly <= layers && wanted > 0.0f; ++ly) {
                if (layer_water(ly) > layer_capacity(ly)) {
                    const float taken = std::min(wanted, layer_water(ly) - layer_capacity(ly));
                    layer_water(ly) -= taken;
                    wanted -= taken;
                }
            }
            if (wanted > 0.0f) qtile = std::max(0.0f, qtile - wanted);
        }
    }

    float water = 0.0f;
    for (int ly = 1; ly <= layers; ++ly) water += layer_water(ly);
    sol_sw(j) = water;
}

void percmacro() {
    const HruIndex j(ihru);
    const int layers = sol_nly(j);
    float crack_water = std::min(voltot, inflpcp);
    if (!(crack_water > 1.e-4f)) return;

    for (int ly = layers; ly >= 1; --ly) {
        if (ly == layers) {
            // Part of the crack water runs out through the cracks of the
            // bottom layer. A bottom layer without thickness has no cracks
            // to carry it.
            const float d = thickness(ly, j);
            const float through = d > 0.0f ? 0.5f * (volcr(ly, j) / d * voltot - volcrmin) : 0.0f;
            const float leaving = std::max(0.0f, std::min(crack_water, through));
            sepbtm(j) += leaving;
            sol_prk(ly, j) += leaving;
            crack_water = crack_water > through ? crack_water - leaving : 0.0f;
        }
        if (sol_st(ly, j) < sol_fc(ly, j)) {
            const float filled = std::min(crack_water, sol_fc(ly, j) - sol_st(ly, j));
            sol_st(ly, j) += filled;
            crack_water -= filled;
            if (ly > 1) sol_prk(ly - 1, j) += filled;
        }
        if (crack_water < 1.e-6f) break;
    }

    // Crack water that found no room leaves the profile at the bottom, down
    // to the last drop (none is left behind unaccounted).
    if (crack_water > 0.0f) {
        sepbtm(j) += crack_water;
        sol_prk(layers, j) += crack_water;
    }
}

void percmicro(std::int32_t ly) {
    const HruIndex j(ihru);
    if (sol_tmp(ly, j) <= -5.0f) {
        sepday = 0.0f;
        return;
    }

    // Lateral flow from the hillslope storage of the water above field
    // capacity. A layer without thickness or without drainable pores
    // stores none; a slope without length (slsoil 0) has no flow path.
    const float d = thickness(ly, j);
    const float drainable = sol_ul(ly, j) - sol_fc(ly, j);
    float head = 0.0f;
    if (drainable != 0.0f && d > 0.0f) head = 2.0f * sw_excess / (drainable / d);
    const float slope_length = slsoil(j);
    latlyr = slope_length > 0.0f ? head * sol_k(ly, j) * hru_slp(j) / slope_length * 0.024f : 0.0f;
    latlyr = std::clamp(latlyr, 0.0f, std::max(0.0f, sw_excess));

    const float travel_time = sol_hk(ly, j);
    sepday = travel_time > 0.0f ? sw_excess * (1.0f - std::exp(-24.0f / travel_time)) : sw_excess;

    if (ly == sol_nly(j)) {
        // Percolation out of the profile slows as the impervious layer nears.
        const float x = (dep_imp(j) - sol_z(ly, j)) / 1000.0f;  // m
        if (x < 1.e-4f)
            sepday = 0.0f;
        else
            sepday = sepday * x / (x + std::exp(8.833f - 2.598f * x));
    }

    if (sepday + latlyr > sw_excess) {
        const float share = sepday / (latlyr + sepday);
        sepday = sw_excess * share;
        latlyr = sw_excess * (1.0f - share);
    }
}

void sat_excess(std::int32_t ly) {
    const HruIndex j(ihru);
    const float excess = sol_st(ly, j) - sol_ul(ly, j);
    if (!(excess > 1.e-4f)) return;

    if (ly < sol_nly(j)) {
        sepday += excess;
        sol_st(ly, j) = sol_ul(ly, j);
        return;
    }

    // The bottom layer is full: its excess backs up into the layers above.
    sol_st(ly, j) = sol_ul(ly, j);
    float rising = excess;
    for (int above = ly - 1; above >= 1 && rising > 0.0f; --above) {
        sol_st(above, j) += rising;
        if (sol_st(above, j) > sol_ul(above, j)) {
            rising = sol_st(above, j) - sol_ul(above, j);
            sol_st(above, j) = sol_ul(above, j);
        } else {
            rising = 0.0f;
        }
    }
    // What a saturated profile cannot hold runs off the surface the same
    // day (spread over the hours when runoff is routed hour by hour).
    if (rising > 0.0f) {
        surfq(j) += rising;
        qday += rising;
        if (ievent == 3)
            for (int h = 1; h <= 24; ++h) hhqday(h) += rising / 24.0f;
    }
}

void wattable() {
    const HruIndex j(ihru);
    rfqeo_30d(nd_30, j) = precipday - qday - pet_day;
    eo_30d(nd_30, j) = pet_day;

    float wet = 0.0f;
    float demand = 0.0f;
    const HruColumn wet_days(rfqeo_30d, 30, j);
    const HruColumn demand_days(eo_30d, 30, j);
    for (int slot = 1; slot <= 30; ++slot) {
        wet += wet_days(slot);
        demand += demand_days(slot);
    }
    float rate = 0.0f;
    float target = 2.5f;
    if (demand > 1.e-4f) {
        const float w = wet / demand;
        rate = std::min(std::fabs(w), 0.1f);
        target = w > 0.0f ? 0.0f : 2.5f;
    }
    if (wtab(j) < 1.e-6f) wtab(j) = 0.0f;
    wtab(j) = wtab(j) - (wtab(j) - target) * rate;
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void percmain_() { tavisk::percmain(); }
extern "C" TAVISK_EXPORT void percmacro_() { tavisk::percmacro(); }
extern "C" TAVISK_EXPORT void percmicro_(std::int32_t* ly) { tavisk::percmicro(*ly); }
extern "C" TAVISK_EXPORT void sat_excess_(std::int32_t* ly) { tavisk::sat_excess(*ly); }
extern "C" TAVISK_EXPORT void wattable_() { tavisk::wattable(); }
