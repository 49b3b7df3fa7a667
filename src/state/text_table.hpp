#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/text.hpp"

namespace tavisk {

namespace text_table_detail {
// Stops the run: the entry lies outside the table.
[[noreturn]] void index_error(const char* name, std::int64_t index, int capacity);
}  // namespace text_table_detail

// A table of texts with a fixed number of entries, numbered from 1: soil names
// by HRU, crop codes by database record, file names, column headings. It exists
// for as long as the library is loaded and is blank until something writes it.
// The capacity does not follow the project's counts, so every entry number is
// checked: a project with more HRUs or a database with higher record numbers
// than the table holds stops the run with the table's name and capacity
// instead of writing past its end.
template <std::size_t N, int Capacity>
class TextTable {
    static_assert(Capacity > 0, "a table has at least one entry");

public:
    using value_type = Text<N>;
    static constexpr int capacity = Capacity;
    static constexpr std::size_t length = N;

    explicit TextTable(const char* name) noexcept : name_(name) {}
    TextTable(const TextTable&) = delete;
    TextTable& operator=(const TextTable&) = delete;

    Text<N>& operator()(int k) {
        check(k);
        return entries_[k - 1];
    }
    const Text<N>& operator()(int k) const {
        check(k);
        return entries_[k - 1];
    }

    const char* name() const noexcept { return name_; }
    std::span<Text<N>> entries() noexcept { return std::span<Text<N>>(entries_, Capacity); }
    std::span<const Text<N>> entries() const noexcept { return std::span<const Text<N>>(entries_, Capacity); }
    void blank() noexcept {
        for (Text<N>& entry : entries_) entry.blank();
    }

private:
    void check(int k) const {
        if (k < 1 || k > Capacity) text_table_detail::index_error(name_, k, Capacity);
    }

    const char* name_;
    Text<N> entries_[Capacity];
};

}  // namespace tavisk
