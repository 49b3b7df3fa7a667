#pragma once
// Reads the recorded cases of the reference runtime (tests/platform/data/*.tsv)
// for the table-driven tests of the formatted reads and writes.
//
// A row is tab-separated: kind, format, input, expected. In every column `\n`
// is a record break, `\t` a tab, `\r` a carriage return and `\\` a backslash.
// Items are written `i:42`, `r:0.5` (the 32-bit real nearest that decimal, or
// inf, -inf, nan, -nan), `d:1e100` (a 64-bit real) and `c:"ab "` (a text of
// exactly that length; `""` inside is one `"`), separated by `;`.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io.hpp"

namespace tavisk::test_vectors {

// Undoes the column escapes: \n, \t, \r and \\.
inline std::string unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (s[k] == '\\' && k + 1 < s.size()) {
            const char next = s[k + 1];
            if (next == 'n') { out.push_back('\n'); ++k; continue; }
            if (next == 't') { out.push_back('\t'); ++k; continue; }
            if (next == 'r') { out.push_back('\r'); ++k; continue; }
            if (next == '\\') { out.push_back('\\'); ++k; continue; }
        }
        out.push_back(s[k]);
    }
    return out;
}

// Splits at every occurrence of `separator`.
inline std::vector<std::string> split(std::string_view s, std::string_view separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = s.find(separator, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(s.substr(start));
            return parts;
        }
        parts.emplace_back(s.substr(start, at - start));
        start = at + separator.size();
    }
}

// One item value. Its storage is also the item's storage when it is given to
// the read or write engines (see make_items).
struct Value {
    io::ItemKind kind = io::ItemKind::integer;
    std::int32_t integer = 0;
    float real = 0.0f;
    double real64 = 0.0;
    std::string text;
};

inline float parse_real(std::string_view s) {
    const std::string copy(s);
    char* end = nullptr;
    const float v = std::strtof(copy.c_str(), &end);  // nearest 32-bit real; inf, -inf, nan, -nan
    if (end == copy.c_str() || *end != '\0') throw std::runtime_error("bad real in vectors: " + copy);
    return v;
}

inline double parse_real64(std::string_view s) {
    const std::string copy(s);
    char* end = nullptr;
    const double v = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str() || *end != '\0') throw std::runtime_error("bad real64 in vectors: " + copy);
    return v;
}

// Parses "i:1;r:2.5;c:\"ab\"" (already unescaped). An empty text is no item.
inline std::vector<Value> parse_items(std::string_view s) {
    std::vector<Value> values;
    std::size_t k = 0;
    while (k < s.size()) {
        if (k + 1 >= s.size() || s[k + 1] != ':') throw std::runtime_error("bad item list in vectors: " + std::string(s));
        const char tag = s[k];
        k += 2;
        Value v;
        if (tag == 'c') {
            if (k >= s.size() || s[k] != '"') throw std::runtime_error("bad text item in vectors: " + std::string(s));
            ++k;
            while (true) {
                if (k >= s.size()) throw std::runtime_error("unterminated text item in vectors: " + std::string(s));
                if (s[k] == '"') {
                    if (k + 1 < s.size() && s[k + 1] == '"') { v.text.push_back('"'); k += 2; continue; }
                    ++k;
                    break;
                }
                v.text.push_back(s[k++]);
            }
            v.kind = io::ItemKind::text;
        } else {
            std::size_t end = s.find(';', k);
            if (end == std::string_view::npos) end = s.size();
            const std::string_view number = s.substr(k, end - k);
            k = end;
            if (tag == 'i') {
                v.kind = io::ItemKind::integer;
                const auto r = std::from_chars(number.data(), number.data() + number.size(), v.integer);
                if (r.ec != std::errc() || r.ptr != number.data() + number.size())
                    throw std::runtime_error("bad integer in vectors: " + std::string(number));
            } else if (tag == 'r') {
                v.kind = io::ItemKind::real;
                v.real = parse_real(number);
            } else if (tag == 'd') {
                v.kind = io::ItemKind::real64;
                v.real64 = parse_real64(number);
            } else {
                throw std::runtime_error("unknown item kind in vectors: " + std::string(s));
            }
        }
        values.push_back(std::move(v));
        if (k < s.size()) {
            if (s[k] != ';') throw std::runtime_error("expected ';' in item list in vectors: " + std::string(s));
            ++k;
        }
    }
    return values;
}

// The item list of the engines over the values' own storage (the values must
// outlive the list and must not be resized).
inline std::vector<io::Item> make_items(std::vector<Value>& values) {
    std::vector<io::Item> items;
    items.reserve(values.size());
    for (Value& v : values) {
        switch (v.kind) {
        case io::ItemKind::integer: items.push_back({v.kind, &v.integer, 1, 1, 0}); break;
        case io::ItemKind::real: items.push_back({v.kind, &v.real, 1, 1, 0}); break;
        case io::ItemKind::real64: items.push_back({v.kind, &v.real64, 1, 1, 0}); break;
        case io::ItemKind::text: items.push_back({v.kind, v.text.data(), 1, 1, v.text.size()}); break;
        }
    }
    return items;
}

// What a read case starts from: the items of the expected list holding the
// marks of "not assigned" (-99, -99.0, texts of '~' of the same length).
inline std::vector<Value> unassigned_like(const std::vector<Value>& expected) {
    std::vector<Value> values = expected;
    for (Value& v : values) {
        v.integer = -99;
        v.real = -99.0f;
        v.real64 = -99.0;
        v.text.assign(v.text.size(), '~');
    }
    return values;
}

// Same kind and value; reals compare bit for bit, except that any NaN equals any NaN.
inline bool same_value(const Value& a, const Value& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case io::ItemKind::integer: return a.integer == b.integer;
    case io::ItemKind::real:
        if (std::isnan(a.real) || std::isnan(b.real)) return std::isnan(a.real) && std::isnan(b.real);
        return std::memcmp(&a.real, &b.real, sizeof a.real) == 0;
    case io::ItemKind::real64:
        if (std::isnan(a.real64) || std::isnan(b.real64)) return std::isnan(a.real64) && std::isnan(b.real64);
        return std::memcmp(&a.real64, &b.real64, sizeof a.real64) == 0;
    case io::ItemKind::text: return a.text == b.text;
    }
    return false;
}

inline bool same_values(const std::vector<Value>& a, const std::vector<Value>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (!same_value(a[k], b[k])) return false;
    return true;
}

// The values in the notation of the vectors (reals as their shortest decimal).
inline std::string describe(const std::vector<Value>& values) {
    std::string out;
    for (const Value& v : values) {
        if (!out.empty()) out += ';';
        char buffer[64];
        switch (v.kind) {
        case io::ItemKind::integer: out += "i:" + std::to_string(v.integer); break;
        case io::ItemKind::real: {
            const auto r = std::to_chars(buffer, buffer + sizeof buffer, v.real);
            out += "r:" + std::string(buffer, r.ptr);
            break;
        }
        case io::ItemKind::real64: {
            const auto r = std::to_chars(buffer, buffer + sizeof buffer, v.real64);
            out += "d:" + std::string(buffer, r.ptr);
            break;
        }
        case io::ItemKind::text: {
            out += "c:\"";
            for (char c : v.text) {
                if (c == '"') out += '"';
                out += c;
            }
            out += '"';
            break;
        }
        }
    }
    return out;
}

// An expected outcome: "ERROR iostat=N msg=TEXT[ after=ITEMS]", or the
// written text (write cases) / the items after the read (read cases).
struct Outcome {
    bool error = false;
    int iostat = 0;
    std::string message;
    std::string text;           // the expected column (unescaped) when not an error
    std::vector<Value> after;   // read cases: the items afterwards (also after an error)
};

inline Outcome parse_outcome(std::string_view expected, bool with_items) {
    Outcome o;
    constexpr std::string_view error_mark = "ERROR iostat=";
    if (expected.substr(0, error_mark.size()) == error_mark) {
        o.error = true;
        std::string_view rest = expected.substr(error_mark.size());
        const std::size_t space = rest.find(' ');
        o.iostat = std::atoi(std::string(rest.substr(0, space)).c_str());
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        constexpr std::string_view msg_mark = "msg=";
        if (rest.substr(0, msg_mark.size()) == msg_mark) rest.remove_prefix(msg_mark.size());
        const std::size_t after = rest.rfind(" after=");
        if (after != std::string_view::npos) {
            o.message = std::string(rest.substr(0, after));
            o.after = parse_items(rest.substr(after + 7));
        } else {
            o.message = std::string(rest);
        }
        return o;
    }
    o.text = std::string(expected);
    if (with_items) o.after = parse_items(expected);
    return o;
}

// One row of vectors.tsv, its columns unescaped.
struct Row {
    int line = 0;           // line number in the file (the header is line 1)
    std::string kind;       // write, read, listread
    std::string format;     // as given, prefixes included
    std::string input;
    std::string expected;
    // read and listread: the file options and the reads of the one file.
    bool no_final_newline = false;  // "[no-final-newline] ": the file has no LF after the input
    bool pad_no = false;            // "[pad=no] ": short records are not padded with blanks
    std::vector<std::string> formats;   // the format of each read (prefixes removed), split at " || "
    std::vector<Outcome> outcomes;      // the outcome of each read
    // write: the items and the outcome.
    std::vector<Value> items;
    Outcome outcome;

    // The file's content for a read case.
    std::string file_text() const { return no_final_newline ? input : input + "\n"; }
    std::string label() const { return "line " + std::to_string(line) + ": " + kind + " " + format; }
};

inline std::vector<Row> load_rows(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<Row> rows;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (number == 1) continue;  // header
        if (line.empty()) continue;
        const std::vector<std::string> columns = split(line, "\t");
        if (columns.size() != 4) throw std::runtime_error(path + " line " + std::to_string(number) + ": expected 4 columns");
        Row r;
        r.line = number;
        r.kind = columns[0];
        r.format = unescape(columns[1]);
        r.input = unescape(columns[2]);
        r.expected = unescape(columns[3]);
        if (r.kind == "write") {
            r.items = parse_items(r.input);
            r.outcome = parse_outcome(r.expected, false);
        } else {
            std::string_view f = r.format;
            while (true) {
                constexpr std::string_view no_final = "[no-final-newline] ";
                constexpr std::string_view pad_no = "[pad=no] ";
                if (f.substr(0, no_final.size()) == no_final) { r.no_final_newline = true; f.remove_prefix(no_final.size()); continue; }
                if (f.substr(0, pad_no.size()) == pad_no) { r.pad_no = true; f.remove_prefix(pad_no.size()); continue; }
                break;
            }
            r.formats = split(f, " || ");
            for (const std::string& part : split(r.expected, " || ")) r.outcomes.push_back(parse_outcome(part, true));
            if (r.formats.size() != r.outcomes.size())
                throw std::runtime_error(path + " line " + std::to_string(number) + ": reads and outcomes differ in number");
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

inline std::vector<Row> load_rows_of_kind(const std::string& path, std::string_view kind) {
    std::vector<Row> rows;
    for (Row& r : load_rows(path))
        if (r.kind == kind) rows.push_back(std::move(r));
    return rows;
}

#ifdef TAVISK_SOURCE_DIR
inline std::string data_path(std::string_view file) {
    return std::string(TAVISK_SOURCE_DIR) + "/tests/platform/data/" + std::string(file);
}
#endif

// One row of formats.tsv: a format and what it writes with no items.
struct FormatRow {
    int line = 0;
    std::string format;
    std::string no_items_output;
};

inline std::vector<FormatRow> load_format_rows(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<FormatRow> rows;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (number == 1 || line.empty()) continue;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) throw std::runtime_error(path + " line " + std::to_string(number) + ": expected 2 columns");
        rows.push_back({number, unescape(line.substr(0, tab)), unescape(line.substr(tab + 1))});
    }
    return rows;
}

}  // namespace tavisk::test_vectors
