#pragma once
// Units of the per-run files that the SCE-UA search and the ParaSol
// uncertainty step write and read, and the checks that both make of their
// control values. The calling method opens the files before the search and
// closes them afterwards.
#include <cstdint>

namespace tavisk::parasol_files {

inline constexpr int stdio = 9999;
inline constexpr int report = 18011;               // "parasolout.out" for ParaSol
inline constexpr int objective_values = 18012;     // "sceobjf.out"
inline constexpr int parameter_values = 18013;     // "scepar.out"
inline constexpr int response_values = 18014;      // "sceresponse.out"
inline constexpr int parameter_criterion = 18018;  // "sceparobj.dat"
inline constexpr int scaled_values = 18019;        // "scegoc.out"
inline constexpr int best_parameters = 18020;      // "bestpar.out"
inline constexpr int good_objectives = 19012;      // "uncobjf.out"
inline constexpr int good_parameters = 19013;      // "goodpar.out"
inline constexpr int good_responses = 19014;       // "uncresponse.out"

// Stops the run with a message when the ParaSol criterion cannot be formed
// from the first ncrit objective functions: a count outside 1..nobj, more
// than 100 parameters or objectives, or an objective without observations.
void check_criterion_controls(std::int32_t npar, std::int32_t nobj, std::int32_t ncrit, const std::int32_t* nobs);
// Stops the run with a message when the threshold method, the probability
// level or the Bayesian class count cannot give a threshold, or when the
// chi-square threshold has no degrees of freedom left (observations of the
// criterion not above the number of parameters).
void check_threshold_controls(std::int32_t iunc, std::int32_t ilevel, std::int32_t nclass, std::int32_t npar,
                              std::int32_t ncrit, const std::int32_t* nobs);
// The scale of each objective, w(j) = ofmin(j) / nobs(j), j = 1..ncrit.
// A minimum of 0 is an exact fit of that objective's observations and gives
// the scale 0 (see unfit_criterion). Stops the run when a minimum is below 0
// or not a number: no criterion can be formed from it.
void criterion_weights(const double* ofmin, const std::int32_t* nobs, std::int32_t ncrit, double* w);
// True when the smallest value of one of the criterion's objective functions
// is 0: a run has fitted its observations exactly, the best outcome a search
// can reach.
bool exact_fit(const double* ofmin, std::int32_t ncrit);
// The criterion of a run that misses an exact fit that another run reached:
// an objective of scale 0 weighs any value above 0 without bound, so such a
// run lies beyond every threshold. Kept finite for the per-run files.
inline constexpr float unfit_criterion = 1.0e30f;
// Leaves the unit ready to take further records after its first `records`
// records, as a sequential file does when it is written after reading: the
// per-run files are read by the uncertainty step in the middle of a search
// and written on by the runs that follow.
void continue_after(int unit, long records);

}  // namespace tavisk::parasol_files
