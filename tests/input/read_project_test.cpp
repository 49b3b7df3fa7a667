// The whole demo project read as a run reads it: the counting pass, the store,
// every input file and the derived initialisation, then the weather files
// opened. A few values of every kind of file, defaults where a file is
// silent, and the counts against what the readers stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "input/input.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"
#include "../scratch_folder.hpp"
#include "../state/store_fixture.hpp"

namespace {

using namespace tavisk::parm;
namespace io = tavisk::io;
namespace fs = std::filesystem;

const fs::path demo_folder = fs::path(TAVISK_SOURCE_DIR) / "examples" / "demo";

// The reading of a run, from the count to the opening of the weather files.
void read_project() {
    io::open_output(9999, "stdio.out");
    tavisk::getallo();
    tavisk::allocate_parms();
    tavisk::read_project();
    tavisk::openwth();
}

std::string next_line(int unit) {
    std::string_view record;
    return io::next_record(unit, record) ? std::string(record) : std::string("<end>");
}

class ReadProject : public tavisk::testing::StoreTest {
protected:
    void SetUp() override {
        if (!fs::exists(demo_folder / "file.cio")) GTEST_SKIP() << "no demo project in " << demo_folder;
        StoreTest::SetUp();
        previous_ = fs::current_path();
        folder_ = std::make_unique<tavisk::testing::ScratchFolder>("tavisk-read-project");
        for (const auto& entry : fs::directory_iterator(demo_folder))
            fs::copy_file(entry.path(), folder_->path() / entry.path().filename());
        fs::current_path(folder_->path());
        try {
            read_project();
        } catch (const tavisk::RunStopped& stopped) {
            // A reader that this build does not have yet ends the reading early.
            if (stopped.message().rfind("not available in this build", 0) == 0) GTEST_SKIP() << stopped.message();
            FAIL() << "reading the demo project stopped: " << stopped.message();
        }
    }
    void TearDown() override {
        if (!folder_) return;
        io::close_all();
        fs::current_path(previous_);
        folder_.reset();
        StoreTest::TearDown();
    }

private:
    fs::path previous_;
    std::unique_ptr<tavisk::testing::ScratchFolder> folder_;
};

TEST_F(ReadProject, MasterBasinAndDatabases) {
    EXPECT_EQ(nbyr, 2);
    EXPECT_EQ(iyr, 2015);
    EXPECT_EQ(pcpsim, 1);
    EXPECT_EQ(slrsim, 2);
    EXPECT_EQ(rfile(1), "rainfall.dat");
    EXPECT_EQ(tfile(1), "airtemp.dat");
    EXPECT_EQ(nrtot, 2);

    // The basin, water-quality and database values of the demo are checked
    // file by file in basin_files_demo_test; here only that the run read them.
    EXPECT_FLOAT_EQ(surlag, 4.0f);
    EXPECT_FLOAT_EQ(bio_e(1), 39.0f);
}

TEST_F(ReadProject, SubbasinsAndWeatherStatistics) {
    EXPECT_EQ(subtot, 3);
    EXPECT_FLOAT_EQ(sub_km(2), 9.5f);
    EXPECT_EQ(hrutot(1), 3);
    EXPECT_EQ(hru1(2), 4);
    EXPECT_EQ(hru1(3), 6);
    EXPECT_EQ(hru_sub(8), 3);
    EXPECT_FLOAT_EQ(co2(1), 400.0f);
    EXPECT_FLOAT_EQ(ch_s(1, 1), 0.012f);
    // Record 3 is not read in a plain run: the basin's snow values and the
    // default Hargreaves coefficient.
    EXPECT_FLOAT_EQ(sub_smfmx(1), 4.5f);
    EXPECT_FLOAT_EQ(sub_timp(3), 0.8f);
    EXPECT_FLOAT_EQ(harg_petco(2), 0.0023f);

    EXPECT_FLOAT_EQ(wlat(1), 47.21f);
    EXPECT_FLOAT_EQ(sub_lat(1), 47.22f);  // the subbasin file's latitude is kept
    EXPECT_FLOAT_EQ(tmpmx(1, 1), 2.84f);
    EXPECT_FLOAT_EQ(tmpmn(12, 1), -2.50f);
    EXPECT_FLOAT_EQ(pr_w(1, 1, 1), 0.22f);
    EXPECT_NEAR(pr_w(3, 1, 1), 0.22f / (1.0f - 0.52f + 0.22f), 1e-6f);
    for (int sub = 1; sub <= subtot; ++sub) {
        SCOPED_TRACE(sub);
        EXPECT_GT(pcpdays(sub), 100.0f);
        EXPECT_GT(phutot(sub), 2000.0f);
        for (int m = 1; m <= 12; ++m) {
            EXPECT_GT(pcf(m, sub), 0.5f);
            EXPECT_GE(amp_r(m, sub), 0.1f);
            EXPECT_LE(amp_r(m, sub), 0.95f);
        }
    }
    // January's mean temperature at the start, in every layer of the first HRU.
    EXPECT_FLOAT_EQ(sol_tmp(sol_nly(1), 1), (2.84f + -3.74f) / 2.0f);
}

TEST_F(ReadProject, HrusSoilsManagementAndPractices) {
    EXPECT_FLOAT_EQ(hru_fr(1), 0.6f);
    EXPECT_FLOAT_EQ(hru_km(1), 7.2f);
    EXPECT_FLOAT_EQ(slsubbsn(1), 60.0f);
    EXPECT_FLOAT_EQ(alpha_bf(1), 0.05f);
    EXPECT_NEAR(alpha_bfe(1), 0.951229f, 1e-6f);  // e^-0.05

    // A 10-mm surface layer above the soil file's four.
    EXPECT_EQ(sol_nly(1), 5);
    EXPECT_FLOAT_EQ(sol_z(1, 1), 10.0f);
    EXPECT_FLOAT_EQ(sol_z(2, 1), 200.0f);
    EXPECT_FLOAT_EQ(sol_k(3, 1), 9.0f);
    EXPECT_EQ(snam(1), "Harrowby SiL");
    EXPECT_EQ(hydgrp(1), "B");
    EXPECT_GT(sol_sumfc(1), 0.0f);
    EXPECT_FLOAT_EQ(sol_clay(1, 1), 0.16f);  // a fraction after the impoundment set-up

    EXPECT_FLOAT_EQ(cn2(1), 78.0f);
    EXPECT_FLOAT_EQ(biomix(1), 0.2f);
    EXPECT_FLOAT_EQ(divmax(1), sol_sumfc(1));  // left at 0 in the management file
    // The rotation and the dated practices are checked in subbasin_demo_test.
    EXPECT_EQ(iopyr(1, 7), 2015);
    EXPECT_FLOAT_EQ(cont_cn(1, 7), 80.0f);

    // The pesticide routed through the reaches, by its place among those in use.
    EXPECT_EQ(irtpest, nope(1));
}

TEST_F(ReadProject, PondsWetlandsAndWaterUse) {
    // Subbasin 2's pond, in HRUs 4 and 5; the fitted curve passes through the
    // principal spillway point of the whole pond (2 ha, 3 x 10^4 m3).
    EXPECT_FLOAT_EQ(pnd_fr(4), 0.25f);
    EXPECT_FLOAT_EQ(pnd_pvol(4), 30000.0f * hru_fr(4));
    EXPECT_NEAR(bp1(4) * std::pow(30000.0f, bp2(4)), 2.0f, 1e-4f);
    EXPECT_NEAR(wshd_pndfr, 0.25f * (hru_dafr(4) + hru_dafr(5)), 1e-7f);
    EXPECT_FLOAT_EQ(wet_fr(6), 0.15f);
    EXPECT_EQ(pnd_vol(1), 0.0f);
    EXPECT_GT(wshd_wetfr, 0.0f);

    // Summer wells of subbasin 1, shared out by HRU area.
    EXPECT_EQ(wushal(1, 1), 0.0f);
    EXPECT_GT(wushal(6, 1), 0.0f);
    EXPECT_FLOAT_EQ(wushal(7, 1) / hru_fr(1), wushal(7, 2) / hru_fr(2));
}

TEST_F(ReadProject, ReachesReservoirPointSourceAndDeposition) {
    EXPECT_EQ(nrch, 3);
    EXPECT_FLOAT_EQ(ch_w(2, 1), 5.0f);
    EXPECT_FLOAT_EQ(ch_l2(1), 6.2f);
    // The travel-time table and bank recession of the reach of each subbasin.
    EXPECT_FLOAT_EQ(phi(7, 1), 0.6f);
    EXPECT_GT(phi(10, 3), 0.0f);
    EXPECT_FLOAT_EQ(alpha_bnk(1), alpha_bf(hru1(1)));

    // The reservoir, point-source and deposition values are checked file by
    // file in basin_files_demo_test.
    EXPECT_EQ(nres, 1);
}

TEST_F(ReadProject, DerivedInitialisationAndWeatherFiles) {
    EXPECT_FLOAT_EQ(da_ha, 2800.0f);
    float share = 0.0f;
    for (int sub = 1; sub <= subtot; ++sub) share += sub_fr(sub);
    EXPECT_NEAR(share, 1.0f, 1e-6f);
    // The reservoir's outflow drains the whole basin and the treatment plant
    // (no drainage area of its own).
    EXPECT_NEAR(hyd_dakm(11), 28.0f, 1e-4f);
    EXPECT_NEAR(rch_dakm(3), 28.0f, 1e-4f);
    EXPECT_NEAR(rch_dakm(1), 12.0f, 1e-5f);
    for (int hru = 1; hru <= nhru; ++hru) {
        SCOPED_TRACE(hru);
        EXPECT_GT(tconc(hru), 0.0f);
        EXPECT_GT(brt(hru), 0.0f);
        EXPECT_LE(brt(hru), 1.0f);
        EXPECT_GT(lat_ttime(hru), 0.0f);
        EXPECT_LT(lat_ttime(hru), 1.0f);
        EXPECT_TRUE(std::isfinite(dr_sub(hru)));
    }

    EXPECT_EQ(elevp(1), 340);
    EXPECT_EQ(elevp(2), 265);
    EXPECT_EQ(elevt(1), 290);
    EXPECT_EQ(next_line(101), "2015  1  0.0  0.0");
    EXPECT_EQ(next_line(119), "2015  1  5.3 -3.4");
    EXPECT_FALSE(io::is_open(137));
}

// Every count of the counting pass covers what the readers stored.
TEST_F(ReadProject, CountsCoverWhatWasRead) {
    EXPECT_EQ(nhru, mhru);
    EXPECT_EQ(subtot + 1, msub);
    EXPECT_EQ(nrch + 1, mch);
    EXPECT_LE(nres, mres);
    EXPECT_EQ(npmx + 1, mpst);
    int commands = 0, largest_location = 0;
    while (commands < mhyd && icodes(commands + 1) != 0) {
        ++commands;
        largest_location = std::max(largest_location, ihouts(commands));
    }
    EXPECT_LT(commands, mhyd);  // room for the end of the list
    EXPECT_LE(largest_location, mhyd);
    for (int hru = 1; hru <= nhru; ++hru) {
        SCOPED_TRACE(hru);
        EXPECT_LE(sol_nly(hru), mlyr);
        EXPECT_LT(nrot(hru), mnr);
        for (int year = 1; year <= nrot(hru); ++year)
            for (int slot = 1; slot <= mcr; ++slot) EXPECT_LE(idplt(year, slot, hru), mcrdb);
    }
    EXPECT_GE(mcrdb, 5);
    EXPECT_GE(mrg, nrtot);
    EXPECT_GE(mrg, nttot);
}

}  // namespace
