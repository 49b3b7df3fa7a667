// Arbitrary bytes as a format text: the parser must accept or refuse them
// with a message, and a format it accepts must write a few items of each kind
// (or stop the run with a message), never crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/format.hpp"
#include "platform/io.hpp"
#include "platform/stop.hpp"

namespace {

void write_catching(std::string_view format, std::span<const tavisk::io::Item> items) {
    try {
        const std::string text = tavisk::io::write_internal_items(format, items);
        (void)text;
    } catch (const tavisk::RunStopped&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavisk::io;
    if (size > 4096) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Format parsed;
    std::string error;
    if (!parse_format(text, parsed, error)) {
        // A refused format stops a write with its message.
        write_catching(text, {});
        return 0;
    }
    std::int32_t integers[4] = {42, -7, 0, -2147483647 - 1};
    float reals[5] = {1.5f, -0.0004f, 3.4e38f, 1e-45f, -99999.5f};
    double wide[2] = {1e100, -2.5};
    const std::string_view texts[3] = {"abc", "", "a much longer text"};
    const Item integer_items[] = {item(std::span<std::int32_t>(integers))};
    const Item real_items[] = {item(std::span<float>(reals))};
    const Item wide_items[] = {item(wide[0]), item(wide[1])};
    const Item text_items[] = {item(texts[0]), item(texts[1]), item(texts[2])};
    const Item mixed[] = {item(texts[0]), item(integers[0]), item(reals[0]), item(wide[1]), item(texts[2])};
    write_catching(text, {});
    write_catching(text, integer_items);
    write_catching(text, real_items);
    write_catching(text, wide_items);
    write_catching(text, text_items);
    write_catching(text, mixed);
    return 0;
}
