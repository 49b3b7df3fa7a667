// An in-stream structure: a weir or fall that re-aerates the water passing
// it, bringing the dissolved oxygen towards saturation.
#include <algorithm>
#include <cmath>

#include "platform/export.hpp"
#include "routing/routing.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// Oxygen saturation of fresh water, mg/L, at a temperature in degC (the APHA
// standard-methods equation on the absolute temperature).
float oxygen_saturation(float celsius) {
    const float t = celsius + 273.15f;
    return std::exp(-139.3441f + 157570.1f / t - 66423080.0f / (t * t) + 1.2438e10f / (t * t * t) -
                    8.621949e11f / (t * t * t * t));
}

// Oxygen load, kg, below the structure of water q m3 carrying oxygen kg at
// temperature celsius, for the aeration coefficient a (>= 1).
float aerated_oxygen(float q, float oxygen, float celsius, float a) {
    soxy = oxygen_saturation(celsius);
    const float inflow_concentration = oxygen * 1000.0f / q;
    const float outflow_concentration = std::max(soxy - (soxy - inflow_concentration) / a, 0.0f);
    return outflow_concentration * q / 1000.0f;
}

}  // namespace

void structure() {
    const int out = ihout;
    const int in = inum1;
    soxy = 0.0f;
    const float a = rnum1 <= 1.0f ? 1.0f : rnum1;
    for (int c = 1; c <= mvaro; ++c) varoute(c, out) = varoute(c, in);
    const float q = varoute(2, in);
    varoute(17, out) = q > 0.001f ? aerated_oxygen(q, varoute(17, in), varoute(1, in), a) : 0.0f;

    if (ievent == 3) {
        for (int h = 1; h <= 24; ++h) {
            for (int c = 1; c <= mvaro; ++c) hhvaroute(c, out, h) = hhvaroute(c, in, h);
            const float water = hhvaroute(2, in, h);
            soxy = 0.0f;
            if (water > 0.0001f)
                hhvaroute(17, out, h) = aerated_oxygen(water, hhvaroute(17, in, h), hhvaroute(1, in, h), a);
        }
    }
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void structure_() { tavisk::structure(); }
