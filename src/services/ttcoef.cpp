// Geometry and travel-time table of one reach's main channel: a trapezoid
// whose bankfull flow, velocity, wave celerity and storage time constant are
// worked out at bankfull depth and at a tenth of it, for the channel routing.
#include <cmath>

#include "platform/export.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// Storage time constant, h, of a reach of `length` km for a wave celerity in
// m/s. A channel without flow at this depth (no depth or no width) has no
// travel time, as the routing gives a reach without flow none.
float storage_time(float length, float celerity) {
    return celerity > 0.0f ? length / celerity / 3.6f : 0.0f;
}

}  // namespace

void ttcoef(int k) {
    for (int item = 1; item <= 13; ++item) phi(item, k) = 0.0f;
    chside(k) = 2.0f;

    const float width = ch_w(2, k);
    const float depth = ch_d(k);
    const float roughness = ch_n(2, k);
    const float slope = ch_s(2, k);

    // Side slopes of 2 horizontal per vertical, unless the channel is too
    // narrow for them: then the bottom is half the top width and the sides
    // meet the top edge.
    float bottom = width - 2.0f * 2.0f * depth;
    if (bottom <= 0.0f) {
        bottom = 0.5f * width;
        if (depth > 0.0f) chside(k) = (width - bottom) / (2.0f * depth);
    }
    const float side = chside(k);
    phi(6, k) = bottom;
    phi(7, k) = depth;

    const auto radius = [](float area, float perimeter) { return perimeter > 0.0f ? area / perimeter : 0.0f; };

    // Bankfull.
    float area = bottom * depth + side * depth * depth;
    float perimeter = bottom + 2.0f * depth * std::sqrt(1.0f + side * side);
    phi(1, k) = area;
    phi(5, k) = qman(area, radius(area, perimeter), roughness, slope);
    phi(8, k) = qman(1.0f, radius(area, perimeter), roughness, slope);
    phi(9, k) = phi(8, k) * 5.0f / 3.0f;
    phi(10, k) = storage_time(ch_l2(k), phi(9, k));

    // A tenth of bankfull depth.
    const float shallow = 0.1f * depth;
    area = bottom * shallow + side * shallow * shallow;
    perimeter = bottom + 2.0f * shallow * std::sqrt(1.0f + side * side);
    phi(11, k) = qman(1.0f, radius(area, perimeter), roughness, slope);
    phi(12, k) = 5.0f * phi(11, k) / 3.0f;
    phi(13, k) = storage_time(ch_l2(k), phi(12, k));
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void ttcoef_(int* k) { tavisk::ttcoef(*k); }
