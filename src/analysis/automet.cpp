// The analysis driver and the three control files that every method shares:
// "changepar.dat" (the parameters to change), "objmet.dat" (the objective
// functions) and "responsmet.dat" (the model responses).
#include <algorithm>
#include <cstdint>
#include <string>

#include "analysis/analysis.hpp"
#include "analysis/control_checks.hpp"
#include "input/input_errors.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"
#include "state/shared_blocks.hpp"

namespace tavisk {
using namespace tavisk::parm;

namespace {

// Progress messages for the user go to this unit; the echo of the control files goes to the report
// unit held in iopar_.
constexpr int stdio_unit = 9999;

// What the echo prints for each variable column of an output point: its
// name, the unit of its load and the unit of its concentration.
struct VariableNames {
    // Printed through a10, so a name may have at most ten characters; the two units are printed
    // through a5.
    const char* name;
    const char* load_unit;
    const char* concentration_unit;
};
// The order is that of the 22 values that record_values in autocal.cpp fills, so that definition
// column k finds its texts at index k - 1. Column 20, for example, is v[19], organic N plus
// ammonia, and prints "kjel N". A change of the record there needs the same change here.
constexpr VariableNames variable_names[22] = {
    {"flow", "m3/s", "m3/s"},         {"sediment", "T/d", "mg/L"},      {"organic N", "T/d", "mg/L"},
    {"organic P", "T/d", "mg/L"},     {"nitrate", "T/d", "mg/L"},       {"ammonia", "T/d", "mg/L"},
    {"nitrite", "T/d", "mg/L"},       {"mineral P", "T/d", "mg/L"},     {"CBOD", "T/d", "mg/L"},
    {"oxygen", "T/d", "mg/L"},        {"chl-a", "kg/d", "ug/L"},        {"sol pest", "T/d", "mg/L"},
    {"sor pest", "T/d", "mg/L"},      {"perc bact", "Gct/d", "ct/L"},   {"see manual", "*****", "****"},
    {"see manual", "*****", "****"},  {"metal#2", "T/d", "mg/L"},       {"metal#3", "T/d", "mg/L"},
    {"temperat", "heat", "degC"},     {"kjel N", "T/d", "mg/L"},        {"total N", "T/d", "mg/L"},
    {"total P", "T/d", "mg/L"},
};
// Names of the measures; the echo prints the first five characters. The
// absolute percent bias (9) and the unnamed measures print blanks.
constexpr const char* objective_measure_names[9] = {"SSQ", "SSQ-log", "SSQ-sqrt", "", "SSQR", "", "", "BIAS", ""};
// Indexed by measure - 1. The two entries match the upper limit of 2 that check_definition sets
// for responses.
constexpr const char* response_measure_names[2] = {"aver.", ""};

// One echo line of an objective or a response definition.
void echo_definition(int unit, const std::int32_t* def, const char* measure_name) {
    // Five characters still tell the measures apart: "SSQ-log" prints as "SSQ-l" and "SSQ-sqrt" as
    // "SSQ-s".
    const Text<10> measure(measure_name);
    // The index has no test of its own: it relies on check_definition having accepted the
    // definition, with a column from 1 to 22.
    const VariableNames& v = variable_names[def[0] - 1];
    const Text<10> variable(v.name);
    // Flow has the same unit as a load and as a concentration, so the load switch def[2] is not
    // looked at for column 1.
    if (def[0] == 1) {
        io::write_fmt(unit, "(a5,' for ',a10,'       (m^3/s)',' at location',i3)", measure, variable, def[3]);
    } else if (def[2] != 0) {
        const Text<5> load_unit(v.load_unit);
        io::write_fmt(unit, "(a5,' for ',a10,' load ',' (',a5,')',' at location',i3)", measure, variable, load_unit,
                      def[3]);
    } else {
        const Text<5> concentration_unit(v.concentration_unit);
        io::write_fmt(unit, "(a5,' for ',a10,' conc.',' (',a5,')',' at location',i3)", measure, variable,
                      concentration_unit, def[3]);
    }
}

// Reads one definition record "(4i3, f8.3)". False at the end of the file or
// at a record whose first field is 0 or less (the end of the table).
bool read_definition(int unit, std::int32_t* def, double& value, DefinitionKind kind) {
    // The record goes into local variables first, so def and value keep their old contents when
    // the table ends. Example: "  2  1  1 12   1.500" gives column 2 (sediment), measure 1, a
    // load, output point 12 and the value 1.5.
    std::int32_t column = 0, measure = 0, load = 0, point = 0;
    float number = 0.0f;
    const int status = io::read_fmt_status(unit, "(4i3, f8.3)", column, measure, load, point, number);
    if (status == io::iostat_end) return false;
    if (status != io::iostat_ok)
        input_errors::refuse_record(unit, "expected four integers of 3 columns and a number in columns 13-20");
    // This test has to come before check_definition, which would refuse the closing record for its
    // column number instead of ending the table.
    if (column <= 0) return false;
    def[0] = column;
    def[1] = measure;
    def[2] = load;
    def[3] = point;
    value = number;
    // Checked before the next read, while the unit still stands at the record that a message has
    // to point to.
    check_definition(unit, def, kind);
    return true;
}

// A bound as the echo prints it, without the blanks before it.
std::string shown_bound(double value) {
    // The f10.5 field is right-justified: -0.0003 is written as "  -0.00030" and returned as
    // "-0.00030". The min turns "nothing found" into the text's length, so that substr yields an
    // empty string instead of throwing.
    const std::string text = io::write_internal("(f10.5)", value);
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

// A bound of "changepar.dat" from its f10.5 field.
double read_bound(const Text<10>& field, const char* which, const char* columns) {
    // The bound arrives as text and is converted here, which lets the message name the bound and
    // its columns.
    double value = 0.0;
    if (io::read_internal(std::string_view(field.chars, 10), "(f10.5)", value) != io::iostat_ok)
        input_errors::refuse_record(changepar_unit, std::string("expected the ") + which +
                                                        " bound as a real number in columns " + columns);
    return value;
}

// Written without a decimal point, a bound takes its last five digits as
// decimals (-30 reads as -0.0003): that is the format's rule and is kept,
// but the report says so, since it is most often a slip.
void warn_of_implied_decimals(const Text<10>& field, double value, const char* which, const char* columns,
                              long line, int report) {
    // The length is given explicitly because the field is exactly ten columns wide, blanks
    // included.
    const std::string_view text(field.chars, 10);
    const bool blank = text.find_first_not_of(' ') == std::string_view::npos;
    // Nothing is reported for a blank field, in which no digits were shifted, nor when the report
    // unit is not open to take the warning.
    if (blank || text.find('.') != std::string_view::npos || !io::is_open(report)) return;
    io::write_list(report, "WARNING: " + io::file_name(changepar_unit) + " line " + std::to_string(line) + ": the " +
                               which + " bound \"" + std::string(text) + "\" in columns " + columns +
                               " has no decimal point and reads as " + shown_bound(value));
}

// Counts the definitions of one file, checking each.
std::int32_t count_definitions(int unit, DefinitionKind kind, std::int32_t limit, const char* what) {
    // def and value are scratch space that the next record overwrites; what this pass keeps is the
    // count.
    std::int32_t count = 0;
    std::int32_t def[4];
    double value = 0.0;
    while (read_definition(unit, def, value, kind)) {
        ++count;
        // Tested after counting, so a table of exactly `limit` records passes and the record after
        // it stops the run.
        if (count > limit)
            input_errors::stop_at_record(unit, std::string("more than ") + std::to_string(limit) + " " + what +
                                                   ": the per-run records of the methods hold at most " +
                                                   std::to_string(limit));
    }
    return count;
}

}  // namespace

// Guards the later table lookups and unit accesses made with a definition, both here and in the
// batch reader. The output-point files must already be open when the control files are read,
// because the last test asks for the unit of the point.
void check_definition(int unit, const std::int32_t* def, DefinitionKind kind) {
    if (def[0] < 1 || def[0] > 22)
        input_errors::stop_at_record(unit, "variable column " + std::to_string(def[0]) +
                                               " in columns 1-3: an output point writes columns 1 to 22");
    // The limits equal the lengths of the two measure-name tables, which are indexed with measure
    // - 1; a new measure needs a change in both places.
    const std::int32_t last_measure = kind == DefinitionKind::objective ? 9 : 2;
    if (def[1] < 1 || def[1] > last_measure)
        input_errors::stop_at_record(unit, "measure " + std::to_string(def[1]) + " in columns 4-6: measures run from 1 to " +
                                               std::to_string(last_measure));
    // The same range as last_output_point in autocal.cpp. It is tested before the number is turned
    // into a unit below.
    if (def[3] < 1 || def[3] > 70)
        input_errors::stop_at_record(unit, "output point " + std::to_string(def[3]) +
                                               " in columns 10-12: output points run from 1 to 70");
    if (!io::is_open(output_point_unit(def[3])))
        input_errors::stop_at_record(unit, "output point " + std::to_string(def[3]) +
                                               " in columns 10-12 is not an output-point command of the configuration");
}

// First of two passes over "changepar.dat": it counts the entries so that the second pass can fill
// arrays of known size. It leaves the unit behind the table, so the caller must rewind before the
// file is read again. Its rules for stepping over object lists must stay the same as those of
// readchangepar, or the two passes would take different records for entries.
void telpar(std::int32_t& npar) {
    npar = 0;
    io::read_list(changepar_unit);  // the title
    for (;;) {
        double lower = 0.0, upper = 0.0;
        std::int32_t code = 0, method = 0, object_count = 0;
        const int status = io::read_fmt_status(changepar_unit, "(2f10.5,3i5)", lower, upper, code, method, object_count);
        if (status == io::iostat_end) break;
        if (status != io::iostat_ok)
            input_errors::refuse_record(changepar_unit,
                                        "expected two bounds of 10 columns and three integers of 5 columns");
        // A code of 0 closes the table; records after it are not read in this pass.
        if (code == 0) break;
        // Object records follow an entry just when its count lies in this range. With any other
        // count the next record is taken as the next entry.
        if (object_count >= 1 && object_count <= max_objects) {
            bool complete = true;
            // One record holds 50 numbers: a count of 50 takes one record, 51 takes two, and 120
            // takes three (read = 0, 50, 100).
            for (std::int32_t read = 0; read < object_count; read += 50) {
                // The numbers are dropped; they are read to step over the record and to find
                // fields that are not integers.
                std::int32_t objects[50];
                const int list_status = io::read_fmt_status(changepar_unit, "(50i5)", std::span<std::int32_t>(objects));
                if (list_status == io::iostat_end) {
                    // The break leaves just the inner loop, so the flag carries the end of the
                    // file to the outer one.
                    complete = false;
                    break;
                }
                if (list_status != io::iostat_ok)
                    input_errors::refuse_record(changepar_unit, "expected object numbers of 5 columns each");
            }
            if (!complete) break;  // an entry whose object list the file cuts off is not counted
        }
        ++npar;
        if (npar > max_parameters)
            input_errors::stop_at_record(changepar_unit, "more than " + std::to_string(max_parameters) +
                                                             " parameters: the per-run records of the methods hold at most " +
                                                             std::to_string(max_parameters));
    }
}

// Needs both units open at their first record and leaves them behind their tables, so the caller
// rewinds them before the definitions are read for use.
void telobjresp(std::int32_t& nobj, std::int32_t& nresp) {
    nobj = count_definitions(objmet_unit, DefinitionKind::objective, max_objectives, "objective functions");
    nresp = count_definitions(responsmet_unit, DefinitionKind::response, max_responses, "responses");
}

// Second pass: stores and echoes the entries. npar must be the count from telpar and the unit must
// be rewound, because the loop does not test for the end of the table. bounds holds a lower and an
// upper value per parameter. objects has npar as its leading extent: object n of parameter k lies
// at (k - 1) + npar * (n - 1).
void readchangepar(double* bounds, std::int32_t npar, std::int32_t* codes, std::int32_t* object_counts,
                   std::int32_t* objects, std::int32_t* methods, Text<10>* names) {
    // iopar_.report_unit must be set before the call, since the echo and the warnings are written
    // to it.
    const int report = iopar_.report_unit;
    for (std::int32_t k = 0; k < 2 * npar; ++k) bounds[k] = 0.0;
    io::read_list(changepar_unit);  // the title
    const std::string rule(49, '=');
    io::write_list(report, rule);
    io::write_fmt(report, "(10x,'Parameter list of changepar.dat')");
    io::write_list(report, rule);
    io::write_fmt(report,
                  "(//,8x,'INITIAL PARAMETER VALUES AND PARAMETER BOUNDS',/,          8x,45(1h=),//,2x,'PARAMETER',5x,'INITIAL VALUE',5x,               'LOWER BOUND',5x,'UPPER BOUND',/,2x,9(1h-),5x,13(1h-),5x,         11(1h-),5x,11(1h-))");
    for (std::int32_t k = 1; k <= npar; ++k) {
        std::int32_t code = 0, method = 0, object_count = 0;
        Text<10> name;
        Text<10> lower_field, upper_field;
        // The bounds are read as text, not as numbers, because a missing decimal point can no
        // longer be seen after conversion. The name stands in columns 36-45.
        io::read_fmt(changepar_unit, "(2a10,3i5, a10)", lower_field, upper_field, code, method, object_count, name);
        // Taken at once, because reading the object list below moves the unit on to later records.
        const long line = io::record_number(changepar_unit);
        const double lower = read_bound(lower_field, "lower", "1-10");
        const double upper = read_bound(upper_field, "upper", "11-20");
        // Echoed before the bounds are compared, so the report already shows the entry when the
        // run stops on it.
        io::write_fmt(report, "(i4,2f10.5,3i5, a10)", k, lower, upper, code, method, object_count, name);
        warn_of_implied_decimals(lower_field, lower, "lower", "1-10", line, report);
        warn_of_implied_decimals(upper_field, upper, "upper", "11-20", line, report);
        // An empty range leaves nothing to draw from: the searches would draw
        // for ever. Equal bounds fix the parameter and are accepted.
        if (lower > upper) {
            input_errors::stop_at_record(changepar_unit, "parameter " + std::to_string(k) + ": the lower bound " +
                                                             shown_bound(lower) + " in columns 1-10 lies above the upper bound " +
                                                             shown_bound(upper) + " in columns 11-20");
        }
        // k counts from 1: parameter 3 has its lower bound at index 4 and its upper bound at index
        // 5.
        bounds[2 * (k - 1)] = lower;
        bounds[2 * (k - 1) + 1] = upper;
        codes[k - 1] = code;
        methods[k - 1] = method;
        object_counts[k - 1] = object_count;
        names[k - 1] = name;
        // The same condition as in telpar, which keeps both passes on the same records.
        if (object_count >= 1 && object_count <= max_objects) {
            // The list runs over records of 50 numbers.
            for (std::int32_t first = 1; first <= object_count; first += 50) {
                // The last record may be part full: with 120 objects, first = 101 leaves min(50,
                // 20) = 20 numbers to store.
                const std::int32_t in_record = std::min<std::int32_t>(50, object_count - first + 1);
                // The numbers of one parameter lie npar elements apart. With npar = 3, k = 2 and
                // first = 51 the record starts at index 1 + 3 * 50 = 151 and goes on at 154, 157
                // and so on.
                io::read_fmt(changepar_unit, "(50i5)",
                             io::Strided<std::int32_t>{objects + (k - 1) + static_cast<std::ptrdiff_t>(npar) * (first - 1),
                                                       static_cast<std::size_t>(in_record), npar});
            }
        }
        // Called after the list is stored because it is handed those numbers, with npar as the
        // step between them. It stands outside the block above so that entries without a list are
        // checked too.
        check_parameter_entry(changepar_unit, k, code, object_count, objects + (k - 1), npar);
    }
}

// Expects both units rewound and the counts from telobjresp. A definition takes four consecutive
// integers, so definition k starts at index 4 * (k - 1).
void readmetfiles(std::int32_t nobj, double* weights, std::int32_t* objective_defs, std::int32_t* response_defs,
                  double* thresholds, std::int32_t nresp) {
    const int report = iopar_.report_unit;
    // Counts what was really read: if the table ends before nobj records, the echo below leaves
    // out the definitions that were not filled.
    std::int32_t read_objectives = 0;
    for (std::int32_t k = 1; k <= nobj; ++k) {
        double weight = 0.0;
        if (!read_definition(objmet_unit, objective_defs + 4 * (k - 1), weight, DefinitionKind::objective)) break;
        // A weight of 0 or less counts as 1, so a weight of 0.000 does not switch an objective
        // off; 0.25 stays 0.25.
        weights[k - 1] = weight <= 0.0 ? 1.0 : weight;
        read_objectives = k;
    }
    io::write_list(report, "Objective functions are (objmet.dat): ");
    for (std::int32_t k = 1; k <= read_objectives; ++k) {
        const std::int32_t* def = objective_defs + 4 * (k - 1);
        io::write_fmt(report, "('OBJECTIVE FUNCTION', i3,' =')", k);
        // The measure was checked against 1 to 9 on reading, so the index stays inside the table
        // of names.
        echo_definition(report, def, objective_measure_names[def[1] - 1]);
    }
    io::write_list(stdio_unit, " READING RESPONSE CONTROL PARAMETERS");
    std::int32_t read_responses = 0;
    for (std::int32_t k = 1; k <= nresp; ++k) {
        double threshold = 0.0;
        if (!read_definition(responsmet_unit, response_defs + 4 * (k - 1), threshold, DefinitionKind::response)) break;
        // Unlike the weights, thresholds are stored as read, with 0 and negative values kept.
        thresholds[k - 1] = threshold;
        read_responses = k;
    }
    io::write_list(report, "Response functions are (responsmet.dat): ");
    for (std::int32_t k = 1; k <= read_responses; ++k) {
        const std::int32_t* def = response_defs + 4 * (k - 1);
        io::write_fmt(report, "('OUTPUT ',i3,' =')", k);
        echo_definition(report, def, response_measure_names[def[1] - 1]);
    }
}

// Picks the messages, counts the control files, rewinds them and hands the counts to the method
// that iclb selects. A new method needs a case in both switches: without one in the first the
// function returns early, and without one in the second it prints a start message and runs
// nothing.
void automet() {
    // Also serves as the mark of a known method: it is still null after the switch when iclb
    // matches no case.
    const char* start = nullptr;
    const char* end = nullptr;  // nullptr: the method writes no end message
    switch (iclb) {
        case 1: start = "starting sensitivity analysis..."; end = "sensitivity analysis completed!"; break;
        case 2:
        case 3: start = " starting PARASOL method..."; end = "PARASOL method completed!"; break;
        case 4: start = "RERUN best parameter file..."; break;
        case 5: start = "rerun good parameter sets..."; end = "Batchruns completed!"; break;
        case 6: start = "rerun uncertainty analysis"; break;
        case 8: start = "start sunglasses method"; break;
        case 9: start = "rerun uncertainty analysis"; break;
        default: break;
    }
    if (start == nullptr) {
        // No method has this number: the control files are not needed, and
        // the user learns that the option did nothing.
        io::write_list(stdio_unit, "analysis option iclb " + std::to_string(iclb) + " selects no method: no analysis runs");
        return;
    }

    std::int32_t npar = 0, nobj = 0, nresp = 0;
    io::open_input(changepar_unit, "changepar.dat");
    telpar(npar);
    // Puts the file back at its title record, where both readchangepar and batchin begin.
    io::rewind(changepar_unit);
    // Both files are opened before the call below, which reads one after the other.
    io::open_input(objmet_unit, "objmet.dat");
    io::open_input(responsmet_unit, "responsmet.dat");
    telobjresp(nobj, nresp);
    io::rewind(objmet_unit);
    io::rewind(responsmet_unit);

    // Written after the counting pass, so a control file that stops the run does so before the
    // method is announced.
    io::write_list(stdio_unit, start);
    switch (iclb) {
        case 1: sensmain(npar, nobj, nresp); break;
        case 2:
        case 3: parasol(npar, nobj, nresp); break;
        case 4: rerunfile(npar, nobj, nresp); break;
        // batchmain gets no objective or response counts: it opens those two files again and
        // batchin counts all three tables itself.
        case 5: batchmain(npar); break;
        case 6: rerunps(npar, nobj, nresp); break;
        case 8: sunglasses(npar, nobj, nresp); break;
        case 9: sunglasrerun(npar, nobj, nresp); break;
        default: break;
    }
    // Reached after the method returns, so the message is missing when a run stops inside it.
    if (end != nullptr) io::write_list(stdio_unit, end);
}

}  // namespace tavisk

extern "C" {
// These entry points follow the Fortran convention: a lower-case name with a trailing underscore
// and arguments passed by address.
TAVISK_EXPORT void automet_() { tavisk::automet(); }
// The count is handed on by reference, so the result lands directly in the caller's variable.
TAVISK_EXPORT void telpar_(std::int32_t* npar) { tavisk::telpar(*npar); }
TAVISK_EXPORT void telobjresp_(std::int32_t* nobj, std::int32_t* nresp) { tavisk::telobjresp(*nobj, *nresp); }
// The names are texts of 10 characters, one after another.
TAVISK_EXPORT void readchangepar_(double* bounds, std::int32_t* npar, std::int32_t* codes, std::int32_t* object_counts,
                                  std::int32_t* objects, std::int32_t* methods, char* names, std::size_t /*length*/) {
    // The cast treats the caller's characters as an array of Text<10>, which requires that type to
    // be exactly ten characters with no padding. The hidden text length that Fortran passes last
    // is not used.
    tavisk::readchangepar(bounds, *npar, codes, object_counts, objects, methods,
                          reinterpret_cast<tavisk::Text<10>*>(names));
}
TAVISK_EXPORT void readmetfiles_(std::int32_t* nobj, double* weights, std::int32_t* objective_defs,
                                 std::int32_t* response_defs, double* thresholds, std::int32_t* nresp) {
    // The two counts are passed on by value, so the caller's variables stay unchanged even if
    // fewer definitions are read.
    tavisk::readmetfiles(*nobj, weights, objective_defs, response_defs, thresholds, *nresp);
}
}
