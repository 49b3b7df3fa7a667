#pragma once
// Helpers of the readers for records read with a status check, and for the
// records of the databases.
#include <string_view>

#include "input/input_errors.hpp"
#include "platform/io.hpp"
#include "platform/text.hpp"

namespace tavisk::input_records {

// The records of a file that are read with a status check, one after another.
// The end of the file ends the reading quietly: every later read does nothing,
// so the values not yet read keep theirs and then take their defaults. A
// record whose value cannot be read is passed over, its values keeping theirs,
// and the reading goes on with the next record.
class CheckedRecords {
public:
    explicit CheckedRecords(int unit) noexcept : unit_(unit) {}

    // Free-form values: the first values of the record (and of the records
    // after it when the read asks for more than the record holds).
    template <class... A>
    void values(A&&... items) {
        if (!ended_) note(io::read_list_status(unit_, items...));
    }
    // A record read with a format.
    template <class... A>
    void fixed(std::string_view format, A&&... items) {
        if (!ended_) note(io::read_fmt_status(unit_, format, items...));
    }
    // A title or heading line, whose contents are ignored.
    void heading() {
        Text<80> ignored;
        fixed("(a)", ignored);
    }
    // True once the end of the file has been met.
    bool ended() const noexcept { return ended_; }
    // Status of the last read that was made (0, io::iostat_end or above 0).
    int last_status() const noexcept { return status_; }

private:
    void note(int status) {
        status_ = status;
        if (status == io::iostat_end) ended_ = true;
        if (status > 0) input_errors::note_passed_over(unit_);
    }
    int unit_;
    bool ended_ = false;
    int status_ = 0;
};

// Heading lines read without a status check: a missing line stops the run.
void skip_heading(int unit);
void skip_headings(int unit, int count);

// A record number of a database names its entry in the arrays that the
// counting pass sized and in a name table of fixed capacity: a number that has
// no slot in both stops the run with a message on the record at `line`.
void check_database_number(int unit, long line, int number, int counted, int capacity, std::string_view kind);

// The records of a database, read one after another with a status check.
// The end of the file ends the table: the read returns false. A record that
// cannot be read stops the run with `layout`, what the record must hold: an
// entry with a value silently missing would go on as if it were complete.
class DatabaseRecords {
public:
    explicit DatabaseRecords(int unit) noexcept : unit_(unit) {}

    // A free-form record.
    template <class... A>
    [[nodiscard]] bool values(std::string_view layout, A&&... items) {
        return accepted(io::read_list_status(unit_, items...), layout);
    }
    // A record read with a format.
    template <class... A>
    [[nodiscard]] bool fixed(std::string_view format, std::string_view layout, A&&... items) {
        return accepted(io::read_fmt_status(unit_, format, items...), layout);
    }

private:
    bool accepted(int status, std::string_view layout) const;
    int unit_;
};

}  // namespace tavisk::input_records
