// Flow times at set-up: the overland and channel times of concentration of
// every HRU and subbasin, the sediment delivery ratio, the lag factors of
// surface runoff, lateral flow and tile flow, the travel-time table and bank
// recession of each subbasin's reach, and for sub-daily runs the unit
// hydrograph that spreads a subbasin's hourly runoff over the following hours.
#include <algorithm>
#include <cmath>
#include <string>

#include "input/input.hpp"
#include "platform/export.hpp"
#include "platform/intrinsics.hpp"
#include "platform/stop.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// Ordinates of a unit hydrograph, one per hour.
constexpr int max_ordinates = 49;

// Time of concentration of channel flow, h, for a channel of `length` km
// draining `area` km2 (0 for a channel without drainage area, which has no
// length either).
float channel_time(float length, float roughness, float area, float slope) {
    if (area <= 0.0f) return 0.0f;
    return 0.62f * length * std::pow(roughness, 0.75f) / (std::pow(area, 0.125f) * std::pow(slope, 0.375f));
}

// Triangular unit hydrograph of subbasin `sub`, in hourly ordinates that add
// up to 1.
void unit_hydrograph(int sub) {
    float base = 0.6f * sub_tc(sub) + 0.5f + tb_adj;  // time base, h
    float peak = 0.375f * base;                        // time to peak, h
    if (base > 48.0f) {
        itb(sub) = max_ordinates;
        base = 48.0f;
        peak = 18.0f;
    } else {
        itb(sub) = ifix(base) + 1;
    }

    float previous = 0.0f;
    float total = 0.0f;
    for (int hour = 1; hour <= itb(sub); ++hour) {
        const float time = static_cast<float>(hour);
        float rise = time < peak ? time / peak : (base - time) / (base - peak);
        if (rise < 0.0f) rise = 0.0f;
        uh(sub, hour) = (previous + rise) / 2.0f;
        previous = rise;
        total += uh(sub, hour);
    }

    if (total > 0.0f) {
        for (int hour = 1; hour <= itb(sub); ++hour) uh(sub, hour) /= total;
        return;
    }
    // A time base of an hour or less (a small steep subbasin, a subbasin
    // without HRUs, a negative adjustment) leaves no ordinate above 0: all of
    // the runoff leaves within the hour in which it is formed.
    for (int hour = 1; hour <= max_ordinates; ++hour) uh(sub, hour) = 0.0f;
    itb(sub) = 1;
    uh(sub, 1) = 1.0f;
}

}  // namespace

void hydroinit() {
    for (int hru = 1; hru <= nhru; ++hru) {
        const int sub = hru_sub(hru);
        const float roughness = ch_n(1, sub);
        const float slope = ch_s(1, sub);

        t_ov(hru) = 0.0556f * std::pow(slsubbsn(hru) * ov_n(hru), 0.6f) / std::pow(hru_slp(hru), 0.3f);

        // The subbasin's time with the tributary as read; each HRU of the
        // subbasin recomputes it with its own overland time, and the last one
        // stays.
        const float length = ch_l1(hru);
        sub_tc(sub) = channel_time(length, roughness, sub_fr(sub) * da_km, slope) + t_ov(hru);

        // The HRU's own tributary: its share of the subbasin's length.
        ch_l1(hru) = length * hru_dafr(hru) / sub_fr(sub);
        tconc(hru) = channel_time(ch_l1(hru), roughness, hru_dafr(hru) * da_km, slope) + t_ov(hru);

        // Sediment delivery grows with the HRU's share of the subbasin's flow
        // time. Without any flow time (no tributary length, no overland
        // roughness) the HRU delivers as the whole subbasin does.
        const float time_ratio = sub_tc(sub) > 0.0f ? tconc(hru) / sub_tc(sub) : 1.0f;
        dr_sub(hru) = std::min(std::pow(time_ratio, 0.5f), 0.95f);

        // Share of the stored surface runoff released each day.
        if (tconc(hru) > 0.0f)
            brt(hru) = 1.0f - std::exp(-surlag / tconc(hru));
        else
            brt(hru) = 1.0f;
        if (isproj == 2) brt(hru) = 1.0f;

        // Lateral flow: travel time in days, from the steepest conductivity of
        // the profile when the HRU file gives none; then the daily lag factor.
        float travel_time = lat_ttime(hru);
        if (travel_time <= 0.0f) {
            float largest_k = 0.0f;
            for (int layer = 1; layer <= sol_nly(hru); ++layer) largest_k = std::max(largest_k, sol_k(layer, hru));
            travel_time = largest_k > 0.0f ? 10.4f * slsoil(hru) / largest_k : 0.0f;
        }
        // An endless travel time (a profile without conductivity) releases
        // nothing from one day to the next.
        lat_ttime(hru) = travel_time > 0.0f ? 1.0f - std::exp(-1.0f / travel_time) : 0.0f;

        // Tile flow: daily lag factor from the drain lag, h.
        if (ldrain(hru) >= 1 && gdrain(hru) > 0.01f)
            tile_ttime(hru) = 1.0f - std::exp(-24.0f / gdrain(hru));
        else
            tile_ttime(hru) = 0.0f;

        // The reach that drains the subbasin carries the subbasin's number
        // (the configuration gives every subbasin a reach slot); a bank
        // recession the reach file leaves out is the first HRU's aquifer one.
        if (hru == hru1(sub)) {
            if (alpha_bnk(sub) <= 0.0f) alpha_bnk(sub) = alpha_bf(hru);
            alpha_bnke(sub) = std::exp(-alpha_bnk(sub));
        }
    }

    // Every reach whose file was read (a length above 0) gets its channel
    // table and bank recession from its own reach data, also a reach whose
    // subbasin has no HRUs; the scenario restore rebuilds the same tables.
    for (int reach = 1; reach <= ch_l2.extent(1); ++reach) {
        if (ch_l2(reach) <= 0.0f) continue;
        if (reach > phi.extent(2))
            stop_run("tavisk: reach " + std::to_string(reach) + " has no place in the channel tables, which hold " +
                         std::to_string(phi.extent(2) - mhru) + " reaches",
                     2);
        ttcoef(reach);
        if (reach <= alpha_bnke.extent(1)) alpha_bnke(reach) = std::exp(-alpha_bnk(reach));
    }

    if (ievent >= 2 && msub >= 2)
        for (int sub = 1; sub <= msub - 1; ++sub) unit_hydrograph(sub);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void hydroinit_() { tavisk::hydroinit(); }
