// The routed pesticide in the water and the active bed sediment of a reach
// (a daily step, or 24 hourly steps), and the die-off of the two bacteria
// groups on their way through the reach.
#include <algorithm>
#include <cmath>

#include "platform/export.hpp"
#include "routing/routing.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// The amounts (mg) of one pesticide step.
struct PesticideStep {
    float reacted_water = 0.0f, volatilised = 0.0f, settled = 0.0f, resuspended = 0.0f, diffused = 0.0f,
          buried = 0.0f, reacted_bed = 0.0f;
};

// One step of the reach pesticide: water mass `water` and bed mass `bed`
// (mg) after the inflow entered; `volume` the water of the step (m3),
// `depth` the exchange depth (m), `flowing` whether the step has flow enough
// to keep the pesticide suspended; the rates of the step. Returns the
// dissolved fraction. A reach without an active bed layer (no width or a bed
// depth of 0 in the stream file) exchanges nothing with a bed: its pesticide
// stays in the water.
float pesticide_step(ReachIndex j, float& water, float& bed, float dissolved_in, float total_in, float volume,
                     float depth, bool flowing, bool has_bed, float water_rate, float bed_rate, float burial_depth,
                     PesticideStep& step) {
    // The share of the pesticide in solution, from the inflow's own split
    // when no partition coefficient is given.
    float dissolved = 1.0f;
    if (total_in > 0.000001f) dissolved = chpst_koc(j) > 0.0f ? 1.0f / (1.0f + chpst_koc(j)) : dissolved_in / total_in;
    const float sorbed = 1.0f - dissolved;

    if (flowing) {
        step.reacted_water = water_rate * water;
        water -= step.reacted_water;
        step.volatilised = std::min(chpst_vol(j) * dissolved * water / depth, water);
        water -= step.volatilised;
        if (has_bed) {
            step.settled = std::min(chpst_stl(j) * sorbed * water / depth, water);
            water -= step.settled;
            bed += step.settled;
            step.resuspended = std::min(chpst_rsp(j) * bed / depth, bed);
            bed -= step.resuspended;
            water += step.resuspended;
            float diffused = chpst_mix(j) * (bed / (chpst_koc(j) + 0.5f) - dissolved * water) / depth;
            if (diffused > 0.0f) {
                diffused = std::min(diffused, bed);
                bed -= diffused;
                water += diffused;
            } else {
                diffused = std::max(diffused, -water);
                bed += -diffused;
                water -= -diffused;
            }
            step.diffused = diffused;
            step.buried = std::min(sedpst_bry(j) * bed / burial_depth, bed);
            bed -= step.buried;
            // What the water cannot hold in solution falls out to the bed.
            const float excess = dissolved * water - pest_sol * volume;
            if (excess > 0.0f) {
                water -= excess;
                bed += excess;
            }
        }
    } else if (has_bed) {
        // Too little flow to carry it: all of it goes to the bed.
        bed += water;
        water = 0.0f;
    }
    if (has_bed) {
        step.reacted_bed = std::min(bed_rate * bed, bed);
        bed -= step.reacted_bed;
    }
    return dissolved;
}

// Reach water concentration from the water mass; the pesticide of a reach
// without water settles to its bed (or, without a bed, has nowhere to stay).
void store_concentrations(ReachIndex j, float water, float bed, float volume, float bed_volume, bool has_bed) {
    if (volume > 0.000001f) {
        chpst_conc(j) = water / volume;
    } else {
        chpst_conc(j) = 0.0f;
        bed += water;
    }
    sedpst_conc(j) = has_bed ? bed / bed_volume : 0.0f;
}

float bed_volume_of(ReachIndex j) { return ch_w(2, j) * ch_l2(j) * 1000.0f * sedpst_act(j); }

}  // namespace

void rtpest() {
    const ReachIndex j(inum1);
    const float routed = 1.0f - rnum1;
    const float bed_volume = bed_volume_of(j);
    const bool has_bed = bed_volume > 0.0f && sedpst_act(j) > 0.0f;

    const float dissolved_in = varoute(11, inum2) * routed;
    const float sorbed_in = varoute(12, inum2) * routed;
    const float total_in = dissolved_in + sorbed_in;
    float water = chpst_conc(j) * rchwtr + total_in;
    float bed = has_bed ? sedpst_conc(j) * bed_volume : 0.0f;
    if (water + bed < 0.000001f) {
        chpst_conc(j) = 0.0f;
        sedpst_conc(j) = 0.0f;
        return;
    }

    const float volume = routed * varoute(2, inum2) + rchwtr;
    const float depth = std::max(0.1f, rchdep);
    PesticideStep step;
    const float dissolved = pesticide_step(j, water, bed, dissolved_in, total_in, volume, depth,
                                           rtwtr / 86400.0f > 0.01f, has_bed, chpst_rea(j), sedpst_rea(j),
                                           sedpst_act(j), step);
    reactw = step.reacted_water;
    volatpst = step.volatilised;
    setlpst = step.settled;
    resuspst = step.resuspended;
    difus = step.diffused;
    bury = step.buried;
    reactb = step.reacted_bed;
    store_concentrations(j, water, bed, volume, bed_volume, has_bed);

    if (rtwtr > 0.001f) {
        solpesto = dissolved * chpst_conc(j);
        sorpesto = (1.0f - dissolved) * chpst_conc(j);
    } else {
        solpesto = 0.0f;
        sorpesto = 0.0f;
    }
}

void rthpest() {
    const ReachIndex j(inum1);
    const float routed = 1.0f - rnum1;
    const float bed_volume = bed_volume_of(j);
    const bool has_bed = bed_volume > 0.0f && sedpst_act(j) > 0.0f;
    // The day's amounts are the sums of the hours.
    reactw = volatpst = setlpst = resuspst = difus = bury = reactb = 0.0f;
    for (int hour = 1; hour <= 24; ++hour) {
        const float dissolved_in = hhvaroute(11, inum2, hour) * routed;
        const float sorbed_in = hhvaroute(12, inum2, hour) * routed;
        const float total_in = dissolved_in + sorbed_in;
        float water = chpst_conc(j) * hrchwtr(hour) + total_in;
        float bed = has_bed ? sedpst_conc(j) * bed_volume : 0.0f;
        if (water + bed < 0.000001f) {
            chpst_conc(j) = 0.0f;
            sedpst_conc(j) = 0.0f;
            hsolpst(hour) = 0.0f;
            hsorpst(hour) = 0.0f;
            continue;
        }
        const float volume = hrchwtr(hour) + routed * hhvaroute(2, inum2, hour);
        const float depth = std::max(0.1f, hdepth(hour)) * 24.0f;
        PesticideStep step;
        const float dissolved = pesticide_step(j, water, bed, dissolved_in, total_in, volume, depth,
                                               hrtwtr(hour) / 3600.0f > 0.01f, has_bed, chpst_rea(j) / 24.0f,
                                               sedpst_rea(j) / 24.0f, sedpst_act(j) * 24.0f, step);
        reactw += step.reacted_water;
        volatpst += step.volatilised;
        setlpst += step.settled;
        resuspst += step.resuspended;
        difus += step.diffused;
        bury += step.buried;
        reactb += step.reacted_bed;
        store_concentrations(j, water, bed, volume, bed_volume, has_bed);
        if (hrtwtr(hour) > 0.001f) {
            hsolpst(hour) = dissolved * chpst_conc(j);
            hsorpst(hour) = (1.0f - dissolved) * chpst_conc(j);
        } else {
            hsolpst(hour) = 0.0f;
            hsorpst(hour) = 0.0f;
        }
    }
}

void rtbact() {
    const ReachIndex j(inum1);
    const float routed = 1.0f - rnum1;
    float t = 5.0f + 0.75f * tmpav(detail::weather_hru(j));
    if (t <= 0.0f) t = 0.1f;
    const float share_of_day = std::min(1.0f, rttime / 24.0f);
    const float inflow_water = routed * varoute(2, inum2);
    const float volume = inflow_water + rchwtr;

    // Water that spends no time in the reach (a channel without width passes
    // its water within the day) has no time to die off.
    const float persistent_survival = share_of_day > 0.0f ? std::exp(-theta(wdprch, thbact, t) * share_of_day) : 1.0f;
    const float less_persistent_survival =
        share_of_day > 0.0f ? std::exp(-theta(wdlprch, thbact, t) * share_of_day) : 1.0f;
    float persistent =
        persistent_survival * (varoute(18, inum2) * varoute(2, inum2) * routed + rch_bactp(j) * rchwtr);
    if (persistent < 0.000001f) persistent = 0.0f;
    rch_bactp(j) = volume >= 1.0f ? persistent / volume : 0.0f;

    float less_persistent =
        less_persistent_survival * (varoute(19, inum2) * varoute(2, inum2) * routed + rch_bactlp(j) * rchwtr);
    if (less_persistent < 0.000001f) less_persistent = 0.0f;
    rch_bactlp(j) = volume >= 1.0f ? less_persistent / volume : 0.0f;

    // The hours of the outflow carry the day's concentration spread over the
    // hours by their share of the day's outflow, as the hourly storage holds
    // bacteria.
    if (ievent == 3) {
        for (int hour = 1; hour <= 24; ++hour) {
            const float share = rtwtr > 0.0f ? hrtwtr(hour) / rtwtr : 0.0f;
            hbactp(hour) = rch_bactp(j) * share;
            hbactlp(hour) = rch_bactlp(j) * share;
        }
    }
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void rtpest_() { tavisk::rtpest(); }
extern "C" TAVISK_EXPORT void rthpest_() { tavisk::rthpest(); }
extern "C" TAVISK_EXPORT void rtbact_() { tavisk::rtbact(); }
