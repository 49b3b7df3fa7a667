#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Numbered file units: every file of a run is opened by its bare name in the
// working directory on a unit number (9999 for "stdio.out", 100 + k for the
// k-th precipitation gauge file, 8000 + n for output point n, ...).
namespace tavisk::io {

// The longest line an input file may hold.
inline constexpr std::size_t max_record_length = std::size_t{4} << 20;

// Opens a file to be read. A missing file reads as an empty one and is not
// created on disk; a read that then needs a record says that it does not exist.
// Reopening the file that the unit already holds keeps it open and in place;
// a unit that holds another file closes that one first.
void open_input(int unit, std::string_view name);
// Opens a file to be written: it is created, or replaced when it exists.
// Reopening the file that the unit already holds keeps it open and in place.
void open_output(int unit, std::string_view name);
// Project input. While it is on, every unit then opened with open_input holds
// a file of the project, and the free-form and formatted reads from it refuse
// a real that is not finite ("NaN", "Inf", or a value beyond the range of a
// real such as 1e999): such a value would spread through every sum of the
// run. The refusal stops the run, naming the file, the line and the item or
// columns, also in a read that carries a status check. Off, the reads take
// these values as the classic runtime does. The entry routine turns it on
// for the whole run.
void set_project_input(bool on);
bool project_input();
// True when the reads from the unit refuse a real that is not finite.
bool finite_reals(int unit);

// Closes the unit; a unit that is not open is left alone.
void close(int unit);
// Puts the unit back at its first record (output is flushed first).
void rewind(int unit);
bool is_open(int unit);
// The name the unit was opened with ("" when it is not open).
std::string file_name(int unit);
// Writes every buffered output record to its file.
void flush_all();
// Flushes and closes every open unit, and forgets the names read.
void close_all();
// True when a file of this name was opened for reading since every unit was
// last closed: an input file of the run.
bool opened_for_input(std::string_view name);
// A reader cut the name `written` to `opened`, the name it opens: a message
// that the file does not exist says so (until every unit is closed).
void note_cut_name(std::string_view opened, std::string_view written);
// "; the name was cut ..." for a name noted as cut, else empty: the end of a
// message that a file does not exist.
std::string cut_name_note(std::string_view opened);

// ---- record access, for the read and write engines ----

// The next record of an input unit, without its line end (LF, and a CR before
// it). Returns false at the end of the file. The unit must be open. The file
// is read through a bounded buffer: the record stays valid until the next
// record access, rewind or close of the same unit. A UTF-8 byte-order mark at
// the start of the file is no part of its first record.
// A line longer than max_record_length stops the run with the file and line.
bool next_record(int unit, std::string_view& record);
// The same, for formatted reads: these also end a record at a carriage return
// inside the line, and the rest of the line is the next record.
bool next_record(int unit, std::string_view& record, bool carriage_return_ends);
// The record last returned by next_record on the unit, as it stands in the
// file (without its line end), until the next access to the unit; empty
// when the unit has read ahead since, or was rewound or closed. For the
// readers that look at a record's text right after a formatted read of it.
std::string_view last_record(int unit);
// True the first time it is asked for a unit since its file was opened: for
// a note that a reader writes once per file.
bool first_note(int unit);
// True when an input unit has no record left to read.
bool at_end(int unit);
// The number (from 1) of the record last returned by next_record on the unit.
long record_number(int unit);
// Short records of a unit read with a format are padded with blanks (the
// default); without padding a field past the record's end is an error.
void set_blank_padding(int unit, bool pad);
bool blank_padding(int unit);
// True when the unit's file was missing when it was opened.
bool file_missing(int unit);
// Appends one record (a line end is added) to an output unit.
void append_record(int unit, std::string_view record);

}  // namespace tavisk::io
