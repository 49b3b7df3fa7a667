// Small numeric helpers of the weather generator: a triangular draw, a bounded
// exponential and the saturation vapour pressure.
#include <cmath>

#include "platform/export.hpp"
#include "services/services.hpp"

namespace tavisk {

float atri(float lower, float middle, float upper, int& seed) {
    const float u = aunif(seed);
    const float span = upper - lower;
    const float y = 2.0f / span;
    float x = 0.0f;
    if (u <= y * (middle - lower) / 2.0f) {
        // Rising side of the triangle.
        const float square = 2.0f * (u / y) * (middle - lower);
        x = square > 0.0f ? lower + std::sqrt(square) : lower;
    } else {
        const float d = upper - middle;
        const float q = d * d - 2.0f * d * (u / y - (middle - lower) / 2.0f);
        x = q > 0.0f ? upper - std::sqrt(q) : upper;
    }
    // Rescaled to a fraction of the mean of the triangle. A degenerate
    // triangle (all three points 0) gives no number at all; it takes the
    // lower bound like any other result that is not positive.
    const float r = x * middle / ((upper + middle + lower) / 3.0f);
    if (r >= 1.0f) return 0.99f;
    if (!(r > 0.0f)) return 0.001f;
    return r;
}

float expo(float& x) {
    if (x < -20.0f) x = -20.0f;
    if (x > 20.0f) x = 20.0f;
    return std::exp(x);
}

float ee(float t) {
    const float denominator = t + 237.3f;
    if (denominator == 0.0f) return 0.0f;
    return std::exp((16.78f * t - 116.9f) / denominator);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT float atri_(float* lower, float* middle, float* upper, int* seed) {
    return tavisk::atri(*lower, *middle, *upper, *seed);
}
extern "C" TAVISK_EXPORT float expo_(float* x) { return tavisk::expo(*x); }
extern "C" TAVISK_EXPORT float ee_(float* t) { return tavisk::ee(*t); }
