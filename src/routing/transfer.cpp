// Moves water from a reach or a reservoir into another reach or reservoir, or
// out of the basin, during a season of months: a share of the water, the water
// above a reserve, or a volume. No more leaves the source than it holds.
#include <algorithm>
#include <array>

#include "platform/export.hpp"
#include "routing/routing.hpp"
#include "routing/water_quality.hpp"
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

// Amounts of the water-quality constituents of moved water, g (mg/L x m3);
// the chlorophyll-a and algae together with the rest.
using Amounts = detail::WaterQuality;

Amounts amounts_of(const detail::WaterQuality& q, float water) {
    Amounts a;
    a.algae = q.algae * water;
    a.chlora = q.chlora * water;
    a.organicn = q.organicn * water;
    a.ammonian = q.ammonian * water;
    a.nitriten = q.nitriten * water;
    a.nitraten = q.nitraten * water;
    a.organicp = q.organicp * water;
    a.disolvp = q.disolvp * water;
    a.cbod = q.cbod * water;
    a.dox = q.dox * water;
    return a;
}

// The share `taken` (0 to 1) of the loads of a storage location, g.
Amounts amounts_of_location(int location, float taken) {
    return detail::location_quality(location, 1000.0f * taken);  // kg -> g
}

Amounts operator+(const Amounts& x, const Amounts& y) {
    Amounts a;
    a.algae = x.algae + y.algae;
    a.chlora = x.chlora + y.chlora;
    a.organicn = x.organicn + y.organicn;
    a.ammonian = x.ammonian + y.ammonian;
    a.nitriten = x.nitriten + y.nitriten;
    a.nitraten = x.nitraten + y.nitraten;
    a.organicp = x.organicp + y.organicp;
    a.disolvp = x.disolvp + y.disolvp;
    a.cbod = x.cbod + y.cbod;
    a.dox = x.dox + y.dox;
    return a;
}

// The water stored in reach `reach` (`stored` m3 before the transfer) takes
// in `moved` m3 that bring the amounts `brought`: its concentrations become
// those of the mixture, and its nitrogen and phosphorus run sums count what
// came in.
void mix_into_reach(int reach, float stored, float moved, const Amounts& brought) {
    const float water = stored + moved;
    if (water <= 0.0f) return;
    const detail::WaterQuality q = detail::reach_quality(ReachIndex(reach));
    const Amounts held = amounts_of(q, stored) + brought;
    detail::WaterQuality mixed;
    mixed.algae = held.algae / water;
    mixed.chlora = held.chlora / water;
    mixed.organicn = held.organicn / water;
    mixed.ammonian = held.ammonian / water;
    mixed.nitriten = held.nitriten / water;
    mixed.nitraten = held.nitraten / water;
    mixed.organicp = held.organicp / water;
    mixed.disolvp = held.disolvp / water;
    mixed.cbod = held.cbod / water;
    mixed.dox = held.dox / water;
    detail::set_reach_quality(ReachIndex(reach), mixed);
    rch_ntrn_run(reach) += detail::nitrogen(brought) / 1000.0f;
    rch_ptrn_run(reach) += detail::phosphorus(brought) / 1000.0f;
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
    // The nutrients, algae, CBOD and oxygen that go with water taken from a
    // reach; a reservoir keeps its nutrients in its own water, so water taken
    // from it is clean.
    Amounts brought;
    if (from_reservoir) {
        const float taken = std::min(amount, res_vol(source));
        wshd_res_withdrawn += taken;
        wshd_res_sed_withdrawn += taken * res_sed(source);
        res_vol(source) -= taken;
        moved = taken;
    } else {
        const float from_storage = std::min(amount, rchstor(source));
        rchstor(source) -= from_storage;
        // The stored water leaves at the reach's concentrations.
        brought = amounts_of(detail::reach_quality(ReachIndex(source)), from_storage);
        rch_ntrn_run(source) -= detail::nitrogen(brought) / 1000.0f;
        rch_ptrn_run(source) -= detail::phosphorus(brought) / 1000.0f;
        float from_flow = 0.0f;
        if (location_valid) {
            const float water = varoute(2, location);
            from_flow = std::clamp(amount - from_storage, 0.0f, std::max(water, 0.0f));
            if (from_flow > 0.0f) {
                const float factor = (water - from_flow) / water;
                // The outflow water takes its loads along.
                brought = brought + amounts_of_location(location, 1.0f - factor);
                scale_location(location, factor);
                varoute(2, location) = water - from_flow;
            }
        }
        reduce_reach_day(source, from_flow);
        moved = from_storage + from_flow;
    }

    if (inum2 == 1) {
        const float stored = rchstor(inum3);
        rchstor(inum3) += moved;
        mix_into_reach(inum3, stored, moved, brought);
    } else if (inum2 == 2) {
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
