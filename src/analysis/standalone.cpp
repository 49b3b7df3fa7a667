// Analysis routines that a host may call on its own: the input reader and
// statistics of an SCE-UA calibration with its own control files, a residual
// writer, an observation counter, a weighted criterion with its normal
// probability, two sorts, and a Monte-Carlo batch with its output copier.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "analysis/analysis.hpp"
#include "analysis/control_checks.hpp"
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

constexpr int stdio_unit = 9999;

// Files of the SCE-UA calibration reader. Its report and its echoes have
// units of their own, so that neither "stdio.out" nor the file of an output
// point is written into.
constexpr int scein_control_unit = 9998;
constexpr int calmet_unit = 9997;
constexpr int sceout_unit = 18030;
constexpr int scein_echo_unit = 18031;
constexpr int scein_help_unit = 18032;
constexpr int calobjf_unit = 18012;
constexpr int calpar_unit = 18013;
constexpr int calgoc_unit = 18014;
constexpr int calstat_unit = 18015;

constexpr int residual_unit = 18022;

// Files of the Monte-Carlo batch.
constexpr int batchin_unit = 18010;
constexpr int batchout_unit = 18011;
// The numbers 18012 to 18015 also serve the calibration's calobjf, calpar, calgoc and calstat
// files, so a change to either set has to consider the other.
constexpr int batchobjf_unit = 18012;
constexpr int senspar_unit = 18013;
constexpr int batchrespons_unit = 18014;
constexpr int batchpar_unit = 18015;
constexpr int kolvfilenames_unit = 18018;
constexpr int mcin_unit = 18019;
// Shares its number with mcin_unit. The batch therefore reads everything it needs from "mcin.dat"
// before its loop closes this unit and opens the first copy file on it.
constexpr int copy_unit = 18019;

// Runs that the objective table of scestat holds per objective function.
constexpr std::int32_t scestat_runs = 2000;

// Keeps the work vectors from being empty, so that data() points at real storage even when a count
// is 0 or negative.
std::size_t at_least_one(std::int32_t n) { return static_cast<std::size_t>(std::max<std::int32_t>(n, 1)); }

// "  X1" .. "X100": the label of parameter k in the bounds table.
Text<4> parameter_label(std::int32_t k) {
    std::string label = "X" + std::to_string(k);
    // The padding is 4 minus the label length, with the length capped at 4 because the subtraction
    // is unsigned and would wrap for a longer label. "X7" gets two blanks, "X100" none.
    label.insert(0, 4 - std::min<std::size_t>(label.size(), 4), ' ');
    return Text<4>(label);
}

// The minimal-standard generator of the sensitivity sampler, started from a
// seed; a seed of 1 starts from 123459876.
struct MinimalStandard {
    // Held in 64 bits because the product with 16807 reaches about 3.6e13 before the modulus
    // brings it back into 31 bits.
    std::int64_t state;
    explicit MinimalStandard(std::int32_t seed) : state(seed == 1 ? 123459876 : seed) {}
    float draw() {
        // From a start that is positive and no multiple of 2147483647, the state stays within 1 to
        // 2147483646 and never becomes 0, a value it could not leave.
        state = (16807 * state) % 2147483647;
        // Clearing the low 9 bits leaves a multiple of 512 with at most 22 significant bits, which
        // a float holds exactly. Without this the largest states would round up and give a draw of
        // 1. The factor is 2^-31, so draws run from 0 to just below 1. A seed of 2 gives state
        // 33614, which is cleared to 33280 and returned as about 1.55e-5.
        const std::int64_t cleared = (state - 1) & ~static_cast<std::int64_t>(511);
        return static_cast<float>(cleared) * 4.656612873077393e-10f;
    }
};

// The normal probability of z by its polynomial approximation.
float normal_probability(float z) {
    const float a = std::fabs(z);
    // Built from |z| and even powers of z, so t depends on the size of z only and is at least 1.
    // The sign is dealt with in the return.
    const float t = 1.0f + 0.196854f * a + 0.115194f * z * z + 0.000344f * a * a * a + 0.019527f * z * z * z * z;
    // The area of the tail beyond |z|. At z = 0, t is 1 and the tail is 0.5, so both branches of
    // the return meet there.
    const float q = 0.5f / (t * t * t * t);
    return z > 0.0f ? 1.0f - q : q;
}

// One record of an output-point or observed file: year, day, hour, values.
struct SeriesRow {
    std::int32_t year = 0, day = 0, hour = 0;
    // Filled only when read_row is asked for the flag; otherwise it keeps its initial state.
    Text<1> flag;
    // Columns are counted from 1 in the objective definitions, so column c is values[c - 1].
    float values[22] = {};
    std::int64_t key() const {
        // Packs the time into one number that sorts by date: year 2001, day 45, hour 6 gives
        // 200104506. The order holds because the formats limit the day to three digits and the
        // hour to two, so neither spills into the part above it.
        return static_cast<std::int64_t>(year) * 100000 + static_cast<std::int64_t>(day) * 100 + hour;
    }
};

// Returns false only at the end of the file, which lets callers use it as a loop condition; a
// record that cannot be read is refused instead of passing for the end. The format must match
// with_flag, since the flag is read between the year and the day.
bool read_row(int unit, std::string_view format, SeriesRow& row, bool with_flag) {
    int status;
    if (with_flag)
        status = io::read_fmt_status(unit, format, row.year, row.flag, row.day, row.hour, std::span<float>(row.values));
    else
        status = io::read_fmt_status(unit, format, row.year, row.day, row.hour, std::span<float>(row.values));
    if (status == io::iostat_end) return false;
    if (status != io::iostat_ok) input_errors::refuse_record(unit, "expected year, day, hour and 22 values");
    return true;
}

}  // namespace

// Uses the same kind of polynomial as normal_probability, with the argument scaled by about the
// square root of 2. r approximates the error function of |x|, and the sign of x decides whether it
// is subtracted from 1 or added, so erfc(0) is 1. Some coefficients are rounded differently from
// those of normal_probability, so the two do not agree to the last digit.
float erfc(float x) {
    const float b = std::fabs(1.4142f * x);
    const float t = 1.0f + 0.19684f * b + 0.115194f * b * b + 0.00034f * b * b * b + 0.019527f * b * b * b * b;
    const float r = 1.0f - 1.0f / (t * t * t * t);
    return x >= 0.0f ? 1.0f - r : 1.0f + r;
}

// Turns each objective value into a comparable number by the rule that the shared option iclb
// selects, weights it, and leaves the parts in term and their sum in total. Only the statistics of
// the selected option are read. With n of 0 the option is not checked and total is 0.
void goc(std::int32_t n, const double* of, const double* r1, const double* sdl, const double* ml, const double* sd,
         const double* r2, const double* r3, double* term, const double* weight, double& total) {
    total = 0.0;
    if (n >= 1 && (iclb < 1 || iclb > 6))
        stop_run("tavisk: goc: analysis option iclb " + std::to_string(iclb) +
                     " has no weighted criterion (options 1 to 6 have one)",
                 2);
    for (std::int32_t j = 0; j < n; ++j) {
        double v = 0.0;
        switch (iclb) {
            case 1: v = of[j]; break;
            // Scaled by its reference: an objective of 6 with r1 of 4 gives 1.5. The divisor must
            // not be 0, and the same goes for sd, sdl, r2 and r3 in the options that divide by
            // them.
            case 2: v = of[j] / r1[j]; break;
            // The probability of the value under a normal distribution with mean r1 and standard
            // deviation sd; an objective equal to r1 gives 0.5.
            case 3: v = normal_probability(static_cast<float>((of[j] - r1[j]) / sd[j])); break;
            case 4:
                // An objective value of 0 or below has no logarithm: its
                // probability is the limit for a logarithm that falls without
                // bound, 0.
                v = of[j] > 0.0 ? normal_probability(static_cast<float>((std::log(of[j]) - ml[j]) / sdl[j])) : 0.0;
                break;
            // A squared ratio, so an objective of 3 with r2 of 2 gives 2.25 and the sign is lost.
            case 5: v = (of[j] / r2[j]) * (of[j] / r2[j]); break;
            // Only option 6 is meant to arrive here, because the range test before the loop stops
            // on other numbers.
            default: v = (of[j] / r3[j]) * (of[j] / r3[j]); break;
        }
        term[j] = v * weight[j];
        total += term[j];
    }
}

// Bubble sort in ascending order. Only a strictly larger left neighbour is swapped, so equal
// values keep their order, and n below 2 does nothing. The cost grows with the square of n: 2000
// values take about two million comparisons.
void sorteer2(double* a, std::int32_t n) {
    // After the pass for m, the largest of the first m + 1 values rests at a[m], so the next pass
    // can stop one earlier.
    for (std::int32_t m = n - 1; m >= 1; --m)
        for (std::int32_t k = 0; k < m; ++k)
            if (a[k] > a[k + 1]) std::swap(a[k], a[k + 1]);
}

// Bubble sort in descending order that carries the original positions, counted from 1, along in
// idx. The values 1, 3, 2 become 3, 2, 1 with idx 2, 3, 1.
void sorteer4(double* a, std::int32_t n, std::int32_t* idx) {
    for (std::int32_t k = 0; k < n; ++k) idx[k] = k + 1;
    for (std::int32_t m = n - 1; m >= 1; --m) {
        for (std::int32_t k = 0; k < m; ++k) {
            // The comparison is made in 32 bits, so two values that differ only beyond float
            // precision count as equal and are not swapped.
            const float first = static_cast<float>(a[k]);
            const float second = static_cast<float>(a[k + 1]);
            if (second > first) {
                // The pair is stored back in 32 bits. It passes through a
                // volatile pair because g++ 12 at -O2 otherwise swaps the
                // original 64-bit values.
                volatile float narrowed[2] = {second, first};
                // Only values that move are narrowed to 32 bits; one that never takes part in a
                // swap keeps its 64-bit value.
                a[k] = narrowed[0];
                a[k + 1] = narrowed[1];
                std::swap(idx[k], idx[k + 1]);
            }
        }
    }
}

// For each objective function, sorts a copy of its runs and derives extremes, the 5 % value, and
// means and deviations of the values and of their logarithms, then writes the table. The unit is
// not opened here: scein attaches it to "calstat.out", so scein has to come first for the table to
// go there.
void scestat(std::int32_t n, std::int32_t nobj, const double* objective_values, double* mean, double* log_sd,
             double* log_mean, double* sd, double* minimum, double* maximum, double* lower5) {
    if (n > scestat_runs)
        stop_run("tavisk: scestat: " + std::to_string(n) + " runs: the objective table holds at most " +
                     std::to_string(scestat_runs),
                 2);
    std::vector<double> sorted;
    try {
        sorted.assign(at_least_one(n), 0.0);
    } catch (const std::bad_alloc&) {
        stop_run("Out of memory", 2);
    }
    // A position counted from 1 and kept at 1 or more: 100 runs give position 5, while 10 runs
    // give 0.5, cut to 0 and raised to 1.
    const std::int32_t lower_position = std::max<std::int32_t>(1, static_cast<std::int32_t>(0.05f * static_cast<float>(n)));
    // Cut down to a whole number, so 10 runs use the 9 smallest values and leave out the largest,
    // and a single run leaves m at 0.
    const std::int32_t m = static_cast<std::int32_t>(0.95f * static_cast<float>(n));
    for (std::int32_t j = 0; j < nobj; ++j) {
        // Each objective function owns a block of scestat_runs values however many runs are
        // filled, so the stride must stay at that size and not follow n. Sorting the copy leaves
        // the caller's table in run order.
        for (std::int32_t k = 0; k < n; ++k) sorted[static_cast<std::size_t>(k)] = objective_values[k + scestat_runs * j];
        sorteer2(sorted.data(), n);
        for (std::int32_t k = 0; k < n; ++k) {
            // The extremes start from what the caller passed in and are not reset here. The caller
            // must preset them, with a minimum no lower and a maximum no higher than the data, or
            // keep those of earlier calls on purpose.
            minimum[j] = std::min(minimum[j], sorted[static_cast<std::size_t>(k)]);
            maximum[j] = std::max(maximum[j], sorted[static_cast<std::size_t>(k)]);
        }
        lower5[j] = n >= 1 ? sorted[static_cast<std::size_t>(lower_position - 1)] : 0.0;
        // Statistics over the 95 % smallest values; with fewer than two of
        // them there is no spread, and with none no mean.
        float sum = 0.0f, log_sum = 0.0f;
        // One value of 0 or below among the first m turns off the log statistics of this objective
        // function; values beyond m do not count.
        bool all_positive = true;
        for (std::int32_t k = 0; k < m; ++k) {
            const double v = sorted[static_cast<std::size_t>(k)];
            sum += static_cast<float>(v);
            if (v > 0.0) log_sum += std::log(static_cast<float>(v));
            else all_positive = false;
        }
        const float average = m >= 1 ? sum / static_cast<float>(m) : 0.0f;
        // Values of 0 or below have no logarithm: the log statistics are then 0.
        const float log_average = m >= 1 && all_positive ? log_sum / static_cast<float>(m) : 0.0f;
        // A second pass is needed because the deviations are taken from the means that the first
        // pass completed.
        float squares = 0.0f, log_squares = 0.0f;
        for (std::int32_t k = 0; k < m; ++k) {
            const float v = static_cast<float>(sorted[static_cast<std::size_t>(k)]);
            squares += (v - average) * (v - average);
            if (all_positive) log_squares += (std::log(v) - log_average) * (std::log(v) - log_average);
        }
        mean[j] = average;
        log_mean[j] = log_average;
        // Divides by m - 1, the sample form, so m must be at least 2. The values 1, 2, 3 have
        // squares of 2 and give a deviation of 1.
        sd[j] = m >= 2 && squares > 0.0f ? std::sqrt(squares / static_cast<float>(m - 1)) : 0.0f;
        log_sd[j] = m >= 2 && log_squares > 0.0f ? std::sqrt(log_squares / static_cast<float>(m - 1)) : 0.0f;
    }
    const auto row = [&](const char* heading, const double* v) {
        io::write_list(calstat_unit, heading);
        const io::Item list[] = {run_records::values_item(v, nobj)};
        io::write_format_items(calstat_unit, "(100e10.3)", std::span<const io::Item>(list, 1));
    };
    io::write_list(calstat_unit, "statistics on the objective functions");
    row("mean values", mean);
    row("standard deviation values", sd);
    row("logmean values", log_mean);
    row("logn standard deviation values", log_sd);
    row("minimum values", minimum);
    row("maximum values", maximum);
    row("interval 5%", lower5);
    io::write_list(calstat_unit, std::string(78, '*'));
}

// Walks through the simulated and the observed series side by side, and for each shared time with
// two usable values writes one weighted residual labelled k. Both files must be in ascending time
// order. With k of 0 or below, count is 0 and the residual file is not touched.
void calresidu(std::int32_t k, const std::int32_t* def, double weight, std::int32_t& count) {
    count = 0;
    if (k <= 0) return;
    // Releases the unit from an earlier call before the file is opened again, so that the
    // numbering of the records, which restarts at 1, matches a new file.
    io::close(residual_unit);
    io::open_output(residual_unit, "vaores.dat");
    const std::int32_t column = def[0];
    if (column < 1 || column > 22)
        stop_run("tavisk: calresidu: variable column " + std::to_string(column) +
                     ": an output point writes columns 1 to 22",
                 2);
    // def[3] picks the output point and the observed file that belongs to it, while def[0] above
    // is the column compared in both.
    const int simulated_unit = output_point_unit(def[3]);
    const int measured_unit = observed_unit(def[3]);
    // Both files are read from the start on each call, wherever earlier reading left them.
    io::rewind(simulated_unit);
    io::rewind(measured_unit);
    // The 22 values of a record are read in the layout of its 14 first ones
    // (a blank and ten columns each), so that every column can be compared.
    constexpr std::string_view format = "(1x,i4,2x,i3,1x,i2,22(1x,e10.3))";
    SeriesRow s, o;
    // The observed file is read only if the simulated one gave a record, and the end of either one
    // ends the walk. An empty file therefore leaves count at 0.
    bool more = read_row(simulated_unit, format, s, false) && read_row(measured_unit, format, o, false);
    while (more) {
        // The series with the earlier time moves on until the times meet. With simulated days 1,
        // 2, 3 and observed days 1 and 3, day 2 is passed over and two pairs remain.
        if (s.key() < o.key()) {
            more = read_row(simulated_unit, format, s, false);
        } else if (o.key() < s.key()) {
            more = read_row(measured_unit, format, o, false);
        } else {
            const float sim = s.values[column - 1], obs = o.values[column - 1];
            // A negative value on either side excludes the pair, while 0 is a valid value.
            // Excluded pairs take no number, so count stays without gaps.
            if (sim >= 0.0f && obs >= 0.0f) {
                ++count;
                // Positive where the simulation exceeds the observation. The difference is formed
                // in 32 bits and only then widened for the weight.
                const double residual = static_cast<double>(sim - obs) * weight;
                io::write_fmt(residual_unit, "(i6,1x,f10.3,i4)", count, residual, k);
            }
            // Both sides move on after a match, so no record is used twice; repeated times pair
            // off one by one.
            more = read_row(simulated_unit, format, s, false) && read_row(measured_unit, format, o, false);
        }
    }
}

// Counts the usable pairs of each objective function with the same walk in time order as
// calresidu, but writes nothing. It reads other column widths, and also the flag of the simulated
// record, which decides whether the flow must be usable too.
void telobs(std::int32_t* nobs, std::int32_t nobj, const std::int32_t* objective_defs) {
    for (std::int32_t j = 0; j < nobj; ++j) {
        // Each definition takes four consecutive integers: def[0] is the column, def[2] of 1 asks
        // for a load, and def[3] is the output point.
        const std::int32_t* def = objective_defs + 4 * j;
        nobs[j] = 0;
        const std::int32_t column = def[0];
        if (column < 1 || column > 22)
            stop_run("tavisk: telobs: objective function " + std::to_string(j + 1) + " has variable column " +
                         std::to_string(column) + ": an output point writes columns 1 to 22",
                     2);
        const int simulated_unit = output_point_unit(def[3]);
        const int measured_unit = observed_unit(def[3]);
        io::rewind(simulated_unit);
        io::rewind(measured_unit);
        constexpr std::string_view simulated_format = "(1x,i4,1x,a1,i3,1x,i2,22e11.3)";
        constexpr std::string_view measured_format = "(1x,i4,2x,i3,1x,i2,22e11.3)";
        SeriesRow s, o;
        // Unlike calresidu, an empty file stops the run here: the first record of each series is
        // required, and only a later end closes the count normally.
        if (!read_row(simulated_unit, simulated_format, s, true))
            input_errors::stop_at_end(simulated_unit, "the first record of the output point");
        if (!read_row(measured_unit, measured_format, o, false))
            input_errors::stop_at_end(measured_unit, "the first observed record");
        bool more = true;
        while (more) {
            if (s.key() < o.key()) {
                more = read_row(simulated_unit, simulated_format, s, true);
            } else if (o.key() < s.key()) {
                more = read_row(measured_unit, measured_format, o, false);
            } else {
                // Tests the compared column first. The flow in column 1 is tested as well only for
                // a load, and not when the column is the flow itself or the record carries the
                // flag 'm'.
                bool counts = s.values[column - 1] >= 0.0f && o.values[column - 1] >= 0.0f;
                // A load is formed from a concentration and the flow.
                if (def[2] == 1 && column != 1 && s.flag.chars[0] != 'm')
                    counts = counts && s.values[0] >= 0.0f && o.values[0] >= 0.0f;
                if (counts) ++nobs[j];
                more = read_row(simulated_unit, simulated_format, s, true) &&
                       read_row(measured_unit, measured_format, o, false);
            }
        }
    }
}

// Reads the objective functions, then the control values, then the parameters, and settles the
// control values last because their defaults depend on how many parameters were found. Doubtful
// values are replaced and counted as warnings; an invalid number of complexes is counted as an
// error. The caller must look at control.errors, since the routine also returns normally in that
// case.
void scein(double* bounds, std::int32_t& npar, std::int32_t* codes, std::int32_t* object_counts,
           std::int32_t* objects, std::int32_t& nobj, std::int32_t* objective_defs, double* weights,
           SceinControl& control) {
    // The unit may be open already from other work, in which case it is left as it is and the
    // message joins that output.
    if (!io::is_open(stdio_unit)) run_records::open_kept(stdio_unit, "stdio.out");
    io::write_list(stdio_unit, " ENTER THE SCEIN SUBROUTINE --- ");
    // These shared unit numbers are pointed at the calibration's own files; writekolvfilemain sets
    // the same two fields for the batch.
    iopar_.control_unit = scein_control_unit;
    iopar_.report_unit = sceout_unit;
    io::open_input(scein_control_unit, "scein.dat");
    if (io::file_missing(scein_control_unit))
        input_errors::stop_at_end(scein_control_unit, "the SCE-UA control values");
    run_records::open_kept(sceout_unit, "sceout.dat");
    run_records::open_kept(scein_echo_unit, "sceecho.out");
    run_records::open_kept(calobjf_unit, "calobjf.out");
    run_records::open_kept(calpar_unit, "calpar.out");
    run_records::open_kept(calgoc_unit, "calgoc.out");
    run_records::open_kept(calstat_unit, "calstat.out");
    io::open_input(calmet_unit, "calmet.dat");
    // The whole table is cleared, two bounds per parameter, so that entries beyond npar are 0 when
    // the caller gets it back.
    for (std::int32_t k = 0; k < 2 * scein_max_parameters; ++k) bounds[k] = 0.0;
    const int report = sceout_unit;
    io::write_fmt(report, "(10x,'SHUFFLED COMPLEX EVOLUTION GLOBAL OPTIMIZATION',             /,10x,46(1h=))");

    // The objective functions of "calmet.dat".
    nobj = 0;
    io::write_list(scein_echo_unit, " objective codes are : ");
    io::write_list(report, " objective codes are : ");
    // The list ends at a full table, at the end of the file, or at a record whose first integer is
    // below 1. Anything after that point is not read.
    while (nobj < scein_max_objectives) {
        std::int32_t def[4] = {0, 0, 0, 0};
        float weight = 0.0f;
        const int status = io::read_fmt_status(calmet_unit, "(4i3, f8.3)", def[0], def[1], def[2], def[3], weight);
        if (status == io::iostat_end) break;
        if (status != io::iostat_ok)
            input_errors::refuse_record(calmet_unit, "expected four integers of 3 columns and a weight in columns 13-20");
        if (def[0] < 1) break;
        for (int q = 0; q < 4; ++q) objective_defs[4 * nobj + q] = def[q];
        // A weight of 0 or below becomes 1, so a definition cannot be switched off by its weight.
        // The echo shows the replaced value.
        if (weight <= 0.0f) weight = 1.0f;
        weights[nobj] = weight;
        ++nobj;
        for (const int unit : {scein_echo_unit, report})
            io::write_fmt(unit, "(4i3, f8.3)", def[0], def[1], def[2], def[3], weight);
    }

    // The control values.
    SceinControl& c = control;
    // Starts from a fresh set, so that nothing the caller left in it, the two message counts
    // included, carries over.
    c = SceinControl{};
    std::int32_t default_flag = 0;
    io::read_fmt(scein_control_unit, "(2i5,f5.2,3i5)", c.maxruns, c.kstop, c.pctchg, c.ngs, c.iseed, default_flag);
    if (c.iseed == 0) c.iseed = 1969;
    // The second control record is read only when the flag is 1. A file that holds it without the
    // flag, or lacks it with the flag, shifts what is read after it.
    if (default_flag == 1)
        io::read_fmt(scein_control_unit, "(6i5)", c.npg, c.nps, c.nspl, c.mings, c.iniflg, c.iprint);
    (void)run_records::skip(scein_control_unit);

    // The parameters, to the end of the file.
    io::open_output(scein_help_unit, "help");
    npar = 0;
    for (;;) {
        double lower = 0.0, upper = 0.0;
        std::int32_t code = 0, count = 0;
        const int status = io::read_fmt_status(scein_control_unit, "(2f10.5,2i5)", lower, upper, code, count);
        if (status == io::iostat_end) break;
        if (status != io::iostat_ok)
            input_errors::refuse_record(scein_control_unit,
                                        "expected two bounds of 10 columns and two integers of 5 columns");
        // Tested after a record was read and before it is stored, so a file with exactly the
        // maximum number of parameters passes and one more stops before the tables overflow.
        if (npar == scein_max_parameters)
            input_errors::stop_at_record(scein_control_unit, "more than " + std::to_string(scein_max_parameters) +
                                                                 " parameters: the bounds table holds at most " +
                                                                 std::to_string(scein_max_parameters));
        ++npar;
        io::write_fmt(scein_echo_unit, "(i4,2f10.5,2i5)", npar, lower, upper, code, count);
        io::write_fmt(scein_help_unit, "(2f10.5)", lower, upper);
        // The bounds lie in pairs, lower then upper: parameter 3 has entries 4 and 5.
        bounds[2 * (npar - 1)] = lower;
        bounds[2 * (npar - 1) + 1] = upper;
        codes[npar - 1] = code;
        object_counts[npar - 1] = count;
        // Only a count from 1 to max_objects is followed by object records. Any other count is
        // stored as read and takes no further record, so the next one is read as a parameter.
        if (count >= 1 && count <= max_objects) {
            std::vector<std::int32_t> list(static_cast<std::size_t>(count), 0);
            // An object list is spread over records of up to 50 numbers: a count of 120 takes
            // records of 50, 50 and 20.
            for (std::int32_t first = 0; first < count; first += 50) {
                const std::size_t in_record = static_cast<std::size_t>(std::min<std::int32_t>(50, count - first));
                io::read_fmt(scein_control_unit, "(50i5)", std::span<std::int32_t>(list.data() + first, in_record));
            }
            std::vector<std::int32_t> pairs;
            for (std::int32_t q = 0; q < count; ++q) {
                // The table runs over parameters first, so the objects of one parameter lie
                // scein_max_parameters entries apart.
                objects[(npar - 1) + scein_max_parameters * q] = list[static_cast<std::size_t>(q)];
                // The echo repeats the parameter number before each object: objects 7 and 9 of
                // parameter 3 appear as 3 7 3 9.
                pairs.push_back(npar);
                pairs.push_back(list[static_cast<std::size_t>(q)]);
            }
            io::write_fmt(scein_echo_unit, "(50i5)", std::span<const std::int32_t>(pairs));
        }
    }
    io::close(scein_help_unit);

    const std::int32_t n = npar;
    const bool user_sizes = default_flag == 1;
    // The defaults need the final parameter count. Four parameters give 9 points per complex, 5
    // per sub-complex and 9 evolution steps.
    if (!user_sizes) {
        c.npg = 2 * n + 1;
        c.nps = n + 1;
        c.nspl = 2 * n + 1;
        c.mings = c.ngs;
        c.iniflg = 0;
        c.iprint = 0;
    }
    const bool complexes_valid = c.ngs >= 1 && c.ngs <= 1319;
    if (!complexes_valid) {
        io::write_fmt(report,
                      "(//,1x,'**ERROR** NUMBER OF COMPLEXES IN INITIAL ',                ' POPULATION ',i5,' IS NOT A VALID CHOICE')",
                      c.ngs);
        // Reading and reporting go on after this error, so the report still shows the remaining
        // settings.
        ++c.errors;
    }
    // The values 0 to 19 are accepted as given; others become 5.
    if (c.kstop < 0 || c.kstop > 19) {
        io::write_fmt(report,
                      "(//,1x,'**WARNING** THE NUMBER OF SHUFFLING LOOPS IN',      ' WHICH THE CRITERION VALUE MUST CHANGE ',/,13x,'SHOULD BE',      ' GREATER THAN 0 AND LESS THAN 10.  ','kstop = ',i2,              ' WAS SPECIFIED.'/,13x,'BUT kstop = 5 WILL BE USED INSTEAD.')",
                      c.kstop);
        ++c.warnings;
        c.kstop = 5;
    }
    // The minimum may equal the number of complexes, which means no reduction, but may not exceed
    // it.
    if (c.mings < 1 || c.mings > c.ngs) {
        io::write_fmt(report, "(//,1x,'**WARNING** THE MINIMUM NUMBER OF COMPLEXES ',             i2,' IS NOT A VALID CHOICE. SET IT TO DEFAULT')",
                      c.mings);
        ++c.warnings;
        c.mings = c.ngs;
    }
    // The points per complex are limited by the population of 1320 points,
    // which an invalid number of complexes cannot divide.
    if (c.npg < 2 || (complexes_valid && c.npg > 1320 / c.ngs)) {
        io::write_fmt(report, "(//,1x,'**WARNING** THE NUMBER OF POINTS IN A COMPLEX ',           I4,' IS NOT A VALID CHOICE, SET IT TO DEFAULT')",
                      c.npg);
        ++c.warnings;
        c.npg = 2 * n + 1;
    }
    // Compared with npg after its own correction above, so these two checks must keep their order.
    if (c.nps < 2 || c.nps > c.npg || c.nps > 50) {
        io::write_fmt(report, "(//,1x,'**WARNING** THE NUMBER OF POINTS IN A SUB-',        'COMPLEX ',i4,' IS NOT A VALID CHOICE, SET IT TO DEFAULT')",
                      c.nps);
        ++c.warnings;
        c.nps = n + 1;
    }
    if (c.nspl < 1) {
        io::write_fmt(report, "(//,1x,'**WARNING** THE NUMBER OF EVOLUTION STEPS ',                'TAKEN IN EACH COMPLEX BEFORE SHUFFLING ',i4,/,13x,              'IS NOT A VALID CHOICE, SET IT TO DEFAULT')",
                      c.nspl);
        ++c.warnings;
        c.nspl = c.npg;
    }
    // Computed again from the corrected values, because the default npg was not held against the
    // limit. With 200 complexes and 10 parameters, npg is set to 21 and the population would be
    // 4200; the fallback below makes it 2 times 21, or 42.
    std::int32_t npop = c.ngs * c.npg;
    if (npop > 1320) {
        io::write_fmt(report, "(//,1x,'**WARNING** THE NUMBER OF POINTS IN INITIAL ',             'POPULATION ',i5,' EXCEED THE POPULATION LIMIT,',/,13x,           'SET NGS TO 2, AND NPG, NPS AND NSPL TO DEFAULTS')",
                      npop);
        ++c.warnings;
        c.ngs = 2;
        c.npg = 2 * n + 1;
        c.nps = n + 1;
        c.nspl = 2 * n + 1;
        npop = c.ngs * c.npg;
    }
    if (c.errors > 0) io::write_fmt(report, "(//,1x,'*** TOTAL NUMBER OF ERROR MESSAGES IS ',i2)", c.errors);
    if (c.warnings > 0) io::write_fmt(report, "(//,1x,'*** TOTAL NUMBER OF WARNING MESSAGES IS ',i2)", c.warnings);

    io::write_fmt(report,
                  "(//,2x,'SCE CONTROL',5x,'MAX TRIALS',5x,                    'REQUIRED IMPROVEMENT',5x,'RANDOM',/,3x,'PARAMETER',8x,           'ALLOWED',6x,'PERCENT',4x,'NO. LOOPS',6x,'SEED',/,                2x,11(1h-),5x,10(1H-),5x,7(1h-),4x,9(1h-),5x,6(1h-))");
    // pctchg is a fraction, so 0.01 is reported as 1.0 percent.
    const double percent = 100.0 * c.pctchg;
    io::write_fmt(report, "(3x,a10,7x,i5,10x,f3.1,9x,i2,9x,i5)", Text<10>(user_sizes ? "USER SPEC." : " DEFAULT  "),
                  c.maxruns, percent, c.kstop, c.iseed);
    io::write_fmt(report,
                  "(//,18x,'SCE ALGORITHM CONTROL PARAMETERS',/,18x,32(1H=),   //,2x,'NUMBER OF',5x,'POINTS PER',5x,'POINTS IN',6x,'POINTS PER', 4x,'EVOL. STEPS',/,2x,'COMPLEXES',6X,'COMPLEX',6x,'INI. POPUL.',  5x,'SUB-COMPLX',4x,'PER COMPLEX',/,2x,9(1h-),5x,10(1h-),4x,       11(1h-),5x,10(1h-),4x,11(1h-),5x,/,2x,5(i5,10x))",
                  c.ngs, c.npg, npop, c.nps, c.nspl);
    io::write_fmt(report,
                  "(//,15x,'COMPLX NO.',5x,'MIN COMPLEX',5x,'INI. POINT',/,    15x,'REDUCTION',6x,'NO. ALLOWED',6x,'INCLUDED',/,                 15x,10(1h-),5x,11(1h-),5x,10(1h-),/,18x,a4,6x,i8,13x,a4)",
                  Text<4>(c.mings < c.ngs ? "YES " : "NO  "), c.mings, Text<4>(c.iniflg != 0 ? "YES " : "NO  "));
    io::write_fmt(report,
                  "(//,8x,'INITIAL PARAMETER VALUES AND PARAMETER BOUNDS',/,          8x,45(1h=),//,2x,'PARAMETER',5x,'INITIAL VALUE',5x,               'LOWER BOUND',5x,'UPPER BOUND',/,2x,9(1h-),5x,13(1h-),5x,         11(1h-),5x,11(1h-))");
    for (std::int32_t k = 1; k <= npar; ++k)
        io::write_fmt(report, "(4x,a4,16x,i4,2(6x,f10.3))", parameter_label(k), k, bounds[2 * (k - 1)],
                      bounds[2 * (k - 1) + 1]);
    if (c.errors > 0)
        io::write_fmt(report,
                      "(//,'*** THE OPTIMIZATION SEARCH IS NOT CONDUCTED BECAUSE',        ' OF INPUT DATA ERROR ***')");
}

// Copies year, day and the first two value columns of output point 1 to the unit that the caller
// has opened; the hour is read but not written. The format skips the column in which telobs finds
// the flag.
void writekolvfile() {
    // Relies on the units of output points 1 to 5 being consecutive.
    for (int unit = output_point_unit(1); unit <= output_point_unit(5); ++unit) io::rewind(unit);
    const int point = output_point_unit(1);
    SeriesRow row;
    while (read_row(point, "(1x,i4,2x,i3,1x,i2,22e11.3)", row, false))
        io::write_fmt(copy_unit, "(1x,i4,2x,i3,22e10.3)", row.year, row.day, row.values[0], row.values[1]);
}

// Draws a parameter set for each run number from first to last, runs the model with it, evaluates
// objectives and responses, and copies the output. The files are opened and the seed checked
// before the loop, so a bad seed stops the batch before any run.
void writekolvfilemain() {
    io::open_input(batchin_unit, "batchin.dat");
    if (io::file_missing(batchin_unit)) input_errors::stop_at_end(batchin_unit, "the batch parameter definitions");
    run_records::open_kept(batchout_unit, "batchout.dat");
    run_records::open_kept(batchobjf_unit, "batchobjf.out");
    run_records::open_kept(senspar_unit, "senspar.out");
    run_records::open_kept(batchpar_unit, "batchpar.dat");
    run_records::open_kept(batchrespons_unit, "batchrespons.out");
    io::open_input(objmet_unit, "objmet.dat");
    io::open_input(responsmet_unit, "responsmet.dat");
    io::open_input(kolvfilenames_unit, "kolvfilenames.prn");
    io::open_input(mcin_unit, "mcin.dat");
    // The definitions' echo goes to "batchout.dat".
    iopar_.control_unit = batchin_unit;
    iopar_.report_unit = batchout_unit;

    // The seed, checked before any definition is read.
    std::int32_t seed = 0, first = 0, last = 0;
    io::read_fmt(mcin_unit, "(3i10)", seed, first, last);
    // A seed of 0 (or any multiple of 2^31 - 1) holds the generator at 0, and
    // a negative one leaves its range: every set would be the same.
    if (seed < 1 || seed % 2147483647 == 0)
        input_errors::stop_at_record(mcin_unit, "seed " + std::to_string(seed) +
                                                    " in columns 1-10: the Monte-Carlo sets need a positive seed");

    // npar goes into batchin as the size of the tables allocated here; the loops below use the
    // value it holds afterwards.
    std::int32_t npar = max_parameters, nobj = 0, nresp = 0;
    std::vector<double> bounds(2 * static_cast<std::size_t>(max_parameters), 0.0);
    std::vector<std::int32_t> codes(static_cast<std::size_t>(max_parameters), 0),
        counts(static_cast<std::size_t>(max_parameters), 0), methods(static_cast<std::size_t>(max_parameters), 0),
        objects(static_cast<std::size_t>(max_parameters) * static_cast<std::size_t>(max_objects), 0);
    std::vector<double> weights(static_cast<std::size_t>(max_objectives), 0.0),
        thresholds(static_cast<std::size_t>(max_objectives), 0.0);
    std::vector<std::int32_t> objective_defs(4 * static_cast<std::size_t>(max_objectives), 0),
        response_defs(4 * static_cast<std::size_t>(max_objectives), 0);
    batchin(bounds.data(), npar, codes.data(), counts.data(), objects.data(), nobj, weights.data(),
            objective_defs.data(), response_defs.data(), thresholds.data(), nresp, methods.data());

    // One generator serves the whole batch, and each run takes npar draws in parameter order. The
    // run numbers only label the sets: a batch that starts at run 11 draws the same first set as
    // one that starts at run 1.
    MinimalStandard generator(seed);
    std::vector<double> x(at_least_one(npar), 0.0), of(at_least_one(nobj), 0.0);
    // Both ends are included, and nothing runs when last is below first.
    for (std::int32_t run = first; run <= last; ++run) {
        for (std::int32_t k = 0; k < npar; ++k) {
            const float u = generator.draw();
            // Scales the draw between the bounds: 0.25 between 2 and 6 gives 3.
            x[static_cast<std::size_t>(k)] = bounds[2 * k] + static_cast<double>(u) * (bounds[2 * k + 1] - bounds[2 * k]);
        }
        run_records::write(batchpar_unit, "(i5, 100e12.5)", run, x.data(), npar);
        Text<7> file;
        // Each run takes the next name from the list, so the list needs one record per run, in run
        // order.
        io::read_fmt(kolvfilenames_unit, "(a7)", file);
        // On the first run this closes "mcin.dat", which holds the same unit number; afterwards
        // the unit is already closed at this point.
        io::close(copy_unit);
        io::open_output(copy_unit, file.trimmed());
        // Must come before the three calls below: they are not given the parameter values and work
        // from what this run leaves behind.
        rerun(x.data(), npar, codes.data(), objects.data(), counts.data(), run, methods.data(), 0);
        objfunctn(of.data(), nobj, objective_defs.data(), run, 0);
        response(thresholds.data(), nresp, response_defs.data(), run);
        writekolvfile();
        io::close(copy_unit);
    }
    for (int unit = 18010; unit <= 18017; ++unit) io::close(unit);
}

}  // namespace tavisk

extern "C" {
// The exported names end in an underscore and take every argument by address, the usual Fortran
// calling convention, so a Fortran host can call them directly.
TAVISK_EXPORT float erfc_(float* x) { return tavisk::erfc(*x); }
// The unused eighth argument must stay in the list, because the caller matches arguments by
// position; the same holds for the third argument of scestat_.
TAVISK_EXPORT void goc_(std::int32_t* n, double* of, double* r1, double* sdl, double* ml, double* sd, double* r2,
                        double* /*unused*/, double* r3, double* term, double* weight, double* total) {
    tavisk::goc(*n, of, r1, sdl, ml, sd, r2, r3, term, weight, *total);
}
TAVISK_EXPORT void sorteer2_(double* a, std::int32_t* n) { tavisk::sorteer2(a, *n); }
TAVISK_EXPORT void sorteer4_(double* a, std::int32_t* n, std::int32_t* idx) { tavisk::sorteer4(a, *n, idx); }
TAVISK_EXPORT void scestat_(std::int32_t* n, std::int32_t* nobj, std::int32_t* /*unused*/, double* objective_values,
                            double* mean, double* log_sd, double* log_mean, double* sd, double* minimum, double* maximum,
                            double* lower5) {
    tavisk::scestat(*n, *nobj, objective_values, mean, log_sd, log_mean, sd, minimum, maximum, lower5);
}
TAVISK_EXPORT void calresidu_(std::int32_t* k, std::int32_t* def, double* weight, std::int32_t* count) {
    tavisk::calresidu(*k, def, *weight, *count);
}
TAVISK_EXPORT void telobs_(std::int32_t* nobs, std::int32_t* nobj, std::int32_t* objective_defs) {
    tavisk::telobs(nobs, *nobj, objective_defs);
}
// The control values in the order of the control file, then the error and
// warning counts.
TAVISK_EXPORT void scein_(double* bounds, std::int32_t* npar, std::int32_t* codes, std::int32_t* object_counts,
                          std::int32_t* objects, std::int32_t* nobj, std::int32_t* objective_defs, double* weights,
                          std::int32_t* maxruns, std::int32_t* kstop, double* pctchg, std::int32_t* ngs,
                          std::int32_t* iseed, std::int32_t* npg, std::int32_t* nps, std::int32_t* nspl,
                          std::int32_t* mings, std::int32_t* iniflg, std::int32_t* iprint, std::int32_t* errors,
                          std::int32_t* warnings) {
    // The results are collected here and copied out after scein returns, so what the caller's
    // control variables held beforehand has no influence.
    tavisk::SceinControl c;
    tavisk::scein(bounds, *npar, codes, object_counts, objects, *nobj, objective_defs, weights, c);
    *maxruns = c.maxruns;
    *kstop = c.kstop;
    *pctchg = c.pctchg;
    *ngs = c.ngs;
    *iseed = c.iseed;
    *npg = c.npg;
    *nps = c.nps;
    *nspl = c.nspl;
    *mings = c.mings;
    *iniflg = c.iniflg;
    *iprint = c.iprint;
    *errors = c.errors;
    *warnings = c.warnings;
}
TAVISK_EXPORT void writekolvfilemain_() { tavisk::writekolvfilemain(); }
TAVISK_EXPORT void writekolvfile_() { tavisk::writekolvfile(); }
}
