// Small numeric helpers of the weather generator: the clipped exponential,
// the saturation vapour pressure and the triangular draw of the peak
// half-hour rainfall fraction and the erosion index.
#include <cmath>

#include "platform/export.hpp"
#include "simulation/simulation.hpp"

namespace tavisk {

float expo(float& x) {
    // Beyond +-20 the exponential leaves the useful range of the formulas
    // that call it; the argument is written back at the limit.
    if (x < -20.0f) x = -20.0f;
    if (x > 20.0f) x = 20.0f;
    return std::exp(x);
}

float ee(float t) {
    const float denominator = t + 237.3f;
    if (denominator == 0.0f) return 0.0f;
    return std::exp((16.78f * t - 116.9f) / denominator);
}

float atri(float lower, float middle, float upper, int& seed) {
    const float u = aunif(seed);
    const float span = upper - lower;
    float x;
    if (!(span > 0.0f)) {
        // A triangle without width (the upper limit at or below the lower):
        // the draw is the lower limit. The stream still advances by one.
        x = lower;
    } else {
        const float y = 2.0f / span;
        const float rising = middle - lower;
        if (u <= y * rising / 2.0f) {
            const float argument = 2.0f * (u / y) * rising;
            x = argument > 0.0f ? lower + std::sqrt(argument) : lower;
        } else {
            const float d = upper - middle;
            const float q = d * d - 2.0f * d * (u / y - rising / 2.0f);
            x = q > 0.0f ? upper - std::sqrt(q) : upper;
        }
    }
    const float mean = (upper + middle + lower) / 3.0f;
    float r = mean != 0.0f ? x * middle / mean : 0.0f;
    if (r >= 1.0f) r = 0.99f;
    if (r <= 0.0f) r = 0.001f;
    return r;
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT float expo_(float* x) { return tavisk::expo(*x); }
extern "C" TAVISK_EXPORT float ee_(float* t) { return tavisk::ee(*t); }
extern "C" TAVISK_EXPORT float atri_(float* lower, float* middle, float* upper, int* seed) {
    return tavisk::atri(*lower, *middle, *upper, *seed);
}
