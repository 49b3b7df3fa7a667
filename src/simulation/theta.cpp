// Temperature correction of a first-order rate.
#include <cmath>

#include "platform/export.hpp"
#include "simulation/simulation.hpp"

namespace tavisk {

float theta(float r20, float thk, float t) { return r20 * std::pow(thk, t - 20.0f); }

}  // namespace tavisk

extern "C" TAVISK_EXPORT float theta_(float* r20, float* thk, float* t) { return tavisk::theta(*r20, *thk, *t); }
