#pragma once
// Per-run records of the ParaSol and SUNGLASSES methods: the run number
// first, then the values of the run ("(i5,100e12.5)" and alike), and the
// opening of their files.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/io.hpp"

namespace tavisk::run_records {

// Opens a file that a method both reads and rewrites: an existing file keeps
// its records until the method writes the unit, which then writes it anew
// from its start; a missing file is created empty.
inline void open_kept(int unit, std::string_view name) {
    io::open_input(unit, name);
    if (io::file_missing(unit)) io::open_output(unit, name);
}

// The per-run files of an earlier analysis, read again by a redo mode, are
// read without blank padding: a control file changed since the analysis
// (more parameters or objective functions than the runs stored) would
// otherwise read the values the records lack as 0 without a word.
inline void refuse_short_records(std::initializer_list<int> units) {
    for (const int unit : units) io::set_blank_padding(unit, false);
}

inline io::Item values_item(const double* values, std::int32_t count) {
    return io::Item{io::ItemKind::real64, const_cast<double*>(values), static_cast<std::size_t>(count < 0 ? 0 : count),
                    1, 0};
}

// "run, values" with the given format.
inline void write(int unit, std::string_view format, std::int32_t run, const double* values, std::int32_t count) {
    const io::Item list[] = {io::item(run), values_item(values, count)};
    io::write_format_items(unit, format, std::span<const io::Item>(list, 2));
}

// Reads "run, values"; returns the read status (io::iostat_ok, io::iostat_end
// or an error).
[[nodiscard]] inline int read(int unit, std::string_view format, std::int32_t& run, double* values,
                              std::int32_t count) {
    const io::Item list[] = {io::item(run), values_item(values, count)};
    return io::read_format_items(unit, format, std::span<const io::Item>(list, 2), true);
}

// Skips one record; false at the end of the file.
inline bool skip(int unit) {
    std::string_view record;
    return io::next_record(unit, record);
}

}  // namespace tavisk::run_records
