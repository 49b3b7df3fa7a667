// Records of the measured-weather files, for the day's readers.
#include "weather/weather_records.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk::weather_records {

using namespace tavisk::parm;

namespace {

constexpr int input_std = 1;
// A value below this marks a missing one (-99 by convention).
constexpr float missing_below = -97.0f;

// Asks io for the unit's file name and record number at the moment of the call, so the message has
// to be built before another record of that unit is read.
std::string where(int unit) {
    return "tavisk: " + io::file_name(unit) + " line " + std::to_string(io::record_number(unit)) + ": ";
}

std::string day_text(std::int32_t year, std::int32_t day) {
    return std::to_string(year) + " day " + std::to_string(day);
}

// "precipitation file 2", or "solar radiation file" for an element of one file.
std::string file_label(const char* what, int file_number) {
    std::string label(what);
    label.append(" file");
    if (file_number > 0) label.append(" ").append(std::to_string(file_number));
    return label;
}

// The columns of a field, "13-17".
std::string field_columns(const Layout& layout, int field) {
    // Fields count from 0 while columns count from 1: with first_column 8 and width 8, field 2
    // gives 8 + 2 * 8 = 24, shown as "24-31".
    const int first = layout.first_column + field * layout.width;
    return std::to_string(first) + "-" + std::to_string(first + layout.width - 1);
}

// Stops on a value of the record that the element cannot take.
[[noreturn]] void refuse_value(int unit, std::string_view record, const Layout& layout, const Range& range, int field,
                               float value) {
    // Offset into the record, counted from 0, hence the - 1. The test against the record's length
    // is needed because substr throws when its start lies past the end, and a short record may
    // stop before this field.
    const std::size_t start = static_cast<std::size_t>(layout.first_column - 1 + field * layout.width);
    std::string text(start < record.size() ? record.substr(start, static_cast<std::size_t>(layout.width)) : "");
    // For a field of blanks only, find_first_not_of returns npos and erase empties the text, so
    // the message quotes "".
    text.erase(0, text.find_first_not_of(' '));
    if (!std::isfinite(value))
        stop_run(where(unit) + "expected a finite number in columns " + field_columns(layout, field) + ", found \"" +
                     text + "\"",
                 2);
    auto number = [](float v) {
        char shown[32];
        std::snprintf(shown, sizeof shown, "%g", static_cast<double>(v));
        return std::string(shown);
    };
    stop_run(where(unit) + "the " + range.element + " in columns " + field_columns(layout, field) + " is " +
                 number(value) + " " + range.unit + ": a measured value lies within " + number(range.lowest) + " to " +
                 number(range.highest) + " " + range.unit +
                 (range.missing_mark ? " (a value below -97 marks a missing one)" : ""),
             2);
}

}  // namespace

// Returns only when the name is filled in and the unit is open. The two failures get separate
// messages: a blank name is reported as such, a named file as not opened.
void require_file(int unit, const Text<13>& name, const char* what, int file_number) {
    if (!name.is_blank() && io::is_open(unit)) return;
    if (name.is_blank())
        stop_run("tavisk: the weather of the run is read from the measured " + file_label(what, file_number) +
                     ", but no file of that kind is named (its name is blank)",
                 2);
    stop_run("tavisk: the measured " + file_label(what, file_number) + " (" + name.str() +
                 ") has not been opened with the weather files",
             2);
}

std::string_view next(int unit, std::int32_t year, std::int32_t day, std::size_t longest) {
    std::string_view record;
    if (!io::next_record(unit, record, true)) {
        const std::string needed = "the record of " + day_text(year, day);
        // next_record fails both for an absent file and at the end of one, so the two are told
        // apart here for the message.
        if (io::file_missing(unit))
            stop_run("tavisk: " + io::file_name(unit) + ": the file does not exist (needed " + needed + ")", 2);
        stop_run("tavisk: " + io::file_name(unit) + " line " + std::to_string(io::record_number(unit)) +
                     ": the file ends here, before " + needed,
                 2);
    }
    // unlimited is 0, so it must be tested by itself; the length comparison alone would refuse
    // every record that is not empty.
    if (longest != unlimited && record.size() > longest)
        stop_run(where(unit) + "the record is " + std::to_string(record.size()) +
                     " characters long; a weather record holds at most " + std::to_string(longest),
                 2);
    return record;
}

bool date(std::string_view record, std::int32_t& year, std::int32_t& day) {
    // Cleared first, so that values from before the call cannot pass for this record's date.
    // "1998032" reads as year 1998, day 32.
    year = 0;
    day = 0;
    return io::read_internal(record, "(i4,i3)", year, day) == io::iostat_ok;
}

void required_date(int unit, std::string_view record, std::int32_t& year, std::int32_t& day) {
    if (date(record, year, day)) return;
    stop_run(where(unit) + "expected the year in columns 1-4 and the day of the year in columns 5-7, found \"" +
                 std::string(record.substr(0, 7)) + "\"",
             2);
}

// Reads all fields in one go, then checks each against the range. Missing marks stay in out as
// they were read, and the caller has to test for them. Only when the joint read fails are the
// fields read again one by one, to name the bad one.
void values(int unit, std::string_view record, const Layout& layout, const Range& range, float* out, int count) {
    if (count < 1) return;
    const io::Item items[] = {{io::ItemKind::real, out, static_cast<std::size_t>(count), 1, 0}};
    if (io::read_internal_items(record, layout.record_format, items, true) == io::iostat_ok) {
        for (int field = 0; field < count; ++field) {
            const float value = out[field];
            // For temperature, -90 to 60, a reading of 21.5 passes here and -99 passes the next
            // test as a missing mark. A value of -95 passes neither and stops the run.
            if (range.lowest <= value && value <= range.highest) continue;
            // -Inf is no missing mark, and NaN passes neither test.
            if (range.missing_mark && std::isfinite(value) && value < missing_below) continue;
            refuse_value(unit, record, layout, range, field, value);
        }
        return;
    }
    // Find the field that does not read, for the message.
    for (int field = 0; field < count; ++field) {
        const std::size_t start = static_cast<std::size_t>(layout.first_column - 1 + field * layout.width);
        // A field that starts past the end of the record has no text to quote, and neither have
        // those after it.
        if (start >= record.size()) break;
        const std::string_view text = record.substr(start, static_cast<std::size_t>(layout.width));
        float ignored = 0.0f;
        if (io::read_internal(text, layout.field_format, ignored) != io::iostat_ok) {
            const int first = layout.first_column + field * layout.width;
            stop_run(where(unit) + "expected a number in columns " + std::to_string(first) + "-" +
                         std::to_string(first + layout.width - 1) + ", found \"" + std::string(text) + "\"",
                     2);
        }
    }
    // Reached when no single field could be blamed although the record as a whole did not read.
    stop_run(where(unit) + "the values from column " + std::to_string(layout.first_column) + " cannot be read", 2);
}

void check_fits(int unit, const Layout& layout, int fields, const char* what, int file_number) {
    // Last column the fields occupy. With first_column 8 and width 8, 99 fields end at 7 + 792 =
    // 799 and fit in 800; 100 fields would end at 807. The limit in the message follows the same
    // way: 793 / 8 = 99.
    const long last_column = layout.first_column - 1 + static_cast<long>(fields) * layout.width;
    if (last_column <= static_cast<long>(longest_record)) return;
    const long most = (static_cast<long>(longest_record) - layout.first_column + 1) / layout.width;
    stop_run("tavisk: file.cio: the " + file_label(what, file_number) + " (" + io::file_name(unit) + ") carries " + std::to_string(fields) +
                 " gauge columns, but a record of " + std::to_string(longest_record) + " characters holds at most " +
                 std::to_string(most),
             2);
}

void check_sequence(int unit, std::string_view record, bool& warned) {
    if (warned) return;
    std::int32_t year = 0;
    std::int32_t day = 0;
    // A record without a usable date has nothing to compare, so it is accepted silently and leaves
    // the one warning unspent.
    if (!date(record, year, day) || year <= 0 || day <= 0) return;
    if (year == iyr && day == i) return;
    warned = true;
    const std::string text = "WARNING: " + io::file_name(unit) + " line " + std::to_string(io::record_number(unit)) +
                             ": the record is dated " + day_text(year, day) + ", but the simulated day is " +
                             day_text(iyr, i) + "; the records are read in sequence from the first day on";
    io::write_fmt(input_std, "(a)", text);
}

std::string_view day_record(int unit, std::int32_t& first_read, bool& warned) {
    std::string_view record;
    if (first_read == 1) {
        // Cleared here, so a caller with checks for the first reading only, such as check_fits,
        // must make them before this call.
        first_read = 0;
        warned = false;
        // Reads on past earlier records until one is dated iyr and id1 or has no date. If none
        // comes, next stops the run at the end of the file, which bounds the loop.
        for (;;) {
            record = next(unit, iyr, id1, longest_record);
            std::int32_t year = 0, day = 0;
            required_date(unit, record, year, day);
            if ((year == iyr && day == id1) || year + day <= 0) break;
        }
    } else {
        record = next(unit, iyr, i, longest_record);
        // A wrong date only warns; the record is still used for day i.
        check_sequence(unit, record, warned);
    }
    return record;
}

FileColumns file_columns(int k, int files, int per_file, int total) {
    const int first = (k - 1) * per_file + 1;
    // With 3 files of 10 columns and a total of 25, file 2 has columns 11 to 20 and file 3 has 21
    // to 25. With a total of 15, file 3 would end before it starts, and max makes its count 0.
    const int last = k == files ? total : k * per_file;
    return {first, std::max(0, last - first + 1)};
}

int all_columns(int files, int per_file, int total) {
    // Starting from total alone would be too small for a buffer that every file fills: with 3
    // files of 10 columns and a total of 15, file 2 still writes up to column 20, and 20 is
    // returned.
    int last = std::max(total, 1);
    for (int k = 1; k <= files; ++k) {
        const FileColumns fc = file_columns(k, files, per_file, total);
        last = std::max(last, fc.first + fc.count - 1);
    }
    return last;
}

}  // namespace tavisk::weather_records
