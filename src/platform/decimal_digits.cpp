/*
 * Turns binary reals into decimal digit strings with a single rounding. significant_digits takes
 * the digits from to_chars when ties go to even; in the compatible mode it expands the value with
 * exact_decimal and rounds that string with round_exact. fixed_digits_single is a shortcut through
 * 64-bit integers that refuses what it cannot do exactly, and g_bound builds a comparison limit as
 * text, so that the conversion rounds it once.
 */
#include "platform/decimal_digits.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tavisk::io {
namespace {

constexpr double powers_of_ten[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes u in decimal ending just before `end`; returns where it starts.
char* decimal_backwards(std::uint64_t u, char* end) {
    // Takes two digits per division from the low end: 1205 stores "05", leaves 12, and the step
    // after the loop stores "12".
    while (u >= 100) {
        const std::uint64_t pair = u % 100;
        u /= 100;
        end -= 2;
        std::memcpy(end, digit_pairs + pair * 2, 2);
    }
    if (u >= 10) {
        end -= 2;
        std::memcpy(end, digit_pairs + u * 2, 2);
    } else {
        *--end = static_cast<char>('0' + u);
    }
    return end;
}

}  // namespace

void exact_decimal(double a, ExactDecimal& x) {
    x.count = 0;
    x.point = 0;
    if (a == 0.0) return;
    // 767 significant digits hold the longest expansion of a 64-bit real.
    char buffer[820];
    // 780 decimals exceed the longest expansion, so to_chars pads with zeros instead of rounding;
    // the padding is stripped below.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, a, std::chars_format::scientific, 780);
    const char* p = buffer;
    const char* end = r.ptr;
    const char* e = static_cast<const char*>(std::memchr(p, 'e', static_cast<std::size_t>(end - p)));
    int exponent = 0;
    // from_chars does not accept a leading plus sign, so it is stepped over; a minus sign is left
    // for it to read.
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exponent);
    for (const char* q = p; q < e; ++q)
        if (*q != '.') x.digits[x.count++] = *q;
    while (x.count > 0 && x.digits[x.count - 1] == '0') --x.count;
    // Scientific form has one digit before the point, 0.DIGITS has none: 12.5 is 1.25e+01, which
    // gives the digits 125 and point 2.
    x.point = exponent + 1;
}

int round_exact(const ExactDecimal& x, int q, Rounding mode, char* out) {
    // With q below 0 the value is under 0.1 and rounds to zero in either mode.
    if (x.count == 0 || q < 0) return 0;
    int n = 0;
    bool up = false;
    if (q == 0) {
        // 0.DIGITS against one half.
        const char first = x.digits[0];
        if (first > '5') up = true;
        else if (first == '5') up = x.count > 1 || mode == Rounding::compatible;  // a tie goes to the even 0
        if (!up) return 0;
        out[0] = '1';
        return 1;
    }
    for (int k = 0; k < q; ++k) out[n++] = k < x.count ? x.digits[k] : '0';
    if (q < x.count) {
        const char next = x.digits[q];
        if (next > '5') up = true;
        else if (next == '5') {
            // Trailing zeros are already stripped, so a digit after the 5 means more than half.
            // The digits 125 with q = 2 are a tie: 12 stays in the nearest mode because 2 is even,
            // and becomes 13 in the compatible mode.
            if (q + 1 < x.count || mode == Rounding::compatible) up = true;
            else up = ((out[n - 1] - '0') & 1) != 0;
        }
    }
    if (up) {
        int k = n - 1;
        while (k >= 0 && out[k] == '9') out[k--] = '0';
        if (k >= 0) {
            ++out[k];
        } else {
            // Every digit was 9 and is now 0: 999 becomes 1000, one character longer than q, which
            // is why out needs the extra place.
            std::memmove(out + 1, out, static_cast<std::size_t>(n));
            out[0] = '1';
            ++n;
        }
    }
    // Strip leading zeros (only when the digits were all zero before rounding up).
    int lead = 0;
    while (lead < n && out[lead] == '0') ++lead;
    if (lead > 0) {
        std::memmove(out, out + lead, static_cast<std::size_t>(n - lead));
        n -= lead;
    }
    return n;
}

void significant_digits(double a, int sig, Rounding mode, char* out, int& e, GrowingBuffer& work) {
    if (a == 0.0) {
        std::memset(out, '0', static_cast<std::size_t>(sig));
        e = 0;
        return;
    }
    if (mode == Rounding::nearest) {
        // Room for the digits, the point and the exponent part; sig must be at least 1, since sig
        // - 1 is the number of decimals.
        char* buffer = work.get(static_cast<std::size_t>(sig) + 16);
        const auto r = std::to_chars(buffer, buffer + sig + 16, a, std::chars_format::scientific, sig - 1);
        const char* end = r.ptr;
        const char* x = static_cast<const char*>(std::memchr(buffer, 'e', static_cast<std::size_t>(end - buffer)));
        int n = 0;
        for (const char* q = buffer; q < x; ++q)
            if (*q != '.') out[n++] = *q;
        int exponent = 0;
        std::from_chars(x + 1 + (x[1] == '+' ? 1 : 0), end, exponent);
        // to_chars has already moved the exponent if the rounding carried, so no correction is
        // needed here, unlike in the other mode.
        e = exponent + 1;
        return;
    }
    ExactDecimal exact;
    exact_decimal(a, exact);
    char* digits = work.get(static_cast<std::size_t>(sig) + 2);
    const int n = round_exact(exact, sig, mode, digits);
    e = exact.point;
    if (n > sig) ++e;  // 9.99.. rounded up to the next power of ten
    // After a carry the digits are a 1 and zeros, so dropping the last one loses nothing: 9.75 to
    // one digit gives "10", stored as "1" with e = 2.
    for (int k = 0; k < sig; ++k) out[k] = k < n ? digits[k] : '0';
}

bool fixed_digits_single(double a, int d, char* s, std::size_t& n) {
    if (d > 12) return false;
    const double scaled = a * powers_of_ten[d];
    // Below 4.0e15 a double still holds halves, so the tie test works. The negated comparison also
    // turns away a NaN.
    if (!(scaled < 4.0e15)) return false;
    std::uint64_t u = static_cast<std::uint64_t>(scaled);  // the integer part: a >= 0
    const double rest = scaled - static_cast<double>(u);  // exact
    // 0.125 with d = 2 scales to 12.5; 12 is even, so the tie stays and the text becomes "0.12".
    if (rest > 0.5 || (rest == 0.5 && (u & 1u) != 0)) ++u;
    // The digits of u, at least d + 1 of them, then the point d from the end.
    char buffer[32];
    char* end = buffer + sizeof buffer;
    char* begin = decimal_backwards(u, end);
    while (end - begin < d + 1) *--begin = '0';
    // The zero padding guarantees at least one digit before the point: 5 with d = 2 becomes "005",
    // then "0.05".
    const std::size_t whole = static_cast<std::size_t>(end - begin) - static_cast<std::size_t>(d);
    std::memcpy(s, begin, whole);
    s[whole] = '.';
    std::memcpy(s + whole + 1, begin + whole, static_cast<std::size_t>(d));
    n = whole + 1 + static_cast<std::size_t>(d);
    return true;
}

double g_bound(int s, int d, bool is_double) {
    // (10^(d+1) - 5) x 10^(s-d-1): d nines and a five.
    char text[64];
    // Past 40 nines the bound rounds to the power of ten in either precision, so the cap changes
    // no result and keeps the text inside its buffer.
    const int nines = std::min(d, 40);
    int n = 0;
    for (int z = 0; z < nines; ++z) text[n++] = '9';
    text[n++] = '5';
    text[n++] = 'e';
    // For s = 0 and d = 2 the text is 995e-3, that is 0.995; for s = -1 it is 995e-4, that is
    // 0.0995.
    const int exponent = (s < 0 ? -1 : s) - nines - 1;
    const auto r = std::to_chars(text + n, text + sizeof text - 1, exponent);
    *r.ptr = '\0';
    if (is_double) return std::strtod(text, nullptr);
    // strtof rounds the text directly to single precision; going through a double first could
    // round twice.
    return static_cast<double>(std::strtof(text, nullptr));
}

}  // namespace tavisk::io
