// Formatted and free-form writes, with the output of the classic runtime:
// right-justified numeric fields that turn to asterisks when the value does
// not fit, digits from the exact binary value of the real rounded to nearest
// (ties to even), and the record and reversion rules of a format that has
// more or fewer descriptors than the list has items.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/decimal_digits.hpp"
#include "platform/format.hpp"
#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"

namespace tavisk::io {
namespace {

// The digits of a mantissa with `sig` significant digits under the scale
// factor k: "0.", k leading zeros and the digits when k <= 0 (the 0 before the
// point is optional and the caller drops it when the field is short), else k
// digits before the point. Returns whether that optional 0 was written.
bool put_mantissa(const char* digits, int sig, int k, char* s, std::size_t& n) {
    if (k <= 0) {
        s[n++] = '0';
        s[n++] = '.';
        for (int z = 0; z < -k; ++z) s[n++] = '0';
        std::memcpy(s + n, digits, static_cast<std::size_t>(sig));
        n += static_cast<std::size_t>(sig);
        return true;
    }
    std::memcpy(s + n, digits, static_cast<std::size_t>(k));
    n += static_cast<std::size_t>(k);
    s[n++] = '.';
    std::memcpy(s + n, digits + k, static_cast<std::size_t>(sig - k));
    n += static_cast<std::size_t>(sig - k);
    return false;
}


// The shortcuts of the commonest fields (Iw, and Fw.d and Ew.d of 32-bit
// reals without a scale factor) build their characters straight in the
// record. Tests turn them off to compare them with the general conversions.
bool shortcuts_on = true;

constexpr std::uint64_t whole_powers_of_ten[] = {1ull,
                                                 10ull,
                                                 100ull,
                                                 1000ull,
                                                 10000ull,
                                                 100000ull,
                                                 1000000ull,
                                                 10000000ull,
                                                 100000000ull,
                                                 1000000000ull,
                                                 10000000000ull,
                                                 100000000000ull,
                                                 1000000000000ull,
                                                 10000000000000ull,
                                                 100000000000000ull,
                                                 1000000000000000ull,
                                                 10000000000000000ull,
                                                 100000000000000000ull,
                                                 1000000000000000000ull,
                                                 10000000000000000000ull};
constexpr double real_powers_of_ten[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// How many decimal digits u has (1 for 0). The bit length times
// log10(2) gives the count or one less.
int decimal_length(std::uint64_t u) {
    const int bits = 64 - __builtin_clzll(u | 1u);
    int n = bits * 1233 >> 12;
    if (u >= whole_powers_of_ten[n]) ++n;
    return n == 0 ? 1 : n;
}

// Writes the n lowest decimal digits of u backwards, the last just before
// `end`; returns u without them.
std::uint64_t low_digits(std::uint64_t u, int n, char* end) {
    while (n >= 2) {
        end -= 2;
        std::memcpy(end, digit_pairs + (u % 100) * 2, 2);
        u /= 100;
        n -= 2;
    }
    if (n == 1) {
        *--end = static_cast<char>('0' + u % 10);
        u /= 10;
    }
    return u;
}

// Blanks over a field of w characters (the digits are then written over its
// right end): two stores of eight for the usual widths.
void blank_field(char* at, int w) {
    static constexpr char eight[] = "        ";
    if (w >= 8 && w <= 16) {
        std::memcpy(at, eight, 8);
        std::memcpy(at + w - 8, eight, 8);
    } else {
        std::memset(at, ' ', static_cast<std::size_t>(w));
    }
}

// a x 10^p rounded to an integer, ties to even, where a x 10^p is exact in
// double precision (a 32-bit real and p <= 12: see fixed_digits_single).
std::uint64_t rounded_scaled(double scaled) {
    std::uint64_t u = static_cast<std::uint64_t>(scaled);
    const double rest = scaled - static_cast<double>(u);
    if (rest > 0.5 || (rest == 0.5 && (u & 1u) != 0)) ++u;
    return u;
}


// Guards against formats that would never end or would fill the memory
// (a record of a billion blanks, groups that repeat without reaching a data
// descriptor): the model's widest record is a few thousand characters.
constexpr std::int64_t max_record_length = std::int64_t(1) << 20;
constexpr std::size_t max_internal_length = std::size_t(1) << 20;
constexpr std::size_t unit_flush_length = std::size_t(1) << 20;
constexpr std::int64_t max_steps_without_item = std::int64_t(1) << 20;

// The field being built, its digits, and the conversion's own work space.
struct Scratch {
    GrowingBuffer field;
    GrowingBuffer digits;
    GrowingBuffer work;
};

// ---------------------------------------------------------------- output

// One write statement's output: its finished records, each ended by '\n',
// then the record being built.
struct Output {
    std::vector<char> buffer = std::vector<char>(1 << 14);
    std::size_t size = 0;
    std::size_t record_start = 0;
    std::int64_t position = 0;  // in the current record, from 0
    // Below this size a field can be added at the end without a check of
    // the room or the record length: the buffer's size, at most the longest
    // record.
    std::size_t quick_limit = std::size_t(1) << 14;

    void reset() {
        size = 0;
        record_start = 0;
        position = 0;
    }
    std::size_t record_length() const { return size - record_start; }
    void reserve(std::size_t total) {
        if (total > buffer.size()) buffer.resize(std::max(total, buffer.size() * 2));
        quick_limit = std::min(buffer.size(), static_cast<std::size_t>(max_record_length));
    }
};

thread_local Output the_output;
thread_local Scratch the_scratch;

const char* kind_name(ItemKind k) {
    switch (k) {
    case ItemKind::integer: return "an integer";
    case ItemKind::real: return "a real";
    case ItemKind::real64: return "a double precision real";
    case ItemKind::text: return "a text";
    }
    return "an item";
}

std::string descriptor_name(const FormatEntry& e) {
    std::string s;
    auto add_wd = [&](const char* letters, bool with_digits) {
        s = letters;
        s += std::to_string(e.width);
        if (with_digits && e.digits >= 0) s += "." + std::to_string(e.digits);
        if (e.exponent_digits >= 0) s += "E" + std::to_string(e.exponent_digits);
    };
    switch (e.kind) {
    case Descriptor::integer: add_wd("I", true); break;
    case Descriptor::fixed: add_wd("F", true); break;
    case Descriptor::exponent: add_wd("E", true); break;
    case Descriptor::exponent_d: add_wd("D", true); break;
    case Descriptor::scientific: add_wd("ES", true); break;
    case Descriptor::engineering: add_wd("EN", true); break;
    case Descriptor::general: add_wd("G", true); break;
    case Descriptor::text: s = e.width > 0 ? "A" + std::to_string(e.width) : "A"; break;
    case Descriptor::logical: s = e.width > 0 ? "L" + std::to_string(e.width) : "L"; break;
    default: s = "?"; break;
    }
    return s;
}

// The items of a list, value by value.
struct ItemCursor {
    const Item* item;
    const Item* end;
    std::size_t element = 0;
    int number = 0;  // values taken so far

    ItemCursor(std::span<const Item> items) : item(items.data()), end(items.data() + items.size()) { settle(); }
    void settle() {
        while (item != end && element >= item->count) {
            ++item;
            element = 0;
        }
    }
    bool more() const { return item != end; }
    ItemKind kind() const { return item->kind; }
    template <class T>
    const T* at() const {
        return static_cast<const T*>(item->data) + static_cast<std::ptrdiff_t>(element) * item->stride;
    }
    std::string_view text() const {
        const char* base = static_cast<const char*>(item->data) +
                           static_cast<std::ptrdiff_t>(element) * item->stride * static_cast<std::ptrdiff_t>(item->text_length);
        return std::string_view(base, item->text_length);
    }
    void advance() {
        ++element;
        ++number;
        settle();
    }
    // Passes over the next n values of the current item (n <= what it has left).
    void skip(std::size_t n) {
        element += n;
        number += static_cast<int>(n);
        settle();
    }
};

class Writer {
public:
    Writer(const Format& format, std::span<const Item> items, int unit)
        : format_(format), items_(items), unit_(unit), out_(the_output), scratch_(the_scratch) {
        out_.reset();
    }

    void run();
    void write_list();

    // Hands the output over: to the unit, record by record.
    void deliver_to_unit() {
        std::size_t start = 0;
        const char* data = out_.buffer.data();
        while (start < out_.record_start) {
            const char* nl = static_cast<const char*>(std::memchr(data + start, '\n', out_.record_start - start));
            const std::size_t length = static_cast<std::size_t>(nl - (data + start));
            append_record(unit_, std::string_view(data + start, length));
            start += length + 1;
        }
        append_record(unit_, std::string_view(data + out_.record_start, out_.record_length()));
        out_.reset();
    }
    std::string internal_text() const { return std::string(out_.buffer.data(), out_.size); }

private:
    const Format& format_;
    std::span<const Item> items_;
    int unit_;  // -1 for an internal write
    Output& out_;
    Scratch& scratch_;
    bool plus_ = false;
    int scale_ = 0;
    Rounding rounding_ = Rounding::nearest;
    // The shortcuts apply: no scale factor and rounding to nearest.
    bool quick_ = shortcuts_on;
    void settle_quick() { quick_ = shortcuts_on && scale_ == 0 && rounding_ == Rounding::nearest; }
    // A free-form write makes one record of any length; a format's records
    // are bounded (see max_record_length).
    bool free_form_ = false;

    [[noreturn]] void fail(const std::string& what) {
        std::string message;
        if (unit_ >= 0) {
            // What was written before the fault stays in the file, as the
            // reference leaves it.
            const std::string name = file_name(unit_);
            if (out_.size > 0) deliver_to_unit();
            message = (name.empty() ? "unit " + std::to_string(unit_) : name) + ": ";
        }
        message += free_form_ ? "free-form write: " + what : "write with format \"" + format_.source + "\": " + what;
        stop_run(message, 2);
    }
    [[noreturn]] void mismatch(const FormatEntry& e, const ItemCursor& items, const char* wants) {
        fail("item " + std::to_string(items.number + 1) + " is " + kind_name(items.kind()) + ", but its descriptor " +
             descriptor_name(e) + " writes " + wants);
    }
    [[noreturn]] void too_long() {
        fail("a record would be longer than " + std::to_string(max_record_length) + " characters");
    }

    // A field of n characters at the current position; returns where it starts.
    char* field(std::size_t n) {
        const std::int64_t length = static_cast<std::int64_t>(out_.record_length());
        const std::int64_t end = out_.position + static_cast<std::int64_t>(n);
        if (end > max_record_length && !free_form_) too_long();
        const std::int64_t new_length = std::max(length, end);
        out_.reserve(out_.record_start + static_cast<std::size_t>(new_length) + 1);
        char* record = out_.buffer.data() + out_.record_start;
        if (out_.position > length) std::memset(record + length, ' ', static_cast<std::size_t>(out_.position - length));
        out_.size = out_.record_start + static_cast<std::size_t>(new_length);
        char* at = record + out_.position;
        out_.position = end;
        return at;
    }
    void put(std::string_view s) {
        if (s.empty()) return;
        std::memcpy(field(s.size()), s.data(), s.size());
    }
    void stars(int w) { std::memset(field(static_cast<std::size_t>(w)), '*', static_cast<std::size_t>(w)); }
    // s right-justified in w (w = 0: as it is); asterisks when it is longer.
    void justified(const char* s, std::size_t n, int w) {
        if (w == 0) {
            if (n > 0) std::memcpy(field(n), s, n);
            return;
        }
        const std::size_t width = static_cast<std::size_t>(w);
        char* at = field(width);
        if (n > width) {
            std::memset(at, '*', width);
            return;
        }
        std::memset(at, ' ', width - n);
        std::memcpy(at + (width - n), s, n);
    }

    void end_record() {
        out_.reserve(out_.size + 1);
        out_.buffer[out_.size++] = '\n';
        out_.record_start = out_.size;
        out_.position = 0;
        if (unit_ >= 0) {
            if (out_.record_start >= unit_flush_length) flush_finished_records();
        } else if (out_.size > max_internal_length) {
            fail("the text written is longer than " + std::to_string(max_internal_length) + " characters");
        }
    }
    void flush_finished_records() {
        std::size_t start = 0;
        const char* data = out_.buffer.data();
        while (start < out_.record_start) {
            const char* nl = static_cast<const char*>(std::memchr(data + start, '\n', out_.record_start - start));
            const std::size_t length = static_cast<std::size_t>(nl - (data + start));
            append_record(unit_, std::string_view(data + start, length));
            start += length + 1;
        }
        out_.size = 0;
        out_.record_start = 0;
    }

    void check_room(std::int64_t characters) {
        if (characters > max_record_length) too_long();
    }

    // A field of n characters at the end of the record, the usual case; any
    // other position goes through field().
    __attribute__((always_inline)) char* next_field(std::size_t n) {
        // position + n <= size + n < quick_limit <= max_record_length
        if (out_.position != static_cast<std::int64_t>(out_.record_length()) || out_.size + n >= out_.quick_limit)
            return field(n);
        char* at = out_.buffer.data() + out_.size;
        out_.size += n;
        out_.position += static_cast<std::int64_t>(n);
        return at;
    }
    bool shortcut(const FormatEntry& e, ItemCursor& items);
    void quick_integer(std::int32_t v, int w);
    // The field of w characters for a number of `length` characters whose
    // leading 0 (of "0.ddd") is left out, when `droppable`, if the number
    // does not fit with it: the blanked field, or nullptr when even without
    // it the number does not fit and the field is filled with asterisks.
    __attribute__((always_inline)) char* number_field(int w, int& length, bool droppable, bool& leading_zero) {
        leading_zero = true;
        if (droppable && length > w) {
            leading_zero = false;
            --length;
        }
        char* at = next_field(static_cast<std::size_t>(w));
        if (length > w) {
            std::memset(at, '*', static_cast<std::size_t>(w));
            return nullptr;
        }
        blank_field(at, w);
        return at;
    }
    bool quick_fixed(float v, int w, int d);
    bool quick_exponent(float v, int w, int d);
    void write_item(const FormatEntry& e, ItemCursor& items);
    void write_integer(std::int32_t v, int w, int m);
    void write_text(std::string_view v, int w);
    void write_real(const FormatEntry& e, double v, bool is_double);
    void write_nonfinite(double v, int w);
    void write_fixed(double v, int w, int d, bool is_double);
    std::size_t fixed_body(double a, int d, int k, int w, char*& s, bool single);
    bool signed_fixed(char*& s, std::size_t& n, bool negative, int d, int w);
    int general_digits(double a, int d, bool is_double);
    void write_exponent(const FormatEntry& e, double v, int w, int d, int edigits, char letter);
    void write_general(const FormatEntry& e, double v, bool is_double);
    void write_general_zero_width(double v, int d, bool digits_given, bool is_double);
    void write_engineering(double v, int w, int d, int edigits);
    int exponent_text(int x, int edigits, char letter, bool minimal, char* out);
};

// Infinity and NaN: "Infinity" when it fits with its sign, else "Inf"; a
// plus sign that does not fit is left out, a minus sign is not; NaN never
// shows a sign.
void Writer::write_nonfinite(double v, int w) {
    char s[12];
    std::size_t n = 0;
    if (std::isnan(v)) {
        std::memcpy(s, "NaN", 3);
        n = 3;
    } else {
        const bool negative = v < 0;
        if (negative || (plus_ && (w == 0 || w > 3))) s[n++] = negative ? '-' : '+';
        if (w > 0 && w >= static_cast<int>(8 + n)) {
            std::memcpy(s + n, "Infinity", 8);
            n += 8;
        } else {
            std::memcpy(s + n, "Inf", 3);
            n += 3;
        }
    }
    justified(s, n, w);
}

void Writer::write_integer(std::int32_t v, int w, int m) {
    if (m > max_record_length) too_long();
    char digits[16];
    int n = 0;
    std::uint32_t magnitude = v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    while (magnitude != 0) {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    if (v == 0 && m != 0) digits[n++] = '0';  // Iw.0 writes zero as blanks only
    const bool sign = v < 0 || (plus_ && !(v == 0 && m == 0));
    const int zeros = m > n ? m - n : 0;
    const std::int64_t length = (sign ? 1 : 0) + zeros + n;
    if (w > 0 && length > w) {
        stars(w);
        return;
    }
    if (length == 0) {
        // Iw.0 of zero is blanks only; I0.0 of zero one blank.
        justified(" ", w == 0 ? 1 : 0, w);
        return;
    }
    char* s = scratch_.field.get(static_cast<std::size_t>(length));
    std::size_t k = 0;
    if (sign) s[k++] = v < 0 ? '-' : '+';
    std::memset(s + k, '0', static_cast<std::size_t>(zeros));
    k += static_cast<std::size_t>(zeros);
    while (n > 0) s[k++] = digits[--n];
    justified(s, k, w);
}

void Writer::write_text(std::string_view v, int w) {
    if (w == 0 || static_cast<std::size_t>(w) == v.size()) {
        // Even an empty text brings the record out to the current position.
        if (!v.empty()) std::memcpy(field(v.size()), v.data(), v.size());
        else field(0);
        return;
    }
    const std::size_t width = static_cast<std::size_t>(w);
    if (width < v.size()) {
        put(v.substr(0, width));  // the leftmost w characters
        return;
    }
    char* at = field(width);
    std::memset(at, ' ', width - v.size());
    if (!v.empty()) std::memcpy(at + (width - v.size()), v.data(), v.size());
}

// The digits of a >= 0 times 10^k rounded to d decimals, "ddd.ddd" with at
// least "0" before the point, into the field buffer (with one free character
// before it for a sign). Returns the length, or 0 when it cannot fit in w.
std::size_t Writer::fixed_body(double a, int d, int k, int w, char*& s, bool single) {
    std::size_t n;
    if (k == 0 && rounding_ == Rounding::nearest) {
        const std::size_t room = static_cast<std::size_t>(d) + 360;
        s = scratch_.field.get(room + 2) + 1;
        if (single && fixed_digits_single(a, d, s, n)) return n;
        const auto r = std::to_chars(s, s + room, a, std::chars_format::fixed, d);
        n = static_cast<std::size_t>(r.ptr - s);
        if (d == 0) s[n++] = '.';
        return n;
    }
    ExactDecimal exact;
    exact_decimal(a, exact);
    // The value times 10^(k+d), rounded to an integer, has q or q + 1 digits.
    const int q = exact.point + k + d;
    if (exact.count > 0 && w > 0 && q + 1 > w) return 0;
    if (q > max_record_length) too_long();
    const std::size_t q_room = static_cast<std::size_t>(std::max(q, 0));
    char* digits = scratch_.digits.get(q_room + 2);
    const int count = round_exact(exact, q, rounding_, digits);
    s = scratch_.field.get(q_room + static_cast<std::size_t>(d) + 8) + 1;
    n = 0;
    if (count <= d) {
        s[n++] = '0';
        s[n++] = '.';
        for (int z = count; z < d; ++z) s[n++] = '0';
        std::memcpy(s + n, digits, static_cast<std::size_t>(count));
        n += static_cast<std::size_t>(count);
    } else {
        std::memcpy(s, digits, static_cast<std::size_t>(count - d));
        n = static_cast<std::size_t>(count - d);
        s[n++] = '.';
        std::memcpy(s + n, digits + (count - d), static_cast<std::size_t>(d));
        n += static_cast<std::size_t>(d);
    }
    return n;
}

// Puts the sign before a fixed body and fits it into w characters: the 0
// before the point is left out when it does not fit (always with w = 0), but
// not when it is the only digit (d = 0). Returns false when it does not fit.
bool Writer::signed_fixed(char*& s, std::size_t& n, bool negative, int d, int w) {
    const bool sign = negative || plus_;
    const bool optional_zero = d > 0 && n >= 2 && s[0] == '0' && s[1] == '.';
    std::size_t total = n + (sign ? 1 : 0);
    if (optional_zero && (w == 0 || total > static_cast<std::size_t>(w))) {
        ++s;
        --n;
        --total;
    }
    if (w > 0 && total > static_cast<std::size_t>(w)) return false;
    if (sign) {
        --s;
        s[0] = negative ? '-' : '+';
        ++n;
    }
    return true;
}

// Fw.d, with the scale factor: the value times 10^k.
void Writer::write_fixed(double v, int w, int d, bool is_double) {
    if (!std::isfinite(v)) {
        write_nonfinite(v, w);
        return;
    }
    if (w > 0 && std::int64_t(d) + 1 > w) {  // not even the point and the decimals fit
        stars(w);
        return;
    }
    check_room(static_cast<std::int64_t>(d) + 2);
    char* s = nullptr;
    std::size_t n = fixed_body(std::fabs(v), d, scale_, w, s, !is_double);
    if (n == 0 || !signed_fixed(s, n, std::signbit(v), d, w)) {
        stars(w);
        return;
    }
    justified(s, n, w);
}

// The exponent part: "E+dd", "+ddd" (three digits drop the letter), or with
// Ee "E+" and e digits. Returns its length, or -1 when it does not fit.
int Writer::exponent_text(int x, int edigits, char letter, bool minimal, char* out) {
    const int magnitude = x < 0 ? -x : x;
    char digits[12];
    int n = 0;
    int m = magnitude;
    do {
        digits[n++] = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m != 0);
    int k = 0;
    if (minimal) {
        out[k++] = letter;
        out[k++] = x < 0 ? '-' : '+';
        while (n > 0) out[k++] = digits[--n];
        return k;
    }
    if (edigits < 0) {
        if (magnitude > 999) return -1;
        if (magnitude > 99) {
            out[k++] = x < 0 ? '-' : '+';
        } else {
            out[k++] = letter;
            out[k++] = x < 0 ? '-' : '+';
            if (n < 2) digits[n++] = '0';
        }
        while (n > 0) out[k++] = digits[--n];
        return k;
    }
    if (n > edigits) return -1;
    out[k++] = letter;
    out[k++] = x < 0 ? '-' : '+';
    for (int z = n; z < edigits; ++z) out[k++] = '0';
    while (n > 0) out[k++] = digits[--n];
    return k;
}

// Ew.d[Ee], Dw.d and ESw.d[Ee] (and the E form of Gw.d).
void Writer::write_exponent(const FormatEntry& e, double v, int w, int d, int edigits, char letter) {
    if (!std::isfinite(v)) {
        write_nonfinite(v, w);
        return;
    }
    const bool scientific = e.kind == Descriptor::scientific;
    const int k = scientific ? 1 : scale_;
    if (!scientific && (d == 0 || k <= -d || k >= std::int64_t(d) + 2))
        fail("the scale factor " + std::to_string(k) + "P does not suit the descriptor " + descriptor_name(e) +
             " (the number of digits must exceed -k, and k must be less than d + 2)");
    // The point, d digits and the exponent at the least.
    if (w > 0 && std::int64_t(d) + 1 + (edigits < 0 ? 4 : std::int64_t(edigits) + 2) > w) {
        stars(w);
        return;
    }
    check_room(static_cast<std::int64_t>(d) + 16);
    const bool negative = std::signbit(v);
    const double a = std::fabs(v);
    const int sig = (scientific || k > 0) ? d + 1 : d + k;
    char* s = scratch_.field.get(static_cast<std::size_t>(d) * 2 + 64 + static_cast<std::size_t>(std::max(edigits, 0)));
    char* digits = scratch_.digits.get(static_cast<std::size_t>(d) + 4);
    int e10 = 0;
    significant_digits(a, sig, rounding_, digits, e10, scratch_.work);
    // s: [sign][0].digits or digits.digits, then the exponent.
    std::size_t n = 0;
    s[n++] = ' ';  // room for the sign
    const bool optional_zero = put_mantissa(digits, sig, k, s, n);
    const int x = a == 0.0 ? 0 : e10 - k;
    const int en = exponent_text(x, edigits, letter, false, s + n);
    if (en < 0) {
        stars(w);
        return;
    }
    n += static_cast<std::size_t>(en);
    const bool sign = negative || plus_;
    char* begin = s + 1;
    std::size_t length = n - 1;
    if (optional_zero && (w == 0 || length + (sign ? 1 : 0) > static_cast<std::size_t>(w))) {
        ++begin;
        --length;
    }
    if (sign) {
        --begin;
        *begin = negative ? '-' : '+';
        ++length;
    }
    justified(begin, length, w);
}

// ENw.d[Ee]: an exponent that is a multiple of three, one to three digits
// before the point.
void Writer::write_engineering(double v, int w, int d, int edigits) {
    if (!std::isfinite(v)) {
        write_nonfinite(v, w);
        return;
    }
    if (w > 0 && std::int64_t(d) + 2 + (edigits < 0 ? 4 : std::int64_t(edigits) + 2) > w) {
        stars(w);
        return;
    }
    check_room(static_cast<std::int64_t>(d) + 16);
    const bool negative = std::signbit(v);
    const double a = std::fabs(v);
    char* s = scratch_.field.get(static_cast<std::size_t>(d) + 64 + static_cast<std::size_t>(std::max(edigits, 0)));
    char* digits = scratch_.digits.get(static_cast<std::size_t>(d) + 8);
    int before = 1;  // digits before the point
    int x = 0;       // the exponent written
    if (a == 0.0) {
        std::memset(digits, '0', static_cast<std::size_t>(d) + 1);
    } else {
        ExactDecimal exact;
        exact_decimal(a, exact);
        int e10 = exact.point - 1;  // a = m x 10^e10, 1 <= m < 10
        before = ((e10 % 3) + 3) % 3 + 1;
        int sig = before + d;
        char* rounded = scratch_.work.get(static_cast<std::size_t>(sig) + 4);
        const int n = round_exact(exact, sig, rounding_, rounded);
        if (n > sig) {
            // Rounded up to the next power of ten: 999.96 -> 1.00E+03.
            ++e10;
            before = ((e10 % 3) + 3) % 3 + 1;
            sig = before + d;
        }
        for (int z = 0; z < sig; ++z) digits[z] = z < n ? rounded[z] : '0';
        x = e10 - (before - 1);
    }
    std::size_t n = 0;
    if (negative || plus_) s[n++] = negative ? '-' : '+';
    std::memcpy(s + n, digits, static_cast<std::size_t>(before));
    n += static_cast<std::size_t>(before);
    s[n++] = '.';
    std::memcpy(s + n, digits + before, static_cast<std::size_t>(d));
    n += static_cast<std::size_t>(d);
    const int en = exponent_text(x, edigits, 'E', false, s + n);
    if (en < 0) {
        stars(w);
        return;
    }
    n += static_cast<std::size_t>(en);
    justified(s, n, w);
}

// Which form G takes for a finite a > 0: the number of digits s before the
// point of the F form (0 to d), or -1 for the E form.
int Writer::general_digits(double a, int d, bool is_double) {
    char* digits = scratch_.digits.get(static_cast<std::size_t>(d) + 4);
    int e10 = 0;
    significant_digits(a, d, rounding_, digits, e10, scratch_.work);
    if (e10 < 0) return a >= g_bound(-1, d, is_double) ? 0 : -1;
    if (e10 > d) return -1;
    if (a >= g_bound(e10, d, is_double)) return e10 + 1 > d ? -1 : e10 + 1;
    return e10;
}

// Gw.d[Ee] of a real: the F form when the rounded value lies in
// 0.1 <= |v| < 10^d (then followed by blanks in place of the exponent),
// else the E form.
void Writer::write_general(const FormatEntry& e, double v, bool is_double) {
    const int w = e.width;
    const int d = e.digits;
    const int edigits = e.exponent_digits;
    if (w == 0) {
        write_general_zero_width(v, d < 0 ? (is_double ? 17 : 9) : d, d >= 0, is_double);
        return;
    }
    if (!std::isfinite(v)) {
        write_nonfinite(v, w);
        return;
    }
    if (d <= 0) fail("the descriptor " + descriptor_name(e) + " needs at least one significant digit");
    // (No early asterisks with a scale factor: its range is checked when the
    // E form is chosen.)
    const std::int64_t blanks = edigits < 0 ? 4 : std::int64_t(edigits) + 2;
    if ((std::int64_t(d) + 1 > w || blanks >= w) && scale_ == 0) {
        stars(w);
        return;
    }
    check_room(static_cast<std::int64_t>(d) + 16);
    const double a = std::fabs(v);
    char* s = nullptr;
    std::size_t n = 0;
    int decimals = 0;
    if (a == 0.0) {
        // Zero: "0." and d - 1 zeros.
        decimals = d - 1;
        s = scratch_.field.get(static_cast<std::size_t>(d) + 8) + 1;
        s[n++] = '0';
        s[n++] = '.';
        std::memset(s + n, '0', static_cast<std::size_t>(decimals));
        n += static_cast<std::size_t>(decimals);
    } else {
        const int before = general_digits(a, d, is_double);
        if (before < 0) {
            write_exponent(e, v, w, d, edigits, 'E');
            return;
        }
        decimals = d - before;
        n = fixed_body(a, decimals, 0, 0, s, !is_double);
    }
    const std::int64_t fw = w - blanks;
    if (fw <= 0 || !signed_fixed(s, n, std::signbit(v), decimals, static_cast<int>(fw))) {
        stars(w);
        return;
    }
    char* at = field(static_cast<std::size_t>(w));
    std::memset(at, ' ', static_cast<std::size_t>(fw) - n);
    std::memcpy(at + (fw - static_cast<int>(n)), s, n);
    std::memset(at + fw, ' ', static_cast<std::size_t>(blanks));
}

// G0 and G0.d of a real: the G form in as few characters as it takes. The 0
// before the point stays when the whole still fits in the free-form width
// (16 characters, 25 for double precision), as the reference writes it.
void Writer::write_general_zero_width(double v, int d, bool digits_given, bool is_double) {
    if (!std::isfinite(v)) {
        write_nonfinite(v, 0);
        return;
    }
    if (d <= 0) fail("the descriptor G0." + std::to_string(d) + " needs at least one significant digit");
    check_room(static_cast<std::int64_t>(d) + 16);
    const std::size_t free_width = is_double ? 25 : 16;
    const bool negative = std::signbit(v);
    const double a = std::fabs(v);
    char* s = scratch_.field.get(static_cast<std::size_t>(d) + 64) + 1;
    std::size_t n = 0;
    const int before = a == 0.0 ? 1 : general_digits(a, d, is_double);
    if (before >= 0) {
        // The F form; the scale factor does not apply to it.
        const int decimals = a == 0.0 ? d - 1 : d - before;
        if (a == 0.0) {
            s[n++] = '0';
            s[n++] = '.';
            std::memset(s + n, '0', static_cast<std::size_t>(decimals));
            n += static_cast<std::size_t>(decimals);
        } else {
            n = fixed_body(a, decimals, 0, 0, s, !is_double);
        }
        const bool sign = negative || plus_;
        if (decimals > 0 && s[0] == '0' && n + (sign ? 1 : 0) > free_width) {
            ++s;
            --n;
        }
        if (sign) {
            *--s = negative ? '-' : '+';
            ++n;
        }
        justified(s, n, 0);
        return;
    }
    // The E form with the smallest exponent (none when it is 0). Without .d
    // a positive scale factor takes no extra digit.
    const int k = scale_;
    const int dk = (k > 0 && !digits_given) ? d - 1 : d;
    if (k <= -dk || k >= dk + 2)
        fail("the scale factor " + std::to_string(k) + "P does not suit the descriptor G0" +
             (digits_given ? "." + std::to_string(d) : std::string()));
    const int sig = k > 0 ? dk + 1 : dk + k;
    char* digits = scratch_.digits.get(static_cast<std::size_t>(d) + 4);
    int e10 = 0;
    significant_digits(a, sig, rounding_, digits, e10, scratch_.work);
    if (negative || plus_) s[n++] = negative ? '-' : '+';
    const std::size_t zero_at = n;
    const bool optional_zero = put_mantissa(digits, sig, k, s, n);
    if (e10 - k != 0) n += static_cast<std::size_t>(exponent_text(e10 - k, -1, 'E', true, s + n));
    if (optional_zero && n > free_width) {
        std::memmove(s + zero_at, s + zero_at + 1, n - zero_at - 1);
        --n;
    }
    justified(s, n, 0);
}

void Writer::write_real(const FormatEntry& e, double v, bool is_double) {
    switch (e.kind) {
    case Descriptor::fixed: write_fixed(v, e.width, e.digits, is_double); break;
    case Descriptor::exponent: write_exponent(e, v, e.width, e.digits, e.exponent_digits, 'E'); break;
    case Descriptor::exponent_d: write_exponent(e, v, e.width, e.digits, -1, 'D'); break;
    case Descriptor::scientific: write_exponent(e, v, e.width, e.digits, e.exponent_digits, 'E'); break;
    case Descriptor::engineering: write_engineering(v, e.width, e.digits, e.exponent_digits); break;
    case Descriptor::general: write_general(e, v, is_double); break;
    default: break;
    }
}

// Iw without .m.
void Writer::quick_integer(std::int32_t v, int w) {
    const std::uint64_t magnitude = v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    const int n = decimal_length(magnitude);
    const bool sign = v < 0 || plus_;
    const int length = n + (sign ? 1 : 0);
    char* at = next_field(static_cast<std::size_t>(w));
    if (length > w) {
        std::memset(at, '*', static_cast<std::size_t>(w));
        return;
    }
    blank_field(at, w);
    low_digits(magnitude, n, at + w);
    if (sign) at[w - length] = v < 0 ? '-' : '+';
}

// Fw.d of a 32-bit real with d <= 12, w >= d + 1 and no scale factor: the
// digits of fixed_digits_single, signed and fitted as signed_fixed does.
// False (and nothing written) for a value the general conversion must take.
__attribute__((always_inline)) inline bool Writer::quick_fixed(float v, int w, int d) {
    // Zero, the most common value of the daily tables (no fertiliser, no
    // pesticide, no sediment): "0." and d zeros at the right of the field.
    // Not -0.0, which keeps its sign, nor a sign that the format asks for.
    if (std::bit_cast<std::uint32_t>(v) == 0 && !plus_ && w >= d + 2) {
        char* at = next_field(static_cast<std::size_t>(w));
        blank_field(at, w);
        char* end = at + w;
        for (int k = 1; k <= d; ++k) end[-k] = '0';
        end[-d - 1] = '.';
        end[-d - 2] = '0';
        return true;
    }
    if (!std::isfinite(v) || d + 1 > w) return false;
    const bool negative = std::signbit(v);
    const double scaled = std::fabs(static_cast<double>(v)) * real_powers_of_ten[d];
    if (!(scaled < 4.0e15)) return false;
    const std::uint64_t u = rounded_scaled(scaled);
    const int digits = decimal_length(u);
    const bool below_one = digits <= d;  // "0.ddd"
    const int whole_digits = below_one ? 1 : digits - d;
    const bool sign = negative || plus_;
    int length = (sign ? 1 : 0) + whole_digits + 1 + d;
    bool leading_zero;  // the 0 of "0.ddd", left out when it does not fit
    char* at = number_field(w, length, below_one && d > 0, leading_zero);
    if (at == nullptr) return true;
    char* end = at + w;
    const std::uint64_t whole = low_digits(u, d, end);
    end -= d;
    *--end = '.';
    if (leading_zero) low_digits(whole, whole_digits, end);
    if (sign) at[w - length] = negative ? '-' : '+';
    return true;
}

// Ew.d of a 32-bit real with 1 <= d <= 9, w >= d + 5, no Ee and no scale
// factor: "0.", d significant digits and "E+xx", as write_exponent gives it.
// The d digits come from exact arithmetic: below 10^d from the product
// a x 10^p (p <= 12, exact in double precision), from 10^d on from the
// integer division of a = M x 2^E by 10^q. False (and nothing written) for
// the values below 10^(d-13), which the general conversion takes.
bool Writer::quick_exponent(float v, int w, int d) {
    if (!std::isfinite(v)) return false;
    const bool negative = std::signbit(v);
    const double a = std::fabs(static_cast<double>(v));
    std::uint64_t u = 0;
    int x = 0;
    if (a == 0.0) {
        // "0.000E+00"
    } else if (a < real_powers_of_ten[d]) {
        int binary = 0;
        std::frexp(a, &binary);
        // p with 10^(d-1) <= a x 10^p < 10^d, from an estimate of log10(a).
        int p = d - (binary * 1233 >> 12);
        double scaled = 0.0;
        for (int tries = 0;; ++tries) {
            if (p < 0 || p > 12 || tries > 3) return false;
            scaled = a * real_powers_of_ten[p];
            if (scaled >= real_powers_of_ten[d]) --p;
            else if (scaled < real_powers_of_ten[d - 1]) ++p;
            else break;
        }
        u = rounded_scaled(scaled);
        if (u == whole_powers_of_ten[d]) {  // 9.99996 -> 0.10000E+02
            u = whole_powers_of_ten[d - 1];
            --p;
        }
        x = d - p;
    } else {
        // a >= 10^d >= 10, a normal real: a = M x 2^E exactly.
        std::uint32_t bits = 0;
        const float magnitude = std::fabs(v);
        std::memcpy(&bits, &magnitude, sizeof bits);
        const std::uint64_t m = (bits & 0x7fffffu) | 0x800000u;
        const int e = static_cast<int>(bits >> 23) - 150;
        if (e > 39) return false;  // a >= 2^63
        const int k = e < 0 ? -e : 0;
        const std::uint64_t whole = e >= 0 ? m << e : m >> k;  // the integer part of a
        // 10^(n-1) <= whole <= a < 10^n: d digits leave q = n - d behind.
        int q = decimal_length(whole) - d;
        std::uint64_t numerator = e >= 0 ? whole : m;
        const std::uint64_t divisor = whole_powers_of_ten[q] << k;  // k <= 20 and q <= 7 when e < 0
        u = numerator / divisor;
        const std::uint64_t rest = numerator - u * divisor;
        if (rest > divisor - rest || (rest == divisor - rest && (u & 1u) != 0)) ++u;
        if (u == whole_powers_of_ten[d]) {
            u = whole_powers_of_ten[d - 1];
            ++q;
        }
        x = d + q;
    }
    const bool sign = negative || plus_;
    int length = (sign ? 1 : 0) + 2 + d + 4;
    bool leading_zero;  // the 0 of "0.ddd", left out when it does not fit
    char* at = number_field(w, length, true, leading_zero);
    if (at == nullptr) return true;
    char* end = at + w;
    const int magnitude = x < 0 ? -x : x;
    end -= 2;
    std::memcpy(end, digit_pairs + magnitude * 2, 2);
    *--end = x < 0 ? '-' : '+';
    *--end = 'E';
    low_digits(u, d, end);
    end -= d;
    *--end = '.';
    if (leading_zero) *--end = '0';
    if (sign) at[w - length] = negative ? '-' : '+';
    return true;
}

// The shortcut of one value, when its descriptor and item have one; false
// leaves the value to write_item.
bool Writer::shortcut(const FormatEntry& e, ItemCursor& items) {
    if (!quick_ || e.width <= 0 || e.width > 64) return false;
    const ItemKind kind = items.kind();
    switch (e.kind) {
    case Descriptor::integer:
        if (kind != ItemKind::integer || e.digits >= 0) return false;
        quick_integer(*items.at<std::int32_t>(), e.width);
        break;
    case Descriptor::fixed:
        if (kind != ItemKind::real || e.digits < 0 || e.digits > 12 || !quick_fixed(*items.at<float>(), e.width, e.digits))
            return false;
        break;
    case Descriptor::exponent:
        if (kind != ItemKind::real || e.exponent_digits >= 0 || e.digits < 1 || e.digits > 9 || e.width < e.digits + 5 ||
            !quick_exponent(*items.at<float>(), e.width, e.digits))
            return false;
        break;
    case Descriptor::text: {
        if (kind != ItemKind::text || items.item->text_length != static_cast<std::size_t>(e.width)) return false;
        std::memcpy(next_field(items.item->text_length), items.text().data(), items.item->text_length);
        break;
    }
    default: return false;
    }
    items.advance();
    return true;
}

void Writer::write_item(const FormatEntry& e, ItemCursor& items) {
    const ItemKind kind = items.kind();
    switch (e.kind) {
    case Descriptor::integer:
        if (kind != ItemKind::integer) mismatch(e, items, "integers");
        write_integer(*items.at<std::int32_t>(), e.width, e.digits);
        break;
    case Descriptor::fixed:
    case Descriptor::exponent:
    case Descriptor::exponent_d:
    case Descriptor::scientific:
    case Descriptor::engineering:
        if (kind == ItemKind::real) write_real(e, static_cast<double>(*items.at<float>()), false);
        else if (kind == ItemKind::real64) write_real(e, *items.at<double>(), true);
        else mismatch(e, items, "reals");
        break;
    case Descriptor::general:
        switch (kind) {
        case ItemKind::integer: write_integer(*items.at<std::int32_t>(), e.width, -1); break;
        case ItemKind::real: write_general(e, static_cast<double>(*items.at<float>()), false); break;
        case ItemKind::real64: write_general(e, *items.at<double>(), true); break;
        case ItemKind::text: {
            const std::string_view t = items.text();
            write_text(t, e.width);
            break;
        }
        }
        break;
    case Descriptor::text:
        if (kind != ItemKind::text) mismatch(e, items, "texts");
        write_text(items.text(), e.width);
        break;
    case Descriptor::logical:
        mismatch(e, items, "logical values, which no item of this layer holds");
    default: break;
    }
    items.advance();
}

void Writer::run() {
    const FormatEntry* entries = format_.entries.data();
    const int count = static_cast<int>(format_.entries.size());
    ItemCursor items(items_);
    struct Group {
        int open;
        int left;
    } groups[72];
    int depth = 0;
    groups[depth++] = {0, 1};
    int i = 1;
    std::int64_t steps = 0;  // entries passed since the last item
    int reversion_data = -1;  // whether the part the format starts again at has a data descriptor
    while (true) {
        const FormatEntry& e = entries[i];
        if (e.is_data()) {
            int r = 0;
            if (quick_ && e.kind == Descriptor::fixed && e.width > 0 && e.width <= 64 && e.digits >= 0 && e.digits <= 12) {
                // A run of Fw.d fields over runs of reals, value by value
                // down each run until a value needs the general conversion.
                while (r < e.repeat && items.more() && items.kind() == ItemKind::real) {
                    const Item& run = *items.item;
                    const float* values = items.at<float>();
                    const std::size_t take =
                        std::min(run.count - items.element, static_cast<std::size_t>(e.repeat - r));
                    std::size_t k = 0;
                    while (k < take && quick_fixed(values[static_cast<std::ptrdiff_t>(k) * run.stride], e.width, e.digits)) ++k;
                    items.skip(k);
                    r += static_cast<int>(k);
                    if (k < take) break;
                }
            }
            for (; r < e.repeat; ++r) {
                if (!items.more()) return;
                if (!shortcut(e, items)) write_item(e, items);
            }
            steps = 0;
            ++i;
            continue;
        }
        // A slash's repeat count counts in full (a format like "(99999999/)").
        steps += e.kind == Descriptor::record_end ? e.repeat : 1;
        if (steps > max_steps_without_item)
            fail("the format goes on for more than " + std::to_string(max_steps_without_item) +
                 " edits and records without reaching a data descriptor");
        switch (e.kind) {
        case Descriptor::literal: {
            put(format_.literals[static_cast<std::size_t>(e.literal)]);
            break;
        }
        case Descriptor::skip:
        case Descriptor::tab_right: out_.position += e.width; break;
        case Descriptor::tab: out_.position = e.width - 1; break;
        case Descriptor::tab_left: out_.position = std::max<std::int64_t>(0, out_.position - e.width); break;
        case Descriptor::record_end:
            for (int r = 0; r < e.repeat; ++r) end_record();
            break;
        case Descriptor::colon:
            if (!items.more()) return;
            break;
        case Descriptor::sign_plus: plus_ = true; break;
        case Descriptor::sign_suppress:
        case Descriptor::sign_default: plus_ = false; break;
        case Descriptor::scale:
            scale_ = e.width;
            settle_quick();
            break;
        case Descriptor::round_nearest:
            rounding_ = Rounding::nearest;
            settle_quick();
            break;
        case Descriptor::round_compatible:
            rounding_ = Rounding::compatible;
            settle_quick();
            break;
        case Descriptor::blank_null:
        case Descriptor::blank_zero: break;
        case Descriptor::group_open:
            groups[depth++] = {i, e.repeat};
            break;
        case Descriptor::group_close:
            if (depth > 1) {
                Group& g = groups[depth - 1];
                if (--g.left > 0) {
                    i = g.open + 1;
                    continue;
                }
                --depth;
                break;
            }
            // The end of the format: done, or a new record and the format
            // again from its last top-level group.
            if (!items.more()) return;
            if (reversion_data < 0) {
                reversion_data = 0;
                for (int k = format_.reversion; k < count; ++k)
                    if (entries[k].is_data()) reversion_data = 1;
            }
            if (reversion_data == 0) {
                fail(format_.has_data ? "items remain, but the part of the format that is repeated has no data descriptor"
                                      : "items remain, but the format has no data descriptor");
            }
            end_record();
            depth = 1;
            if (format_.reversion > 0) {
                groups[depth++] = {format_.reversion, entries[format_.reversion].repeat};
            }
            i = format_.reversion + 1;
            continue;
        default: break;
        }
        ++i;
    }
}

// ---------------------------------------------------------------- free form

// One value of a free-form write: integers in 12 columns, reals in the G
// form with 9 significant digits (17 for double precision), texts as they are.
void Writer::write_list() {
    free_form_ = true;
    ItemCursor items(items_);
    bool previous_text = false;
    bool first = true;
    char s[64];
    while (items.more()) {
        const ItemKind kind = items.kind();
        if (first || !(kind == ItemKind::text && previous_text)) put(" ");
        first = false;
        switch (kind) {
        case ItemKind::integer: {
            const std::int32_t v = *items.at<std::int32_t>();
            const auto r = std::to_chars(s, s + sizeof s, v);
            justified(s, static_cast<std::size_t>(r.ptr - s), 11);
            break;
        }
        case ItemKind::real:
        case ItemKind::real64: {
            const bool is_double = kind == ItemKind::real64;
            const double v = is_double ? *items.at<double>() : static_cast<double>(*items.at<float>());
            const int d = is_double ? 17 : 9;
            const int w = is_double ? 25 : 16;
            const int blanks = is_double ? 5 : 4;
            if (!std::isfinite(v)) {
                write_nonfinite(v, w);
                break;
            }
            const bool negative = std::signbit(v);
            const double a = std::fabs(v);
            char digits[24];
            int e10 = 0;
            significant_digits(a, d, Rounding::nearest, digits, e10, scratch_.work);
            std::size_t n = 0;
            if (negative) s[n++] = '-';
            if (a == 0.0 || (e10 >= 0 && e10 <= d)) {
                const int before = a == 0.0 ? 1 : e10;
                if (before == 0) s[n++] = '0';
                std::memcpy(s + n, digits, static_cast<std::size_t>(before));
                n += static_cast<std::size_t>(before);
                s[n++] = '.';
                const int after = a == 0.0 ? d - 1 : d - before;
                std::memcpy(s + n, digits + before, static_cast<std::size_t>(after));
                n += static_cast<std::size_t>(after);
                char* at = field(static_cast<std::size_t>(w));
                std::memset(at, ' ', static_cast<std::size_t>(w - blanks) - n);
                std::memcpy(at + (w - blanks - static_cast<int>(n)), s, n);
                std::memset(at + (w - blanks), ' ', static_cast<std::size_t>(blanks));
            } else {
                s[n++] = digits[0];
                s[n++] = '.';
                std::memcpy(s + n, digits + 1, static_cast<std::size_t>(d - 1));
                n += static_cast<std::size_t>(d - 1);
                const int x = e10 - 1;
                const int magnitude = x < 0 ? -x : x;
                s[n++] = 'E';
                s[n++] = x < 0 ? '-' : '+';
                if (is_double) s[n++] = static_cast<char>('0' + magnitude / 100);
                s[n++] = static_cast<char>('0' + magnitude / 10 % 10);
                s[n++] = static_cast<char>('0' + magnitude % 10);
                justified(s, n, w);
            }
            break;
        }
        case ItemKind::text:
            put(items.text());
            break;
        }
        previous_text = kind == ItemKind::text;
        items.advance();
    }
}

}  // namespace

void set_write_shortcuts(bool on) { shortcuts_on = on; }

void write_format_items(int unit, std::string_view format, std::span<const Item> items) {
    const Format& parsed = cached_format(format);
    Writer writer(parsed, items, unit);
    writer.run();
    writer.deliver_to_unit();
}

std::string write_internal_items(std::string_view format, std::span<const Item> items) {
    const Format& parsed = cached_format(format);
    Writer writer(parsed, items, -1);
    writer.run();
    return writer.internal_text();
}

void write_list_items(int unit, std::span<const Item> items) {
    static const Format list_format = [] {
        Format f;
        f.source = "*";
        return f;
    }();
    Writer writer(list_format, items, unit);
    writer.write_list();
    writer.deliver_to_unit();
}

}  // namespace tavisk::io
