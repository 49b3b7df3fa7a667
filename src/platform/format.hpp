#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A format, parsed once: a flat list of descriptors in which groups are marked
// by their opening and closing entries.
namespace tavisk::io {

enum class Descriptor : std::uint8_t {
    integer,      // Iw[.m]
    fixed,        // Fw.d
    exponent,     // Ew.d[Ee]
    exponent_d,   // Dw.d
    scientific,   // ESw.d[Ee]
    general,      // Gw.d[Ee]
    text,         // A[w]  (w = 0: the item's own length)
    logical,      // Lw
    skip,         // nX
    tab,          // Tn
    tab_left,     // TLn
    tab_right,    // TRn
    record_end,   // /
    colon,        // :
    literal,      // '...', "..." or nH...
    sign_plus,    // SP
    sign_suppress,// SS
    sign_default, // S
    blank_null,   // BN
    blank_zero,   // BZ
    scale,        // kP
    group_open,   // ( with its repeat count
    group_close,  // )
    // Added after the first set, so that the entries above keep their values.
    engineering,      // ENw.d[Ee]
    round_nearest,    // RN (also the default: ties to even)
    round_compatible, // RC (ties away from zero)
};

struct FormatEntry {
    Descriptor kind;
    std::int32_t repeat = 1;  // repeat count of a data descriptor or a group; the count of '/' ("2/")
    std::int32_t width = 0;   // w (0 for A and G0 without one), the n of nX/Tn/TLn/TRn, k of kP, a literal's length
    std::int32_t digits = -1; // d (or m of Iw.m); -1 when not given
    std::int32_t exponent_digits = -1;  // e of Ew.dEe; -1 when not given
    std::int32_t match = -1;  // group_open: index of its group_close, and back
    std::int32_t literal = -1;  // index into Format::literals
    bool is_data() const noexcept { return kind <= Descriptor::logical || kind == Descriptor::engineering; }
};

struct Format {
    std::string source;
    std::vector<FormatEntry> entries;  // the outer parentheses are entries 0 and back
    std::vector<std::string> literals;
    // Where the format starts again when items remain at its end: the last
    // top-level group (its group_open), or the start of the format.
    std::int32_t reversion = 0;
    bool has_data = false;  // holds at least one data descriptor
};

// The parsed form of a format text, parsed on its first use and kept. A
// malformed format stops the run with a message naming the format and what is
// wrong where. Past 4096 distinct texts (formats built at run time) a text is
// parsed on each use into a slot of the calling thread: use the result before
// the next call.
const Format& cached_format(std::string_view text);
// Parses without the cache; returns false and the reason for a malformed format.
bool parse_format(std::string_view text, Format& out, std::string& error);

}  // namespace tavisk::io
