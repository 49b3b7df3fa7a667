// The normal deviates of the weather generator.
#include <cmath>

#include "platform/export.hpp"
#include "services/services.hpp"

namespace tavisk {

float dstn1(float r1, float r2) {
    // Box-Muller: two uniforms in (0, 1) give one standard normal deviate.
    return std::sqrt(-2.0f * std::log(r1)) * std::cos(6.283185f * r2);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT float dstn1_(float* r1, float* r2) { return tavisk::dstn1(*r1, *r2); }
