// The evaluation of the LH-OAT runs: the partial effect of every step of
// every chain, their maximum, variance and mean per parameter, and the
// ranking of the parameters by their mean effect.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/analysis.hpp"
#include "input/input_errors.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "state/shared_blocks.hpp"

namespace tavisk {

namespace {

// Reads the point file and one values file side by side and turns each pair of neighbouring
// records into a relative effect. The effects go into one table indexed by chain, parameter and
// result; the statistics and ranks are then computed from that table one result at a time. Both
// files are read from their start for each kind of result, and a chain takes npar + 1 records from
// each, so the two must stay in step. Tables go to the report unit and one ranking line per result
// to the sensresult unit. No unit is opened here.
constexpr int sensresult_unit = 18015;
constexpr int oatpar_unit = 18019;

// The const is cast away because one Item type serves both reading and writing; the readers below
// pass vectors that are not const. The item only points at the values, so they must outlive the
// transfer.
io::Item doubles(const double* values, std::size_t count, std::ptrdiff_t stride = 1) {
    return io::Item{io::ItemKind::real64, const_cast<double*>(values), count, stride, 0};
}

// Reads one run record "(i5,200e12.5)" of `count` values.
void read_run_values(int unit, std::vector<double>& values, std::int32_t count) {
    // The run number is read only to get past its field and is then dropped; records are matched
    // by their order alone.
    std::int32_t run = 0;
    const io::Item list[] = {io::item(run), doubles(values.data(), static_cast<std::size_t>(count))};
    io::read_format_items(unit, "(i5,200e12.5)", std::span<const io::Item>(list, 2), false);
}

// Reads one point record of "oatpar.out" and returns the moved parameter.
std::int32_t read_point(std::int32_t npar, std::vector<double>& z) {
    // The point number and the coordinates are read to consume the record; evaluate uses only the
    // moved parameter.
    std::int32_t point = 0, moved = 0;
    const io::Item list[] = {io::item(point), io::item(moved), doubles(z.data(), static_cast<std::size_t>(npar))};
    io::read_format_items(oatpar_unit, "(2i4,200f12.5)", std::span<const io::Item>(list, 3), false);
    return moved;
}

// One kind of result: the objective functions or the responses.
struct ResultKind {
    int values_unit;
    std::int32_t count;
    const char* heading;         // before the values of result j
    const char* ranking_format;  // of the line in "sensresult.out"
    bool ranking_line_first;     // that line before " ranking " and the report's ranks
    const char* table_heading;
};

// Needs at least one interval: the maximum starts from chain 1 and the mean divides by n.
void evaluate(const ResultKind& kind, std::int32_t intervals, std::int32_t npar, const Text<10>* names) {
    const int report = iopar_.report_unit;
    const std::size_t n = static_cast<std::size_t>(intervals), p = static_cast<std::size_t>(npar),
                      results = static_cast<std::size_t>(kind.count);
    // S(i, k, j) at (i - 1) + N (k - 1) + N P (j - 1).
    std::vector<double> S(n * p * results, 0.0);
    // All three indices count from 1. With n = 10 and p = 3, effect(2, 3, 2) is element 1 + 20 +
    // 30 = 51.
    auto effect = [&](std::size_t chain, std::size_t k, std::size_t j) -> double& {
        return S[(chain - 1) + n * (k - 1) + n * p * (j - 1)];
    };

    io::write_list(report, "AOT sensitivity analyses on objective functions ");
    // A second call for the responses needs the point file from its start again.
    io::rewind(oatpar_unit);
    io::rewind(kind.values_unit);
    // At least one element each, so that data() points at real storage even when a count is 0.
    std::vector<double> z(std::max<std::size_t>(p, 1)), F(std::max<std::size_t>(results, 1)), previous(F.size());
    for (std::size_t chain = 1; chain <= n; ++chain) {
        io::read_list(oatpar_unit);  // the "loop" record
        // The first point of a chain is its starting point, so the moved parameter is ignored
        // here.
        read_point(npar, z);
        read_run_values(kind.values_unit, F, kind.count);
        for (std::int32_t step = 1; step <= npar; ++step) {
            // Effects are filed under the parameter that moved, not under the step number, so
            // chains may move the parameters in different orders.
            const std::int32_t k = read_point(npar, z);
            // This check must come before k is used as an index into S.
            if (k < 1 || k > npar)
                input_errors::stop_at_record(oatpar_unit, "the moved parameter " + std::to_string(k) +
                                                              " is not one of the parameters 1 to " +
                                                              std::to_string(npar));
            // Saved before the next read overwrites F: each step is compared with the point just
            // before it, not with the start of the chain.
            previous = F;
            read_run_values(kind.values_unit, F, kind.count);
            for (std::size_t j = 1; j <= results; ++j) {
                const float d = static_cast<float>(F[j - 1] - previous[j - 1]);
                // Relative to the size of the two values: with a signed
                // measure (the percent bias) their sum may be 0 or negative
                // while they differ, so the sizes are taken.
                const double size = std::fabs(previous[j - 1]) + std::fabs(F[j - 1]);
                // A change from 2 to 3 gives 50 * 1 / 5 = 10. The difference cannot exceed the sum
                // of the sizes, so apart from rounding an effect lies between 0 and 50, reaching
                // 50 when the signs differ or one value is 0.
                effect(chain, static_cast<std::size_t>(k), j) =
                    d == 0.0f || size == 0.0 ? 0.0 : static_cast<double>(50.0f * std::fabs(d)) / size;
            }
        }
    }

    std::vector<double> maximum(p), mean(p), variance(p), ordered(p), row(p);
    std::vector<std::int32_t> rank(p), index(p);
    for (std::size_t j = 1; j <= results; ++j) {
        for (std::size_t k = 1; k <= p; ++k) {
            maximum[k - 1] = effect(1, k, j);
            for (std::size_t chain = 2; chain <= n; ++chain) maximum[k - 1] = std::max(maximum[k - 1], effect(chain, k, j));
        }
        io::write_list(report, kind.heading, static_cast<std::int32_t>(j));
        io::write_list(report, "results per loop ");
        for (std::size_t chain = 1; chain <= n; ++chain) {
            // The effects of one chain lie n elements apart in S, so they are gathered into a
            // contiguous row for output.
            for (std::size_t k = 1; k <= p; ++k) row[k - 1] = effect(chain, k, j);
            std::int32_t number = static_cast<std::int32_t>(chain);
            const io::Item list[] = {io::item(number), doubles(row.data(), p)};
            io::write_format_items(report, "(i4,200e12.5)", std::span<const io::Item>(list, 2));
        }
        for (std::size_t k = 1; k <= p; ++k) {
            double sum = 0.0;
            for (std::size_t chain = 1; chain <= n; ++chain) sum += effect(chain, k, j);
            mean[k - 1] = sum / static_cast<double>(n);
            double squares = 0.0;
            // A second pass, since the deviations need the finished mean. Effects 10, 20 and 30
            // give mean 20, squares 200 and variance 100.
            for (std::size_t chain = 1; chain <= n; ++chain)
                squares += (mean[k - 1] - effect(chain, k, j)) * (mean[k - 1] - effect(chain, k, j));
            // One chain has no spread.
            variance[k - 1] = n > 1 ? squares / static_cast<double>(n - 1) : 0.0;
        }
        const std::string dashes47(47, '-'), dashes46(46, '-');
        const io::Item maximum_list[] = {doubles(maximum.data(), p)};
        const io::Item variance_list[] = {doubles(variance.data(), p)};
        const io::Item mean_list[] = {doubles(mean.data(), p)};
        io::write_list(report, dashes47);
        io::write_list(report, " maximum ");
        io::write_format_items(report, "(4x,200e12.5)", maximum_list);
        io::write_list(report, " variance ");
        io::write_format_items(report, "(4x,200e12.5)", variance_list);
        io::write_list(report, dashes47);
        io::write_list(report, " mean ");
        io::write_format_items(report, "(4x,200e12.5)", mean_list);

        // No mean is negative, so those equal to 0 sort last and changing their rank leaves the
        // others intact: means 5, 0, 12 give ranks 2, 4, 1.
        sorteer3(mean.data(), ordered.data(), npar, rank.data(), index.data());
        // A parameter without any effect ranks after all that have one.
        for (std::size_t k = 1; k <= p; ++k)
            if (mean[k - 1] == 0.0) rank[k - 1] = npar + 1;
        const std::span<const std::int32_t> ranks(rank.data(), p);
        const std::int32_t number = static_cast<std::int32_t>(j);
        if (kind.ranking_line_first) {
            io::write_fmt(sensresult_unit, kind.ranking_format, number, ranks);
            io::write_list(report, " ranking ");
        } else {
            io::write_list(report, " ranking ");
            io::write_fmt(sensresult_unit, kind.ranking_format, number, ranks);
        }
        io::write_fmt(report, "(200i12)", ranks);
        io::write_list(report, dashes46);
        io::write_list(report, dashes46);
        io::write_list(report, kind.table_heading);
        // The table keeps the parameter order of the input rather than the order of rank.
        for (std::size_t k = 1; k <= p; ++k) io::write_fmt(report, "(a10,i5,e12.3)", names[k - 1], rank[k - 1], mean[k - 1]);
    }
}

}  // namespace

// Bubble sort: after each pass the smallest remaining value stands at position m, so the next pass
// can stop one earlier. For a = 2, 5, 5 the result is b = 5, 5, 2, index = 2, 3, 1 and rank = 3,
// 1, 2.
void sorteer3(const double* a, double* b, std::int32_t n, std::int32_t* rank, std::int32_t* index) {
    for (std::int32_t k = 0; k < n; ++k) {
        b[k] = a[k];
        index[k] = k + 1;
    }
    for (std::int32_t m = n - 1; m >= 1; --m) {
        for (std::int32_t position = 1; position <= m; ++position) {
            // The strict comparison leaves equal values in place, which keeps their order.
            if (b[position] > b[position - 1]) {
                std::swap(b[position], b[position - 1]);
                std::swap(index[position], index[position - 1]);
            }
        }
    }
    // Inverts index, so that rank is addressed by the original position.
    for (std::int32_t k = 1; k <= n; ++k) rank[index[k - 1] - 1] = k;
}

// A kind with a count below 1 is skipped entirely. Objective functions come first in both outputs.
void analyse(std::int32_t intervals, std::int32_t npar, std::int32_t nobj, std::int32_t nresp, const Text<10>* names) {
    if (nobj >= 1)
        evaluate({objective_values_unit, nobj, "OBJECTIVE FUNCTION ", "('of ',i3,'|',100i10)", false,
                  " parname   rank      mean  "},
                 intervals, npar, names);
    if (nresp >= 1)
        evaluate({response_values_unit, nresp, "OUTPUT VALUE ", "('out',i3,'|',100i10)", true, "      par #     mean  "},
                 intervals, npar, names);
}

}  // namespace tavisk

extern "C" {
// Scalars arrive by pointer. The names are taken as consecutive entries of ten characters, so the
// length argument is ignored.
TAVISK_EXPORT void analyse_(std::int32_t* intervals, std::int32_t* npar, std::int32_t* nobj, std::int32_t* nresp,
                            char* names, std::size_t /*length*/) {
    tavisk::analyse(*intervals, *npar, *nobj, *nresp, reinterpret_cast<const tavisk::Text<10>*>(names));
}
TAVISK_EXPORT void sorteer3_(double* a, double* b, std::int32_t* n, std::int32_t* rank, std::int32_t* index) {
    tavisk::sorteer3(a, b, *n, rank, index);
}
}
