#pragma once
// Routines of the simulation driver and land phase that other parts of the
// library call.
#include <cstdint>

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

// ---- Land phase and weather that the driver calls and later work builds ----
void subbasin();
void tillmix(std::int32_t j, float bmix);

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

}  // namespace tavisk
