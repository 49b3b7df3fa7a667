#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/farray.hpp"
#include "platform/text.hpp"
#include "platform/units.hpp"

// Formatted and free-form reads and writes on numbered units, with the
// behaviour of the classic formatted-I/O runtime: free-form (list-directed)
// reads, fixed-column reads with a format, and writes with a format.
namespace tavisk::io {

// Status of a read that carries a status check (0 when the read succeeded).
inline constexpr int iostat_ok = 0;
inline constexpr int iostat_end = -1;   // end of file
inline constexpr int iostat_end_of_record = -2;  // a field past the end of a record that is not padded
inline constexpr int iostat_error = 1;  // a malformed value or record (any positive value)

enum class ItemKind : std::uint8_t { integer, real, real64, text };

// One item of a read or write list: a value, or `count` values `stride`
// elements apart (a run of an array).
struct Item {
    ItemKind kind;
    void* data;
    std::size_t count;
    std::ptrdiff_t stride;    // in elements
    std::size_t text_length;  // for texts: characters of one element
};

// A run of values `stride` elements apart, e.g. a row of a rank-2 array.
template <class T>
struct Strided {
    T* first;
    std::size_t count;
    std::ptrdiff_t stride;
};

inline Item item(std::int32_t& v) { return {ItemKind::integer, &v, 1, 1, 0}; }
inline Item item(float& v) { return {ItemKind::real, &v, 1, 1, 0}; }
inline Item item(double& v) { return {ItemKind::real64, &v, 1, 1, 0}; }
template <std::size_t N>
Item item(Text<N>& v) { return {ItemKind::text, v.chars, 1, 1, N}; }
inline Item item(std::span<std::int32_t> v) { return {ItemKind::integer, v.data(), v.size(), 1, 0}; }
inline Item item(std::span<float> v) { return {ItemKind::real, v.data(), v.size(), 1, 0}; }
template <std::size_t N>
Item item(std::span<Text<N>> v) { return {ItemKind::text, v.data(), v.size(), 1, N}; }
inline Item item(Strided<std::int32_t> v) { return {ItemKind::integer, v.first, v.count, v.stride, 0}; }
inline Item item(Strided<float> v) { return {ItemKind::real, v.first, v.count, v.stride, 0}; }
template <class T, int R>
Item item(FArray<T, R>& a) { return item(a.elements()); }
// Write-only items: values and literal texts.
inline Item item(const std::int32_t& v) { return {ItemKind::integer, const_cast<std::int32_t*>(&v), 1, 1, 0}; }
// A checked index is written as its number, read where it lies (not from a
// converted copy that would be gone before the write).
template <CountedExtent& Counted>
Item item(const CountedIndex<Counted>& v) { return item(v.number()); }
inline Item item(const float& v) { return {ItemKind::real, const_cast<float*>(&v), 1, 1, 0}; }
inline Item item(const double& v) { return {ItemKind::real64, const_cast<double*>(&v), 1, 1, 0}; }
template <std::size_t N>
Item item(const Text<N>& v) { return {ItemKind::text, const_cast<char*>(v.chars), 1, 1, N}; }
inline Item item(std::string_view v) { return {ItemKind::text, const_cast<char*>(v.data()), 1, 1, v.size()}; }
inline Item item(const char* v) { return item(std::string_view(v)); }
inline Item item(const std::string& v) { return item(std::string_view(v)); }
inline Item item(std::span<const std::int32_t> v) { return {ItemKind::integer, const_cast<std::int32_t*>(v.data()), v.size(), 1, 0}; }
inline Item item(std::span<const float> v) { return {ItemKind::real, const_cast<float*>(v.data()), v.size(), 1, 0}; }

// ---- engines (items as a list) ----

// Free-form read of one list. Each read starts on a new record; a record with
// no value is passed over; the list runs over records until it is full; a
// slash ends it and leaves the remaining items unchanged. `checked` reads
// return the status and never stop the run; unchecked ones stop it with a
// message naming the file, the line, the item and the text found. A unit that
// holds a project input file (set_project_input) takes finite reals only: a
// real that is not finite stops the run in both kinds of read.
int read_list_items(int unit, std::span<const Item> items, bool checked);
// Read with a format (fixed columns).
int read_format_items(int unit, std::string_view format, std::span<const Item> items, bool checked);
// Write with a format.
void write_format_items(int unit, std::string_view format, std::span<const Item> items);
// Free-form write.
void write_list_items(int unit, std::span<const Item> items);
// Internal files: reads from a text, writes into a string.
int read_internal_items(std::string_view text, std::string_view format, std::span<const Item> items, bool checked);
// The same with a format parsed already (parse_format), which the cache then
// does not keep: for formats that are made at run time.
struct Format;
int read_internal_items(std::string_view text, const Format& format, std::span<const Item> items, bool checked);
std::string write_internal_items(std::string_view format, std::span<const Item> items);
// The formatted writes build the commonest fields (Iw, Fw.d and Ew.d of
// 32-bit reals) by shortcuts that give the same characters as the general
// conversions; false turns them off, so that tests can compare the two.
void set_write_shortcuts(bool on);

// ---- convenient forms: io::read_list(unit, a, b, c) ----

template <class... A>
void read_list(int unit, A&&... items) {
    const Item list[] = {item(items)..., Item{ItemKind::integer, nullptr, 0, 1, 0}};
    read_list_items(unit, std::span<const Item>(list, sizeof...(A)), false);
}
template <class... A>
[[nodiscard]] int read_list_status(int unit, A&&... items) {
    const Item list[] = {item(items)..., Item{ItemKind::integer, nullptr, 0, 1, 0}};
    return read_list_items(unit, std::span<const Item>(list, sizeof...(A)), true);
}
template <class... A>
void read_fmt(int unit, std::string_view format, A&&... items) {
    const Item list[] = {item(items)..., Item{ItemKind::integer, nullptr, 0, 1, 0}};
    read_format_items(unit, format, std::span<const Item>(list, sizeof...(A)), false);
}
template <class... A>
[[nodiscard]] int read_fmt_status(int unit, std::string_view format, A&&... items) {
    const Item list[] = {item(items)..., Item{ItemKind::integer, nullptr, 0, 1, 0}};
    return read_format_items(unit, format, std::span<const Item>(list, sizeof...(A)), true);
}
template <class... A>
void write_fmt(int unit, std::string_view format, A&&... items) {
    const Item list[] = {item(items)..., Item{ItemKind::integer, nullptr, 0, 1, 0}};
    write_format_items(unit, format, std::span<const Item>(list, sizeof...(A)));
}
template <class... A>
void write_list(int unit, A&&... items) {
    const Item list[] = {item(items)..., Item{ItemKind::integer, nullptr, 0, 1, 0}};
    write_list_items(unit, std::span<const Item>(list, sizeof...(A)));
}
template <class... A>
int read_internal(std::string_view text, std::string_view format, A&&... items) {
    const Item list[] = {item(items)..., Item{ItemKind::integer, nullptr, 0, 1, 0}};
    return read_internal_items(text, format, std::span<const Item>(list, sizeof...(A)), true);
}
template <class... A>
std::string write_internal(std::string_view format, A&&... items) {
    const Item list[] = {item(items)..., Item{ItemKind::integer, nullptr, 0, 1, 0}};
    return write_internal_items(format, std::span<const Item>(list, sizeof...(A)));
}

}  // namespace tavisk::io
