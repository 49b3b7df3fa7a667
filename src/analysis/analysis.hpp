#pragma once
// Routines of the calibration and analysis subsystem that other parts of the
// library call.

namespace tavisk {

// ---- Analysis driver and output-point command that later work builds:
// automet, autocal ----
void automet();
void autocal();

}  // namespace tavisk
