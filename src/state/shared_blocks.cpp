/*
 * Defines the two exported blocks, both zero when the library loads.
 */
#include "state/shared_blocks.hpp"

#include "platform/export.hpp"

extern "C" {

TAVISK_EXPORT GasdevBlock gasblk_ = {0};
TAVISK_EXPORT AnalysisUnitsBlock iopar_ = {0, 0};

}  // extern "C"
