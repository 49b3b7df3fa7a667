// The measured-weather files: precipitation and temperature gauge files,
// solar radiation, relative humidity, wind speed and potential
// evapotranspiration. They are opened once the project has been read, their
// heading lines (with the gauge elevations) are consumed, and they stay open,
// each at its first data record, for the day-by-day weather readers.
#include <cstdint>
#include <span>
#include <string>

#include "input/input.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "platform/text.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

constexpr int precipitation_unit = 100;  // + file number 1..18
constexpr int temperature_unit = 118;    // + file number 1..18
constexpr int solar_unit = 137;
constexpr int humidity_unit = 138;
constexpr int wind_unit = 139;
constexpr int pet_unit = 140;

// One heading line. A file that the weather readers will read must have it;
// a file that they will not read may be short or missing (returns false at
// its end), since nothing of it is used.
bool pass_line(int unit, bool used) {
    Text<1> ignored;
    if (used) {
        io::read_fmt(unit, "(a1)", ignored);
        return true;
    }
    return io::read_fmt_status(unit, "(a1)", ignored) >= 0;
}

// The gauge columns that file k of an element carries: nrgfil (ntgfil) a
// file, the last file up to the element's total.
// Worked out in 64 bits, so that a huge gauge count in file.cio gives the
// message below rather than a wrapped column number.
struct GaugeColumns {
    std::int64_t first;
    std::int64_t last;
};

GaugeColumns gauge_columns(int file, int files, int per_file, int total) {
    const std::int64_t first = static_cast<std::int64_t>(file - 1) * per_file + 1;
    const std::int64_t last = file == files ? total : static_cast<std::int64_t>(file) * per_file;
    return {first, last};
}

// Reads a gauge-file's fourth line, the elevations of its gauge columns, into
// `elevations` (elevp or elevt) with `format`.
void read_elevations(int unit, bool used, std::string_view format, FArray<std::int32_t, 1>& elevations,
                     GaugeColumns columns, const char* element, int file, const Text<13>& file_name) {
    const std::int64_t count = columns.last - columns.first + 1;
    if (count < 1) {
        // The file carries no column (the element's total is used up by the
        // files before it): its elevation line is passed over.
        pass_line(unit, used);
        return;
    }
    if (columns.first < 1 || columns.last > elevations.extent(1)) {
        if (!used) {
            pass_line(unit, used);
            return;
        }
        stop_run("tavisk: file.cio: " + std::string(element) + " file " + std::to_string(file) + " (" +
                     file_name.str() + ") carries gauge columns " + std::to_string(columns.first) + " to " +
                     std::to_string(columns.last) + ", but the gauge totals of file.cio give only " +
                     std::to_string(elevations.extent(1)) + " columns",
                 2);
    }
    const std::span<std::int32_t> targets(&elevations(static_cast<int>(columns.first)),
                                          static_cast<std::size_t>(count));
    if (used)
        io::read_fmt(unit, format, targets);
    else
        (void)io::read_fmt_status(unit, format, targets);
}

// A single file of one heading line (solar radiation, humidity, wind,
// potential evapotranspiration).
void open_single(int unit, const Text<13>& file_name) {
    if (file_name.is_blank()) return;
    detail::require_unit_without_inlet(unit, file_name.trimmed(), "the weather file");
    io::open_input(unit, file_name.trimmed());
    pass_line(unit, detail::weather_file_used(unit));
}

}  // namespace

namespace detail {

bool weather_file_used(int unit) {
    if (unit > precipitation_unit && unit <= precipitation_unit + 18) return pcpsim == 1;
    if (unit > temperature_unit && unit <= temperature_unit + 18) return tmpsim == 1;
    switch (unit) {
        case solar_unit: return slrsim == 1;
        case humidity_unit: return rhsim == 1;
        case wind_unit: return wndsim == 1 && ipet == 1;  // wind only enters Penman-Monteith
        case pet_unit: return ipet == 3;
        default: return false;
    }
}

}  // namespace detail

void openwth() {
    // Precipitation gauge files: three lines of text, then the elevations,
    // 5 columns a gauge from column 8 (daily files) or 13 (sub-daily files,
    // whose data records carry the hour and minute in columns 8 to 12).
    for (int file = 1; file <= nrgage; ++file) {
        if (rfile(file).is_blank()) continue;
        const int unit = precipitation_unit + file;
        const bool used = detail::weather_file_used(unit);
        detail::require_unit_without_inlet(unit, rfile(file).trimmed(), "the precipitation file");
        io::open_input(unit, rfile(file).trimmed());
        bool present = true;
        for (int line = 1; line <= 3 && present; ++line) present = pass_line(unit, used);
        if (!present) continue;
        const GaugeColumns columns = gauge_columns(file, nrgage, nrgfil, nrtot);
        if (ievent < 2)
            read_elevations(unit, used, "(7x,1800i5)", elevp, columns, "precipitation", file, rfile(file));
        else
            read_elevations(unit, used, "(12x,1800i5)", elevp, columns, "precipitation", file, rfile(file));
    }

    // Temperature gauge files: three lines of text, then the elevations, 10
    // columns a gauge from column 8.
    for (int file = 1; file <= ntgage; ++file) {
        if (tfile(file).is_blank()) continue;
        const int unit = temperature_unit + file;
        const bool used = detail::weather_file_used(unit);
        detail::require_unit_without_inlet(unit, tfile(file).trimmed(), "the temperature file");
        io::open_input(unit, tfile(file).trimmed());
        bool present = true;
        for (int line = 1; line <= 3 && present; ++line) present = pass_line(unit, used);
        if (!present) continue;
        read_elevations(unit, used, "(7x,1800i10)", elevt, gauge_columns(file, ntgage, ntgfil, nttot),
                        "temperature", file, tfile(file));
    }

    open_single(solar_unit, slrfile);
    open_single(humidity_unit, rhfile);
    open_single(wind_unit, wndfile);
    open_single(pet_unit, petfile);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void openwth_() { tavisk::openwth(); }
