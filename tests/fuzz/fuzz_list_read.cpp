// Free-form reads of arbitrary bytes, as the text of a file: every input gives
// values, a status or a stop with a message, never a crash. A read with a
// status check never stops; the same read without it stops exactly when the
// checked one fails, and otherwise gives the same values.
#include <cstddef>
#include <cstdint>
#include <array>
#include <cstring>
#include <span>
#include <string_view>

#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "platform/text.hpp"

using namespace tavisk;

namespace {

struct Storage {
    std::int32_t integers[4];
    float reals[4];
    double real64;
    Text<6> texts[2];
};

void reset(Storage& s) {
    std::memset(&s, 0x5a, sizeof s);
}

void check_read(std::string_view text, Storage& s, std::span<const io::Item> checked_items,
                std::span<const io::Item> unchecked_items, Storage& t) {
    reset(s);
    reset(t);
    int status = 0;
    try {
        status = io::read_internal_items(text, "*", checked_items, true);
    } catch (const RunStopped&) {
        __builtin_trap();  // a checked read must return its status
    }
    bool stopped = false;
    try {
        if (io::read_internal_items(text, "*", unchecked_items, false) != io::iostat_ok) __builtin_trap();
    } catch (const RunStopped& stop) {
        if (stop.message().rfind("tavisk: internal text", 0) != 0) __builtin_trap();
        stopped = true;
    }
    if (stopped != (status != io::iostat_ok)) __builtin_trap();
    if (!stopped && std::memcmp(&s, &t, sizeof s) != 0) __builtin_trap();
}

// The same list over two storages, so that both reads can be compared.
template <class F>
void both(Storage& s, Storage& t, std::string_view text, F&& list) {
    const auto a = list(s);
    const auto b = list(t);
    check_read(text, s, a, b, t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Storage s{}, t{};
    both(s, t, text, [](Storage& x) {
        return std::array<io::Item, 7>{io::item(x.integers[0]), io::item(x.reals[0]), io::item(x.texts[0]),
                                       io::item(std::span<std::int32_t>(x.integers + 1, 3)),
                                       io::item(std::span<float>(x.reals + 1, 3)), io::item(x.real64),
                                       io::item(x.texts[1])};
    });
    both(s, t, text, [](Storage& x) { return std::array<io::Item, 1>{io::item(std::span<float>(x.reals))}; });
    both(s, t, text, [](Storage& x) { return std::array<io::Item, 1>{io::item(std::span<std::int32_t>(x.integers))}; });
    both(s, t, text, [](Storage& x) {
        return std::array<io::Item, 2>{io::item(x.texts[0]), io::item(x.texts[1])};
    });
    both(s, t, text, [](Storage&) { return std::array<io::Item, 0>{}; });
    return 0;
}
