// The inlet files that the routing reads day by day stay open on units of
// their own (200 + n hourly, 555 + n daily, 112 + n ORVE). A file opened later
// on one of those units would take the inlet's place, and its loads would be
// read from the wrong file.
#include <string>

#include "input/input.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk::detail {

using namespace tavisk::parm;

void require_unit_without_inlet(int unit, std::string_view name, std::string_view what) {
    const bool inlet_unit = (unit > 200 && unit <= 200 + mrech) || (unit > 555 && unit <= 555 + mrecd) ||
                            (unit > 112 && unit <= 112 + morve);
    if (!inlet_unit || !io::is_open(unit)) return;
    const std::string held = io::file_name(unit);
    if (held == name) return;
    stop_run("tavisk: " + std::string(what) + " " + std::string(name) + " would take unit " + std::to_string(unit) +
                 " from the inlet file " + held + ", which stays open for the run; give the inlet another number",
             2);
}

}  // namespace tavisk::detail
