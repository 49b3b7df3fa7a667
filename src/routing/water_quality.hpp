#pragma once
// The concentrations that the in-stream water quality of a reach tracks, and
// the helpers that the kinetic and the conservative routines share.
#include <cstdint>

#include "state/parm.hpp"

namespace tavisk::detail {

// Concentrations of one parcel of water, mg/L (chlorophyll a as well).
struct WaterQuality {
    float algae = 0.0f, chlora = 0.0f, organicn = 0.0f, ammonian = 0.0f, nitriten = 0.0f, nitraten = 0.0f,
          organicp = 0.0f, disolvp = 0.0f, cbod = 0.0f, dox = 0.0f;
};

// Concentrations of the routed share of the day's inflow at `location`
// (`water`, m3, the routed volume); all 0 when it is 0.001 m3 or less.
WaterQuality inflow_quality(float water, std::int32_t location, float routed_share);
// The loads of a storage location (kg; chlorophyll a in kg too) times
// `factor`, with the algal biomass worked out from the chlorophyll.
WaterQuality location_quality(std::int32_t location, float factor);
// The same for one hour of the hourly storage.
WaterQuality hourly_inflow_quality(float water, std::int32_t location, int hour, float routed_share);
// The reach's stored concentrations, and their replacement.
WaterQuality reach_quality(ReachIndex j);
void set_reach_quality(ReachIndex j, const WaterQuality& q);
// The hourly values of hour h, and their replacement.
WaterQuality hour_quality(int hour);
void set_hour_quality(int hour, const WaterQuality& q);
// Flow-weighted mixture of the inflow and the stored water.
float mix(float inflow_value, float inflow_water, float stored_value, float stored_water);
WaterQuality mix(const WaterQuality& in, float inflow_water, const WaterQuality& stored, float stored_water);
// Every value below `smallest` becomes 0.
void floor_small(WaterQuality& q, float smallest);
// The reach keeps the concentrations of the last hour of the day, each
// below 0.000001 as 0; the N and P so dropped count as traces.
void keep_last_hour(ReachIndex j);

// Nitrogen and phosphorus masses, kg.
struct Nutrients {
    float n = 0.0f, p = 0.0f;
};
inline Nutrients operator+(Nutrients a, Nutrients b) { return {a.n + b.n, a.p + b.p}; }
inline Nutrients operator-(Nutrients a, Nutrients b) { return {a.n - b.n, a.p - b.p}; }
// Total N (organic, ammonium, nitrite, nitrate) and total P (organic,
// dissolved) of water of the given concentrations, mg/L.
inline float nitrogen(const WaterQuality& q) { return q.organicn + q.ammonian + q.nitriten + q.nitraten; }
inline float phosphorus(const WaterQuality& q) { return q.organicp + q.disolvp; }
// N and P of `water` m3 of the given concentrations (mg/L x m3 = g), kg.
Nutrients nutrients_in(const WaterQuality& q, float water);
// N and P of the routed share of the day's inflow at `location`, and of one
// hour of the hourly storage, kg.
Nutrients routed_nutrients(std::int32_t location, float routed_share);
Nutrients routed_hour_nutrients(std::int32_t location, int hour, float routed_share);
// Run sums of reach j: traces dropped (a negative amount: added by a floor),
// and the N and P of a step whose water is taken as clean.
void count_traces(ReachIndex j, Nutrients dropped);
void count_cleared(ReachIndex j, Nutrients cleared);
// After the step's transformations: `mixed_water` m3 held the concentrations
// q; `loss` m3 of it left through the bed with its N and P, and what remains
// is spread over the `final_water` m3 of outflow and storage, so that
// evaporation leaves its solutes behind and bank return flow adds clean water.
void carry_to_final_water(ReachIndex j, WaterQuality& q, float mixed_water, float loss, float final_water);
// N and P that reach j passes on or keeps: the day's outflow at the
// concentrations it leaves with, and the stored water, kg.
Nutrients carried_nutrients(ReachIndex j);

}  // namespace tavisk::detail
