#pragma once
// Routines that several subsystems call: the random numbers of the weather
// generator and the land phase, the curve fits and formulas of the processes,
// the channel table, the calendar's leap-year rule and the running totals of
// a storage location. They lean on the store and the platform only.
#include <cstdint>

namespace tavisk {

// ---- Random numbers: aunif, gcycl, dstn1, atri, the purpose map ----

// The next uniform number of the stream whose seed is given; advances it.
float aunif(int& seed);

// Start of the weather generator's random numbers: purpose map, seeds of every
// HRU and the first draws, from the random-number cycling code igen.
void gcycl();

namespace detail {
// The slot 1..k with which the shuffle of the purpose map swaps slot k for a
// uniform u.
int purpose_slot(int k, float u);
}  // namespace detail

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

// ---- Normal deviates of the weather generator: dstn1 ----

// A standard normal deviate from two uniforms r1, r2 in (0, 1).
float dstn1(float r1, float r2);

// ---- Triangular draws and two small formulas: atri, expo, ee ----

// A draw from the triangle (lower, middle, upper) rescaled to a fraction of
// its mean, in [0.001, 0.99]; one draw from the stream of `seed`.
float atri(float lower, float middle, float upper, int& seed);
// e to the x, with x first limited to [-20, 20] (an x outside is set to the limit).
float expo(float& x);
// Saturation vapour pressure at t degrees C, kPa (0 at t = -237.3).
float ee(float t);

// ---- S-curve fit: ascrv ----

// Coefficients a and b of the curve y = x / (x + exp(a - b x)) through the
// points (x1, y1) and (x2, y2). The curve exists only for two points with
// 0 < x, 0 < y < 1 and distinct x; callers make sure of that.
void ascrv(float y1, float y2, float x1, float x2, float& a, float& b);

// ---- Curve number: curno ----

// Curve numbers for dry and wet soil, retention parameters and the shape of
// the soil-water retention curve of HRU h from its condition-II curve number.
void curno(float cn, int h);

// ---- Temperature correction: theta ----

// A rate at 20 degrees C, r20, adjusted to temperature tmp with the factor thk.
float theta(float r20, float thk, float tmp);

// ---- Manning's equation and the channel table: qman, ttcoef ----

// Discharge, m3/s, of a flow area (m2) with a hydraulic radius (m), Manning's
// roughness and slope (m/m); with an area of 1, the velocity (m/s).
float qman(float area, float radius, float roughness, float slope);

// Side slope and geometry and travel-time table of the main channel of reach k.
void ttcoef(int k);

namespace detail {
// ---- Calendar, soil names and storage locations: leap_year_flag,
// storage_coefficient, add_running_totals ----

// 0 when the calendar year is a leap year (every fourth year, no century
// rule), 1 otherwise.
std::int32_t leap_year_flag(std::int32_t year);

// The storage coefficient of the water-balance runoff method: characters 5
// to 8 of a soil name read as a number of 4 columns with 2 implied decimals.
// False when they do not form a number.
bool storage_coefficient(const char (&name)[16], float& value);

// Adds the water, sediment, nutrients and pesticides of a storage location
// to its running totals.
void add_running_totals(std::int32_t location);
}  // namespace detail

}  // namespace tavisk
