// Land-phase and weather routines that the driver calls and that this build
// does not have yet.
#include "platform/stub.hpp"
#include "simulation/simulation.hpp"

namespace tavisk {

void clicon() { not_built("clicon"); }
void tillmix(std::int32_t, float) { not_built("tillmix"); }

// Process routines of the HRU day.
void albedo() { not_built("albedo"); }
void solt() { not_built("solt"); }
void surface() { not_built("surface"); }
void percmain() { not_built("percmain"); }
void etpot() { not_built("etpot"); }
void etact() { not_built("etact"); }
void wattable() { not_built("wattable"); }
void operatn() { not_built("operatn"); }
void swu() { not_built("swu"); }
void grow() { not_built("grow"); }
void nminrl() { not_built("nminrl"); }
void nitvol() { not_built("nitvol"); }
void pminrl() { not_built("pminrl"); }
void gwmod() { not_built("gwmod"); }
void washp() { not_built("washp"); }
void decay() { not_built("decay"); }
void pestlch() { not_built("pestlch"); }
void enrsb(std::int32_t) { not_built("enrsb"); }
void pesty(std::int32_t) { not_built("pesty"); }
void orgn(std::int32_t) { not_built("orgn"); }
void psed(std::int32_t) { not_built("psed"); }
void nrain() { not_built("nrain"); }
void nlch() { not_built("nlch"); }
void solp() { not_built("solp"); }
void bacteria() { not_built("bacteria"); }
void latsed() { not_built("latsed"); }
void gwnutr() { not_built("gwnutr"); }
void gw_no3() { not_built("gw_no3"); }
void watuse() { not_built("watuse"); }
void watbal() { not_built("watbal"); }

}  // namespace tavisk
