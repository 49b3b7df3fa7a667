// Fertiliser, manure, bacteria and pesticide put on an HRU, grazing and
// street sweeping: what enters which pool, on which day, and what is counted.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "land/land.hpp"
#include "land_ops_fixture.hpp"
#include "platform/stop.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

template <class F>
std::string stop_message(F&& f) {
    try {
        f();
    } catch (const RunStopped& stopped) {
        return stopped.message();
    }
    return "no stop";
}

class FertiliserOps : public LandOpsTest {
protected:
    void SetUp() override {
        LandOpsTest::SetUp();
        // Fertiliser 1: 20 % mineral N (a quarter of it ammonium), 10 %
        // organic N, 5 % mineral P, 4 % organic P, with bacteria.
        fminn(1) = 0.2f;
        fnh3n(1) = 0.25f;
        forgn(1) = 0.1f;
        fminp(1) = 0.05f;
        forgp(1) = 0.04f;
        bactpdb(1) = 1000.0f;
        bactlpdb(1) = 500.0f;
        bactkddb(1) = 0.6f;
        bact_swf = 0.15f;
        fertn = fertp = cfertn = cfertp = grazn = grazp = auton = autop = 0.0f;
    }
    static float soil_n(int j) {
        float sum = 0.0f;
        for (int l = 1; l <= sol_nly(j); ++l)
            sum += sol_no3(l, j) + sol_nh3(l, j) + sol_fon(l, j) + sol_aorgn(l, j);
        return sum;
    }
    static float soil_p(int j) {
        float sum = 0.0f;
        for (int l = 1; l <= sol_nly(j); ++l) sum += sol_solp(l, j) + sol_fop(l, j) + sol_orgp(l, j);
        return sum;
    }
};

TEST_F(FertiliserOps, GroundCoverShareIsZeroOnBareSoilAndNearlyAllUnderADenseCanopy) {
    EXPECT_FLOAT_EQ(detail::ground_cover_share(0.0f), 0.0f);
    EXPECT_NEAR(detail::ground_cover_share(6.0f), 0.95015f, 1e-4f);
}

// Two applications dated the same day both run, in schedule order; every kg
// of N and P lands in the soil and is counted once.
TEST_F(FertiliserOps, TwoScheduledApplicationsOfOneDayPlaceAllTheirNutrients) {
    ifrttyp(1, 1, 1) = 1;
    frt_kg(1, 1, 1) = 100.0f;
    frt_surface(1, 1, 1) = 0.2f;
    ifrttyp(1, 2, 1) = 1;
    frt_kg(1, 2, 1) = 50.0f;
    frt_surface(1, 2, 1) = 0.2f;
    const float n0 = soil_n(1), p0 = soil_p(1);
    fert();
    fert();
    EXPECT_EQ(nfert(1), 3);
    EXPECT_NEAR(soil_n(1) - n0, 150.0f * 0.3f, 1e-4f);
    EXPECT_NEAR(soil_p(1) - p0, 150.0f * 0.09f, 1e-4f);
    EXPECT_NEAR(fertn, 45.0f, 1e-4f);
    EXPECT_NEAR(fertp, 13.5f, 1e-4f);
    // 20 % into the surface layer, the rest into layer 2; none deeper.
    EXPECT_NEAR(sol_no3(1, 1), 0.2f * 150.0f * 0.2f * 0.75f, 1e-5f);
    EXPECT_NEAR(sol_nh3(2, 1), 0.8f * 150.0f * 0.2f * 0.25f, 1e-5f);
    EXPECT_NEAR(sol_fon(2, 1), 0.5f * 0.8f * 150.0f * 0.1f, 1e-5f);
    EXPECT_NEAR(sol_aorgn(2, 1), 0.5f * 0.8f * 150.0f * 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(sol_no3(3, 1), 0.0f);
    // Basin sums weighted by the HRU's share of the watershed.
    EXPECT_NEAR(wshd_ftotn, 22.5f, 1e-4f);
    EXPECT_NEAR(wshd_ftotp, 6.75f, 1e-4f);
}

// Manure bacteria are added to the soil pools; what the pools held stays.
TEST_F(FertiliserOps, BacteriaOfAnApplicationAddToThePoolsAlreadyThere) {
    bactpq(1) = 50.0f;
    bactps(1) = 20.0f;
    bactlpq(1) = 5.0f;
    bactlps(1) = 2.0f;
    laiday(1) = 0.0f;  // bare soil: nothing on the foliage
    ifrttyp(1, 1, 1) = 1;
    frt_kg(1, 1, 1) = 100.0f;
    frt_surface(1, 1, 1) = 0.2f;
    fert();
    // 0.15 * 100 / 1000 * 100 = 1.5 bacteria per unit of content.
    EXPECT_NEAR(bactpq(1), 50.0f + 1500.0f * 0.6f, 1e-2f);
    EXPECT_NEAR(bactps(1), 20.0f + 1500.0f * 0.4f, 1e-2f);
    EXPECT_NEAR(bactlpq(1), 5.0f + 750.0f * 0.6f, 1e-2f);
    EXPECT_NEAR(bactlps(1), 2.0f + 750.0f * 0.4f, 1e-2f);
    EXPECT_FLOAT_EQ(bactp_plt(1), 0.0f);
}

// A continuous operation of interval 3 and length 7 applies on days 1, 4 and
// 7 of its period and then moves to the next entry.
TEST_F(FertiliserOps, ContinuousFertiliserOfIntervalThreeAndLengthSevenAppliesOnDaysOneFourAndSeven) {
    icfert(1, 1, 1) = 100;
    cfrt_id(1, 1, 1) = 1;
    cfrt_kg(1, 1, 1) = 10.0f;
    ifrt_freq(1, 1, 1) = 3;
    fert_days(1, 1, 1) = 7;
    std::vector<int> applied;
    float total = 0.0f;
    const float n0 = soil_n(1);
    for (int day = 98; day <= 112; ++day) {
        iida = day;
        cfertn = 0.0f;
        confert();
        if (cfertn > 0.0f) applied.push_back(day);
        total += cfertn;
    }
    EXPECT_EQ(applied, (std::vector<int>{100, 103, 106}));
    EXPECT_EQ(ncf(1), 2);
    EXPECT_EQ(icfrt(1), 0);
    EXPECT_NEAR(total, 3.0f * 10.0f * 0.3f, 1e-4f);
    EXPECT_NEAR(soil_n(1) - n0, total, 1e-4f);
    EXPECT_NEAR(sol_fon(1, 1), 3.0f * 10.0f * 0.1f, 1e-5f);  // all organic N into the fresh pool of layer 1
}

// A period that runs over the year end ends in the new year without taking
// the new year's first entry with it: that entry starts on its own date.
TEST_F(FertiliserOps, APeriodOverTheYearEndLeavesTheNewYearsEntryToRun) {
    for (int y = 1; y <= 2; ++y) {
        cpst_id(y, 1, 1) = 3;
        pest_days(y, 1, 1) = 6;
        ipst_freq(y, 1, 1) = 1;
        cpst_kg(y, 1, 1) = 1.0f;
    }
    nope(3) = 1;
    ap_ef(3) = 1.0f;
    icpest(1, 1, 1) = 363;
    icpest(2, 1, 1) = 10;
    std::vector<int> applied;
    float total = 0.0f;
    auto day = [&](int d) {
        iida = d;
        const float before = sol_pst(1, 1, 1);
        conapply();
        if (sol_pst(1, 1, 1) > before) applied.push_back(d);
        total += sol_pst(1, 1, 1) - before;
    };
    for (int d = 363; d <= 365; ++d) day(d);
    // Year start: the next rotation year, pointers back to 1.
    nro(1) = 2;
    ncpest(1) = 1;
    for (int d = 1; d <= 12; ++d) day(d);
    EXPECT_EQ(applied, (std::vector<int>{363, 364, 365, 1, 2, 3, 10, 11, 12}));
    EXPECT_EQ(ncpest(1), 1);  // the new year's entry is still running
    EXPECT_EQ(icpst(1), 1);
    EXPECT_NEAR(total, 9.0f, 1e-5f);
    EXPECT_NEAR(wshd_pstap(1), 4.5f, 1e-5f);
}

// Grazing: what the animals eat leaves the plant, what they trample goes to
// the residue and the fresh organic pools, and their manure is placed.
TEST_F(FertiliserOps, GrazingMovesBiomassAndNutrientsAndRunsItsDaysAtTheBiomassFloor) {
    igraz(1, 1, 1) = 100;
    grz_days(1, 1, 1) = 3;
    bio_eat(1, 1, 1) = 100.0f;
    bio_trmp(1, 1, 1) = 50.0f;
    manure_id(1, 1, 1) = 1;
    manure_kg(1, 1, 1) = 20.0f;
    bio_min(1) = 1000.0f;
    bio_ms(1) = 1200.0f;
    laiday(1) = 2.0f;
    pltfr_n(1) = 0.02f;
    pltfr_p(1) = 0.003f;
    plantn(1) = 24.0f;
    plantp(1) = 3.6f;
    const float n_soil0 = soil_n(1);

    iida = 100;
    graze();
    // Day 1: 1200 -> 1100 eaten -> 1050 trampled.
    EXPECT_FLOAT_EQ(bio_ms(1), 1050.0f);
    EXPECT_FLOAT_EQ(sol_rsd(1, 1), 50.0f);
    EXPECT_NEAR(plantn(1), 24.0f - 150.0f * 0.02f, 1e-5f);
    EXPECT_NEAR(soil_n(1) - n_soil0, 50.0f * 0.02f + 20.0f * 0.3f, 1e-5f);
    EXPECT_NEAR(laiday(1), 2.0f * 1050.0f / 1200.0f, 1e-5f);
    EXPECT_NEAR(grazn, 20.0f * 0.3f, 1e-5f);
    EXPECT_NEAR(yldkg(1, 1, 1), 150.0f, 1e-4f);

    // Day 2: only 50 kg above the floor: eaten down to it, nothing trampled.
    iida = 101;
    graze();
    EXPECT_FLOAT_EQ(bio_ms(1), 1000.0f);
    EXPECT_FLOAT_EQ(sol_rsd(1, 1), 50.0f);

    // Day 3: at the floor nothing is eaten and no manure falls, but the
    // period still ends after its three days.
    iida = 102;
    grazn = 0.0f;
    graze();
    EXPECT_FLOAT_EQ(bio_ms(1), 1000.0f);
    EXPECT_FLOAT_EQ(grazn, 0.0f);
    EXPECT_EQ(igrz(1), 0);
    EXPECT_EQ(ngr(1), 2);
}

// Trampling never takes more nitrogen from the plant than it holds.
TEST_F(FertiliserOps, TramplingMovesNoMoreNutrientThanThePlantHolds) {
    igraz(1, 1, 1) = 100;
    grz_days(1, 1, 1) = 1;
    bio_trmp(1, 1, 1) = 500.0f;
    bio_min(1) = 100.0f;
    bio_ms(1) = 1000.0f;
    pltfr_n(1) = 0.02f;
    plantn(1) = 2.0f;  // less than 500 * 0.02
    const float total0 = plantn(1) + soil_n(1);
    graze();
    EXPECT_FLOAT_EQ(plantn(1), 0.0f);
    EXPECT_NEAR(plantn(1) + soil_n(1), total0, 1e-5f);
}

TEST_F(FertiliserOps, AutomaticFertiliserChargesTheYearOnlyWithWhatItPlaces) {
    auto_nstrs(1) = 0.9f;
    strsn(1) = 0.5f;
    strsp(1) = 1.0f;
    auto_napp(1) = 60.0f;
    auto_nyr(1) = 100.0f;
    afrt_surface(1) = 0.2f;
    tnylda(1, 1, 1) = 200.0f;
    // Soil mineral N 0 and plant N 0: the demand of 200 is held at 60.
    iafrttyp(1) = 2;  // a fertiliser without mineral N places nothing
    forgn(2) = 0.5f;
    anfert();
    EXPECT_FLOAT_EQ(anano3(1), 0.0f);
    EXPECT_FLOAT_EQ(auton, 0.0f);

    iafrttyp(1) = 1;
    anfert();
    EXPECT_FLOAT_EQ(anano3(1), 60.0f);
    EXPECT_NEAR(auton, 60.0f / 0.2f * 0.3f, 1e-3f);  // 300 kg of fertiliser
    float mineral = 0.0f;
    for (int l = 1; l <= 3; ++l) mineral += sol_no3(l, 1) + sol_nh3(l, 1);
    EXPECT_NEAR(mineral, 60.0f, 1e-4f);

    // The next application gives only the 40 left of the year's 100.
    for (int l = 1; l <= 3; ++l) sol_no3(l, 1) = sol_nh3(l, 1) = 0.0f;
    auton = 0.0f;
    anfert();
    EXPECT_FLOAT_EQ(anano3(1), 100.0f);
    EXPECT_NEAR(auton, 40.0f / 0.2f * 0.3f, 1e-3f);
    auton = 0.0f;
    anfert();
    EXPECT_FLOAT_EQ(auton, 0.0f);

    // No nitrogen stress below the threshold: nothing.
    strsn(1) = 0.95f;
    anano3(1) = 0.0f;
    anfert();
    EXPECT_FLOAT_EQ(anano3(1), 0.0f);
}

// Surface pesticide is split by the canopy; an injected one goes whole into
// the layer whose bottom its depth reaches, or the deepest layer.
TEST_F(FertiliserOps, PesticideGoesToFoliageSurfaceOrTheLayerOfItsDepth) {
    nope(3) = 1;
    ap_ef(3) = 0.8f;
    struct Case {
        float lai, depth;
        float foliage, layer1, layer2, layer3;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 8.0f, 0.0f, 0.0f},                    // bare soil: all on the surface layer
        {6.0f, 0.0f, 8.0f * 0.95015f, 8.0f * 0.04985f, 0.0f, 0.0f},  // dense canopy: 95 % on the leaves
        {2.0f, 5.0f, 0.0f, 8.0f, 0.0f, 0.0f},
        {2.0f, 10.0f, 0.0f, 8.0f, 0.0f, 0.0f},                   // exactly the bottom of layer 1
        {2.0f, 300.0f, 0.0f, 0.0f, 8.0f, 0.0f},                  // exactly the bottom of layer 2
        {2.0f, 301.0f, 0.0f, 0.0f, 0.0f, 8.0f},
        {2.0f, 1500.0f, 0.0f, 0.0f, 0.0f, 8.0f},                 // below the profile
    };
    for (const Case& c : cases) {
        plt_pst(1, 1) = 0.0f;
        for (int l = 1; l <= 3; ++l) sol_pst(1, 1, l) = 0.0f;
        wshd_pstap(1) = 0.0f;
        npest(1) = 1;
        ipest(1, 1, 1) = 3;
        pst_kg(1, 1, 1) = 10.0f;
        pst_dep(1, 1, 1) = c.depth;
        laiday(1) = c.lai;
        apply();
        SCOPED_TRACE(c.depth);
        EXPECT_NEAR(plt_pst(1, 1), c.foliage, 1e-3f);
        EXPECT_NEAR(sol_pst(1, 1, 1), c.layer1, 1e-3f);
        EXPECT_NEAR(sol_pst(1, 1, 2), c.layer2, 1e-3f);
        EXPECT_NEAR(sol_pst(1, 1, 3), c.layer3, 1e-3f);
        EXPECT_NEAR(wshd_pstap(1), 4.0f, 1e-5f);  // what was placed, weighted by 0.5
        EXPECT_EQ(npest(1), 2);
    }
}

// Past the last slot of the schedule there is nothing to apply; the slot
// after the four a schedule holds was read outside the array.
TEST_F(FertiliserOps, APesticideOperationPastTheScheduledSlotsAppliesNothing) {
    nope(3) = 1;
    ap_ef(3) = 1.0f;
    for (int slot = 1; slot <= ipest.extent(2); ++slot) {
        ipest(1, slot, 1) = 3;
        pst_kg(1, slot, 1) = 1.0f;
    }
    npest(1) = 1;
    for (int call = 1; call <= ipest.extent(2) + 2; ++call) apply();
    EXPECT_NEAR(plt_pst(1, 1) + sol_pst(1, 1, 1), static_cast<float>(ipest.extent(2)), 1e-5f);
    EXPECT_EQ(npest(1), ipest.extent(2) + 1);
}

// An index check that fails stops the run as an internal fault, and says
// where the simulation was.
TEST_F(FertiliserOps, AFailedIndexCheckNamesTheDayAndTheUnitOfTheCommand) {
    nbyr = 2;
    i = 100;
    const struct {
        std::int32_t code;
        const char* place;
    } cases[] = {
        {1, " (day 100 of 2001, subbasin 1, HRU 2)"},
        {2, " (day 100 of 2001, reach 1)"},
        {3, " (day 100 of 2001, reservoir 1)"},
        {0, " (day 100 of 2001)"},
    };
    for (const auto& c : cases) {
        icode = c.code;
        ihru = 2;
        EXPECT_EQ(stop_message([] { (void)nope(mpdb + 1); }),
                  "tavisk: internal fault: index " + std::to_string(mpdb + 1) + " of array 'nope' is outside its range 1 to " +
                      std::to_string(mpdb) + c.place);
    }
    curyr = 0;  // while the project is read: no day
    EXPECT_EQ(stop_message([] { (void)nope(0); }), "tavisk: internal fault: index 0 of array 'nope' is outside its range 1 to 10");
}

TEST_F(FertiliserOps, SweepingLowersTheBuildUpToWhatIsLeft) {
    urblu(1) = 1;
    dirtmx(1) = 100.0f;
    thalf(1) = 10.0f;
    struct Case {
        float curb, efficiency, twash_after;
    };
    // Build-up after 10 days: 50 kg per curb km.
    for (const Case& c : {Case{1.0f, 1.0f, 0.0f}, Case{1.0f, 0.5f, 10.0f * 25.0f / 75.0f},
                          Case{0.5f, 0.0f, 10.0f}}) {
        twash(1) = 10.0f;
        nsweep(1) = 1;
        fr_curb(1, 1, 1) = c.curb;
        sweepeff(1, 1, 1) = c.efficiency;
        sweep();
        EXPECT_NEAR(twash(1), c.twash_after, 1e-4f);
        EXPECT_EQ(nsweep(1), 2);
    }
}

}  // namespace
}  // namespace tavisk::testing
