// Variable-storage routing of a reach for a daily step: the share of the
// day's water that leaves follows from the travel time through the reach.

#include <algorithm>

#include "platform/export.hpp"
#include "routing/channel.hpp"
#include "routing/routing.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// A storage below 10 m3 at the end of the step leaves with the outflow.
void flush_small_storage(ReachIndex j) {
    if (rchstor(j) < 10.0f) {
        rtwtr += rchstor(j);
        rchstor(j) = 0.0f;
    }
    if (rtwtr < 0.0f) rtwtr = 0.0f;
}

// Velocity, m/s, and travel time through the reach, h. A channel whose
// width was changed to 0 after it was read has no flow area: its water
// passes within the day, without velocity or travel time.
void set_velocity_and_travel_time(ReachIndex j, const channel::DayFlow& flow) {
    vel_chan(j) = rcharea > 0.0f ? flow.rate / rcharea : 0.0f;
    rttime = vel_chan(j) > 0.0f ? 1000.0f * ch_l2(j) / (vel_chan(j) * 3600.0f) : 0.0f;
}

}  // namespace

void rtday() {
    const ReachIndex j(inum1);
    const float inflow = varoute(2, inum2) * (1.0f - rnum1);
    const channel::DayFlow flow = channel::depth_search(j, inflow);

    if (flow.rate > 0.0f) {
        set_velocity_and_travel_time(j, flow);
        rtwtr = channel::storage_coefficient(rttime) * flow.volume;
        rchstor(j) = flow.volume - rtwtr;
        channel::daily_losses(j, flow);
    } else {
        rtwtr = 0.0f;
        sdti = 0.0f;
    }
    flush_small_storage(j);
}

void rtmusk() {
    const ReachIndex j(inum1);
    const float inflow = varoute(2, inum2) * (1.0f - rnum1);
    const channel::DayFlow flow = channel::depth_search(j, inflow);

    constexpr float step = 24.0f;
    const channel::MuskingumWeights w = channel::muskingum_weights(j, step);
    if (curyr == 1 && i == id1) {
        // First day of the run: no previous inflow and outflow, so the
        // storage carried in stands for both, with a start-up release from
        // the bankfull rate and the length of the reach.
        rtwtr = w.c1 * inflow + (w.c2 + w.c3) * rchstor(j) + channel::first_step_release(j) * step / w.denominator;
    } else {
        rtwtr = w.c1 * inflow + w.c2 * flwin(j) + w.c3 * flwout(j);
    }
    rtwtr = std::clamp(rtwtr, 0.0f, inflow + rchstor(j));
    flwin(j) = inflow;
    flwout(j) = rtwtr;
    rchstor(j) = std::max(inflow + rchstor(j) - rtwtr, 0.0f);

    if (flow.rate > 0.0f) {
        set_velocity_and_travel_time(j, flow);
        channel::daily_losses(j, flow);
    } else {
        rtwtr = 0.0f;
        sdti = 0.0f;
    }
    flush_small_storage(j);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void rtday_() { tavisk::rtday(); }
extern "C" TAVISK_EXPORT void rtmusk_() { tavisk::rtmusk(); }
