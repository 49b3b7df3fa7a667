// Defaults of the lake water-quality values of reservoir `i`, for reservoirs
// with and without a lake water-quality file.
#include "input/input.hpp"
#include "platform/export.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// Zero, negative values and anything up to 0.000001 count as not given, so a smaller positive
// input cannot be kept. A NaN fails the comparison and stays.
void default_at_most_tiny(float& value, float fallback) {
    if (value <= 0.000001f) value = fallback;
}

}  // namespace

void lwqdef() {
    // The reservoir comes from the shared index i, which the caller must set first.
    const int reservoir = i;
    default_at_most_tiny(chlar(reservoir), 1.0f);
    default_at_most_tiny(seccir(reservoir), 1.0f);
    // With a fallback of 0 the call only clears negative and tiny values to exactly zero.
    default_at_most_tiny(lkpst_conc(reservoir), 0.0f);
    default_at_most_tiny(lkpst_rea(reservoir), 0.007f);
    default_at_most_tiny(lkpst_vol(reservoir), 0.01f);
    default_at_most_tiny(lkpst_koc(reservoir), 0.0f);
    default_at_most_tiny(lkpst_stl(reservoir), 1.0f);
    default_at_most_tiny(lkpst_rsp(reservoir), 0.002f);
    default_at_most_tiny(lkpst_mix(reservoir), 0.001f);
    default_at_most_tiny(lkspst_conc(reservoir), 0.0f);
    default_at_most_tiny(lkspst_rea(reservoir), 0.05f);
    default_at_most_tiny(lkspst_bry(reservoir), 0.002f);
    default_at_most_tiny(lkspst_act(reservoir), 0.030f);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void lwqdef_() { tavisk::lwqdef(); }
