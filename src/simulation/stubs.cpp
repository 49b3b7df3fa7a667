// Land-phase and weather routines that the driver calls and that this build
// does not have yet.
#include "platform/stub.hpp"
#include "simulation/simulation.hpp"

namespace tavisk {

void clicon() { not_built("clicon"); }

}  // namespace tavisk
