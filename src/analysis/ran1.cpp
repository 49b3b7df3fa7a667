// Random numbers of the calibration search: a uniform generator built from
// three linear congruential generators with a shuffle table, and normal
// deviates drawn from it by the polar method. Both keep their state for the
// life of the library; a negative seed starts the uniform sequence again.
#include <cmath>
#include <cstdint>

#include "analysis/analysis.hpp"
#include "platform/export.hpp"
#include "state/shared_blocks.hpp"

namespace tavisk {
namespace {

constexpr std::int64_t m1 = 259200, a1 = 7141, c1 = 54773;
constexpr std::int64_t m2 = 134456, a2 = 8121, c2 = 28411;
constexpr std::int64_t m3 = 243000, a3 = 4561, c3 = 51349;
// 1/m1 and 1/m2 as single-precision constants, used in 64-bit arithmetic.
constexpr double rm1 = static_cast<double>(1.0f / 259200.0f);
constexpr double rm2 = static_cast<double>(1.0f / 134456.0f);

struct UniformState {
    bool started = false;
    std::int64_t ix1 = 0, ix2 = 0, ix3 = 0;
    double table[97] = {};
};
UniformState uniform;

// The second deviate of the last pair, returned on the next call.
double saved_deviate = 0.0;

// Remainder that is never negative: a positive seed larger than c1 would
// otherwise start the generators on negative states and the shuffle index
// would leave the table.
std::int64_t positive_mod(std::int64_t a, std::int64_t m) {
    const std::int64_t r = a % m;
    return r < 0 ? r + m : r;
}

}  // namespace

double ran1(std::int32_t& seed) {
    UniformState& u = uniform;
    if (seed < 0 || !u.started) {
        u.started = true;
        u.ix1 = positive_mod(c1 - static_cast<std::int64_t>(seed), m1);
        u.ix1 = (a1 * u.ix1 + c1) % m1;
        u.ix2 = u.ix1 % m2;
        u.ix1 = (a1 * u.ix1 + c1) % m1;
        u.ix3 = u.ix1 % m3;
        for (double& r : u.table) {
            u.ix1 = (a1 * u.ix1 + c1) % m1;
            u.ix2 = (a2 * u.ix2 + c2) % m2;
            r = (static_cast<double>(u.ix1) + static_cast<double>(u.ix2) * rm2) * rm1;
        }
        seed = 1;
    }
    u.ix1 = (a1 * u.ix1 + c1) % m1;
    u.ix2 = (a2 * u.ix2 + c2) % m2;
    u.ix3 = (a3 * u.ix3 + c3) % m3;
    const std::int64_t j = 1 + (97 * u.ix3) / m3;
    double& slot = u.table[j - 1];
    const double result = slot;
    slot = (static_cast<double>(u.ix1) + static_cast<double>(u.ix2) * rm2) * rm1;
    return result;
}

double gasdev(std::int32_t& seed) {
    if (gasblk_.pending_deviate != 0) {
        gasblk_.pending_deviate = 0;
        return saved_deviate;
    }
    double y1 = 0.0, y2 = 0.0, s = 0.0;
    // A pair at the very centre (s = 0) has no direction and its logarithm
    // is not finite: it is drawn again like a pair outside the circle.
    do {
        y1 = 2.0 * ran1(seed) - 1.0;
        y2 = 2.0 * ran1(seed) - 1.0;
        s = y1 * y1 + y2 * y2;
    } while (s >= 1.0 || s == 0.0);
    const double fac = std::sqrt(-2.0 * std::log(s) / s);
    saved_deviate = y1 * fac;
    gasblk_.pending_deviate = 1;
    return y2 * fac;
}

}  // namespace tavisk

extern "C" {
TAVISK_EXPORT double ran1_(std::int32_t* seed) { return tavisk::ran1(*seed); }
TAVISK_EXPORT double gasdev_(std::int32_t* seed) { return tavisk::gasdev(*seed); }
}
