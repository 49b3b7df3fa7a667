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

#include "land/land.hpp"
#include "services/services.hpp"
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
    EXPECT_EQ(copies.size(), 115u);  // 73 in the store, 42 held by the save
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
    curyr_mat.fill(20);
    wtab.fill(0.8f);
    eo_30d.fill(4.0f);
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
    for (auto* sums : {&rch_nhin_run, &rch_nhout_run, &rch_nsetl_run, &rch_psetl_run, &rch_nbed_run, &rch_pbed_run,
                       &rch_nalg_run, &rch_palg_run, &rch_ntrc_run, &rch_ptrc_run, &rch_nclr_run, &rch_pclr_run,
                       &rch_ntlc_run, &rch_ptlc_run, &rch_nwdr_run, &rch_pwdr_run, &rch_ntrn_run, &rch_ptrn_run})
        sums->fill(5.0f);
    tavisk::rewind_init();

    // Each scenario keeps the N and P books of its reaches from 0.
    for (auto* sums : {&rch_nhin_run, &rch_nhout_run, &rch_nsetl_run, &rch_psetl_run, &rch_nbed_run, &rch_pbed_run,
                       &rch_nalg_run, &rch_palg_run, &rch_ntrc_run, &rch_ptrc_run, &rch_nclr_run, &rch_pclr_run,
                       &rch_ntlc_run, &rch_ptlc_run, &rch_nwdr_run, &rch_pwdr_run, &rch_ntrn_run, &rch_ptrn_run})
        EXPECT_EQ((*sums)(1), 0.0f);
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
    // The tree age, the water table and the 30-day records return to what
    // input reading left. The reach bacteria start each scenario from 0, as
    // the first one did.
    EXPECT_EQ(curyr_mat(1), 20);
    EXPECT_EQ(wtab(1), 0.8f);
    EXPECT_EQ(rch_bactp(1), 0.0f);
    // The lake pesticide masses return with their concentrations, and each
    // point-source file is checked afresh.
    EXPECT_EQ(lkpst_mass(1), 600.0f);
    EXPECT_EQ(lkspst_mass(1), 80.0f);
    EXPECT_EQ(lkpst_conc(1), 0.0006f);
    EXPECT_EQ(warned_daily(1), 0);
    EXPECT_EQ(eo_30d(1, 1), 4.0f);
}

// A second scenario starts from the state the first one started from, not
// from the one it left: the practices of the schedule apply again on their
// dates, the crops and trees are those read, and the carried values return.
TEST_F(Scenario, SecondScenarioStartsFromTheFirstOnesState) {
    // HRU 1: a terrace (P factor 0.5, slope length 20 m) on day 100 of 2001;
    // HRU 2: a 10 m filter strip on the same day.
    hru_slp(1) = 0.05f;
    rock(1) = 1.0f;
    usle_k(1) = 0.3f;
    usle_p(1) = 1.0f;
    usle_ls(1) = 1.2f;
    usle_mult(1) = 1.0f * 0.3f * 1.0f * 1.2f * 11.8f;
    mgt_ops(1, 1) = 1;
    iopday(1, 1) = 100;
    iopyr(1, 1) = 2001;
    terr_p(1, 1) = 0.5f;
    terr_sl(1, 1) = 20.0f;
    mgt_ops(1, 2) = 4;
    iopday(1, 2) = 100;
    iopyr(1, 2) = 2001;
    filt_w(1, 2) = 10.0f;
    idplt(1, 1, 3) = 7;
    idplt(2, 1, 3) = 0;
    hi_targ(2, 1, 3) = 0.0f;
    curyr_mat(3) = 5;
    blai(7) = 4.0f;
    hvsti(7) = 0.45f;
    wtab(4) = 0.8f;
    rfqeo_30d(3, 4) = 2.5f;
    eo_30d(3, 4) = 3.5f;
    shallst_n(4) = 1.5f;
    res_bactp(1) = 0.0f;
    nd_30 = 1;
    icpst(6) = 0;
    tavisk::storeinitial();

    // The first scenario: the day of the practices.
    iyr = 2001;
    iida = 100;
    for (ihru = 1; ihru <= 2; ++ihru) tavisk::schedule_ops();
    // Terrace: LS = (20/22.128)^0.5 (65.41 s^2 + 4.56 s + 0.065) with
    // s = sin(atan 0.05) and exponent 0.6 (1 - exp(-35.835 * 0.05)) = 0.5,
    // 0.43336; product of the factors 1 * 0.3 * 0.5 * 0.43336 * 11.8.
    EXPECT_NEAR(usle_ls(1), 0.43336f, 2e-5f);
    EXPECT_NEAR(usle_mult(1), 0.76705f, 5e-5f);
    EXPECT_EQ(usle_p(1), 0.5f);
    EXPECT_EQ(filterw(2), 10.0f);
    EXPECT_EQ(ioper(1), 2);
    // ... and what the rest of its years did: a rotation carried its crop
    // into the next year, the trees aged, the water table and the aquifer
    // nitrate moved, a plant-parameter update changed the crop, a waterway
    // was built, the reservoir held bacteria.
    idplt(2, 1, 3) = 7;
    hi_targ(2, 1, 3) = 0.4f;
    curyr_mat(3) = 25;
    blai(7) = 6.0f;
    hvsti(7) = 0.3f;
    wtab(4) = 0.2f;
    rfqeo_30d(3, 4) = -4.0f;
    eo_30d(3, 4) = 6.0f;
    shallst_n(4) = 9.0f;
    impound_seepage(4) = 1.2f;
    ngrwat(5) = 1;
    grwat_w(5) = 3.0f;
    phi(1, mhru + 5) = 2.0f;
    res_bactp(1) = 40.0f;
    nd_30 = 17;
    icpst(6) = 1;
    tavisk::rewind_init();

    EXPECT_EQ(usle_p(1), 1.0f);
    EXPECT_EQ(usle_ls(1), 1.2f);
    EXPECT_EQ(filterw(2), 0.0f);
    EXPECT_EQ(ioper(1), 1);
    EXPECT_EQ(ioper(2), 1);
    EXPECT_EQ(idplt(2, 1, 3), 0);
    EXPECT_EQ(hi_targ(2, 1, 3), 0.0f);
    EXPECT_EQ(curyr_mat(3), 5);
    EXPECT_EQ(blai(7), 4.0f);
    EXPECT_EQ(hvsti(7), 0.45f);
    EXPECT_EQ(wtab(4), 0.8f);
    EXPECT_EQ(rfqeo_30d(3, 4), 2.5f);
    EXPECT_EQ(eo_30d(3, 4), 3.5f);
    EXPECT_EQ(shallst_n(4), 1.5f);
    EXPECT_EQ(impound_seepage(4), 0.0f);
    EXPECT_EQ(ngrwat(5), 0);
    EXPECT_EQ(grwat_w(5), 0.0f);
    EXPECT_EQ(phi(1, mhru + 5), 0.0f);
    EXPECT_EQ(res_bactp(1), 0.0f);
    EXPECT_EQ(nd_30, 1);
    EXPECT_EQ(icpst(6), 0);

    // The second scenario applies the practices of its schedule again.
    iyr = 2001;
    iida = 100;
    for (ihru = 1; ihru <= 2; ++ihru) tavisk::schedule_ops();
    EXPECT_NEAR(usle_mult(1), 0.76705f, 5e-5f);
    EXPECT_EQ(usle_p(1), 0.5f);
    EXPECT_EQ(filterw(2), 10.0f);
}
