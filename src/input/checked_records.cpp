/*
 * Passes over headings and stops the run on database records or entry numbers that the tables
 * cannot take.
 */
#include "input/checked_records.hpp"

#include <string>

#include "input/input_errors.hpp"

namespace tavisk::input_records {

void skip_heading(int unit) {
    Text<80> ignored;
    io::read_fmt(unit, "(a)", ignored);
}

void skip_headings(int unit, int count) {
    for (int k = 0; k < count; ++k) skip_heading(unit);
}

void check_database_number(int unit, long line, int number, int counted, int capacity, std::string_view kind) {
    // The smaller count rules: with 120 entries counted and a capacity of 100, number 101 is
    // refused.
    const int last = counted < capacity ? counted : capacity;
    if (number >= 1 && number <= last) return;
    input_errors::refuse_record(unit,
                                std::string(kind) + " number " + std::to_string(number) + " lies outside 1 to " +
                                    std::to_string(last) + ", the entries that the " + std::string(kind) +
                                    " tables hold",
                                line);
}

bool DatabaseRecords::accepted(int status, std::string_view layout) const {
    // The end of the file is tested first, because it ends the table normally and must not count
    // as a bad record.
    if (status == io::iostat_end) return false;
    if (status > 0) input_errors::refuse_record(unit_, layout);
    return true;
}

}  // namespace tavisk::input_records
