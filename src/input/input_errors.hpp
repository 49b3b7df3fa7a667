#pragma once
// The messages that stop a run on a record of an input file. Every one names
// the file and the line, "tavisk: FILE line N: ...", so that the user can go
// straight to the record that needs mending.
#include <string_view>

#include "platform/text.hpp"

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

// Writes "WARNING: FILE line N: WHAT" into the input summary "input.std", on
// the record last read from the unit or on `line`. A warning given while the
// master file is read, before the summary exists, waits for it.
void warn_at_record(int unit, std::string_view what, long line = 0);
// The summary has just been created: the warnings that wait go into it.
void write_waiting_warnings();
// Drops the warnings that wait (a new reading of the master file starts).
void forget_waiting_warnings();

// A read with a status check has passed over the record last read from the
// unit, whose text does not read as the values it should hold: says so once
// per file, naming the first such line.
void note_passed_over(int unit);

// A file name read from the 13 columns from `first_column` of the record just
// read from the unit (the last name field of its record): when the name runs
// on past the field, it was cut, and the warning says what was read.
void warn_if_name_cut(int unit, int first_column, const Text<13>& name);

}  // namespace tavisk::input_errors
