// Cost of the index checks of FArray in a daily loop of the land phase: water
// percolating down the soil profile of 10,000 HRUs of 10 layers, reading three
// (layer, HRU) arrays and writing two of them and a per-HRU array. The same loop
// runs through FArray's checked operator() and through raw pointers with the
// same index arithmetic; the ratio of the two times is the cost of the checks.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/farray.hpp"

using namespace tavisk;

namespace {

constexpr int layers = 10;
constexpr int hrus = 10000;

struct Profile {
    FArray<float, 2> sol_st{"sol_st"};   // water in the layer, mm
    FArray<float, 2> sol_ul{"sol_ul"};   // water at saturation, mm
    FArray<float, 2> sol_hk{"sol_hk"};   // share of the excess that drains in a day
    FArray<float, 1> sepbtm{"sepbtm"};   // percolation out of the profile, mm

    Profile() {
        sol_st.allocate("bench", "sol_st", layers, hrus);
        sol_ul.allocate("bench", "sol_ul", layers, hrus);
        sol_hk.allocate("bench", "sol_hk", layers, hrus);
        sepbtm.allocate("bench", "sepbtm", hrus);
        for (int j = 1; j <= hrus; ++j) {
            for (int ly = 1; ly <= layers; ++ly) {
                sol_st(ly, j) = 20.0f + static_cast<float>((ly * 7 + j) % 13);
                sol_ul(ly, j) = 25.0f;
                sol_hk(ly, j) = 0.1f + 0.01f * static_cast<float>(ly);
            }
        }
    }
    // Rain on the top layers, so that every day has water to move.
    void wet() {
        for (int j = 1; j <= hrus; ++j) sol_st(1, j) += 10.0f;
    }
};

void percolate_checked(Profile& p) {
    for (int j = 1; j <= hrus; ++j) {
        float carried = 0.0f;
        for (int ly = 1; ly <= layers; ++ly) {
            float sw = p.sol_st(ly, j) + carried;
            const float excess = sw - p.sol_ul(ly, j);
            carried = excess > 0.0f ? excess * p.sol_hk(ly, j) : 0.0f;
            sw -= carried;
            p.sol_st(ly, j) = sw;
        }
        p.sepbtm(j) = carried;
    }
}

void percolate_raw(Profile& p) {
    float* const st = p.sol_st.data();
    const float* const ul = p.sol_ul.data();
    const float* const hk = p.sol_hk.data();
    float* const sep = p.sepbtm.data();
    const std::int64_t stride = p.sol_st.extent(1);
    for (int j = 1; j <= hrus; ++j) {
        float carried = 0.0f;
        for (int ly = 1; ly <= layers; ++ly) {
            const std::int64_t at = (ly - 1) + (j - 1) * stride;
            float sw = st[at] + carried;
            const float excess = sw - ul[at];
            carried = excess > 0.0f ? excess * hk[at] : 0.0f;
            sw -= carried;
            st[at] = sw;
        }
        sep[j - 1] = carried;
    }
}

void BM_PercolationFArray(benchmark::State& state) {
    Profile p;
    for (auto _ : state) {
        p.wet();
        percolate_checked(p);
        benchmark::DoNotOptimize(p.sepbtm.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * layers * hrus);
}

void BM_PercolationRawPointers(benchmark::State& state) {
    Profile p;
    for (auto _ : state) {
        p.wet();
        percolate_raw(p);
        benchmark::DoNotOptimize(p.sepbtm.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * layers * hrus);
}

}  // namespace

BENCHMARK(BM_PercolationFArray);
BENCHMARK(BM_PercolationRawPointers);
