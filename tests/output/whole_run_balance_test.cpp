// The closing balances over whole runs of the example projects: the land's
// water (precipitation and irrigation against evapotranspiration, runoff,
// lateral and tile flow, percolation and the change of soil water, snow,
// canopy and lag storages), the ponds' water and sediment, the reservoirs'
// water and sediment, each reach's sediment, nitrogen and phosphorus and each
// reservoir's nitrogen and phosphorus, each closed by the run's own sums to
// rounding of 32-bit sums over the days of the run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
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

// N and P in the water stored in reach j, kg (mg/L x m3 = g).
float reach_nitrogen(int j) { return (organicn(j) + ammonian(j) + nitriten(j) + nitraten(j)) * rchstor(j) / 1000.0f; }
float reach_phosphorus(int j) { return (organicp(j) + disolvp(j)) * rchstor(j) / 1000.0f; }

class WholeRunBase : public ProjectTest {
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
        reach_n_start_.assign(rchstor.extent(1) + 1, 0.0f);
        reach_p_start_.assign(rchstor.extent(1) + 1, 0.0f);
        for (int j = 1; j <= rchstor.extent(1); ++j) {
            reach_n_start_[j] = reach_nitrogen(j);
            reach_p_start_[j] = reach_phosphorus(j);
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
    std::vector<float> reach_n_start_;
    std::vector<float> reach_p_start_;
    void TearDown() override {
        closefiles();
        deallocate_parms();
        ProjectTest::TearDown();
    }
};

class WholeRunBalance : public WholeRunBase, public ::testing::WithParamInterface<const char*> {};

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

// Each reach's total nitrogen (organic N, ammonium, nitrite, nitrate) and
// total phosphorus (organic and dissolved P) over the run. In: the routed
// share of what reached its inflow location, what the bed released (benthic
// ammonium and dissolved P, organic N and P of degraded channel material) and
// what transfers brought into its stored water less what they took out. Out:
// what left at its outflow location, what settled to the bed, what the algae
// took up net of their respiration, what left with irrigation and consumptive
// use, what seeped out with the transmission losses, the traces that the
// floors dropped, the N and P of the steps whose water is taken as clean (an
// outflow of 0.01 m3/s or less, or, with the kinetics, no inflow), and the
// change of the stored masses.
// The running totals of the locations hold organic N, nitrate, organic P and
// mineral P; the ammonium and nitrite come from the reach's own sums.
// Checks every reach of the run just made.
void expect_reach_nutrients_close(const std::vector<float>& n_start, const std::vector<float>& p_start,
                                  const std::string& run) {
    int reaches = 0;
    for (int entry = 1; entry <= mhyd; ++entry) {
        if (icodes(entry) != 2) continue;
        ++reaches;
        const int j = inum1s(entry);
        const int in = inum2s(entry);
        const int out = ihouts(entry);
        const float routed = 1.0f - rnum1s(entry);
        const float n_in = routed * (shyd(3, in) + shyd(5, in)) + rch_nhin_run(j);
        const float n_out = shyd(3, out) + shyd(5, out) + rch_nhout_run(j);
        const float n_stored = reach_nitrogen(j) - n_start[j];
        const float p_in = routed * (shyd(4, in) + shyd(6, in));
        const float p_out = shyd(4, out) + shyd(6, out);
        const float p_stored = reach_phosphorus(j) - p_start[j];
        ASSERT_GT(n_in, 0.0f) << run << " reach " << j;
        ASSERT_GT(p_in, 0.0f) << run << " reach " << j;
        const float n_terms = rch_nbed_run(j) + rch_ntrn_run(j) - rch_nsetl_run(j) - rch_nalg_run(j) -
                              rch_nwdr_run(j) - rch_ntlc_run(j) - rch_ntrc_run(j) - rch_nclr_run(j);
        const float p_terms = rch_pbed_run(j) + rch_ptrn_run(j) - rch_psetl_run(j) - rch_palg_run(j) -
                              rch_pwdr_run(j) - rch_ptlc_run(j) - rch_ptrc_run(j) - rch_pclr_run(j);
        const float n_residual = n_in - n_out - n_stored + n_terms;
        const float p_residual = p_in - p_out - p_stored + p_terms;
        // kg. Each of the run's 32-bit sums rounds at every addition to some
        // 6e-8 of its total: at worst 730 x 6e-8 = 4.4e-5 of it over the days
        // of the two years (the errors of the hourly sums, 24 times as many,
        // add up like a random walk, to well under that). 1e-4 of the
        // throughput covers the worst case; 10 g covers a reach with little
        // water.
        const float n_throughput = n_in + rch_nbed_run(j) + std::abs(rch_nalg_run(j)) + std::abs(rch_ntrn_run(j));
        const float p_throughput = p_in + rch_pbed_run(j) + std::abs(rch_palg_run(j)) + std::abs(rch_ptrn_run(j));
        EXPECT_LT(std::abs(n_residual), 1.0e-4f * n_throughput + 1.0e-2f)
            << run << " reach " << j << " nitrogen: in " << n_in << " kg, out " << n_out << " kg, stored change "
            << n_stored << " kg, bed " << rch_nbed_run(j) << ", transfers " << rch_ntrn_run(j) << ", settled "
            << rch_nsetl_run(j) << ", algae " << rch_nalg_run(j) << ", withdrawn " << rch_nwdr_run(j)
            << ", seeped " << rch_ntlc_run(j) << ", traces " << rch_ntrc_run(j) << ", taken as clean "
            << rch_nclr_run(j);
        EXPECT_LT(std::abs(p_residual), 1.0e-4f * p_throughput + 1.0e-2f)
            << run << " reach " << j << " phosphorus: in " << p_in << " kg, out " << p_out << " kg, stored change "
            << p_stored << " kg, bed " << rch_pbed_run(j) << ", transfers " << rch_ptrn_run(j) << ", settled "
            << rch_psetl_run(j) << ", algae " << rch_palg_run(j) << ", withdrawn " << rch_pwdr_run(j)
            << ", seeped " << rch_ptlc_run(j) << ", traces " << rch_ptrc_run(j) << ", taken as clean "
            << rch_pclr_run(j);
    }
    EXPECT_GT(reaches, 0) << run;
}

TEST_P(WholeRunBalance, ReachNitrogenAndPhosphorusClose) {
    copy_example(folder(), GetParam());
    run_first_scenario();
    expect_reach_nutrients_close(reach_n_start_, reach_p_start_, GetParam());
}

// The same with the in-stream transformations off (conservative mixing, daily
// and hourly) and with the kinetics of the stored water (daily routing only:
// with hourly routing that option transforms nothing).
class QualityOptionBalance : public WholeRunBase,
                             public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {};

TEST_P(QualityOptionBalance, ReachNitrogenAndPhosphorusClose) {
    const auto [example, option] = GetParam();
    copy_example(folder(), example);
    const std::filesystem::path basin = folder() / "demo.bsn";
    std::vector<std::string> lines = file_lines(basin);
    bool set = false;
    for (std::string& line : lines)
        if (line.find("in-stream water quality") != std::string::npos) {
            line = std::string(option) + "          in-stream water quality";
            set = true;
        }
    ASSERT_TRUE(set);
    {
        std::ofstream rewritten(basin);
        for (const std::string& line : lines) rewritten << line << "\n";
    }
    run_first_scenario();
    ASSERT_EQ(iwq, std::stoi(option));
    expect_reach_nutrients_close(reach_n_start_, reach_p_start_, std::string(example) + ", option " + option);
}

INSTANTIATE_TEST_SUITE_P(Examples, QualityOptionBalance,
                         ::testing::Values(std::make_tuple("demo", "0"), std::make_tuple("hourly", "0"),
                                           std::make_tuple("scenarios", "0"), std::make_tuple("demo", "2"),
                                           std::make_tuple("scenarios", "2")));

INSTANTIATE_TEST_SUITE_P(Examples, WholeRunBalance, ::testing::Values("demo", "scenarios", "hourly", "hargreaves"));

}  // namespace
}  // namespace tavisk::testing
