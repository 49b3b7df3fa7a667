#pragma once
// What the ParaSol calibration and the SUNGLASSES analysis on top of it do
// alike: the tables of one method call, the control file, the search, the
// selection of the parameter sets within the threshold, and the closing line
// of the report.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "analysis/analysis.hpp"
#include "input/input_errors.hpp"
#include "platform/io.hpp"
#include "platform/text.hpp"

namespace tavisk::parasol_methods {

// Units of the files that both methods read and write: the control file,
// "sceparobj.dat", "scegoc.out" and "bestpar.out".
inline constexpr int control_unit = 18009;
inline constexpr int sceparobj_unit = 18018;
inline constexpr int scegoc_unit = 18019;
inline constexpr int bestpar_unit = 18020;

// The tables of "changepar.dat", "objmet.dat" and "responsmet.dat" of one
// method call, each at least one entry long.
struct MethodTables {
    std::vector<double> bounds;
    std::vector<std::int32_t> parcode, ncount, list, imethod;
    std::vector<Text<10>> names;
    std::vector<double> weights, thr;
    std::vector<std::int32_t> objdef, respdef;
    std::vector<std::int32_t> nobs;
    std::vector<double> mean, var, ofmin;

    MethodTables(std::int32_t npar, std::int32_t nobj, std::int32_t nresp) {
        const auto n = [](std::int32_t count) { return static_cast<std::size_t>(std::max<std::int32_t>(count, 1)); };
        bounds.assign(2 * n(npar), 0.0);
        parcode.assign(n(npar), 0);
        ncount.assign(n(npar), 0);
        list.assign(n(npar) * static_cast<std::size_t>(max_objects), 0);
        imethod.assign(n(npar), 0);
        names.assign(n(npar), Text<10>());
        weights.assign(n(nobj), 0.0);
        objdef.assign(4 * n(nobj), 0);
        respdef.assign(4 * n(nresp), 0);
        thr.assign(n(nresp), 0.0);
        nobs.assign(n(nobj), 0);
        mean.assign(n(nobj), 0.0);
        var.assign(n(nobj), 0.0);
        ofmin.assign(n(nobj), 0.0);
    }
    void read(std::int32_t npar, std::int32_t nobj, std::int32_t nresp) {
        readchangepar(bounds.data(), npar, parcode.data(), ncount.data(), list.data(), imethod.data(), names.data());
        readmetfiles(nobj, weights.data(), objdef.data(), respdef.data(), thr.data(), nresp);
    }
};

// Opens the control file of the method on `unit`; it must exist.
inline void open_control_file(int unit, const char* name) {
    io::open_input(unit, name);
    if (io::file_missing(unit)) input_errors::stop_at_end(unit, "the ParaSol control values");
}

// The SCE-UA search with scoring mode `mode` (0, or 3 to add the percent
// biases of every run); returns the number of runs it made.
inline std::int32_t search(const ParasolControl& c, MethodTables& t, std::int32_t npar, std::int32_t nobj,
                           std::int32_t nresp, std::int32_t mode, std::int32_t& seed) {
    std::int32_t runs = 0;
    double best = 0.0;
    // The search may set the population size from the complexes.
    std::int32_t npop = c.npop;
    parasolopt(npar, nobj, nresp, npop, mode, c.ngs, c.npg, c.nps, c.nspl, c.maxruns, c.kstop, c.pctchg, seed,
               c.ncrit, runs, t.parcode.data(), t.bounds.data(), t.ncount.data(), t.list.data(), t.objdef.data(),
               t.thr.data(), t.respdef.data(), best, t.imethod.data(), t.ofmin.data(), t.nobs.data(), t.var.data(),
               c.ilevel, c.iunc, c.nclass);
    return runs;
}

// The selection of every parameter set of the `runs` runs whose criterion
// lies within the threshold of the best one.
inline void select_good_sets(const ParasolControl& c, MethodTables& t, std::int32_t npar, std::int32_t nobj,
                             std::int32_t nresp, std::int32_t runs) {
    std::int32_t total_observations = 0;
    parasolunc(nobj, c.ncrit, npar, runs, c.iunc, c.ilevel, t.bounds.data(), t.names.data(), total_observations,
               t.ofmin.data(), t.nobs.data(), c.nclass, nresp);
}

inline void write_successful_end(int report) {
    io::write_list(report);
    io::write_list(report, "*** AUTOCALIBRATION SUCCESSFULLY ENDED ***");
    io::write_list(report);
}

}  // namespace tavisk::parasol_methods
