// Soil nitrogen and phosphorus of one HRU: a season with one crop whose N and
// P balances close, the rules of each transformation at its limits, and
// input that would divide by zero.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "land/land.hpp"
#include "one_hru_fixture.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

// Each test starts from the round pool values that SetUp writes, so the literals in the assertions
// (5 of nitrate, 1 of ammonium, 5 of solution phosphorus) refer back to them. Changing a value
// here means checking those assertions too.
class SoilNutrients : public OneHru {
protected:
    // Tests that loop over cases call this again at the top of each pass, because the routines
    // change the pools in place and the next case must not start from the last one's result.
    void SetUp() override {
        OneHru::SetUp();
        idplt(1, 1, hru) = 0;  // fallow
        for (std::int32_t l = 1; l <= layers; ++l) {
            sol_no3(l, hru) = l == 2 ? 20.0f : 5.0f;
            sol_nh3(l, hru) = 1.0f;
            // 300 of stable humus against 6 of active is 50 to 1, just above the 49 to 1 that the
            // humus exchange test treats as balance.
            sol_orgn(l, hru) = 300.0f;
            sol_aorgn(l, hru) = 6.0f;
            sol_solp(l, hru) = 5.0f;
            sol_actp(l, hru) = 12.0f;
            sol_stap(l, hru) = 50.0f;
            sol_orgp(l, hru) = 40.0f;
        }
        sol_rsd(1, hru) = 2000.0f;
        sol_fon(1, hru) = 5.0f;
        sol_fop(1, hru) = 1.0f;
        rcn_sub(1) = 1.5f;
        rammo_sub(1) = 0.5f;
        dis_stream(hru) = 20.0f;
        ldrain(hru) = 0;
    }

    // The day's water of the season: a runoff event every fifth day.
    static void weather_of_day(int day) {
        const float season = static_cast<float>(day) / 120.0f;
        // 12 degrees on day 0, 22 at the peak on day 60, then back towards 12 by day 119.
        tmpav(hru) = 12.0f + 10.0f * std::sin(3.14159f * season);
        tmn(hru) = tmpav(hru) - 6.0f;
        hru_ra(hru) = 22.0f;
        dayl(hru) = 14.0f;
        daylmn(1) = 9.0f;
        ep_max = 4.0f;
        // Day 0 counts as an event as well, which makes 24 events in 120 days. A test that wants
        // runoff, sediment and percolation must pass a multiple of 5.
        const bool event = day % 5 == 0;
        precipday = event ? 25.0f : 0.0f;
        surfq(hru) = event ? 4.0f : 0.0f;
        sedyld(hru) = event ? 2.0f : 0.0f;
        // Both tables are indexed by layer - 1 and have four entries, so a profile with more
        // layers would read past their end.
        const float percolation[] = {8.0f, 6.0f, 4.0f, 2.0f};
        const float lateral[] = {0.1f, 0.5f, 0.5f, 0.3f};
        for (std::int32_t l = 1; l <= layers; ++l) {
            sol_tmp(l, hru) = tmpav(hru) - 0.5f * l;
            // Water is set as a share of the layer's thickness. sol_z is cumulative depth, so the
            // layer above is subtracted, and the first layer starts at 0.
            sol_st(l, hru) = (event ? 0.15f : 0.12f) * (sol_z(l, hru) - (l == 1 ? 0.0f : sol_z(l - 1, hru)));
            sol_prk(l, hru) = event ? percolation[l - 1] : 0.0f;
            flat(l, hru) = event ? lateral[l - 1] : 0.0f;
        }
        sol_sw(hru) = 0.0f;
        for (std::int32_t l = 1; l <= layers; ++l) sol_sw(hru) += sol_st(l, hru);
        // The season adds these loads up every day, but orgn and psed run only on runoff days.
        // Without the reset, the sediment loads of the last event would be counted again on each
        // dry day after it.
        for (auto* value :
             {&nplnt, &pplnt, &latno3, &surqno3, &percn, &sedorgn, &sedorgp, &sedminpa, &sedminps, &surqsolp})
            (*value)(hru) = 0.0f;
        for (auto* stress : {&strsw, &strstmp, &strsn, &strsp, &strsa}) (*stress)(hru) = 1.0f;
        enratio = 0.0f;
        riparian_no3 = 0.0f;
        fixn = 0.0f;
    }

    // A negative pool fails as well as a NaN or an infinity, since no step may take out more than
    // a pool holds. The loads are checked for being finite only.
    static bool all_pools_finite() {
        for (std::int32_t l = 1; l <= layers; ++l)
            for (const auto* pool : {&sol_no3, &sol_nh3, &sol_orgn, &sol_aorgn, &sol_fon, &sol_rsd, &sol_solp,
                                     &sol_actp, &sol_stap, &sol_orgp, &sol_fop})
                if (!std::isfinite((*pool)(l, hru)) || (*pool)(l, hru) < 0.0f) return false;
        for (const float value : {latno3(hru), surqno3(hru), percn(hru), sedorgn(hru), sedorgp(hru), sedminpa(hru),
                                  sedminps(hru), surqsolp(hru), enratio, riparian_no3})
            if (!std::isfinite(value)) return false;
        return true;
    }
};

// A season of one crop on one HRU, planted on the first day and harvested and
// killed on the last, with a runoff event every fifth day: what came in (fertiliser, fixation, rain) equals what left (yield,
// runoff, sediment, lateral flow with its riparian removal, percolation,
// volatilisation, denitrification) plus the change in the soil and the plant.
// Mineralisation and the P equilibrium move nutrients between soil pools.
TEST_F(SoilNutrients, ASeasonOfOneCropClosesTheNitrogenAndPhosphorusBalances) {
    // A maize with fertiliser, then an unfertilised soybean that fixes nitrogen.
    for (const std::int32_t plant_class : {4, 1}) {
        // The second crop needs fresh pools and watershed totals at zero, because those totals
        // enter the balance below as the amounts of this season alone.
        SetUp();
        idc(crop) = plant_class;
        const bool legume = plant_class == 1;
        const int first_day = 120;
        const int days = 120;
        idplt(1, 2, hru) = crop;
        iplant(1, 2, hru) = first_day;
        // The last simulated day: 120 + 120 - 1 = 239, which is also the last value iida takes in
        // the loop.
        ihv(1, 2, hru) = first_day + days - 1;
        phu_plt(1, 2, hru) = 1500.0f;

        // Taken before the fertiliser goes into the pools, so that the fertiliser appears as
        // income and not as part of the starting stock.
        const double soil_n_start = soil_n(), soil_p_start = soil_p();
        const double fertiliser_n = legume ? 0.0 : 60.0 + 30.0;
        const double fertiliser_p = 20.0;
        if (!legume) {
            sol_no3(1, hru) += 60.0f;
            sol_nh3(1, hru) += 30.0f;
        }
        sol_solp(1, hru) += 20.0f;

        double rain_n = 0.0, fixed_n = 0.0, lost_n = 0.0, lost_p = 0.0;
        for (int day = 0; day < days; ++day) {
            iida = first_day + day;
            weather_of_day(day);
            swu();
            if (igro(hru) == 1) grow();
            // grow is skipped while no plant grows. weather_of_day has set fixn to 0, so such a
            // day adds nothing.
            fixed_n += fixn;
            operatn();
            nminrl();
            nitvol();
            pminrl();
            // enrsb derives enratio from a sediment concentration that has the runoff as a
            // divisor, so it is called only with runoff, and ahead of the two sediment loads.
            if (surfq(hru) > 0.0f) {
                enrsb(0);
                orgn(0);
                psed(0);
            }
            nrain();
            // Read after nrain, which supplies no3pcp. The ammonium part is worked out here: 0.5 x
            // 0.01 x 25 = 0.125 on an event day.
            rain_n += no3pcp + rammo_sub(1) * 0.01f * precipday;
            nlch();
            solp();
            // Nitrate removed on the way to the stream has left the soil but is not part of
            // latno3, so it needs its own term.
            lost_n += surqno3(hru) + latno3(hru) + riparian_no3 + percn(hru) + sedorgn(hru);
            lost_p += surqsolp(hru) + sedorgp(hru) + sedminpa(hru) + sedminps(hru);
            // An assertion that ends the test, so the message names the first bad day before later
            // days spread the value.
            ASSERT_TRUE(all_pools_finite()) << "day " << day;
        }
        // The season did what a season does.
        EXPECT_EQ(igro(hru), 0);
        // A season in which nothing moved would also balance. These checks show that yield,
        // gaseous losses, riparian removal and mineralisation really took part.
        EXPECT_GT(wshd_yldn, 10.0f);
        EXPECT_GT(wshd_dnit + wshd_voln, 0.0f);
        EXPECT_GT(wshd_riparian_no3, 0.0f);
        EXPECT_GT(wshd_hmn + wshd_rmn, 0.0f);
        if (legume) {
            EXPECT_GT(fixed_n, 1.0);
            EXPECT_NEAR(wshd_fixn, fixed_n, 1e-3);
        } else {
            EXPECT_EQ(fixed_n, 0.0);
        }

        // Yield, volatilisation and denitrification are taken from the season's totals, not summed
        // daily. With a single HRU they can be added to its own losses directly.
        lost_n += wshd_voln + wshd_dnit + wshd_yldn;
        lost_p += wshd_yldp;
        // Nutrients still held by the plant count as stored, so uptake alone does not look like a
        // loss.
        const double soil_n_change = soil_n() + plantn(hru) - soil_n_start;
        const double soil_p_change = soil_p() + plantp(hru) - soil_p_start;
        EXPECT_NEAR(fertiliser_n + fixed_n + rain_n, lost_n + soil_n_change, 0.02);
        EXPECT_NEAR(fertiliser_p, lost_p + soil_p_change, 0.01);
        // Nitrate only: 24 events of 1.5 x 0.01 x 25 = 0.375 give 9.
        EXPECT_NEAR(
            wshd_raino3,
            [&] {
                double total = 0.0;
                for (int day = 0; day < days; day += 5) total += 1.5 * 0.01 * 25.0;
                return total;
            }(),
            1e-4);
    }
}

TEST_F(SoilNutrients, FrozenLayersAndDeepResidueRest) {
    sol_rsd(2, hru) = 500.0f;
    sol_rsd(3, hru) = 300.0f;
    sol_tmp(2, hru) = 0.0f;  // decides for the surface layer too
    const float orgn1 = sol_orgn(1, hru), rsd1 = sol_rsd(1, hru), rsd2 = sol_rsd(2, hru), no3_2 = sol_no3(2, hru);
    nminrl();
    EXPECT_EQ(sol_orgn(1, hru), orgn1);
    EXPECT_EQ(sol_rsd(1, hru), rsd1);
    EXPECT_EQ(sol_rsd(2, hru), rsd2);
    EXPECT_EQ(sol_no3(2, hru), no3_2);
    EXPECT_EQ(sol_rsd(3, hru), 300.0f);  // below layer 2 residue never decays
    // Layer 3 stays warm, so its nitrate must change. This shows that nminrl did run and that the
    // unchanged values above come from the frost.
    EXPECT_NE(sol_no3(3, hru), 5.0f);
}

// The larger of 0.05 and decr_min applies: 0.01 leaves 1900 of the 2000, 0.08 leaves 1840.
TEST_F(SoilNutrients, FallowResidueDecaysAtItsOwnRate) {
    for (const float least : {0.01f, 0.08f}) {
        SetUp();
        decr_min = least;
        nminrl();
        EXPECT_FLOAT_EQ(sol_rsd(1, hru), 2000.0f * (1.0f - std::max(0.05f, least))) << least;
    }
}

TEST_F(SoilNutrients, HumusExchangeTowardsTheActiveShare) {
    cmn = 0.0f;  // no mineralisation, only the exchange
    sol_orgn(3, hru) = 490.0f;
    sol_aorgn(3, hru) = 10.0f;  // 49 times: in balance
    sol_orgn(4, hru) = 600.0f;
    sol_aorgn(4, hru) = 10.0f;  // 110 too much stable: 0.00001 x 110 moves back
    nminrl();
    EXPECT_FLOAT_EQ(sol_orgn(3, hru), 490.0f);
    EXPECT_FLOAT_EQ(sol_aorgn(3, hru), 10.0f);
    // Floats near 600 lie about 0.00006 apart, so this tolerance accepts only the nearest one.
    // Near 10 the spacing is about 0.000001, and the next check allows one step.
    EXPECT_NEAR(sol_orgn(4, hru), 600.0f - 0.0011f, 2e-5f);
    EXPECT_NEAR(sol_aorgn(4, hru), 10.0f + 0.0011f, 1e-6f);
}

TEST_F(SoilNutrients, AmmoniumRestsInColdLayers) {
    // 5 degrees is the limit itself and must still count as cold; 6 is above it.
    for (std::int32_t l = 1; l <= layers; ++l) sol_tmp(l, hru) = l <= 2 ? 5.0f : 6.0f;
    nitvol();
    EXPECT_EQ(sol_nh3(1, hru), 1.0f);
    EXPECT_EQ(sol_nh3(2, hru), 1.0f);
    EXPECT_LT(sol_nh3(3, hru), 1.0f);
    // The 1 of ammonium and 5 of nitrate from SetUp must still make 6 once the volatilised part is
    // added.
    EXPECT_NEAR(sol_nh3(3, hru) + sol_no3(3, hru) + wshd_voln, 6.0f, 1e-5f);
}

TEST_F(SoilNutrients, MineralPhosphorusEquilibriumCreatesNoPhosphorus) {
    for (const float index : {0.4f, 0.6f, 0.9f}) {
        SetUp();
        psp = index;
        // With the solution pool empty, phosphorus has to flow into it from the active pool, while
        // the three pools keep their sum of 0 + 10 + 40 = 50.
        sol_solp(1, hru) = 0.0f;
        sol_actp(1, hru) = 10.0f;
        sol_stap(1, hru) = 40.0f;
        pminrl();
        EXPECT_NEAR(sol_solp(1, hru) + sol_actp(1, hru) + sol_stap(1, hru), 50.0f, 1e-5f) << index;
        EXPECT_GT(sol_solp(1, hru), 0.0f);
    }
}

TEST_F(SoilNutrients, EnrichmentAndSedimentLoads) {
    surfq(hru) = 4.0f;
    sedyld(hru) = 2.0f;
    enrsb(0);
    // Concentration 0.1 x 2 / (10 ha x 4 mm) = 0.005: 0.78 x 0.005^-0.2468.
    EXPECT_NEAR(enratio, 2.88396f, 1e-4f);
    const float n_before = soil_n(), p_before = soil_p();
    orgn(0);
    psed(0);
    EXPECT_GT(sedorgn(hru), 0.0f);
    EXPECT_NEAR(n_before - soil_n(), sedorgn(hru), 1e-4f);
    EXPECT_NEAR(p_before - soil_p(), sedorgp(hru) + sedminpa(hru) + sedminps(hru), 1e-5f);

    sedyld(hru) = 0.00009f;  // too little sediment to count
    enrsb(0);
    // enrsb clears the sediment yield itself as well as the ratio, so the steps after it see no
    // sediment.
    EXPECT_EQ(sedyld(hru), 0.0f);
    EXPECT_EQ(enratio, 0.0f);
}

TEST_F(SoilNutrients, StreamDistanceRemovesLateralNitrate) {
    // The percentage removed is 2.18 x distance - 8.63, held between 0 and 100. At 3.96 it is
    // about 0, at 20 it is 34.97 so 0.6503 is kept, at 49.83 it is about 100, and at 80 the 165.77
    // is capped.
    const struct {
        float distance, kept;
    } cases[] = {{3.96f, 1.0f}, {20.0f, 1.0f - (2.18f * 20.0f - 8.63f) / 100.0f}, {49.83f, 0.0f}, {80.0f, 0.0f}};
    for (const auto& c : cases) {
        SetUp();
        dis_stream(hru) = c.distance;
        flat(2, hru) = 2.0f;
        sol_prk(2, hru) = 3.0f;
        auto nitrate = [] {
            float total = 0.0f;
            for (std::int32_t l = 1; l <= layers; ++l) total += sol_no3(l, hru);
            return total;
        };
        const float before = nitrate();
        nlch();
        const float left = before - nitrate();
        EXPECT_GT(left, 0.0f);
        // What left the soil without percolating is the lateral nitrate before removal. This holds
        // only while surface runoff carries none, as there is no term for it here.
        EXPECT_NEAR(latno3(hru), left * c.kept - percn(hru) * c.kept, 1e-4f) << c.distance;
        EXPECT_NEAR(latno3(hru) + riparian_no3 + percn(hru) + surqno3(hru), left, 1e-5f) << c.distance;
        EXPECT_FLOAT_EQ(wshd_riparian_no3, riparian_no3);
    }
}

TEST_F(SoilNutrients, PhosphorusLeachedFromASingleLayerLeavesTheSoil) {
    sol_nly(hru) = 1;
    sol_prk(1, hru) = 20.0f;
    solp();
    const float leached = 5.0f - sol_solp(1, hru);
    EXPECT_GT(leached, 0.0f);
    // The second element lies outside a profile of one layer and must not receive the leached
    // phosphorus.
    EXPECT_EQ(sol_solp(2, hru), 5.0f);
    EXPECT_NEAR(wshd_plch, leached, 1e-6f);
    // Two layers: it goes to the second.
    SetUp();
    sol_prk(1, hru) = 20.0f;
    solp();
    // Here wshd_plch counts a transfer from the first layer to the second, so the same amount
    // turns up in the soil again.
    EXPECT_FLOAT_EQ(sol_solp(2, hru), 5.0f + wshd_plch);
}

TEST_F(SoilNutrients, AquiferNitrate) {
    gw_delaye(hru) = 0.5f;
    percn(hru) = 2.0f;
    rchrg_n(hru) = 1.0f;
    shallst_n(hru) = 10.0f;
    shallst(hru) = 100.0f;
    gw_q(hru) = 5.0f;
    revapday = 2.0f;
    gwseep = 3.0f;
    gw_nloss(hru) = 0.99f;
    gwminp(hru) = 0.05f;
    gw_no3();
    gwnutr();
    // Recharge 0.5 x 2 + 0.5 x 1; 11.5 kg in 110 mm.
    EXPECT_FLOAT_EQ(rchrg_n(hru), 1.5f);
    // The 110 mm are the 100 still stored plus the day's outflows 5 + 2 + 3. Return flow carries
    // 11.5 x 5 / 110.
    EXPECT_NEAR(no3gw(hru), 0.522727f, 1e-5f);
    // 11.5 x 100 / 110 = 10.4545 stays with the stored water, and the loss factor 0.99 leaves
    // 10.35.
    EXPECT_NEAR(shallst_n(hru), 10.35f, 1e-4f);
    EXPECT_FLOAT_EQ(minpgw(hru), 0.0025f);
}

// Input a user can give that leaves a divisor at zero: no NaN or infinity
// reaches a pool or a load.
TEST_F(SoilNutrients, ZeroDivisorsGiveFiniteValues) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"no field capacity",
         [] {
             for (std::int32_t l = 1; l <= layers; ++l) sol_fc(l, hru) = 0.0f;
         }},
        {"no active humus share", [] { nactfr = 0.0f; }},
        {"availability index 1", [] { psp = 1.0f; }},
        {"no P partitioning", [] { phoskd = 0.0f; }},
        {"no P percolation coefficient", [] { pperco = 0.0f; }},
        {"all pores anion-excluded", [] { anion_excl(hru) = 1.0f; }},
        {"no porosity",
         [] {
             for (std::int32_t l = 1; l <= layers; ++l) sol_ul(l, hru) = 0.0f;
         }},
        {"no bulk density", [] { sol_bd(1, hru) = 0.0f; }},
        {"no area", [] { hru_ha(hru) = 0.0f; }},
    };
    for (const auto& [what, change] : cases) {
        SetUp();
        // An event day, so the runoff, sediment and percolation paths all have water to work with.
        weather_of_day(5);
        // Empty pools put a zero above the line too, so a missing guard can show as 0 / 0 and not
        // only as an infinity.
        sol_no3(1, hru) = 0.0f;
        sol_solp(1, hru) = 0.0f;
        // Applied after SetUp, which could otherwise put the ordinary value back.
        change();
        nminrl();
        nitvol();
        pminrl();
        enrsb(0);
        orgn(0);
        psed(0);
        nrain();
        nlch();
        solp();
        EXPECT_TRUE(all_pools_finite()) << what;
        // A second day from the first day's pools.
        weather_of_day(10);
        // The pools carry over while weather_of_day has cleared the loads, so a bad load found
        // after this comes from the second day.
        change();
        nminrl();
        nitvol();
        pminrl();
        nlch();
        solp();
        EXPECT_TRUE(all_pools_finite()) << what;
    }
}

}  // namespace
}  // namespace tavisk::testing
