// Measured precipitation of the day: daily totals, or the time steps of the
// sub-daily files, for every gauge column; each HRU takes the column of its
// subbasin, and a missing value is generated.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"
#include "weather/weather.hpp"
#include "weather/weather_records.hpp"

namespace tavisk {

using namespace tavisk::parm;
namespace records = weather_records;

namespace {

constexpr int first_unit = 100;  // + file number
constexpr int most_files = 18;
constexpr int input_std = 1;
// A value below this marks a missing value (-99 by convention).
constexpr float missing_below = -97.0f;
// Hour slots of a column: the hour fields 0 to 23 go to slots 1 to 24, the
// hour field 24 (the end of the day) to slot 25, which is not passed on.
constexpr int hour_slots = 25;

constexpr records::Layout daily_layout{"(7x,1800f5.1)", "(f5.1)", 8, 5};
constexpr records::Layout subdaily_layout{"(12x,1800f5.1)", "(f5.1)", 13, 5};

// The day's values of every gauge column, kept from call to call so that
// the day allocates nothing once the first day has sized them.
struct Columns {
    std::vector<float> total;  // daily total of each column
    std::vector<float> step;   // nstep values a column
    std::vector<float> hour;   // hour_slots values a column
    std::vector<float> record; // values of the record being read
};
Columns& columns() {
    static Columns c;
    return c;
}
bool warned[most_files + 1] = {};

template <class T>
void at_least(std::vector<T>& v, std::size_t n) {
    if (v.size() < n) v.resize(n);
}

using records::FileColumns;

// Gauge columns of precipitation file k: nrgfil a file, the last one up to nrtot.
FileColumns file_columns(int k) { return records::file_columns(k, nrgage, nrgfil, nrtot); }

// Room for every column that a file carries.
std::size_t all_columns() { return static_cast<std::size_t>(records::all_columns(nrgage, nrgfil, nrtot)); }

// The gauge column of subbasin s, checked: the subbasin reader checks it
// against the gauges of file.cio, and nothing may read outside the columns.
std::size_t gauge_column(std::int32_t s) {
    const std::int32_t column = irgage(s);
    if (column < 1 || column > nrtot)
        stop_run("tavisk: subbasin " + std::to_string(s) + " takes precipitation gauge column " +
                     std::to_string(column) + ", but the precipitation files carry columns 1 to " +
                     std::to_string(nrtot),
                 2);
    return static_cast<std::size_t>(column - 1);
}

void open_file(int k, const records::Layout& layout) {
    const int unit = first_unit + k;
    records::require_file(unit, rfile(k), "precipitation", k);
    if (ifirstpcp(k) == 1) records::check_fits(unit, layout, file_columns(k).count, "precipitation", k);
}

// The precipitation of HRU j from a generator: the generated total, split
// into the steps and hours of the Green & Ampt methods like a measured one.
void generate(std::int32_t j) {
    pgen(j);
    if (ievent >= 1 && nstep >= 1) {
        for (int n = 1; n <= nstep; ++n) rainsub(j, n) = 0.0f;
        for (int h = 1; h <= 24; ++h) hhsubp(j, h) = 0.0f;
        if (subp(j) >= 0.01f) pgenhr(j);
    }
}

void copy_precipitation(std::int32_t j, std::int32_t source) {
    subp(j) = subp(source);
    if (ievent >= 1) {
        for (int n = 1; n <= nstep; ++n) rainsub(j, n) = rainsub(source, n);
        for (int h = 1; h <= 24; ++h) hhsubp(j, h) = hhsubp(source, h);
    }
}

// ---- daily files ----

void read_daily_file(int k, Columns& c) {
    const int unit = first_unit + k;
    open_file(k, daily_layout);
    const std::string_view record = records::day_record(unit, ifirstpcp(k), warned[k]);
    const FileColumns fc = file_columns(k);
    records::values(unit, record, daily_layout, records::precipitation, c.total.data() + (fc.first - 1), fc.count);
}

void daily() {
    Columns& c = columns();
    at_least(c.total, all_columns());
    for (int k = 1; k <= nrgage; ++k) read_daily_file(k, c);

    records::fill_hrus(
        [&c](std::int32_t j, std::int32_t s) {
            const float value = c.total[gauge_column(s)];
            if (!(value >= missing_below)) return false;
            subp(j) = value;
            // Daily Green & Ampt: each HRU splits the measured total on its
            // own stream.
            if (ievent == 1 && value >= 0.01f) pgenhr(j);
            return true;
        },
        copy_precipitation, generate);
}

// ---- sub-daily files ----

// Step records of the day must carry the simulated day: another date means
// a step record too many or too few, and every later value would be shifted.
[[noreturn]] void dates_differ(int unit, std::int32_t year, std::int32_t day) {
    io::write_fmt(input_std,
                  "(10x,'ERROR: Precipitation data dates do not match for',' simulation year: ',i4,"
                  "' and julian date: ',i3)",
                  iyr, i);
    stop_run("tavisk: " + io::file_name(unit) + " line " + std::to_string(io::record_number(unit)) +
                 ": the record is dated " + std::to_string(year) + " day " + std::to_string(day) +
                 ", but the simulated day is " + std::to_string(iyr) + " day " + std::to_string(i) +
                 " (sub-daily precipitation records must follow the days without a gap)",
             2);
}

bool whole_day(std::string_view record) { return record.size() < 10 || record[9] == ' '; }

// One step record (step n of the day) into the columns of file k.
void add_step(int unit, std::string_view record, int n, const FileColumns& fc, Columns& c) {
    std::int32_t hour = 0;
    if (io::read_internal(record.substr(std::min<std::size_t>(7, record.size())), "(i2)", hour) != io::iostat_ok)
        stop_run("tavisk: " + io::file_name(unit) + " line " + std::to_string(io::record_number(unit)) +
                     ": expected the hour of the step in columns 8-9, found \"" +
                     std::string(record.substr(std::min<std::size_t>(7, record.size()), 2)) + "\"",
                 2);
    if (hour < 0 || hour > 24)
        stop_run("tavisk: " + io::file_name(unit) + " line " + std::to_string(io::record_number(unit)) +
                     ": the hour in columns 8-9 is " + std::to_string(hour) +
                     "; a step starts in hour 0 to 23 (24 for the end of the day)",
                 2);
    records::values(unit, record, subdaily_layout, records::precipitation, c.record.data(), fc.count);
    for (int k = 0; k < fc.count; ++k) {
        const std::size_t column = static_cast<std::size_t>(fc.first - 1 + k);
        const float value = c.record[static_cast<std::size_t>(k)];
        c.step[column * static_cast<std::size_t>(nstep) + static_cast<std::size_t>(n - 1)] = value;
        c.total[column] = c.total[column] + value;
        float& slot = c.hour[column * hour_slots + static_cast<std::size_t>(hour)];
        slot = slot + value;
    }
}

void read_subdaily_file(int k, Columns& c) {
    const int unit = first_unit + k;
    open_file(k, subdaily_layout);
    const FileColumns fc = file_columns(k);
    for (int column = fc.first; column < fc.first + fc.count; ++column) {
        const std::size_t at = static_cast<std::size_t>(column - 1);
        c.total[at] = 0.0f;
        std::fill_n(c.step.begin() + static_cast<std::ptrdiff_t>(at * static_cast<std::size_t>(nstep)), nstep, 0.0f);
        std::fill_n(c.hour.begin() + static_cast<std::ptrdiff_t>(at * hour_slots), hour_slots, 0.0f);
    }

    std::string_view record;
    bool first_day = false;
    if (ifirstpcp(k) == 1) {
        ifirstpcp(k) = 0;
        first_day = true;
        for (;;) {
            record = records::next(unit, iyr, i, records::longest_record);
            std::int32_t year = 0, day = 0;
            records::required_date(unit, record, year, day);
            if (year == iyr && day == i) break;
        }
    } else {
        record = records::next(unit, iyr, i, records::longest_record);
        std::int32_t year = 0, day = 0;
        records::required_date(unit, record, year, day);
        if (year != iyr || day != i) dates_differ(unit, year, day);
    }

    if (whole_day(record)) {
        // A day without a sub-daily breakdown: its total only.
        records::values(unit, record, subdaily_layout, records::precipitation, c.total.data() + (fc.first - 1), fc.count);
        return;
    }
    add_step(unit, record, 1, fc, c);
    for (int n = 2; n <= nstep; ++n) {
        record = records::next(unit, iyr, i, records::longest_record);
        if (!first_day) {
            std::int32_t year = 0, day = 0;
            records::required_date(unit, record, year, day);
            if (year != iyr || day != i) dates_differ(unit, year, day);
        }
        add_step(unit, record, n, fc, c);
    }
}

void subdaily() {
    if (nstep < 1)
        stop_run("tavisk: file.cio: sub-daily precipitation (ievent " + std::to_string(ievent) +
                     ") needs a rainfall time step, but the time step idt is " + std::to_string(idt) + " minutes",
                 2);
    Columns& c = columns();
    const std::size_t gauges = all_columns();
    at_least(c.total, gauges);
    at_least(c.step, gauges * static_cast<std::size_t>(nstep));
    at_least(c.hour, gauges * hour_slots);
    at_least(c.record, gauges);
    for (int k = 1; k <= nrgage; ++k) read_subdaily_file(k, c);

    records::fill_hrus(
        [&c](std::int32_t j, std::int32_t s) {
            const std::size_t column = gauge_column(s);
            const float value = c.total[column];
            if (!(value >= missing_below)) return false;
            subp(j) = value;
            for (int n = 1; n <= nstep; ++n)
                rainsub(j, n) = c.step[column * static_cast<std::size_t>(nstep) + static_cast<std::size_t>(n - 1)];
            for (int h = 1; h <= 24; ++h) hhsubp(j, h) = c.hour[column * hour_slots + static_cast<std::size_t>(h - 1)];
            return true;
        },
        copy_precipitation, generate);
}

}  // namespace

void pmeas() {
    if (ievent >= 2)
        subdaily();
    else
        daily();
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void pmeas_() { tavisk::pmeas(); }
