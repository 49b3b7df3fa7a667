// The ParaSol calibration: the SCE-UA search over the changed parameters,
// the selection of every parameter set whose criterion lies within a
// statistical threshold of the best one, and the reruns of the best and of
// the selected sets (analysis options 2 and 3); option 6 redoes the
// selection from the per-run files of an earlier search.
#include <algorithm>
#include <cstdint>
#include <filesystem>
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

constexpr int stdio_unit = 9999;
constexpr int good_objectives_unit = 19012;
constexpr int good_parameters_unit = 19013;
constexpr int good_responses_unit = 19014;
constexpr int test_unit = 19020;
// Files of the reruns of the selected sets (option 3).
constexpr int goodpar_read_unit = 18015;
constexpr int minval_unit = 18118;
constexpr int maxval_unit = 18119;
// Envelope j sits on units 7700 + j and 7800 + j, the numbers that objfunctn writes through, so
// both places must change together. With j at most 40 they stay below the scratch units 7778 and
// 7799.
constexpr int minimum_envelope_base = 7700;
constexpr int maximum_envelope_base = 7800;

// Seeds of the search: 0 asks for the usual one.
constexpr std::int32_t default_seed = 1969;

// Must build the same names as envelope_name in the scoring code, since the files are written
// there and merged or removed here: kind 'n' with j = 7 gives "mn07", kind 'x' with j = 12 gives
// "mx12". Two digits hold j up to 99.
std::string envelope_file(char kind, std::int32_t j) {
    std::string file = "m";
    file += kind;
    file += static_cast<char>('0' + j / 10);
    file += static_cast<char>('0' + j % 10);
    return file;
}

// The per-run and selection files of options 2, 3 and 6, in the order of
// their units; the report is "parasolout.out" or "parasolout2.out".
void open_parasol_files(const char* report_name) {
    // Opening must leave the content of existing files in place: rerunps opens the same set and
    // then reads the stored runs of an earlier search from "sceobjf.out".
    run_records::open_kept(report_unit, report_name);
    run_records::open_kept(objective_values_unit, "sceobjf.out");
    run_records::open_kept(response_values_unit, "sceresponse.out");
    run_records::open_kept(parameter_values_unit, "scepar.out");
    run_records::open_kept(sceparobj_unit, "sceparobj.dat");
    run_records::open_kept(scegoc_unit, "scegoc.out");
    run_records::open_kept(good_responses_unit, "uncresponse.out");
    run_records::open_kept(good_parameters_unit, "goodpar.out");
    run_records::open_kept(good_objectives_unit, "uncobjf.out");
    run_records::open_kept(bestpar_unit, "bestpar.out");
}

// The observation table of the report.
void write_observation_table(const MethodTables& t, std::int32_t nobj) {
    // The table goes to the unit held in iopar_, so the caller sets that first and fills t.nobs,
    // t.mean and t.var with countobs. An objective without a matched pair shows a count, mean and
    // variance of 0.
    const int report = iopar_.report_unit;
    io::write_list(report, "OF   # obs| average |variance    ");
    for (std::int32_t j = 1; j <= nobj; ++j)
        io::write_fmt(report, "(i5,i5,2e11.3)", j, t.nobs[j - 1], t.mean[j - 1], t.var[j - 1]);
}

// Option 3: reruns every parameter set of "goodpar.out" and merges the
// envelopes of their output points.
void rerun_good_sets(const MethodTables& t, std::int32_t npar, std::int32_t nobj, std::int32_t nresp) {
    io::write_list(stdio_unit, "start rerunning goodpar.out parameter sets....");
    // The report and per-run units are bound to the batch files here. objfunctn and response write
    // to fixed units, so this rebinding is what keeps the records of the reruns out of the files
    // of the search.
    run_records::open_kept(report_unit, "batchout.dat");
    run_records::open_kept(objective_values_unit, "batchobjf.out");
    run_records::open_kept(parameter_values_unit, "batchpar.out");
    // The selection wrote this file through good_parameters_unit. The caller closes that unit
    // first, so that the file is complete and free to be read from its start on a unit of its own.
    io::open_input(goodpar_read_unit, "goodpar.out");
    run_records::open_kept(response_values_unit, "batchrespons.out");
    io::open_output(minval_unit, "minval.out");
    io::open_output(maxval_unit, "maxval.out");

    // The envelopes of an earlier analysis must not pass for this one's: with
    // no selected set there is then nothing to merge.
    detail::remove_envelopes(nobj);

    std::vector<double> x(static_cast<std::size_t>(std::max<std::int32_t>(npar, 1)), 0.0);
    std::vector<double> of(static_cast<std::size_t>(std::max<std::int32_t>(nobj, 1)), 0.0);
    // A copy, because response sets thresholds below 0.000001 to 0 in the array it is given; the
    // table keeps the values that were read.
    std::vector<double> thresholds = t.thr;
    std::int32_t run = 0;
    for (;;) {
        std::int32_t stored_run = 0;
        const int status = run_records::read(goodpar_read_unit, "(i5, 100e12.5)", stored_run, x.data(), npar);
        if (status == io::iostat_end) break;
        if (status != io::iostat_ok)
            input_errors::refuse_record(goodpar_read_unit, "expected a run number of 5 columns and " +
                                                               std::to_string(npar) + " values of 12 columns");
        // The reruns are numbered 1, 2, 3 whatever number the record carries, so stored runs 37
        // and 52 become 1 and 2. objfunctn starts new envelope files when run is 1 or less and
        // narrows or widens existing ones otherwise; passing 37 first would make it look for
        // envelopes that were just removed.
        ++run;
        rerun(x.data(), npar, t.parcode.data(), t.list.data(), t.ncount.data(), run, t.imethod.data(), 0);
        // Mode 2 makes objfunctn update the envelopes that are merged after the loop. It and
        // response read the series in the output-point files, so both have to follow the rerun of
        // this set and come before the next one overwrites them.
        objfunctn(of.data(), nobj, t.objdef.data(), run, 2);
        response(thresholds.data(), nresp, t.respdef.data(), run);
    }

    detail::merge_envelopes(nobj);
    // merge_envelopes returns as soon as one file ends and leaves its units open, so they are
    // released here.
    for (std::int32_t j = 1; j <= nobj; ++j) {
        io::close(minimum_envelope_base + j);
        io::close(maximum_envelope_base + j);
    }
    for (const int unit : {changepar_unit, report_unit, objective_values_unit, parameter_values_unit,
                           response_values_unit, goodpar_read_unit, minval_unit, maxval_unit})
        io::close(unit);
}

// The text of a count of input errors, for the message that ends the run.
std::string errors_text(std::int32_t errors) {
    return std::to_string(errors) + (errors == 1 ? " input error" : " input errors");
}

}  // namespace

namespace detail {

// The name of `unit` serves only the message; parasolin itself reads control_unit, so callers pass
// that unit. iopar_.report_unit must be set before the call. The seed returns through the
// reference, with the usual one in place of 0.
ParasolControl read_parasol_control(int unit, std::int32_t& seed, std::int32_t npar, std::int32_t nobj) {
    ParasolControl c;
    const std::int32_t errors = parasolin(c.maxruns, c.kstop, c.pctchg, seed, npar, nobj, c.npop, c.nclass, c.ncrit,
                                          c.ngs, c.npg, c.nps, c.nspl, c.iunc, c.ilevel);
    // parasolin counts faults instead of stopping at the first, so the report already lists all
    // that it found when the run ends here.
    if (errors > 0) {
        // A method with faulty control values makes no search and must not
        // end as if it had worked.
        const std::string control = io::file_name(unit);
        const std::string report = io::file_name(iopar_.report_unit);
        io::write_list(stdio_unit, "ParaSol stopped: " + errors_text(errors) + " in " + control + ", see " + report);
        stop_run("tavisk: " + control + ": " + errors_text(errors) + " (listed in " + report +
                     "): the search is not made",
                 2);
    }
    return c;
}

std::int32_t stored_run_minima(std::int32_t nobj, double* ofmin) {
    // Start value above the expected criteria. An objective whose stored values are all larger
    // than 1e10 would keep 1e10 as its minimum.
    for (std::int32_t j = 0; j < nobj; ++j) ofmin[j] = 1e10;
    io::rewind(objective_values_unit);
    // The first record belongs to the base run and enters neither the minima nor the count: a file
    // with the base run and three more records returns 3.
    if (!run_records::skip(objective_values_unit))
        input_errors::stop_at_end(objective_values_unit, "the per-run objective values of an earlier search");
    std::vector<double> of(static_cast<std::size_t>(std::max<std::int32_t>(nobj, 1)), 0.0);
    std::int32_t runs = 0;
    for (;;) {
        std::int32_t run = 0;
        // Same layout as the records objfunctn writes: the run number in columns 1 to 5, the first
        // value in 6 to 17, the second in 18 to 29. nobj must be the number used in the earlier
        // search for the values to line up.
        const int status = run_records::read(objective_values_unit, "(1i5,100e12.5)", run, of.data(), nobj);
        if (status == io::iostat_end) break;
        if (status != io::iostat_ok)
            input_errors::refuse_record(objective_values_unit, "expected a run number of 5 columns and " +
                                                                   std::to_string(nobj) + " values of 12 columns");
        ++runs;
        // Stored values 5.2, 3.1 and 4.0 leave 3.1. A value that is not a number compares false in
        // std::min and leaves the minimum as it was.
        for (std::int32_t j = 0; j < nobj; ++j) ofmin[j] = std::min(ofmin[j], of[j]);
    }
    if (runs == 0)
        input_errors::stop_at_end(objective_values_unit,
                                  "a stored run after the base run: the earlier search made no run to select from");
    return runs;
}

void remove_envelopes(std::int32_t nobj) {
    for (std::int32_t j = 1; j <= nobj; ++j) {
        // The units are closed before the files are deleted, so that no unit stays bound to a
        // removed file and platforms that refuse to delete an open file can do it.
        io::close(minimum_envelope_base + j);
        io::close(maximum_envelope_base + j);
        // The overload with an error code does not throw, so a file that does not exist, the usual
        // case before a first analysis, is passed over in silence.
        std::error_code ignored;
        std::filesystem::remove(envelope_file('n', j), ignored);
        std::filesystem::remove(envelope_file('x', j), ignored);
    }
}

// Turns the separate envelope files into two tables, one row per time step and one column per
// objective function. minval_unit and maxval_unit must be open for output, and the caller closes
// the envelope units afterwards.
void merge_envelopes(std::int32_t nobj) {
    // Without objective functions there is no envelope, and no time step to
    // merge.
    if (nobj < 1) return;
    for (std::int32_t j = 1; j <= nobj; ++j) {
        io::open_input(minimum_envelope_base + j, envelope_file('n', j));
        io::open_input(maximum_envelope_base + j, envelope_file('x', j));
    }
    std::vector<float> minima(static_cast<std::size_t>(nobj), 0.0f), maxima(static_cast<std::size_t>(nobj), 0.0f);
    for (;;) {
        std::int32_t year = 0, day = 0, hour = 0;
        // Each pass takes one record from every file; with two objectives the order is units 7701,
        // 7801, 7702, 7802. The files are advanced together by position and their dates are not
        // compared, so a row is meaningful when all output points have the same time steps.
        for (std::int32_t j = 1; j <= nobj; ++j) {
            for (const int unit : {minimum_envelope_base + j, maximum_envelope_base + j}) {
                float value = 0.0f;
                const int status = io::read_fmt_status(unit, "(1x,i4,2x,i3,1x,i2,22e11.3)", year, day, hour, value);
                // The shortest file ends the merge. A row that is only partly read at that moment
                // is dropped, since writing happens after all columns are filled.
                if (status == io::iostat_end) return;
                if (status != io::iostat_ok)
                    input_errors::refuse_record(unit, "expected year, day, hour and a value of 11 columns");
                (unit == minimum_envelope_base + j ? minima : maxima)[static_cast<std::size_t>(j - 1)] = value;
            }
        }
        // The date of the row is the one read last, from the maximum file of the last objective,
        // because each read overwrites year, day and hour.
        io::write_fmt(minval_unit, "(1x,i4,2x,i3,1x,i2,100e10.3)", year, day, hour, std::span<const float>(minima));
        io::write_fmt(maxval_unit, "(1x,i4,2x,i3,1x,i2,100e10.3)", year, day, hour, std::span<const float>(maxima));
    }
}

}  // namespace detail

// Reads and checks the control values, derives the sizes of the complexes and prints both to the
// report. Faults are counted and returned while the checks go on; it is up to the caller not to
// search when the count is above 0. Most arguments are results, and some come back changed from
// what the file says.
std::int32_t parasolin(std::int32_t& maxruns, std::int32_t& kstop, double& pctchg, std::int32_t& seed,
                       std::int32_t npar, std::int32_t nobj, std::int32_t& npop, std::int32_t& nclass,
                       std::int32_t& ncrit, std::int32_t& ngs, std::int32_t& npg, std::int32_t& nps,
                       std::int32_t& nspl, std::int32_t& iunc, std::int32_t& ilevel) {
    const int report = iopar_.report_unit;
    const int unit = control_unit;
    io::write_list(stdio_unit, " ENTER THE SCEIN SUBROUTINE --- ");
    io::write_list(report, " sce control parameters ");
    std::int32_t errors = 0, warnings = 0;

    // The reads follow the order of the records in the control file, so they cannot be rearranged.
    // Rewinding makes the result independent of any earlier reading.
    io::rewind(unit);
    io::read_list(unit, maxruns);
    io::read_list(unit, kstop);
    io::read_list(unit, pctchg);
    io::read_list(unit, ngs);
    io::read_list(unit, seed);
    // Replaced in the caller's variable too, so the report and the search both see the seed that
    // is really used.
    if (seed == 0) seed = default_seed;
    // These two records are read without keeping a value, only to move on to the ones after them.
    io::read_list(unit);
    io::read_list(unit);
    io::read_list(unit, nspl);
    io::read_list(unit, iunc);
    io::read_list(unit, ilevel);
    io::read_list(unit, ncrit);
    io::read_list(unit, nclass);
    // 0 stands for all objective functions. This has to come before the range check on ncrit and
    // before the value is handed back.
    if (ncrit == 0) ncrit = nobj;

    // The search works on at most 16 parameters' worth of points.
    const std::int32_t n = std::min<std::int32_t>(npar, 16);
    // Sizes follow from the parameter count: 5 parameters give 11 points per complex, 6 per
    // sub-complex and 11 evolution steps. With 20 parameters n is held at 16, which gives 33, 17
    // and 33.
    npg = 2 * n + 1;
    nps = n + 1;
    nspl = 2 * n + 1;

    if (ngs < 1 || ngs > 1319) {
        io::write_fmt(report,
                      "(//,1x,'**ERROR** NUMBER OF COMPLEXES IN INITIAL ',                ' POPULATION ',i5,' IS NOT A VALID CHOICE')",
                      ngs);
        ++errors;
    }
    // Only a warning: the value is replaced and the search can go on, whereas the errors around it
    // make the caller stop. The message is written first so that it shows the value from the file.
    if (kstop < 0 || kstop > 19) {
        io::write_fmt(report,
                      "(//,1x,'**WARNING** THE NUMBER OF SHUFFLING LOOPS IN',      ' WHICH THE CRITERION VALUE MUST CHANGE ',/,13x,'SHOULD BE',      ' GREATER THAN 0 AND LESS THAN 10.  ','kstop = ',i2,              ' WAS SPECIFIED.'/,13x,'BUT kstop = 5 WILL BE USED INSTEAD.')",
                      kstop);
        ++warnings;
        kstop = 5;
    }
    // Values the search and the selection cannot work with: a run limit that
    // allows no run, a threshold method or probability level that does not
    // exist, and a criterion over more objective functions than "objmet.dat"
    // defines.
    if (maxruns <= 0) {
        io::write_fmt(report, "(//,1x,'**ERROR** THE LIMIT ON MODEL RUNS ',i8,' IS NOT A VALID CHOICE',                ' (AT LEAST 1)')",
                      maxruns);
        ++errors;
    }
    if (iunc < 1 || iunc > 2) {
        io::write_fmt(report, "(//,1x,'**ERROR** THE THRESHOLD METHOD ',i5,' IS NOT A VALID CHOICE',                ' (1 CHI-SQUARE, 2 BAYESIAN)')",
                      iunc);
        ++errors;
    }
    if (ilevel < 1 || ilevel > 3) {
        io::write_fmt(report, "(//,1x,'**ERROR** THE PROBABILITY LEVEL ',i5,' IS NOT A VALID CHOICE',                ' (1 90%, 2 95%, 3 97.5%)')",
                      ilevel);
        ++errors;
    }
    if (ncrit < 0 || ncrit > nobj) {
        io::write_fmt(report, "(//,1x,'**ERROR** THE NUMBER OF OBJECTIVE FUNCTIONS IN THE CRITERION ',i5,' IS NOT',    ' A VALID CHOICE (0 TO ',i3,')')",
                      ncrit, nobj);
        ++errors;
    }

    // Computed even after errors, because the table below prints it. Four parameters and 3
    // complexes give 9 * 3 = 27 points.
    npop = npg * ngs;
    if (errors > 0) io::write_fmt(report, "(//,1x,'*** TOTAL NUMBER OF ERROR MESSAGES IS ',i2)", errors);
    if (warnings > 0) io::write_fmt(report, "(//,1x,'*** TOTAL NUMBER OF WARNING MESSAGES IS ',i2)", warnings);

    io::write_fmt(report,
                  "(//,2x,'SCE CONTROL',5x,'MAX TRIALS',5x,                    'REQUIRED IMPROVEMENT',5x,'RANDOM',/,3x,'PARAMETER',8x,           'ALLOWED',6x,'PERCENT',4x,'NO. LOOPS',6x,'SEED',/,                2x,11(1h-),5x,10(1H-),5x,7(1h-),4x,9(1h-),5x,6(1h-))");
    // pctchg is a fraction and stays one for the search; only the report shows it as a percentage,
    // 0.05 as 5.0.
    const double percent = 100.0 * pctchg;
    io::write_fmt(report, "(3x,a10,7x,i5,10x,f3.1,9x,i2,9x,i5)", Text<10>(" DEFAULT  "), maxruns, percent, kstop, seed);
    io::write_fmt(report,
                  "(//,18x,'SCE ALGORITHM CONTROL PARAMETERS',/,18x,32(1H=),   //,2x,'NUMBER OF',5x,'POINTS PER',5x,'POINTS IN',6x,'POINTS PER', 4x,'EVOL. STEPS',/,2x,'COMPLEXES',6X,'COMPLEX',6x,'INI. POPUL.',  5x,'SUB-COMPLX',4x,'PER COMPLEX',/,2x,9(1h-),5x,10(1h-),4x,       11(1h-),5x,10(1h-),4x,11(1h-),5x,/,2x,5(i5,10x))",
                  ngs, npg, npop, nps, nspl);
    io::write_fmt(report,
                  "(//,8x,'INITIAL PARAMETER VALUES AND PARAMETER BOUNDS',/,          8x,45(1h=),//,2x,'PARAMETER',5x,'INITIAL VALUE',5x,               'LOWER BOUND',5x,'UPPER BOUND',/,2x,9(1h-),5x,13(1h-),5x,         11(1h-),5x,11(1h-))");
    if (errors > 0)
        io::write_fmt(report,
                      "(//,'*** THE OPTIMIZATION SEARCH IS NOT CONDUCTED BECAUSE',        ' OF INPUT DATA ERROR ***')");
    // Warnings are left out of this count, so a replaced kstop alone does not prevent the search.
    return errors;
}

void parasol(std::int32_t& npar, std::int32_t& nobj, std::int32_t& nresp) {
    parasol_methods::open_control_file(control_unit, "parasolin.dat");
    open_parasol_files("parasolout.out");
    run_records::open_kept(test_unit, "test.out");
    // Set before the control values are read, since parasolin and the observation table find the
    // report through iopar_.
    iopar_.control_unit = control_unit;
    iopar_.report_unit = report_unit;

    MethodTables t(npar, nobj, nresp);
    t.read(npar, nobj, nresp);
    const ParasolControl c = detail::read_parasol_control(control_unit, iseed, npar, nobj);
    // Checked before the search, so that a long run does not end in this stop. objfunctn keeps
    // envelopes for the first max_envelopes objectives only, and the merge would open files that
    // were never written.
    if (iclb == 3 && nobj > max_envelopes)
        stop_run("tavisk: objmet.dat: " + std::to_string(nobj) + " objective functions: the envelopes of the reruns (" +
                     "files mn01 to mn" + std::to_string(max_envelopes) + ") hold at most " +
                     std::to_string(max_envelopes),
                 2);

    // Counts the matched pairs in the output-point files as they stand at this moment, so a model
    // run must have written them before parasol is called. The selection is handed these counts in
    // t.
    countobs(t.nobs.data(), nobj, t.objdef.data(), t.mean.data(), t.var.data());
    write_observation_table(t, nobj);

    const std::int32_t nrun = parasol_methods::search(c, t, npar, nobj, nresp, 0, iseed);
    parasol_methods::write_successful_end(iopar_.report_unit);

    parasol_methods::select_good_sets(c, t, npar, nobj, nresp, nrun);
    // Closing completes the selection files before two of them, "goodpar.out" and "bestpar.out",
    // are opened again for reading, and frees the per-run units for the batch files of option 3.
    for (const int unit : {report_unit, objective_values_unit, parameter_values_unit, response_values_unit, objmet_unit,
                           responsmet_unit, sceparobj_unit, scegoc_unit, bestpar_unit, good_objectives_unit,
                           good_parameters_unit, good_responses_unit})
        io::close(unit);

    // The selected sets are rerun before the best one, so that the last model run made here is the
    // one with the best parameters.
    if (iclb == 3) rerun_good_sets(t, npar, nobj, nresp);

    io::write_list(stdio_unit, "ParaSol is rerunning the best parameter set");
    io::open_input(bestpar_unit, "bestpar.out");
    std::vector<double> x(static_cast<std::size_t>(std::max<std::int32_t>(npar, 1)), 0.0);
    std::int32_t best_run = 0;
    // Only the first record is used. Its own run number goes on to rerun, unlike the selected
    // sets, which are numbered afresh.
    const int status = run_records::read(bestpar_unit, "(i5, 100e12.5)", best_run, x.data(), npar);
    if (status == io::iostat_end) input_errors::stop_at_end(bestpar_unit, "the best parameter set of the search");
    if (status != io::iostat_ok)
        input_errors::refuse_record(bestpar_unit, "expected a run number of 5 columns and " + std::to_string(npar) +
                                                      " values of 12 columns");
    rerun(x.data(), npar, t.parcode.data(), t.list.data(), t.ncount.data(), best_run, t.imethod.data(), 1);
    io::close(bestpar_unit);
}

void rerunps(std::int32_t& npar, std::int32_t& nobj, std::int32_t& nresp) {
    parasol_methods::open_control_file(control_unit, "parasolin.dat");
    open_parasol_files("parasolout2.out");
    // Comes before the stored runs are read: in this option these two files are input from the
    // earlier search, not just places to append to.
    run_records::refuse_short_records({objective_values_unit, parameter_values_unit});
    iopar_.control_unit = control_unit;
    iopar_.report_unit = report_unit;

    MethodTables t(npar, nobj, nresp);
    t.read(npar, nobj, nresp);
    // No search follows, so the seed is read into a local variable and the shared iseed keeps its
    // value. The other checks still apply: a run limit of 0 stops this option as well.
    std::int32_t seed = 0;
    const ParasolControl c = detail::read_parasol_control(control_unit, seed, npar, nobj);
    // Repeated here because the per-run files hold no observation counts, means or variances.
    countobs(t.nobs.data(), nobj, t.objdef.data(), t.mean.data(), t.var.data());
    write_observation_table(t, nobj);

    // Supplies what the search would otherwise have left behind, the best value of each objective
    // and the number of runs, and so must come before the selection.
    const std::int32_t nrun = detail::stored_run_minima(nobj, t.ofmin.data());
    parasol_methods::select_good_sets(c, t, npar, nobj, nresp, nrun);
    for (const int unit : {changepar_unit, report_unit, objective_values_unit, parameter_values_unit,
                           response_values_unit, objmet_unit, responsmet_unit, sceparobj_unit, scegoc_unit,
                           bestpar_unit, good_objectives_unit, good_parameters_unit, good_responses_unit})
        io::close(unit);
}

}  // namespace tavisk

extern "C" {
// The arguments are addresses, as a Fortran caller passes them, and are dereferenced without a
// test, so none may be null.
TAVISK_EXPORT void parasol_(std::int32_t* npar, std::int32_t* nobj, std::int32_t* nresp) {
    tavisk::parasol(*npar, *nobj, *nresp);
}
TAVISK_EXPORT void rerunps_(std::int32_t* npar, std::int32_t* nobj, std::int32_t* nresp) {
    tavisk::rerunps(*npar, *nobj, *nresp);
}
// Returns the number of input errors.
TAVISK_EXPORT std::int32_t parasolin_(std::int32_t* maxruns, std::int32_t* kstop, double* pctchg, std::int32_t* seed,
                                      std::int32_t* npar, std::int32_t* nobj, std::int32_t* npop, std::int32_t* nclass,
                                      std::int32_t* ncrit, std::int32_t* ngs, std::int32_t* npg, std::int32_t* nps,
                                      std::int32_t* nspl, std::int32_t* iunc, std::int32_t* ilevel) {
    // The references bind to the caller's own variables, so derived sizes and replaced values,
    // such as seed 1969 for 0 or kstop 5 for 25, are visible there after the call.
    return tavisk::parasolin(*maxruns, *kstop, *pctchg, *seed, *npar, *nobj, *npop, *nclass, *ncrit, *ngs, *npg, *nps,
                             *nspl, *iunc, *ilevel);
}
}
