// The temperature correction of a rate given at 20 degrees C, shared by the
// bacteria of the land phase and the processes of the reaches and reservoirs.
#include <cmath>

#include "platform/export.hpp"
#include "services/services.hpp"

namespace tavisk {

float theta(float r20, float thk, float tmp) { return r20 * std::pow(thk, tmp - 20.0f); }

}  // namespace tavisk

extern "C" TAVISK_EXPORT float theta_(float* r20, float* thk, float* tmp) { return tavisk::theta(*r20, *thk, *tmp); }
