// The closing balances over whole runs of the example projects: the land's
// water (precipitation and irrigation against evapotranspiration, runoff,
// lateral and tile flow, percolation and the change of soil water, snow,
// canopy and lag storages), the ponds' water and sediment, the reservoirs'
// water and sediment, each reach's sediment and each reservoir's nitrogen and
// phosphorus, each closed by the run's own sums to rounding of 32-bit sums
// over the days of the run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../input/input_fixture.hpp"
#include "input/input.hpp"
#include "output/output.hpp"
#include "platform/io.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

class WholeRunBalance : public ProjectTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The run of the entry routine up to the closing balances of the first
    // scenario, which leave their residuals in the basin start totals.
    void run_first_scenario() {
        io::open_output(9999, "stdio.out");
        getallo();
        allocate_parms();
        read_project();
        std1();
        std2();
        openwth();
        headout();
        pothole_start_ = pothole_water();
        reach_sediment_start_.assign(sedst.extent(1) + 1, 0.0f);
        for (int j = 1; j <= sedst.extent(1); ++j) reach_sediment_start_[j] = sedst(j);
        reservoir_n_start_.assign(res_orgn.extent(1) + 1, 0.0f);
        reservoir_p_start_.assign(res_orgn.extent(1) + 1, 0.0f);
        for (int j = 1; j <= res_orgn.extent(1); ++j) {
            reservoir_n_start_[j] = reservoir_nitrogen(j);
            reservoir_p_start_[j] = reservoir_phosphorus(j);
        }
        iscen = 1;
        simulate();
        finalbal();
    }
    // Water in the potholes, mm over the basin.
    static float pothole_water() {
        float water = 0.0f;
        for (int j = 1; j <= nhru; ++j)
            if (ipot(j) == j && hru_ha(j) > 0.0f) water += pot_vol(j) / (10.0f * hru_ha(j)) * hru_dafr(j);
        return water;
    }
    float pothole_start_ = 0.0f;
    std::vector<float> reach_sediment_start_;
    std::vector<float> reservoir_n_start_;
    std::vector<float> reservoir_p_start_;
    static float reservoir_nitrogen(int j) { return res_orgn(j) + res_no3(j) + res_nh3(j) + res_no2(j); }
    static float reservoir_phosphorus(int j) { return res_orgp(j) + res_solp(j); }
    void TearDown() override {
        closefiles();
        deallocate_parms();
        ProjectTest::TearDown();
    }
};

TEST_P(WholeRunBalance, LandPondsAndReservoirsClose) {
    copy_example(folder(), GetParam());
    run_first_scenario();
    const float precipitation = wshdaao(1);
    ASSERT_GT(precipitation, 500.0f);  // two years of rain, mm
    // Residuals in mm over the basin, the ponds' and the reservoirs' draining
    // areas; sediment in t/ha. A 32-bit sum of some 700 daily terms of a few
    // mm carries about 1e-4 of the total.
    const float water_tolerance = 2.0e-4f * precipitation;
    // The land balance leaves out the potholes: the water they hold and what
    // evaporates from their open water (its own sum, not part of the
    // evapotranspiration) remain as its residual.
    const float potholes = spadyev + pothole_water() - pothole_start_;
    EXPECT_LT(std::abs(wshd_sw - potholes), water_tolerance) << "land water, mm; potholes " << potholes;
    EXPECT_LT(std::abs(wshd_pndv), water_tolerance) << "pond water, mm";
    EXPECT_LT(std::abs(wshd_resv), water_tolerance) << "reservoir water, mm";
    EXPECT_LT(std::abs(wshd_pndsed), 1.0e-3f) << "pond sediment, t/ha";
    EXPECT_LT(std::abs(wshd_ressed), 1.0e-3f) << "reservoir sediment, t/ha";
}

// Each reach's sediment over the run: the routed share of what reached its
// inflow location, with what degradation took up from bed and banks, equals
// what left at its outflow location, what settled on the bed, what left with
// irrigation and consumptive use, and the change of the sediment stored in it.
// The share spread over the land (the overland fraction) carries no sediment
// with it: that part of the inflow is a stated loss of the reach.
TEST_P(WholeRunBalance, ReachSedimentCloses) {
    copy_example(folder(), GetParam());
    run_first_scenario();
    int reaches = 0;
    for (int entry = 1; entry <= mhyd; ++entry) {
        if (icodes(entry) != 2) continue;
        ++reaches;
        const int j = inum1s(entry);
        const int in = inum2s(entry);
        const int out = ihouts(entry);
        const float routed = (1.0f - rnum1s(entry)) * shyd(2, in);
        const float overland = rnum1s(entry) * shyd(2, in);
        const float entered = routed + sed_degrun(j);
        const float left = shyd(2, out) + sed_deprun(j) + sed_wdrrun(j) + sedst(j) - reach_sediment_start_[j];
        // Sediment in t; 32-bit sums over the days of the run.
        const float tolerance = 1.0e-4f * (routed + sed_degrun(j) + sed_deprun(j)) + 1.0e-3f;
        EXPECT_LT(std::abs(entered - left), tolerance)
            << "reach " << j << ": routed in " << routed << " t, overland share " << overland << " t, degraded "
            << sed_degrun(j) << " t, out " << shyd(2, out) << " t, deposited " << sed_deprun(j)
            << " t, withdrawn " << sed_wdrrun(j) << " t, stored " << reach_sediment_start_[j] << " -> " << sedst(j);
    }
    EXPECT_GT(reaches, 0);
}

// Each reservoir's total nitrogen and total phosphorus over the run: what
// reached its inflow location equals what left at its outflow location, what
// settled to the bottom (with the traces dropped and what an emptied
// reservoir held) and the change of the masses in its water. The running
// totals of the locations hold organic N, nitrate, organic P and mineral P;
// the ammonium and nitrite come from the reservoir's own sums.
TEST_P(WholeRunBalance, ReservoirNitrogenAndPhosphorusClose) {
    copy_example(folder(), GetParam());
    run_first_scenario();
    int reservoirs = 0;
    for (int entry = 1; entry <= mhyd; ++entry) {
        if (icodes(entry) != 3) continue;
        ++reservoirs;
        const int j = inum1s(entry);
        const int in = inum2s(entry);
        const int out = ihouts(entry);
        const float n_in = shyd(3, in) + shyd(5, in) + res_nhin_run(j);
        const float n_out = shyd(3, out) + shyd(5, out) + res_nhout_run(j);
        const float n_stored = reservoir_nitrogen(j) - reservoir_n_start_[j];
        const float p_in = shyd(4, in) + shyd(6, in);
        const float p_out = shyd(4, out) + shyd(6, out);
        const float p_stored = reservoir_phosphorus(j) - reservoir_p_start_[j];
        ASSERT_GT(n_in, 0.0f) << "reservoir " << j;
        // kg; 32-bit sums over the days of the run.
        EXPECT_LT(std::abs(n_in - n_out - res_nsetl_run(j) - n_stored), 1.0e-4f * n_in + 1.0e-2f)
            << "reservoir " << j << " nitrogen: in " << n_in << " kg, out " << n_out << " kg, settled "
            << res_nsetl_run(j) << " kg, stored change " << n_stored << " kg";
        EXPECT_LT(std::abs(p_in - p_out - res_psetl_run(j) - p_stored), 1.0e-4f * p_in + 1.0e-2f)
            << "reservoir " << j << " phosphorus: in " << p_in << " kg, out " << p_out << " kg, settled "
            << res_psetl_run(j) << " kg, stored change " << p_stored << " kg";
    }
    EXPECT_GT(reservoirs, 0);
}

INSTANTIATE_TEST_SUITE_P(Examples, WholeRunBalance, ::testing::Values("demo", "scenarios", "hourly", "hargreaves"));

}  // namespace
}  // namespace tavisk::testing
