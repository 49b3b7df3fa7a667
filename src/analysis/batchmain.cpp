// Batch reruns of the parameter sets that a calibration stored: every good
// set with the envelope of the output-point series over all sets, or the
// best set with the full output of a plain run.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/analysis.hpp"
#include "analysis/control_checks.hpp"
#include "input/input_errors.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/units.hpp"
#include "state/shared_blocks.hpp"

namespace tavisk {

namespace {

constexpr int stdio_unit = 9999;
constexpr int parameter_sets_unit = 18015;
constexpr int minval_unit = 18118;
constexpr int maxval_unit = 18119;
constexpr int minimum_base = 7700;
constexpr int maximum_base = 7800;
// Objective functions of the batch modes: the envelope files and the
// "minval.out" and "maxval.out" records hold 40.
constexpr std::int32_t batch_objectives = 40;
// The echo of the control files; the batch modes name no report of their own.
constexpr const char* echo_file = "batchout.out";

io::Item doubles(double* values, std::size_t count) { return io::Item{io::ItemKind::real64, values, count, 1, 0}; }

// Reads the definitions of one control file "(4i3, f8.3)", at most `limit`,
// up to its end or a record whose first field is below 1.
std::int32_t read_definitions(int unit, std::int32_t limit, DefinitionKind kind, std::int32_t* defs, double* values) {
    std::int32_t count = 0;
    while (count < limit) {
        std::int32_t def[4] = {};
        float value = 0.0f;
        const int status = io::read_fmt_status(unit, "(4i3, f8.3)", def[0], def[1], def[2], def[3], value);
        if (status == io::iostat_end) break;
        if (status != io::iostat_ok)
            input_errors::refuse_record(unit, "expected four integers of 3 columns and a number in columns 13-20");
        if (def[0] < 1) break;
        check_definition(unit, def, kind);
        for (int n = 0; n < 4; ++n) defs[4 * count + n] = def[n];
        values[count] = value;
        ++count;
    }
    return count;
}

void echo_definitions(int unit, std::int32_t count, const std::int32_t* defs, const double* values) {
    for (std::int32_t k = 0; k < count; ++k)
        io::write_fmt(unit, "(4i3, f8.3)", defs[4 * k], defs[4 * k + 1], defs[4 * k + 2], defs[4 * k + 3], values[k]);
}

// The parameter table of "changepar.dat" as the batch modes read it.
struct ParameterTable {
    explicit ParameterTable(std::int32_t capacity_)
        : capacity(capacity_),
          bounds(2 * static_cast<std::size_t>(capacity_)),
          codes(static_cast<std::size_t>(capacity_)),
          counts(codes.size()),
          methods(codes.size()),
          objects(codes.size() * max_objects),
          packed(objects.size()) {}
    std::int32_t capacity;
    std::int32_t entries = 0;
    std::vector<double> bounds;
    std::vector<std::int32_t> codes, counts, methods, objects;
    // The object lists with the number of entries read as their leading
    // extent, as the parameter change indexes them.
    std::vector<std::int32_t> packed;

    void pack() {
        for (std::int32_t k = 0; k < entries; ++k)
            for (std::int32_t n = 0; n < max_objects; ++n)
                packed[static_cast<std::size_t>(k + entries * n)] = objects[static_cast<std::size_t>(k + capacity * n)];
    }
};

// The control files and their echo, for both batch modes.
struct BatchControls {
    ParameterTable table{max_parameters};
    std::int32_t nobj = 0, nresp = 0;
    std::vector<double> weights = std::vector<double>(batch_objectives), thresholds = std::vector<double>(max_responses);
    std::vector<std::int32_t> objective_defs = std::vector<std::int32_t>(4 * batch_objectives),
                              response_defs = std::vector<std::int32_t>(4 * max_responses);

    void read() {
        std::int32_t npar = table.capacity;
        batchin(table.bounds.data(), npar, table.codes.data(), table.counts.data(), table.objects.data(), nobj,
                weights.data(), objective_defs.data(), response_defs.data(), thresholds.data(), nresp,
                table.methods.data());
        table.entries = npar;
        table.pack();
    }
};

// Opens a file of stored parameter sets. Its records are read without
// blank padding: a set of fewer values than "changepar.dat" has entries (the
// table changed since the calibration) would otherwise give the missing
// parameters the value 0 without a word.
void open_parameter_sets(const char* name) {
    io::open_input(parameter_sets_unit, name);
    io::set_blank_padding(parameter_sets_unit, false);
}

// Reads the next parameter set "(i5, 100e12.5)"; false at the end of the file.
bool read_parameter_set(std::int32_t& number, std::vector<double>& x, std::int32_t npar) {
    const io::Item list[] = {io::item(number), doubles(x.data(), static_cast<std::size_t>(npar))};
    const int status =
        io::read_format_items(parameter_sets_unit, "(i5, 100e12.5)", std::span<const io::Item>(list, 2), true);
    if (status == io::iostat_end) return false;
    if (status != io::iostat_ok)
        input_errors::refuse_record(parameter_sets_unit,
                                    "expected a run number of 5 columns and " + std::to_string(npar) +
                                        " parameter values of 12 columns each, one for each entry of changepar.dat");
    return true;
}

// "mn01".."mn40" and "mx01".."mx40".
std::string envelope_file(char kind, std::int32_t k) {
    return std::string("m") + kind + static_cast<char>('0' + k / 10) + static_cast<char>('0' + k % 10);
}

// The per-record minimum and maximum of every objective's series over all
// sets, from the envelope files.
void write_envelopes(std::int32_t nobj) {
    const std::int32_t kept = std::min(nobj, batch_objectives);
    for (std::int32_t k = 1; k <= kept; ++k) {
        io::open_input(minimum_base + k, envelope_file('n', k));
        io::open_input(maximum_base + k, envelope_file('x', k));
    }
    // Without an objective no envelope file ends the walk.
    if (kept >= 1) {
        std::vector<float> minima(static_cast<std::size_t>(kept)), maxima(minima.size());
        std::int32_t year = 0, day = 0, hour = 0;
        for (;;) {
            bool complete = true;
            for (std::int32_t k = 1; k <= kept && complete; ++k) {
                const char* format = "(1x,i4,2x,i3,1x,i2,22e11.3)";
                float& low = minima[static_cast<std::size_t>(k - 1)];
                float& high = maxima[static_cast<std::size_t>(k - 1)];
                complete = io::read_fmt_status(minimum_base + k, format, year, day, hour, low) == io::iostat_ok &&
                           io::read_fmt_status(maximum_base + k, format, year, day, hour, high) == io::iostat_ok;
            }
            if (!complete) break;
            io::write_fmt(minval_unit, "(1x,i4,2x,i3,1x,i2,40e11.3)", year, day, hour, std::span<const float>(minima));
            io::write_fmt(maxval_unit, "(1x,i4,2x,i3,1x,i2,40e11.3)", year, day, hour, std::span<const float>(maxima));
        }
    }
    for (std::int32_t k = 1; k <= kept; ++k) {
        io::close(minimum_base + k);
        io::close(maximum_base + k);
    }
}

}  // namespace

void batchin(double* bounds, std::int32_t& npar, std::int32_t* codes, std::int32_t* object_counts,
             std::int32_t* objects, std::int32_t& nobj, double* weights, std::int32_t* objective_defs,
             std::int32_t* response_defs, double* thresholds, std::int32_t& nresp, std::int32_t* methods) {
    const int report = report_unit;
    const std::int32_t capacity = npar;
    io::write_list(stdio_unit, " ENTER THE BATCH RUN SUBROUTINE --- ");
    for (std::int32_t k = 0; k < 2 * capacity; ++k) bounds[k] = 0.0;
    io::write_fmt(report, "(10x,'BATCH RUNS ',                                                /,10x,46(1h=))");
    io::write_list(stdio_unit, " READING CHANGEPAR.DAT ");

    nresp = read_definitions(responsmet_unit, max_responses, DefinitionKind::response, response_defs, thresholds);
    io::write_list(report, " output codes are : ");
    echo_definitions(report, nresp, response_defs, thresholds);

    nobj = read_definitions(objmet_unit, batch_objectives, DefinitionKind::objective, objective_defs, weights);
    for (std::int32_t k = 0; k < nobj; ++k)
        if (weights[k] <= 0.0) weights[k] = 1.0;
    io::write_list(report, " objective codes are : ");
    echo_definitions(report, nobj, objective_defs, weights);

    io::read_list(changepar_unit);  // the title
    std::int32_t entries = 0;
    for (;;) {
        double lower = 0.0, upper = 0.0;
        std::int32_t code = 0, method = 0, count = 0;
        const int status = io::read_fmt_status(changepar_unit, "(2f10.5,3i5)", lower, upper, code, method, count);
        if (status == io::iostat_end) break;
        if (status != io::iostat_ok)
            input_errors::refuse_record(changepar_unit, "expected two bounds of 10 columns and three integers of 5 columns");
        const bool stored = entries < capacity;
        // A set record holds at most 100 values: a further entry that
        // changes something would take its value from the next set.
        if (!stored && code != 0)
            input_errors::stop_at_record(changepar_unit, "more than " + std::to_string(capacity) +
                                                             " parameters: a parameter-set record holds at most " +
                                                             std::to_string(capacity) + " values");
        bool complete = true;
        if (count >= 1 && count <= max_objects) {
            for (std::int32_t first = 1; first <= count && complete; first += 50) {
                std::int32_t list[50] = {};
                const int list_status = io::read_fmt_status(changepar_unit, "(50i5)", std::span<std::int32_t>(list));
                if (list_status == io::iostat_end) {
                    complete = false;
                    break;
                }
                if (list_status != io::iostat_ok)
                    input_errors::refuse_record(changepar_unit, "expected object numbers of 5 columns each");
                if (!stored) continue;
                for (std::int32_t n = 0; n < 50 && first + n <= count; ++n)
                    objects[entries + static_cast<std::ptrdiff_t>(capacity) * (first - 1 + n)] = list[n];
            }
        }
        if (!complete) break;  // an entry whose object list the file cuts off is not counted
        if (!stored) continue;
        check_parameter_entry(changepar_unit, entries + 1, code, count, objects + entries, capacity);
        bounds[2 * entries] = lower;
        bounds[2 * entries + 1] = upper;
        codes[entries] = code;
        methods[entries] = method;
        object_counts[entries] = count;
        ++entries;
    }
    npar = entries;
}

void batchmain(std::int32_t& npar) {
    (void)npar;  // the batch reader counts the table itself
    iopar_.control_unit = changepar_unit;
    iopar_.report_unit = report_unit;
    io::open_output(report_unit, echo_file);
    io::open_output(objective_values_unit, "batchobjf.out");
    io::open_output(parameter_values_unit, "batchpar.out");
    io::open_output(response_values_unit, "batchrespons.out");
    open_parameter_sets("goodpar.out");
    io::open_input(objmet_unit, "objmet.dat");
    io::open_input(responsmet_unit, "responsmet.dat");
    io::open_output(minval_unit, "minval.out");
    io::open_output(maxval_unit, "maxval.out");

    BatchControls controls;
    controls.read();
    const ParameterTable& table = controls.table;

    std::vector<double> x(static_cast<std::size_t>(max_parameters)), of(static_cast<std::size_t>(batch_objectives));
    std::int32_t runs = 0, number = 0;
    while (read_parameter_set(number, x, table.entries)) {
        ++runs;
        detail::model_run(x.data(), table.entries, table.codes.data(), table.packed.data(), table.counts.data(), runs,
                          table.methods.data(), 0);
        objfunctn(of.data(), controls.nobj, controls.objective_defs.data(), runs, 2);
        response(controls.thresholds.data(), controls.nresp, controls.response_defs.data(), runs);
    }
    // Without a set the envelope files on disk belong to an earlier analysis.
    if (runs > 0) write_envelopes(controls.nobj);

    for (int unit = changepar_unit; unit <= responsmet_unit; ++unit) io::close(unit);
    io::close(minval_unit);
    io::close(maxval_unit);
}

void rerunfile(std::int32_t& npar, std::int32_t& nobj, std::int32_t& nresp) {
    iopar_.control_unit = changepar_unit;
    iopar_.report_unit = report_unit;
    io::open_input(changepar_unit, "changepar.dat");
    io::open_output(report_unit, echo_file);
    io::open_output(objective_values_unit, "objf.out");
    io::open_output(response_values_unit, "respons.out");
    open_parameter_sets("bestpar.out");

    BatchControls controls;
    controls.read();
    const ParameterTable& table = controls.table;
    npar = table.entries;
    nobj = controls.nobj;
    nresp = controls.nresp;

    std::vector<double> x(static_cast<std::size_t>(max_parameters)), of(static_cast<std::size_t>(batch_objectives));
    std::int32_t number = 0, sets = 0;
    while (read_parameter_set(number, x, table.entries)) {
        ++sets;
        detail::model_run(x.data(), table.entries, table.codes.data(), table.packed.data(), table.counts.data(), number,
                          table.methods.data(), 1);
        objfunctn(of.data(), nobj, controls.objective_defs.data(), number, 0);
        response(controls.thresholds.data(), nresp, controls.response_defs.data(), number);
    }
    // This option skips the plain runs: without a set the project's output
    // files would hold their headings alone, and the run would end as if it
    // had worked.
    if (sets == 0)
        input_errors::stop_at_end(parameter_sets_unit,
                                  "the best parameter set of an earlier calibration (run number and values)");

    // "objf.out" is closed with the others, so that whoever reads it finds
    // every record.
    for (int unit : {changepar_unit, report_unit, objective_values_unit, response_values_unit, parameter_sets_unit,
                     objmet_unit, responsmet_unit})
        io::close(unit);
}

}  // namespace tavisk

extern "C" {
TAVISK_EXPORT void batchmain_(std::int32_t* npar) { tavisk::batchmain(*npar); }
TAVISK_EXPORT void rerunfile_(std::int32_t* npar, std::int32_t* nobj, std::int32_t* nresp) {
    tavisk::rerunfile(*npar, *nobj, *nresp);
}
TAVISK_EXPORT void batchin_(double* bounds, std::int32_t* npar, std::int32_t* codes, std::int32_t* object_counts,
                            std::int32_t* objects, std::int32_t* nobj, double* weights, std::int32_t* objective_defs,
                            std::int32_t* response_defs, double* thresholds, std::int32_t* nresp, std::int32_t* methods) {
    tavisk::batchin(bounds, *npar, codes, object_counts, objects, *nobj, weights, objective_defs, response_defs,
                    thresholds, *nresp, methods);
}
}
