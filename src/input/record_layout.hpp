#pragma once
// The record layouts of the input files that the counting pass reads before
// their readers do: file.cio, the subbasin file and the management file. A
// blank line shifts the records of such a file differently by the kind of
// read: a free-form read of a number passes over blank lines, a read with a
// format takes the blank line as its record. The count and the reader walk
// one description of each file, so that both find the same value on the same
// line whatever blank lines the file holds.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/io.hpp"

namespace tavisk::record_layout {

enum class Kind : std::uint8_t {
    line,     // read with a format: the record as it stands (a heading, a name, fixed columns)
    integer,  // one free-form integer; blank lines before it are passed over
    real,     // one free-form real, the same
};

struct Record {
    Kind kind;
    const char* name;  // what the record holds, for messages
};

// Records 1 to 63 of file.cio, up to its print options (the count reads
// records 1 to 53).
std::span<const Record> file_cio();
// Records 1 to 53 of a subbasin file (up to its HRU count).
std::span<const Record> subbasin_file();
// Records 1 to 30 of a management file (its header).
std::span<const Record> management_file();

// Reads a file record after record, as its layout says. A record that the
// caller does not take is passed over as its kind reads it.
class Walker {
public:
    Walker(int unit, std::span<const Record> layout) : unit_(unit), layout_(layout) {}

    // Passes over the records before `number` (counted from 1).
    void pass_to(int number);
    // Passes over every record that is left.
    void pass_all() { pass_to(static_cast<int>(layout_.size()) + 1); }
    void integer(int number, std::int32_t& value);
    void real(int number, float& value);
    // Records `first` to `last` (kind line) read with one format.
    template <class... A>
    void lines(int first, int last, std::string_view format, A&&... items) {
        take(first, last, Kind::line);
        io::read_fmt(unit_, format, items...);
    }
    template <class... A>
    void line(int number, std::string_view format, A&&... items) {
        lines(number, number, format, items...);
    }

private:
    // Passes to `first` and checks that records `first` to `last` are of the kind.
    void take(int first, int last, Kind kind);
    void pass_one();
    // Stops the run, naming the record, when the file ends before it.
    void require_record() const;

    int unit_;
    std::span<const Record> layout_;
    int next_ = 1;  // the record read next
};

}  // namespace tavisk::record_layout
