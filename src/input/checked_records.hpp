#pragma once
// Helpers of the readers for records read with a status check, and for the
// messages of records that a reader refuses.
#include <string>
#include <string_view>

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
    void note(int status) noexcept {
        status_ = status;
        if (status == io::iostat_end) ended_ = true;
    }
    int unit_;
    bool ended_ = false;
    int status_ = 0;
};

// A heading line read without a status check: a missing line stops the run.
void skip_heading(int unit);

// "tavisk: FILE line N: " for the record last read from the unit.
std::string record_place(int unit);
// Stops the run with a message on a record of the unit (by default the one
// last read) that quotes its text: "tavisk: FILE line N: WHAT (found "...")".
[[noreturn]] void refuse_record(int unit, std::string_view what, long line = 0);
// Stops the run with a message on the file of the unit at the line last read,
// without quoting it (for the end of a file).
[[noreturn]] void refuse_file(int unit, std::string_view what);

// A record number of a database names its entry in the arrays that the
// counting pass sized and in a name table of fixed capacity: a number that has
// no slot in both stops the run with a message on the record at `line`.
void check_database_number(int unit, long line, int number, int counted, int capacity, std::string_view kind);

// A record of a database that cannot be read stops the run: an entry with a
// value silently missing would go on as if it were complete.
void check_database_status(int unit, int status, std::string_view what);

}  // namespace tavisk::input_records
