// Routing of a reach in 24 hourly steps, by variable storage (rthourly) and
// by the Muskingum method (rthmusk).
#include <algorithm>

#include "platform/export.hpp"
#include "routing/channel.hpp"
#include "routing/routing.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// Each hour starts from the storage the previous hour left, so the hours must run in order and
// hhstor(h - 1) must be set before hour h.
float start_of_hour(ReachIndex j, int h) { return h == 1 ? rchstor(j) : hhstor(h - 1); }

}  // namespace

void rthourly() {
    const ReachIndex j(inum1);
    for (int h = 1; h <= 24; ++h) {
        const float inflow = hhvaroute(2, inum2, h) * (1.0f - rnum1);
        const float start = start_of_hour(j, h);
        hrchwtr(h) = start;
        // The small floor keeps the geometry from being computed for an empty channel.
        const float volume = std::max(start + inflow, 0.0001f);
        const float perimeter = channel::hour_geometry(j, h, volume);
        if (hsdti(h) > 0.0f) {
            // Travel time in hours; 3.6 joins 1000 m per km and 3600 s per hour. An area of 10 m2,
            // a length of 7.2 km and a rate of 5 m3/s give 72 / 18 = 4 h.
            hhtime(h) = hharea(h) * ch_l2(j) / (hsdti(h) * 3.6f);
            const float share = std::min(hhtime(h), 1.0f);
            // An hour adds at most 1, so the day's rttime stays within 24, which rtbact divides by
            // to get its share of the day.
            rttime += share;
            // A travel time of 4 h releases 2/9 of the volume; below 0.5 h the ratio exceeds 1 and
            // the cap releases all of it.
            hrtwtr(h) = std::min(1.0f, 2.0f / (2.0f * hhtime(h) + 1.0f)) * volume;
            channel::hour_losses(j, h, start, inflow, share, perimeter);
        } else {
            hrtwtr(h) = 0.0f;
            // hour_losses is skipped here, so the storage must be set for the next hour to start
            // from.
            hhstor(h) = start + inflow;
        }
    }
    channel::close_hours(j);
}

void rthmusk() {
    const ReachIndex j(inum1);
    const channel::MuskingumWeights w = channel::muskingum_weights(j, 1.0f);
    for (int h = 1; h <= 24; ++h) {
        const float inflow = hhvaroute(2, inum2, h) * (1.0f - rnum1);
        const float start = start_of_hour(j, h);
        hrchwtr(h) = start;
        const float volume = std::max(start + inflow, 0.0001f);
        const float perimeter = channel::hour_geometry(j, h, volume);
        if (h == 1 && curyr == 1 && i == id1) {
            // First hour of the run: see the daily method.
            hrtwtr(1) = w.c1 * inflow + (w.c2 + w.c3) * rchstor(j) + channel::first_step_release(j) / w.denominator;
        } else {
            // flwin and flwout still hold the previous hour, or at hour 1 the last hour routed
            // before this day, so they may only be overwritten after this line.
            hrtwtr(h) = w.c1 * inflow + w.c2 * flwin(j) + w.c3 * flwout(j);
        }
        if (hrtwtr(h) < 0.0f) hrtwtr(h) = 0.0f;
        // Without a flow rate the share stays 0, but hour_losses still runs, unlike in rthourly.
        float share = 0.0f;
        if (hsdti(h) > 0.0001f) {
            hhtime(h) = hharea(h) * ch_l2(j) / (hsdti(h) * 3.6f);
            share = std::min(hhtime(h), 1.0f);
            rttime += share;
        }
        flwin(j) = inflow;
        flwout(j) = hrtwtr(h);
        channel::hour_losses(j, h, start, inflow, share, perimeter);
    }
    channel::close_hours(j);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void rthourly_() { tavisk::rthourly(); }
extern "C" TAVISK_EXPORT void rthmusk_() { tavisk::rthmusk(); }
