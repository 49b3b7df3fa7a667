#pragma once
// Routines of the land phase of an HRU that other parts of the library call.
#include <cstdint>

namespace tavisk {

// ---- The HRU day and the subbasin hand-over: subbasin, varinit, crpmd,
// surfstor, substor, subwq, virtual_, tair, sumv ----

// The day of every HRU of subbasin inum1 and the hand-over of the
// subbasin's loads to its storage location (command 1 of the configuration).
void subbasin();
// Start of the day of HRU ihru: the day's scalars and start-of-day storages.
void varinit();
// Plant phase of HRU ihru: heat units, residue cover, operations, growth.
void crpmd();
// Lag of the surface-runoff loads of HRU ihru.
void surfstor();
// Lag of the lateral flow, its nitrate and pesticides, and of tile flow.
void substor();
// Chlorophyll a, CBOD and dissolved oxygen of the runoff of HRU ihru.
void subwq();
// Adds HRU ihru to the subbasin sums of the day and, after the subbasin's
// last HRU, hands the subbasin's loads to its storage location. (The name
// carries an underscore because `virtual` is a word of the language.)
void virtual_();
// Air temperature of hour h (1..24) on HRU j, °C; hours 3 and 15 keep the
// day's minimum and maximum for the curve.
float tair(std::int32_t h, std::int32_t j);
namespace detail {
// The hand-over of subbasin inum1 when it has no HRU: an empty load at its
// storage location.
void hand_over_empty_subbasin();
// Steps of the HRU day of HRU j: the retention of the evapotranspiration
// curve-number methods, the impound/release counter, the water yield.
void curve_number_retention(std::int32_t j);
void impound_release_counter(std::int32_t j);
void water_yield(std::int32_t j);
// Whether the look-ahead of the HRU day fetches the next HRU's schedule
// entries: each group of schedule arrays it reads has one shape.
bool look_ahead_reads_schedules();
}  // namespace detail
// Daily sums of HRU ihru into the HRU, pond, basin and pesticide accumulators.
void sumv();

// ---- Water on the land: canopy interception and snow (canopyint, snom),
// surface runoff (surface, volq, surq_daycn, surq_greenampt,
// surq_waterbalance, dailycn, crackvol, crackflow, surfst_h2o), peak rate
// and erosion (alph, pkq, tran, eiusle, ysed), albedo, soil temperature and
// evapotranspiration (albedo, solt, etpot, etact), soil water and
// groundwater (percmain, percmacro, percmicro, sat_excess, wattable, gwmod,
// latsed, watuse, watbal). All work on HRU ihru. ----

void canopyint();
void snom();

void surface();
void volq();
void surq_daycn();
void surq_greenampt();
void surq_waterbalance();
void dailycn();
void crackvol();
void crackflow();
void surfst_h2o();

// w = 0 selects the HRU computation (the only one the system uses).
void alph(std::int32_t w);
void pkq(std::int32_t w);
void tran();
void eiusle();
void ysed(std::int32_t w);

void albedo();
void solt();
void etpot();
void etact();

void percmain();
void percmacro();
void percmicro(std::int32_t ly);
void sat_excess(std::int32_t ly);
void wattable();
void gwmod();
void latsed();
void watuse();
void watbal();

// ---- Plant growth: swu, grow, tstr, nup, nfix, npup, nuts, dormant ----
// All act on the current HRU ihru and its current plant.

// Water uptake of the roots from each layer and the water and aeration stress.
void swu();
// One day of growth of a growing plant: heat units, stresses, biomass, leaf
// area, height, roots, uptake of nitrogen and phosphorus, harvest index.
void grow();
// Temperature stress of the plant.
void tstr();
// Nitrogen uptake from the layers, with fixation by legumes, and N stress.
void nup();
// Nitrogen fixed by a legume today.
void nfix();
// Phosphorus uptake from the layers and P stress.
void npup();
// Stress factor uu of a nutrient from the amount u1 in the plant and the
// optimal amount u2 (kg/ha).
void nuts(float u1, float u2, float& uu);
// Start and end of dormancy of the growing plant by day length.
void dormant();

// ---- Crop operations: operatn, plantop, harvestop, harvgrainop, harvkillop,
// killop, tillmix ----

// Runs today's scheduled (and the automatic end-of-season) crop operations of
// the current HRU.
void operatn();
void plantop();
void harvestop();
void harvgrainop();
void harvkillop();
void killop();
// Tillage of HRU j with the implement of the current tillage (bmix 0), or
// biological mixing with efficiency bmix.
void tillmix(std::int32_t j, float bmix);

// ---- Soil nutrients: nminrl, nitvol, pminrl, enrsb, orgn, psed, nrain, nlch,
// solp, gwnutr, gw_no3 ----
// All act on the current HRU ihru. iwave 0 selects the HRU's own soil.

void nminrl();
void nitvol();
void pminrl();
// The level flag iwave is 0 for an HRU.
void enrsb(std::int32_t iwave);
void orgn(std::int32_t iwave);
void psed(std::int32_t iwave);
void nrain();
void nlch();
void solp();
void gwnutr();
void gw_no3();

// ---- Management operations, irrigation, impoundments, urban loads, filter
// strips and scheduled practices of the current HRU ihru: fertiliser_ops,
// irrigation, impoundments, urban_filters, schedule_ops ----

// Scheduled fertiliser at slot nfert (advances it), automatic fertiliser on
// nitrogen stress, continuous fertiliser, continuous pesticide, grazing,
// scheduled pesticide at slot npest (advances it), street sweeping at slot
// nsweep (advances it).
void fert();
void anfert();
void confert();
void conapply();
void graze();
void apply();
void sweep();

// Puts up to d mm of water into the soil of HRU j below field capacity;
// returns in d what did not fit and leaves the depth added in aird(j). The
// reach and reservoir commands call it for the HRUs they irrigate.
void irrigate(std::int32_t j, float& d);
// Scheduled irrigation at slot nirr and automatic irrigation at slot nair
// from the aquifers of a subbasin or from outside the basin.
void irrsub();
void autoirr();

// Pothole of the HRU's drainage, wetland and pond of HRU ihru; the pond's
// daily water, sediment and nutrient balance of HRU j.
void pothole();
void wetlan();
void hrupond();
void pond(std::int32_t j);

// Urban loads (regression, build-up and wash-off), the storm load in kg of
// constituent k (2 solids, 3 total N, 4 total P) by regression, filter strip,
// riparian buffer and the flow depth in a grassed waterway (no caller).
void urban();
float regres(std::int32_t k);
void filter();
void buffer();
void grass_wway();

// The practices of the scheduled-practice file dated today.
void schedule_ops();

namespace detail {
// Share of what is spread on a field that the canopy of leaf area index lai
// catches: 0 on bare soil, about 0.95 under a dense canopy.
float ground_cover_share(float lai);
// Solids built up on urban streets after `days` days of build-up (kg per
// curb km), and the build-up time that matches `solids` (`days` when the
// solids are at the largest build-up).
float urban_build_up(float most, float half_time, float days);
float urban_build_up_time(float most, float half_time, float solids, float days);
// Side slope and the geometry and flow table of the grassed waterway of HRU
// j, kept in column mhru + j of phi.
float waterway_side_slope(std::int32_t j);
void waterway_geometry(std::int32_t j);
}  // namespace detail

// ---- Pesticides and bacteria: washp, decay, pestlch, pesty, bacteria ----

void washp();
void decay();
void pestlch();
// The level flag iwave is 0 for an HRU.
void pesty(std::int32_t iwave);
void bacteria();

}  // namespace tavisk
