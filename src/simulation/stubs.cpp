// Land-phase and weather routines that the driver calls and that this build
// does not have yet.
#include "platform/stub.hpp"
#include "simulation/simulation.hpp"

namespace tavisk {

void clicon() { not_built("clicon"); }
void subbasin() { not_built("subbasin"); }
void tillmix(std::int32_t, float) { not_built("tillmix"); }
void irrigate(std::int32_t, float&) { not_built("irrigate"); }

}  // namespace tavisk
