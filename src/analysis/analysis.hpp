#pragma once
// Routines of the calibration and analysis subsystem that other parts of the
// library call.
#include <cstdint>

#include "platform/text.hpp"

namespace tavisk {

// ---- Analysis driver and shared control files: automet, telpar,
// telobjresp, readchangepar, readmetfiles ----

// Fixed units of the shared control files and of the result files.
inline constexpr int changepar_unit = 18010;
inline constexpr int report_unit = 18011;
inline constexpr int objective_values_unit = 18012;
inline constexpr int parameter_values_unit = 18013;
inline constexpr int response_values_unit = 18014;
inline constexpr int objmet_unit = 18016;
inline constexpr int responsmet_unit = 18017;
inline constexpr int bias_values_unit = 18021;

// Largest tables of the control files: the per-run records hold at most 100
// parameters or objective values ("(i5, 100e12.5)") and 40 responses
// ("(i5, 40e12.5)"); a longer table would wrap onto records that the methods
// then misread.
inline constexpr std::int32_t max_parameters = 100;
inline constexpr std::int32_t max_objectives = 100;
inline constexpr std::int32_t max_responses = 40;
// Objects that one parameter entry may list.
inline constexpr std::int32_t max_objects = 2000;
// Objective functions that keep envelope files ("mn01".."mn40", "mx01".."mx40").
inline constexpr std::int32_t max_envelopes = 40;

// The single entry into the analysis methods, selected by iclb.
void automet();
// Number of parameter entries of "changepar.dat" (unit 18010, from its
// current position).
void telpar(std::int32_t& npar);
// Numbers of objective functions and responses of "objmet.dat" and
// "responsmet.dat" (units 18016, 18017, from their current positions).
void telobjresp(std::int32_t& nobj, std::int32_t& nresp);
// The parameter table of "changepar.dat", echoed to the report unit.
// bounds: 2 by npar (row 1 lower, row 2 upper), element (r, k) at
// bounds[(r - 1) + 2 (k - 1)]; objects: npar by at least 2000, element (k, i)
// at objects[(k - 1) + npar (i - 1)].
void readchangepar(double* bounds, std::int32_t npar, std::int32_t* codes, std::int32_t* object_counts,
                   std::int32_t* objects, std::int32_t* methods, Text<10>* names);
// The objective and response tables, echoed to the report unit. A definition
// holds variable column, measure, load flag and output point; definition k
// is defs[4 (k - 1) .. 4 (k - 1) + 3].
void readmetfiles(std::int32_t nobj, double* weights, std::int32_t* objective_defs, std::int32_t* response_defs,
                  double* thresholds, std::int32_t nresp);

// ---- Objective functions, responses and observation counts: objfunctn,
// response, countobs, aveval, ranked, sorteer, vrval, copyfile ----

// One value per objective function for run `run`; mode 2 keeps the envelope
// files, mode 3 writes the percent-bias record.
void objfunctn(double* of, std::int32_t nobj, const std::int32_t* objective_defs, std::int32_t run,
               std::int32_t mode);
// One value per response for run `run`; thresholds below 0.000001 become 0.
void response(double* thresholds, std::int32_t nresp, const std::int32_t* response_defs, std::int32_t run);
// Number, mean and variance of the observations each objective uses.
void countobs(std::int32_t* counts, std::int32_t nobj, const std::int32_t* objective_defs, double* means,
              double* variances);
// Percent bias of the n pairs (observed, simulated) on unit 7778.
void aveval(std::int32_t n, double& bias);
// Ranked sums of squares of the n pairs on unit 7778: raw values, logarithms,
// square roots.
void ranked(std::int32_t n, double* r);
// Sorts a(1..n) in descending order; equal values keep their order.
void sorteer(double* a, std::int32_t n);
// Variance about `mean` of the first values of the n records on unit 7778.
void vrval(std::int32_t n, double mean, double& variance);
// Copies the file `from` to the file `to`, every line padded to 150 characters.
void copyfile(const Text<4>& from, const Text<7>& to);

namespace detail {
// The exchange sort that sorteer's order is defined by (passes of adjacent
// exchanges until none is needed); kept for values that are not numbers and
// for comparison.
void exchange_sort_descending(double* a, std::int32_t n);
}  // namespace detail

// ---- Calibration output point: autocal (command 16) ----
void autocal();

// ---- Analysis methods that later work builds ----
void sensmain(std::int32_t& npar, std::int32_t& nobj, std::int32_t& nresp);
void parasol(std::int32_t& npar, std::int32_t& nobj, std::int32_t& nresp);
void rerunfile(std::int32_t& npar, std::int32_t& nobj, std::int32_t& nresp);
void batchmain(std::int32_t& npar);
void rerunps(std::int32_t& npar, std::int32_t& nobj, std::int32_t& nresp);
void sunglasses(std::int32_t& npar, std::int32_t& nobj, std::int32_t& nresp);
void sunglasrerun(std::int32_t& npar, std::int32_t& nobj, std::int32_t& nresp);

}  // namespace tavisk
