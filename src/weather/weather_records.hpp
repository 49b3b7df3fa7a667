#pragma once
// Records of the measured-weather files, as the day's readers take them: the
// next record of a file (at most 800 characters), its date, its values, and
// the warning when a record read in sequence carries another day's date.
#include <cstdint>
#include <string_view>

#include "platform/text.hpp"
#include "state/parm.hpp"

namespace tavisk::weather_records {

// Where the values of a record stand: fields `width` columns wide from
// `first_column`, read with `record_format` (which skips to the first field)
// and, for the message on a malformed field, `field_format` (one field).
struct Layout {
    const char* record_format;
    const char* field_format;
    int first_column;
    int width;
};

// The precipitation, temperature, solar, humidity and wind files are opened
// with records of 800 characters; a longer record cannot be read as written.
inline constexpr std::size_t longest_record = 800;
// The evapotranspiration file has no such limit.
inline constexpr std::size_t unlimited = 0;

// Stops with a clear message when the file's name (in the master control
// file or the basin file) is blank although the weather of the run needs
// it; a named file was opened on its unit with the weather files.
void require_file(int unit, const Text<13>& name, const char* what, int file_number);

// The next record of the unit; stops at the end of the file (naming what was
// still needed: the record of `year` day `day`) and on a record longer than
// `longest` characters (when not `unlimited`).
std::string_view next(int unit, std::int32_t year, std::int32_t day, std::size_t longest);

// The year (columns 1-4) and day (columns 5-7) of a record; false when they
// do not hold two integers.
bool date(std::string_view record, std::int32_t& year, std::int32_t& day);
// The same, stopping the run (file, line, columns) when they do not.
void required_date(int unit, std::string_view record, std::int32_t& year, std::int32_t& day);

// The values a measured element may take: outside them the day's formulas
// give no sound result, and the value is a slip (another unit, a shifted
// decimal point, a wrong column). Elements with a missing mark also take any
// value below -97, which stands for a missing value to be generated.
struct Range {
    const char* element;  // for messages: "precipitation"
    const char* unit;     // "mm"
    float lowest;
    float highest;
    bool missing_mark;
};

// Daily precipitation, and each time step of it: a negative amount takes away
// water that never fell. The largest daily rainfall on record is about
// 1,825 mm; 3,000 mm leaves room for design storms beyond it.
inline constexpr Range precipitation{"precipitation", "mm", 0.0f, 3000.0f, true};
// Air temperature: the records on Earth are -89.2 and +56.7 deg C. The
// vapour-pressure, latent-heat and snow formulas of the day hold for air
// temperatures only (a maximum of 9999.9 deg C made them give NaN), and a
// value in tenths of a degree or in Fahrenheit lands outside the range.
inline constexpr Range temperature{"temperature", "deg C", -90.0f, 60.0f, true};
// Daily solar radiation at the ground: the top of the atmosphere gets at most
// about 48 MJ/m2 in a day (the polar summer), so no more reaches the ground.
// A value in W/m2 or in langleys lies above it.
inline constexpr Range solar_radiation{"solar radiation", "MJ/m2", 0.0f, 50.0f, true};
// Relative humidity is a fraction: a percentage (65 for 0.65) would be cut
// to 0.99 by the day's limits and pass as saturated air.
inline constexpr Range relative_humidity{"relative humidity", "(fraction)", 0.0f, 1.0f, true};
// The day's mean wind speed at 1.7 m: the strongest gusts measured reach
// about 110 m/s; no day's mean comes near 100 m/s.
inline constexpr Range wind_speed{"wind speed", "m/s", 0.0f, 100.0f, true};
// Measured potential evapotranspiration has no missing mark: a negative
// demand would put water back into the soil and the air (-5 mm a day gave an
// evapotranspiration of -1,828 mm in a run). No day's demand comes near 50 mm.
inline constexpr Range potential_evapotranspiration{"potential evapotranspiration", "mm", 0.0f, 50.0f, false};

// `count` values of the record into `values`; a malformed field, a value that
// is not finite and one outside the element's range stop the run with the
// file, the line and the field's columns.
void values(int unit, std::string_view record, const Layout& layout, const Range& range, float* values, int count);

// Fields of `width` columns from `first_column` that fit in a record of 800
// characters: stops when a file must carry more gauge columns than that.
void check_fits(int unit, const Layout& layout, int fields, const char* what, int file_number);

// The record of the simulated day in a file read one record a day. On the
// file's first reading in the run (first_read 1, which becomes 0) the file is
// searched for the first simulated day, and a record without a date (year
// and day adding up to 0 or less) is taken as that day's; after it the
// records are read in sequence (check_sequence).
std::string_view day_record(int unit, std::int32_t& first_read, bool& warned);

// The gauge columns of file k of `files` that carry `per_file` columns each,
// the last one up to column `total`.
struct FileColumns {
    int first;
    int count;
};
FileColumns file_columns(int k, int files, int per_file, int total);
// The columns of all the files (at least 1): files before the last may
// carry more than `total` in all.
int all_columns(int files, int per_file, int total);

// The day's value of every HRU from the gauge column of its subbasin.
// measured(j, s) gives HRU j of subbasin s its measured value and returns
// false where the value is missing. Then HRU j takes, by copy(j, source), the
// values of the HRU `source` that generated them last, when that HRU is of
// the same subbasin; else it generates its own (generate(j)).
template <class Measured, class Copy, class Generate>
void fill_hrus(const Measured& measured, const Copy& copy, const Generate& generate) {
    std::int32_t last_sub = 0;
    std::int32_t source = 0;
    for (std::int32_t j = 1; j <= parm::nhru; ++j) {
        const std::int32_t s = parm::hru_sub(j);
        if (measured(j, s)) continue;
        if (s == last_sub) {
            copy(j, source);
        } else {
            generate(j);
            last_sub = s;
            source = j;
        }
    }
}

// Records after the first day are read in sequence. One that carries a date
// (year and day above 0) other than the simulated day gets a warning in
// "input.std", the first time only for each file (`warned`).
void check_sequence(int unit, std::string_view record, bool& warned);

}  // namespace tavisk::weather_records
