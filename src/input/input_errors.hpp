#pragma once
// The messages that stop a run on a record of an input file. Every one names
// the file and the line, "tavisk: FILE line N: ...", so that the user can go
// straight to the record that needs mending.
#include <string_view>

namespace tavisk::input_errors {

// Stops the run with "tavisk: FILE line N: WHAT" on the record last read from
// the unit, or on the one at `line` when the reader has read on past it. For
// a value that the message itself names.
[[noreturn]] void stop_at_record(int unit, std::string_view what, long line = 0);

// The same, quoting the record as it stands in the file:
// "tavisk: FILE line N: WHAT (found "...")". For a record that cannot be read
// as it must, where only its text shows what is wrong.
[[noreturn]] void refuse_record(int unit, std::string_view what, long line = 0);

// Stops the run at the end of the unit's file when a record is still needed:
// the file does not exist, is empty, or ends at the record last read
// ("tavisk: FILE line N: the file ends before this line, which should hold
// NEEDED", N the line that was due).
[[noreturn]] void stop_at_end(int unit, std::string_view needed);

}  // namespace tavisk::input_errors
