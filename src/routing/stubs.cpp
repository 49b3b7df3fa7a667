// Routing commands that this build does not have yet.
#include "platform/stub.hpp"
#include "routing/routing.hpp"

namespace tavisk {

void rechour() { not_built("rechour"); }
void recmon() { not_built("recmon"); }
void recyear() { not_built("recyear"); }
void save() { not_built("save"); }
void recday() { not_built("recday"); }
void reccnst() { not_built("reccnst"); }
void orve_day() { not_built("orve_day"); }
void saveconc() { not_built("saveconc"); }

// In-stream quality, reach pesticide and bacteria, reservoir nutrients.
void watqual() { not_built("watqual"); }
void watqual2() { not_built("watqual2"); }
void noqual() { not_built("noqual"); }
void hhwatqual() { not_built("hhwatqual"); }
void hhnoqual() { not_built("hhnoqual"); }
void rtpest() { not_built("rtpest"); }
void rthpest() { not_built("rthpest"); }
void rtbact() { not_built("rtbact"); }
void resnut() { not_built("resnut"); }
void lakeq() { not_built("lakeq"); }

}  // namespace tavisk
