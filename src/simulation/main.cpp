#include <cstdlib>

#include "platform/export.hpp"
#include "platform/stop.hpp"
#include "platform/stub.hpp"

namespace tavisk {

void kolv2005() { not_built("kolv2005_"); }

}  // namespace tavisk

// The entry routine of the library. A stopped run flushes and closes every
// unit, leaves its message on standard error and ends the process with its
// status, as a fatal input error ends the host.
extern "C" TAVISK_EXPORT void kolv2005_() {
    try {
        tavisk::kolv2005();
    } catch (const tavisk::RunStopped& stopped) {
        std::exit(tavisk::finish_stopped_run(stopped));
    }
}
