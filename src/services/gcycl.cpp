// Random numbers of the weather generator: the minimal-standard generator,
// the start of every HRU's streams and the one way to reach a stream.
//
// Every HRU has ten streams (rows of rndseed); purpose p of the map idg draws
// from row idg(p), row 10 (a copy of the peak half-hour row at the start)
// serves the storm shape of pgenhr. Each draw advances its row, so the order
// of the draws fixes every generated value after it. The order of a day:
//  1. The measured-weather readers, in the order precipitation, temperature,
//     radiation, humidity, wind; within each, HRUs in number order:
//       pmeas: for a missing value on the first HRU of a subbasin: pgen
//         (rows idg(1), idg(3)), then pgenhr (row 10) when the rain is split
//         into time steps; for a measured value in daily Green & Ampt mode,
//         pgenhr (row 10) on every HRU;
//       tmeas: weatgn on every HRU (rows idg(8), idg(9), idg(2)); tgen draws
//         nothing;
//       smeas: the astronomy of clgen on every HRU (no draw); slrgen draws nothing;
//       hmeas: rhgen (row idg(7)) for a missing value;
//       wmeas: wndgen (row idg(5)) for a missing value.
//  2. The generators, HRUs in number order, on the first HRU of each
//     subbasin only (the others get copies): pgen (rows idg(1), idg(3)) and
//     pgenhr (row 10) in the Green & Ampt modes; weatgn (rows idg(8),
//     idg(9), idg(2)); clgen; rhgen (row idg(7)); wndgen (row idg(5)).
//  3. The land phase of each HRU, in the order of the command list: the
//     half-hour rainfall fraction of the peak runoff rate (row idg(6)), then
//     that of the erosion index (row idg(4)), both through weather_seed.
// A change that adds, drops or moves a draw shifts every later value.
#include "platform/export.hpp"
#include "platform/intrinsics.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

float aunif(int& seed) {
    // seed = 16807 seed mod (2^31 - 1), by Schrage's decomposition so that the
    // product never leaves 32 bits (127773 = m div 16807, 2836 = m mod 16807).
    const int quotient = seed / 127773;
    seed = 16807 * (seed - 127773 * quotient) - 2836 * quotient;
    if (seed < 0) seed += 2147483647;
    // The scaling by 1 / (2^31 - 1) is done in double precision and then
    // rounded, so that the sequences of the generated weather are reproduced
    // exactly; the product of a 31-bit seed loses digits in single precision.
    return static_cast<float>(static_cast<double>(seed) * 4.656612875e-10);
}

namespace detail {

int purpose_slot(int k, float u) {
    // int(k u + 1) lies in 1..k for u in (0, 1); a uniform that rounds to
    // exactly 1.0 in single precision would give k + 1 (idg(10) for k = 9).
    const int slot = ifix(static_cast<float>(k) * u + 1.0f);
    if (slot > k) return k;
    if (slot < 1) return 1;
    return slot;
}

}  // namespace detail

void gcycl() {
    static constexpr int fixed_seeds[9] = {748932582, 1985072130, 1631331038, 67377721, 366304404,
                                           1094585182, 1767585417, 1980520317, 392682216};
    int seeds[9];
    for (int k = 0; k < 9; ++k) seeds[k] = fixed_seeds[k];
    for (int k = 1; k <= 9; ++k) idg(k) = k;

    if (igen != 0) {
        // Random-number cycling: each row moves along one master stream by a
        // number of draws that grows with the cycling code, and the purposes
        // are shuffled over the rows.
        int master = 64298628;
        const float span = static_cast<float>(igen) * 100.0f;
        for (int k = 1; k <= 9; ++k) {
            const float u = aunif(master);
            const int skipped = ifix(span * u);
            for (int draw = 1; draw <= skipped; ++draw) aunif(master);
            seeds[k - 1] = master;
        }
        for (int k = 9; k >= 1; --k) {
            const int kept = idg(k);
            const int slot = detail::purpose_slot(k, aunif(master));
            idg(k) = idg(slot);
            idg(slot) = kept;
        }
    }

    // Every HRU starts from the same seeds; its first draws for the radiation,
    // rainfall-amount and temperature residual streams are taken now.
    const int hrus = rndseed.extent(2);
    for (int hru = 1; hru <= hrus; ++hru) {
        for (int row = 1; row <= 9; ++row) rndseed(row, hru) = seeds[row - 1];
        rndseed(10, hru) = rndseed(idg(6), hru);
        rnd2(hru) = aunif(rndseed(idg(2), hru));
        rnd3(hru) = aunif(rndseed(idg(3), hru));
        rnd8(hru) = aunif(rndseed(idg(8), hru));
        rnd9(hru) = aunif(rndseed(idg(9), hru));
    }
}

std::int32_t& weather_seed(int purpose, std::int32_t j) { return rndseed(idg(purpose), j); }

}  // namespace tavisk

extern "C" TAVISK_EXPORT float aunif_(int* seed) { return tavisk::aunif(*seed); }
extern "C" TAVISK_EXPORT void gcycl_() { tavisk::gcycl(); }
