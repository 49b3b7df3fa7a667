#pragma once
// Routines of the simulation driver and land phase that other parts of the
// library call.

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

namespace detail {
// The slot 1..k with which the shuffle of the purpose map swaps slot k for a
// uniform u.
int purpose_slot(int k, float u);
}  // namespace detail

}  // namespace tavisk
