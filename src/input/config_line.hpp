#pragma once
// The command lines of the watershed configuration, read the same way by the
// counting pass and by the configuration reader so that the two agree.
#include <cstdint>
#include <string>
#include <string_view>

namespace tavisk::config_line {

// The fields of one command line.
struct Command {
    std::int32_t code = 0;
    std::int32_t location = 0;  // output storage location (type of the source for a transfer)
    std::int32_t arg1 = 0;
    std::int32_t arg2 = 0;
    std::int32_t arg3 = 0;
    float real1 = 0.0f;
    std::int32_t arg4 = 0;
    std::int32_t arg5 = 0;
};

// Which columns a command line uses.
enum class Form {
    count,        // the counting pass: the code and the output location (columns 11 to 22)
    count_point,  // the counting pass on an output-point line: also its number (columns 23 to 28)
    normal,   // the reader: the eight fields, the real with one implied decimal
    project,  // the reader with project option 2: seven fields, the real as written
};

// The next line of the configuration on `unit`; false at the end of the file.
bool next_line(int unit, std::string& line);
// The fields of a command line; a field that is not a number stops the run
// with a message naming the file, the line, the columns and the text found.
Command parse(int unit, std::string_view line, Form form);

}  // namespace tavisk::config_line
