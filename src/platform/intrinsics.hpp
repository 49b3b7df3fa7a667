#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

// The numeric intrinsics that the model's formulas use, with the rounding and
// sign rules of the classic language, in one place.
namespace tavisk {

// Nearest integer, halves away from zero; values beyond the 32-bit range
// saturate instead of being undefined.
inline std::int32_t nint(float x) noexcept {
    const float r = std::round(x);
    if (!(r == r)) return 0;
    if (r >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
    if (r <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}
// Truncation toward zero to an integer (int() of a real), saturating.
inline std::int32_t ifix(float x) noexcept {
    if (!(x == x)) return 0;
    if (x >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
    if (x <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}
// |a| with the sign of b (b = -0.0 counts as negative, as the runtime does).
inline float sign(float a, float b) noexcept { return std::copysign(std::fabs(a), b); }
inline std::int32_t sign(std::int32_t a, std::int32_t b) noexcept {
    const std::int32_t m = a < 0 ? -a : a;
    return b >= 0 ? m : -m;
}
// Remainder with the sign of a: a - int(a/p)*p.
inline float amod(float a, float p) noexcept { return std::fmod(a, p); }
inline std::int32_t mod(std::int32_t a, std::int32_t p) noexcept { return a % p; }
// Real truncated toward zero, and real rounded half away from zero.
inline float aint(float x) noexcept { return std::trunc(x); }
inline float anint(float x) noexcept { return std::round(x); }
// Positive difference.
inline float dim(float a, float b) noexcept { return a > b ? a - b : 0.0f; }
inline float real(std::int32_t n) noexcept { return static_cast<float>(n); }

}  // namespace tavisk
