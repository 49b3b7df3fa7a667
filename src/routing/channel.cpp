// The cross-section of a reach and the steps that the daily and hourly
// channel-routing methods share: the depth search on the trapezoid and its
// floodplain, the transmission loss and evaporation of the day, the geometry
// and losses of an hour, and the Muskingum weights.
#include "routing/channel.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/stop.hpp"
#include "routing/routing.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"

namespace tavisk::channel {

using namespace tavisk::parm;

float wetted_perimeter(ReachIndex j, float y) {
    const float bottom = phi(6, j);
    const float side = chside(j);
    if (y <= ch_d(j)) return bottom + 2.0f * y * std::sqrt(1.0f + side * side);
    const float e = y - ch_d(j);
    return bottom + 2.0f * ch_d(j) * std::sqrt(1.0f + side * side) + 4.0f * ch_w(2, j) +
           2.0f * e * floodplain_side;
}

float top_width(ReachIndex j, float y) {
    if (y <= ch_d(j)) return phi(6, j) + 2.0f * y * chside(j);
    return 5.0f * ch_w(2, j) + 2.0f * (y - ch_d(j)) * 4.0f;
}

namespace {

// The floodplain search raises the depth by 0.01 m. From this depth on (2^18
// m) a 32-bit real no longer changes by 0.01: the search would stand still.
constexpr float deepest_floodplain = 262144.0f;

std::string reach_day(int j) {
    return "tavisk: reach " + std::to_string(j) + ", day " + std::to_string(i) + " of " + std::to_string(iyr) + ": ";
}

std::string cubic_metres(float volume) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(volume));
    return std::string(text) + " m3";
}

}  // namespace

DayFlow depth_search(ReachIndex j, float inflow) {
    DayFlow flow{inflow + rchstor(j), 0.0f, 0.0f};
    // An infinite volume is carried by no depth (the search never ended),
    // and NaN would pass every test of the search.
    if (!std::isfinite(flow.volume))
        stop_run(reach_day(j) + "the day's water of the reach (inflow " + cubic_metres(inflow) + ", storage " +
                     cubic_metres(rchstor(j)) + ") is not a finite number",
                 2);
    flow.rate = flow.volume / 86400.0f;
    sdti = 0.0f;
    rchdep = 0.0f;
    if (flow.rate <= 0.0f) return flow;

    const float bottom = phi(6, j);
    const float side = chside(j);
    const float slant = std::sqrt(1.0f + side * side);
    const float bankfull_perimeter = 2.0f * ch_d(j) * slant + bottom;
    const float bankfull_rate = qman(phi(1, j), phi(1, j) / bankfull_perimeter, ch_n(2, j), ch_s(2, j));

    if (flow.rate < bankfull_rate) {
        // In the channel: the first depth, in centimetre steps, whose Manning
        // rate carries the day's mean rate. The rate at bankfull depth is
        // above it, so the search ends there at the latest.
        float y = 0.0f;
        float perimeter = 0.0f;
        do {
            y += 0.01f;
            rcharea = (bottom + side * y) * y;
            perimeter = bottom + 2.0f * y * slant;
            sdti = qman(rcharea, rcharea / perimeter, ch_n(2, j), ch_s(2, j));
        } while (sdti < flow.rate && y < ch_d(j));
        rchdep = y;
        flow.perimeter = perimeter;
    } else {
        rchdep = ch_d(j);
        rcharea = phi(1, j);
        flow.perimeter = bankfull_perimeter;
        if (flow.volume / (bankfull_rate * 3600.0f) > 24.0f) {
            // More water than the bankfull rate passes in a day: the depth
            // above bankfull at which the floodplain carries it in 24 hours.
            const auto floodplain_rate = [&](float depth, float& area_at, float& perimeter_at) {
                area_at = phi(1, j) + (5.0f * ch_w(2, j) + 4.0f * depth) * depth;
                perimeter_at = bankfull_perimeter + 4.0f * ch_w(2, j) + 2.0f * depth * floodplain_side;
                return qman(area_at, area_at / perimeter_at, ch_n(2, j), ch_s(2, j));
            };
            float e = 0.0f;
            float area = 0.0f;
            float perimeter = 0.0f;
            float rate = floodplain_rate(deepest_floodplain, area, perimeter);
            // The steps end at the first depth that carries the volume; when
            // not even the deepest one they reach does (a drainage area or a
            // channel far out of scale, a channel without slope), they would
            // never end.
            if (flow.volume / (rate * 3600.0f) > 24.0f)
                stop_run(reach_day(j) + "no floodplain depth up to " + std::to_string(static_cast<long>(deepest_floodplain)) +
                             " m carries the day's " + cubic_metres(flow.volume) +
                             " of water (check the channel dimensions, slope and roughness of the reach and the "
                             "drainage areas above it)",
                         2);
            // The centimetre steps reach that depth exactly (they are one
            // unit of the last place below it), so the search ends there at
            // the latest.
            do {
                e += 0.01f;
                rate = floodplain_rate(e, area, perimeter);
            } while (flow.volume / (rate * 3600.0f) > 24.0f);
            rchdep = ch_d(j) + e;
            rcharea = area;
            flow.perimeter = perimeter;
        }
    }
    sdti = flow.rate;
    return flow;
}

float storage_coefficient(float travel_time) { return std::min(1.0f, 48.0f / (2.0f * travel_time + 24.0f)); }

float take_from_storage_and_outflow(ReachIndex j, float loss) {
    const float held = rtwtr + rchstor(j);
    const float from_storage = held > 0.0f ? std::min(rchstor(j), loss * rchstor(j) / held) : 0.0f;
    rchstor(j) -= from_storage;
    const float from_outflow = std::min(loss - from_storage, rtwtr);
    rtwtr -= from_outflow;
    return from_storage + from_outflow;
}

void daily_losses(ReachIndex j, const DayFlow& flow) {
    rttlc = 0.0f;
    rtevp = 0.0f;
    if (rtwtr <= 0.0f) return;
    // Seepage through the bed: mm/h over the wetted bed of the reach for a
    // day, m3.
    const float loss = 24.0f * ch_k(2, j) * ch_l2(j) * flow.perimeter;
    rttlc = take_from_storage_and_outflow(j, loss);
    if (rtwtr > 0.0f) {
        // Open-water evaporation over the top width, mm x km x m = m3.
        const float evaporation = evrch * pet_day * ch_l2(j) * top_width(j, rchdep);
        rtevp = take_from_storage_and_outflow(j, evaporation);
    }
}

float hour_geometry(ReachIndex j, int h, float volume) {
    // The hour's water spread over the reach length.
    const float area = volume / (ch_l2(j) * 1000.0f);
    hharea(h) = area;
    const float bottom = phi(6, j);
    const float side = chside(j);
    float y = 0.0f;
    if (area <= phi(1, j)) {
        if (side > 0.0f) {
            y = std::sqrt(area / side + bottom * bottom / (4.0f * side * side)) - bottom / (2.0f * side);
        } else {
            // Upright banks (a channel set to no width after it was read):
            // a rectangle, or no depth at all without a bottom.
            y = bottom > 0.0f ? area / bottom : 0.0f;
        }
        y = std::max(y, 0.0f);
    } else {
        const float floor_width = 5.0f * ch_w(2, j);
        float e = std::sqrt((area - phi(1, j)) * 0.25f + floor_width * floor_width / 64.0f) - floor_width / 8.0f;
        e = std::max(e, 0.0f);
        y = ch_d(j) + e;
    }
    hdepth(h) = y;
    const float perimeter = wetted_perimeter(j, y);
    const float radius = perimeter > 0.01f ? area / perimeter : 0.0f;
    hsdti(h) = qman(area, radius, ch_n(2, j), ch_s(2, j));
    return perimeter;
}

void hour_losses(ReachIndex j, int h, float start, float inflow, float share, float perimeter) {
    float loss = std::min(ch_k(2, j) * ch_l2(j) * perimeter * share, hrtwtr(h));
    hrtwtr(h) -= loss;
    float evaporation = 0.0f;
    if (hrtwtr(h) > 0.0f) {
        evaporation = std::max(0.0f, evrch * pet_day / 24.0f * ch_l2(j) * top_width(j, hdepth(h)) * share);
        evaporation = std::min(evaporation, hrtwtr(h));
        hrtwtr(h) -= evaporation;
    }
    hhstor(h) = inflow + start - hrtwtr(h) - evaporation - loss;
    if (hhstor(h) < 0.0f) {
        // The outflow, loss and evaporation asked for more than the hour's
        // water: the outflow gives first, then evaporation, then the loss, so
        // that no water is counted that the reach did not hold.
        float deficit = -hhstor(h);
        hhstor(h) = 0.0f;
        const float from_outflow = std::min(deficit, hrtwtr(h));
        hrtwtr(h) -= from_outflow;
        deficit -= from_outflow;
        const float from_evaporation = std::min(deficit, evaporation);
        evaporation -= from_evaporation;
        deficit -= from_evaporation;
        loss -= std::min(deficit, loss);
    }
    hrttlc(h) = loss;
    rttlc += loss;
    rtevp += evaporation;
}

void close_hours(ReachIndex j) {
    if (hhstor(24) < 10.0f) {
        hrtwtr(24) += hhstor(24);
        hhstor(24) = 0.0f;
    }
    if (hrtwtr(24) < 0.0f) hrtwtr(24) = 0.0f;
    rchstor(j) = hhstor(24);
    float outflow = 0.0f;
    float area = 0.0f;
    float depth = 0.0f;
    float rate = 0.0f;
    for (int h = 1; h <= 24; ++h) {
        outflow += hrtwtr(h);
        area += hharea(h);
        depth += hdepth(h);
        rate += hsdti(h);
    }
    rtwtr = outflow;
    rcharea = area / 24.0f;
    rchdep = depth / 24.0f;
    sdti = rate / 24.0f;
}

MuskingumWeights muskingum_weights(ReachIndex j, float dt) {
    const float k = msk_co1 * phi(10, j) + msk_co2 * phi(13, j);
    const float x = msk_x;
    MuskingumWeights w{};
    w.denominator = 2.0f * k * (1.0f - x) + dt;
    w.c1 = (dt - 2.0f * k * x) / w.denominator;
    w.c2 = (dt + 2.0f * k * x) / w.denominator;
    w.c3 = (2.0f * k * (1.0f - x) - dt) / w.denominator;
    return w;
}

float first_step_release(ReachIndex j) { return phi(5, j) * ch_l2(j); }

}  // namespace tavisk::channel
