#include "input/input_errors.hpp"

#include <string>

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

}  // namespace

void stop_at_record(int unit, std::string_view what, long line) {
    stop_run(record_place(unit, line) + std::string(what), 2);
}

void refuse_record(int unit, std::string_view what, long line) {
    if (line <= 0) line = io::record_number(unit);
    std::string message = record_place(unit, line) + std::string(what);
    // The run stops here, so the unit may be read again from its start to
    // quote the record.
    if (line > 0) {
        io::rewind(unit);
        std::string_view record;
        long read = 0;
        while (read < line && io::next_record(unit, record)) ++read;
        if (read == line) message += " (found \"" + std::string(record) + "\")";
    }
    stop_run(message, 2);
}

void stop_at_end(int unit, std::string_view needed) {
    const std::string name = io::file_name(unit);
    if (io::file_missing(unit)) stop_run("tavisk: " + name + ": the file does not exist (needed " + std::string(needed) + ")", 2);
    if (io::record_number(unit) == 0) stop_run("tavisk: " + name + ": the file is empty (needed " + std::string(needed) + ")", 2);
    stop_run(record_place(unit, io::record_number(unit) + 1) + "the file ends before this line, which should hold " +
                 std::string(needed),
             2);
}

}  // namespace tavisk::input_errors
