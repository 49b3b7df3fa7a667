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

// `count` values of the record into `values`; a malformed field stops the
// run with the file, the line and its columns.
void values(int unit, std::string_view record, const Layout& layout, float* values, int count);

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
