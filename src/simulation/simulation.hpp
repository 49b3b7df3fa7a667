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
void clicon();
void subbasin();
void tillmix(std::int32_t j, float bmix);

// ---- Irrigation of an HRU, which the reach and reservoir commands call ----

// Adds depth d mm to the soil of HRU j layer by layer up to field capacity;
// leaves the depth the soil took in aird(j).
void irrigate(std::int32_t j, float& d);

}  // namespace tavisk
