/*
 * Turns a unit number and a text into a message that names the file and line. Fatal messages end
 * in stop_run; warnings go to the summary on unit 1 or, until "input.std" is open there, into a
 * queue that write_waiting_warnings empties. File name and line come from the unit's present state
 * in io, so a caller reports before it reads on, or passes the line itself.
 */
#include "input/input_errors.hpp"

#include <string>
#include <vector>

#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"

namespace tavisk::input_errors {
namespace {

// "tavisk: FILE line N: " for line `line` of the unit's file, by default the
// record last read from it.
std::string record_place(int unit, long line = 0) {
    if (line <= 0) line = io::record_number(unit);
    return "tavisk: " + io::file_name(unit) + " line " + std::to_string(line) + ": ";
}

constexpr int summary_unit = 1;

// The queue lives as long as the process, so warnings from an earlier reading stay in it until
// they are written or forgotten.
std::vector<std::string>& waiting_warnings() {
    static std::vector<std::string> warnings;
    return warnings;
}

// The file name is checked as well as the unit, so that a warning is not written into some other
// file open on unit 1.
bool summary_open() { return io::is_open(summary_unit) && io::file_name(summary_unit) == "input.std"; }

bool blank(char c) { return c == ' ' || c == '\t'; }

// A name as the file is then opened: lower case, no blanks around it.
std::string opened_form(std::string_view name) {
    std::size_t begin = 0;
    std::size_t end = name.size();
    while (begin < end && blank(name[begin])) ++begin;
    while (end > begin && blank(name[end - 1])) --end;
    std::string text(name.substr(begin, end - begin));
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

void warn_at_record(int unit, std::string_view what, long line) {
    if (line <= 0) line = io::record_number(unit);
    std::string warning = "WARNING: " + io::file_name(unit) + " line " + std::to_string(line) + ": " + std::string(what);
    if (summary_open())
        io::write_fmt(summary_unit, "(a)", warning);
    else
        waiting_warnings().push_back(std::move(warning));
}

void write_waiting_warnings() {
    if (!summary_open()) return;
    for (const std::string& warning : waiting_warnings()) io::write_fmt(summary_unit, "(a)", warning);
    // Emptied after writing, so that a second call does not repeat the warnings.
    waiting_warnings().clear();
}

void forget_waiting_warnings() { waiting_warnings().clear(); }

void note_passed_over(int unit) {
    if (!io::first_note(unit)) return;
    warn_at_record(unit,
                   "the text of this line does not read as the values it should hold and is passed over: they keep "
                   "their defaults (later lines of the file that are passed over are not reported)");
}

void warn_if_name_cut(int unit, int first_column, const Text<13>& name) {
    const std::string_view record = io::last_record(unit);
    const std::size_t first = static_cast<std::size_t>(first_column - 1);
    const std::size_t after = first + 13;
    // A name counts as cut only when the field's last column and the column after it are both
    // filled. With first_column 1, those are record[12] and record[13]; a record of exactly 13
    // characters cannot be cut.
    if (record.size() <= after || blank(record[after - 1]) || blank(record[after])) return;
    std::size_t begin = first;
    while (begin < after && blank(record[begin])) ++begin;
    std::size_t end = after;
    while (end < record.size() && !blank(record[end])) ++end;
    const std::string written(record.substr(begin, end - begin));
    // Filed under the lower-case name that will be opened, so that stop_at_end can add the note if
    // that file turns out to be missing.
    io::note_cut_name(opened_form(name.view()), written);
    warn_at_record(unit, "the file name \"" + written + "\" in columns " +
                             std::to_string(first_column) + "-" + std::to_string(first_column + 12) +
                             " is longer than its 13 characters: it is read as \"" + std::string(name.trimmed()) +
                             "\"");
}

void stop_at_record(int unit, std::string_view what, long line) {
    stop_run(record_place(unit, line) + std::string(what), 2);
}

void refuse_record(int unit, std::string_view what, long line) {
    // Settled before the rewind, because reading the file again moves the unit's record count.
    if (line <= 0) line = io::record_number(unit);
    std::string message = record_place(unit, line) + std::string(what);
    // The run stops here, so the unit may be read again from its start to
    // quote the record.
    if (line > 0) {
        io::rewind(unit);
        std::string_view record;
        long read = 0;
        while (read < line && io::next_record(unit, record)) ++read;
        // The quotation is added only if the second reading got as far as the line; otherwise the
        // message goes out without it.
        if (read == line) message += " (found \"" + std::string(record) + "\")";
    }
    stop_run(message, 2);
}

void stop_at_end(int unit, std::string_view needed) {
    const std::string name = io::file_name(unit);
    // Tested before the record count, so that a missing file is not reported as an empty one.
    if (io::file_missing(unit))
        stop_run("tavisk: " + name + ": the file does not exist (needed " + std::string(needed) + ")" +
                     io::cut_name_note(name),
                 2);
    if (io::record_number(unit) == 0) stop_run("tavisk: " + name + ": the file is empty (needed " + std::string(needed) + ")", 2);
    stop_run(record_place(unit, io::record_number(unit) + 1) + "the file ends before this line, which should hold " +
                 std::string(needed),
             2);
}

}  // namespace tavisk::input_errors
