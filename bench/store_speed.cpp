// Size of the store and time to create and release it, for a small project and
// for a large one (10,000 HRUs, 10 soil layers, 30 years). Prints one line per
// project: bytes of array elements, resident memory added by the creation,
// and the best creation and release times of several rounds.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "state/parm.hpp"
#include "state/store_registry.hpp"

namespace {

// Project dimensions handed to set_counts. main fills them by position, so a field added or moved
// here shifts the meaning of every later number in its initialisers.
struct Counts {
    const char* project;
    std::int32_t mhru, msub, mch, mres, mhyd, mlyr, mnr, mcr, mapp, mgr, mcut, mpst, mpdb, mcrdb, mfdb, mtil, mudb,
        mrecm, myr, mstep, mrg;
};

void set_counts(const Counts& c) {
    using namespace tavisk::parm;
    mhru = c.mhru; msub = c.msub; mch = c.mch; mres = c.mres; mhyd = c.mhyd; mlyr = c.mlyr; mnr = c.mnr;
    mcr = c.mcr; mapp = c.mapp; mgr = c.mgr; mcut = c.mcut; mpst = c.mpst; mpdb = c.mpdb; mcrdb = c.mcrdb;
    mfdb = c.mfdb; mtil = c.mtil; mudb = c.mudb; mrecm = c.mrecm; myr = c.myr; mstep = c.mstep; mrg = c.mrg;
    // These dimensions stay the same for every project measured, so they have no field in Counts.
    mrech = 1; mrecd = 1; mrecy = 1; mrecc = 1; morve = 0; nsave = 0; nauto = 0; mfcst = 1; mtran = 0;
}

// The second number in statm is the resident set in pages, converted here at 4096 bytes a page. If
// the file cannot be read, both counts stay 0.
long resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

void measure(const Counts& c) {
    set_counts(c);
    double best_create = 1e30, best_release = 1e30;
    std::size_t bytes = 0, arrays = 0;
    long added = 0;
    for (int round = 0; round < 5; ++round) {
        // Allocated before the memory baseline and the clock start, so neither figure includes
        // this array.
        tavisk::parm::pstflg.allocate("getallo", "pstflg", tavisk::parm::mpdb);
        const long before = resident_bytes();
        const auto start = std::chrono::steady_clock::now();
        tavisk::allocate_parms();
        const auto created = std::chrono::steady_clock::now();
        // Keeps the largest growth of the rounds, since a later round can reuse memory the process
        // still holds and show less.
        added = std::max(added, resident_bytes() - before);
        // Restarted each round so the totals describe one store, not five; the walk has to come
        // before the release.
        bytes = 0;
        arrays = 0;
        for (const tavisk::store::Entry* e : tavisk::store::creation_order()) {
            bytes += tavisk::store::array_elements(*e) * tavisk::store::element_bytes(*e);
            ++arrays;
        }
        // A second start time keeps the walk over the entries out of the release time.
        const auto release_start = std::chrono::steady_clock::now();
        tavisk::deallocate_parms();
        const auto released = std::chrono::steady_clock::now();
        best_create = std::min(best_create, std::chrono::duration<double, std::milli>(created - start).count());
        best_release =
            std::min(best_release, std::chrono::duration<double, std::milli>(released - release_start).count());
    }
    std::printf("%-28s %6zu arrays  %12zu bytes of elements (%.1f MiB)  +%.1f MiB resident  "
                "create %.2f ms  release %.2f ms\n",
                c.project, arrays, bytes, bytes / 1048576.0, added / 1048576.0, best_create, best_release);
}

}  // namespace

int main() {
    const Counts demo = {"demo (12 HRUs, 3 subbasins)", 12, 4, 4, 1, 14, 12, 3, 3, 3, 2, 2, 3, 300, 120, 60,
                         100, 10, 1, 4, 2, 1};
    const Counts large = {"10,000 HRUs, 30 years", 10000, 1001, 1001, 10, 2100, 12, 3, 4, 6, 2, 2, 5, 300, 120,
                          60, 100, 10, 5, 32, 2, 20};
    Counts large_hourly = large;
    large_hourly.project = "10,000 HRUs, 30 years, 1 h";
    // Only mstep differs from the previous project (25 against 2), so the extra bytes come from
    // arrays sized by it.
    large_hourly.mstep = 25;
    // sizeof covers the array object alone, not the elements allocated at run time.
    std::printf("array object: %zu bytes (rank 1), %zu bytes (rank 3)\n", sizeof(tavisk::FArray<float, 1>),
                sizeof(tavisk::FArray<float, 3>));
    measure(demo);
    measure(large);
    measure(large_hourly);
    return 0;
}
