// The closing balances: the soil water, pond and reservoir residuals of a
// run are rounding only, with and without warm-up years, when the stores are
// taken at the end of the warm-up and every withdrawal is counted; and the
// daily soil nutrient rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "land/land.hpp"
#include "output/basin_values.hpp"
#include "output/output.hpp"
#include "period_fixture.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {
namespace {

class BalanceTest : public PeriodCloseTest, public ::testing::WithParamInterface<std::int32_t> {
protected:
    void SetUp() override {
        PeriodCloseTest::SetUp();
        nbyr = 2;
        nyskip = GetParam();
        idaf = 50;
        nhru = 2;
        hru_dafr(1) = 0.25f;
        hru_dafr(2) = 0.75f;
        hru_fr(1) = 0.25f;
        hru_fr(2) = 0.75f;
    }
    bool after_warm_up() const { return curyr > nyskip; }
};

// A soil bucket per HRU: rain caught first by the canopy, snow that melts
// in March, surface runoff through its lag storage, of which the tributaries
// lose a part to the aquifer, lateral and tile flow through theirs,
// evapotranspiration from the canopy and the soil, percolation above field
// capacity, and irrigation of HRU 1 from its shallow aquifer.
TEST_P(BalanceTest, SoilWaterClosesFromTheEndOfTheWarmUp) {
    sol_sw(1) = 40.0f;
    sol_sw(2) = 90.0f;
    sno_hru(1) = 5.0f;
    canstor(2) = 0.5f;
    // The set-up's totals; the closing balance must not start from them
    // when warm-up years came before.
    wshd_sw = 0.25f * 40.0f + 0.75f * 90.0f;
    wshd_snob = 1.25f;
    irrsc(1) = 3;
    run([this] {
        for (std::int32_t j = 1; j <= nhru; ++j) {
            const float w = hru_dafr(j);
            const float rain = i % 3 == 0 ? 6.0f * static_cast<float>(j) : 0.0f;
            const float caught = std::min(rain, 1.0f - canstor(j));
            canstor(j) += caught;
            float to_soil = rain - caught;
            if (i_mo <= 2) {
                const float snowfall = 0.5f * to_soil;
                to_soil -= snowfall;
                sno_hru(j) += snowfall;
            } else if (i_mo == 3) {
                const float melt = std::min(sno_hru(j), 4.0f);
                sno_hru(j) -= melt;
                to_soil += melt;
            }
            const float runoff = 0.2f * to_soil;
            surf_bs(1, j) += runoff;
            const float released = 0.6f * surf_bs(1, j);
            surf_bs(1, j) -= released;
            const float tloss = 0.1f * released;
            sol_sw(j) += to_soil - runoff;
            const float canopy_et = std::min(canstor(j), 0.4f);
            canstor(j) -= canopy_et;
            const float soil_et = std::min(sol_sw(j), 1.5f);
            sol_sw(j) -= soil_et;
            const float perc = sol_sw(j) > 120.0f ? 0.1f * (sol_sw(j) - 120.0f) : 0.0f;
            sol_sw(j) -= perc;
            const float lateral = 0.01f * sol_sw(j);
            const float tile = sol_sw(j) > 100.0f ? 0.05f * (sol_sw(j) - 100.0f) : 0.0f;
            sol_sw(j) -= lateral + tile;
            bss(1, j) += lateral;
            bss(3, j) += tile;
            const float lateral_out = 0.5f * bss(1, j);
            const float tile_out = 0.3f * bss(3, j);
            bss(1, j) -= lateral_out;
            bss(3, j) -= tile_out;
            float irrigation = 0.0f;
            if (j == 1 && i % 10 == 0) {
                irrigation = 5.0f;
                sol_sw(j) += irrigation;
            }
            if (!after_warm_up()) continue;
            aairr(j) += irrigation;
            wshddayo(basin::precipitation) += rain * w;
            wshddayo(basin::surface_runoff) += released * w;
            wshddayo(basin::transmission_loss) += tloss * w;
            wshddayo(basin::lateral_flow) += lateral_out * w;
            wshddayo(basin::tile_flow) += tile_out * w;
            wshddayo(basin::evapotranspiration) += (canopy_et + soil_et) * w;
            wshddayo(basin::percolation) += perc * w;
            wshddayo(basin::soil_water) += sol_sw(j) * w;
        }
    });
    ASSERT_GT(wshdaao(basin::tile_flow), 1.0f);
    ASSERT_GT(wshdaao(basin::transmission_loss), 1.0f);
    finalbal();
    EXPECT_NEAR(wshd_sw, 0.0f, 0.01f);
}

// Two HRU ponds run by the pond routine itself, their day terms summed into
// the basin record as the land phase sums them.
TEST_P(BalanceTest, PondsCloseFromTheEndOfTheWarmUp) {
    wshd_pndha = 40.0f;
    for (std::int32_t j = 1; j <= nhru; ++j) {
        bp1(j) = 0.0005f;
        bp2(j) = 0.9f;
        pnd_k(j) = 0.5f;
        evpnd(j) = 0.6f;
        pnd_pvol(j) = 15000.0f;
        pnd_evol(j) = 25000.0f;
        pnd_vol(j) = 18000.0f + 2000.0f * static_cast<float>(j);
        pnd_sed(j) = 5.0e-5f;
        pnd_nsed(j) = 2.0e-5f;
        sed_stl(j) = 0.4f;
        ndtarg(j) = 5;
        iflod1(j) = 1;  // no month lies strictly between 1 and 2: no flood season
        iflod2(j) = 2;
        sol_sumfc(j) = 100.0f;
        sol_sw(j) = 50.0f;
    }
    // The set-up's totals weight each pond with its HRU's share.
    wshd_pndv = 0.25f * 20000.0f + 0.75f * 22000.0f;
    run([this] {
        pet_day = 5.0f;
        for (std::int32_t j = 1; j <= nhru; ++j) {
            subp(j) = i % 4 == 0 ? 8.0f : 0.0f;
            pndflwi = i % 2 == 0 ? 900.0f * static_cast<float>(j) : 0.0f;
            pndsedin = 0.02f * static_cast<float>(j);
            pndflwo = pndsedo = pndsedc = 0.0f;
            pond(j);
            if (!after_warm_up()) continue;
            wshddayo(basin::pond_sediment_in) += pndsedin;
            wshddayo(basin::pond_sediment_out) += pndsedo;
            wshddayo(basin::pond_sediment_settled) += pndsedc;
            wshddayo(basin::pond_evaporation) += pndev;
            wshddayo(basin::pond_seepage) += pndsep;
            wshddayo(basin::pond_precipitation) += pndpcp;
            wshddayo(basin::pond_inflow) += pndflwi;
            wshddayo(basin::pond_outflow) += pndflwo;
        }
    });
    ASSERT_GT(wshdaao(basin::pond_outflow), 0.0f);
    finalbal();
    EXPECT_NEAR(wshd_pndv, 0.0f, 0.001f);    // mm
    EXPECT_NEAR(wshd_pndsed, 0.0f, 1.0e-6f);  // t/ha
}

// A reservoir that releases, loses water to consumptive use (a quarter of it
// returning to the outflow), to irrigation and to a transfer, and settles
// sediment, with its terms summed as the reservoir command sums them.
TEST_P(BalanceTest, ReservoirsCloseWithEveryWithdrawal) {
    wshd_resha = 500.0f;
    nres = 1;
    res_vol(1) = 2.0e6f;
    res_sed(1) = 1.0e-4f;
    wshd_resv = 2.0e6f;
    wshd_ressed = 200.0f;
    run([this] {
        const std::int32_t j = 1;
        // Irrigation, before the day's balance.
        const float irrigation = i % 7 == 0 ? 3000.0f : 0.0f;
        res_vol(j) -= irrigation;
        wshd_res_withdrawn += irrigation;
        wshd_res_sed_withdrawn += irrigation * res_sed(j);

        const float vs = res_vol(j);
        const float cs = res_sed(j);
        const float inflow = i % 5 == 0 ? 90000.0f : 10000.0f;
        const float sediment_in = 0.0004f * inflow;
        const float rain = i % 4 == 0 ? 4000.0f : 0.0f;
        const float evaporation = 2500.0f;
        const float seepage = 800.0f;
        float v = rain + vs + inflow - evaporation - seepage;
        const float c = (vs * cs + sediment_in) / v;
        float outflow = 0.01f * v;
        v -= outflow;
        const float use = 1000.0f;
        v -= use;
        outflow += 0.25f * use;
        wshd_res_withdrawn += 0.75f * use;
        const float settled_c = c > 1.0e-4f ? (c - 1.0e-4f) * 0.5f + 1.0e-4f : c;
        res_vol(j) = v;
        res_sed(j) = settled_c;
        const float sediment_out = outflow * settled_c;
        const float deposited = vs * cs + sediment_in - sediment_out - settled_c * v;

        // A transfer out of the reservoir in summer.
        if (i_mo == 7) {
            res_vol(j) -= 5000.0f;
            wshd_res_withdrawn += 5000.0f;
            wshd_res_sed_withdrawn += 5000.0f * res_sed(j);
        }
        if (!after_warm_up()) return;
        resoutm(3, j) += sediment_in;
        resoutm(4, j) += sediment_out;
        resoutm(17, j) += evaporation;
        resoutm(18, j) += seepage;
        resoutm(19, j) += rain;
        resoutm(20, j) += inflow;
        resoutm(21, j) += outflow;
        wshddayo(basin::reservoir_sediment_settled) += deposited;
    });
    finalbal();
    EXPECT_NEAR(wshd_resv, 0.0f, 0.01f);      // mm over 500 ha
    EXPECT_NEAR(wshd_ressed, 0.0f, 1.0e-4f);  // t/ha
}

INSTANTIATE_TEST_SUITE_P(WarmUp, BalanceTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<std::int32_t>& param_info) {
                             return param_info.param == 0 ? std::string("NoWarmUp") : std::string("OneWarmUpYear");
                         });

// Without ponds or reservoirs their balances are skipped: the totals keep
// the stores they start from.
TEST_F(PeriodCloseTest, NoPondsNoReservoirsNoBalance) {
    nhru = 1;
    nres = 1;
    res_vol(1) = 1000.0f;
    pnd_vol(1) = 300.0f;
    balance_start();
    wshd_pndha = 0.0f;
    wshd_resha = 0.0f;
    finalbal();
    EXPECT_EQ(wshd_pndv, 300.0f);
    EXPECT_EQ(wshd_resv, 1000.0f);
}

// Each row holds the values of the HRU it names; an HRU without layers has
// zero sums.
TEST_F(PeriodCloseTest, SoilNutrientRowsPerHru) {
    nhru = 3;
    i = 45;
    for (std::int32_t j = 1; j <= 3; ++j) {
        sol_nly(j) = j == 3 ? 0 : j;
        sol_rsd(1, j) = 1000.0f * static_cast<float>(j);
        for (std::int32_t layer = 1; layer <= 2; ++layer) {
            sol_solp(layer, j) = static_cast<float>(j);
            sol_no3(layer, j) = 10.0f * static_cast<float>(j);
            sol_orgn(layer, j) = 100.0f * static_cast<float>(j);
            sol_orgp(layer, j) = 0.5f * static_cast<float>(j);
        }
    }
    soil_write();
    EXPECT_EQ(lines_of("output.sol"),
              (std::vector<std::string>{"SOL     45   1    1000.00      1.00     10.00    100.00      0.50",
                                        "SOL     45   2    2000.00      4.00     40.00    400.00      2.00",
                                        "SOL     45   3    3000.00      0.00      0.00      0.00      0.00"}));
}

}  // namespace
}  // namespace tavisk::testing
