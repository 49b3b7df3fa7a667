// SUNGLASSES: an uncertainty analysis on top of the ParaSol calibration. The
// limit on the run criterion is the criterion of the best run by which the
// percent biases of every objective function have reached below their lower
// and above their upper limit; every run within 1 % of that limit is kept.
// Option 8 makes the whole analysis, option 9 redoes both selections from
// the per-run files of an earlier one.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/analysis.hpp"
#include "analysis/parasol_methods.hpp"
#include "analysis/run_records.hpp"
#include "input/input_errors.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "state/parm.hpp"
#include "state/shared_blocks.hpp"

namespace tavisk {
using namespace tavisk::parm;

namespace {

// The tables, the shared file units and the steps common to both methods.
using namespace parasol_methods;

// Besides the report, this unit also receives the limit and the number of selections.
constexpr int stdio_unit = 9999;
constexpr int selected_objectives_unit = 19012;
// One number serves two files in turn: "pargoodpar.out" until select_and_close closes it, then
// "SGgoodpar.out". The order of the two selections therefore decides which file a record lands in.
constexpr int selected_parameters_unit = 19013;
// sunglasunc writes the responses of the kept runs here, nresp values to a record, although the
// names of the unit and its file speak of biases. The percent biases are read from
// bias_values_unit.
constexpr int selected_biases_unit = 19014;
constexpr int unused_bias_unit = 18024;
constexpr int unused_objectives_unit = 19022;
constexpr int limits_unit = 19023;

// The method's per-run responses. They are kept apart from "respons.out",
// which the rerun of the best parameter file writes, so that a redo of the
// selection after such a rerun still pairs every run with its own responses.
constexpr const char* responses_file = "sunglasrespons.out";

// The maximum is taken before the cast, because a negative count cast to std::size_t would become
// a huge size. A count of 0 gives 1, so a vector sized with it has at least one element.
std::size_t at_least_one(std::int32_t n) { return static_cast<std::size_t>(std::max<std::int32_t>(n, 1)); }

// The files of options 8 and 9 but "changepar.dat".
void open_sunglasses_files() {
    // Options 8 and 9 open the same set, since the second reads back the objective values,
    // parameters, responses and biases that the first stored.
    parasol_methods::open_control_file(control_unit, "sunglasses.in");
    run_records::open_kept(report_unit, "sunglasses.out");
    run_records::open_kept(objective_values_unit, "sceobjf.out");
    run_records::open_kept(response_values_unit, responses_file);
    run_records::open_kept(parameter_values_unit, "scepar.out");
    run_records::open_kept(sceparobj_unit, "sceparobj.dat");
    run_records::open_kept(scegoc_unit, "scegoc.out");
    run_records::open_kept(bestpar_unit, "bestpar.out");
    run_records::open_kept(selected_biases_unit, "paruncbias.out");
    run_records::open_kept(selected_parameters_unit, "pargoodpar.out");
    run_records::open_kept(selected_objectives_unit, "paruncobjf.out");
    run_records::open_kept(bias_values_unit, "sunglasbias.out");
    run_records::open_kept(unused_bias_unit, "sunglasuncbias.out");
    run_records::open_kept(unused_objectives_unit, "sunglasuncobjf.out");
    run_records::open_kept(limits_unit, "sunglasmet.in");
}

// Reads the tables and the control values, counts the observations and
// writes the observation table (steps shared by options 8 and 9).
ParasolControl prepare(MethodTables& t, std::int32_t npar, std::int32_t nobj, std::int32_t nresp, std::int32_t& seed) {
    iopar_.control_unit = control_unit;
    iopar_.report_unit = report_unit;
    // The order matters: the tables are read first, countobs then works on them, and the loop
    // below prints the nobs, mean and var it was given. The seed is a reference, so that
    // sunglasses can hand it on to the search; sunglasrerun calls no search and leaves it aside.
    t.read(npar, nobj, nresp);
    const ParasolControl c = detail::read_parasol_control(control_unit, seed, npar, nobj);
    countobs(t.nobs.data(), nobj, t.objdef.data(), t.mean.data(), t.var.data());
    io::write_list(report_unit, "# observations |average   |variance    ");
    for (std::int32_t j = 1; j <= nobj; ++j)
        io::write_list(report_unit, j, t.nobs[j - 1], t.mean[j - 1], t.var[j - 1]);
    return c;
}

// The ParaSol selection stays in "pargoodpar.out"; the SUNGLASSES selection
// goes to "SGgoodpar.out", written anew so that no earlier selection stands
// in it when this one selects nothing. Then the step, and the closing.
void select_and_close(const MethodTables& t, std::int32_t npar, std::int32_t nobj, std::int32_t nresp,
                      std::int32_t runs) {
    // The unit must be released before it is opened on the second file, and both steps must come
    // before sunglasunc, which writes to the unit by its number alone.
    io::close(selected_parameters_unit);
    io::open_output(selected_parameters_unit, "SGgoodpar.out");
    sunglasunc(nobj, npar, runs, t.bounds.data(), t.nobs.data(), nresp);
    // sunglasunc also returns normally when it finds no limit, so the closing is reached in both
    // cases. It has to follow the call, which still reads and writes through these units.
    for (const int unit : {report_unit, objective_values_unit, parameter_values_unit, response_values_unit, objmet_unit,
                           responsmet_unit, sceparobj_unit, scegoc_unit, bestpar_unit, selected_objectives_unit,
                           selected_parameters_unit, selected_biases_unit, limits_unit, unused_objectives_unit})
        io::close(unit);
}

// A per-run record "(i5,100e12.5)" or "(2i5,100e12.5)" that must be there.
void read_required(int unit, std::string_view format, const io::Item* items, std::size_t count, const char* what) {
    // The end of the file and an unreadable record give different messages, both naming `what`.
    // Callers use the values straight away, without a status check of their own.
    const int status = io::read_format_items(unit, format, std::span<const io::Item>(items, count), true);
    if (status == io::iostat_end) input_errors::stop_at_end(unit, what);
    if (status != io::iostat_ok) input_errors::refuse_record(unit, std::string("expected ") + what);
}

void write_row(std::string_view format, const std::vector<double>& v, std::int32_t count) {
    // The count, not the size of v, sets the length of the record: the vectors are padded to one
    // element, so with nresp = 0 the size would add a value that belongs to no response.
    const io::Item list[] = {run_records::values_item(v.data(), count)};
    io::write_format_items(report_unit, format, std::span<const io::Item>(list, 1));
}

// A free-form record of the first `count` values.
void write_list_row(const std::vector<double>& v, std::int32_t count) {
    const io::Item list[] = {run_records::values_item(v.data(), count)};
    io::write_list_items(report_unit, std::span<const io::Item>(list, 1));
}

}  // namespace

// Sorts a[0..n-1] upwards in place by exchanging neighbours, and moves index along with it, so
// that index[k] is the 1-based place that a[k] had before. For {3, 1, 2} the result is {1, 2, 3}
// with index {2, 3, 1}. Equal values keep their order, because only a strictly larger left
// neighbour is exchanged. With n = 0 nothing is touched. The work grows with the square of n.
void sorteer6(double* a, std::int32_t* index, std::int32_t n) {
    for (std::int32_t k = 0; k < n; ++k) index[k] = k + 1;
    for (std::int32_t m = n - 1; m >= 1; --m) {
        // Each pass carries the largest of a[0..m] to a[m], so the next pass can stop one place
        // earlier.
        for (std::int32_t k = 0; k < m; ++k) {
            if (a[k] > a[k + 1]) {
                std::swap(a[k], a[k + 1]);
                std::swap(index[k], index[k + 1]);
            }
        }
    }
}

// Works from the per-run files, which must be open already and hold at least `runs` run records; a
// shortage in the parameter, objective or bias files stops the run. A first pass collects and
// sorts the criteria, a walk from the best run upwards finds the limit, and a second pass in file
// order writes the kept runs and their extremes. bounds holds the lower bound of parameter k (from
// 0) at 2k and its upper bound at 2k + 1.
void sunglasunc(std::int32_t nobj, std::int32_t npar, std::int32_t runs, const double* bounds,
                const std::int32_t* nobs, std::int32_t nresp) {
    const int report = report_unit;
    const std::size_t objectives = at_least_one(nobj), parameters = at_least_one(npar), responses = at_least_one(nresp);

    // 1. The bias limits of "sunglasmet.in"; a later record for the same
    // objective function replaces an earlier one.
    std::vector<double> lower(objectives, 0.0), upper(objectives, 0.0);
    // An objective function without a record keeps the limits 0 and 0, so it is covered once it
    // has had a negative and a positive percent bias.
    io::rewind(limits_unit);
    for (;;) {
        std::int32_t j = 0;
        double low = 0.0, high = 0.0;
        const int status = io::read_fmt_status(limits_unit, "(i5,2f10.3)", j, low, high);
        if (status == io::iostat_end) break;
        if (status != io::iostat_ok)
            input_errors::refuse_record(limits_unit, "expected an objective function number of 5 columns and two "
                                                     "bias limits of 10 columns");
        // The number becomes the index j - 1 below, so anything outside 1 to nobj must be stopped
        // here.
        if (j < 1 || j > nobj)
            input_errors::stop_at_record(limits_unit, "objective function " + std::to_string(j) +
                                                          " in columns 1-5: objmet.dat defines objective functions 1 to " +
                                                          std::to_string(nobj));
        lower[static_cast<std::size_t>(j - 1)] = low;
        upper[static_cast<std::size_t>(j - 1)] = high;
    }

    io::write_list(report);
    io::write_list(report);
    io::write_list(report, "*** UNCERTAINTY ANALYSIS RESULT ***");
    io::write_list(report);
    io::write_list(report, "Results using SUNGLASSES");

    // 3. The criterion of every stored run.
    const std::size_t stored = static_cast<std::size_t>(std::max<std::int32_t>(runs, 0));
    // x has one element more than there are parameters, because a record of "sceparobj.dat" holds
    // the npar parameter values followed by the criterion: with npar = 3 the criterion is x[3].
    std::vector<double> criterion(stored + 1, 0.0), x(parameters + 1, 0.0);
    io::rewind(sceparobj_unit);
    io::rewind(response_values_unit);
    for (std::size_t r = 0; r < stored; ++r) {
        std::int32_t run = 0, zero = 0;
        const io::Item items[] = {io::item(run), io::item(zero), run_records::values_item(x.data(), npar + 1)};
        read_required(sceparobj_unit, "(2i5,100e12.5)", items, 3, "a run record of sceparobj.dat");
        criterion[r] = x[static_cast<std::size_t>(npar)];
    }

    // 4. The criteria from the best up, with their record positions.
    std::vector<std::int32_t> position(stored + 1, 0);
    // From here on criterion[m - 1] is the m-th best value and no longer that of record m;
    // position[m - 1] leads back to the record in the files.
    sorteer6(criterion.data(), position.data(), runs);

    // 5. The limit: the percent biases of the runs from the best up until
    // every objective function has had one below its lower and one above its
    // upper limit.
    std::vector<double> bias_max(objectives, -1e10), bias_min(objectives, 1e10), b(objectives, 0.0);
    std::vector<std::int32_t> covered(objectives, 0);
    std::vector<double> bias_table;  // the records of "sunglasbias.out" after the base run, read as needed
    std::int32_t bias_records = 0;
    io::rewind(bias_values_unit);
    if (!run_records::skip(bias_values_unit))
        input_errors::stop_at_end(bias_values_unit, "the percent biases of the base run");
    bool limit_found = false;
    double limit = 0.0;
    for (std::int32_t m = 1; m <= runs; ++m) {
        const std::int32_t record = position[static_cast<std::size_t>(m - 1)];
        // Records are read forward only as far as the walk needs. If the best run is record 7,
        // records 1 to 7 are stored; a second best at record 3 then needs no read, as its row is
        // already in the table.
        while (bias_records < record) {
            std::int32_t run = 0;
            const io::Item items[] = {io::item(run), run_records::values_item(b.data(), nobj)};
            read_required(bias_values_unit, "(i5,100e12.5)", items, 2, "a run record of sunglasbias.out");
            bias_table.insert(bias_table.end(), b.begin(), b.begin() + nobj);
            ++bias_records;
        }
        bool all_covered = true;
        for (std::int32_t j = 0; j < nobj; ++j) {
            // The table holds nobj values per run, row after row: with nobj = 2, the second value
            // of record 3 is at (3 - 1) * 2 + 1 = 5.
            const double value = bias_table[static_cast<std::size_t>(record - 1) * static_cast<std::size_t>(nobj) +
                                            static_cast<std::size_t>(j)];
            const std::size_t jj = static_cast<std::size_t>(j);
            bias_max[jj] = std::max(bias_max[jj], value);
            bias_min[jj] = std::min(bias_min[jj], value);
            // The two sides may come from different runs. With limits -10 and 10, a best run with
            // bias -12 and a second best with 15 cover the function at m = 2. If the others are
            // covered too and worse runs remain, the second run's criterion becomes the limit.
            if (bias_min[jj] < lower[jj] && bias_max[jj] > upper[jj]) covered[jj] = 1;
            if (covered[jj] == 0) all_covered = false;
        }
        // The worst run never becomes the limit.
        if (m == runs) break;
        if (all_covered) {
            limit = criterion[static_cast<std::size_t>(m - 1)];
            limit_found = true;
            break;
        }
    }

    // The extremes and the covered flags, 1 or 0, show which objective function failed to pass its
    // limits. They include the worst run, since its biases are taken in before the loop breaks.
    if (!limit_found) {
        io::write_list(report, "sunglasses couldnt make any selection");
        io::write_list(report, "maximum biases");
        write_row("(5x,100e12.5)", bias_max, nobj);
        io::write_list(report, "minimum biases");
        write_row("(5x,100e12.5)", bias_min, nobj);
        io::write_list(report, std::span<const std::int32_t>(covered.data(), static_cast<std::size_t>(nobj)));
        return;
    }

    // 6. The selection.
    io::write_list(stdio_unit, "objective function limit", limit);
    io::write_list(report, "objective function limit", limit);
    io::write_list(report, "maximum biases");
    write_list_row(bias_max, nobj);
    io::write_list(report, "minimum biases");
    write_list_row(bias_min, nobj);

    std::vector<double> par_min(parameters, 0.0), par_max(parameters, 0.0);
    for (std::int32_t k = 0; k < npar; ++k) {
        // The minimum starts at the upper bound and the maximum at the lower one, so that the
        // first kept value within the bounds replaces both.
        par_min[static_cast<std::size_t>(k)] = bounds[2 * k + 1];
        par_max[static_cast<std::size_t>(k)] = bounds[2 * k];
    }
    std::vector<double> of_min(objectives, 1e10), of_max(objectives, -1e10);
    // Two pairs of extremes are needed: those over all the responses read give the range, those
    // over the kept runs the part of it that the selection spans.
    std::vector<double> all_resp_min(responses, 1e10), all_resp_max(responses, -1e10);
    std::vector<double> sel_resp_min(responses, 1e10), sel_resp_max(responses, -1e10);
    std::vector<double> of(objectives, 0.0), resp(responses, 0.0);
    std::int32_t selections = 0;

    io::rewind(response_values_unit);
    io::rewind(objective_values_unit);
    io::rewind(sceparobj_unit);
    // The record of the base run is passed over so that record r of the objective values, the
    // parameters and the responses belongs to the same run. The other two files are read from
    // their first record.
    if (!run_records::skip(objective_values_unit))
        input_errors::stop_at_end(objective_values_unit, "the objective values of the base run");
    bool responses_left = true;
    for (std::int32_t r = 1; r <= runs; ++r) {
        std::int32_t run = 0, zero = 0;
        const io::Item of_items[] = {io::item(run), run_records::values_item(of.data(), nobj)};
        read_required(objective_values_unit, "(i5,100e12.5)", of_items, 2, "a run record of sceobjf.out");
        float c = 0.0f;
        // This is the same record as in step 3, but here its last value goes to c, and x receives
        // the parameters alone.
        const io::Item par_items[] = {io::item(run), io::item(zero), run_records::values_item(x.data(), npar),
                                      io::item(c)};
        read_required(sceparobj_unit, "(2i5,100e12.5)", par_items, 4, "a run record of sceparobj.dat");
        if (responses_left) {
            const int status = run_records::read(response_values_unit, "(i5,100e12.5)", run, resp.data(), nresp);
            if (status == io::iostat_ok) {
                for (std::int32_t k = 0; k < nresp; ++k) {
                    const std::size_t kk = static_cast<std::size_t>(k);
                    all_resp_min[kk] = std::min(all_resp_min[kk], resp[kk]);
                    all_resp_max[kk] = std::max(all_resp_max[kk], resp[kk]);
                }
            } else if (status == io::iostat_end) {
                responses_left = false;
            } else {
                input_errors::refuse_record(response_values_unit, "expected a run record of responses");
            }
        }
        // With a limit of 200, a run with criterion 201 gives 1.005 and is kept, while 203 gives
        // 1.015 and is dropped. The test comes after all three reads, so that a dropped run still
        // moves the files on together.
        if (static_cast<double>(c) / limit > 1.01) continue;
        for (std::int32_t k = 0; k < npar; ++k) {
            const std::size_t kk = static_cast<std::size_t>(k);
            par_min[kk] = std::min(par_min[kk], x[kk]);
            par_max[kk] = std::max(par_max[kk], x[kk]);
        }
        for (std::int32_t j = 0; j < nobj; ++j) {
            const std::size_t jj = static_cast<std::size_t>(j);
            of_min[jj] = std::min(of_min[jj], of[jj]);
            of_max[jj] = std::max(of_max[jj], of[jj]);
        }
        // The number written is the position r in the files, not the run number read from the
        // record.
        run_records::write(selected_objectives_unit, "(i5,100e12.5)", r, of.data(), nobj);
        run_records::write(selected_parameters_unit, "(i5,100e12.5)", r, x.data(), npar);
        if (nresp >= 1) {
            run_records::write(selected_biases_unit, "(i5,100e12.5)", r, resp.data(), nresp);
            for (std::int32_t k = 0; k < nresp; ++k) {
                const std::size_t kk = static_cast<std::size_t>(k);
                sel_resp_min[kk] = std::min(sel_resp_min[kk], resp[kk]);
                sel_resp_max[kk] = std::max(sel_resp_max[kk], resp[kk]);
            }
        }
        ++selections;
    }

    // Percentages of the range. A parameter with equal bounds, or a response
    // with one value over all runs, has no range: its percentage is 0.
    std::vector<double> par_pct(parameters, 0.0), resp_pct(responses, 0.0);
    for (std::int32_t k = 0; k < npar; ++k) {
        const std::size_t kk = static_cast<std::size_t>(k);
        const double range = bounds[2 * k + 1] - bounds[2 * k];
        // With bounds 0 and 50 and kept values from 10 to 20, the percentage is 100 * 10 / 50 =
        // 20.
        par_pct[kk] = range != 0.0 ? 100.0 * (par_max[kk] - par_min[kk]) / range : 0.0;
    }
    for (std::int32_t k = 0; k < nresp; ++k) {
        const std::size_t kk = static_cast<std::size_t>(k);
        // Responses have no given bounds, so their range is the one found over the runs: 4 to 12
        // overall and 6 to 8 among the kept ones gives 25 %.
        const double range = all_resp_max[kk] - all_resp_min[kk];
        resp_pct[kk] = range != 0.0 ? 100.0 * (sel_resp_max[kk] - sel_resp_min[kk]) / range : 0.0;
    }

    io::write_list(report, "*****statistics of selected space  *****");
    io::write_list(report, "       *****  SUNGLASSES *****");
    io::write_list(report, " Number of observations = ", std::span<const std::int32_t>(nobs, static_cast<std::size_t>(nobj)));
    io::write_list(report, " Number of free parameters = ", npar);
    io::write_list(report, " Limit on global objective function = ", limit);
    io::write_list(report, " number of selections", selections);
    io::write_list(stdio_unit, " number of selections", selections);
    io::write_list(report);
    io::write_list(report, "minimum parameter values");
    write_row("(5x,100e12.5)", par_min, npar);
    io::write_list(report, "maximum parameter values");
    write_row("(5x,100e12.5)", par_max, npar);
    io::write_list(report, "percentage of range ");
    write_row("(5x,100f12.5)", par_pct, npar);
    io::write_list(report);
    io::write_list(report, "mimimum objective function values");
    write_row("(5x,100e12.5)", of_min, nobj);
    io::write_list(report, "maximum objective function values");
    write_row("(5x,100e12.5)", of_max, nobj);
    io::write_list(report);
    io::write_list(report, "minimum output values");
    write_row("(5x,100e12.5)", sel_resp_min, nresp);
    io::write_list(report, "maximum output values");
    write_row("(5x,100e12.5)", sel_resp_max, nresp);
    io::write_list(report, "percentage of range");
    write_row("(5x,100f12.5)", resp_pct, nresp);
}

// Option 8: the search makes the runs and returns their number, which select_and_close needs to
// know how many records to read back. Only this option opens "changepar.dat".
void sunglasses(std::int32_t& npar, std::int32_t& nobj, std::int32_t& nresp) {
    io::open_input(changepar_unit, "changepar.dat");
    open_sunglasses_files();
    MethodTables t(npar, nobj, nresp);
    std::int32_t seed = 0;
    const ParasolControl c = prepare(t, npar, nobj, nresp, seed);

    // Scoring mode 3 adds the percent-bias record of every run.
    const std::int32_t runs = parasol_methods::search(c, t, npar, nobj, nresp, 3, seed);
    parasol_methods::write_successful_end(report_unit);
    select_and_close(t, npar, nobj, nresp, runs);
}

// Option 9: takes the number of runs from the stored files instead of a search, then makes the
// ParaSol selection followed by the SUNGLASSES one. The ParaSol selection has to come first, while
// its unit is still open on "pargoodpar.out".
void sunglasrerun(std::int32_t& npar, std::int32_t& nobj, std::int32_t& nresp) {
    open_sunglasses_files();
    // The stored files are checked before the tables and selections are built on them.
    run_records::refuse_short_records({objective_values_unit, parameter_values_unit, bias_values_unit});
    MethodTables t(npar, nobj, nresp);
    std::int32_t seed = 0;
    const ParasolControl c = prepare(t, npar, nobj, nresp, seed);
    parasol_methods::write_successful_end(report_unit);

    // Besides returning the number of stored runs, this call is handed ofmin, so it comes before
    // the selection that receives the same tables.
    const std::int32_t runs = detail::stored_run_minima(nobj, t.ofmin.data());
    parasol_methods::select_good_sets(c, t, npar, nobj, nresp, runs);
    select_and_close(t, npar, nobj, nresp, runs);
}

}  // namespace tavisk

extern "C" {
// The entry points with C linkage take every argument by address and dereference the counts
// unchecked, so null is not allowed for them.
TAVISK_EXPORT void sunglasses_(std::int32_t* npar, std::int32_t* nobj, std::int32_t* nresp) {
    tavisk::sunglasses(*npar, *nobj, *nresp);
}
TAVISK_EXPORT void sunglasrerun_(std::int32_t* npar, std::int32_t* nobj, std::int32_t* nresp) {
    tavisk::sunglasrerun(*npar, *nobj, *nresp);
}
// Here nobj comes before npar, the reverse of the two entry points above; both are integers, so
// the compiler would not notice an exchange.
TAVISK_EXPORT void sunglasunc_(std::int32_t* nobj, std::int32_t* npar, std::int32_t* runs, double* bounds,
                               std::int32_t* nobs, std::int32_t* nresp) {
    tavisk::sunglasunc(*nobj, *npar, *runs, bounds, nobs, *nresp);
}
TAVISK_EXPORT void sorteer6_(double* a, std::int32_t* index, std::int32_t* n) { tavisk::sorteer6(a, index, *n); }
}
