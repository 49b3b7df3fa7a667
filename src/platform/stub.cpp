/*
 * Reports an unavailable routine by throwing RunStopped through stop_run.
 */
#include "platform/stub.hpp"

#include <string>

#include "platform/stop.hpp"

namespace tavisk {

void not_built(std::string_view routine) {
    // Exit status 3 replaces the default 2.
    stop_run("not available in this build: " + std::string(routine), 3);
}

}  // namespace tavisk
