// Measured solar radiation, relative humidity and wind speed of the day. Each
// element has one file of gauge columns; each HRU takes the column of its
// subbasin, and a missing value is generated.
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

constexpr int solar_unit = 137;
constexpr int humidity_unit = 138;
constexpr int wind_unit = 139;
constexpr float missing_below = -97.0f;

// One value of 8 columns with 3 decimals per gauge column, from column 8.
constexpr records::Layout layout{"(7x,1800f8.3)", "(f8.3)", 8, 8};

struct Element {
    int unit;
    const char* what;
    const Text<13>& name;            // the file's name in file.cio
    std::int32_t& first_read;
    FArray<std::int32_t, 1>& gauge;  // the subbasin's column
    const std::int32_t& columns;     // columns of the file
    FArray<float, 1>& value;         // the HRU's value of the day
    void (*generator)(std::int32_t);
    const records::Range& range;     // the values a measurement may take
    std::vector<float> day;          // the day's value of each column
    bool warned = false;
};

void read(Element& e) {
    records::require_file(e.unit, e.name, e.what, 0);
    if (e.day.size() < static_cast<std::size_t>(std::max(e.columns, 1)))
        e.day.resize(static_cast<std::size_t>(std::max(e.columns, 1)));
    if (e.first_read == 1) records::check_fits(e.unit, layout, e.columns, e.what, 0);
    const std::string_view record = records::day_record(e.unit, e.first_read, e.warned);
    records::values(e.unit, record, layout, e.range, e.day.data(), e.columns);

    records::fill_hrus(
        [&e](std::int32_t j, std::int32_t s) {
            const std::int32_t column = e.gauge(s);
            if (column < 1 || column > e.columns)
                stop_run("tavisk: subbasin " + std::to_string(s) + " takes " + e.what + " gauge column " +
                             std::to_string(column) + ", but the " + e.what + " file carries columns 1 to " +
                             std::to_string(e.columns),
                         2);
            const float measured = e.day[static_cast<std::size_t>(column - 1)];
            if (!(measured >= missing_below)) return false;
            e.value(j) = measured;
            return true;
        },
        [&e](std::int32_t j, std::int32_t source) { e.value(j) = e.value(source); }, e.generator);
}

Element& solar() {
    static Element e{solar_unit, "solar radiation", slrfile, ifirsts, isgage, nstot, hru_ra, slrgen, records::solar_radiation, {}, false};
    return e;
}
Element& humidity() {
    static Element e{humidity_unit, "relative humidity", rhfile, ifirsth, ihgage, nhtot, rhd, rhgen, records::relative_humidity, {}, false};
    return e;
}
Element& wind() {
    static Element e{wind_unit, "wind speed", wndfile, ifirstw, iwgage, nwtot, u10, wndgen, records::wind_speed, {}, false};
    return e;
}

}  // namespace

void smeas() {
    // The day's astronomy for every HRU first: the generator of a missing
    // value needs the largest possible radiation. The wet/dry state is left
    // alone: generated rain is not known yet, and the state still holds
    // yesterday's, which the precipitation generator reads.
    for (std::int32_t j = 1; j <= nhru; ++j) astronomy(j);
    read(solar());
}

void hmeas() { read(humidity()); }

void wmeas() { read(wind()); }

}  // namespace tavisk

extern "C" TAVISK_EXPORT void smeas_() { tavisk::smeas(); }
extern "C" TAVISK_EXPORT void hmeas_() { tavisk::hmeas(); }
extern "C" TAVISK_EXPORT void wmeas_() { tavisk::wmeas(); }
