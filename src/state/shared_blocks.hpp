#pragma once
#include <cstdint>

#include "platform/export.hpp"

// The two shared blocks of the library, exported under their block names.
extern "C" {

// The normal-deviate generator of the analysis methods: 1 while a second
// deviate of the last pair is waiting to be returned, else 0 (0 at load).
struct GasdevBlock {
    std::int32_t pending_deviate;
};

// Units of the running analysis method: the control file it reads and the
// report into which the readers echo what they read.
struct AnalysisUnitsBlock {
    std::int32_t control_unit;
    std::int32_t report_unit;
};

extern TAVISK_EXPORT GasdevBlock gasblk_;
extern TAVISK_EXPORT AnalysisUnitsBlock iopar_;

}  // extern "C"
