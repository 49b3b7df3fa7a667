// The ParaSol uncertainty step: every run of the search is a sample of the
// parameter space; the runs whose criterion lies within a chi-square or
// Bayesian threshold of the lowest one are the good parameter sets. The step
// reads the per-run files from their start, so it can run in the middle of a
// search, at its end, or alone on the files of an earlier search.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.hpp"
#include "analysis/parasol_shared.hpp"
#include "input/input_errors.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"

namespace tavisk {

namespace parasol_files {

void check_criterion_controls(std::int32_t npar, std::int32_t nobj, std::int32_t ncrit, const std::int32_t* nobs) {
    // The per-run records hold at most 100 values, and so does the sort's
    // work table.
    if (npar < 1 || npar > max_parameters)
        stop_run("ParaSol: changepar.dat holds " + std::to_string(npar) + " parameters; the method needs 1 to " +
                 std::to_string(max_parameters));
    if (nobj < 1 || nobj > max_objectives)
        stop_run("ParaSol: objmet.dat holds " + std::to_string(nobj) + " objective functions; the method needs 1 to " +
                 std::to_string(max_objectives));
    if (ncrit < 1 || ncrit > nobj)
        stop_run("parasolin.dat: the criterion takes the first " + std::to_string(ncrit) +
                 " objective functions, but objmet.dat holds " + std::to_string(nobj) +
                 "; give 0 (all) or a number from 1 to " + std::to_string(nobj));
    for (std::int32_t j = 1; j <= ncrit; ++j)
        if (nobs[j - 1] < 1)
            stop_run("ParaSol: objective function " + std::to_string(j) +
                     " of objmet.dat matches no observation of its output point; the criterion divides by the "
                     "number of observations (check the dates and the missing values of the observed file)");
}

void check_threshold_controls(std::int32_t iunc, std::int32_t ilevel, std::int32_t nclass, std::int32_t npar,
                              std::int32_t ncrit, const std::int32_t* nobs) {
    if (iunc != 1 && iunc != 2)
        stop_run("parasolin.dat: threshold method " + std::to_string(iunc) +
                 " in record 9; it must be 1 (chi-square) or 2 (Bayesian)");
    if (ilevel < 1 || ilevel > 3)
        stop_run("parasolin.dat: probability level " + std::to_string(ilevel) +
                 " in record 10; it must be 1 (90 %), 2 (95 %) or 3 (97.5 %)");
    if (iunc == 2 && nclass < 1)
        stop_run("parasolin.dat: " + std::to_string(nclass) +
                 " classes per parameter in record 12; the Bayesian threshold needs at least 1");
    if (iunc == 1) {
        long observations = 0;
        for (std::int32_t j = 1; j <= ncrit; ++j) observations += nobs[j - 1];
        if (observations <= npar)
            stop_run("ParaSol: the chi-square threshold needs more observations than parameters; the criterion's "
                     "objective functions match " +
                     std::to_string(observations) + " observations for " + std::to_string(npar) + " parameters");
    }
}

void criterion_weights(const double* ofmin, const std::int32_t* nobs, std::int32_t ncrit, double* w) {
    for (std::int32_t j = 1; j <= ncrit; ++j) {
        if (!(ofmin[j - 1] >= 0.0))
            stop_run("ParaSol: the smallest value of objective function " + std::to_string(j) + " over the runs is " +
                     std::to_string(ofmin[j - 1]) +
                     "; the criterion weighs every objective function by its smallest value and needs it at least 0");
        w[j - 1] = ofmin[j - 1] / nobs[j - 1];
    }
}

bool exact_fit(const double* ofmin, std::int32_t ncrit) {
    for (std::int32_t j = 0; j < ncrit; ++j)
        if (ofmin[j] == 0.0) return true;
    return false;
}

void continue_after(int unit, long records) {
    if (!io::is_open(unit)) return;
    io::rewind(unit);
    std::vector<std::string> kept;
    std::string_view record;
    for (long r = 0; r < records && io::next_record(unit, record); ++r) kept.emplace_back(record);
    io::rewind(unit);
    for (const std::string& line : kept) io::append_record(unit, line);
}

}  // namespace parasol_files

namespace {

namespace files = parasol_files;

io::Item doubles(double* v, std::int32_t count) {
    return io::Item{io::ItemKind::real64, v, static_cast<std::size_t>(count), 1, 0};
}

// A record "(i5,100e12.5)" of a run number and values.
void read_run_values(int unit, std::int32_t& run, double* v, std::int32_t count) {
    const io::Item list[] = {io::item(run), doubles(v, count)};
    io::read_format_items(unit, "(i5,100e12.5)", std::span<const io::Item>(list, 2), false);
}
void write_run_values(int unit, std::string_view format, std::int32_t run, const double* v, std::int32_t count) {
    const io::Item list[] = {io::item(run), doubles(const_cast<double*>(v), count)};
    io::write_format_items(unit, format, std::span<const io::Item>(list, 2));
}
// A row of values "(5x,100e12.5)" or "(5x,100f12.5)".
void write_row(int unit, std::string_view format, const double* v, std::int32_t count) {
    const io::Item list[] = {doubles(const_cast<double*>(v), count)};
    io::write_format_items(unit, format, std::span<const io::Item>(list, 1));
}

// The record of "sceparobj.dat": run number, 0, the parameter values and the
// criterion.
void write_parameter_criterion(std::int32_t run, const double* x, std::int32_t npar, float g) {
    std::int32_t zero = 0;
    const io::Item list[] = {io::item(run), io::item(zero), doubles(const_cast<double*>(x), npar), io::item(g)};
    io::write_format_items(files::parameter_criterion, "(2i5,100e12.5)", std::span<const io::Item>(list, 4));
}
void read_parameter_criterion(std::int32_t& run, double* x, std::int32_t npar, float& g) {
    std::int32_t zero = 0;
    const io::Item list[] = {io::item(run), io::item(zero), doubles(x, npar), io::item(g)};
    io::read_format_items(files::parameter_criterion, "(2i5,100e12.5)", std::span<const io::Item>(list, 4), false);
}

// Passes over the record of run 0 (the base run) of "sceobjf.out".
void skip_base_run() {
    std::int32_t run = 0;
    io::read_fmt(files::objective_values, "(i5)", run);
}

// The threshold criterion of a run: no factor for the sum of the scales, and
// every partial sum kept in single precision. An objective of scale 0 (an
// exact fit) adds nothing to a run that fits it too and puts any other run
// beyond every threshold.
float threshold_criterion(const double* f, const double* w, std::int32_t ncrit) {
    float sum = 0.0f;
    for (std::int32_t j = 0; j < ncrit; ++j) {
        if (w[j] > 0.0)
            sum = static_cast<float>(static_cast<double>(sum) + f[j] / (2.0 * w[j]));
        else if (f[j] > 0.0)
            return files::unfit_criterion;
    }
    return sum;
}

float probability_of_level(std::int32_t ilevel) {
    switch (ilevel) {
        case 1: return 0.9f;
        case 2: return 0.95f;
        default: return 0.975f;
    }
}

// One pass over runs 1..nrun of "sceobjf.out" and "scepar.out": the
// criterion of every run into "sceparobj.dat", the lowest one and its run.
// `each` sees the run number, its parameter values and its criterion.
template <class Each>
void score_runs(const double* ofmin, const std::int32_t* nobs, std::int32_t npar, std::int32_t ncrit,
                std::int32_t nrun, float& lowest, std::vector<double>& best_x, std::int32_t& best_run, Each each) {
    std::vector<double> w(static_cast<std::size_t>(ncrit));
    files::criterion_weights(ofmin, nobs, ncrit, w.data());
    std::vector<double> of(static_cast<std::size_t>(ncrit)), x(static_cast<std::size_t>(npar));
    lowest = 1e10f;
    best_x.assign(static_cast<std::size_t>(npar), 0.0);
    best_run = 0;
    for (std::int32_t r = 1; r <= nrun; ++r) {
        std::int32_t run_read = 0;
        read_run_values(files::objective_values, run_read, of.data(), ncrit);
        read_run_values(files::parameter_values, run_read, x.data(), npar);
        const float g = threshold_criterion(of.data(), w.data(), ncrit);
        each(r, x.data(), g);
        if (g < lowest) {
            lowest = g;
            best_x = x;
            best_run = r;
        }
        write_parameter_criterion(r, x.data(), npar, g);
    }
}

void write_best(std::int32_t run, std::vector<double>& x) {
    write_run_values(files::best_parameters, "(1i5,100e12.5)", run, x.data(), static_cast<std::int32_t>(x.size()));
}

// Extremes that start from the first value they see (start holds until then).
struct Extremes {
    std::vector<double> low, high;
    std::vector<bool> seen;
    Extremes(std::int32_t n, double low_start, double high_start)
        : low(static_cast<std::size_t>(n), low_start), high(static_cast<std::size_t>(n), high_start),
          seen(static_cast<std::size_t>(n), false) {}
    void add(const double* v) {
        for (std::size_t k = 0; k < low.size(); ++k) {
            if (!seen[k] || v[k] < low[k]) low[k] = v[k];
            if (!seen[k] || v[k] > high[k]) high[k] = v[k];
            seen[k] = true;
        }
    }
};

}  // namespace

void sorteer5(double* m, std::int32_t* id, std::int32_t n) {
    if (n < 2) return;
    // The exchange sort of the method swaps neighbours only when the second
    // key is strictly smaller: a stable sort on the key gives the same order
    // in n log n instead of n squared comparisons.
    std::vector<std::int32_t> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [m](std::int32_t a, std::int32_t b) { return m[b] > m[a]; });
    std::vector<double> columns(static_cast<std::size_t>(n) * 3);
    std::vector<std::int32_t> ids(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t from = order[static_cast<std::size_t>(i)];
        for (std::int32_t c = 0; c < 3; ++c)
            columns[static_cast<std::size_t>(i + c * n)] = m[from + static_cast<std::ptrdiff_t>(c) * n];
        ids[static_cast<std::size_t>(i)] = id[from];
    }
    std::copy(columns.begin(), columns.end(), m);
    std::copy(ids.begin(), ids.end(), id);
}

void xiunc(const double* ofmin, const std::int32_t* nobs, std::int32_t npar, std::int32_t ncrit, std::int32_t ilevel,
           std::int32_t nrun, float& threshold, float& lowest) {
    io::rewind(files::response_values);
    io::rewind(files::objective_values);
    io::rewind(files::parameter_values);
    io::rewind(files::best_parameters);
    io::rewind(files::parameter_criterion);
    skip_base_run();
    std::vector<double> best_x;
    std::int32_t best_run = 0;
    score_runs(ofmin, nobs, npar, ncrit, nrun, lowest, best_x, best_run, [](std::int32_t, const double*, float) {});
    write_best(best_run, best_x);
    const float q = xisquare(ilevel, npar);
    std::int32_t observations = 0;
    for (std::int32_t j = 0; j < ncrit; ++j) observations += nobs[j];
    // No degrees of freedom would divide by zero or turn the threshold below
    // the lowest criterion.
    if (observations <= npar)
        stop_run("ParaSol: the chi-square threshold needs more observations than parameters; the criterion's "
                 "objective functions match " +
                 std::to_string(observations) + " observations for " + std::to_string(npar) + " parameters");
    threshold = lowest * (1.0f + q / static_cast<float>(observations - npar));
}

void bayes(std::int32_t nclass, const double* ofmin, const std::int32_t* nobs, std::int32_t npar, std::int32_t ncrit,
           std::int32_t ilevel, std::int32_t nrun, float& threshold, float& lowest, const double* bounds) {
    if (nclass < 1)
        stop_run("parasolin.dat: " + std::to_string(nclass) +
                 " classes per parameter in record 12; the Bayesian threshold needs at least 1");
    io::rewind(files::response_values);
    io::rewind(files::objective_values);
    io::rewind(files::parameter_values);
    io::rewind(files::parameter_criterion);
    skip_base_run();
    const float p = probability_of_level(ilevel);
    std::vector<double> w(static_cast<std::size_t>(ncrit));
    files::criterion_weights(ofmin, nobs, ncrit, w.data());
    for (std::int32_t j = 0; j < ncrit; ++j) io::write_list(files::report, w[static_cast<std::size_t>(j)], ofmin[j], nobs[j]);

    const std::size_t runs = static_cast<std::size_t>(nrun > 0 ? nrun : 0);
    const std::size_t parameters = static_cast<std::size_t>(npar);
    // Class of each run's value of each parameter, and the count of runs in
    // each class of each parameter.
    std::vector<std::int32_t> run_class(runs * parameters);
    std::vector<std::int32_t> counts(static_cast<std::size_t>(nclass) * parameters, 0);
    std::vector<float> g(runs);
    std::vector<double> best_x;
    std::int32_t best_run = 0;
    score_runs(ofmin, nobs, npar, ncrit, nrun, lowest, best_x, best_run, [&](std::int32_t r, const double* x, float gr) {
        g[static_cast<std::size_t>(r - 1)] = gr;
        for (std::int32_t k = 0; k < npar; ++k) {
            const double lo = bounds[2 * k], hi = bounds[2 * k + 1];
            // A value read back from its record may lie a rounding below the
            // lower bound or above the upper one; a fixed parameter has one
            // class.
            std::int32_t c = 1;
            if (hi > lo) {
                const double position = std::floor((x[k] - lo) * nclass / (hi - lo)) + 1.0;
                c = position < 1.0 ? 1 : position > nclass ? nclass : static_cast<std::int32_t>(position);
            }
            run_class[static_cast<std::size_t>(r - 1) * parameters + static_cast<std::size_t>(k)] = c;
            ++counts[static_cast<std::size_t>(c - 1) + static_cast<std::size_t>(nclass) * static_cast<std::size_t>(k)];
        }
    });
    // Follows the record that the search has just written.
    write_best(best_run, best_x);

    // Density weight: the geometric mean over the parameters of the expected
    // count per class over the count in the run's class, summed as
    // logarithms so that many parameters cannot overflow the product.
    // Likelihood weight: exp(lowest - g).
    std::vector<double> m(runs * 3);
    std::vector<std::int32_t> ids(runs);
    const float expected = static_cast<float>(nrun) / static_cast<float>(nclass);
    float total = 0.0f;
    for (std::size_t r = 0; r < runs; ++r) {
        float log_sum = 0.0f;
        for (std::size_t k = 0; k < parameters; ++k) {
            const std::int32_t c = run_class[r * parameters + k];
            const float in_class =
                static_cast<float>(counts[static_cast<std::size_t>(c - 1) + static_cast<std::size_t>(nclass) * k]);
            log_sum += std::log(expected / in_class);
        }
        const float d = std::exp(log_sum / static_cast<float>(npar));
        const float e = std::exp(lowest - g[r]);
        total += d * e;
        m[r] = g[r];
        m[r + runs] = d;
        m[r + 2 * runs] = e;
        ids[r] = static_cast<std::int32_t>(r + 1);
    }
    sorteer5(m.data(), ids.data(), nrun > 0 ? nrun : 0);
    // The threshold is the criterion at which the cumulative weight passes
    // the probability level; the last run's when rounding keeps it below.
    threshold = runs > 0 ? static_cast<float>(m[runs - 1]) : lowest;
    float cumulative = 0.0f;
    for (std::size_t r = 0; r < runs; ++r) {
        cumulative += static_cast<float>(m[r + runs]) * static_cast<float>(m[r + 2 * runs]) / total;
        if (cumulative > p) {
            threshold = static_cast<float>(m[r]);
            break;
        }
    }
}

void parasolunc(std::int32_t nobj, std::int32_t ncrit, std::int32_t npar, std::int32_t nrun, std::int32_t iunc,
                std::int32_t ilevel, const double* bounds, const Text<10>* /*names*/, std::int32_t& total_observations,
                double* ofmin, const std::int32_t* nobs, std::int32_t nclass, std::int32_t nresp) {
    files::check_criterion_controls(npar, nobj, ncrit, nobs);
    files::check_threshold_controls(iunc, ilevel, nclass, npar, ncrit, nobs);
    const int report = files::report;
    io::write_list(report);
    io::write_list(report);
    io::write_list(report, "*** UNCERTAINTY ANALYSIS RESULT ***");
    io::write_list(report);
    total_observations = 0;
    for (std::int32_t j = 0; j < nobj; ++j) total_observations += nobs[j];

    float threshold = 0.0f, lowest = 0.0f;
    if (iunc == 1) {
        io::write_list(report, "Results using Xi squared statistics");
        xiunc(ofmin, nobs, npar, ncrit, ilevel, nrun, threshold, lowest);
    } else {
        io::write_list(report, "Results using Bayesian statistics");
        bayes(nclass, ofmin, nobs, npar, ncrit, ilevel, nrun, threshold, lowest, bounds);
    }

    // The extremes over all runs and over the good runs. The objective
    // extremes start at +-1e20 (single precision); the response maxima start
    // from the first value (responses may all be negative).
    const double big = static_cast<double>(1e20f);
    Extremes all_objectives(nobj, big, -big), good_objectives(nobj, big, -big);
    Extremes all_responses(nresp, big, 0.0), good_responses(nresp, big, 0.0);
    std::vector<double> good_low(static_cast<std::size_t>(npar)), good_high(static_cast<std::size_t>(npar));
    for (std::int32_t k = 0; k < npar; ++k) {
        good_low[static_cast<std::size_t>(k)] = bounds[2 * k + 1];
        good_high[static_cast<std::size_t>(k)] = bounds[2 * k];
    }
    io::write_list(files::stdio, "objective function limit", threshold);

    io::rewind(files::response_values);
    io::rewind(files::objective_values);
    io::rewind(files::parameter_criterion);
    io::rewind(files::good_parameters);
    io::rewind(files::good_responses);
    io::rewind(files::good_objectives);
    skip_base_run();

    std::vector<double> of(static_cast<std::size_t>(nobj)), x(static_cast<std::size_t>(npar));
    std::vector<double> responses(static_cast<std::size_t>(nresp > 0 ? nresp : 1), 0.0);
    bool responses_left = io::is_open(files::response_values);
    long responses_read = 0;
    std::int32_t selections = 0;
    const float good_ratio = 1.01f;
    for (std::int32_t r = 1; r <= nrun; ++r) {
        std::int32_t run_read = 0;
        read_run_values(files::objective_values, run_read, of.data(), nobj);
        float g = 0.0f;
        read_parameter_criterion(run_read, x.data(), npar, g);
        bool response_read = false;
        if (responses_left) {
            const io::Item list[] = {io::item(run_read), doubles(responses.data(), nresp)};
            const int status = io::read_format_items(files::response_values, "(i5,100e12.5)",
                                                     std::span<const io::Item>(list, 2), true);
            if (status == io::iostat_end) {
                responses_left = false;
            } else if (status != io::iostat_ok) {
                input_errors::refuse_record(files::response_values,
                                            "expected a run number of 5 columns and responses of 12 columns each");
            } else {
                response_read = true;
                ++responses_read;
            }
        }
        all_objectives.add(of.data());
        if (response_read) all_responses.add(responses.data());
        // A lowest criterion of 0 (exact fits) gives the threshold 0: the good
        // runs are the exact fits.
        const bool good =
            g < files::unfit_criterion && (threshold > 0.0f ? g / threshold <= good_ratio : g <= threshold);
        if (good) {
            for (std::int32_t k = 0; k < npar; ++k) {
                const std::size_t kk = static_cast<std::size_t>(k);
                if (x[kk] < good_low[kk]) good_low[kk] = x[kk];
                if (x[kk] > good_high[kk]) good_high[kk] = x[kk];
            }
            good_objectives.add(of.data());
            write_run_values(files::good_objectives, "(i5,100e12.5)", r, of.data(), nobj);
            write_run_values(files::good_parameters, "(i5,100e12.5)", r, x.data(), npar);
            if (nresp >= 1) {
                write_run_values(files::good_responses, "(i5,100e12.5)", r, responses.data(), nresp);
                good_responses.add(responses.data());
            }
            ++selections;
        }
    }

    // Width of the good sets as a percentage of the whole range. A fixed
    // parameter (equal bounds) has no range to measure against.
    std::vector<double> parameter_share(static_cast<std::size_t>(npar));
    for (std::int32_t k = 0; k < npar; ++k) {
        const std::size_t kk = static_cast<std::size_t>(k);
        const double width = bounds[2 * k + 1] - bounds[2 * k];
        parameter_share[kk] = width > 0.0 ? 100.0 * (good_high[kk] - good_low[kk]) / width : 0.0;
    }
    std::vector<double> response_share(static_cast<std::size_t>(nresp > 0 ? nresp : 1), 0.0);
    for (std::int32_t k = 0; k < nresp; ++k) {
        const std::size_t kk = static_cast<std::size_t>(k);
        const double width = all_responses.high[kk] - all_responses.low[kk];
        response_share[kk] =
            static_cast<float>(width) > 1e-6f ? 100.0 * (good_responses.high[kk] - good_responses.low[kk]) / width : 0.0;
    }

    const std::string_view values = "(5x,100e12.5)";
    const std::string_view shares = "(5x,100f12.5)";
    io::write_list(report, "*****statistics of the entire space*****");
    io::write_list(report, "minimum global objective function", lowest);
    io::write_list(report, "total number of runs = ", nrun);
    io::write_list(report, "minimum objective functions");
    write_row(report, values, all_objectives.low.data(), nobj);
    io::write_list(report, "maximum objective function values");
    write_row(report, values, all_objectives.high.data(), nobj);
    io::write_list(report);
    io::write_list(report, "minimum output values");
    write_row(report, values, all_responses.low.data(), nresp);
    io::write_list(report, "maximum output values");
    write_row(report, values, all_responses.high.data(), nresp);
    io::write_list(report);
    io::write_list(report, "*****statistics of selected space  *****");
    if (ilevel == 1) io::write_list(report, "90% probability uncertainty analysis");
    if (ilevel == 2) io::write_list(report, "95% probability uncertainty analysis");
    if (ilevel == 3) io::write_list(report, "97.5% probability uncertainty analysis");
    io::write_list(report, " Total number of observations = ", total_observations);
    io::write_list(report, " Number of free parameters = ", npar);
    io::write_list(report, " Limit on global objective function = ", threshold);
    io::write_list(report, " number of selections", selections);
    io::write_list(files::stdio, " number of selections", selections);
    io::write_list(report);
    io::write_list(report, "minimum parameter values");
    write_row(report, values, good_low.data(), npar);
    io::write_list(report, "maximum parameter values");
    write_row(report, values, good_high.data(), npar);
    io::write_list(report, "percentage of range ");
    write_row(report, shares, parameter_share.data(), npar);
    io::write_list(report);
    io::write_list(report, "mimimum objective function values");
    write_row(report, values, good_objectives.low.data(), nobj);
    io::write_list(report, "maximum objective function values");
    write_row(report, values, good_objectives.high.data(), nobj);
    io::write_list(report);
    io::write_list(report, "minimum output values");
    write_row(report, values, good_responses.low.data(), nresp);
    io::write_list(report, "maximum output values");
    write_row(report, values, good_responses.high.data(), nresp);
    io::write_list(report, "percentage of range");
    write_row(report, shares, response_share.data(), nresp);

    // From now on the search weighs the objectives by the minima over its own
    // runs (the base run is not among them).
    for (std::int32_t j = 0; j < nobj; ++j) ofmin[j] = all_objectives.low[static_cast<std::size_t>(j)];

    // The runs that follow write on after the records read here.
    files::continue_after(files::objective_values, static_cast<long>(nrun) + 1);
    files::continue_after(files::parameter_values, nrun);
    files::continue_after(files::response_values, responses_read);
}

}  // namespace tavisk

extern "C" {
// The names (10 characters each) are passed through and not used.
TAVISK_EXPORT void parasolunc_(std::int32_t* nobj, std::int32_t* ncrit, std::int32_t* npar, std::int32_t* nrun,
                               std::int32_t* iunc, std::int32_t* ilevel, double* bounds, char* names,
                               std::int32_t* total_observations, double* ofmin, std::int32_t* nobs,
                               std::int32_t* nclass, std::int32_t* nresp, std::size_t /*names_length*/) {
    tavisk::parasolunc(*nobj, *ncrit, *npar, *nrun, *iunc, *ilevel, bounds,
                       reinterpret_cast<const tavisk::Text<10>*>(names), *total_observations, ofmin, nobs, *nclass,
                       *nresp);
}
TAVISK_EXPORT void xiunc_(double* ofmin, std::int32_t* nobs, std::int32_t* npar, std::int32_t* ncrit,
                          std::int32_t* ilevel, std::int32_t* nrun, float* threshold, float* lowest) {
    tavisk::xiunc(ofmin, nobs, *npar, *ncrit, *ilevel, *nrun, *threshold, *lowest);
}
TAVISK_EXPORT void bayes_(std::int32_t* nclass, double* ofmin, std::int32_t* nobs, std::int32_t* npar,
                          std::int32_t* ncrit, std::int32_t* ilevel, std::int32_t* nrun, float* threshold,
                          float* lowest, double* bounds) {
    tavisk::bayes(*nclass, ofmin, nobs, *npar, *ncrit, *ilevel, *nrun, *threshold, *lowest, bounds);
}
TAVISK_EXPORT void sorteer5_(double* m, std::int32_t* id, std::int32_t* n) { tavisk::sorteer5(m, id, *n); }
}
