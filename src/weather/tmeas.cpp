// Measured maximum and minimum air temperature of the day, for every gauge
// column; each HRU takes the column of its subbasin, and a missing pair is
// generated.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.hpp"
#include "platform/stop.hpp"
#include "state/parm.hpp"
#include "weather/weather.hpp"
#include "weather/weather_records.hpp"

namespace tavisk {

using namespace tavisk::parm;
namespace records = weather_records;

namespace {

constexpr int first_unit = 118;  // + file number
constexpr int most_files = 18;
constexpr float missing_below = -97.0f;

// A maximum and a minimum, 5 columns each, per gauge column from column 8.
constexpr records::Layout layout{"(7x,3600f5.1)", "(f5.1)", 8, 5};

std::vector<float>& pairs() {
    static std::vector<float> day_pairs;  // maximum, minimum of each column
    return day_pairs;
}
bool warned[most_files + 1] = {};

records::FileColumns file_columns(int k) { return records::file_columns(k, ntgage, ntgfil, nttot); }

void read_file(int k, std::vector<float>& readings) {
    const int unit = first_unit + k;
    records::require_file(unit, tfile(k), "temperature", k);
    const records::FileColumns fc = file_columns(k);
    if (ifirstt(k) == 1) records::check_fits(unit, layout, 2 * fc.count, "temperature", k);
    const std::string_view record = records::day_record(unit, ifirstt(k), warned[k]);
    records::values(unit, record, layout, records::temperature, readings.data() + 2 * (fc.first - 1), 2 * fc.count);
}

// A pair is missing when either value is marked missing, or when the record
// is blank (both 0). A pair such as 5 and -5 is a reading.
bool missing(float maximum, float minimum) {
    return maximum < missing_below || minimum < missing_below || (maximum == 0.0f && minimum == 0.0f);
}

}  // namespace

void tmeas() {
    std::vector<float>& readings = pairs();
    const int last = records::all_columns(ntgage, ntgfil, nttot);
    if (readings.size() < 2 * static_cast<std::size_t>(last)) readings.resize(2 * static_cast<std::size_t>(last));
    for (int k = 1; k <= ntgage; ++k) read_file(k, readings);

    records::fill_hrus(
        [&readings](std::int32_t j, std::int32_t s) {
            // The residuals of the generator move on every day, measured or not.
            weatgn(j);
            const std::int32_t column = itgage(s);
            if (column < 1 || column > nttot)
                stop_run("tavisk: subbasin " + std::to_string(s) + " takes temperature gauge column " +
                             std::to_string(column) + ", but the temperature files carry columns 1 to " +
                             std::to_string(nttot),
                         2);
            const float maximum = readings[2 * static_cast<std::size_t>(column - 1)];
            const float minimum = readings[2 * static_cast<std::size_t>(column - 1) + 1];
            if (missing(maximum, minimum)) return false;
            tmx(j) = maximum;
            tmn(j) = minimum;
            return true;
        },
        [](std::int32_t j, std::int32_t source) {
            tmx(j) = tmx(source);
            tmn(j) = tmn(source);
        },
        tgen);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void tmeas_() { tavisk::tmeas(); }
