// Irrigation: water put into the soil profile of an HRU, scheduled or
// automatic, from the aquifers of a subbasin or from outside the basin.
#include <cstdint>
#include <string>

#include "land/land.hpp"
#include "platform/export.hpp"
#include "platform/stop.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// Irrigation sources of the management file.
constexpr std::int32_t shallow_aquifer = 3;
constexpr std::int32_t deep_aquifer = 4;
constexpr std::int32_t outside_basin = 5;

float& aquifer(std::int32_t source, std::int32_t k) { return source == shallow_aquifer ? shallst(k) : deepst(k); }
float& taken(std::int32_t source, std::int32_t k) { return source == shallow_aquifer ? shallirr(k) : deepirr(k); }

// The subbasin whose aquifers supply HRU j. A subbasin number outside the
// store cannot name the HRUs that supply the water.
std::int32_t supplying_subbasin(HruIndex j) {
    const std::int32_t s = irrno(j);
    if (s < 1 || s > msub)
        stop_run("tavisk: HRU " + std::to_string(j) + ": irrigation source subbasin " + std::to_string(s) +
                 " (irrno) does not exist; the basin has " + std::to_string(msub) + " subbasins");
    return s;
}

// Water stored in the aquifer `source` of every HRU of subbasin s, m3.
float aquifer_volume(std::int32_t source, std::int32_t s, bool zero_traces) {
    float volume = 0.0f;
    const std::int32_t last = hru1(s) + hrutot(s) - 1;
    for (std::int32_t k = hru1(s); k <= last; ++k) {
        if (zero_traces && aquifer(source, k) < 0.000001f) aquifer(source, k) = 0.0f;
        volume = volume + aquifer(source, k) * hru_ha(k) * 10.0f;
    }
    return volume;
}

// Takes `withdrawal` m3 from the aquifers of subbasin s, each HRU in
// proportion to what it stores (`volume` m3 in all). No aquifer goes below 0.
void withdraw(std::int32_t source, std::int32_t s, float volume, float withdrawal) {
    const std::int32_t last = hru1(s) + hrutot(s) - 1;
    for (std::int32_t k = hru1(s); k <= last; ++k) {
        if (hru_ha(k) <= 0.0f) continue;  // an HRU without area stores nothing
        const float share = aquifer(source, k) * hru_ha(k) * 10.0f / volume * withdrawal;
        float depth = share / (hru_ha(k) * 10.0f);
        if (depth > aquifer(source, k)) depth = aquifer(source, k);
        aquifer(source, k) = aquifer(source, k) - depth;
        taken(source, k) = taken(source, k) + depth;
    }
}

}  // namespace

void irrigate(std::int32_t hru, float& d) {
    const HruIndex j(hru);
    aird(j) = 0.0f;
    for (std::int32_t l = 1; l <= sol_nly(j) && d > 0.000001f; ++l) {
        if (sol_st(l, j) < sol_fc(l, j)) {
            float x = sol_fc(l, j) - sol_st(l, j);
            if (d < x) x = d;
            sol_st(l, j) = sol_st(l, j) + x;
            d = d - x;
            aird(j) = aird(j) + x;
        }
    }
    float water = 0.0f;
    for (std::int32_t l = 1; l <= sol_nly(j); ++l) water = water + sol_st(l, j);
    sol_sw(j) = water;
    if (curyr > nyskip) {
        irn(j) = irn(j) + 1;
        aairr(j) = aairr(j) + aird(j);
        hrumono(22, j) = hrumono(22, j) + aird(j);
    }
}

void irrsub() {
    const HruIndex j(ihru);
    const std::int32_t slot = nirr(j);
    const std::int32_t year = nro(j);
    // The reader gives every slot an efficiency above 0 (1 for a blank one).
    const float efficiency = irr_efm(year, slot, j);
    const std::int32_t source = irrsc(j);
    const float area_factor = hru_ha(j) * 10.0f;

    // What the source can deliver to the field, mm over HRU j: the aquifer
    // gives its stored water, of which the share `efficiency` reaches the
    // field.
    std::int32_t s = 0;
    float volume = 0.0f;
    float depth = 0.0f;
    if (source == shallow_aquifer || source == deep_aquifer) {
        s = supplying_subbasin(j);
        volume = aquifer_volume(source, s, source == shallow_aquifer);
        depth = area_factor > 0.0f ? volume * efficiency / area_factor : 0.0f;
        if (depth > sol_sumfc(j)) depth = sol_sumfc(j);
    } else if (source == outside_basin) {
        depth = sol_sumfc(j);
    } else {
        return;
    }
    // An empty source: the operation waits and is tried again while due.
    if (depth <= 0.0f) return;

    const float wanted = irr_amt(year, slot, j) < 0.000001f ? sol_sumfc(j) : irr_amt(year, slot, j);
    if (depth > wanted) depth = wanted;

    float applied = area_factor * depth;
    if (ipot(j) == j) {
        pot_vol(j) = pot_vol(j) + applied;
    } else {
        irrigate(j, depth);
        applied = aird(j) * area_factor;
    }

    // The source gives what reached the field divided by the efficiency.
    if ((source == shallow_aquifer || source == deep_aquifer) && volume * efficiency > 0.01f)
        withdraw(source, s, volume, applied / efficiency);
    nirr(j) = slot + 1;
}

void autoirr() {
    const HruIndex j(ihru);
    const std::int32_t slot = nair(j);
    const std::int32_t year = nro(j);
    const float trigger = auto_wstr(year, slot, j);
    // The reader gives every slot an efficiency above 0 (1 for a blank one)
    // and stops on a negative one.
    const float efficiency = irr_eff(year, slot, j);

    bool dry = false;
    switch (wstrs_id(year, slot, j)) {
    case 1:
        dry = strsw(j) < trigger;
        break;
    case 2:
        dry = sol_sumfc(j) - sol_sw(j) > trigger;
        break;
    default:
        break;
    }
    if (!dry) return;

    const std::int32_t source = irrsc(j);
    const float area_factor = hru_ha(j) * 10.0f;
    std::int32_t s = 0;
    float volume = 0.0f;
    float depth = 0.0f;
    if (source == shallow_aquifer || source == deep_aquifer) {
        s = supplying_subbasin(j);
        volume = aquifer_volume(source, s, false);
        // Only the share `efficiency` of what the aquifer gives reaches the
        // field, so the field can get no more than that share of its store.
        depth = area_factor > 0.0f ? volume * efficiency / area_factor : 0.0f;
        if (depth > sol_sumfc(j)) depth = sol_sumfc(j);
    } else if (source == outside_basin) {
        depth = sol_sumfc(j);
    } else {
        return;
    }
    if (depth <= 0.0f) return;

    irrigate(j, depth);
    const float applied = area_factor * aird(j);
    if ((source == shallow_aquifer || source == deep_aquifer) && volume > 0.0001f)
        withdraw(source, s, volume, applied / efficiency);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void irrigate_(std::int32_t* j, float* d) { tavisk::irrigate(*j, *d); }
extern "C" TAVISK_EXPORT void irrsub_() { tavisk::irrsub(); }
extern "C" TAVISK_EXPORT void autoirr_() { tavisk::autoirr(); }
