// Manning's equation for the channels and waterways.
#include <cmath>

#include "platform/export.hpp"
#include "services/services.hpp"

namespace tavisk {

float qman(float area, float radius, float roughness, float slope) {
    // The exponent of the hydraulic radius is 0.6666 as the channel tables
    // were built with it, not 2/3. With an area of 1 the result is the
    // velocity, m/s.
    return area * std::pow(radius, 0.6666f) * std::sqrt(slope) / roughness;
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT float qman_(float* area, float* radius, float* roughness, float* slope) {
    return tavisk::qman(*area, *radius, *roughness, *slope);
}
