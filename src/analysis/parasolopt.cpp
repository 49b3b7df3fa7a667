// The shuffled complex evolution search of the ParaSol calibration. Every
// trial point is a whole model run; the criterion that ranks the points
// weighs each objective function by its smallest value so far, and every run
// leaves its record in the per-run files so that the uncertainty step can
// select all good parameter sets afterwards.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.hpp"
#include "analysis/parasol_shared.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"

namespace tavisk {

namespace detail {
SearchEvaluator search_evaluator = nullptr;
SearchUncertaintyStep search_uncertainty_step = &parasolunc;
}  // namespace detail

namespace {

namespace files = parasol_files;

// Measure of the signed percent bias, whose smallest value can be 0 or
// negative.
constexpr std::int32_t signed_bias_measure = 8;
// Measure of the plain sum of squared residuals, the one that has a
// Nash-Sutcliffe efficiency.
constexpr std::int32_t squared_residuals_measure = 1;
// A point that must lie in the box is drawn again; this many draws of one
// value without success means that no value can be drawn there.
constexpr long most_draws = 1000000;

io::Item doubles(const double* v, std::int32_t count, std::ptrdiff_t stride = 1) {
    return io::Item{io::ItemKind::real64, const_cast<double*>(v), static_cast<std::size_t>(count), stride, 0};
}

// A record of a run number and values, e.g. "(i5, 100e12.5)".
void write_run_values(int unit, std::string_view format, std::int32_t run, const double* v, std::int32_t count,
                      std::ptrdiff_t stride = 1) {
    const io::Item list[] = {io::item(run), doubles(v, count, stride)};
    io::write_format_items(unit, format, std::span<const io::Item>(list, 2));
}

// The criterion of a run from its objective values f(1..ncrit), with the
// scaled values f(j) / (2 w(j)) that "scegoc.out" records. An objective of
// scale 0 has been fitted exactly by some run: it adds nothing to a run that
// fits it too, and a run that does not is unfit.
double criterion(const double* f, const double* w, double weight_sum, std::int32_t ncrit, double* scaled) {
    double sum = 0.0;
    bool fits = true;
    for (std::int32_t j = 0; j < ncrit; ++j) {
        if (w[j] > 0.0) {
            scaled[j] = f[j] / (2.0 * w[j]);
        } else {
            scaled[j] = f[j] > 0.0 ? files::unfit_criterion : 0.0;
            if (f[j] > 0.0) fits = false;
        }
        sum += scaled[j];
    }
    return fits ? weight_sum * sum : static_cast<double>(files::unfit_criterion);
}

void write_scaled(std::int32_t run, const double* scaled, std::int32_t ncrit, double g) {
    std::vector<double> values(scaled, scaled + ncrit);
    values.push_back(g);
    write_run_values(files::scaled_values, "(i5, 41e12.5)", run, values.data(), ncrit + 1);
}

void lower_minima(double* ofmin, const double* of, std::int32_t ncrit) {
    for (std::int32_t j = 0; j < ncrit; ++j)
        if (of[j] < ofmin[j]) ofmin[j] = of[j];
}

double sum_of(const double* w, std::int32_t n) {
    double total = 0.0;
    for (std::int32_t j = 0; j < n; ++j) total += w[j];
    return total;
}

// The objective values of the plain simulation that ran before the analysis.
void score_base_run(double* of, std::int32_t nobj, const std::int32_t* objdef, std::int32_t imode) {
    if (detail::search_evaluator != nullptr) {
        detail::search_evaluator(nullptr, 0, of, nobj);
        write_run_values(files::objective_values, "(i5, 100e12.5)", 0, of, nobj);
        return;
    }
    objfunctn(of, nobj, objdef, 0, imode);
}

// The Nash-Sutcliffe efficiency of each sum of squared residuals at its
// smallest value. An objective without observations or with a constant
// observed series has none, and its line is left out.
void write_efficiencies(const char* label, std::int32_t nobj, const std::int32_t* objdef, const double* ofmin,
                        const std::int32_t* nobs, const double* variances) {
    for (std::int32_t j = 1; j <= nobj; ++j) {
        if (objdef[4 * (j - 1) + 1] != squared_residuals_measure) continue;
        if (nobs[j - 1] < 1 || !(variances[j - 1] > 0.0)) continue;
        const double efficiency = 1.0 - ofmin[j - 1] / nobs[j - 1] / variances[j - 1];
        io::write_list(files::report, label, j, "=", efficiency);
    }
}

// The population, or a complex or sub-complex of it: n points with their
// parameter values (n by npar), objective values (n by ncrit), criterion and
// run number, in tables of n rows.
struct Points {
    std::int32_t n = 0, npar = 0, ncrit = 0;
    std::vector<double> x, f, g;
    std::vector<std::int32_t> id;

    Points(std::int32_t rows, std::int32_t parameters, std::int32_t criteria)
        : n(rows), npar(parameters), ncrit(criteria),
          x(static_cast<std::size_t>(rows) * static_cast<std::size_t>(parameters)),
          f(static_cast<std::size_t>(rows) * static_cast<std::size_t>(criteria)),
          g(static_cast<std::size_t>(rows)), id(static_cast<std::size_t>(rows)) {}

    double& xv(std::int32_t i, std::int32_t k) { return x[cell(i, k)]; }
    double& fv(std::int32_t i, std::int32_t j) { return f[cell(i, j)]; }
    std::size_t cell(std::int32_t i, std::int32_t k) const {
        return static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(n) * static_cast<std::size_t>(k - 1);
    }
    void sort() { sort3(n, npar, x.data(), g.data(), f.data(), id.data(), ncrit); }
    // Point i of this set becomes point t of `to`.
    void copy_point(std::int32_t i, Points& to, std::int32_t t) {
        for (std::int32_t k = 1; k <= npar; ++k) to.xv(t, k) = xv(i, k);
        for (std::int32_t j = 1; j <= ncrit; ++j) to.fv(t, j) = fv(i, j);
        to.g[static_cast<std::size_t>(t - 1)] = g[static_cast<std::size_t>(i - 1)];
        to.id[static_cast<std::size_t>(t - 1)] = id[static_cast<std::size_t>(i - 1)];
    }
    void set_point(std::int32_t i, const double* values, const double* of, std::int32_t run) {
        for (std::int32_t k = 1; k <= npar; ++k) xv(i, k) = values[k - 1];
        for (std::int32_t j = 1; j <= ncrit; ++j) fv(i, j) = of[j - 1];
        id[static_cast<std::size_t>(i - 1)] = run;
    }
    void objectives_of(std::int32_t i, double* of) {
        for (std::int32_t j = 1; j <= ncrit; ++j) of[j - 1] = fv(i, j);
    }
};

// "bestpar.out" from its start: the run number and values of point 1.
void write_best(Points& pop) {
    io::rewind(files::best_parameters);
    write_run_values(files::best_parameters, "(i5,100e12.5)", pop.id[0], &pop.xv(1, 1), pop.npar, pop.n);
}

void check_search_sizes(std::int32_t ngs, std::int32_t npg, std::int32_t nps, std::int32_t nspl, std::int32_t kstop) {
    if (ngs < 1 || npg < 2 || nps < 2 || nps > npg || nspl < 1)
        stop_run("SCE-UA search: the complex sizes must be complexes >= 1, 2 <= points per sub-complex <= points "
                 "per complex, evolution steps >= 1; found " +
                 std::to_string(ngs) + " complexes, " + std::to_string(npg) + " points per complex, " +
                 std::to_string(nps) + " per sub-complex and " + std::to_string(nspl) + " steps");
    // The criterion history holds the last 20 shuffling loops.
    if (kstop < 0 || kstop > 19)
        stop_run("SCE-UA search: the number of shuffling loops over which the criterion must change is " +
                 std::to_string(kstop) + "; it must lie between 0 and 19");
}

void check_objectives(std::int32_t ncrit, const std::int32_t* objdef) {
    for (std::int32_t j = 1; j <= ncrit; ++j)
        if (objdef[4 * (j - 1) + 1] == signed_bias_measure)
            stop_run("objmet.dat: objective function " + std::to_string(j) +
                     " is the signed percent bias (measure 8), whose smallest value can be 0 or negative; the "
                     "ParaSol criterion weighs every objective function by its smallest value and needs it above 0. "
                     "Use the absolute percent bias (measure 9) or leave it out of the criterion");
}

}  // namespace

void functn(const double* x, std::int32_t npar, const std::int32_t* parcode, const std::int32_t* objects,
            const std::int32_t* ncount, std::int32_t nrun, std::int32_t nobj, const std::int32_t* objdef,
            std::int32_t nresp, const std::int32_t* respdef, double* thr, double* of, const std::int32_t* imethod,
            std::int32_t imode) {
    write_run_values(files::parameter_values, "(i5, 100e12.5)", nrun, x, npar);
    if (detail::search_evaluator != nullptr) {
        detail::search_evaluator(x, npar, of, nobj);
        write_run_values(files::objective_values, "(i5, 100e12.5)", nrun, of, nobj);
        return;
    }
    rerun(x, npar, parcode, objects, ncount, nrun, imethod, 0);
    objfunctn(of, nobj, objdef, nrun, imode);
    response(thr, nresp, respdef, nrun);
}

void chkcst(std::int32_t n, const double* x, const double* lo, const double* hi, std::int32_t& ibound) {
    ibound = 0;
    for (std::int32_t j = 0; j < n; ++j)
        if (x[j] < lo[j] || x[j] > hi[j]) {
            ibound = 1;
            return;
        }
}

void getpnt(std::int32_t npar, std::int32_t idist, std::int32_t& seed, double* x, const double* lo, const double* hi,
            const double* scale, const double* xi) {
    // An empty box would be drawn from for ever.
    for (std::int32_t j = 0; j < npar; ++j)
        if (!(lo[j] <= hi[j]))
            stop_run("parameter " + std::to_string(j + 1) + ": the lower bound " + std::to_string(lo[j]) +
                     " lies above the upper bound " + std::to_string(hi[j]) + ": no point can be drawn");
    for (;;) {
        for (std::int32_t j = 0; j < npar; ++j) {
            for (long draw = 1;; ++draw) {
                // Normal deviates for idist 2, uniform ones otherwise.
                const double u = idist == 2 ? gasdev(seed) : ran1(seed);
                x[j] = xi[j] + scale[j] * u * (hi[j] - lo[j]);
                if (x[j] >= lo[j] && x[j] <= hi[j]) break;
                if (draw >= most_draws)
                    stop_run("parameter " + std::to_string(j + 1) + ": no value inside its bounds after " +
                             std::to_string(most_draws) + " draws around " + std::to_string(xi[j]));
            }
        }
        std::int32_t ibound = 0;
        chkcst(npar, x, lo, hi, ibound);
        if (ibound == 0) return;
    }
}

void getpnt2(std::int32_t npar, std::int32_t& /*seed*/, double* x, const double* lo, const double* hi) {
    for (std::int32_t j = 0; j < npar; ++j) {
        if (x[j] < lo[j]) x[j] = lo[j];
        if (x[j] > hi[j]) x[j] = hi[j];
    }
}

void parstt2(std::int32_t npop, std::int32_t npar, const double* x, const double* /*unused*/, double* range,
             double& spread, std::int32_t& converged, const double* bounds) {
    // The mean of the logarithms runs over the parameters that can move: a
    // parameter fixed by equal bounds has no range to shrink (0/0) and must
    // not keep the population from converging.
    double log_sum = 0.0;
    std::int32_t free_parameters = 0;
    for (std::int32_t k = 1; k <= npar; ++k) {
        const double* column = x + static_cast<std::ptrdiff_t>(npop) * (k - 1);
        double largest = column[0], smallest = column[0];
        for (std::int32_t i = 1; i < npop; ++i) {
            if (column[i] > largest) largest = column[i];
            if (column[i] < smallest) smallest = column[i];
        }
        range[k - 1] = largest - smallest;
        const double width = bounds[2 * (k - 1) + 1] - bounds[2 * (k - 1)];
        if (!(width > 0.0)) continue;
        log_sum += std::log((largest - smallest) / width + 1e-20);
        ++free_parameters;
    }
    // With every parameter fixed, all points are the same point.
    spread = free_parameters > 0 ? std::exp(log_sum / free_parameters) : 0.0;
    converged = spread <= 0.001 ? 1 : 0;
}

void parasolcce(std::int32_t npar, std::int32_t nps, double* s, double* criteria, double* sf, const double* lo,
                const double* hi, std::int32_t& nrun, std::int32_t maxruns, const SearchRunArgs& run,
                std::int32_t ncrit, const double* w, double* ofmin, std::int32_t* ids) {
    auto sv = [&](std::int32_t i, std::int32_t k) -> double& {
        return s[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(nps) * static_cast<std::size_t>(k - 1)];
    };
    const double weight_sum = sum_of(w, ncrit);
    const double worst_criterion = criteria[nps - 1];
    std::vector<double> centroid(static_cast<std::size_t>(npar)), worst(static_cast<std::size_t>(npar));
    for (std::int32_t k = 1; k <= npar; ++k) {
        double sum = 0.0;
        for (std::int32_t i = 1; i < nps; ++i) sum += sv(i, k);
        centroid[static_cast<std::size_t>(k - 1)] = sum / (nps - 1);
        worst[static_cast<std::size_t>(k - 1)] = sv(nps, k);
    }
    std::vector<double> xnew(static_cast<std::size_t>(npar));
    std::vector<double> of(static_cast<std::size_t>(run.nobj > 0 ? run.nobj : 1));
    std::vector<double> scaled(static_cast<std::size_t>(ncrit));
    std::int32_t ibound = 0;
    std::int32_t unused_seed = 0;

    // The new point along the line from the worst point through the centroid.
    auto place = [&](double factor) {
        for (std::size_t k = 0; k < xnew.size(); ++k) xnew[k] = centroid[k] + factor * (centroid[k] - worst[k]);
    };
    auto into_box = [&] {
        chkcst(npar, xnew.data(), lo, hi, ibound);
        if (ibound != 0) getpnt2(npar, unused_seed, xnew.data(), lo, hi);
    };
    auto evaluate = [&]() {
        ++nrun;
        functn(xnew.data(), npar, run.parcode, run.objects, run.ncount, nrun, run.nobj, run.objdef, run.nresp,
               run.respdef, run.thr, of.data(), run.imethod, run.imode);
        lower_minima(ofmin, of.data(), ncrit);
        const double g = criterion(of.data(), w, weight_sum, ncrit, scaled.data());
        write_scaled(nrun, scaled.data(), ncrit, g);
        return g;
    };
    auto accept = [&](double g) {
        for (std::int32_t k = 1; k <= npar; ++k) sv(nps, k) = xnew[static_cast<std::size_t>(k - 1)];
        for (std::int32_t j = 1; j <= ncrit; ++j)
            sf[static_cast<std::size_t>(nps - 1) + static_cast<std::size_t>(nps) * static_cast<std::size_t>(j - 1)] =
                of[static_cast<std::size_t>(j - 1)];
        criteria[nps - 1] = g;
        ids[nps - 1] = nrun;
    };

    // Reflection of the worst point through the centroid.
    place(1.0);
    into_box();
    double g = evaluate();
    if (worst_criterion >= g) return accept(g);
    if (nrun >= maxruns) return;

    // Half reflection.
    place(0.5);
    into_box();
    g = evaluate();
    if (worst_criterion >= g) return accept(g);
    if (nrun >= maxruns) return;

    // Contraction towards the worst point, by the single-precision 0.2 of
    // the method. It lies between two points of the box.
    place(-static_cast<double>(0.2f));
    g = evaluate();
    if (worst_criterion >= g) return accept(g);
    if (nrun >= maxruns) return;

    // The contracted point once more, clamped when the half reflection left
    // the box, and kept whatever its criterion.
    if (ibound != 0) getpnt2(npar, unused_seed, xnew.data(), lo, hi);
    g = evaluate();
    accept(g);
}

void parasolopt(std::int32_t npar, std::int32_t nobj, std::int32_t nresp, std::int32_t& npop, std::int32_t imode,
                std::int32_t ngs, std::int32_t npg, std::int32_t nps, std::int32_t nspl, std::int32_t maxruns,
                std::int32_t kstop, double pctchg, std::int32_t seed, std::int32_t ncrit, std::int32_t& nrun,
                const std::int32_t* parcode, const double* bounds, const std::int32_t* ncount,
                const std::int32_t* objects, const std::int32_t* objdef, double* thr, const std::int32_t* respdef,
                double& best_criterion, const std::int32_t* imethod, double* ofmin, const std::int32_t* nobs,
                const double* variances, std::int32_t ilevel, std::int32_t iunc, std::int32_t nclass) {
    files::check_criterion_controls(npar, nobj, ncrit, nobs);
    files::check_threshold_controls(iunc, ilevel, nclass, npar, ncrit, nobs);
    check_search_sizes(ngs, npg, nps, nspl, kstop);
    check_objectives(ncrit, objdef);
    std::vector<double> lo(static_cast<std::size_t>(npar)), hi(static_cast<std::size_t>(npar));
    for (std::int32_t k = 0; k < npar; ++k) {
        lo[static_cast<std::size_t>(k)] = bounds[2 * k];
        hi[static_cast<std::size_t>(k)] = bounds[2 * k + 1];
        if (!(lo[static_cast<std::size_t>(k)] <= hi[static_cast<std::size_t>(k)]))
            stop_run("changepar.dat: parameter " + std::to_string(k + 1) + ": the lower bound " +
                     std::to_string(lo[static_cast<std::size_t>(k)]) + " lies above the upper bound " +
                     std::to_string(hi[static_cast<std::size_t>(k)]));
    }
    const std::vector<double> ones(static_cast<std::size_t>(npar), 1.0);
    const SearchRunArgs run{parcode, objects, ncount, nobj, objdef, nresp, respdef, thr, imethod, imode};

    io::write_list(files::stdio, " ENTER THE SCEUA SUBROUTINE --- ");
    std::int32_t loopno = 0;
    // A negative seed starts the generator's sequence again.
    std::int32_t search_seed = seed == std::numeric_limits<std::int32_t>::min() ? seed : -std::abs(seed);
    npop = ngs * npg;
    io::write_fmt(files::report,
                  "(//,2x,50(1h=),/,2x,'ENTER THE SHUFFLED COMPLEX EVOLUTION',        ' GLOBAL SEARCH',/,2x,50(1h=))");
    io::write_list(files::stdio, " ***  Evolution Loop Number ", loopno);

    std::vector<double> of(static_cast<std::size_t>(nobj));
    std::vector<double> w(static_cast<std::size_t>(ncrit)), scaled(static_cast<std::size_t>(ncrit));
    std::vector<double> x(static_cast<std::size_t>(npar));
    std::int32_t step_no = 0, complex_no = 0;
    std::int32_t total_observations = 0;

    enum class Stop { trial_limit, criterion, converged, exact_fit };
    // The stopping message, then point 1 once more in "bestpar.out".
    auto finish = [&](Stop why, Points* pop, double spread) {
        switch (why) {
            case Stop::trial_limit:
                io::write_fmt(files::report,
                              "(//,1x,'*** OPTIMIZATION SEARCH TERMINATED BECAUSE THE',           ' LIMIT ON THE MAXIMUM',/,5x,'NUMBER OF TRIALS ',i5,              ' EXCEEDED.  SEARCH WAS STOPPED AT',/,5x,'SUB-COMPLEX ',          i3,' OF COMPLEX ',i3,' IN SHUFFLING LOOP ',i3,' ***')",
                              maxruns, step_no, complex_no, loopno);
                break;
            case Stop::criterion:
                io::write_fmt(files::report,
                              "(//,1x,'*** OPTIMIZATION TERMINATED BECAUSE THE CRITERION',        ' VALUE HAS NOT CHANGED ',/,5x,f5.2,' PERCENT IN',i3,             ' SHUFFLING LOOPS ***')",
                              100.0 * pctchg, kstop);
                break;
            case Stop::converged:
                io::write_fmt(files::report,
                              "(//,1x,'*** OPTIMIZATION TERMINATED BECAUSE THE POPULATION',       ' HAS CONVERGED INTO ',/,4x,f5.2,' PERCENT OF THE',               ' FEASIBLE SPACE ***')",
                              100.0 * spread);
                break;
            case Stop::exact_fit:
                // No run can do better than an objective function of 0.
                io::write_fmt(files::report,
                              "(//,1x,'*** OPTIMIZATION TERMINATED BECAUSE RUN ',i5,' FITS THE',' OBSERVATIONS EXACTLY:',/,5x,'AN OBJECTIVE FUNCTION',' OF THE CRITERION IS 0 ***')",
                              pop != nullptr ? pop->id[0] : 0);
                break;
        }
        if (pop != nullptr) write_best(*pop);
    };

    // The base run: the plain simulation before the analysis.
    nrun = 0;
    score_base_run(of.data(), nobj, objdef, imode);
    best_criterion = 0.0;
    if (nrun >= maxruns) {
        // No trial point exists: "bestpar.out" keeps what it holds.
        finish(Stop::trial_limit, nullptr, 0.0);
        return;
    }
    for (std::int32_t j = 0; j < nobj; ++j) ofmin[j] = of[static_cast<std::size_t>(j)];
    write_efficiencies("Initial Nash-Sutcliff efficiency of OF", nobj, objdef, ofmin, nobs, variances);

    // The initial population, uniform in the box; the limit on runs may end
    // it early.
    std::vector<double> drawn_x, drawn_f;
    std::int32_t drawn = 0;
    for (std::int32_t i = 1; i <= npop; ++i) {
        ++nrun;
        getpnt(npar, 1, search_seed, x.data(), lo.data(), hi.data(), ones.data(), lo.data());
        functn(x.data(), npar, parcode, objects, ncount, nrun, nobj, objdef, nresp, respdef, thr, of.data(), imethod,
               imode);
        drawn_x.insert(drawn_x.end(), x.begin(), x.end());
        drawn_f.insert(drawn_f.end(), of.begin(), of.begin() + ncrit);
        lower_minima(ofmin, of.data(), ncrit);
        drawn = i;
        if (nrun >= maxruns) break;
    }
    npop = drawn;
    Points pop(npop, npar, ncrit);
    for (std::int32_t i = 1; i <= npop; ++i)
        pop.set_point(i, &drawn_x[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(npar)],
                      &drawn_f[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(ncrit)], i);

    // A minimum of 0 that no run of the population shares is the base run's:
    // the model fitted the observations before any change, and no parameter
    // set of the search stands for that run.
    for (std::int32_t j = 0; j < ncrit; ++j) {
        if (ofmin[j] != 0.0) continue;
        bool found = false;
        for (std::int32_t i = 0; i < npop && !found; ++i)
            found = drawn_f[static_cast<std::size_t>(i) * static_cast<std::size_t>(ncrit) + static_cast<std::size_t>(j)] == 0.0;
        if (!found)
            stop_run("ParaSol: the smallest value of objective function " + std::to_string(j + 1) +
                     " is 0, that of the base run: the model fits its observations before any parameter change, so "
                     "there is nothing to calibrate and no parameter set to keep as the best one");
    }

    // Scores of the initial population. The record of run 0 holds the scaled
    // values of the last run made.
    files::criterion_weights(ofmin, nobs, ncrit, w.data());
    double weight_sum = sum_of(w.data(), ncrit);
    const double last_criterion = criterion(of.data(), w.data(), weight_sum, ncrit, scaled.data());
    write_scaled(0, scaled.data(), ncrit, last_criterion);
    std::vector<double> point_of(static_cast<std::size_t>(ncrit));
    for (std::int32_t i = 1; i <= npop; ++i) {
        pop.objectives_of(i, point_of.data());
        pop.g[static_cast<std::size_t>(i - 1)] = criterion(point_of.data(), w.data(), weight_sum, ncrit, scaled.data());
        write_scaled(i, scaled.data(), ncrit, pop.g[static_cast<std::size_t>(i - 1)]);
    }

    // The summary that ends the initial population and every shuffling loop.
    std::vector<double> parameter_range(static_cast<std::size_t>(npar));
    const std::vector<double> unused_weights(static_cast<std::size_t>(npar), 0.5);
    double spread = 0.0;
    std::int32_t converged = 0;
    auto loop_summary = [&](bool initial) {
        parstt2(npop, npar, pop.x.data(), unused_weights.data(), parameter_range.data(), spread, converged, bounds);
        if (initial) {
            write_best(pop);
            io::write_fmt(files::report, "(/,1x,'RESULTS FOR LOOP ',i3,/,1x,22(1h-))", loopno);
        }
        io::write_list(files::report, "best result corresponds to simulation", pop.id[0]);
        io::write_fmt(files::report, "(/,1x,'LOOP',1x,'TRIALS',1x,'COMPLXS',2x,'PAR RNG')");
        io::write_fmt(files::report, "(i5,1x,i5,3x,i5,g10.3)", loopno, nrun, ngs, spread);
        write_efficiencies("Lowest Nash-Sutcliff efficiency of OF", nobj, objdef, ofmin, nobs, variances);
        detail::search_uncertainty_step(nobj, ncrit, npar, nrun, iunc, ilevel, bounds, nullptr, total_observations,
                                        ofmin, nobs, nclass, nresp);
        if (!initial) write_best(pop);
    };

    pop.sort();
    best_criterion = pop.g[0];
    loop_summary(true);
    if (files::exact_fit(ofmin, ncrit)) return finish(Stop::exact_fit, &pop, spread);
    if (nrun >= maxruns) return finish(Stop::trial_limit, &pop, spread);
    if (converged == 1) return finish(Stop::converged, &pop, spread);

    // Histories of the best criterion and of the objective minima over the
    // last 20 shuffling loops (position 20, index 19, the newest).
    double criterion_history[20] = {};
    std::vector<double> minimum_history(static_cast<std::size_t>(ncrit) * 20, 0.0);
    auto history_of = [&](std::int32_t j, std::int32_t position) -> double& {
        return minimum_history[static_cast<std::size_t>(j) * 20 + static_cast<std::size_t>(position - 1)];
    };
    auto relative_change = [](double reference, double value) {
        return std::fabs(reference - value) / (0.5 * std::fabs(reference + value));
    };

    // The scales of the objective minima so far, and every point's criterion
    // again with them.
    auto rescore = [&]() {
        files::criterion_weights(ofmin, nobs, ncrit, w.data());
        weight_sum = sum_of(w.data(), ncrit);
        for (std::int32_t i = 1; i <= npop; ++i) {
            pop.objectives_of(i, point_of.data());
            pop.g[static_cast<std::size_t>(i - 1)] =
                criterion(point_of.data(), w.data(), weight_sum, ncrit, scaled.data());
        }
    };

    Points members(npg, npar, ncrit);
    Points sub(nps, npar, ncrit);
    std::vector<std::int32_t> positions(static_cast<std::size_t>(nps));
    for (;;) {
        ++loopno;
        io::write_list(files::stdio, " ***  Evolution Loop Number ", loopno);

        // This loop's scales, and every criterion again with them.
        rescore();
        pop.sort();

        // Renewal: the ngs + 1 worst points give way to fresh random points.
        for (std::int32_t i = npop - ngs > 1 ? npop - ngs : 1; i <= npop; ++i) {
            ++nrun;
            getpnt(npar, 1, search_seed, x.data(), lo.data(), hi.data(), ones.data(), lo.data());
            functn(x.data(), npar, parcode, objects, ncount, nrun, nobj, objdef, nresp, respdef, thr, of.data(),
                   imethod, imode);
            pop.set_point(i, x.data(), of.data(), nrun);
            lower_minima(ofmin, of.data(), ncrit);
            pop.g[static_cast<std::size_t>(i - 1)] = criterion(of.data(), w.data(), weight_sum, ncrit, scaled.data());
            write_scaled(nrun, scaled.data(), ncrit, pop.g[static_cast<std::size_t>(i - 1)]);
        }
        pop.sort();

        for (complex_no = 1; complex_no <= ngs; ++complex_no) {
            // Every ngs-th point from position complex_no: the complex is
            // sorted as the population is.
            for (std::int32_t k = 1; k <= npg; ++k) pop.copy_point((k - 1) * ngs + complex_no, members, k);
            for (step_no = 1; step_no <= nspl; ++step_no) {
                // Sub-complex positions from a trapezoidal distribution that
                // favours the better points of the complex.
                if (nps == npg) {
                    for (std::int32_t k = 1; k <= nps; ++k) positions[static_cast<std::size_t>(k - 1)] = k;
                } else {
                    auto draw_position = [&] {
                        const double u = ran1(search_seed);
                        const double top = npg + 0.5;
                        return 1 + static_cast<std::int32_t>(
                                       std::floor(top - std::sqrt(top * top - npg * (npg + 1.0) * u)));
                    };
                    positions[0] = draw_position();
                    for (std::int32_t k = 2; k <= nps; ++k) {
                        std::int32_t candidate = 0;
                        bool taken = true;
                        while (taken) {
                            candidate = draw_position();
                            taken = false;
                            for (std::int32_t m = 1; m < k; ++m)
                                if (positions[static_cast<std::size_t>(m - 1)] == candidate) taken = true;
                        }
                        positions[static_cast<std::size_t>(k - 1)] = candidate;
                    }
                    sort1(nps, positions.data());
                }
                for (std::int32_t k = 1; k <= nps; ++k)
                    members.copy_point(positions[static_cast<std::size_t>(k - 1)], sub, k);
                parasolcce(npar, nps, sub.x.data(), sub.g.data(), sub.f.data(), lo.data(), hi.data(), nrun, maxruns,
                           run, ncrit, w.data(), ofmin, sub.id.data());
                for (std::int32_t k = 1; k <= nps; ++k)
                    sub.copy_point(k, members, positions[static_cast<std::size_t>(k - 1)]);
                members.sort();
                if (nrun >= maxruns) break;
            }
            for (std::int32_t k = 1; k <= npg; ++k) members.copy_point(k, pop, (k - 1) * ngs + complex_no);
            if (nrun >= maxruns) break;
        }

        // A run of this loop fitted an objective exactly: the points are
        // ranked again with its scale of 0, so that the exact fit leads.
        const bool exact = files::exact_fit(ofmin, ncrit);
        if (exact) rescore();
        pop.sort();
        best_criterion = pop.g[0];
        loop_summary(false);

        if (exact) return finish(Stop::exact_fit, &pop, spread);
        if (nrun >= maxruns) return finish(Stop::trial_limit, &pop, spread);
        // The criterion and every objective minimum must have changed by less
        // than pctchg over the last kstop loops.
        criterion_history[19] = best_criterion;
        if (loopno > kstop) {
            bool unchanged = relative_change(criterion_history[19 - kstop], best_criterion) < pctchg;
            for (std::int32_t j = 0; j < ncrit; ++j) {
                history_of(j, 20) = ofmin[j];
                if (!(relative_change(history_of(j, 20 - kstop), ofmin[j]) < pctchg)) unchanged = false;
            }
            if (unchanged) return finish(Stop::criterion, &pop, spread);
        }
        for (std::int32_t l = 0; l < 19; ++l) criterion_history[l] = criterion_history[l + 1];
        for (std::int32_t j = 0; j < ncrit; ++j)
            for (std::int32_t l = 1; l <= 19; ++l) history_of(j, l) = history_of(j, l + 1);
        if (converged == 1) return finish(Stop::converged, &pop, spread);
    }
}

}  // namespace tavisk

extern "C" {
TAVISK_EXPORT void parasolopt_(std::int32_t* npar, std::int32_t* nobj, std::int32_t* nresp, std::int32_t* npop,
                               std::int32_t* imode, std::int32_t* ngs, std::int32_t* npg, std::int32_t* nps,
                               std::int32_t* nspl, std::int32_t* maxruns, std::int32_t* kstop, double* pctchg,
                               std::int32_t* iseed, std::int32_t* ncrit, std::int32_t* nrun, std::int32_t* parcode,
                               double* bounds, std::int32_t* ncount, std::int32_t* objects, std::int32_t* objdef,
                               double* thr, std::int32_t* respdef, double* best, std::int32_t* imethod, double* ofmin,
                               std::int32_t* nobs, double* variances, std::int32_t* ilevel, std::int32_t* iunc,
                               std::int32_t* nclass) {
    tavisk::parasolopt(*npar, *nobj, *nresp, *npop, *imode, *ngs, *npg, *nps, *nspl, *maxruns, *kstop, *pctchg, *iseed,
                       *ncrit, *nrun, parcode, bounds, ncount, objects, objdef, thr, respdef, *best, imethod, ofmin,
                       nobs, variances, *ilevel, *iunc, *nclass);
}
TAVISK_EXPORT void parasolcce_(std::int32_t* npar, std::int32_t* nps, double* s, double* criteria, double* sf,
                               double* lo, double* hi, std::int32_t* nrun, std::int32_t* maxruns,
                               std::int32_t* parcode, std::int32_t* objects, std::int32_t* ncount,
                               std::int32_t* nobj, std::int32_t* objdef, std::int32_t* nresp, std::int32_t* respdef,
                               double* thr, std::int32_t* imethod, std::int32_t* imode, std::int32_t* ncrit, double* w,
                               double* ofmin, std::int32_t* ids) {
    const tavisk::SearchRunArgs run{parcode, objects, ncount, *nobj, objdef, *nresp, respdef, thr, imethod, *imode};
    tavisk::parasolcce(*npar, *nps, s, criteria, sf, lo, hi, *nrun, *maxruns, run, *ncrit, w, ofmin, ids);
}
TAVISK_EXPORT void functn_(double* x, std::int32_t* npar, std::int32_t* parcode, std::int32_t* objects,
                           std::int32_t* ncount, std::int32_t* nrun, std::int32_t* nobj, std::int32_t* objdef,
                           std::int32_t* nresp, std::int32_t* respdef, double* thr, double* of, std::int32_t* imethod,
                           std::int32_t* imode) {
    tavisk::functn(x, *npar, parcode, objects, ncount, *nrun, *nobj, objdef, *nresp, respdef, thr, of, imethod, *imode);
}
TAVISK_EXPORT void getpnt_(std::int32_t* npar, std::int32_t* idist, std::int32_t* seed, double* x, double* lo,
                           double* hi, double* scale, double* xi) {
    tavisk::getpnt(*npar, *idist, *seed, x, lo, hi, scale, xi);
}
TAVISK_EXPORT void getpnt2_(std::int32_t* npar, std::int32_t* seed, double* x, double* lo, double* hi) {
    tavisk::getpnt2(*npar, *seed, x, lo, hi);
}
TAVISK_EXPORT void chkcst_(std::int32_t* n, double* x, double* lo, double* hi, std::int32_t* ibound) {
    tavisk::chkcst(*n, x, lo, hi, *ibound);
}
TAVISK_EXPORT void parstt2_(std::int32_t* npop, std::int32_t* npar, double* x, double* unused, double* range,
                            double* spread, std::int32_t* converged, double* bounds) {
    tavisk::parstt2(*npop, *npar, x, unused, range, *spread, *converged, bounds);
}
}
