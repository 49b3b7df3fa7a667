// Conservative mixing of the reach water quality when the in-stream
// transformations are off: the inflow mixes with the water stored in the
// reach and nothing reacts.
#include <algorithm>

#include "platform/export.hpp"
#include "routing/routing.hpp"
#include "routing/water_quality.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

// Each step, a day here and an hour in hhnoqual, sums the nitrogen and phosphorus of inflow and
// storage, mixes the concentrations, and books the difference between the two as traces. The
// mixture is then rescaled to the water left after losses and stored. Both functions take the
// reach from inum1 and the inflow location from inum2, and keep their results in shared state.
void noqual() {
    using detail::WaterQuality;
    const ReachIndex j(inum1);
    const float routed = 1.0f - rnum1;
    const float inflow_water = routed * varoute(2, inum2);
    const float water = inflow_water + rchwtr;
    const detail::Nutrients inflow = detail::routed_nutrients(inum2, routed);

    // A reach that passes on no more than 0.01 m3/s is taken as clean water.
    if (!(rtwtr / 86400.0f > 0.01f)) {
        // Must run before the quality is reset, since it reads the stored concentrations.
        detail::count_cleared(j, inflow + detail::nutrients_in(detail::reach_quality(j), rchwtr));
        detail::set_reach_quality(j, WaterQuality{});
        return;
    }

    WaterQuality stored = detail::reach_quality(j);
    // Taken before the flooring, so that what floor_small drops still shows up in the traces.
    const detail::Nutrients held = inflow + detail::nutrients_in(stored, rchwtr);
    detail::floor_small(stored, 0.000001f);
    if (!(inflow_water > 0.01f)) {
        // The outflow comes from storage alone: the stored water keeps its
        // concentrations (a trickle of inflow too small to mix is dropped).
        detail::count_traces(j, held - detail::nutrients_in(stored, water));
        // Rescales in place, so the traces are counted first. With 1000 of water, a loss of 100
        // and 800 left, concentrations rise by 900 / 800 = 1.125.
        detail::carry_to_final_water(j, stored, water, rttlc, rtwtr + rchstor(j));
        detail::set_reach_quality(j, stored);
        return;
    }

    // Changes the shared inflow itself; these columns are not in the nutrient sums, so held stays
    // valid.
    if (varoute(13, inum2) < 0.000001f) varoute(13, inum2) = 0.0f;
    if (varoute(16, inum2) < 0.000001f) varoute(16, inum2) = 0.0f;
    if (varoute(17, inum2) < 0.000001f) varoute(17, inum2) = 0.0f;

    const WaterQuality in = detail::inflow_quality(inflow_water, inum2, routed);
    WaterQuality mixed = detail::mix(in, inflow_water, stored, rchwtr);
    detail::floor_small(mixed, 0.000001f);
    // Derived after the flooring, so it agrees with the algae kept: algae 2 and ai0 50 give 0.1.
    mixed.chlora = mixed.algae * ai0 / 1000.0f;
    detail::count_traces(j, held - detail::nutrients_in(mixed, water));
    detail::carry_to_final_water(j, mixed, water, rttlc, rtwtr + rchstor(j));
    detail::set_reach_quality(j, mixed);
}

void hhnoqual() {
    using detail::WaterQuality;
    const ReachIndex j(inum1);
    const float routed = 1.0f - rnum1;
    WaterQuality stored = detail::reach_quality(j);
    for (int hour = 1; hour <= 24; ++hour) {
        const float inflow_water = routed * hhvaroute(2, inum2, hour);
        const float water = inflow_water + hrchwtr(hour);
        const detail::Nutrients held = detail::routed_hour_nutrients(inum2, hour, routed) +
                                       detail::nutrients_in(stored, hrchwtr(hour));
        // The limit equals 36 m3 in the hour.
        if (!(hrtwtr(hour) / 3600.0f > 0.01f)) {
            detail::count_cleared(j, held);
            detail::set_hour_quality(hour, WaterQuality{});
            stored = WaterQuality{};
            continue;
        }
        WaterQuality in = detail::hourly_inflow_quality(inflow_water, inum2, hour, routed);
        detail::floor_small(in, 0.000001f);
        WaterQuality mixed = detail::mix(in, inflow_water, stored, hrchwtr(hour));
        mixed.algae = std::max(mixed.algae, 0.0f);
        mixed.chlora = ai0 * mixed.algae / 1000.0f;
        detail::floor_small(mixed, 0.000001f);
        detail::count_traces(j, held - detail::nutrients_in(mixed, water));
        detail::carry_to_final_water(j, mixed, water, hrttlc(hour), hrtwtr(hour) + hhstor(hour));
        detail::set_hour_quality(hour, mixed);
        // The next hour mixes with these concentrations, already rescaled to this hour's final
        // water.
        stored = mixed;
    }
    detail::keep_last_hour(j);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void noqual_() { tavisk::noqual(); }
extern "C" TAVISK_EXPORT void hhnoqual_() { tavisk::hhnoqual(); }
