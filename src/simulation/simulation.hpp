#pragma once
// Routines of the simulation driver and land phase that other parts of the
// library call.
#include <cstdint>
#include <functional>

namespace tavisk {

// Curve numbers for dry and wet soil, retention parameters and the shape of
// the soil-water retention curve of HRU h from its condition-II curve number.
void curno(float cn, int h);

// The next uniform number of the stream whose seed is given; advances it.
float aunif(int& seed);

// Start of the weather generator's random numbers: purpose map, seeds of every
// HRU and the first draws, from the random-number cycling code igen.
void gcycl();

// ---- S-curve fit: ascrv ----

// Coefficients a and b of the curve y = x / (x + exp(a - b x)) through the
// points (x1, y1) and (x2, y2). The curve exists only for two points with
// 0 < x, 0 < y < 1 and distinct x; callers make sure of that.
void ascrv(float y1, float y2, float x1, float x2, float& a, float& b);

// ---- Normal deviates of the weather generator: dstn1 ----

// A standard normal deviate from two uniforms r1, r2 in (0, 1).
float dstn1(float r1, float r2);

namespace detail {
// The slot 1..k with which the shuffle of the purpose map swaps slot k for a
// uniform u.
int purpose_slot(int k, float u);
}  // namespace detail

// ---- Entry routine, time loops and command interpreter: kolv2005, simulate,
// sim_inityr, sim_initday, xmon, command ----

// The whole call of the library: count, create, read, run the scenarios,
// the analysis driver, close and release.
void kolv2005();
// One scenario: the year and day loops from curyr 1 to nbyr.
void simulate();
// Resets at the start of each simulated year and of each simulated day.
void sim_inityr();
void sim_initday();
// Month i_mo of day of year iida (leapyr: 0 in a leap year).
void xmon();
// Runs the configuration commands once, in stored order.
void command();

// ---- Reading of the project: read_project, read_project_databases ----

// The master control, basin and watershed water-quality files, the forecast
// statistics when the run has a forecast day, and the crop, tillage,
// pesticide, fertiliser and urban databases: all that the subbasin readers
// rely on.
void read_project_databases();
// The whole project, as every run reads it: read_project_databases, the
// watershed configuration with every subbasin's files, the rain deposition
// and the derived initialisation. before_derived, when given, runs after the
// last file is read and before the derived initialisation (the parameter
// change of an analysis rerun).
void read_project(const std::function<void()>& before_derived = nullptr);

namespace detail {
// 0 when the calendar year is a leap year (every fourth year, no century
// rule), 1 otherwise.
std::int32_t leap_year_flag(std::int32_t year);
// First and last day of year simulated in year curyr of a run of nbyr years.
void simulated_days(std::int32_t year_of_run, std::int32_t& first_day, std::int32_t& last_day);
// The forecast day: generated weather with fresh seeds and every subbasin on
// the statistics of its forecast region.
void forecast_switch();
// Year-end processing of every HRU: biological mixing, tree age, next
// rotation year with a growing crop carried into it, expected yield N.
void year_end_of_hrus();
// Adds the water, sediment, nutrients and pesticides of a storage location
// to its running totals.
void add_running_totals(std::int32_t location);
}  // namespace detail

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

namespace detail {
// The storage coefficient of the water-balance runoff method: characters 5
// to 8 of a soil name read as a number of 4 columns with 2 implied decimals.
// False when they do not form a number.
bool storage_coefficient(const char (&name)[16], float& value);
}  // namespace detail

// ---- Land phase and weather that the driver calls and later work builds ----
void subbasin();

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


// ---- The HRU day and the subbasin hand-over: subbasin, varinit, crpmd,
// surfstor, substor, subwq, virtual_, tair, sumv ----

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
}  // namespace detail
// Daily sums of HRU ihru into the HRU, pond, basin and pesticide accumulators.
void sumv();

// ---- Process routines of the HRU day, in the order the HRU day calls them ----
void schedule_ops();
void albedo();
void solt();
void surface();
void percmain();
void etpot();
void etact();
void wattable();
void fert();
void confert();
void conapply();
void graze();
void operatn();
void swu();
void grow();
void nminrl();
void nitvol();
void pminrl();
void gwmod();
void apply();
void washp();
void decay();
void pestlch();
// The level flag iwave is 0 for an HRU.
void enrsb(std::int32_t iwave);
void pesty(std::int32_t iwave);
// ---- Soil nutrients: nminrl, nitvol, pminrl, enrsb, orgn, psed, nrain, nlch,
// solp, gwnutr, gw_no3 ----
// All act on the current HRU ihru. iwave 0 selects the HRU's own soil.

void nminrl();
void nitvol();
void pminrl();
void enrsb(std::int32_t iwave);
void orgn(std::int32_t iwave);
void psed(std::int32_t iwave);
void nrain();
void nlch();
void solp();
void bacteria();
void urban();
void pothole();
void latsed();
void gwnutr();
void gw_no3();
void filter();
void buffer();
void wetlan();
void hrupond();
void irrsub();
void autoirr();
void watuse();
void watbal();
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
// returns in d what did not fit and leaves the depth added in aird(j).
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
void gwnutr();
void gw_no3();

// ---- Pesticides and bacteria: washp, decay, pestlch, pesty, bacteria, theta ----

void washp();
void decay();
void pestlch();
void pesty(std::int32_t iwave);
void bacteria();
// A rate at 20 degrees C, r20, adjusted to temperature tmp with the factor thk.
float theta(float r20, float thk, float tmp);

// ---- Management operations that the plant growth calls and later work builds ----
void anfert();
// ---- Weather of the day: clicon, pmeas, tmeas, smeas, hmeas, wmeas, pgen,
// pgenhr, weatgn, tgen, clgen, slrgen, rhgen, wndgen, atri, expo, ee ----

// The purposes of an HRU's nine random-number streams. Purpose p draws from
// row idg(p) of the HRU's seeds rndseed; the order in which the day draws
// from them is set out in gcycl.cpp.
namespace stream {
inline constexpr int wet_day = 1;          // wet or dry day (pgen)
inline constexpr int radiation = 2;        // third normal deviate of the residuals (weatgn)
inline constexpr int rain_amount = 3;      // amount of rain on a wet day (pgen)
inline constexpr int erosion_index = 4;    // half-hour rainfall fraction of the erosion index
inline constexpr int wind = 5;             // wind speed (wndgen)
inline constexpr int peak_half_hour = 6;   // half-hour rainfall fraction of the peak runoff rate
inline constexpr int humidity = 7;         // relative humidity (rhgen)
inline constexpr int max_temperature = 8;  // first normal deviate of the residuals (weatgn)
inline constexpr int min_temperature = 9;  // second normal deviate of the residuals (weatgn)
}  // namespace stream

// The seed of HRU j's stream for a purpose (one of stream::...): row idg(p)
// of rndseed. Every draw of the land phase goes through it, e.g.
// atri(0.02083f, amp_r(m, s), a, weather_seed(stream::peak_half_hour, j)).
std::int32_t& weather_seed(int purpose, std::int32_t j);

// The day's weather of every HRU, measured or generated (once a day, after
// the day's initialisation).
void clicon();
// The elevation bands of subbasin s: the number of bands used (0 when the
// subbasin has none) and the weight of each in weight[0 .. used - 1], its
// share of the subbasin. The weather, the snow and the sublimation all weight
// the bands by these, so that the water of the bands adds up to the HRU's.
int band_weights(std::int32_t s, float (&weight)[10]);
// Measured-weather readers of the day: precipitation, temperature, solar
// radiation, relative humidity and wind speed; a missing value is generated.
void pmeas();
void tmeas();
void smeas();
void hmeas();
void wmeas();

// Weather generators for HRU j, from the monthly statistics of its subbasin.
// Order within a day: pgen before tgen, slrgen and rhgen (they read subp);
// weatgn before tgen and slrgen; clgen before slrgen.
void pgen(std::int32_t j);    // wet or dry day and the amount: subp
void pgenhr(std::int32_t j);  // split of subp into rainsub steps and hhsubp hours; al5
void weatgn(std::int32_t j);  // today's residuals wgncur
void tgen(std::int32_t j);    // tmx, tmn
void clgen(std::int32_t j);   // npcp, dayl, hru_rmx, frad
// The day's sun of HRU j without its wet/dry state: dayl, hru_rmx, frad. The
// radiation reader needs it before the day's rain may be known.
void astronomy(std::int32_t j);
void slrgen(std::int32_t j);  // hru_ra
void rhgen(std::int32_t j);   // rhd
void wndgen(std::int32_t j);  // u10

// A draw from the triangle (lower, middle, upper) rescaled to a fraction of
// its mean, in [0.001, 0.99]; one draw from the stream of `seed`.
float atri(float lower, float middle, float upper, int& seed);
// e to the x, with x first limited to [-20, 20] (an x outside is set to the limit).
float expo(float& x);
// Saturation vapour pressure at t degrees C, kPa (0 at t = -237.3).
float ee(float t);
// ---- Irrigation of an HRU, which the reach and reservoir commands call ----

// Adds depth d mm to the soil of HRU j layer by layer up to field capacity;
// leaves the depth the soil took in aird(j).
void irrigate(std::int32_t j, float& d);

}  // namespace tavisk
