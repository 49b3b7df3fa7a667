// The scheduled-practice file of an HRU: conservation practices and
// parameter changes that take effect on a calendar date.
#include <cmath>
#include <cstdint>
#include <string>

#include "input/input.hpp"
#include "input/input_errors.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/text.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;
using input_errors::stop_at_record;

void readops() {
    constexpr int ops_unit = 111;
    // The store keeps this many practices per HRU.
    constexpr int most_practices = 20;
    const int hru = ihru;

    iops = 0;
    Text<200> line;
    if (io::read_fmt_status(ops_unit, "(a)", line) < 0) {
        io::close(ops_unit);
        return;
    }
    for (;;) {
        if (io::read_fmt_status(ops_unit, "(a)", line) < 0) break;
        if (iops == most_practices) {
            // A blank line after the last practice is no practice; anything
            // else would be lost.
            if (line.is_blank()) continue;
            stop_at_record(ops_unit, "more than " + std::to_string(most_practices) +
                                         " scheduled practices; an HRU holds at most " +
                                         std::to_string(most_practices));
        }
        std::int32_t month = 0, day = 0, year = 0, code = 0, first = 0, second = 0;
        float value[15] = {};  // fields 7 to 14 in value[7] .. value[14]
        // A field that cannot be read leaves it and the fields after it at 0;
        // the practice is still stored.
        (void)io::read_internal(line.view(),
                                "(1x,i2,1x,i2,5x,i4,1x,i2,1x,i4,1x,i3,1x,f6.2,1x,f12.5,1x,f6.2,1x,f11.5,1x,f8.2,1x,f6.2,1x,f5.2,f5.2)",
                                month, day, year, code, first, second, value[7], value[8], value[9], value[10], value[11],
                                value[12], value[13], value[14]);
        // The line was read as a text, and its fields as the classic runtime
        // reads them: a value must be finite.
        for (int field = 7; field <= 14; ++field) {
            if (std::isfinite(value[field])) continue;
            constexpr int first_columns[15] = {0, 0, 0, 0, 0, 0, 0, 29, 36, 49, 56, 68, 77, 84, 89};
            constexpr int last_columns[15] = {0, 0, 0, 0, 0, 0, 0, 34, 47, 54, 66, 75, 82, 88, 93};
            std::string text(line.view().substr(static_cast<std::size_t>(first_columns[field] - 1),
                                                static_cast<std::size_t>(last_columns[field] - first_columns[field] + 1)));
            text.erase(0, text.find_first_not_of(' '));
            stop_at_record(ops_unit, "expected a finite number in columns " + std::to_string(first_columns[field]) + "-" +
                                         std::to_string(last_columns[field]) + ", found \"" + text + "\"");
        }
        if (month < 0 || month > 12)
            stop_at_record(ops_unit, "month " + std::to_string(month) + " in columns 2-3 is not 0 to 12");
        iops = iops + 1;
        const int n = iops;
        iopday(n, hru) = jdt(ndays, day, month);
        iopyr(n, hru) = year;
        mgt_ops(n, hru) = code;
        switch (code) {
        case 1:  // terrace
            terr_p(n, hru) = value[8];
            terr_cn(n, hru) = value[9];
            terr_sl(n, hru) = value[10];
            break;
        case 2:  // tile drain
            drain_d(n, hru) = value[8];
            drain_t(n, hru) = value[9];
            drain_g(n, hru) = value[10];
            drain_idep(n, hru) = value[11] < 0.000001f ? 6000.0f : value[11];
            break;
        case 3:  // contour farming
            cont_cn(n, hru) = value[8];
            cont_p(n, hru) = value[9];
            break;
        case 4:  // filter strip
            filt_w(n, hru) = value[8];
            break;
        case 5:  // strip cropping
            strip_n(n, hru) = value[8];
            strip_cn(n, hru) = value[9];
            strip_c(n, hru) = value[10];
            strip_p(n, hru) = value[11];
            break;
        case 6:  // fire
            fire_cn(n, hru) = value[8];
            break;
        case 7:  // grassed waterway
            gwati(n, hru) = static_cast<float>(first);
            gwata(n, hru) = value[7];
            gwatn(n, hru) = value[8];
            gwatl(n, hru) = value[9];
            gwatw(n, hru) = value[10];
            gwatd(n, hru) = value[11];
            gwatveg(n, hru) = value[12];
            gwats(n, hru) = value[13];
            gwatspcon(n, hru) = value[14];
            break;
        case 8:  // plant-parameter update
            cropno_upd(n, hru) = static_cast<float>(first);
            hi_upd(n, hru) = value[8];
            laimx_upd(n, hru) = value[9];
            break;
        default:  // occupies its slot and is passed over when applied
            break;
        }
    }
    io::close(ops_unit);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readops_() { tavisk::readops(); }
