#include "input/checked_records.hpp"

#include "platform/stop.hpp"
#include "platform/units.hpp"

namespace tavisk::input_records {

void skip_heading(int unit) {
    Text<80> ignored;
    io::read_fmt(unit, "(a)", ignored);
}

namespace {

std::string place(int unit, long line) {
    return "tavisk: " + io::file_name(unit) + " line " + std::to_string(line) + ": ";
}

}  // namespace

std::string record_place(int unit) { return place(unit, io::record_number(unit)); }

void refuse_record(int unit, std::string_view what, long line) {
    if (line <= 0) line = io::record_number(unit);
    std::string message = place(unit, line) + std::string(what);
    // The run stops here, so the unit may be read again from its start to
    // quote the record.
    if (line > 0) {
        io::rewind(unit);
        std::string_view record;
        long read = 0;
        while (read < line && io::next_record(unit, record)) ++read;
        if (read == line) message += " (found \"" + std::string(record) + "\")";
    }
    stop_run(message);
}

void refuse_file(int unit, std::string_view what) { stop_run(record_place(unit) + std::string(what)); }

void check_database_number(int unit, long line, int number, int counted, int capacity, std::string_view kind) {
    const int last = counted < capacity ? counted : capacity;
    if (number >= 1 && number <= last) return;
    refuse_record(unit,
                  std::string(kind) + " number " + std::to_string(number) + " lies outside 1 to " +
                      std::to_string(last) + ", the entries that the " + std::string(kind) + " tables hold",
                  line);
}

void check_database_status(int unit, int status, std::string_view what) {
    if (status > 0) refuse_record(unit, what);
}

}  // namespace tavisk::input_records
