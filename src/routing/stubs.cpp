// Routing commands that this build does not have yet.
#include "platform/stub.hpp"
#include "routing/routing.hpp"

namespace tavisk {

void route() { not_built("route"); }
void routres() { not_built("routres"); }
void transfer() { not_built("transfer"); }
void addh() { not_built("addh"); }
void rechour() { not_built("rechour"); }
void recmon() { not_built("recmon"); }
void recyear() { not_built("recyear"); }
void save() { not_built("save"); }
void recday() { not_built("recday"); }
void reccnst() { not_built("reccnst"); }
void structure() { not_built("structure"); }
void orve_day() { not_built("orve_day"); }
void saveconc() { not_built("saveconc"); }

}  // namespace tavisk
