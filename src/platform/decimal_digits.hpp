#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

// The decimal digits of binary reals for the formatted writes: from the exact
// binary value, rounded to nearest with ties to even (or, in the RC mode,
// ties away from zero), never from a value already rounded once.
namespace tavisk::io {

enum class Rounding : std::uint8_t { nearest, compatible };

// Space for the characters of a field, kept from write to write; it grows
// when a format asks for more (a thousand decimals). It lives on the heap,
// exactly as large as asked, so that the address checker sees every overrun.
struct GrowingBuffer {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    char* get(std::size_t n) {
        if (n > size) {
            const std::size_t grown = std::max<std::size_t>(n, 512);
            data = std::make_unique<char[]>(grown);
            size = grown;
        }
        return data.get();
    }
};

// The exact decimal value of a >= 0 (every binary fraction has a finite
// decimal expansion): a = 0.DIGITS x 10^point, DIGITS without leading or
// trailing zeros (empty for zero).
struct ExactDecimal {
    char digits[800];
    int count = 0;
    int point = 0;
};

void exact_decimal(double a, ExactDecimal& x);

// round(0.DIGITS x 10^q) as a digit string into out (no leading zeros; empty
// for zero). Returns its length. out must hold max(q, 0) + 1 characters.
int round_exact(const ExactDecimal& x, int q, Rounding mode, char* out);

// `sig` significant digits of a >= 0 into out (exactly sig characters) and
// the exponent e with a ~ 0.DIGITS x 10^e; zero gives zeros and e = 0.
void significant_digits(double a, int sig, Rounding mode, char* out, int& e, GrowingBuffer& work);

// The digits of a >= 0, a 32-bit real, rounded to d <= 12 decimals, as
// "ddd.ddd" into s; false when the value is too large for the shortcut. A
// 32-bit real has 24 significant bits and 10^d = 5^d x 2^d with 5^12 < 2^28,
// so a x 10^d is exact in double precision, and rounding it to an integer,
// ties to even, gives the same digits as the exact decimal expansion.
bool fixed_digits_single(double a, int d, char* s, std::size_t& n);

// The bound 10^s - 0.5 x 10^(s-d) (s = -1: 0.1 - 0.5 x 10^(-d-1)) in the
// item's own precision: the reference compares the value with the bounds so
// taken when it picks the F or the E form of G, and a real just below a bound
// that its precision cannot hold falls on the upper side.
double g_bound(int s, int d, bool is_double);

}  // namespace tavisk::io
