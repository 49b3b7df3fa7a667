#pragma once
// The cross-section of a reach shared by the four channel-routing methods: a
// trapezoidal main channel (bottom phi(6,j), side slope chside(j), bankfull
// depth ch_d(j)) inside a floodplain whose bottom is five bankfull widths wide
// and whose sides slope 4 horizontal per vertical.
#include "state/parm.hpp"

namespace tavisk::channel {

// sqrt(1 + 4^2): length of a floodplain side per metre of depth.
inline constexpr float floodplain_side = 4.1231055f;

// Wetted perimeter, m, and top width, m, of reach j at flow depth y, m.
float wetted_perimeter(ReachIndex j, float y);
float top_width(ReachIndex j, float y);

// Result of the daily depth search: the day's water V = W + rchstor(j), m3,
// its mean rate Q, m3/s, and the wetted perimeter at the depth found, m.
struct DayFlow {
    float volume;
    float rate;
    float perimeter;
};

// The day's depth, flow area and rate of reach j for a routed inflow W, m3:
// sets rchdep, rcharea and sdti (all 0 without flow).
DayFlow depth_search(ReachIndex j, float inflow);

// Share of a day's water that leaves a reach of travel time t hours in the
// day: 48 / (2t + 24), all of it for 12 hours or less.
float storage_coefficient(float travel_time);

// Takes a loss (m3) from the reach storage and the day's outflow in
// proportion to them, storage first; returns the amount taken.
float take_from_storage_and_outflow(ReachIndex j, float loss);

// Transmission loss and evaporation of a daily step once rtwtr and rchstor(j)
// are known (velocity and travel time set by the caller).
void daily_losses(ReachIndex j, const DayFlow& flow);

// Flow area, depth and rate of hour h of reach j holding V m3: sets
// hharea(h), hdepth(h) and hsdti(h); returns the wetted perimeter.
float hour_geometry(ReachIndex j, int h, float volume);

// Loss, evaporation and end-of-hour storage of hour h, for an outflow
// hrtwtr(h) already set, the hour's share f of travel and its perimeter p.
// start is the storage at the start of the hour, inflow the hour's inflow.
void hour_losses(ReachIndex j, int h, float start, float inflow, float share, float perimeter);

// After hour 24: flush a small storage, set rchstor, rtwtr and the day means.
void close_hours(ReachIndex j);

// Muskingum storage constant K, h, of reach j and the weights of a step of
// dt hours: C1, C2, C3 and the denominator D = 2K(1 - X) + dt.
struct MuskingumWeights {
    float c1, c2, c3, denominator;
};
MuskingumWeights muskingum_weights(ReachIndex j, float dt);

// Start-up term of the first Muskingum step of the run, before the step
// length and the denominator are applied: the bankfull flow rate of reach j
// times its length, phi(5,j) x ch_l2(j).
float first_step_release(ReachIndex j);

}  // namespace tavisk::channel
