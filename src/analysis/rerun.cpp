// The in-memory rerun: the whole model once more inside the same call, from
// the state the first run started from, with a changed parameter set.
#include <cstdint>
#include <string>

#include "analysis/analysis.hpp"
#include "input/input.hpp"
#include "output/output.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"
#include "state/scenario.hpp"
#include "state/start_state.hpp"

namespace tavisk {
using namespace tavisk::parm;

namespace {

constexpr int stdio_unit = 9999;
// The project's input and output files live on units 1 to 2000; three
// output files of the master control file live above them.
constexpr int last_project_unit = 2000;
// The output files of the master control file: "input.std", "output.std",
// "output.hru", "output.wtr", "output.rch", "output.rsv", "output.sed",
// "hourq.out", "rch.dat", "hru.dat", "sub.dat", "rsv.dat", "chan.deg",
// "temp", "kolv.qst", "output.sol", "soilst.out", "tempvel.out", the four
// files of the second scenario, and "output.pst", "output.sub", "hyd.out".
constexpr int master_control_outputs[] = {1,  2,  3,  4,  7,  8,  84, 83,  11,  12,  13,   14,   16,
                                          17, 18, 121, 129, 141, 19, 20, 21, 22, 9995, 9996, 11123};

// The dimension counts that size the store. A rerun counts the project
// again; the arrays keep the extents of the first count, so a count that
// comes out differently (a project file changed while the analysis runs)
// would index past them.
struct Counts {
    std::int32_t values[30];
    static Counts now() {
        return {{mhru, msub, mch, mres, mtran, mrech, mrecm, mrecy, mrecd, mrecc, morve, nsave, nauto, mhyd,
                 mlyr, mnr, mcr, mapp, mgr, mcut, mpst, mcrdb, mudb, mfdb, mpdb, mtil, mrg, myr, mstep, mfcst}};
    }
    bool operator==(const Counts&) const = default;
};

}  // namespace

namespace detail {
ModelRun model_run = &rerun;
}  // namespace detail

void rerun(const double* x, std::int32_t npar, const std::int32_t* codes, const std::int32_t* objects,
           const std::int32_t* object_counts, std::int32_t run, const std::int32_t* methods, std::int32_t full_output) {
    prog = "KOLV  May '02 VERSION2003";
    io::write_list(stdio_unit, "simulation ", run);

    // The output files that the master control file creates are closed, so
    // that reading it creates them anew and each holds this run alone: the
    // three above unit 2000 would be reopened in place and grow by a run per
    // rerun, and a rewound file that a run does not write again would keep
    // the run before. Every other file of the project starts again at its
    // first record.
    for (int unit : master_control_outputs) io::close(unit);
    for (int unit = 1; unit <= last_project_unit; ++unit)
        if (io::is_open(unit)) io::rewind(unit);

    // The store as the first run found it: every value a run leaves behind
    // (carried temperatures, 30-day windows, lag stores, sums) is put back,
    // not only those that the start values and the readers set.
    if (!start_state_kept())
        stop_run("tavisk: the analysis rerun needs the state of the store at its creation, which was not kept", 2);
    restore_start_state();
    const Counts first_count = Counts::now();
    getallo2();
    if (!(Counts::now() == first_count))
        stop_run("tavisk: run " + std::to_string(run) +
                     ": the project counts differently from the first run (were project files changed while the "
                     "analysis runs?); the store keeps the sizes of the first count",
                 2);
    zero0();
    zero1();
    zero2a();
    zero2b();
    zeroini();

    // The project is read again as in the first run, the forecast statistics
    // and the rain deposition with it: the start values clear the forecast
    // tables, and a rerun of a forecast project would otherwise generate its
    // forecast weather from statistics of 0. The parameter set changes what
    // the files gave before the derived initialisation.
    read_project([&] { changepar(x, npar, codes, objects, object_counts, methods); });

    std1();
    std2();
    openwth();
    headout();

    simulate();

    if (full_output == 1) {
        finalbal();
        writeaa();
        pestw();
    }
    for (i = 1; i <= 9; ++i) io::close(i);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void rerun_(double* x, std::int32_t* npar, std::int32_t* codes, std::int32_t* objects,
                                     std::int32_t* object_counts, std::int32_t* run, std::int32_t* methods,
                                     std::int32_t* full_output) {
    tavisk::rerun(x, *npar, codes, objects, object_counts, *run, methods, *full_output);
}
