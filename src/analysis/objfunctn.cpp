// Scoring of a model run: the objective functions against the observed series
// of the output points, the model responses, and the observation counts.
// Values pass between the steps through small scratch files, as every method
// expects to find them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "analysis/analysis.hpp"
#include "analysis/control_checks.hpp"
#include "input/input_errors.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"

namespace tavisk {
namespace {

constexpr int scratch_unit = 7778;
constexpr int envelope_copy_unit = 7799;
constexpr int minimum_base = 7700;
constexpr int maximum_base = 7800;

// One record of an output-point file or of an observed-data file.
struct SeriesRecord {
    std::int32_t year = 0;
    std::int32_t day = 0;
    std::int32_t hour = 0;
    Text<1> kind;  // blank for daily and hourly records, "m" monthly, "y" yearly
    float values[22] = {};

    std::int32_t key() const { return year * 100000 + day * 100 + hour; }
    bool holds_concentrations() const { return kind.is_blank(); }
};

std::span<float> values_of(SeriesRecord& r) { return std::span<float>(r.values, 22); }

// Reads the next record of the simulated series of output point n. False at
// the end of the file. A value that is not a number means the run failed:
// scoring it would let a failed run pass for the best one.
bool read_simulated(std::int32_t n, SeriesRecord& r) {
    const int unit = output_point_unit(n);
    r = SeriesRecord{};
    const int status = io::read_fmt_status(unit, "(1x,i4,1x,a1,i3,1x,i2,22e11.3)", r.year, r.kind, r.day, r.hour,
                                           values_of(r));
    if (status == io::iostat_end) return false;
    if (status != io::iostat_ok)
        input_errors::refuse_record(unit, "the model run wrote a record that cannot be read as an output-point record "
                                          "(a value that is not a number means that the run failed)");
    for (float v : r.values)
        if (!std::isfinite(v))
            input_errors::stop_at_record(unit, "the model run wrote a value that is not a finite number: the run failed");
    return true;
}

// Reads the next observed record of output point n. False at the end of the file.
bool read_observed(std::int32_t n, SeriesRecord& r) {
    const int unit = observed_unit(n);
    r = SeriesRecord{};
    const int status = io::read_fmt_status(unit, "(1x,i4,2x,i3,1x,i2,22e11.3)", r.year, r.day, r.hour, values_of(r));
    if (status == io::iostat_end) return false;
    if (status != io::iostat_ok)
        input_errors::refuse_record(unit, "expected year (columns 2-5), day (8-10), hour (12-13) and 22 values of 11 "
                                          "columns from column 14");
    for (float v : r.values)
        if (std::isnan(v)) input_errors::stop_at_record(unit, "an observed value is not a number");
    return true;
}

// The first record of a series, which the scoring cannot do without.
void read_first(bool found, int unit, const char* what) {
    if (!found) input_errors::stop_at_end(unit, what);
}

// The observed and simulated values of a pair of records with equal keys for
// the objective `def`, when they form a matched pair: both values 0 or more,
// and for a load on records that hold concentrations both flows 0 or more
// too, the values then multiplied by their flows. The objective functions and
// the observation counts use this one rule, so that they agree.
bool matched_values(const SeriesRecord& observed, const SeriesRecord& simulated, const std::int32_t* def, float& o,
                    float& s) {
    const std::int32_t column = def[0];
    o = observed.values[column - 1];
    s = simulated.values[column - 1];
    if (o < 0.0f || s < 0.0f) return false;
    if (def[2] == 1 && column != 1 && simulated.holds_concentrations()) {
        const float observed_flow = observed.values[0];
        const float simulated_flow = simulated.values[0];
        if (observed_flow < 0.0f || simulated_flow < 0.0f) return false;
        o *= observed_flow;
        s *= simulated_flow;
    }
    return true;
}

// Walks the simulated and observed series of the objective's output point by
// their time keys and hands every matched pair to `on_pair`.
void match_series(const std::int32_t* def, const std::function<void(float, float)>& on_pair) {
    const std::int32_t n = def[3];
    io::rewind(output_point_unit(n));
    io::rewind(observed_unit(n));
    SeriesRecord simulated, observed;
    read_first(read_simulated(n, simulated), output_point_unit(n), "the first record of the simulated series");
    const bool first_observed = read_observed(n, observed);
    if (!first_observed && io::file_missing(observed_unit(n)) && io::file_name(observed_unit(n)).size() == 13)
        input_errors::stop_at_end(observed_unit(n),
                                  "the first observed record; the configuration gives the observed-data file name "
                                  "13 columns, so a longer name is cut to these 13 characters (input.std names the "
                                  "line where it was)");
    read_first(first_observed, observed_unit(n), "the first observed record");
    for (;;) {
        const std::int32_t sk = simulated.key(), ok = observed.key();
        if (sk > ok) {
            if (!read_observed(n, observed)) return;
        } else if (sk < ok) {
            if (!read_simulated(n, simulated)) return;
        } else {
            float o = 0.0f, s = 0.0f;
            if (matched_values(observed, simulated, def, o, s)) on_pair(o, s);
            if (!read_simulated(n, simulated)) return;
            if (!read_observed(n, observed)) return;
        }
    }
}

// Percent bias of the pairs on the scratch unit; false when it has no
// defined value (the observed values sum to 0 while the simulated do not).
bool percent_bias(std::int32_t pairs, double& bias) {
    io::rewind(scratch_unit);
    double sum_observed = 0.0, sum_simulated = 0.0;
    for (std::int32_t k = 0; k < pairs; ++k) {
        double o = 0.0, s = 0.0;
        io::read_fmt(scratch_unit, "(2e12.5)", o, s);
        sum_observed += o;
        sum_simulated += s;
    }
    bias = 0.0;
    // No pair, or nothing observed and nothing simulated: no bias.
    if (sum_observed == 0.0) return sum_simulated == 0.0;
    bias = 100.0 * (sum_simulated - sum_observed) / sum_observed;
    return true;
}

void score_bias(std::int32_t pairs, double& bias, std::int32_t objective, const std::int32_t* def) {
    if (!percent_bias(pairs, bias))
        stop_run("tavisk: objective function " + std::to_string(objective) + " (output point " + std::to_string(def[3]) +
                     ", variable column " + std::to_string(def[0]) +
                     "): the percent bias is not defined, since the observed values of the matched pairs sum to 0",
                 2);
}

// Writes "run, values" with the format of a per-run record.
void write_run_record(int unit, std::string_view format, std::int32_t run, const double* values, std::int32_t count) {
    const io::Item list[] = {io::item(run),
                             io::Item{io::ItemKind::real64, const_cast<double*>(values), static_cast<std::size_t>(count), 1, 0}};
    io::write_format_items(unit, format, std::span<const io::Item>(list, 2));
}

// The value that an envelope keeps of an output-point record: the value in
// the objective's column, for a load on a concentration record in tonnes per
// hour or per day (mg/L times m3/s).
float envelope_value(const SeriesRecord& r, const std::int32_t* def) {
    const std::int32_t column = def[0];
    float value = r.values[column - 1];
    if (def[2] == 1 && column != 1 && r.holds_concentrations())
        value = r.hour != 0 ? value * r.values[0] * 3600.0f / 1000000.0f : value * r.values[0] * 86400.0f / 1000000.0f;
    return value;
}

// "mn01".."mn40" hold the minima, "mx01".."mx40" the maxima.
Text<4> envelope_name(char kind, std::int32_t k) {
    const char name[4] = {'m', kind, static_cast<char>('0' + k / 10), static_cast<char>('0' + k % 10)};
    return Text<4>(std::string_view(name, 4));
}

void write_envelope_record(int unit, std::int32_t year, std::int32_t day, std::int32_t hour, float value) {
    io::write_fmt(unit, "(1x,i4,2x,i3,1x,i2,22e11.3)", year, day, hour, value);
}

// Narrows the stored envelope (copied to `copy_name`) by the values of this
// run; `keep` picks the value that stays.
void update_envelope(const Text<4>& name, const Text<7>& copy_name, int unit, std::int32_t point,
                     const std::int32_t* def, float (*keep)(float stored, float value)) {
    copyfile(name, copy_name);
    io::open_input(envelope_copy_unit, copy_name.trimmed());
    io::open_output(unit, name.trimmed());
    io::rewind(output_point_unit(point));
    SeriesRecord r;
    while (read_simulated(point, r)) {
        std::int32_t year = 0, day = 0, hour = 0;
        float stored = 0.0f;
        io::read_fmt(envelope_copy_unit, "(1x,i4,2x,i3,1x,i2,22e11.3)", year, day, hour, stored);
        write_envelope_record(unit, year, day, hour, keep(stored, envelope_value(r, def)));
    }
    io::close(envelope_copy_unit);
}

float keep_smaller(float stored, float value) { return std::isnan(stored) || value < stored ? value : stored; }
float keep_larger(float stored, float value) { return std::isnan(stored) || value > stored ? value : stored; }

void keep_envelopes(std::int32_t nobj, const std::int32_t* defs, std::int32_t run) {
    // Envelope files exist for the first 40 objective functions only.
    const std::int32_t kept = std::min(nobj, max_envelopes);
    for (std::int32_t k = 1; k <= kept; ++k) {
        const std::int32_t* def = defs + 4 * (k - 1);
        const std::int32_t point = def[3];
        const int minimum_unit = minimum_base + k, maximum_unit = maximum_base + k;
        const Text<4> minimum_name = envelope_name('n', k);
        const Text<4> maximum_name = envelope_name('x', k);
        if (run <= 1) {
            io::open_output(minimum_unit, minimum_name.trimmed());
            io::open_output(maximum_unit, maximum_name.trimmed());
            io::rewind(output_point_unit(point));
            SeriesRecord r;
            while (read_simulated(point, r)) {
                const float value = envelope_value(r, def);
                write_envelope_record(minimum_unit, r.year, r.day, r.hour, value);
                write_envelope_record(maximum_unit, r.year, r.day, r.hour, value);
            }
        } else {
            update_envelope(minimum_name, Text<7>("helpmin"), minimum_unit, point, def, keep_smaller);
            update_envelope(maximum_name, Text<7>("helpmax"), maximum_unit, point, def, keep_larger);
        }
        io::rewind(output_point_unit(point));
        io::close(minimum_unit);
        io::close(maximum_unit);
    }
}

void write_pair(float o, float s) { io::write_fmt(scratch_unit, "(2e12.5)", o, s); }

}  // namespace

void objfunctn(double* of, std::int32_t nobj, const std::int32_t* objective_defs, std::int32_t run, std::int32_t mode) {
    io::open_output(scratch_unit, "helprank");
    for (std::int32_t k = 1; k <= nobj; ++k) {
        const std::int32_t* def = objective_defs + 4 * (k - 1);
        const std::int32_t measure = def[1];
        of[k - 1] = 0.0;
        std::int32_t pairs = 0;
        double sum = 0.0;
        io::rewind(scratch_unit);
        match_series(def, [&](float o, float s) {
            ++pairs;
            switch (measure) {
                case 1: sum += (o - s) * (o - s); break;
                case 2: {
                    const float lo = std::log(o <= 0.001f ? 0.001f : o), ls = std::log(s <= 0.001f ? 0.001f : s);
                    sum += (lo - ls) * (lo - ls);
                    break;
                }
                case 3: sum += (std::sqrt(o) - std::sqrt(s)) * (std::sqrt(o) - std::sqrt(s)); break;
                case 4: {
                    // Both values are 0 or more: a zero mean is a pair of zeros,
                    // whose residual is 0.
                    const float mean = 0.5f * (o + s);
                    if (mean > 0.0f) sum += (o - s) * (o - s) / mean;
                    break;
                }
                default:
                    if (measure >= 5) write_pair(o, s);
                    break;
            }
        });
        if (measure >= 1 && measure <= 4) {
            of[k - 1] = sum;
        } else if (measure >= 5 && measure <= 7) {
            double r[3];
            ranked(pairs, r);
            of[k - 1] = r[measure - 5];
        } else if (measure == 8 || measure == 9) {
            double bias = 0.0;
            score_bias(pairs, bias, k, def);
            of[k - 1] = measure == 8 ? bias : std::fabs(bias);
        }
    }
    write_run_record(objective_values_unit, "(i5, 100e12.5)", run, of, nobj);

    if (mode == 2) keep_envelopes(nobj, objective_defs, run);
    if (mode == 3) {
        std::vector<double> biases(static_cast<std::size_t>(std::max(nobj, 1)), 0.0);
        for (std::int32_t k = 1; k <= nobj; ++k) {
            const std::int32_t* def = objective_defs + 4 * (k - 1);
            std::int32_t pairs = 0;
            io::rewind(scratch_unit);
            match_series(def, [&](float o, float s) {
                ++pairs;
                write_pair(o, s);
            });
            score_bias(pairs, biases[static_cast<std::size_t>(k - 1)], k, def);
        }
        write_run_record(bias_values_unit, "(i5, 100e12.5)", run, biases.data(), nobj);
    }
    io::close(scratch_unit);
}

void response(double* thresholds, std::int32_t nresp, const std::int32_t* response_defs, std::int32_t run) {
    std::vector<double> results(static_cast<std::size_t>(std::max(nresp, 1)), 0.0);
    for (std::int32_t k = 1; k <= nresp; ++k) {
        const std::int32_t* def = response_defs + 4 * (k - 1);
        const std::int32_t column = def[0], measure = def[1], point = def[3];
        if (thresholds[k - 1] < 0.000001) thresholds[k - 1] = 0.0;
        const float threshold = static_cast<float>(thresholds[k - 1]);
        io::rewind(output_point_unit(point));
        SeriesRecord r;
        std::int32_t records = 0, below = 0;
        double sum = 0.0;
        while (read_simulated(point, r)) {
            float value = r.values[column - 1];
            // Monthly and yearly records hold loads already; only records of
            // concentrations are turned into tonnes per day.
            if (def[2] == 1 && column != 1 && r.holds_concentrations()) value = value * 0.0864f * r.values[0];
            ++records;
            sum += value;
            if (value < threshold) ++below;
        }
        double result = 0.0;
        // A point without records has no mean and no share below the threshold.
        if (records > 0) {
            if (measure == 1) result = sum / records;
            if (measure == 2) result = 100.0f * static_cast<float>(below) / static_cast<float>(records);
        }
        results[static_cast<std::size_t>(k - 1)] = result;
    }
    write_run_record(response_values_unit, "(i5, 40e12.5)", run, results.data(), nresp);
}

void countobs(std::int32_t* counts, std::int32_t nobj, const std::int32_t* objective_defs, double* means,
              double* variances) {
    for (std::int32_t k = 0; k < nobj; ++k) {
        counts[k] = 0;
        means[k] = 0.0;
        variances[k] = 0.0;
    }
    io::open_output(scratch_unit, "help");
    for (std::int32_t k = 1; k <= nobj; ++k) {
        const std::int32_t* def = objective_defs + 4 * (k - 1);
        const std::int32_t point = def[3];
        io::rewind(scratch_unit);
        io::rewind(output_point_unit(point));
        io::rewind(observed_unit(point));
        SeriesRecord probe;
        // A point that wrote nothing gives the objective no observation.
        if (!read_simulated(point, probe)) continue;
        std::int32_t count = 0;
        double sum = 0.0;
        match_series(def, [&](float o, float) {
            ++count;
            sum += o;
            io::write_fmt(scratch_unit, "(e12.5)", o);
        });
        counts[k - 1] = count;
        if (count >= 1) {
            means[k - 1] = sum / count;
            vrval(count, means[k - 1], variances[k - 1]);
        }
    }
}

void aveval(std::int32_t n, double& bias) {
    if (!percent_bias(n, bias))
        stop_run("tavisk: the percent bias is not defined: the observed values of the pairs sum to 0", 2);
}

void ranked(std::int32_t n, double* r) {
    r[0] = r[1] = r[2] = 0.0;
    io::rewind(scratch_unit);
    std::vector<double> observed(static_cast<std::size_t>(std::max(n, 0))), simulated(observed.size());
    for (std::size_t k = 0; k < observed.size(); ++k) io::read_fmt(scratch_unit, "(2e12.5)", observed[k], simulated[k]);
    // The i-th largest observation meets the i-th largest simulated value.
    sorteer(observed.data(), n);
    sorteer(simulated.data(), n);
    for (std::size_t k = 0; k < observed.size(); ++k) {
        const double o = observed[k], s = simulated[k];
        r[0] += (s - o) * (s - o);
        const double of = o <= 0.001 ? 0.001 : o, sf = s <= 0.001 ? 0.001 : s;
        r[1] += (std::log(sf) - std::log(of)) * (std::log(sf) - std::log(of));
        r[2] += (std::sqrt(sf) - std::sqrt(of)) * (std::sqrt(sf) - std::sqrt(of));
    }
}

void detail::exchange_sort_descending(double* a, std::int32_t n) {
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (std::int32_t k = 0; k + 1 < n; ++k) {
            if (a[k] < a[k + 1]) {
                std::swap(a[k], a[k + 1]);
                exchanged = true;
            }
        }
    }
}

void sorteer(double* a, std::int32_t n) {
    if (n < 2) return;
    // A value that is not a number compares with nothing, so the exchange
    // rule leaves it where it is; a comparison sort needs a strict order.
    for (std::int32_t k = 0; k < n; ++k) {
        if (std::isnan(a[k])) {
            detail::exchange_sort_descending(a, n);
            return;
        }
    }
    // Stable, so that equal values keep their order, as the exchanges do.
    std::stable_sort(a, a + n, std::greater<double>());
}

void vrval(std::int32_t n, double mean, double& variance) {
    variance = 0.0;
    io::rewind(scratch_unit);
    double sum = 0.0;
    for (std::int32_t k = 0; k < n; ++k) {
        double x = 0.0;
        io::read_fmt(scratch_unit, "(e12.5)", x);
        sum += (x - mean) * (x - mean);
    }
    // No values: no spread.
    if (n > 0) variance = sum / n;
}

void copyfile(const Text<4>& from, const Text<7>& to) {
    constexpr int source_unit = 100, copy_unit = 200;
    io::open_input(source_unit, from.trimmed());
    io::open_output(copy_unit, to.trimmed());
    Text<150> line;
    while (io::read_fmt_status(source_unit, "(a150)", line) == io::iostat_ok) io::write_fmt(copy_unit, "(a150)", line);
    io::close(source_unit);
    io::close(copy_unit);
}

}  // namespace tavisk

extern "C" {
TAVISK_EXPORT void objfunctn_(double* of, std::int32_t* nobj, std::int32_t* defs, std::int32_t* run, std::int32_t* mode) {
    tavisk::objfunctn(of, *nobj, defs, *run, *mode);
}
TAVISK_EXPORT void response_(double* thresholds, std::int32_t* nresp, std::int32_t* defs, std::int32_t* run) {
    tavisk::response(thresholds, *nresp, defs, *run);
}
TAVISK_EXPORT void countobs_(std::int32_t* counts, std::int32_t* nobj, std::int32_t* defs, double* means, double* variances) {
    tavisk::countobs(counts, *nobj, defs, means, variances);
}
TAVISK_EXPORT void aveval_(std::int32_t* n, double* bias) { tavisk::aveval(*n, *bias); }
TAVISK_EXPORT void ranked_(std::int32_t* n, double* r) { tavisk::ranked(*n, r); }
TAVISK_EXPORT void sorteer_(double* a, std::int32_t* n) { tavisk::sorteer(a, *n); }
TAVISK_EXPORT void vrval_(std::int32_t* n, double* mean, double* variance) { tavisk::vrval(*n, *mean, *variance); }
// Texts come with their lengths after the other arguments.
TAVISK_EXPORT void copyfile_(const char* from, const char* to, std::size_t from_length, std::size_t to_length) {
    tavisk::copyfile(tavisk::Text<4>(std::string_view(from, from_length)), tavisk::Text<7>(std::string_view(to, to_length)));
}
}
