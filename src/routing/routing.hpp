#pragma once
// Routines of the routing subsystem that other parts of the library call.

namespace tavisk {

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
// The unit of save-concentration file n (1 to 50): 50 + n, except for the
// two numbers whose unit "hourq.out" (83) and "output.sed" (84) hold, which
// take units of their own so that each file keeps its rows.
int concentration_unit(int n);

// ---- Reach command: route, rchinit, rtover, irr_rch, rchuse, rtout, reachout ----

// The reach day of reach inum1: inflow at location inum2, outflow to ihout,
// the share rnum1 of the inflow spread over the reach's own subbasin.
void rchinit();
void rtover();
void irr_rch();
void rchuse();
void rtout();
// The older output step of the reach command, kept exported; nothing calls it.
void reachout();

namespace detail {
// The item of the reach's monthly sums rchmono that daily item n of rchdy is
// added into (0 for an item that is not summed).
int monthly_reach_item(int daily_item);
// The HRU whose day of weather (air temperature, radiation, day length) the
// water of a reach or reservoir in subbasin `sub` takes: the subbasin's first
// HRU; for a subbasin without HRUs (or a number no subbasin has), which has no
// weather of its own, the basin's first HRU.
int weather_hru(int sub);
}  // namespace detail

// ---- Channel water routing: rtday, rtmusk, rthourly, rthmusk ----
void rtday();
void rtmusk();
void rthourly();
void rthmusk();

// ---- Reach sediment and channel down-cutting: rtsed, rthsed ----
void rtsed();
void rthsed();

// ---- Reservoir command: routres, resinit, res, irr_res ----

// Links the HRUs irrigated from each reach and each reservoir (irrsc 1 or 2,
// source irrno) into lists in HRU order; run once the project is read.
void link_irrigation_sources();
void resinit();
void res();
void irr_res();

// ---- In-stream water quality, reach pesticide and bacteria, reservoir
// nutrients and pesticide, which later work builds; the reach and reservoir
// commands call them only when the project carries what they route ----
void watqual();
void watqual2();
void noqual();
void hhwatqual();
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
