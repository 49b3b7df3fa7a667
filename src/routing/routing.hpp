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

// ---- In-stream water quality of the reach inum1 (inflow location inum2):
// watqual, watqual2, hhwatqual; conservative mixing without kinetics: noqual,
// hhnoqual; reach pesticide and bacteria: rtpest, rthpest, rtbact ----
void watqual();
void watqual2();
void hhwatqual();
void noqual();
void hhnoqual();
void rtpest();
void rthpest();
void rtbact();

// ---- Reservoir nutrients and pesticide of reservoir inum1 (inflow location
// inum2), after the water and sediment balance of the day: resnut, lakeq;
// reservoir bacteria die-off (no caller): resbact ----
void resnut();
void lakeq();
void resbact();

namespace detail {
// Oxygen concentration of fresh water saturated with air at the water
// temperature t (degC), mg/L; 14.578534 at or below 0 degC.
float oxygen_saturation(float t);
}  // namespace detail

}  // namespace tavisk
