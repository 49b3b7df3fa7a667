// The closing of the files that stay open to the end of the call: the
// measured-weather files and the output files that the closing of units 1 to 9
// after the scenarios leaves open.
#include "output/output.hpp"
#include "platform/export.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk {
using namespace tavisk::parm;

void closefiles() {
    // Measured precipitation on units 101 to 118, temperature on 119 to 136.
    for (int gauge = 1; gauge <= nrgage && gauge <= rfile.capacity; ++gauge)
        if (!rfile(gauge).is_blank()) io::close(100 + gauge);
    for (int gauge = 1; gauge <= ntgage && gauge <= tfile.capacity; ++gauge)
        if (!tfile(gauge).is_blank()) io::close(118 + gauge);

    if (!slrfile.is_blank()) io::close(137);
    if (!rhfile.is_blank()) io::close(138);
    if (!wndfile.is_blank()) io::close(139);
    if (!petfile.is_blank()) io::close(140);

    for (const int unit : {141, 18, 84, 16, 17, 11123, 9996, 9995, 9999}) io::close(unit);
    // Units 5, 6 and 0 are the console connections; the host's own standard
    // streams stay open, so closing them only ends anything a run attached
    // to those numbers.
    for (const int unit : {5, 6, 0}) io::close(unit);

    // The files of the second run of project option 1 are closed by no
    // routine: everything written to them reaches the disk now.
    io::flush_all();
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void closefiles_() { tavisk::closefiles(); }
