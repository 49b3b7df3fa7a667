// Curve-number parameters of one HRU: from the curve number for average
// antecedent moisture (condition II) the curve numbers for dry (I) and wet
// (III) soil, the largest retention parameter and the shape of the curve that
// links the profile's soil water to the retention parameter.
#include <algorithm>
#include <cmath>

#include "platform/export.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

void curno(float cn, int h) {
    // A curve number of 100 leaves no retention at all (smx = 0, a division by
    // zero), and above about 99.6 the dry-condition retention falls below the
    // 2.54 mm that the curve must reach at saturation, so that the curve
    // cannot be fitted (the logarithm of a negative number). Such a soil runs
    // off almost all rain anyway: the curve number is held at 99.5, the
    // highest value for which the retention curve exists. A curve number of 0
    // or less has no retention curve either; it is held at 1.
    const float cn_used = std::clamp(cn, 1.0f, 99.5f);
    const float c = 100.0f - cn_used;

    cn1(h) = std::max(0.4f * cn_used, cn_used - 20.0f * c / (c + std::exp(2.533f - 0.0636f * c)));
    cn3(h) = cn_used * std::exp(0.006729f * c);
    smx(h) = 254.0f * (100.0f / cn1(h) - 1.0f);
    const float s3 = 254.0f * (100.0f / cn3(h) - 1.0f);

    // Fit y = x / (x + exp(w1 - w2 x)) through field capacity, where the
    // retention is that of wet soil, and saturation, where it is 2.54 mm.
    // A profile that holds no water, or none above field capacity, gives the
    // two points no separation: they are kept 0.01 mm above 0 and apart.
    const float x1 = std::max(sol_sumfc(h), 0.01f);
    const float x2 = std::max(sol_sumul(h), x1 + 0.01f);
    const float y1 = 1.0f - s3 / smx(h);
    const float y2 = 1.0f - 2.54f / smx(h);
    ascrv(y1, y2, x1, x2, wrt(1, h), wrt(2, h));

    sci(h) = 0.9f * smx(h);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void curno_(float* cn, int* h) { tavisk::curno(*cn, *h); }
