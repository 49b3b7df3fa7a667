// Land-phase and weather routines that the driver calls and that this build
// does not have yet.
#include "platform/stub.hpp"
#include "simulation/simulation.hpp"

namespace tavisk {

void clicon() { not_built("clicon"); }

// Process routines of the HRU day.
void albedo() { not_built("albedo"); }
void solt() { not_built("solt"); }
void surface() { not_built("surface"); }
void percmain() { not_built("percmain"); }
void etpot() { not_built("etpot"); }
void etact() { not_built("etact"); }
void wattable() { not_built("wattable"); }
void gwmod() { not_built("gwmod"); }
void latsed() { not_built("latsed"); }
void watuse() { not_built("watuse"); }
void watbal() { not_built("watbal"); }

}  // namespace tavisk
