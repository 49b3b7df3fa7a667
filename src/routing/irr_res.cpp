// Irrigation of the HRUs that draw their water from a reservoir.
#include <algorithm>

#include "land/land.hpp"
#include "platform/export.hpp"
#include "routing/irrigation.hpp"
#include "routing/routing.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

void irr_res() {
    const int j = inum1;
    // The HRUs that draw on this reservoir, in HRU order.
    for (int k = irr_first_reservoir(j); k != 0; k = irr_next_hru(k)) {
        if (irrsc(k) != 2 || irrno(k) != j) continue;
        const irrigation::Kind kind = irrigation::trigger(k);
        if (kind == irrigation::Kind::none) continue;

        const float per_mm = hru_ha(k) * 10.0f;  // m3 per mm over the HRU
        // An HRU without area takes no water.
        if (per_mm <= 0.0f) continue;
        const float efficiency = irrigation::efficiency(k);
        // The reservoir gives the applied water over the efficiency, so the
        // depth it can supply is its volume times the efficiency.
        float depth = res_vol(j) * efficiency / per_mm;
        depth = std::min(depth, irrigation::wanted_depth(k, kind));
        if (depth > 0.0f) {
            float applied = depth * per_mm;
            if (ipot(k) == k) {
                pot_vol(k) += applied;
            } else {
                irrigate(k, depth);
                applied = aird(k) * per_mm;
            }
            const float taken = std::min(applied / efficiency, res_vol(j));
            wshd_res_withdrawn += taken;
            wshd_res_sed_withdrawn += taken * res_sed(j);
            res_vol(j) -= taken;
            if (kind == irrigation::Kind::scheduled) nirr(k) += 1;
        }
    }
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void irr_res_() { tavisk::irr_res(); }
