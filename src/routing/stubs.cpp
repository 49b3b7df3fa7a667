// Routing commands that this build does not have yet.
#include "platform/stub.hpp"
#include "routing/routing.hpp"

namespace tavisk {

void route() { not_built("route"); }
void routres() { not_built("routres"); }
void transfer() { not_built("transfer"); }
void addh() { not_built("addh"); }
void structure() { not_built("structure"); }

}  // namespace tavisk
