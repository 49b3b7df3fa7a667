#pragma once
// The concentrations that the in-stream water quality of a reach tracks, and
// the helpers that the kinetic and the conservative routines share.
#include <cstdint>

namespace tavisk::detail {

// Concentrations of one parcel of water, mg/L (chlorophyll a as well).
struct WaterQuality {
    float algae = 0.0f, chlora = 0.0f, organicn = 0.0f, ammonian = 0.0f, nitriten = 0.0f, nitraten = 0.0f,
          organicp = 0.0f, disolvp = 0.0f, cbod = 0.0f, dox = 0.0f;
};

// Concentrations of the routed share of the day's inflow at `location`
// (`water`, m3, the routed volume); all 0 when it is 0.001 m3 or less.
WaterQuality inflow_quality(float water, std::int32_t location, float routed_share);
// The same for one hour of the hourly storage.
WaterQuality hourly_inflow_quality(float water, std::int32_t location, int hour, float routed_share);
// The reach's stored concentrations, and their replacement.
WaterQuality reach_quality(std::int32_t j);
void set_reach_quality(std::int32_t j, const WaterQuality& q);
// The hourly values of hour h, and their replacement.
WaterQuality hour_quality(int hour);
void set_hour_quality(int hour, const WaterQuality& q);
// Flow-weighted mixture of the inflow and the stored water.
float mix(float inflow_value, float inflow_water, float stored_value, float stored_water);
WaterQuality mix(const WaterQuality& in, float inflow_water, const WaterQuality& stored, float stored_water);
// Every value below `smallest` becomes 0.
void floor_small(WaterQuality& q, float smallest);
// The reach keeps the concentrations of the last hour of the day, each
// below 0.000001 as 0.
void keep_last_hour(std::int32_t j);

}  // namespace tavisk::detail
