/*
 * Turns a format text into a flat list of entries and keeps the parsed result for reuse. One
 * Parser walks the text once, left to right, appending entries and literal texts to a Format;
 * groups stay flat, their opening and closing entries holding each other's index. cached_format
 * looks first in a small table of the calling thread keyed by the text's address, then in a map
 * shared by the threads under a mutex, and parses only when both miss. parse_format skips both
 * caches and hands the error back to its caller, while cached_format stops the run on a malformed
 * text.
 */
#include "platform/format.hpp"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/stop.hpp"

// The parser of the classic format texts: "(a4,i5,1x,f8.3,2(1x,e10.3))" and
// the like, in the forms the model's own writes give them. Blanks outside
// literals mean nothing, even inside a descriptor ("f8    .3", "2i3 1x" is
// "2i31x"), letters may be of either case, and a comma may be left out where
// the next item cannot be mistaken ("t8  'DAY'", "1pe10.3", "2x3x").
namespace tavisk::io {
namespace {

// Deeper nesting than this is refused: the model nests two levels, and the
// writer keeps its group counters in a fixed array of this size.
constexpr int max_group_depth = 64;
// The largest 32-bit signed value: number() refuses anything above it, so the casts of parsed
// numbers to std::int32_t lose nothing.
constexpr std::int64_t max_number = 2147483647;

// Good for one run: the read position starts at 0 and run() does not reset it. The text is only
// viewed, so its characters must stay alive and unchanged while the parser works.
class Parser {
public:
    Parser(std::string_view text, Format& out) : text_(text), out_(out) {}

    // Clears what an earlier parse left in the Format before filling it. On failure the entries
    // read so far stay in it, so a caller must not use the Format after false; on success `error`
    // is left untouched.
    bool run(std::string& error) {
        // The Format keeps its own copy of the text, which cached_format later compares with the
        // text it is asked for.
        out_.source = std::string(text_);
        out_.entries.clear();
        out_.literals.clear();
        // Entry 0 is the outer opening parenthesis, so this value holds for a format without inner
        // groups.
        out_.reversion = 0;
        out_.has_data = false;
        if (!parse()) {
            error = error_;
            return false;
        }
        return true;
    }

private:
    std::string_view text_;
    Format& out_;
    // Index of the next unread character; it stays at or below the size of the text.
    std::size_t at_ = 0;
    std::string error_;

    // Returns false so that a caller can write `return fail(...)`. Positions are counted from 0
    // inside and from 1 in the message: a failure at index 0 reads "at position 1".
    bool fail(std::string what, std::size_t where) {
        error_ = std::move(what) + ", at position " + std::to_string(where + 1);
        return false;
    }

    static bool blank(char c) { return c == ' ' || c == '\t'; }
    static bool digit(char c) { return c >= '0' && c <= '9'; }
    static char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

    void skip_blanks() {
        while (at_ < text_.size() && blank(text_[at_])) ++at_;
    }
    // The next significant character (upper-cased), or 0 at the end.
    char peek() {
        skip_blanks();
        return at_ < text_.size() ? upper(text_[at_]) : '\0';
    }
    bool peek_digit() {
        skip_blanks();
        return at_ < text_.size() && digit(text_[at_]);
    }
    // An unsigned number whose digits may be separated by blanks. Returns
    // false (with the error) when it overflows.
    bool number(std::int64_t& value) {
        // Callers first make sure with peek_digit() that a digit follows; without one the result
        // would be 0 and no error.
        skip_blanks();
        const std::size_t start = at_;
        value = 0;
        // Blanks after the last digit are consumed as well, so "f1 0 .3" gives width 10 and leaves
        // the position on the period.
        while (at_ < text_.size() && (digit(text_[at_]) || blank(text_[at_]))) {
            if (digit(text_[at_])) {
                value = value * 10 + (text_[at_] - '0');
                // Tested after each digit, so the value before the next multiplication is at most
                // 2147483647 and the 64-bit product cannot overflow.
                if (value > max_number) return fail("number too large", start);
            }
            ++at_;
        }
        return true;
    }

    // Gives back an index rather than a reference, because a later push_back may move the entries.
    int add(const FormatEntry& e) {
        out_.entries.push_back(e);
        return static_cast<int>(out_.entries.size()) - 1;
    }

    // w, or w.d, after a descriptor's letters. `need_width`, `need_digits`:
    // the form requires them.
    bool width_and_digits(FormatEntry& e, const char* name, bool need_digits, bool allow_zero_width) {
        const std::size_t where = at_;
        if (!peek_digit()) return fail(std::string("the descriptor ") + name + " needs a width", where);
        std::int64_t w = 0;
        if (!number(w)) return false;
        if (w == 0 && !allow_zero_width) return fail(std::string("the descriptor ") + name + " needs a positive width", where);
        e.width = static_cast<std::int32_t>(w);
        // Without a period the digits keep the default of FormatEntry; that is accepted only where
        // need_digits is false, as in "i5".
        if (peek() == '.') {
            ++at_;
            const std::size_t dwhere = at_;
            if (!peek_digit()) return fail(std::string("the descriptor ") + name + " needs the number of digits after the period", dwhere);
            std::int64_t d = 0;
            if (!number(d)) return false;
            e.digits = static_cast<std::int32_t>(d);
        } else if (need_digits) {
            return fail(std::string("the descriptor ") + name + " needs a period and the number of digits after the width", at_);
        }
        return true;
    }

    // The optional Ee of E, ES, EN, G (and D takes none).
    bool exponent_width(FormatEntry& e) {
        // Saved before peek(), which moves past blanks, so that giving up restores the position
        // exactly.
        const std::size_t save = at_;
        if (peek() == 'E') {
            ++at_;
            // A digit after the E decides. In "e10.3es12.4" the S follows, so the E is given back
            // and starts the next descriptor. In "e10.3e12.4" the E12 is taken as an exponent
            // width, so two plain E descriptors need a comma between them.
            if (peek_digit()) {
                std::int64_t x = 0;
                const std::size_t where = at_;
                if (!number(x)) return false;
                if (x == 0) return fail("the exponent width must be positive", where);
                e.exponent_digits = static_cast<std::int32_t>(x);
                return true;
            }
            at_ = save;  // an E that starts the next descriptor
        }
        return true;
    }

    // Expects the position on the opening delimiter. It reads the characters directly instead of
    // through peek(), which would skip blanks and change the case of letters.
    bool literal(char delimiter) {
        const std::size_t start = at_;
        ++at_;
        std::string value;
        while (true) {
            if (at_ >= text_.size()) return fail("the text constant is not closed", start);
            const char c = text_[at_++];
            if (c == delimiter) {
                // A doubled delimiter stands for one such character: 'it''s' gives it's, with
                // width 4. The other kind of quote needs no doubling.
                if (at_ < text_.size() && text_[at_] == delimiter) {
                    value.push_back(c);
                    ++at_;
                    continue;
                }
                break;
            }
            value.push_back(c);
        }
        FormatEntry e{Descriptor::literal};
        // The entry holds the index its text is about to get, so this must be read before the
        // push_back below.
        e.literal = static_cast<std::int32_t>(out_.literals.size());
        e.width = static_cast<std::int32_t>(value.size());
        out_.literals.push_back(std::move(value));
        add(e);
        return true;
    }

    // Reads one item per turn of the loop, up to the parenthesis that closes the outer one. Commas
    // are not demanded anywhere; after_separator only serves to refuse a comma with no item before
    // it.
    bool parse() {
        if (peek() != '(') return fail("a format starts with an opening parenthesis", at_);
        ++at_;
        // Open groups: index of each group_open entry.
        int open[max_group_depth + 1];
        // The outer parenthesis counts as a level, so depth is 1 while the list outside inner
        // groups is read.
        int depth = 0;
        {
            FormatEntry outer{Descriptor::group_open};
            open[depth++] = add(outer);
        }
        // A comma may follow any item (a slash and a colon too); one right
        // after an opening parenthesis or another comma is an error.
        bool after_separator = true;  // at the start of a list or after a comma
        while (true) {
            const char c = peek();
            // Taken after peek() has skipped the blanks, so that messages point at the item
            // itself.
            const std::size_t where = at_;
            if (c == '\0') return fail("the format ends before its closing parenthesis", where);
            if (c == ',') {
                if (after_separator) return fail("an edit descriptor is missing before the comma", where);
                ++at_;
                after_separator = true;
                continue;
            }
            if (c == ')') {
                ++at_;
                FormatEntry close{Descriptor::group_close};
                // Cannot go below 0: the outer group is open from the start, and closing it ends
                // the parse.
                const int opening = open[--depth];
                close.match = opening;
                // The repeat count is copied to the closing entry, so that it can be read at
                // either end of the group.
                close.repeat = out_.entries[static_cast<std::size_t>(opening)].repeat;
                const int closing = add(close);
                out_.entries[static_cast<std::size_t>(opening)].match = closing;
                // Each group directly inside the outer one overwrites this, so the last one stays.
                // In "(a4,2(i5),3(1x,f8.3))" the opening entries are 0, 2 and 5, and reversion
                // ends as 5.
                if (depth == 1) out_.reversion = opening;
                if (depth == 0) {
                    skip_blanks();
                    if (at_ < text_.size())
                        return fail("unexpected text after the closing parenthesis of the format", at_);
                    return true;
                }
                after_separator = false;
                continue;
            }
            // Set for a slash and a colon too, which is why a comma may follow them.
            after_separator = false;
            if (c == '\'' || c == '"') {
                if (!literal(text_[at_])) return false;
                continue;
            }
            if (c == '/') {
                ++at_;
                add(FormatEntry{Descriptor::record_end});
                continue;
            }
            if (c == ':') {
                ++at_;
                add(FormatEntry{Descriptor::colon});
                continue;
            }
            // A signed number is only a scale factor (kP).
            if (c == '-' || c == '+') {
                ++at_;
                std::int64_t k = 0;
                if (!peek_digit()) return fail("a sign must be followed by a scale factor kP", where);
                if (!number(k)) return false;
                if (peek() != 'P') return fail("a signed number is only allowed as a scale factor kP", where);
                ++at_;
                FormatEntry e{Descriptor::scale};
                // The scale factor is kept in the width field, sign included: "-2p" gives width
                // -2.
                e.width = static_cast<std::int32_t>(c == '-' ? -k : k);
                add(e);
                continue;
            }
            std::int64_t repeat = -1;  // -1: not given
            if (digit(c)) {
                if (!number(repeat)) return false;
                const char next = peek();
                // P is looked for before the test for a zero count, because 0P is a valid scale
                // factor. The number belongs to the P alone: "1pe10.3" gives a scale entry of 1
                // and then an E entry without a repeat count.
                if (next == 'P') {
                    ++at_;
                    FormatEntry e{Descriptor::scale};
                    e.width = static_cast<std::int32_t>(repeat);
                    add(e);
                    continue;
                }
                if (next == 'H') {
                    // nH: the next n characters, blanks and all.
                    ++at_;
                    if (repeat == 0) return fail("a Hollerith constant needs at least one character", where);
                    // Compares with the characters left rather than adding to the position. The
                    // position is within the text here, so the subtraction cannot wrap.
                    if (text_.size() - at_ < static_cast<std::size_t>(repeat))
                        return fail("the Hollerith constant runs past the end of the format", where);
                    FormatEntry e{Descriptor::literal};
                    e.literal = static_cast<std::int32_t>(out_.literals.size());
                    e.width = static_cast<std::int32_t>(repeat);
                    // Copied as it stands, quotes and parentheses included: "5Ha 'b)" gives the
                    // five characters a 'b) with the blank.
                    out_.literals.emplace_back(text_.substr(at_, static_cast<std::size_t>(repeat)));
                    at_ += static_cast<std::size_t>(repeat);
                    add(e);
                    continue;
                }
                if (repeat == 0) return fail("a repeat count or X count must be positive", where);
                if (next == 'X') {
                    ++at_;
                    FormatEntry e{Descriptor::skip};
                    // The count becomes the distance, not a repeat: "3x" is one skip entry of
                    // width 3.
                    e.width = static_cast<std::int32_t>(repeat);
                    add(e);
                    continue;
                }
                if (next == '/') {
                    ++at_;
                    FormatEntry e{Descriptor::record_end};
                    // Here the count is a repeat: "3/" is one entry that ends three records.
                    e.repeat = static_cast<std::int32_t>(repeat);
                    add(e);
                    continue;
                }
                if (next == '\0') return fail("the format ends after a number", at_);
            }
            const std::size_t dwhere = at_;
            const char d = peek();
            if (d == '(') {
                ++at_;
                // The outer group takes one of the 64 levels, so 63 more fit inside it and the
                // largest index used in `open` is 63.
                if (depth > max_group_depth - 1) return fail("groups are nested too deeply", dwhere);
                FormatEntry e{Descriptor::group_open};
                if (repeat > 0) e.repeat = static_cast<std::int32_t>(repeat);
                open[depth++] = add(e);
                after_separator = true;
                continue;
            }
            if (d == '\0') return fail("the format ends before its closing parenthesis", dwhere);
            // Only a counted quote gets here, since an uncounted one was read as a literal earlier
            // in the loop.
            if (repeat > 0 && (d == '\'' || d == '"')) return fail("a repeat count is not allowed before a text constant", where);
            ++at_;
            FormatEntry e{Descriptor::integer};
            if (repeat > 0) e.repeat = static_cast<std::int32_t>(repeat);
            // True for descriptors that take a value from the data list; the control descriptors
            // below set it to false.
            bool data = true;
            switch (d) {
            case 'I':
                e.kind = Descriptor::integer;
                if (!width_and_digits(e, "I", false, true)) return false;
                // Width 0 is exempt from the comparison: "i0.5" passes, while "i3.5" is refused.
                if (e.width > 0 && e.digits > e.width)
                    return fail("the minimum number of digits of I" + std::to_string(e.width) + "." + std::to_string(e.digits) +
                                    " exceeds its width",
                                dwhere);
                break;
            case 'F':
                e.kind = Descriptor::fixed;
                // Width 0 is allowed for F, as in "f0.3"; the E and D forms refuse it.
                if (!width_and_digits(e, "F", true, true)) return false;
                break;
            case 'E': {
                const char n = peek();
                const char* name = "E";
                e.kind = Descriptor::exponent;
                if (n == 'S') { ++at_; e.kind = Descriptor::scientific; name = "ES"; }
                else if (n == 'N') { ++at_; e.kind = Descriptor::engineering; name = "EN"; }
                else if (n == 'X') return fail("the descriptor EX (hexadecimal significand) is not supported", dwhere);
                if (!width_and_digits(e, name, true, false)) return false;
                if (!exponent_width(e)) return false;
                break;
            }
            case 'D': {
                const char n = peek();
                if (n == 'C' || n == 'P') return fail("the decimal modes DC and DP are not supported", dwhere);
                e.kind = Descriptor::exponent_d;
                if (!width_and_digits(e, "D", true, false)) return false;
                // No exponent width is read for D, so an E after it is taken as the start of the
                // next descriptor.
                break;
            }
            case 'G': {
                e.kind = Descriptor::general;
                const std::size_t gwhere = at_;
                if (!peek_digit()) return fail("the descriptor G needs a width", gwhere);
                std::int64_t w = 0;
                if (!number(w)) return false;
                e.width = static_cast<std::int32_t>(w);
                if (peek() == '.') {
                    ++at_;
                    if (!peek_digit()) return fail("the descriptor G needs the number of digits after the period", at_);
                    std::int64_t dd = 0;
                    if (!number(dd)) return false;
                    e.digits = static_cast<std::int32_t>(dd);
                    if (!exponent_width(e)) return false;
                } else if (w != 0) {
                    return fail("the descriptor G needs a period and the number of digits after the width", at_);
                }
                break;
            }
            case 'A':
                e.kind = Descriptor::text;
                // 0 means that no width was given. An explicit A0 is refused below, so the two
                // cannot be confused.
                e.width = 0;
                if (peek_digit()) {
                    const std::size_t awhere = at_;
                    std::int64_t w = 0;
                    if (!number(w)) return false;
                    if (w == 0) return fail("the descriptor A needs a positive width", awhere);
                    e.width = static_cast<std::int32_t>(w);
                }
                break;
            case 'L':
                e.kind = Descriptor::logical;
                e.width = 0;
                if (peek_digit()) {
                    std::int64_t w = 0;
                    if (!number(w)) return false;
                    // "l0" and a bare "l" give the same entry, both with width 0.
                    e.width = static_cast<std::int32_t>(w);
                }
                break;
            case 'X':
                // X alone moves one position.
                data = false;
                if (repeat > 0) return fail("unexpected number before X", where);
                e.kind = Descriptor::skip;
                e.width = 1;
                break;
            case 'T': {
                data = false;
                const char n = peek();
                e.kind = Descriptor::tab;
                const char* name = "T";
                if (n == 'L') { ++at_; e.kind = Descriptor::tab_left; name = "TL"; }
                else if (n == 'R') { ++at_; e.kind = Descriptor::tab_right; name = "TR"; }
                const std::size_t twhere = at_;
                if (!peek_digit()) return fail(std::string("the descriptor ") + name + " needs a position", twhere);
                std::int64_t p = 0;
                if (!number(p)) return false;
                if (p == 0) return fail(std::string("the descriptor ") + name + " needs a positive number", twhere);
                // The position of T and the distance of TL and TR share the width field; the kind
                // tells them apart.
                e.width = static_cast<std::int32_t>(p);
                break;
            }
            case 'S': {
                data = false;
                const char n = peek();
                e.kind = Descriptor::sign_default;
                if (n == 'P') { ++at_; e.kind = Descriptor::sign_plus; }
                else if (n == 'S') { ++at_; e.kind = Descriptor::sign_suppress; }
                break;
            }
            case 'B': {
                data = false;
                const char n = peek();
                if (n == 'N') { ++at_; e.kind = Descriptor::blank_null; }
                else if (n == 'Z') { ++at_; e.kind = Descriptor::blank_zero; }
                else return fail("the descriptor B (binary) is not supported", dwhere);
                break;
            }
            case 'R': {
                data = false;
                const char n = peek();
                if (n == 'N') { ++at_; e.kind = Descriptor::round_nearest; }
                else if (n == 'C') { ++at_; e.kind = Descriptor::round_compatible; }
                else if (n == 'U' || n == 'D' || n == 'Z' || n == 'P')
                    return fail("only the rounding modes RN and RC are supported", dwhere);
                else return fail("unknown edit descriptor 'R'", dwhere);
                break;
            }
            case 'O':
            case 'Z':
                return fail(std::string("the descriptor ") + d + " (octal or hexadecimal) is not supported", dwhere);
            case 'P':
                return fail("the descriptor P needs a scale factor before it", dwhere);
            case 'H':
                return fail("the descriptor H needs the number of characters before it", dwhere);
            default:
                // Only printable ASCII is quoted in the message. The cast matters where char is
                // signed, since bytes above 0x7f would otherwise compare as negative.
                if (static_cast<unsigned char>(d) >= 0x21 && static_cast<unsigned char>(d) < 0x7f)
                    return fail(std::string("unknown edit descriptor '") + d + "'", dwhere);
                return fail("unexpected character in the format", dwhere);
            }
            if (!data && repeat > 0) return fail("a repeat count is not allowed before this descriptor", where);
            // Stays false for a format of literals, positions and other controls only, since those
            // do not pass here with `data` set.
            if (data) out_.has_data = true;
            add(e);
        }
    }
};

// A format text seen before, by the address of its characters: the model's
// formats are literals, whose address does not change. The text is compared
// too, so that a buffer reused for another format is not mistaken for it.
struct PointerSlot {
    const char* data = nullptr;
    std::size_t size = 0;
    // Not owned: points into the shared map, whose entries are not removed here, or at the
    // uncached_format of the same thread.
    const Format* format = nullptr;
};
constexpr std::size_t pointer_slots = 256;
// One table per thread, so a hit in it needs no lock.
thread_local PointerSlot pointer_cache[pointer_slots];

// Together with TextEqual this lets the map be searched with a std::string_view, without building
// a std::string for each lookup.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
struct TextEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
};

std::mutex cache_mutex;
// To be called with cache_mutex held. The map is built on first use, so it does not depend on the
// order in which static objects are initialized.
std::unordered_map<std::string, std::unique_ptr<Format>, TextHash, TextEqual>& format_cache() {
    static std::unordered_map<std::string, std::unique_ptr<Format>, TextHash, TextEqual> cache;
    return cache;
}

// The model writes with a few hundred formats. Formats beyond this many
// distinct texts (formats built at run time from data) are parsed on each use
// into a slot of the calling thread, so that the cache cannot grow without end.
constexpr std::size_t max_cached_formats = 4096;
// A reference to this slot holds its format only until the same thread parses another uncached
// one, so it must not be kept across writes.
thread_local Format uncached_format;

[[noreturn]] void malformed(std::string_view text, const std::string& error) {
    stop_run("malformed format \"" + std::string(text) + "\": " + error, 2);
}

// The lock is held through the parse as well, so two threads that meet a new text together cannot
// both insert it.
const Format& lookup(std::string_view text) {
    std::lock_guard<std::mutex> lock(cache_mutex);
    auto& cache = format_cache();
    auto it = cache.find(text);
    if (it != cache.end()) return *it->second;
    std::string error;
    // Reached only on a miss: texts cached before the limit was hit are still found above.
    if (cache.size() >= max_cached_formats) {
        // Parsed aside first: a malformed text must not leave the slot half
        // built under its name.
        Format parsed;
        if (!parse_format(text, parsed, error)) malformed(text, error);
        uncached_format = std::move(parsed);
        return uncached_format;
    }
    auto parsed = std::make_unique<Format>();
    if (!parse_format(text, *parsed, error)) malformed(text, error);
    // Taken before the move. The Format stays where it is on the heap and only its owner changes,
    // so the reference outlives the move and any rehash of the map.
    const Format& result = *parsed;
    cache.emplace(std::string(text), std::move(parsed));
    return result;
}

}  // namespace

bool parse_format(std::string_view text, Format& out, std::string& error) {
    Parser parser(text, out);
    return parser.run(error);
}

const Format& cached_format(std::string_view text) {
    // Neighbouring 8-byte blocks get neighbouring slots, and addresses 2048 bytes apart share one:
    // 4096 gives slot 0, 4104 slot 1 and 6144 slot 0 again. A collision merely replaces the slot
    // and costs a lookup in the map.
    const std::size_t slot = (reinterpret_cast<std::uintptr_t>(text.data()) >> 3) % pointer_slots;
    PointerSlot& p = pointer_cache[slot];
    // The comparison with the stored source also covers a slot that points at uncached_format:
    // once another format has been parsed into it, the texts differ and the lookup is done afresh.
    if (p.data == text.data() && p.size == text.size() && std::string_view(p.format->source) == text) return *p.format;
    const Format& format = lookup(text);
    p.data = text.data();
    p.size = text.size();
    p.format = &format;
    return format;
}

}  // namespace tavisk::io
