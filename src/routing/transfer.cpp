// Moves water from a reach or a reservoir into another reach or reservoir, or
// out of the basin, during a season of months: a share of the water, the water
// above a reserve, or a volume. No more leaves the source than it holds.
#include <algorithm>
#include <array>

#include "platform/export.hpp"
#include "routing/routing.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

bool in_season(int first, int last, int month) {
    if (first < last) return month >= first && month <= last;
    return month >= first || month <= last;
}

// Outflow-side items of the reach's daily record that follow the outflow
// water: water, sediment, nutrients, chlorophyll a, CBOD, oxygen and the
// two pesticide loads. The bacteria items are concentrations and stay.
constexpr std::array<int, 13> outflow_items{2, 6, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29};

// The reach's day brought into line with an outflow reduced by `taken` m3.
void reduce_reach_day(int reach, float taken) {
    const float outflow = 86400.0f * rchdy(2, reach);
    if (outflow <= 0.0f || taken <= 0.0f) return;
    const float factor = std::max(outflow - taken, 0.0f) / outflow;
    for (int item : outflow_items) {
        const float reduction = rchdy(item, reach) * (1.0f - factor);
        rchdy(item, reach) -= reduction;
        const int month_item = detail::monthly_reach_item(item);
        if (month_item > 0) rchmono(month_item, reach) -= reduction;
    }
}

// The loads of a storage location scaled with its water (column 2 set by the
// caller). Temperature and the daily bacteria concentrations (columns 1, 18,
// 19) do not change with the volume.
void scale_location(int location, float factor) {
    for (int c = 3; c <= mvaro; ++c)
        if (c != 18 && c != 19) varoute(c, location) *= factor;
    // With hourly routing the next reach reads the hours of the location:
    // they give up the same share, or the water taken would flow on. Their
    // bacteria are amounts spread over the day, so they go with the water.
    if (ievent == 3)
        for (int h = 1; h <= 24; ++h)
            for (int c = 2; c <= mvaro; ++c) hhvaroute(c, location, h) *= factor;
}

}  // namespace

void transfer() {
    const int number = inum5;
    if (number < 1 || number > mo_transb.extent(1)) return;
    if (!in_season(mo_transb(number), mo_transe(number), i_mo)) return;

    const bool from_reservoir = ihout == 2;
    const int source = inum1;
    const int location = ih_tran(number);
    const bool location_valid = location >= 1 && location <= mhyd;

    // What the source holds: a reservoir's volume, or a reach's storage and
    // the water of its outflow location.
    float available = 0.0f;
    if (from_reservoir) {
        available = res_vol(source);
    } else {
        available = 86400.0f * rchdy(2, source) + rchstor(source);
    }
    if (available <= 0.0f) return;

    float amount = 0.0f;
    switch (inum4) {
        case 1: amount = available * std::clamp(rnum1, 0.0f, 1.0f); break;
        case 2: amount = available - std::max(rnum1, 0.0f); break;
        case 3: amount = std::min(available, rnum1); break;
        default: return;
    }
    amount = std::min(amount, available);
    if (amount <= 0.0f) return;

    float moved = amount;
    if (from_reservoir) {
        const float taken = std::min(amount, res_vol(source));
        wshd_res_withdrawn += taken;
        wshd_res_sed_withdrawn += taken * res_sed(source);
        res_vol(source) -= taken;
        moved = taken;
    } else {
        const float from_storage = std::min(amount, rchstor(source));
        rchstor(source) -= from_storage;
        float from_flow = 0.0f;
        if (location_valid) {
            const float water = varoute(2, location);
            from_flow = std::clamp(amount - from_storage, 0.0f, std::max(water, 0.0f));
            if (from_flow > 0.0f) {
                const float factor = (water - from_flow) / water;
                scale_location(location, factor);
                varoute(2, location) = water - from_flow;
            }
        }
        reduce_reach_day(source, from_flow);
        moved = from_storage + from_flow;
    }

    if (inum2 == 1) rchstor(inum3) += moved;
    else if (inum2 == 2) {
        // Water brought into a reservoir counts against its withdrawals, so
        // the closing balance sees it as an inflow.
        res_vol(inum3) += moved;
        wshd_res_withdrawn -= moved;
        wshd_res_sed_withdrawn -= moved * res_sed(inum3);
    }
    // Any other destination: the water leaves the basin.
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void transfer_() { tavisk::transfer(); }
