// The atmospheric deposition file: ammonium and nitrate concentrations of the
// rain of each subbasin.
#include <algorithm>

#include "input/checked_records.hpp"
#include "input/input.hpp"
#include "input/input_errors.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;
using input_records::skip_headings;

namespace {

constexpr int deposition_unit = 127;

}  // namespace

void readatmodep() {
    // Without deposition data rain carries no ammonium and the basin's
    // nitrate concentration.
    for (int subbasin = 1; subbasin <= rammo_sub.extent(1); ++subbasin) {
        rammo_sub(subbasin) = 0.0f;
        rcn_sub(subbasin) = rcn;
    }
    if (atmofile.is_blank()) return;

    // The deposition file name is used as written.
    io::open_input(deposition_unit, atmofile.trimmed());
    skip_headings(deposition_unit, 5);
    const int last = std::min<int>(subtot, rammo_sub.extent(1));
    // One line per subbasin, in the order of the subbasin numbers; a file that
    // ends early leaves the later subbasins without deposition data.
    for (int subbasin = 1; subbasin <= last; ++subbasin) {
        float ammonium = 0.0f;
        float nitrate = 0.0f;
        const int status = io::read_fmt_status(deposition_unit, "(8x,2f10.3)", ammonium, nitrate);
        if (status == io::iostat_end) break;
        // A line that cannot be read gives the subbasin no ammonium and the
        // nitrate of a subbasin whose value is missing.
        if (status > 0) {
            input_errors::note_passed_over(deposition_unit);
            ammonium = 0.0f;
            nitrate = 0.0f;
        }
        rammo_sub(subbasin) = ammonium;
        rcn_sub(subbasin) = nitrate < 0.000001f ? rcn_sub_bsn : nitrate;
    }
    io::close(deposition_unit);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readatmodep_() { tavisk::readatmodep(); }
