// Fixed-column reads of arbitrary bytes: the first line of the input is a
// format, the rest the records. A format that does not parse is passed over;
// every other input gives values, a status or a stop with a message, never a
// crash. A read with a status check never stops; the same read without it
// stops exactly when the checked one fails, and otherwise gives the same values.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "platform/format.hpp"
#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "platform/text.hpp"

using namespace tavisk;

namespace {

struct Storage {
    std::int32_t integers[3];
    float reals[3];
    double real64;
    Text<5> texts[2];
};

std::array<io::Item, 7> list(Storage& x) {
    return {io::item(x.integers[0]), io::item(x.reals[0]), io::item(x.texts[0]),
            io::item(std::span<std::int32_t>(x.integers + 1, 2)), io::item(std::span<float>(x.reals + 1, 2)),
            io::item(x.real64), io::item(x.texts[1])};
}

// Formats whose groups would repeat without end are legal but only slow.
bool reasonable(const io::Format& format) {
    for (const io::FormatEntry& e : format.entries)
        if (e.repeat > 1000 || e.width > 100000) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t line_end = input.find('\n');
    if (line_end == std::string_view::npos) return 0;
    io::Format format;
    std::string error;
    if (!io::parse_format(input.substr(0, line_end), format, error) || !reasonable(format)) return 0;
    const std::string_view records = input.substr(line_end + 1);
    Storage s, t;
    std::memset(&s, 0x5a, sizeof s);
    std::memset(&t, 0x5a, sizeof t);
    const auto checked_items = list(s);
    const auto unchecked_items = list(t);
    int status = 0;
    try {
        status = io::read_internal_items(records, format, checked_items, true);
    } catch (const RunStopped&) {
        __builtin_trap();  // a checked read must return its status
    }
    bool stopped = false;
    try {
        if (io::read_internal_items(records, format, unchecked_items, false) != io::iostat_ok) __builtin_trap();
    } catch (const RunStopped& stop) {
        if (stop.message().rfind("tavisk: internal text", 0) != 0) __builtin_trap();
        stopped = true;
    }
    if (stopped != (status != io::iostat_ok)) __builtin_trap();
    if (!stopped && std::memcmp(&s, &t, sizeof s) != 0) __builtin_trap();
    return 0;
}
