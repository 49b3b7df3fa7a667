#include "input/config_line.hpp"

#include <cmath>
#include <span>

#include "input/input_errors.hpp"
#include "platform/io.hpp"
#include "platform/units.hpp"

namespace tavisk::config_line {
namespace {

enum class Kind { integer, real };

struct Field {
    const char* name;
    int first_column;
    int width;
    Kind kind;
    const char* format;  // the field on its own, read from its first column
};

// Columns of the command line. The real argument has one implied decimal in
// the normal form (digits 25 read as 2.5) and none in the project form.
constexpr Field normal_fields[] = {
    {"command code", 11, 6, Kind::integer, "(i6)"},
    {"output location", 17, 6, Kind::integer, "(i6)"},
    {"first argument", 23, 6, Kind::integer, "(i6)"},
    {"second argument", 29, 6, Kind::integer, "(i6)"},
    {"third argument", 35, 6, Kind::integer, "(i6)"},
    {"real argument", 41, 6, Kind::real, "(f6.1)"},
    {"fourth argument", 47, 9, Kind::integer, "(i9)"},
    {"fifth argument", 56, 3, Kind::integer, "(i3)"},
};
constexpr Field project_fields[] = {
    {"command code", 11, 6, Kind::integer, "(i6)"},
    {"output location", 17, 6, Kind::integer, "(i6)"},
    {"first argument", 23, 6, Kind::integer, "(i6)"},
    {"second argument", 29, 6, Kind::integer, "(i6)"},
    {"third argument", 35, 5, Kind::integer, "(i5)"},
    {"real argument", 40, 8, Kind::real, "(f8.0)"},
    {"fourth argument", 48, 8, Kind::integer, "(i8)"},
};

// The columns of a field, padded with blanks where the line is short.
std::string columns(std::string_view line, const Field& field) {
    std::string text(static_cast<std::size_t>(field.width), ' ');
    const std::size_t first = static_cast<std::size_t>(field.first_column - 1);
    for (std::size_t k = 0; k < text.size() && first + k < line.size(); ++k) {
        const char c = line[first + k];
        text[k] = c == '\t' ? ' ' : c;
    }
    return text;
}

Command parse_fields(int unit, std::string_view line, std::span<const Field> fields) {
    Command command;
    std::int32_t* integers[] = {&command.code, &command.location, &command.arg1, &command.arg2,
                                &command.arg3, &command.arg4,     &command.arg5};
    std::size_t next_integer = 0;
    for (const Field& field : fields) {
        const std::string text = columns(line, field);
        int status = 0;
        if (field.kind == Kind::real) {
            status = io::read_internal(text, field.format, command.real1);
        } else {
            status = io::read_internal(text, field.format, *integers[next_integer]);
            ++next_integer;
        }
        // The line is read as a text first, so the read takes "NaN" or "Inf"
        // as the classic runtime does: the real argument must be finite.
        const bool finite = field.kind != Kind::real || std::isfinite(command.real1);
        if (status != 0 || !finite) {
            const std::string expected = field.kind == Kind::real ? (finite ? "a number" : "a finite number") : "an integer";
            const std::string last_column = std::to_string(field.first_column + field.width - 1);
            input_errors::stop_at_record(unit, "expected " + expected + " (" + field.name + ") in columns " +
                                                   std::to_string(field.first_column) + "-" + last_column +
                                                   ", found \"" + text + "\"");
        }
    }
    return command;
}

}  // namespace

bool next_line(int unit, std::string& line) {
    std::string_view record;
    if (!io::next_record(unit, record)) return false;
    line.assign(record);
    return true;
}

Command parse(int unit, std::string_view line, Form form) {
    switch (form) {
        case Form::count:
            // The count needs only the code and the output location, which both
            // forms keep in columns 11 to 22; the columns after them differ
            // between the forms (the project form's real starts in column 40).
            return parse_fields(unit, line, std::span<const Field>(normal_fields).first(2));
        case Form::count_point:
            // The output-point number (the first argument) is in columns 23 to
            // 28 in both forms too.
            return parse_fields(unit, line, std::span<const Field>(normal_fields).first(3));
        case Form::normal: return parse_fields(unit, line, normal_fields);
        case Form::project: return parse_fields(unit, line, project_fields);
    }
    return Command{};
}

}  // namespace tavisk::config_line
