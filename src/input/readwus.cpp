// The water-use file of a subbasin: monthly withdrawals from the ponds, the
// reach and the aquifers, 10^4 m3 per day.
#include <cstdint>
#include <span>

#include "input/input.hpp"
#include "input/input_errors.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/text.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

void readwus() {
    constexpr int wus_unit = 105;
    float pond[12] = {};
    float shallow[12] = {};
    float deep[12] = {};

    // Each half-year record: six fields of 10 columns; a bad value ends its
    // record, the end of the file ends the reading.
    auto read_half = [&](std::span<float> months) {
        const int status = io::read_fmt_status(wus_unit, "(6f10.1)", months);
        if (status > 0) input_errors::note_passed_over(wus_unit);
        return status >= 0;
    };
    [&] {
        Text<1> ignored;
        for (int record = 1; record <= 3; ++record)
            if (io::read_fmt_status(wus_unit, "(a)", ignored) < 0) return;
        const std::span<float> reach = wurch.column(i);
        if (!read_half(std::span<float>(pond, 6))) return;
        if (!read_half(std::span<float>(pond + 6, 6))) return;
        if (!read_half(reach.subspan(0, 6))) return;
        if (!read_half(reach.subspan(6, 6))) return;
        if (!read_half(std::span<float>(shallow, 6))) return;
        if (!read_half(std::span<float>(shallow + 6, 6))) return;
        if (!read_half(std::span<float>(deep, 6))) return;
        (void)read_half(std::span<float>(deep + 6, 6));
    }();

    for (int k = 1; k <= hrutot(i); ++k) {
        const int hru = nhru + k;
        ihru = hru;
        for (int month = 1; month <= 12; ++month) {
            wupnd(month, hru) = pond[month - 1];
            wushal(month, hru) = shallow[month - 1];
            wudeep(month, hru) = deep[month - 1];
        }
    }
    io::close(wus_unit);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readwus_() { tavisk::readwus(); }
