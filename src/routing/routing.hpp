#pragma once
// Routines of the routing subsystem that other parts of the library call.

namespace tavisk {

// Side slope and geometry and travel-time table of the main channel of reach k.
void ttcoef(int k);

}  // namespace tavisk
