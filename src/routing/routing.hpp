#pragma once
// Routines of the routing subsystem that other parts of the library call.

namespace tavisk {

// Side slope and geometry and travel-time table of the main channel of reach k.
void ttcoef(int k);

// ---- Routing commands that the command interpreter calls and later work
// builds: route, routres, transfer, addh, rechour, recmon, recyear, save,
// recday, reccnst, structure, orve_day, saveconc ----
void route();
void routres();
void transfer();
void addh();
void rechour();
void recmon();
void recyear();
void save();
void recday();
void reccnst();
void structure();
void orve_day();
void saveconc();

}  // namespace tavisk
