// The cross-section of a reach and the steps that the daily and hourly
// channel-routing methods share: the depth search on the trapezoid and its
// floodplain, the transmission loss and evaporation of the day, the geometry
// and losses of an hour, and the Muskingum weights.
#include "routing/channel.hpp"

#include <algorithm>
#include <cmath>

#include "routing/routing.hpp"
#include "state/parm.hpp"

namespace tavisk::channel {

using namespace tavisk::parm;

float wetted_perimeter(int j, float y) {
    const float bottom = phi(6, j);
    const float side = chside(j);
    if (y <= ch_d(j)) return bottom + 2.0f * y * std::sqrt(1.0f + side * side);
    const float e = y - ch_d(j);
    return bottom + 2.0f * ch_d(j) * std::sqrt(1.0f + side * side) + 4.0f * ch_w(2, j) +
           2.0f * e * floodplain_side;
}

float top_width(int j, float y) {
    if (y <= ch_d(j)) return phi(6, j) + 2.0f * y * chside(j);
    return 5.0f * ch_w(2, j) + 2.0f * (y - ch_d(j)) * 4.0f;
}

DayFlow depth_search(int j, float inflow) {
    DayFlow flow{inflow + rchstor(j), 0.0f, 0.0f};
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
            float e = 0.0f;
            float area = 0.0f;
            float perimeter = 0.0f;
            float rate = 0.0f;
            do {
                e += 0.01f;
                area = phi(1, j) + (5.0f * ch_w(2, j) + 4.0f * e) * e;
                perimeter = bankfull_perimeter + 4.0f * ch_w(2, j) + 2.0f * e * floodplain_side;
                rate = qman(area, area / perimeter, ch_n(2, j), ch_s(2, j));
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

float take_from_storage_and_outflow(int j, float loss) {
    const float held = rtwtr + rchstor(j);
    const float from_storage = held > 0.0f ? std::min(rchstor(j), loss * rchstor(j) / held) : 0.0f;
    rchstor(j) -= from_storage;
    const float from_outflow = std::min(loss - from_storage, rtwtr);
    rtwtr -= from_outflow;
    return from_storage + from_outflow;
}

void daily_losses(int j, const DayFlow& flow) {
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

float hour_geometry(int j, int h, float volume) {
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

void hour_losses(int j, int h, float start, float inflow, float share, float perimeter) {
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

void close_hours(int j) {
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

MuskingumWeights muskingum_weights(int j, float dt) {
    const float k = msk_co1 * phi(10, j) + msk_co2 * phi(13, j);
    const float x = msk_x;
    MuskingumWeights w{};
    w.denominator = 2.0f * k * (1.0f - x) + dt;
    w.c1 = (dt - 2.0f * k * x) / w.denominator;
    w.c2 = (dt + 2.0f * k * x) / w.denominator;
    w.c3 = (2.0f * k * (1.0f - x) - dt) / w.denominator;
    return w;
}

float first_step_release(int j) { return phi(5, j) * ch_l2(j); }

}  // namespace tavisk::channel
