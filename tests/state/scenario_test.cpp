// The scenario save and restore: every further scenario starts from the state
// that input reading left.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "routing/routing.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"
#include "state/scenario.hpp"
#include "state/store_registry.hpp"
#include "store_fixture.hpp"

namespace {

using namespace tavisk::parm;
using tavisk::scenario::SavedValue;
using tavisk::scenario::saved_values;

std::vector<std::byte> snapshot(std::span<std::byte> bytes) { return std::vector<std::byte>(bytes.begin(), bytes.end()); }

bool same_bytes(std::span<std::byte> bytes, const std::vector<std::byte>& expected) {
    return bytes.size() == expected.size() &&
           (bytes.empty() || std::memcmp(bytes.data(), expected.data(), bytes.size()) == 0);
}

void scramble(std::span<std::byte> bytes, std::mt19937& random) {
    for (std::byte& b : bytes) b = static_cast<std::byte>(random() & 0xff);
}

// A store after input reading of a small project: 12 HRUs with soils and curve
// numbers, reaches 1 to 3 read (reach 3 above the two route commands that
// nrch counts, as reaches carry their subbasins' numbers), no day-by-day
// files, one reservoir with simulated outflow.
class Scenario : public tavisk::testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        tavisk::testing::count_project(tavisk::testing::demo_counts());
        tavisk::allocate_parms();
        nhru = mhru;
        nrch = 2;
        nres = 1;
        iresco(1) = 0;
        for (int hru = 1; hru <= nhru; ++hru) {
            sol_sumfc(hru) = 80.0f + static_cast<float>(hru);
            sol_sumul(hru) = 130.0f + 2.0f * static_cast<float>(hru);
            cn2(hru) = 60.0f + static_cast<float>(hru);
            tavisk::curno(cn2(hru), hru);
        }
        for (int reach = 1; reach <= 3; ++reach) {
            ch_w(2, reach) = ch_wi(reach) = 8.0f + static_cast<float>(reach);
            ch_d(reach) = ch_di(reach) = 0.8f + 0.1f * static_cast<float>(reach);
            ch_s(2, reach) = ch_si(reach) = 0.002f;
            ch_n(2, reach) = 0.04f;
            ch_l2(reach) = ch_li(reach) = 3.0f;
            ch_w(1, reach) = 2.0f;
            tavisk::ttcoef(reach);
        }
        igen = 0;
        tavisk::gcycl();
    }
    void TearDown() override {
        tavisk::deallocate_parms();
        StoreTest::TearDown();
    }
};

}  // namespace

// Every saved copy of the store is on the one list that the save and the
// restore walk, so nothing saved is left behind by the restore.
TEST(SavedValueList, EverySavedCopyOfTheStoreIsOnTheList) {
    std::set<std::string> copies;
    std::set<std::string> variables;
    for (const SavedValue& value : saved_values()) {
        EXPECT_TRUE(copies.insert(value.copy).second) << value.copy;
        EXPECT_TRUE(variables.insert(value.variable).second) << value.variable;
        EXPECT_NE(tavisk::store::find(value.variable), nullptr) << value.variable;
    }
    for (const tavisk::store::Entry& e : tavisk::store::entries()) {
        const std::string name = e.name;
        if (name.rfind("orig_", 0) != 0) continue;
        EXPECT_EQ(copies.count(name), 1u) << name;
    }
    for (const char* weather : {"otmpmx", "otmpmn", "otmpstdmx", "otmpstdmn", "opcp_stat", "opr_w", "ogen"})
        EXPECT_EQ(copies.count(weather), 1u) << weather;
    EXPECT_EQ(copies.size(), 73u);
}

// The save keeps every bit, NaN patterns and HRU, layer and reach entries
// beyond the project's counts included; unused slots keep their start values.
TEST_F(Scenario, SaveCopiesEveryBit) {
    std::mt19937 random(7);
    for (const SavedValue& value : saved_values()) scramble(value.variable_bytes(), random);
    tavisk::storeinitial();
    for (const SavedValue& value : saved_values())
        EXPECT_TRUE(same_bytes(value.copy_bytes(), snapshot(value.variable_bytes()))) << value.variable;
    for (int slot = 7; slot <= 10; ++slot) EXPECT_EQ(ivar_orig(slot), 0) << slot;
    for (int slot = 5; slot <= 10; ++slot) EXPECT_EQ(rvar_orig(slot), 0.0f) << slot;
}

// The main claim: after a save, a scenario that changes everything, and the
// restore, every saved variable holds what it held at the save.
TEST_F(Scenario, RestorePutsBackEverySavedVariable) {
    std::mt19937 random(11);
    for (const SavedValue& value : saved_values()) scramble(value.variable_bytes(), random);
    igen = 3;
    tavisk::storeinitial();
    std::vector<std::vector<std::byte>> at_save;
    for (const SavedValue& value : saved_values()) at_save.push_back(snapshot(value.variable_bytes()));

    for (const SavedValue& value : saved_values()) scramble(value.variable_bytes(), random);
    igen = 5;  // the forecast switch raises the cycling code
    tavisk::rewind_init();

    std::size_t k = 0;
    for (const SavedValue& value : saved_values()) {
        EXPECT_TRUE(same_bytes(value.variable_bytes(), at_save[k])) << value.variable;
        EXPECT_TRUE(same_bytes(value.variable_bytes(), snapshot(value.copy_bytes()))) << value.variable;
        ++k;
    }
    EXPECT_EQ(igen, 3);
}

// Runoff that a unit hydrograph carried past the last day of a scenario
// does not arrive in the next one, for any subbasin.
TEST_F(Scenario, UnitHydrographCarriesOfEverySubbasinAreCleared) {
    tavisk::storeinitial();
    for (int subbasin = 1; subbasin <= hqdsave.extent(1); ++subbasin) hqdsave(subbasin, 49) = 1.0f;
    hqdsave(2, 1) = 3.0f;
    tavisk::rewind_init();
    for (float carried : hqdsave.elements()) EXPECT_EQ(carried, 0.0f);
}

// The curve-number parameters come back as input reading left them, sci
// included (0.9 smx, not 0); the random numbers as gcycl left them for the
// restored cycling code.
TEST_F(Scenario, CurveNumbersAndRandomNumbersAsAfterReading) {
    igen = 4;
    tavisk::gcycl();
    std::vector<std::vector<std::byte>> after_reading;
    const auto state = [] {
        return std::vector<std::span<std::byte>>{
            std::as_writable_bytes(cn1.elements()),   std::as_writable_bytes(cn3.elements()),
            std::as_writable_bytes(smx.elements()),   std::as_writable_bytes(wrt.elements()),
            std::as_writable_bytes(sci.elements()),   std::as_writable_bytes(idg.elements()),
            std::as_writable_bytes(rndseed.elements()), std::as_writable_bytes(rnd2.elements()),
            std::as_writable_bytes(rnd3.elements()),  std::as_writable_bytes(rnd8.elements()),
            std::as_writable_bytes(rnd9.elements())};
    };
    for (auto bytes : state()) after_reading.push_back(snapshot(bytes));
    tavisk::storeinitial();

    // A scenario: operations change the curve numbers, the days carry sci,
    // the forecast switch reseeds the generator.
    for (int hru = 1; hru <= nhru; ++hru) tavisk::curno(85.0f, hru);
    sci.fill(12.0f);
    igen = 6;
    tavisk::gcycl();
    for (int draw = 0; draw < 50; ++draw) tavisk::aunif(rndseed(idg(1), 1));

    tavisk::rewind_init();
    const auto now = state();
    for (std::size_t k = 0; k < now.size(); ++k) EXPECT_TRUE(same_bytes(now[k], after_reading[k])) << "array " << k;
    for (int hru = 1; hru <= nhru; ++hru) EXPECT_EQ(sci(hru), 0.9f * smx(hru)) << hru;
    EXPECT_EQ(igen, 4);
}

// Down-cutting and widening are undone for every reach that was read, also
// for a reach numbered above the count of reaches, and the travel-time tables
// are those of input reading; the tributary channels are not touched.
TEST_F(Scenario, ChannelsReturnToTheirGeometryAsRead) {
    std::vector<std::vector<std::byte>> tables;
    for (int reach = 1; reach <= 4; ++reach) tables.push_back(snapshot(std::as_writable_bytes(phi.column(reach))));
    const std::vector<float> side = {chside(1), chside(2), chside(3), chside(4)};
    tavisk::storeinitial();

    for (int reach = 1; reach <= 3; ++reach) {
        ch_d(reach) += 0.6f;
        ch_w(2, reach) *= 1.5f;
        ch_s(2, reach) *= 0.5f;
        tavisk::ttcoef(reach);
    }
    ch_w(1, 2) = 3.5f;
    tavisk::rewind_init();

    for (int reach = 1; reach <= 4; ++reach) {
        EXPECT_EQ(ch_d(reach), ch_di(reach)) << reach;
        EXPECT_EQ(ch_w(2, reach), ch_wi(reach)) << reach;
        EXPECT_EQ(ch_s(2, reach), ch_si(reach)) << reach;
        EXPECT_TRUE(same_bytes(std::as_writable_bytes(phi.column(reach)), tables[reach - 1])) << reach;
        EXPECT_EQ(chside(reach), side[reach - 1]) << reach;
    }
    EXPECT_GT(phi(5, 3), 0.0f);
    EXPECT_EQ(phi(5, 4), 0.0f);  // no reach file read: no table, as at reading
    EXPECT_EQ(ch_w(1, 2), 3.5f);
}

// Counters return to the first rotation year and crop, sums and carried
// values to 0; what the system carries on from one scenario to the next on
// purpose stays.
TEST_F(Scenario, CountersClearedAndCarriedStateKept) {
    lkpst_mass.fill(600.0f);
    lkspst_mass.fill(80.0f);
    lkpst_conc.fill(0.0006f);
    tavisk::storeinitial();
    // The previous scenario's lake pesticide.
    lkpst_mass.fill(2.0f);
    lkspst_mass.fill(900.0f);
    lkpst_conc.fill(0.000002f);
    warned_daily.fill(1);
    nro.fill(3);
    icr.fill(2);
    ncut.fill(4);
    ntil.fill(5);
    ncrops.fill(2);
    npcp.fill(2);
    ifirstpcp.fill(0);
    ifirsthr.fill(0);
    iskip = 1;
    ffcst = 1;
    hruaao.fill(7.0f);
    wshd_dnit = 9.0f;
    wshd_pstap.fill(3.0f);
    rchstor.fill(500.0f);
    chpst_conc.fill(0.3f);
    surf_bs.fill(2.0f);
    wgnold.fill(1.5f);
    curyr_mat.fill(6);
    wtab.fill(0.3f);
    icnop.fill(1);
    rch_bactp.fill(4.0f);
    eo_30d.fill(2.0f);
    tavisk::rewind_init();

    EXPECT_EQ(nro(nhru), 1);
    EXPECT_EQ(icr(1), 1);
    EXPECT_EQ(ncut(1), 1);
    EXPECT_EQ(ntil(1), 1);
    EXPECT_EQ(ncrops(1, 1, 1), 0);
    EXPECT_EQ(npcp(1), 1);
    EXPECT_EQ(ifirstpcp(1), 1);
    EXPECT_EQ(ifirsthr(1), 1);
    EXPECT_EQ(iskip, 0);
    EXPECT_EQ(ffcst, 0);
    EXPECT_EQ(hruaao(70, nhru), 0.0f);
    EXPECT_EQ(wshd_dnit, 0.0f);
    EXPECT_EQ(wshd_pstap(1), 0.0f);  // a second scenario sums its own pesticide applied
    EXPECT_EQ(rchstor(2), 0.0f);
    EXPECT_EQ(chpst_conc(2), 0.0f);  // no reader gives the reach water a concentration
    EXPECT_EQ(surf_bs(1, 1), 0.0f);
    EXPECT_EQ(wgnold(3, 1), 0.0f);
    // Kept: tree age, water table, the 30-day records. The reach bacteria
    // start each scenario from 0, as the first one did.
    EXPECT_EQ(curyr_mat(1), 6);
    EXPECT_EQ(wtab(1), 0.3f);
    EXPECT_EQ(rch_bactp(1), 0.0f);
    // The lake pesticide masses return with their concentrations, and each
    // point-source file is checked afresh.
    EXPECT_EQ(lkpst_mass(1), 600.0f);
    EXPECT_EQ(lkspst_mass(1), 80.0f);
    EXPECT_EQ(lkpst_conc(1), 0.0006f);
    EXPECT_EQ(warned_daily(1), 0);
    EXPECT_EQ(eo_30d(1, 1), 2.0f);
}
