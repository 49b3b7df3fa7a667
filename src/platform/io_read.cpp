// Free-form (list-directed) and fixed-column (formatted) reads, from numbered
// units and from internal texts.
//
// Both engines take their records one at a time and never copy a record: the
// fields and values are views into it. Numbers are converted with
// std::from_chars, which rounds a decimal to the nearest float exactly as the
// classic runtime does; the rarer spellings ("1.5d3", "1.5+3", implied decimals,
// a scale factor) are first rewritten into a plain decimal in a scratch buffer.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/format.hpp"
#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"

namespace tavisk::io {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// ---------------------------------------------------------------------------
// Where a read takes its records from: a unit, or an internal text.

class RecordSource {
public:
    explicit RecordSource(int unit) noexcept : unit_(unit) {}
    explicit RecordSource(std::string_view text) noexcept : text_(text), internal_(true) {}

    // The next record; formatted reads also end a record at a carriage return
    // inside the line. False at the end of the file.
    bool next(std::string_view& record, bool carriage_return_ends) {
        if (!internal_) return next_record(unit_, record, carriage_return_ends);
        // An internal text is one record, or several separated by line ends;
        // an empty text is one empty record.
        if (started_ && position_ >= text_.size()) return false;
        started_ = true;
        const std::string_view rest = text_.substr(position_);
        std::size_t length = rest.find('\n');
        std::size_t advance = length == npos ? rest.size() : length + 1;
        if (length == npos) length = rest.size();
        if (length > 0 && rest[length - 1] == '\r') --length;
        if (carriage_return_ends) {
            const std::size_t cr = rest.substr(0, length).find('\r');
            if (cr != npos) {
                length = cr;
                advance = cr + 1;
            }
        }
        position_ += advance;
        ++line_;
        record = rest.substr(0, length);
        return true;
    }

    long line() const { return internal_ ? line_ : record_number(unit_); }
    std::string name() const { return internal_ ? std::string("internal text") : file_name(unit_); }
    bool missing() const { return !internal_ && file_missing(unit_); }
    bool padded() const { return internal_ || blank_padding(unit_); }
    // A project input file takes finite reals only; an internal text is read
    // as the classic runtime reads it, and its caller, which knows the file
    // the text came from, checks the values.
    bool finite_only() const { return !internal_ && finite_reals(unit_); }

private:
    int unit_ = -1;
    std::string_view text_;
    std::size_t position_ = 0;
    long line_ = 0;
    bool internal_ = false;
    bool started_ = false;
};

// ---------------------------------------------------------------------------
// Messages.

// A text found in a file, as a message shows it: bytes outside printable
// ASCII escaped and a long text cut, so that binary junk or an endless line
// gives a readable line.
std::string shown(std::string_view text) {
    constexpr std::size_t limit = 40;
    std::string out;
    for (std::size_t k = 0; k < text.size() && k < limit; ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        if (c < 0x20 || c >= 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > limit) out += "...";
    return out;
}

std::string where(const RecordSource& source) {
    return "tavisk: " + source.name() + " line " + std::to_string(source.line()) + ": ";
}

// The end of the file where a read needs another record. `number` is the
// element still to be read (0 when the read has no more items to fill).
[[noreturn]] void stop_at_end(const RecordSource& source, std::size_t number) {
    const std::string what = number > 0 ? "item " + std::to_string(number) : std::string("the rest of the read");
    if (source.missing())
        stop_run("tavisk: " + source.name() + ": the file does not exist (needed a record for " + what + ")" +
                     io::cut_name_note(source.name()),
                 2);
    if (source.line() == 0) stop_run("tavisk: " + source.name() + ": the file is empty (needed a record for " + what + ")", 2);
    // Name the line that was due, not the last one present.
    stop_run("tavisk: " + source.name() + " line " + std::to_string(source.line() + 1) +
                 ": the file ends before this line, which should hold " + what +
                 (number > 0 ? " of the read" : ""),
             2);
}

// ---------------------------------------------------------------------------
// The elements of a read list, one after another.

std::size_t element_size(const Item& item) {
    switch (item.kind) {
        case ItemKind::integer: return sizeof(std::int32_t);
        case ItemKind::real: return sizeof(float);
        case ItemKind::real64: return sizeof(double);
        case ItemKind::text: return item.text_length;
    }
    return 1;
}

class Elements {
public:
    explicit Elements(std::span<const Item> items) noexcept : items_(items) { pass_empty(); }
    bool done() const noexcept { return item_ >= items_.size(); }
    const Item& item() const noexcept { return items_[item_]; }
    void* element() const noexcept {
        const Item& it = items_[item_];
        const std::ptrdiff_t offset =
            static_cast<std::ptrdiff_t>(index_) * it.stride * static_cast<std::ptrdiff_t>(element_size(it));
        return static_cast<char*>(it.data) + offset;
    }
    // The element's number in the list, from 1 (0 once the list is full).
    std::size_t number() const noexcept { return done() ? 0 : number_; }
    void advance() noexcept {
        ++number_;
        if (++index_ >= items_[item_].count) {
            ++item_;
            index_ = 0;
            pass_empty();
        }
    }

private:
    void pass_empty() noexcept {
        while (item_ < items_.size() && items_[item_].count == 0) ++item_;
    }
    std::span<const Item> items_;
    std::size_t item_ = 0;
    std::size_t index_ = 0;
    std::size_t number_ = 1;
};

void assign_text(const Item& item, void* element, std::string_view value) {
    char* chars = static_cast<char*>(element);
    const std::size_t n = value.size() < item.text_length ? value.size() : item.text_length;
    if (n > 0) std::memmove(chars, value.data(), n);
    if (item.text_length > n) std::memset(chars + n, ' ', item.text_length - n);
}

// ---------------------------------------------------------------------------
// Numbers.

enum class Parsed : std::uint8_t { ok, bad, overflow };

bool is_digit(char c) noexcept { return static_cast<unsigned char>(c - '0') <= 9; }

// An optional sign and decimal digits, into a 32-bit integer.
Parsed parse_integer(std::string_view s, std::int32_t& out) noexcept {
    std::size_t k = 0;
    bool negative = false;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) negative = s[k++] == '-';
    if (k == s.size()) return Parsed::bad;
    std::uint64_t value = 0;
    bool overflow = false;
    for (; k < s.size(); ++k) {
        if (!is_digit(s[k])) return Parsed::bad;
        if (!overflow) {
            value = value * 10 + static_cast<std::uint64_t>(s[k] - '0');
            overflow = value > 2147483648ULL;
        }
    }
    if (overflow || (!negative && value > 2147483647ULL)) return Parsed::overflow;
    out = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(value)) : static_cast<std::int32_t>(value);
    return Parsed::ok;
}

// A decimal number in the spellings the runtime reads: [sign] digits [. digits]
// [exponent], where the exponent is E, D or Q with an optional sign, or a sign
// alone ("1.5+3"), followed by digits. Without a decimal point the last
// `implied` digits are decimals; without an exponent the value is divided by
// 10^scale. An empty mantissa reads 0 when `empty_is_zero` (a blank field).
// Beyond the range of T the value is an infinity, below it a zero.
template <class T>
bool parse_decimal(std::string_view s, int implied, int scale, bool empty_is_zero, std::string& scratch, T& out) {
    std::size_t k = 0;
    bool negative = false;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) negative = s[k++] == '-';
    scratch.clear();
    if (negative) scratch.push_back('-');
    std::int64_t decimals = 0;
    std::int64_t digits = 0;
    std::int64_t significant = 0;  // digits from the first one that is not 0
    bool point = false;
    for (; k < s.size(); ++k) {
        const char c = s[k];
        if (is_digit(c)) {
            scratch.push_back(c);
            ++digits;
            if (significant > 0 || c != '0') ++significant;
            if (point) ++decimals;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) {
        // A blank field, or a sign alone, reads 0; a point makes it a signed
        // zero. So does a field that holds only an exponent ("E3", "-.D-2"):
        // the missing mantissa is 0, as other programs' data may have it.
        if (!empty_is_zero) return false;
        if (k != s.size()) {
            const char c = s[k];
            if (c != 'e' && c != 'E' && c != 'd' && c != 'D' && c != 'q' && c != 'Q') return false;
            ++k;
            if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
            if (k == s.size()) return false;
            for (; k < s.size(); ++k)
                if (!is_digit(s[k])) return false;
        }
        out = negative && point ? -T(0) : T(0);
        return true;
    }
    std::int64_t exponent = 0;
    const bool has_exponent = k < s.size();
    if (has_exponent) {
        const char c = s[k];
        if (c == 'e' || c == 'E' || c == 'd' || c == 'D' || c == 'q' || c == 'Q') ++k;
        else if (c != '+' && c != '-') return false;
        bool exponent_negative = false;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) exponent_negative = s[k++] == '-';
        if (k == s.size()) return false;
        for (; k < s.size(); ++k) {
            if (!is_digit(s[k])) return false;
            // Far beyond any range: keep the exponent from growing without bound.
            if (exponent < 100000000) exponent = exponent * 10 + (s[k] - '0');
        }
        if (exponent_negative) exponent = -exponent;
    }
    const std::int64_t exponent10 = exponent - (point ? decimals : implied) - (has_exponent ? 0 : scale);
    char exponent_text[24];
    exponent_text[0] = 'e';
    const auto written = std::to_chars(exponent_text + 1, exponent_text + sizeof exponent_text, exponent10);
    scratch.append(exponent_text, written.ptr);
    const char* first = scratch.data();
    const char* last = first + scratch.size();
    T value{};
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Far out of range: the leading digit's power of ten tells which way.
        const bool large = significant > 0 && significant - 1 + exponent10 > 0;
        value = large ? std::numeric_limits<T>::infinity() : T(0);
        if (negative) value = -value;
    } else if (ec != std::errc() || ptr != last) {
        return false;
    }
    out = value;
    return true;
}

// A real number of a free-form value: the plain decimal spellings, infinities
// and NaN directly, the others through parse_decimal.
template <class T>
bool parse_real(std::string_view s, std::string& scratch, T& out) {
    std::string_view plain = s;
    if (!plain.empty() && plain[0] == '+') {
        plain.remove_prefix(1);
        if (plain.empty() || plain[0] == '+' || plain[0] == '-') return false;
    }
    const char* first = plain.data();
    const char* last = first + plain.size();
    T value{};
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc() && ptr == last) {
        out = value;
        return true;
    }
    return parse_decimal(s, 0, 0, false, scratch, out);
}

// Scratch space of the engines, kept between reads so that a read allocates
// nothing once the first reads have sized it.
struct Scratch {
    std::string number;                 // a number rewritten as a plain decimal
    std::string text;                   // a quoted text over records, or a field without its blanks
    std::vector<std::int32_t> repeats;  // passes left of the open groups of a format
};
Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

// ---------------------------------------------------------------------------
// Free-form reads.

class ListReader {
public:
    ListReader(RecordSource& source, bool checked) : source_(source), checked_(checked), scratch_(scratch()) {}

    int read(std::span<const Item> items) {
        Elements elements(items);
        // Every read starts on a new record; a read without items passes over one.
        if (!source_.next(record_, false)) return end_of_file(elements.number() == 0 ? 0 : 1);
        pos_ = 0;
        Before before = Before::start;
        std::uint64_t repeat_left = 0;
        Value repeated{};
        while (!elements.done()) {
            if (repeat_left > 0) {
                if (const int status = assign(elements, repeated)) return status;
                --repeat_left;
                elements.advance();
                continue;
            }
            // A value ends at blanks (the end of a record among them) and at
            // most one comma on its line. Once the value's line has ended, a
            // comma that starts a line still belongs to its separator, and so
            // do lone commas on the lines after it. Any other comma, after a
            // comma or at the start of the list, is a null value.
            for (;;) {
                bool crossed_line = false;
                if (!skip_blanks(crossed_line)) return end_of_file(elements.number());
                if (crossed_line && (before == Before::value || before == Before::line_comma))
                    before = Before::value_line_end;
                if (!is_comma(record_[pos_]) || before == Before::start || before == Before::line_comma) break;
                ++pos_;
                before = before == Before::value ? Before::start : Before::line_comma;
            }
            const char c = record_[pos_];
            if (is_comma(c)) {
                ++pos_;
                before = Before::start;
                elements.advance();
                continue;
            }
            if (c == '/') return iostat_ok;
            Value value{};
            std::uint64_t repeat = 1;
            const std::size_t start = pos_;
            std::size_t end = pos_;
            while (end < record_.size() && is_digit(record_[end])) ++end;
            if (end > pos_ && end < record_.size() && record_[end] == '*') {
                repeat = 0;
                for (std::size_t k = pos_; k < end; ++k) {
                    repeat = repeat * 10 + static_cast<std::uint64_t>(record_[k] - '0');
                    if (repeat > 2147483647ULL) {
                        return fail(elements, "the repeat count is out of range", shown(token_at(start)));
                    }
                }
                if (repeat == 0) return fail(elements, "a repeat count of 0", shown(token_at(start)));
                pos_ = end + 1;
                if (pos_ >= record_.size() || is_separator(record_[pos_])) value.kind = Value::null;
            }
            if (value.kind != Value::null) {
                if (const int status = scan_value(elements, value)) return status;
            }
            before = Before::value;
            if (const int status = assign(elements, value)) return status;
            elements.advance();
            repeat_left = repeat - 1;
            repeated = value;
        }
        return iostat_ok;
    }

private:
    struct Value {
        enum Kind : std::uint8_t { plain, quoted, null } kind = plain;
        std::string_view text;
    };
    // What precedes the next value: whether a comma there is a null value.
    enum class Before : std::uint8_t {
        start,           // the start of the list, a comma or a null value
        value,           // a value, on its line
        value_line_end,  // a value, and the end of its line
        line_comma,      // a comma that starts a line after a value's line end
    };

    static bool is_blank(char c) noexcept { return c == ' ' || c == '\t' || c == '\r'; }
    static bool is_comma(char c) noexcept { return c == ',' || c == ';'; }
    static bool is_separator(char c) noexcept { return is_blank(c) || is_comma(c) || c == '/'; }

    // Passes blanks, going on over records; false at the end of the file.
    bool skip_blanks(bool& crossed_line) {
        for (;;) {
            while (pos_ < record_.size() && is_blank(record_[pos_])) ++pos_;
            if (pos_ < record_.size()) return true;
            if (!source_.next(record_, false)) return false;
            crossed_line = true;
            pos_ = 0;
        }
    }

    // The text from `start` to the next separator, for messages.
    std::string_view token_at(std::size_t start) const {
        std::size_t end = start;
        while (end < record_.size() && !is_blank(record_[end]) && !is_comma(record_[end])) ++end;
        return record_.substr(start, end - start);
    }

    int scan_value(const Elements& elements, Value& value) {
        const char c = record_[pos_];
        if (c != '\'' && c != '"') {
            std::size_t end = pos_;
            while (end < record_.size() && !is_separator(record_[end])) ++end;
            value.kind = Value::plain;
            value.text = record_.substr(pos_, end - pos_);
            pos_ = end;
            return iostat_ok;
        }
        // A quoted text: a doubled quote stands for one, and the text may run
        // over records (a record end in it adds nothing). At the end of the
        // file the text ends.
        const std::size_t start = pos_;
        const long start_line = source_.line();
        ++pos_;
        value.kind = Value::quoted;
        std::size_t close = record_.find(c, pos_);
        if (close != npos && (close + 1 >= record_.size() || record_[close + 1] != c) &&
            record_.substr(pos_, close - pos_).find('\r') == npos) {
            value.text = record_.substr(pos_, close - pos_);
            pos_ = close + 1;
        } else {
            std::string& text = scratch_.text;
            text.clear();
            for (;;) {
                close = record_.find(c, pos_);
                if (close == npos) {
                    text.append(record_.substr(pos_));
                    pos_ = record_.size();
                    if (!source_.next(record_, false)) break;
                    pos_ = 0;
                    continue;
                }
                text.append(record_.substr(pos_, close - pos_));
                if (close + 1 < record_.size() && record_[close + 1] == c) {
                    text.push_back(c);
                    pos_ = close + 2;
                    continue;
                }
                pos_ = close + 1;
                break;
            }
            // A carriage return is a line end, which adds nothing to the
            // text, as a line feed adds nothing (files with CR line ends).
            text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
            value.text = text;
        }
        if (pos_ < record_.size() && !is_separator(record_[pos_])) {
            const std::string_view found = source_.line() == start_line ? token_at(start) : token_at(0);
            return fail(elements, "a quoted text must end at a blank, a comma or a slash", shown(found));
        }
        return iostat_ok;
    }

    int assign(const Elements& elements, const Value& value) {
        if (value.kind == Value::null) return iostat_ok;
        const Item& item = elements.item();
        void* element = elements.element();
        switch (item.kind) {
            case ItemKind::integer: {
                std::int32_t v = 0;
                const Parsed parsed = value.kind == Value::quoted ? Parsed::bad : parse_integer(value.text, v);
                if (parsed == Parsed::ok) {
                    *static_cast<std::int32_t*>(element) = v;
                    return iostat_ok;
                }
                if (parsed == Parsed::overflow)
                    return fail(elements, "the integer is out of range", shown(value.text));
                return fail(elements, "expected an integer", found(value));
            }
            case ItemKind::real: {
                float v = 0.0f;
                if (value.kind == Value::plain && parse_real(value.text, scratch_.number, v)) {
                    if (!std::isfinite(v)) refuse_non_finite(elements, value);
                    *static_cast<float*>(element) = v;
                    return iostat_ok;
                }
                return fail(elements, "expected a real number", found(value));
            }
            case ItemKind::real64: {
                double v = 0.0;
                if (value.kind == Value::plain && parse_real(value.text, scratch_.number, v)) {
                    if (!std::isfinite(v)) refuse_non_finite(elements, value);
                    *static_cast<double*>(element) = v;
                    return iostat_ok;
                }
                return fail(elements, "expected a real number", found(value));
            }
            case ItemKind::text:
                assign_text(item, element, value.text);
                return iostat_ok;
        }
        return iostat_ok;
    }

    static std::string found(const Value& value) {
        return value.kind == Value::quoted ? "'" + shown(value.text) + "'" : shown(value.text);
    }

    // A value that is not finite, from a project input file: the run stops,
    // also in a read that carries a status check, since a reader that passes
    // over a record it cannot read would otherwise keep a default in silence.
    void refuse_non_finite(const Elements& elements, const Value& value) const {
        if (!source_.finite_only()) return;
        stop_run(where(source_) + "expected a finite number for item " + std::to_string(elements.number()) +
                     ", found \"" + found(value) + "\"",
                 2);
    }

    // A malformed value: the status, or a stop naming the file, line, item and
    // the text found.
    int fail(const Elements& elements, const char* what, const std::string& found_text) {
        if (checked_) return iostat_error;
        stop_run(where(source_) + what + " for item " + std::to_string(elements.number()) + ", found \"" + found_text +
                     "\"",
                 2);
    }

    int end_of_file(std::size_t number) {
        if (checked_) return iostat_end;
        stop_at_end(source_, number);
    }

    RecordSource& source_;
    bool checked_;
    Scratch& scratch_;
    std::string_view record_;
    std::size_t pos_ = 0;
};

// ---------------------------------------------------------------------------
// Formatted (fixed-column) reads.

const char* descriptor_letters(Descriptor d) {
    switch (d) {
        case Descriptor::integer: return "I";
        case Descriptor::fixed: return "F";
        case Descriptor::exponent: return "E";
        case Descriptor::exponent_d: return "D";
        case Descriptor::scientific: return "ES";
        case Descriptor::general: return "G";
        case Descriptor::text: return "A";
        case Descriptor::logical: return "L";
        default: return "";
    }
}

std::string descriptor_text(const FormatEntry& e) {
    std::string s = descriptor_letters(e.kind);
    if (e.width > 0) s += std::to_string(e.width);
    if (e.digits >= 0 && e.kind != Descriptor::text) s += "." + std::to_string(e.digits);
    return s;
}

const char* kind_text(ItemKind kind) {
    switch (kind) {
        case ItemKind::integer: return "an integer";
        case ItemKind::real: return "a real number";
        case ItemKind::real64: return "a real number";
        case ItemKind::text: return "a text";
    }
    return "?";
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

class FormatReader {
public:
    FormatReader(RecordSource& source, const Format& format, bool checked)
        : source_(source), format_(format), checked_(checked), scratch_(scratch()) {}

    int read(std::span<const Item> items) {
        Elements elements(items);
        if (!source_.next(record_, true)) return end_of_file(elements.number() == 0 ? 0 : 1);
        pos_ = 0;
        const std::vector<FormatEntry>& entries = format_.entries;
        const auto last = static_cast<std::int32_t>(entries.size()) - 1;
        if (last < 1) return iostat_ok;
        std::vector<std::int32_t>& repeats = scratch_.repeats;  // passes left, by the index of a group_open
        repeats.assign(entries.size(), 0);
        repeats[0] = 1;
        bool read_since_reversion = false;
        std::int32_t at = 1;
        for (;;) {
            const FormatEntry& e = entries[static_cast<std::size_t>(at)];
            switch (e.kind) {
                case Descriptor::group_open:
                    repeats[static_cast<std::size_t>(at)] = e.repeat > 0 ? e.repeat : 1;
                    ++at;
                    break;
                case Descriptor::group_close: {
                    const auto open = static_cast<std::size_t>(e.match >= 0 ? e.match : 0);
                    if (at != last && --repeats[open] > 0) {
                        at = static_cast<std::int32_t>(open) + 1;
                        break;
                    }
                    if (at != last) {
                        ++at;
                        break;
                    }
                    // The end of the format: the read is complete, or it goes on
                    // on a new record from the last top-level group.
                    if (elements.done()) return iostat_ok;
                    if (!format_.has_data || !read_since_reversion) {
                        return fail_format("has no field for item " + std::to_string(elements.number()));
                    }
                    read_since_reversion = false;
                    if (!next()) return end_of_file(elements.number());
                    at = format_.reversion;
                    if (at <= 0 || at >= last || entries[static_cast<std::size_t>(at)].kind != Descriptor::group_open) {
                        at = 1;
                    }
                    break;
                }
                case Descriptor::skip:
                    pos_ += static_cast<std::size_t>(count(e));
                    ++at;
                    break;
                case Descriptor::tab:
                    pos_ = e.width > 1 ? static_cast<std::size_t>(e.width - 1) : 0;
                    ++at;
                    break;
                case Descriptor::tab_left: {
                    // Never to the left of the record's first column.
                    const auto n = static_cast<std::size_t>(e.width > 0 ? e.width : 0);
                    pos_ = pos_ > n ? pos_ - n : 0;
                    ++at;
                    break;
                }
                case Descriptor::tab_right:
                    pos_ += static_cast<std::size_t>(e.width > 0 ? e.width : 0);
                    ++at;
                    break;
                case Descriptor::record_end: {
                    const std::int32_t times = e.repeat > 0 ? e.repeat : 1;
                    for (std::int32_t n = 0; n < times; ++n)
                        if (!next()) return end_of_file(elements.number());
                    ++at;
                    break;
                }
                case Descriptor::colon:
                    if (elements.done()) return iostat_ok;
                    ++at;
                    break;
                case Descriptor::literal:
                    return fail_format("holds a literal text, which a read cannot take");
                case Descriptor::blank_null:
                    blank_zero_ = false;
                    ++at;
                    break;
                case Descriptor::blank_zero:
                    blank_zero_ = true;
                    ++at;
                    break;
                case Descriptor::scale:
                    scale_ = e.width;
                    ++at;
                    break;
                default:
                    if (e.is_data()) {
                        const std::int32_t times = e.repeat > 0 ? e.repeat : 1;
                        for (std::int32_t n = 0; n < times; ++n) {
                            if (elements.done()) return iostat_ok;
                            if (const int status = field(e, elements)) return status;
                            elements.advance();
                            read_since_reversion = true;
                        }
                    }
                    // Sign and rounding modes concern writes only.
                    ++at;
                    break;
            }
            if (at > last) return iostat_ok;
        }
    }

private:
    static std::int32_t count(const FormatEntry& e) {
        const std::int32_t n = e.width > 0 ? e.width : e.repeat;
        return n > 0 ? n : 0;
    }

    bool next() {
        pos_ = 0;
        return source_.next(record_, true);
    }

    // The characters of a field `width` columns wide at the current column: a
    // short record ends the field early (blank padding), and in a numeric
    // field a comma ends it, the next field starting after the comma.
    std::string_view take(std::size_t width, bool numeric) {
        const std::size_t start = pos_;
        std::string_view chars;
        if (start < record_.size()) chars = record_.substr(start, width);
        pos_ = start + width;
        if (numeric) {
            const std::size_t comma = chars.find(',');
            if (comma != npos) {
                chars = chars.substr(0, comma);
                pos_ = start + comma + 1;
            }
        }
        return chars;
    }

    int field(const FormatEntry& e, const Elements& elements) {
        const Item& item = elements.item();
        void* element = elements.element();
        Descriptor kind = e.kind;
        if (kind == Descriptor::general) {
            // G reads as I, F or A, by the item.
            kind = item.kind == ItemKind::integer ? Descriptor::integer
                   : item.kind == ItemKind::text  ? Descriptor::text
                                                  : Descriptor::fixed;
        }
        const bool real_item = item.kind == ItemKind::real || item.kind == ItemKind::real64;
        const bool fits = kind == Descriptor::integer   ? item.kind == ItemKind::integer
                          : kind == Descriptor::text    ? item.kind == ItemKind::text
                          : kind == Descriptor::logical ? false
                                                        : real_item;  // F, E, D, ES, EN: all read as F
        if (!fits) {
            return fail_format("reads item " + std::to_string(elements.number()) + " (" +
                                             kind_text(item.kind) + ") with " + descriptor_text(e));
        }
        if (!source_.padded()) {
            const std::size_t width = e.width > 0                    ? static_cast<std::size_t>(e.width)
                                      : kind == Descriptor::text ? item.text_length
                                                                 : 0;
            if (pos_ + width > record_.size()) return end_of_record(elements.number());
        }
        if (kind == Descriptor::text) {
            // A text of length L from a field of w columns: the last L of them
            // when the field is wider, else the field padded with blanks. A
            // record that ends inside the field gives the columns it has.
            const std::size_t length = item.text_length;
            const std::size_t width = e.width > 0 ? static_cast<std::size_t>(e.width) : length;
            std::string_view chars = take(width, false);
            if (chars.size() > length) chars = chars.substr(chars.size() - length);
            assign_text(item, element, chars);
            return iostat_ok;
        }
        if (e.width <= 0) return fail_format("gives no width for item " + std::to_string(elements.number()));
        const std::size_t first_column = pos_ + 1;
        const std::string_view chars = take(static_cast<std::size_t>(e.width), true);
        // The field's last column: before the comma that ended it, if one did.
        const std::size_t field_end = first_column + static_cast<std::size_t>(e.width) - 1;
        const std::size_t last_column = pos_ < field_end ? std::max(pos_ - 1, first_column) : field_end;
        // Blanks: leading ones never count; the others are passed over, or
        // read as zeros after BZ.
        std::string& compact = scratch_.text;
        compact.clear();
        std::size_t k = 0;
        while (k < chars.size() && chars[k] == ' ') ++k;
        for (; k < chars.size(); ++k) {
            if (chars[k] != ' ') compact.push_back(chars[k]);
            else if (blank_zero_) compact.push_back('0');
        }
        if (kind == Descriptor::integer) {
            std::int32_t v = 0;
            Parsed parsed = Parsed::ok;
            if (!(compact.empty() || compact == "+" || compact == "-")) parsed = parse_integer(compact, v);
            if (parsed == Parsed::ok) {
                *static_cast<std::int32_t*>(element) = v;
                return iostat_ok;
            }
            return fail_field(first_column, last_column, chars,
                              parsed == Parsed::overflow ? "the integer is out of range" : "expected an integer");
        }
        const int implied = e.digits > 0 ? e.digits : 0;
        if (item.kind == ItemKind::real64) {
            double v = 0.0;
            if (!real_field(compact, implied, v)) return fail_field(first_column, last_column, chars, "expected a number");
            if (!std::isfinite(v)) refuse_non_finite(first_column, last_column, chars);
            *static_cast<double*>(element) = v;
        } else {
            float v = 0.0f;
            if (!real_field(compact, implied, v)) return fail_field(first_column, last_column, chars, "expected a number");
            if (!std::isfinite(v)) refuse_non_finite(first_column, last_column, chars);
            *static_cast<float*>(element) = v;
        }
        return iostat_ok;
    }

    template <class T>
    bool real_field(std::string_view s, int implied, T& out) {
        // Infinity and NaN, spelled out in the field.
        std::size_t k = 0;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        if (k < s.size() && (s[k] == 'i' || s[k] == 'I' || s[k] == 'n' || s[k] == 'N')) {
            std::string lower;
            for (std::size_t j = k; j < s.size(); ++j)
                lower.push_back(s[j] >= 'A' && s[j] <= 'Z' ? static_cast<char>(s[j] - 'A' + 'a') : s[j]);
            if (lower == "inf" || lower == "infinity") {
                out = s[0] == '-' ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
                return true;
            }
            if (lower == "nan") {
                out = std::numeric_limits<T>::quiet_NaN();
                return true;
            }
            return false;
        }
        return parse_decimal(s, implied, scale_, true, scratch_.number, out);
    }

    // A value that is not finite, from a project input file: the run stops,
    // with a status check or without.
    void refuse_non_finite(std::size_t first_column, std::size_t last_column, std::string_view chars) const {
        if (!source_.finite_only()) return;
        stop_run(where(source_) + "expected a finite number in columns " + std::to_string(first_column) + "-" +
                     std::to_string(last_column) + ", found \"" + shown(trimmed(chars)) + "\"",
                 2);
    }

    int fail_field(std::size_t first_column, std::size_t last_column, std::string_view chars, const char* what) {
        if (checked_) return iostat_error;
        stop_run(where(source_) + what + " in columns " + std::to_string(first_column) + "-" +
                     std::to_string(last_column) + ", found \"" + shown(trimmed(chars)) + "\"",
                 2);
    }

    int end_of_record(std::size_t number) {
        if (checked_) return iostat_end_of_record;
        stop_run(where(source_) + "the record ends before the field of item " + std::to_string(number) + ", found \"" +
                     shown(record_) + "\"",
                 2);
    }

    int fail_format(const std::string& what) {
        if (checked_) return iostat_error;
        stop_run(where(source_) + "the format \"" + format_.source + "\" " + what, 2);
    }

    int end_of_file(std::size_t number) {
        if (checked_) return iostat_end;
        stop_at_end(source_, number);
    }

    RecordSource& source_;
    const Format& format_;
    bool checked_;
    Scratch& scratch_;
    std::string_view record_;
    std::size_t pos_ = 0;
    bool blank_zero_ = false;
    int scale_ = 0;
};

}  // namespace

int read_list_items(int unit, std::span<const Item> items, bool checked) {
    RecordSource source(unit);
    return ListReader(source, checked).read(items);
}

int read_format_items(int unit, std::string_view format, std::span<const Item> items, bool checked) {
    const Format& parsed = cached_format(format);
    RecordSource source(unit);
    return FormatReader(source, parsed, checked).read(items);
}

int read_internal_items(std::string_view text, std::string_view format, std::span<const Item> items, bool checked) {
    RecordSource source(text);
    if (format == "*") return ListReader(source, checked).read(items);
    const Format& parsed = cached_format(format);
    return FormatReader(source, parsed, checked).read(items);
}

int read_internal_items(std::string_view text, const Format& format, std::span<const Item> items, bool checked) {
    RecordSource source(text);
    return FormatReader(source, format, checked).read(items);
}

}  // namespace tavisk::io
