// The nitrogen and phosphorus bookkeeping of a reach's water quality: the
// masses of inflow, stored and carried water, the run sums of what a step
// drops or takes as clean water, and the carrying of the transformed water
// over to the day's outflow and storage.
#include "routing/water_quality.hpp"
#include "state/parm.hpp"

namespace tavisk::detail {

using namespace tavisk::parm;

Nutrients nutrients_in(const WaterQuality& q, float water) {
    return {nitrogen(q) * water / 1000.0f, phosphorus(q) * water / 1000.0f};
}

Nutrients routed_nutrients(std::int32_t location, float routed_share) {
    return {(varoute(4, location) + varoute(6, location) + varoute(14, location) + varoute(15, location)) *
                routed_share,
            (varoute(5, location) + varoute(7, location)) * routed_share};
}

Nutrients routed_hour_nutrients(std::int32_t location, int hour, float routed_share) {
    return {(hhvaroute(4, location, hour) + hhvaroute(6, location, hour) + hhvaroute(14, location, hour) +
             hhvaroute(15, location, hour)) *
                routed_share,
            (hhvaroute(5, location, hour) + hhvaroute(7, location, hour)) * routed_share};
}

void count_traces(ReachIndex j, Nutrients dropped) {
    rch_ntrc_run(j) += dropped.n;
    rch_ptrc_run(j) += dropped.p;
}

void count_cleared(ReachIndex j, Nutrients cleared) {
    rch_nclr_run(j) += cleared.n;
    rch_pclr_run(j) += cleared.p;
}

void carry_to_final_water(ReachIndex j, WaterQuality& q, float mixed_water, float loss, float final_water) {
    const Nutrients seeped = nutrients_in(q, loss);
    rch_ntlc_run(j) += seeped.n;
    rch_ptlc_run(j) += seeped.p;
    const float kept = mixed_water - loss;
    // The steps that transform run only with flow, so there is water to
    // carry; without it nothing is held in solution.
    const float factor = final_water > 0.0f && kept > 0.0f ? kept / final_water : 0.0f;
    q.algae *= factor;
    q.chlora *= factor;
    q.organicn *= factor;
    q.ammonian *= factor;
    q.nitriten *= factor;
    q.nitraten *= factor;
    q.organicp *= factor;
    q.disolvp *= factor;
    q.cbod *= factor;
    // Dissolved oxygen exchanges with the air: its concentration stands.
}

Nutrients carried_nutrients(ReachIndex j) {
    Nutrients carried = nutrients_in(reach_quality(j), rchstor(j));
    if (ievent > 2) {
        for (int h = 1; h <= 24; ++h) carried = carried + nutrients_in(hour_quality(h), hrtwtr(h));
    } else {
        carried = carried + nutrients_in(reach_quality(j), rtwtr);
    }
    return carried;
}

}  // namespace tavisk::detail
