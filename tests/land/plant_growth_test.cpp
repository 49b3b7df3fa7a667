// Plant growth of one HRU: heat units and stresses, root depth and water
// uptake, trees growing to maturity, nitrogen uptake and fixation, and
// dormancy by day length.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

#include <unistd.h>

#include "input/input.hpp"
#include "land/land.hpp"
#include "one_hru_fixture.hpp"
#include "platform/units.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

class PlantGrowth : public OneHru {
protected:
    void SetUp() override {
        OneHru::SetUp();
        igro(hru) = 1;
        bio_ms(hru) = 1000.0f;
        laiday(hru) = 1.0f;
        phuacc(hru) = 0.3f;
        hru_ra(hru) = 20.0f;
        tmpav(hru) = 20.0f;
        tmn(hru) = 12.0f;
        for (auto* stress : {&strsw, &strstmp, &strsn, &strsp, &strsa}) (*stress)(hru) = 1.0f;
        for (std::int32_t l = 1; l <= layers; ++l) {
            sol_no3(l, hru) = 30.0f;
            sol_solp(l, hru) = 10.0f;
        }
    }
};

TEST_F(PlantGrowth, NoHeatUnitsAndNoGrowthBelowTheBaseTemperature) {
    tmpav(hru) = 5.0f;  // base 8
    const float before = bio_ms(hru);
    grow();
    EXPECT_FLOAT_EQ(phuacc(hru), 0.3f);
    EXPECT_EQ(strstmp(hru), 0.0f);
    EXPECT_FLOAT_EQ(bio_ms(hru), before);

    // At the optimal temperature there is no temperature stress; 17 degree-days
    // over 1500 heat units to maturity.
    tmpav(hru) = 25.0f;
    grow();
    EXPECT_FLOAT_EQ(phuacc(hru), 0.3f + 17.0f / 1500.0f);
    EXPECT_FLOAT_EQ(strstmp(hru), 1.0f);
    EXPECT_GT(bio_ms(hru), before);

    // A night 15 degrees below the mean of the year stops growth.
    tmn(hru) = tmp_an(1) - 15.0f;
    tstr();
    EXPECT_EQ(strstmp(hru), 0.0f);
}

TEST_F(PlantGrowth, RootDepthOfAnnualsFollowsTheirHeatUnits) {
    ep_max = 0.0f;  // no transpiration demand: no uptake, no water stress
    const float water = sol_st(2, hru);
    const struct {
        float heat_units;
        std::int32_t plant_class;
        float roots;
    } cases[] = {{0.0f, 4, 10.0f}, {0.02f, 4, 50.0f}, {0.4f, 4, 1000.0f}, {0.9f, 5, 1000.0f}, {0.02f, 6, 1000.0f},
                 {0.0f, 7, 1000.0f}};
    for (const auto& c : cases) {
        phuacc(hru) = c.heat_units;
        idc(crop) = c.plant_class;
        strsw(hru) = 0.3f;
        swu();
        EXPECT_FLOAT_EQ(sol_rd, c.roots) << c.heat_units << " class " << c.plant_class;
        EXPECT_EQ(strsw(hru), 1.0f);
        EXPECT_EQ(sol_st(2, hru), water);
    }
}

TEST_F(PlantGrowth, WaterUptakeTakesTheDemandFromTheRootZone) {
    phuacc(hru) = 0.5f;  // roots through the profile
    ep_max = 5.0f;
    float before = 0.0f;
    for (std::int32_t l = 1; l <= layers; ++l) before += sol_st(l, hru);
    swu();
    // The exponential distribution over the whole root zone sums to the demand.
    EXPECT_NEAR(ep_day, 5.0f, 1e-4f);
    EXPECT_NEAR(strsw(hru), 1.0f, 1e-5f);
    EXPECT_NEAR(sol_sw(hru), before - ep_day, 1e-3f);

    // A dry profile gives what it holds; the stress is the share met.
    for (std::int32_t l = 1; l <= layers; ++l) sol_st(l, hru) = 0.5f;
    swu();
    EXPECT_LT(ep_day, 2.0f + 1e-5f);
    EXPECT_NEAR(strsw(hru), ep_day / 5.0f, 1e-6f);
}

TEST_F(PlantGrowth, AerationStressStaysFiniteWithoutDrainablePores) {
    ep_max = 5.0f;
    sol_sw(hru) = 200.0f;  // above field capacity 150
    swu();
    // x = 50 / 100 = 0.5: 1 - 0.5 / (0.5 + exp(0.176 - 2.272))
    EXPECT_NEAR(strsa(hru), 1.0f - 0.5f / (0.5f + 0.12296f), 1e-4f);

    sol_sw(hru) = 200.0f;
    sol_sumul(hru) = sol_sumfc(hru);
    swu();
    EXPECT_EQ(strsa(hru), 0.0f);
    EXPECT_TRUE(std::isfinite(strsw(hru)));
}

TEST_F(PlantGrowth, TreesGrowWithTheAgeOfTheStand) {
    idc(crop) = 7;
    mat_yrs(crop) = 10;
    bmx_trees(crop) = 50000.0f;
    bio_ms(hru) = 60000.0f;
    phuacc(hru) = 0.2f;
    laiday(hru) = 5.9f;
    const struct {
        std::int32_t age, years_to_maturity;
        float ratio;
    } cases[] = {{5, 10, 0.5f}, {1, 10, 0.1f}, {10, 10, 1.0f}, {15, 10, 1.0f}, {3, 0, 1.0f},
                 // a stand planted at age 0 stays bare until its first year end
                 {0, 10, 0.0f}};
    for (const auto& c : cases) {
        curyr_mat(hru) = c.age;
        mat_yrs(crop) = c.years_to_maturity;
        bio_ms(hru) = 60000.0f;
        plantn(hru) = 2000.0f;  // well fed: no nutrient stress
        plantp(hru) = 300.0f;
        laiday(hru) = 5.9f;
        phuacc(hru) = 0.2f;
        grow();
        if (c.years_to_maturity >= 1) {
            EXPECT_FLOAT_EQ(bio_ms(hru), 50000.0f * c.ratio) << c.age;
        } else {
            EXPECT_GT(bio_ms(hru), 60000.0f);  // no stand limit
        }
        EXPECT_LE(laiday(hru), 6.0f * c.ratio + 1e-6f) << c.age;
        EXPECT_FLOAT_EQ(cht(hru), 2.5f * c.ratio) << c.age;
    }
}

// A forest that grows when the run starts, read from its management file
// with 90 t/ha of biomass, of a plant whose mature stand holds 100 t/ha in
// 30 years: the stand takes the age whose cap holds its biomass (27 years)
// and keeps its biomass, canopy and height through a year of growth.
TEST_F(PlantGrowth, AForestGrowingAtTheStartKeepsItsStandThroughAYear) {
    idc(crop) = 7;
    mat_yrs(crop) = 30;
    bmx_trees(crop) = 100000.0f;
    t_base(crop) = 0.0f;
    chtmx(crop) = 20.0f;

    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tavisk_forest_" + std::to_string(::getpid()) + ".mgt");
    {
        std::ofstream out(file);
        const auto line = [&](const std::string& value) { out << value << "    | value\n"; };
        out << "forest growing at the start\n";
        line("7");
        out << "heading\n";
        for (const char* value : {"1", "1", "2.0", "90000.0", "5000.0"}) line(value);  // igro, plant, LAI, kg/ha, PHU
        out << "heading\n";
        for (const char* value : {"0.2", "60.0", "1.0", "0.0", "0.0"}) line(value);
        out << "heading\n";
        for (const char* value : {"0", "0"}) line(value);
        out << "heading\n";
        for (const char* value : {"0", "0", "0.0", "0.0", "0.0"}) line(value);
        out << "heading\n";
        for (const char* value : {"0.0", "0.0", "0.0"}) line(value);
        out << "heading\n";
        line("1");
        out << "heading\n";
        out << "  0  0    0.000  0    0   0  0      0.00000   0.00     0.00000 0.00   0.00  0.00\n";
    }
    io::open_input(109, file.string());
    readmgt();
    std::filesystem::remove(file);
    ASSERT_EQ(igro(hru), 1);
    ASSERT_FLOAT_EQ(bio_ms(hru), 90000.0f);
    EXPECT_EQ(curyr_mat(hru), 27);

    float lowest = bio_ms(hru), lai_mid_year = 0.0f;
    for (int day = 1; day <= 365; ++day) {
        const float season = std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(day - 105) / 365.0f);
        tmpav(hru) = 10.0f + 10.0f * season;
        hru_ra(hru) = 15.0f + 8.0f * season;
        plantn(hru) = 2000.0f;  // well fed: the test is about the stand's cap
        plantp(hru) = 300.0f;
        grow();
        lowest = std::min(lowest, bio_ms(hru));
        if (day == 182) lai_mid_year = laiday(hru);
    }
    EXPECT_GE(lowest, 90000.0f);
    EXPECT_LE(bio_ms(hru), 90000.0f + 1.0f);  // the cap of a 27-year stand
    EXPECT_GT(lai_mid_year, 2.0f);
    EXPECT_LE(laiday(hru), 6.0f * 0.9f + 1e-5f);
    EXPECT_FLOAT_EQ(cht(hru), 18.0f);
}

TEST_F(PlantGrowth, NutrientStressCurve) {
    float stress = -1.0f;
    nuts(5.0f, 10.0f, stress);  // half the optimum: x = 0
    EXPECT_EQ(stress, 0.0f);
    nuts(7.5f, 10.0f, stress);  // x = 50: 50 / (50 + exp(2.2365))
    EXPECT_NEAR(stress, 50.0f / (50.0f + 9.3607f), 2e-4f);
    nuts(10.0f, 10.0f, stress);  // x = 99.998
    EXPECT_EQ(stress, 1.0f);
    nuts(0.0f, 0.0f, stress);  // no optimum, no stress
    EXPECT_EQ(stress, 1.0f);
}

TEST_F(PlantGrowth, NitrogenTakenFromTheSoilOrFixedEndsInThePlant) {
    for (const std::int32_t plant_class : {4, 1}) {
        idc(crop) = plant_class;
        phuacc(hru) = 0.4f;
        for (std::int32_t l = 1; l <= layers; ++l) sol_no3(l, hru) = plant_class == 1 ? 0.2f : 30.0f;
        plantn(hru) = 5.0f;
        nplnt(hru) = 0.0f;
        bioday = 200.0f;
        const float soil_before = soil_n();
        const float plant_before = plantn(hru);
        nup();
        EXPECT_GT(uno3d, 0.0f);
        EXPECT_NEAR(plantn(hru) - plant_before, soil_before - soil_n() + fixn, 1e-4f) << plant_class;
        if (plant_class == 1) {
            // A legume short of soil nitrate fixes the rest and shows no stress.
            EXPECT_GT(fixn, 0.0f);
            EXPECT_EQ(strsn(hru), 1.0f);
        } else {
            EXPECT_EQ(fixn, 0.0f);
            EXPECT_NEAR(nplnt(hru), uno3d, 1e-4f);
        }
    }
}

TEST_F(PlantGrowth, UptakeWithoutRootsOrFieldCapacityStaysFinite) {
    idc(crop) = 3;  // perennial legume on a soil without root room
    sol_zmx(hru) = 0.0f;
    sol_sumfc(hru) = 0.0f;
    sol_sw(hru) = 0.0f;
    ep_max = 0.0f;
    swu();
    EXPECT_EQ(sol_rd, 0.0f);
    phuacc(hru) = 0.4f;
    bioday = 200.0f;
    nup();
    npup();
    EXPECT_TRUE(std::isfinite(plantn(hru)));
    EXPECT_TRUE(std::isfinite(plantp(hru)));
    EXPECT_TRUE(std::isfinite(fixn));
    for (std::int32_t l = 1; l <= layers; ++l) EXPECT_GE(sol_no3(l, hru), 0.0f);
}

// Dormancy by day length: dormant when the day minus the HRU's margin is
// shorter than the subbasin's shortest day. The rule is the same in both
// hemispheres; only the season of short days differs.
TEST_F(PlantGrowth, DormancyByDayLength) {
    struct Case {
        const char* what;
        std::int32_t plant_class;
        float heat_units, day_length, shortest, margin;
        std::int32_t dormant_before, dormant_after;
    };
    const Case cases[] = {
        {"perennial, northern December", 6, 0.6f, 9.0f, 9.2f, 0.5f, 0, 1},
        {"perennial, southern July", 6, 0.6f, 10.1f, 10.4f, 0.0f, 0, 1},
        {"perennial, day still long enough", 6, 0.6f, 10.5f, 10.4f, 0.0f, 0, 0},
        {"cool-season annual early", 5, 0.5f, 9.0f, 9.2f, 0.0f, 0, 1},
        {"cool-season annual past 75 %", 5, 0.8f, 9.0f, 9.2f, 0.0f, 0, 0},
        {"warm-season annual", 4, 0.5f, 9.0f, 9.2f, 0.0f, 0, 0},
        {"tree, days longer again (north, March)", 7, 0.0f, 11.9f, 9.2f, 0.5f, 1, 0},
        {"tree, days longer again (south, September)", 7, 0.0f, 11.9f, 10.4f, 0.0f, 1, 0},
        {"tree, still short days", 7, 0.0f, 9.5f, 10.4f, 0.0f, 1, 1},
    };
    for (const Case& c : cases) {
        idc(crop) = c.plant_class;
        phuacc(hru) = c.heat_units;
        dayl(hru) = c.day_length;
        daylmn(1) = c.shortest;
        dormhr(hru) = c.margin;
        idorm(hru) = c.dormant_before;
        dormant();
        EXPECT_EQ(idorm(hru), c.dormant_after) << c.what;
    }
}

TEST_F(PlantGrowth, PerennialLosesItsDieOffShareAtDormancy) {
    idc(crop) = 6;
    bm_dieoff(crop) = 0.1f;
    alai_min(crop) = 0.75f;
    bio_ms(hru) = 4000.0f;
    plantn(hru) = 60.0f;
    plantp(hru) = 8.0f;
    phuacc(hru) = 0.8f;
    dayl(hru) = 9.0f;
    daylmn(1) = 9.5f;
    const float residue = sol_rsd(1, hru);
    dormant();
    EXPECT_EQ(idorm(hru), 1);
    EXPECT_FLOAT_EQ(sol_rsd(1, hru), residue + 400.0f);
    EXPECT_FLOAT_EQ(sol_fon(1, hru), 6.0f);
    EXPECT_FLOAT_EQ(sol_fop(1, hru), 0.8f);
    EXPECT_FLOAT_EQ(bio_ms(hru), 3600.0f);
    EXPECT_FLOAT_EQ(plantn(hru), 54.0f);
    EXPECT_FLOAT_EQ(plantp(hru), 7.2f);
    EXPECT_FLOAT_EQ(laiday(hru), 0.75f);
    EXPECT_EQ(phuacc(hru), 0.0f);
    // While dormant nothing grows.
    grow();
    EXPECT_FLOAT_EQ(bio_ms(hru), 3600.0f);
}

}  // namespace
}  // namespace tavisk::testing
