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

// ---- Parameter change and the in-memory rerun: chngp, changepar, rerun ----

// Changes one store value by x: method 1 replaces it, 2 adds x, 3 changes it
// by x percent; then clamps it to bounds[0] (lower) .. bounds[1] (upper).
void chngp(float& value, double x, std::int32_t method, const double* bounds);
// Applies the values x(1..npar) of a parameter set to the store. objects:
// npar by at least 2000, element (k, i) at objects[(k - 1) + npar (i - 1)]
// (note: object lists before object counts).
void changepar(const double* x, std::int32_t npar, const std::int32_t* codes, const std::int32_t* objects,
               const std::int32_t* object_counts, const std::int32_t* methods);
// Runs the whole model once more from its start with the parameter set x;
// full_output 1 adds the closing balances and average-annual summaries.
void rerun(const double* x, std::int32_t npar, const std::int32_t* codes, const std::int32_t* objects,
           const std::int32_t* object_counts, std::int32_t run, const std::int32_t* methods, std::int32_t full_output);

namespace detail {
// The families of objects that the parameter codes change.
enum class ObjectFamily { none, hru, reach, subbasin, crop, pesticide };
ObjectFamily object_family(std::int32_t code);
// The number of objects of a family: the extent of its arrays.
std::int32_t family_count(ObjectFamily family);

// One model evaluation of the analysis methods: rerun in production. The
// methods call the model only through this pointer, so that a test can put
// a model of its own in place of the whole simulation.
using ModelRun = void (*)(const double* x, std::int32_t npar, const std::int32_t* codes, const std::int32_t* objects,
                          const std::int32_t* object_counts, std::int32_t run, const std::int32_t* methods,
                          std::int32_t full_output);
extern ModelRun model_run;
}  // namespace detail

// ---- LH-OAT sensitivity analysis: sensmain, sensin, sample, sample1, oat,
// analyse, sorteer3 ----

// The control files of the batch modes. npar: in, the capacity of the
// parameter arrays (the leading extent of the object lists); out, the entries
// read.
void batchin(double* bounds, std::int32_t& npar, std::int32_t* codes, std::int32_t* object_counts,
             std::int32_t* objects, std::int32_t& nobj, double* weights, std::int32_t* objective_defs,
             std::int32_t* response_defs, double* thresholds, std::int32_t& nresp, std::int32_t* methods);

// ---- ParaSol calibration driver: parasol, parasolin, rerunps ----

// The ParaSol control values of "parasolin.dat" (or "sunglasses.in").
struct ParasolControl {
    std::int32_t maxruns = 0;
    std::int32_t kstop = 0;
    double pctchg = 0.0;
    std::int32_t ngs = 0;
    std::int32_t nspl = 0;
    std::int32_t iunc = 0;
    std::int32_t ilevel = 0;
    std::int32_t ncrit = 0;
    std::int32_t nclass = 0;
    std::int32_t npg = 0;
    std::int32_t nps = 0;
    std::int32_t npop = 0;
};
// Reads the control file on the control unit from its start, checks it,
// derives the sizes and writes the control tables to the report unit.
// Returns the number of input errors.
std::int32_t parasolin(std::int32_t& maxruns, std::int32_t& kstop, double& pctchg, std::int32_t& seed,
                       std::int32_t npar, std::int32_t nobj, std::int32_t& npop, std::int32_t& nclass,
                       std::int32_t& ncrit, std::int32_t& ngs, std::int32_t& npg, std::int32_t& nps,
                       std::int32_t& nspl, std::int32_t& iunc, std::int32_t& ilevel);

namespace detail {
// The ParaSol control values of the file on `control_unit`; stops the run,
// naming the file, when they hold input errors (the report lists them).
ParasolControl read_parasol_control(int control_unit, std::int32_t& seed, std::int32_t npar, std::int32_t nobj);
// Minima of every objective function over the stored runs of "sceobjf.out"
// (unit 18012, after its base-run record); returns the number of runs read.
std::int32_t stored_run_minima(std::int32_t nobj, double* ofmin);
// Mode 3: merges the envelope files "mn01".., "mx01".. of objective
// functions 1..nobj into "minval.out" (unit 18118) and "maxval.out" (18119).
void merge_envelopes(std::int32_t nobj);
// Mode 3: removes the envelope files of an earlier analysis.
void remove_envelopes(std::int32_t nobj);
}  // namespace detail

// ---- SUNGLASSES uncertainty analysis: sunglasses, sunglasrerun,
// sunglasunc, sorteer6 ----

// The SUNGLASSES step over the R stored runs. bounds: 2 by npar.
void sunglasunc(std::int32_t nobj, std::int32_t npar, std::int32_t runs, const double* bounds,
                const std::int32_t* nobs, std::int32_t nresp);
// a(1..n) ascending in place; index(i): the position before the ordering of
// the value now at i. Equal values keep their order.
void sorteer6(double* a, std::int32_t* index, std::int32_t n);

// ---- Stand-alone analysis routines: scein, scestat, calresidu, telobs,
// goc, erfc, sorteer2, sorteer4, writekolvfilemain, writekolvfile ----

// The control values of an SCE-UA calibration with its own files.
struct SceinControl {
    std::int32_t maxruns = 0;
    std::int32_t kstop = 0;
    double pctchg = 0.0;
    std::int32_t ngs = 0;
    std::int32_t iseed = 0;
    std::int32_t npg = 0;
    std::int32_t nps = 0;
    std::int32_t nspl = 0;
    std::int32_t mings = 0;
    std::int32_t iniflg = 0;
    std::int32_t iprint = 0;
    std::int32_t errors = 0;
    std::int32_t warnings = 0;
};
// Capacities of the tables that scein fills.
inline constexpr std::int32_t scein_max_parameters = 100;
inline constexpr std::int32_t scein_max_objectives = 40;
// Reads "calmet.dat" and "scein.dat". bounds: 2 by 100; objects: 100 by 2000,
// element (k, i) at objects[(k - 1) + 100 (i - 1)]; objective_defs: 4 by 40.
void scein(double* bounds, std::int32_t& npar, std::int32_t* codes, std::int32_t* object_counts,
           std::int32_t* objects, std::int32_t& nobj, std::int32_t* objective_defs, double* weights,
           SceinControl& control);
// Statistics of the objective values of n runs; values: 2000 by nobj.
void scestat(std::int32_t n, std::int32_t nobj, const double* values, double* mean, double* log_sd, double* log_mean,
             double* sd, double* minimum, double* maximum, double* lower5);
// Residual file "vaores.dat" of objective function k.
void calresidu(std::int32_t k, const std::int32_t* def, double weight, std::int32_t& count);
// Number of matched observations of every objective function.
void telobs(std::int32_t* nobs, std::int32_t nobj, const std::int32_t* objective_defs);
// Weighted combination of objective values by the analysis option iclb.
void goc(std::int32_t n, const double* of, const double* r1, const double* sdl, const double* ml, const double* sd,
         const double* r2, const double* r3, double* term, const double* weight, double& total);
// The complementary error function by a polynomial approximation.
float erfc(float x);
void sorteer2(double* a, std::int32_t n);
void sorteer4(double* a, std::int32_t n, std::int32_t* idx);
void writekolvfilemain();
void writekolvfile();

// ---- Analysis methods that later work builds ----
void sensmain(std::int32_t& npar, std::int32_t& nobj, std::int32_t& nresp);
// The three control values of "sensin.dat": OAT fraction f, interval count N, seed.
void sensin(double& f, std::int32_t& intervals, std::int32_t& seed);
// The Latin-hypercube sample of N points for npar parameters (writes
// "lathyppar.out"), then the OAT chains. bounds: 2 by npar.
void sample(std::int32_t npar, std::int32_t intervals, std::int32_t seed, const double* bounds, double f);
// perm(1..n): a random permutation of 1..n.
void sample1(std::int32_t* perm, std::int32_t n, std::int32_t seed);
// The N chains of npar + 1 points around the rows of the LH table X (N by
// npar, element (j, k) at X[(j - 1) + N (k - 1)]); writes "oatpar.out" and
// "senspar.out".
void oat(const double* X, std::int32_t intervals, std::int32_t npar, const double* bounds, double f, std::int32_t seed);
// Partial effects, their statistics and the ranking of the parameters.
void analyse(std::int32_t intervals, std::int32_t npar, std::int32_t nobj, std::int32_t nresp, const Text<10>* names);
// b: a(1..n) ordered from the largest down; index(i): the position in a of
// b(i); rank(index(i)) = i. Equal values keep their order.
void sorteer3(const double* a, double* b, std::int32_t n, std::int32_t* rank, std::int32_t* index);

namespace detail {
// The random generator of the sensitivity analysis: its state, started from
// the seed of "sensin.dat" by the first draw of an analysis.
struct SensitivityRandom {
    std::int64_t state = 0;
    bool started = false;
};
SensitivityRandom& sensitivity_random();
// The next uniform number in [0, 1) of the analysis's sequence.
float sensitivity_draw(std::int32_t seed);
}  // namespace detail

// ---- Batch reruns of stored parameter sets: batchmain, rerunfile, batchin ----

void rerunfile(std::int32_t& npar, std::int32_t& nobj, std::int32_t& nresp);
void batchmain(std::int32_t& npar);
// The control files of the batch modes. npar: in, the capacity of the
// parameter arrays (the leading extent of the object lists); out, the entries
// read.
void batchin(double* bounds, std::int32_t& npar, std::int32_t* codes, std::int32_t* object_counts,
             std::int32_t* objects, std::int32_t& nobj, double* weights, std::int32_t* objective_defs,
             std::int32_t* response_defs, double* thresholds, std::int32_t& nresp, std::int32_t* methods);

// ---- Analysis methods that later work builds ----
void parasol(std::int32_t& npar, std::int32_t& nobj, std::int32_t& nresp);
void rerunps(std::int32_t& npar, std::int32_t& nobj, std::int32_t& nresp);
void sunglasses(std::int32_t& npar, std::int32_t& nobj, std::int32_t& nresp);
void sunglasrerun(std::int32_t& npar, std::int32_t& nobj, std::int32_t& nresp);

// ---- SCE-UA search: parasolopt, parasolcce, functn, getpnt, getpnt2,
// chkcst, parstt2, sort3, indexx, sort1, ran1, gasdev ----
//
// Tables of points are column-major: element (i, k) of an n-row table at
// [(i - 1) + n (k - 1)]. bounds: 2 by npar as readchangepar fills it (lower
// bound of k at bounds[2 (k - 1)], upper at bounds[2 (k - 1) + 1]); lo and hi
// are the two rows taken apart.

// The shuffled complex evolution search over the box of the changed
// parameters; every trial point is one model run. On return nrun holds the
// runs made, "bestpar.out" and best_criterion the best point.
void parasolopt(std::int32_t npar, std::int32_t nobj, std::int32_t nresp, std::int32_t& npop, std::int32_t imode,
                std::int32_t ngs, std::int32_t npg, std::int32_t nps, std::int32_t nspl, std::int32_t maxruns,
                std::int32_t kstop, double pctchg, std::int32_t seed, std::int32_t ncrit, std::int32_t& nrun,
                const std::int32_t* parcode, const double* bounds, const std::int32_t* ncount,
                const std::int32_t* objects, const std::int32_t* objdef, double* thr, const std::int32_t* respdef,
                double& best_criterion, const std::int32_t* imethod, double* ofmin, const std::int32_t* nobs,
                const double* variances, std::int32_t ilevel, std::int32_t iunc, std::int32_t nclass);
// What functn needs besides the point: the parameter table, the objective
// and response definitions and the scoring mode.
struct SearchRunArgs {
    const std::int32_t* parcode;
    const std::int32_t* objects;
    const std::int32_t* ncount;
    std::int32_t nobj;
    const std::int32_t* objdef;
    std::int32_t nresp;
    const std::int32_t* respdef;
    double* thr;
    const std::int32_t* imethod;
    std::int32_t imode;
};
// One competitive complex evolution step on a sub-complex of nps points
// sorted by criterion (s: nps by npar, criteria: nps, sf: nps by ncrit,
// ids: nps run numbers): may replace the last, worst point. w: the loop's
// scales of the ncrit objectives.
void parasolcce(std::int32_t npar, std::int32_t nps, double* s, double* criteria, double* sf, const double* lo,
                const double* hi, std::int32_t& nrun, std::int32_t maxruns, const SearchRunArgs& run,
                std::int32_t ncrit, const double* w, double* ofmin, std::int32_t* ids);
// One model run of the parameter set x, recorded as run nrun; of(1..nobj).
void functn(const double* x, std::int32_t npar, const std::int32_t* parcode, const std::int32_t* objects,
            const std::int32_t* ncount, std::int32_t nrun, std::int32_t nobj, const std::int32_t* objdef,
            std::int32_t nresp, const std::int32_t* respdef, double* thr, double* of, const std::int32_t* imethod,
            std::int32_t imode);
// A random point x = xi + scale u (hi - lo), u uniform (idist 1) or normal
// (idist 2), drawn again until it lies in the box.
void getpnt(std::int32_t npar, std::int32_t idist, std::int32_t& seed, double* x, const double* lo, const double* hi,
            const double* scale, const double* xi);
// Clamps x into the box; the seed is not used.
void getpnt2(std::int32_t npar, std::int32_t& seed, double* x, const double* lo, const double* hi);
// ibound 1 when some x(j) lies outside [lo(j), hi(j)], else 0.
void chkcst(std::int32_t n, const double* x, const double* lo, const double* hi, std::int32_t& ibound);
// Convergence of a population x (npop by npar): range(k) receives the
// population's own range of parameter k; spread is the geometric mean of
// those ranges as fractions of the bounds; converged 1 when spread <= 0.001.
// `unused` is passed through.
void parstt2(std::int32_t npop, std::int32_t npar, const double* x, const double* unused, double* range,
             double& spread, std::int32_t& converged, const double* bounds);
// Reorders the rows of x (n by m), f (n by p), id and key so that key
// ascends.
void sort3(std::int32_t n, std::int32_t m, double* x, double* key, double* f, std::int32_t* id, std::int32_t p);
// idx(1..n): positions that order key ascending (heap sort).
void indexx(std::int32_t n, const double* key, std::int32_t* idx);
// Sorts ia(1..n) ascending in place (heap sort).
void sort1(std::int32_t n, std::int32_t* ia);
// Uniform deviate in [0, 1); a negative seed starts the sequence again and is
// set to 1.
double ran1(std::int32_t& seed);
// Standard normal deviate (polar method on ran1); the pending second deviate
// is flagged in the shared block gasblk_.
double gasdev(std::int32_t& seed);

// ---- ParaSol uncertainty step: parasolunc, xiunc, xisquare, bayes,
// sorteer5 ----

// The threshold on the criterion, the good parameter sets of runs 1..nrun
// and their ranges. ofmin: in, the minima known to the caller; out, the
// minima over runs 1..nrun. names: passed through.
void parasolunc(std::int32_t nobj, std::int32_t ncrit, std::int32_t npar, std::int32_t nrun, std::int32_t iunc,
                std::int32_t ilevel, const double* bounds, const Text<10>* names, std::int32_t& total_observations,
                double* ofmin, const std::int32_t* nobs, std::int32_t nclass, std::int32_t nresp);
// Chi-square threshold of the lowest criterion.
void xiunc(const double* ofmin, const std::int32_t* nobs, std::int32_t npar, std::int32_t ncrit, std::int32_t ilevel,
           std::int32_t nrun, float& threshold, float& lowest);
// Upper quantile of the chi-square distribution: level 1..5 for probability
// 0.90, 0.95, 0.975, 0.99, 0.999; df from 1, above 99 the row of 100.
float xisquare(std::int32_t level, std::int32_t df);
// Bayesian threshold of the criterion.
void bayes(std::int32_t nclass, const double* ofmin, const std::int32_t* nobs, std::int32_t npar, std::int32_t ncrit,
           std::int32_t ilevel, std::int32_t nrun, float& threshold, float& lowest, const double* bounds);
// Sorts the rows of m (n by 3) ascending on column 1, carrying columns 2, 3
// and id; equal keys keep their order.
void sorteer5(double* m, std::int32_t* id, std::int32_t n);

// ---- Parameter change and in-memory rerun (built with the rerun work) ----
void rerun(const double* x, std::int32_t npar, const std::int32_t* codes, const std::int32_t* objects,
           const std::int32_t* object_counts, std::int32_t run, const std::int32_t* methods, std::int32_t full_output);

namespace detail {
// A stand-in for the model in tests of the search on functions with a known
// minimum. When set, functn, and the scoring of the base run, call it in place
// of rerun, objfunctn and response: it fills of(1..nobj) for the parameter
// set x (null for the base run), and the run's record of "sceobjf.out" is
// written as objfunctn writes it. No responses are written.
using SearchEvaluator = void (*)(const double* x, std::int32_t npar, double* of, std::int32_t nobj);
extern SearchEvaluator search_evaluator;
// The uncertainty step that the search makes after its initial population
// and after every shuffling loop: parasolunc, unless a test of the search
// alone puts a step of its own in place. It hands back the minima of the
// objective functions over runs 1..nrun in ofmin.
using SearchUncertaintyStep = void (*)(std::int32_t nobj, std::int32_t ncrit, std::int32_t npar, std::int32_t nrun,
                                       std::int32_t iunc, std::int32_t ilevel, const double* bounds,
                                       const Text<10>* names, std::int32_t& total_observations, double* ofmin,
                                       const std::int32_t* nobs, std::int32_t nclass, std::int32_t nresp);
extern SearchUncertaintyStep search_uncertainty_step;
}  // namespace detail

}  // namespace tavisk
