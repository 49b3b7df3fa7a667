// The ranked measures of a long series: the stable sort that scores them
// against the exchange sort that defines their order, on an hourly ten-year
// series (87,600 records) and on a daily one, and one whole ranked measure
// through its scratch file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.hpp"
#include "platform/io.hpp"
#include "platform/units.hpp"

namespace {

std::vector<double> flows(std::size_t n) {
    std::mt19937 generator(11);
    std::lognormal_distribution<double> flow(1.0, 1.2);
    std::vector<double> values(n);
    for (double& v : values) v = static_cast<double>(static_cast<float>(flow(generator)));
    return values;
}

void StableSort(benchmark::State& state) {
    const std::vector<double> input = flows(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::vector<double> values = input;
        tavisk::sorteer(values.data(), static_cast<std::int32_t>(values.size()));
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(StableSort)->Arg(3650)->Arg(87600)->Unit(benchmark::kMillisecond);

void ExchangeSort(benchmark::State& state) {
    const std::vector<double> input = flows(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::vector<double> values = input;
        tavisk::detail::exchange_sort_descending(values.data(), static_cast<std::int32_t>(values.size()));
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(ExchangeSort)->Arg(3650)->Arg(87600)->Unit(benchmark::kMillisecond)->Iterations(1);

// The ranked sums of 87,600 pairs read back from the scratch file.
void RankedMeasure(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tavisk-ranked-bench";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    const std::vector<double> observed = flows(87600), simulated = flows(87600);
    tavisk::io::open_output(7778, "helprank");
    for (std::size_t k = 0; k < observed.size(); ++k) {
        const float o = static_cast<float>(observed[k]), s = static_cast<float>(simulated[k]);
        tavisk::io::write_fmt(7778, "(2e12.5)", o, s);
    }
    for (auto _ : state) {
        double r[3];
        tavisk::ranked(87600, r);
        benchmark::DoNotOptimize(r);
    }
    tavisk::io::close(7778);
}
BENCHMARK(RankedMeasure)->Unit(benchmark::kMillisecond);

}  // namespace
