// The initialisation derived from all input files, once the whole project has
// been read (and again after the parameter changes of every analysis rerun).
#include <cstdint>

#include "input/input.hpp"
#include "platform/export.hpp"
#include "routing/routing.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

void readinpt() {
    // From here on the routed pesticide is known by its place among the
    // pesticides in use (0 when no HRU uses it). A number that is not in the
    // pesticide database cannot be in use either.
    if (irtpest > 0) irtpest = irtpest <= nope.extent(1) ? nope(irtpest) : 0;

    std::int32_t in_use = 0;
    for (const std::int32_t flag : pstflg.elements()) in_use += flag;
    npmx = in_use;

    for (i = 1; i <= nhru; ++i) {
        soil_chem();
        soil_phys();
    }

    rteinit();
    h2omgt_init();
    hydroinit();
    impnd_init();
    link_irrigation_sources();
    warn_of_missing_irrigation_sources();
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readinpt_() { tavisk::readinpt(); }
