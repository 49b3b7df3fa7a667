// The month of a day of the year, from the days before each month of a
// 366-day year, one day less from March on outside leap years.
#include "platform/export.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"

namespace tavisk {
using namespace tavisk::parm;

void xmon() {
    if (iida <= ndays(2)) {
        i_mo = 1;
        return;
    }
    for (int next = 3; next <= 13; ++next) {
        if (iida <= ndays(next) - leapyr) {
            i_mo = next - 1;
            return;
        }
    }
    // A day beyond the end of the year, as the day after its last day.
    i_mo = 1;
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void xmon_() { tavisk::xmon(); }
