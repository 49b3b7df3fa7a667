// Water management at set-up: the water-use file gives the withdrawals of the
// whole subbasin, each HRU takes its area share; an irrigation diversion left
// at 0 is limited by the profile's water at field capacity.
#include "input/input.hpp"
#include "platform/export.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

void h2omgt_init() {
    for (int hru = 1; hru <= nhru; ++hru) {
        for (int month = 1; month <= 12; ++month) {
            wupnd(month, hru) *= hru_fr(hru);
            wushal(month, hru) *= hru_fr(hru);
            wudeep(month, hru) *= hru_fr(hru);
        }
        // A negative diversion is a volume (10^4 m3) and stays as given.
        if (divmax(hru) > -0.000001f && divmax(hru) < 0.000001f) divmax(hru) = sol_sumfc(hru);
    }
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void h2omgt_init_() { tavisk::h2omgt_init(); }
