// Water taken from a reach on the day: irrigation of the HRUs that draw on it
// (irr_rch) and the consumptive use of the month (rchuse).
#include <algorithm>
#include <cmath>

#include "land/land.hpp"
#include "platform/export.hpp"
#include "routing/irrigation.hpp"
#include "routing/routing.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// The day's sediment outflow and its classes follow the outflow water when
// part of it is withdrawn; hourly, each hour's sediment likewise.
void scale_sediment(float factor) {
    const float before = sedrch;
    sedrch = std::max(sedrch * factor, 0.0f);
    sed_wdrrun(inum1) += before - sedrch;
    rch_san *= factor;
    rch_sil *= factor;
    rch_cla *= factor;
    rch_sag *= factor;
    rch_lag *= factor;
}

}  // namespace

void irr_rch() {
    const ReachIndex j(inum1);
    const float outflow_at_entry = rtwtr;
    const bool hourly = ievent > 2;

    // The HRUs that draw on this reach, in HRU order.
    for (int k = irr_first_reach(j); k != 0; k = irr_next_hru(k)) {
        if (irrsc(k) != 1 || irrno(k) != j) continue;
        const irrigation::Kind kind = irrigation::trigger(k);
        if (kind == irrigation::Kind::none) continue;

        const float minimum_flow = flowmin(k) * 86400.0f;  // m3 a day
        if (rtwtr <= minimum_flow) continue;

        const float per_mm = 10.0f * hru_ha(k);  // m3 per mm over the HRU
        // An HRU without area takes no water.
        if (per_mm <= 0.0f) continue;
        const float limit = divmax(k) < 0.0f ? -divmax(k) * 10000.0f / per_mm : divmax(k);
        const float usable = (rchstor(j) + rtwtr - minimum_flow) * flowfr(k);  // m3
        float depth = std::min(usable / per_mm, limit);
        depth = std::min(depth, irrigation::wanted_depth(k, kind));

        if (depth > 0.0f) {
            float applied = depth * per_mm;
            if (ipot(k) == k) {
                pot_vol(k) += applied;
            } else {
                irrigate(k, depth);
                applied = aird(k) * per_mm;
            }

            // The source gives the applied water over the efficiency, but no
            // more than the usable flow: first from the storage, then from the
            // day's outflow.
            float taken = std::min(usable, applied / irrigation::efficiency(k));
            const float outflow_before = rtwtr;
            if (taken > rchstor(j)) {
                taken -= rchstor(j);
                rchstor(j) = 0.0f;
                rtwtr = std::max(rtwtr - taken, 0.0f);
            } else {
                rchstor(j) -= taken;
            }
            if (hourly && outflow_before > 0.0f && rtwtr != outflow_before) {
                const float factor = rtwtr / outflow_before;
                for (int h = 1; h <= 24; ++h) hrtwtr(h) = std::max(hrtwtr(h) * factor, 0.0f);
            }
        }
        if (kind == irrigation::Kind::scheduled) nirr(k) += 1;
    }

    if (outflow_at_entry > 0.01f && rtwtr != outflow_at_entry) {
        const float factor = rtwtr / outflow_at_entry;
        scale_sediment(factor);
        if (hourly)
            for (int h = 1; h <= 24; ++h) hsedyld(h) *= factor;
    }
}

void rchuse() {
    const ReachIndex j(inum1);
    // The month's withdrawal, given in 10^4 m3 a day.
    const float withdrawal = 10000.0f * wurch(i_mo, j);
    const float old_outflow = rtwtr;
    rtwtr = std::max(rtwtr - withdrawal, 0.0f);
    const bool hourly = ievent > 2;
    if (old_outflow != rtwtr && old_outflow > 0.0f) {
        // Each hour gives its share of the withdrawal, so that the hours
        // still add up to the day's outflow.
        const float factor = rtwtr / old_outflow;
        if (hourly)
            for (int h = 1; h <= 24; ++h) hrtwtr(h) = std::max(hrtwtr(h) * factor, 0.0f);
        if (old_outflow > 0.01f) {
            scale_sediment(factor);
            if (hourly)
                for (int h = 1; h <= 24; ++h) {
                    hsedyld(h) *= factor;
                    if (hrtwtr(h) == 0.0f) hsedyld(h) = 0.0f;
                }
        }
    }
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void irr_rch_() { tavisk::irr_rch(); }
extern "C" TAVISK_EXPORT void rchuse_() { tavisk::rchuse(); }
