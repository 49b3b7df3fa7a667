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

// ---- Manning's equation: qman ----

// Discharge, m3/s, of a flow area (m2) with a hydraulic radius (m), Manning's
// roughness and slope (m/m); with an area of 1, the velocity (m/s).
float qman(float area, float radius, float roughness, float slope);

}  // namespace tavisk
