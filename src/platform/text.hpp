#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace tavisk {

// text(N): exactly N characters, blank-padded on the right. Assignment pads a
// shorter value with blanks and cuts a longer one; comparison ignores trailing
// blanks, as fixed-length texts behave.
template <std::size_t N>
struct Text {
    static_assert(N > 0, "a text has at least one character");
    char chars[N];

    Text() noexcept { std::memset(chars, ' ', N); }
    Text(std::string_view value) noexcept { assign(value); }  // NOLINT: implicit like the language's texts
    Text(const char* value) noexcept { assign(std::string_view(value)); }
    template <std::size_t M>
    Text(const Text<M>& other) noexcept { assign(other.view()); }

    Text& operator=(std::string_view value) noexcept { assign(value); return *this; }
    Text& operator=(const char* value) noexcept { assign(std::string_view(value)); return *this; }
    template <std::size_t M>
    Text& operator=(const Text<M>& other) noexcept { assign(other.view()); return *this; }

    void assign(std::string_view value) noexcept {
        const std::size_t n = std::min(value.size(), N);
        std::memmove(chars, value.data(), n);
        std::memset(chars + n, ' ', N - n);
    }
    void blank() noexcept { std::memset(chars, ' ', N); }

    static constexpr std::size_t length() noexcept { return N; }
    std::string_view view() const noexcept { return std::string_view(chars, N); }
    // The value without its trailing blanks.
    std::string_view trimmed() const noexcept {
        std::size_t n = N;
        while (n > 0 && chars[n - 1] == ' ') --n;
        return std::string_view(chars, n);
    }
    std::string str() const { return std::string(trimmed()); }
    bool is_blank() const noexcept { return trimmed().empty(); }

    char& operator[](std::size_t k) noexcept { return chars[k]; }
    const char& operator[](std::size_t k) const noexcept { return chars[k]; }
};

// Comparison of texts and strings ignoring trailing blanks on both sides.
inline bool text_equal(std::string_view a, std::string_view b) noexcept {
    while (!a.empty() && a.back() == ' ') a.remove_suffix(1);
    while (!b.empty() && b.back() == ' ') b.remove_suffix(1);
    return a == b;
}
template <std::size_t N, std::size_t M>
bool operator==(const Text<N>& a, const Text<M>& b) noexcept { return text_equal(a.view(), b.view()); }
template <std::size_t N>
bool operator==(const Text<N>& a, std::string_view b) noexcept { return text_equal(a.view(), b); }
template <std::size_t N>
bool operator==(const Text<N>& a, const char* b) noexcept { return text_equal(a.view(), std::string_view(b)); }

// Lower-cases a text and moves it to the left (file names are read so).
template <std::size_t N>
void lower_left_justify(Text<N>& t) noexcept {
    std::string_view v = t.view();
    std::size_t first = 0;
    while (first < N && v[first] == ' ') ++first;
    std::string s(v.substr(first));
    for (char& c : s) if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    t.assign(s);
}

}  // namespace tavisk
