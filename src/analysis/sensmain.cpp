// The Latin-hypercube one-factor-at-a-time sensitivity analysis: the control
// file, the sample, the chains of one-at-a-time steps and the model runs.
// All parameter sets are written to "senspar.out" before the first run; the
// runs read them back in order.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "analysis/analysis.hpp"
#include "input/input_errors.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "state/shared_blocks.hpp"

namespace tavisk {

namespace {

constexpr int stdio_unit = 9999;
// These units lie above the 1 to 2000 that rerun rewinds and are not in its list of units to
// close, so the files of the analysis keep their position from one model run to the next.
constexpr int sensin_unit = 18009;
constexpr int sensresult_unit = 18015;
constexpr int lathyppar_unit = 18018;
constexpr int oatpar_unit = 18019;

// The minimal-standard generator: multiplier 16807, modulus 2^31 - 1.
constexpr std::int64_t modulus = 2147483647;
constexpr std::int64_t multiplier = 16807;

// Describes an array in place through its pointer, so the array must outlive the transfer. The
// const_cast lets one helper serve writing and reading alike. A stride above 1 picks out one row
// of a column-major table, as sample does.
io::Item doubles(const double* values, std::size_t count, std::ptrdiff_t stride = 1) {
    return io::Item{io::ItemKind::real64, const_cast<double*>(values), count, stride, 0};
}

// The value handed to the model for parameter k at normalised coordinate z.
double parameter_value(const double* bounds, std::int32_t k, double z) {
    // Bounds are stored in pairs, lower then upper, and k counts from 1: parameter 3 has its
    // limits in bounds[4] and bounds[5].
    const double lower = bounds[2 * (k - 1)], upper = bounds[2 * (k - 1) + 1];
    // Linear between the limits: with 10 and 30, z = 0.25 gives 15.
    return lower + (upper - lower) * z;
}

// One record "(i5, 100e12.5)" of "senspar.out": the run and v(1..P).
void write_parameter_set(std::int32_t run, const double* z, std::int32_t npar, const double* bounds) {
    std::vector<double> v(static_cast<std::size_t>(npar));
    for (std::int32_t k = 1; k <= npar; ++k) v[static_cast<std::size_t>(k - 1)] = parameter_value(bounds, k, z[k - 1]);
    std::int32_t number = run;
    const io::Item list[] = {io::item(number), doubles(v.data(), v.size())};
    // The runs take their values from this record, not from memory, so the model sees them rounded
    // to the five significant digits of e12.5. The read loop in sensmain uses the same format, and
    // the two must change together.
    io::write_format_items(parameter_values_unit, "(i5, 100e12.5)", std::span<const io::Item>(list, 2));
}

// One point record "(2i4,200e12.5)" of "oatpar.out".
void write_point(std::int32_t point, std::int32_t moved, const double* z, std::int32_t npar) {
    std::int32_t number = point, parameter = moved;
    const io::Item list[] = {io::item(number), io::item(parameter), doubles(z, static_cast<std::size_t>(npar))};
    io::write_format_items(oatpar_unit, "(2i4,200e12.5)", std::span<const io::Item>(list, 3));
}

}  // namespace

namespace detail {

// The one generator state behind every draw, created at first use and kept afterwards. sensmain
// assigns a fresh object to it, without which a second analysis in the same process would go on
// with the old sequence and ignore its seed.
SensitivityRandom& sensitivity_random() {
    static SensitivityRandom generator;
    return generator;
}

// Returns the next draw, a multiple of 2^-22 from 0 to 1 - 2^-22. The seed counts only on the
// first call after a reset; later calls ignore it, so callers can pass it along unchanged.
float sensitivity_draw(std::int32_t seed) {
    SensitivityRandom& generator = sensitivity_random();
    if (!generator.started) {
        generator.state = seed == 1 ? 123459876 : seed;
        generator.started = true;
    }
    // The product stays below 2^46 and so fits the 64-bit type. The state advances before it is
    // used: seed 1969 gives state 33092983, whose cleared bits are 33092608 and whose draw is
    // about 0.01541.
    generator.state = multiplier * generator.state % modulus;
    // The nine lowest bits are cleared so that the value, below 2^31, is
    // exact in single precision and stays below 1.
    const std::int64_t bits = (generator.state - 1) & ~static_cast<std::int64_t>(511);
    return static_cast<float>(bits) * 4.656612873077393e-10f;  // 2^-31
}

}  // namespace detail

// Reads the interval count, the step and the seed, in that order, and hands back the values in
// force after defaults have been put in. The units come from iopar_, which must be set before the
// call.
void sensin(double& f, std::int32_t& intervals, std::int32_t& seed) {
    const int control = iopar_.control_unit;
    const int report = iopar_.report_unit;
    io::write_list(stdio_unit, " ENTER THE SENSITIVITY ANALYSIS SUBROUTINE --- ");
    const std::string rule49(49, '=');
    io::write_list(report, rule49);
    io::write_fmt(report, "(10x,'sensitivity analysis inputs and results')");
    io::write_list(report, rule49);

    io::read_list(control, intervals);
    // Without an interval there is no sample, and the default step 0.5 / N
    // has no value.
    if (intervals < 1)
        input_errors::stop_at_record(control, "the number of Latin-hypercube intervals must be 1 or more, found " +
                                                  std::to_string(intervals));
    io::read_list(control, f);
    io::read_list(control, seed);
    // This has to come before the check below, which would refuse 0 as a multiple of the modulus.
    if (seed == 0) seed = 1969;
    // The generator multiplies its state modulo 2^31 - 1: a negative state
    // gives numbers outside [0, 1), and a multiple of the modulus a state of
    // 0 that never changes.
    if (seed < 0 || seed % modulus == 0)
        input_errors::stop_at_record(control, "the random seed must be a whole number from 1 to 2147483646 (0 takes "
                                              "1969), found " + std::to_string(seed));
    // The negated test also catches a NaN step. The default is half an interval, 0.05 for 10
    // intervals. The upper limit of 0.5 matters to oat: from a coordinate in [0, 1], at least one
    // of the two directions then stays inside.
    if (!(0.0 < f && f <= 0.5)) f = static_cast<double>(1.0f / static_cast<float>(intervals) * 0.5f);

    const std::string rule47(47, '=');
    io::write_list(report, rule47);
    io::write_list(report, "Control parameter are :");
    io::write_list(report, "number of intervals in Latin Hypercube = ", intervals);
    io::write_list(report, " parameter change for OAT  = ", f);
    io::write_list(report, " random seed number = ", seed);
    io::write_list(report, rule47);
}

// Fills perm with a random order of 1 to n by drawing without replacement, at a cost of n draws.
// With n = 4 and draws 0.6, 0.6, 0.1 and 0.3, k is 3, 2, 1 and 1, and perm becomes 3, 2, 1, 4. For
// n of 0 or less nothing is written or drawn.
void sample1(std::int32_t* perm, std::int32_t n, std::int32_t seed) {
    std::vector<char> used(static_cast<std::size_t>(std::max(n, 0)), 0);
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int32_t m = n - i + 1;
        const float u = detail::sensitivity_draw(seed);
        // m slots are still unused, and a draw below 1 keeps k within 1 to m, so the scan finds a
        // slot.
        const std::int32_t k = static_cast<std::int32_t>(static_cast<float>(m) * u) + 1;
        // The k-th slot still unused, counted from slot 1.
        std::int32_t unused = 0;
        for (std::int32_t slot = 1; slot <= n; ++slot) {
            if (used[static_cast<std::size_t>(slot - 1)]) continue;
            if (++unused == k) {
                perm[i - 1] = slot;
                used[static_cast<std::size_t>(slot - 1)] = 1;
                break;
            }
        }
    }
}

// Builds the Latin-hypercube sample: for each parameter, every one of the N equal intervals of [0,
// 1) is used once, in an order of its own. The points then go to oat as starts of the chains. The
// order of the draws, the permutation first and then N positions, decides which sample a seed
// gives.
void sample(std::int32_t npar, std::int32_t intervals, std::int32_t seed, const double* bounds, double f) {
    io::write_list(stdio_unit, "starting sampling       ....");
    const std::size_t n = static_cast<std::size_t>(intervals);
    std::vector<double> X(n * static_cast<std::size_t>(npar));
    std::vector<std::int32_t> perm(n);
    // The largest single-precision value below 1: a sample in the top
    // interval whose sum rounds up to N stays inside [0, 1).
    const float below_one = std::nextafter(1.0f, 0.0f);
    for (std::int32_t k = 1; k <= npar; ++k) {
        sample1(perm.data(), intervals, seed);
        for (std::int32_t j = 1; j <= intervals; ++j) {
            const float u = detail::sensitivity_draw(seed);
            // The slot selects the interval and u the place inside it: slot 3 of 10 with u = 0.4
            // gives (2 + 0.4) / 10 = 0.24.
            float x = (static_cast<float>(perm[static_cast<std::size_t>(j - 1)] - 1) + u) / static_cast<float>(intervals);
            if (x >= 1.0f) x = below_one;
            // Column-major: the point index j runs fastest and each parameter fills a column of N
            // values. oat reads X by the same rule.
            X[static_cast<std::size_t>(j - 1) + n * static_cast<std::size_t>(k - 1)] = static_cast<double>(x);
        }
    }
    for (std::int32_t j = 1; j <= intervals; ++j) {
        // perm is reused for each parameter, so the slot written here is the one of the last
        // parameter; the other slots are not recorded.
        std::int32_t slot = npar > 0 ? perm[static_cast<std::size_t>(j - 1)] : 0;
        const io::Item list[] = {io::item(slot),
                                 doubles(X.data() + (j - 1), static_cast<std::size_t>(npar), static_cast<std::ptrdiff_t>(n))};
        io::write_format_items(lathyppar_unit, "(i4,100f12.5)", std::span<const io::Item>(list, 2));
    }
    oat(X.data(), intervals, npar, bounds, f, seed);
}

// Turns each sample point into a chain of npar + 1 parameter sets, the point itself followed by
// one step per parameter. Moves are kept within a chain, so neighbouring sets differ in a single
// parameter. Runs are numbered through all chains: with 4 parameters, chain 2 starts at run 6.
void oat(const double* X, std::int32_t intervals, std::int32_t npar, const double* bounds, double f,
         std::int32_t seed) {
    std::int32_t run = 0;
    const std::size_t n = static_cast<std::size_t>(intervals);
    std::vector<double> z(static_cast<std::size_t>(npar));
    std::vector<std::int32_t> order(static_cast<std::size_t>(npar));
    for (std::int32_t j = 1; j <= intervals; ++j) {
        io::write_list(oatpar_unit, "loop", j);
        for (std::int32_t k = 1; k <= npar; ++k)
            z[static_cast<std::size_t>(k - 1)] = X[static_cast<std::size_t>(j - 1) + n * static_cast<std::size_t>(k - 1)];
        // Point 1 is the unmoved start of the chain, marked by parameter number 0.
        write_point(1, 0, z.data(), npar);
        write_parameter_set(++run, z.data(), npar, bounds);

        // Each chain visits the parameters in a new random order, taken from the same sequence of
        // draws as the sample.
        sample1(order.data(), npar, seed);
        for (std::int32_t q = 1; q <= npar; ++q) {
            const float u = detail::sensitivity_draw(seed);
            const double sign = u > 0.5f ? 1.0 : -1.0;
            const std::int32_t k = order[static_cast<std::size_t>(q - 1)];
            double& coordinate = z[static_cast<std::size_t>(k - 1)];
            const double t = coordinate + sign * f;
            // The limits are tested in single precision, so a sum that passes 1 only by a rounding
            // error of the 64-bit addition still counts as 1. A real overstep turns round: 0.98
            // with a step of +0.05 gives 1.03 and becomes 0.93.
            const float rounded = static_cast<float>(t);
            // A step out of [0, 1] goes the other way instead.
            const double moved = rounded < 0.0f || rounded > 1.0f ? coordinate - sign * f : t;
            coordinate = static_cast<double>(static_cast<float>(moved));
            write_point(q + 1, k, z.data(), npar);
            write_parameter_set(++run, z.data(), npar, bounds);
        }
    }
}

void sensmain(std::int32_t& npar, std::int32_t& nobj, std::int32_t& nresp) {
    // The arrays below hold at least one element even for counts of 0 or less, so that the
    // pointers handed on refer to real storage.
    const std::size_t p = static_cast<std::size_t>(std::max(npar, 0));
    std::vector<double> bounds(2 * std::max<std::size_t>(p, 1));
    std::vector<std::int32_t> codes(std::max<std::size_t>(p, 1)), counts(codes.size()), methods(codes.size());
    std::vector<std::int32_t> objects(std::max<std::size_t>(p, 1) * max_objects);
    std::vector<Text<10>> names(codes.size());
    std::vector<double> weights(static_cast<std::size_t>(std::max(nobj, 1))), of(weights.size());
    std::vector<std::int32_t> objective_defs(4 * weights.size());
    std::vector<double> thresholds(static_cast<std::size_t>(std::max(nresp, 1)));
    std::vector<std::int32_t> response_defs(4 * thresholds.size());

    // sensin takes its units from this block, so both are set before it is called.
    iopar_.control_unit = sensin_unit;
    iopar_.report_unit = report_unit;
    io::open_input(sensin_unit, "sensin.dat");
    io::open_output(report_unit, "sensout.out");
    io::open_output(objective_values_unit, "sensobjf.out");
    io::open_output(parameter_values_unit, "senspar.out");
    io::open_output(response_values_unit, "sensrespons.out");
    io::open_output(sensresult_unit, "sensresult.out");
    io::open_output(lathyppar_unit, "lathyppar.out");
    io::open_output(oatpar_unit, "oatpar.out");

    double f = 0.0;
    std::int32_t intervals = 0, seed = 0;
    sensin(f, intervals, seed);

    readmetfiles(nobj, weights.data(), objective_defs.data(), response_defs.data(), thresholds.data(), nresp);
    // Fills the bounds and names, which the header below and the sampling need.
    readchangepar(bounds.data(), npar, codes.data(), counts.data(), objects.data(), methods.data(), names.data());
    io::write_fmt(sensresult_unit, "(13x,100a10)", std::span<Text<10>>(names.data(), p));

    // The sequence of draws starts from the seed with this analysis.
    detail::sensitivity_random() = detail::SensitivityRandom{};
    sample(npar, intervals, seed, bounds.data(), f);

    io::write_list(stdio_unit);
    io::write_list(stdio_unit, "WARNING: the program will run ", intervals * (npar + 1), " times!!!");
    io::write_list(stdio_unit);

    // The sample has just written every set to this unit; the loop reads them back from the first
    // record until the end of the file.
    io::rewind(parameter_values_unit);
    std::vector<double> x(std::max<std::size_t>(p, 1));
    std::int32_t run = 0;
    for (;;) {
        // The number in the record is read only to get past it. The runs are counted separately in
        // run, which agrees because oat numbers its records from 1 without gaps.
        std::int32_t number = 0;
        const io::Item list[] = {io::item(number), doubles(x.data(), p)};
        const int status =
            io::read_format_items(parameter_values_unit, "(i5, 100e12.5)", std::span<const io::Item>(list, 2), true);
        if (status == io::iostat_end) break;
        if (status != io::iostat_ok)
            input_errors::refuse_record(parameter_values_unit, "expected a run number and the parameter values");
        ++run;
        detail::model_run(x.data(), npar, codes.data(), objects.data(), counts.data(), run, methods.data(), 0);
        // The run is evaluated before the next one starts, because rerun puts the store back to
        // its start state.
        objfunctn(of.data(), nobj, objective_defs.data(), run, 0);
        if (nresp > 0) response(thresholds.data(), nresp, response_defs.data(), run);
    }

    // Needs the results of all runs and therefore follows the loop, while the files are still
    // open.
    analyse(intervals, npar, nobj, nresp, names.data());

    // objmet_unit and responsmet_unit are closed here too, although this function does not open
    // them itself.
    for (int unit : {sensin_unit, report_unit, objective_values_unit, parameter_values_unit, response_values_unit,
                     sensresult_unit, objmet_unit, responsmet_unit, lathyppar_unit, oatpar_unit})
        io::close(unit);
}

}  // namespace tavisk

extern "C" {
TAVISK_EXPORT void sensmain_(std::int32_t* npar, std::int32_t* nobj, std::int32_t* nresp) {
    tavisk::sensmain(*npar, *nobj, *nresp);
}
// The three arguments are also results: the caller gets back the step and seed after defaults.
TAVISK_EXPORT void sensin_(double* f, std::int32_t* intervals, std::int32_t* seed) {
    tavisk::sensin(*f, *intervals, *seed);
}
// Called directly, this does not reset the generator: once started, it continues its sequence
// whatever the seed. The units of the sample and chain files, which sensmain opens, are expected
// to be open.
TAVISK_EXPORT void sample_(std::int32_t* npar, std::int32_t* intervals, std::int32_t* seed, double* bounds, double* f) {
    tavisk::sample(*npar, *intervals, *seed, bounds, *f);
}
TAVISK_EXPORT void sample1_(std::int32_t* perm, std::int32_t* n, std::int32_t* seed) {
    tavisk::sample1(perm, *n, *seed);
}
// X must hold intervals times npar values with the point index running fastest, and bounds two
// values per parameter.
TAVISK_EXPORT void oat_(double* X, std::int32_t* intervals, std::int32_t* npar, double* bounds, double* f,
                        std::int32_t* seed) {
    tavisk::oat(X, *intervals, *npar, bounds, *f, *seed);
}
}
