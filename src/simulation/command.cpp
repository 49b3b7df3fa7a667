// The command interpreter: runs the configuration commands once a day, in
// the order of the configuration file, and keeps the running totals of the
// storage locations that the commands fill.
#include "analysis/analysis.hpp"
#include "land/land.hpp"
#include "platform/export.hpp"
#include "routing/routing.hpp"
#include "services/services.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"

namespace tavisk {
using namespace tavisk::parm;

void command() {
    for (std::int32_t entry = 1; entry <= mhyd; ++entry) {
        icode = icodes(entry);
        ihout = ihouts(entry);
        inum1 = inum1s(entry);
        inum2 = inum2s(entry);
        inum3 = inum3s(entry);
        rnum1 = rnum1s(entry);
        inum4 = inum4s(entry);
        inum5 = inum5s(entry);

        bool totals = false;
        switch (icode) {
            case 0: return;
            case 1: subbasin(); break;  // the hand-over adds its own totals
            case 2: route(); totals = true; break;
            case 3: routres(); totals = true; break;
            case 4: transfer(); break;
            case 5: addh(); totals = true; break;
            case 6: rechour(); totals = true; break;
            case 7: recmon(); totals = true; break;
            case 8: recyear(); totals = true; break;
            case 9: save(); break;
            case 10: recday(); totals = true; break;
            case 11: reccnst(); totals = true; break;
            case 12: structure(); break;
            case 13: orve_day(); break;
            case 14: saveconc(); break;
            case 16: autocal(); break;
            default: break;  // 15 and any other code do nothing
        }
        // The location as the handler left it.
        if (totals) detail::add_running_totals(ihout);
    }
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void command_() { tavisk::command(); }
