// The soil reader with its layer boundaries and defaults, and the initial soil
// chemistry and physics worked out from the layers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "input/input.hpp"
#include "input_fixture.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

// One record of layer values: 27 columns of label, then fields of 12 columns.
std::string layer_record(const std::string& label, const std::vector<float>& values) {
    // The label is padded or cut to 27 columns, so the first value always fills columns 28-39 and
    // the second columns 40-51. These are the columns the reader's messages name.
    std::string line = label;
    line.resize(27, ' ');
    for (float v : values) {
        char field[32];
        // Two decimals reach the file, so a test value with a third one would be read back
        // rounded.
        std::snprintf(field, sizeof field, "%12.2f", v);
        line += field;
    }
    return line + "\n";
}

// A complete two-layer soil that reads without a stop; a test changes only what it is about. A
// test with another number of layers sets all the layer vectors to that length, except where the
// depth record itself already stops the read.
struct Soil {
    std::string name = "Loam";
    std::string group = "B";
    float zmx = 0, anion = 0, crack = 0.5f;
    std::vector<float> depth{300, 1000};
    std::vector<float> bd{1.4f, 1.5f};
    std::vector<float> awc{0.15f, 0.12f};
    std::vector<float> k{20, 10};
    std::vector<float> carbon{1.2f, 0.6f};
    std::vector<float> clay{20, 25};
    float silt = 40, sand = 40, rock = 5, albedo = 0.2f, usle_k = 0.3f;
    bool record19 = true;
};

std::string soil_text(const Soil& s) {
    char value[32];
    std::string t = "soil file title\n";
    // The name starts in column 13, so its characters 5-8 stand in columns 17-20, which the
    // message on a refused name quotes.
    t += at_columns({{1, " Soil Name:"}, {13, s.name}}) + "\n";
    t += at_columns({{1, " Soil Hydrologic Group:"}, {25, s.group}}) + "\n";
    std::snprintf(value, sizeof value, "%12.2f", s.zmx);
    t += at_columns({{1, " Maximum rooting depth(m) :"}, {29, value}}) + "\n";
    std::snprintf(value, sizeof value, "%5.3f", s.anion);
    t += at_columns({{1, " Porosity fraction from which anions are excluded:"}, {52, value}}) + "\n";
    std::snprintf(value, sizeof value, "%5.3f", s.crack);
    t += at_columns({{1, " Crack volume potential of soil:"}, {34, value}}) + "\n";
    t += " Texture 1                :\n";
    t += layer_record(" Depth                [mm]:", s.depth);
    t += layer_record(" Bulk Density Moist [g/cc]:", s.bd);
    t += layer_record(" Ave. AW Incl. Rock Frag  :", s.awc);
    t += layer_record(" Ksat. (est.)      [mm/hr]:", s.k);
    t += layer_record(" Organic Carbon [weight %]:", s.carbon);
    t += layer_record(" Clay           [weight %]:", s.clay);
    // From here to the erosion factor each record carries one value, not one for each layer.
    t += layer_record(" Silt           [weight %]:", {s.silt});
    t += layer_record(" Sand           [weight %]:", {s.sand});
    t += layer_record(" Rock Fragments   [vol. %]:", {s.rock});
    t += layer_record(" Soil Albedo (Moist)      :", {s.albedo});
    t += layer_record(" Erosion K                :", {s.usle_k});
    if (s.record19) t += layer_record(" Salinity (EC, Form 5)    :", std::vector<float>(s.depth.size(), 0.0f));
    return t;
}

// Gathers the layer bottoms from the top down, so that one comparison checks both their number and
// their values.
std::vector<float> depths(int hru) {
    std::vector<float> z;
    for (int layer = 1; layer <= sol_nly(hru); ++layer) z.push_back(sol_z(layer, hru));
    return z;
}

class ReadsolTest : public HruReaderTest {
protected:
    // Whatever the reader picks up from the store, such as the crop, the nitrate of the chemical
    // file or the basin defaults, has to be set before this call.
    void read(const Soil& soil, int hru = 1) {
        open_file(107, "soil.sol", soil_text(soil));
        ihru = hru;
        readsol();
    }
    std::string stop_reading(const Soil& soil) {
        return stop_message([&] { read(soil); });
    }
    // A rotation whose first crop roots to `depth` metres.
    static void first_crop_roots(int hru, float depth) {
        // Makes crop 2 the first planting of the first rotation year. Its rooting depth is in
        // metres while the soil depths are in mm, so 0.62 is compared as 620.
        nrot(hru) = 1;
        idplt(1, 1, hru) = 2;
        rdmx(2) = depth;
    }
};

TEST_F(ReadsolTest, ReadsTheRecordsIntoTheLayers) {
    Soil soil;
    soil.name = "Clarion";
    read(soil);
    EXPECT_EQ(snam(1), "Clarion");
    EXPECT_EQ(hydgrp(1), "B");
    EXPECT_FLOAT_EQ(sol_crk(1), 0.5f);
    // The file has two layers, and a 10 mm surface layer is put above them. Layer n of the file is
    // therefore layer n + 1 of the store in the checks that follow.
    EXPECT_EQ(depths(1), (std::vector<float>{10, 300, 1000}));
    EXPECT_FLOAT_EQ(sol_bd(2, 1), 1.4f);
    EXPECT_FLOAT_EQ(sol_clay(3, 1), 25.0f);
    EXPECT_FLOAT_EQ(silt(1), 40.0f);
    EXPECT_FLOAT_EQ(rock(1), 5.0f);
    EXPECT_FLOAT_EQ(usle_k(1), 0.3f);
    EXPECT_FLOAT_EQ(sol_zmx(1), 1000.0f);  // the profile depth without a crop
    EXPECT_FALSE(io::is_open(107));

    // The optional last record may be missing.
    soil.record19 = false;
    read(soil, 2);
    EXPECT_EQ(sol_nly(2), 3);
}

TEST_F(ReadsolTest, ThinSurfaceLayerIsAddedBelowATopDeeperThanTenMillimetres) {
    struct Case {
        float first_depth;
        std::vector<float> expected;
    };
    // The two cases lie on either side of the limit: a first bottom at 10.1 mm is left alone, one
    // at 10.2 mm gets a new boundary at 10 mm.
    for (const Case& c : {Case{10.1f, {10.1f, 1000}}, Case{10.2f, {10, 10.2f, 1000}}}) {
        // Set anew in each pass, because adding a layer moves these values down.
        sol_no3(1, 1) = 4.0f;  // as the chemical file left it
        sol_no3(2, 1) = 2.0f;
        Soil soil;
        soil.depth = {c.first_depth, 1000};
        read(soil);
        EXPECT_EQ(depths(1), c.expected);
        if (c.expected.size() == 3) {
            // The added layer is a copy of the one it was cut from, and the rest move down by one:
            // the nitrate of 4 is found in layer 2 and the 2 in layer 3.
            EXPECT_FLOAT_EQ(sol_bd(1, 1), 1.4f);
            EXPECT_FLOAT_EQ(sol_bd(2, 1), 1.4f);
            EXPECT_FLOAT_EQ(sol_no3(2, 1), 4.0f);
            EXPECT_FLOAT_EQ(sol_no3(3, 1), 2.0f);
        }
    }
}

TEST_F(ReadsolTest, RootingDepthMovesANearBoundaryOrSplitsALayer) {
    struct Case {
        float crop_depth, file_depth;
        std::vector<float> expected;
        float zmx;
    };
    // 620 mm is 20 mm from the boundary at 600, which moves there. 450 mm is 150 mm from its
    // neighbours, so the layer from 300 to 600 is split. Of 450 and 800 the smaller counts. A crop
    // depth of 1 mm leaves the file's 800 standing, and 2000 mm is held at the profile depth of
    // 1000.
    for (const Case& c : {Case{0.62f, 0, {10, 300, 620, 1000}, 620}, Case{0.45f, 0, {10, 300, 450, 600, 1000}, 450},
                          Case{0.45f, 800, {10, 300, 450, 600, 1000}, 450},
                          Case{0.001f, 800, {10, 300, 600, 1000}, 800}, Case{2.0f, 0, {10, 300, 600, 1000}, 1000}}) {
        Soil soil;
        soil.depth = {300, 600, 1000};
        soil.bd = {1.3f, 1.4f, 1.5f};
        soil.awc = {0.1f, 0.1f, 0.1f};
        soil.k = {5, 5, 5};
        soil.carbon = {1, 1, 1};
        soil.clay = {10, 10, 10};
        soil.zmx = c.file_depth;
        first_crop_roots(1, c.crop_depth);
        read(soil);
        EXPECT_EQ(depths(1), c.expected) << c.crop_depth << " " << c.file_depth;
        EXPECT_FLOAT_EQ(sol_zmx(1), c.zmx);
        if (c.expected.size() == 5) {
            // Both halves of the split layer keep its properties.
            EXPECT_FLOAT_EQ(sol_bd(3, 1), 1.4f);
            EXPECT_FLOAT_EQ(sol_bd(4, 1), 1.4f);
            EXPECT_FLOAT_EQ(sol_bd(5, 1), 1.5f);
        }
    }
}

TEST_F(ReadsolTest, RotationThatPlantsNothingHasNoRootingDepth) {
    nrot(1) = 1;
    // Crop number 0 means that nothing is planted. It must not be taken as an index for a crop's
    // rooting depth, so the 400 mm of the file stands.
    idplt(1, 1, 1) = 0;
    Soil soil;
    soil.zmx = 400;
    read(soil);
    EXPECT_FLOAT_EQ(sol_zmx(1), 400.0f);
}

TEST_F(ReadsolTest, RootingDepthOnAnExistingBoundaryLeavesNoLayerWithoutThickness) {
    // The rooting depth equals the bottom of the second layer, within 51 mm of
    // the third: the boundary is there already.
    Soil soil;
    soil.depth = {100, 130, 600};
    soil.bd = {1.3f, 1.4f, 1.5f};
    soil.awc = {0.1f, 0.1f, 0.1f};
    soil.k = {5, 5, 5};
    soil.carbon = {1, 1, 1};
    soil.clay = {10, 10, 10};
    // The boundary at 130 mm is only 30 mm away. Moving it to 100 would give two layers the same
    // bottom.
    soil.zmx = 100;
    read(soil);
    EXPECT_EQ(depths(1), (std::vector<float>{10, 100, 130, 600}));
}

TEST_F(ReadsolTest, MissingValuesTakeTheirDefaults) {
    anion_excl_bsn = 0.3f;
    rsdin(1) = 500.0f;
    struct Case {
        std::string group;
        float conductivity;
    };
    // The default conductivity depends on the hydrologic group, and a letter other than A to D
    // takes 10.
    for (const Case& c : {Case{"A", 50}, Case{"B", 20}, Case{"C", 5}, Case{"D", 5}, Case{"X", 10}}) {
        Soil soil;
        soil.group = c.group;
        // The first bottom lies above 10 mm, so no surface layer is added and the layer numbers of
        // the file and the store agree.
        soil.depth = {5, 1000};
        soil.k = {0, 7};
        soil.bd = {0, 2.5f};
        soil.awc = {0, 0.9f};
        soil.albedo = 0.05f;
        read(soil);
        EXPECT_FLOAT_EQ(sol_k(1, 1), c.conductivity) << c.group;
        EXPECT_FLOAT_EQ(sol_k(2, 1), 7.0f);
    }
    // These checks see the last pass of the loop, which is enough because the values do not depend
    // on the group. A density of 0 takes 1.3, and 2.5 is cut to 2.0.
    EXPECT_FLOAT_EQ(sol_bd(1, 1), 1.3f);
    EXPECT_FLOAT_EQ(sol_bd(2, 1), 2.0f);
    EXPECT_FLOAT_EQ(sol_awc(1, 1), 0.01f);  // the bound of the available water capacity
    EXPECT_FLOAT_EQ(sol_awc(2, 1), 0.80f);
    EXPECT_FLOAT_EQ(sol_alb(1), 0.1f);
    // A fraction of 0 in the file takes the basin-wide value, which is why that is set before the
    // read. The second soil below shows the upper limit: 1.2 is held at 0.99.
    EXPECT_FLOAT_EQ(anion_excl(1), 0.3f);
    EXPECT_FLOAT_EQ(sol_rsd(1, 1), 500.0f);

    Soil high;
    high.anion = 1.2f;
    read(high, 2);
    EXPECT_FLOAT_EQ(anion_excl(2), 0.99f);
}

TEST_F(ReadsolTest, ProjectVariantEstimatesConductivityFromClayInEveryLayer) {
    isproj = 2;
    Soil soil;
    read(soil);
    // 12.7 x / (x + e^(11.45 - 0.097 x)) + 1 with x = 100 - clay (%), worked
    // by hand: clay 20 gives 9.4635 mm/h, clay 25 gives 7.8016 mm/h.
    for (int layer = 1; layer <= 3; ++layer) {
        SCOPED_TRACE(layer);
        const float clay = sol_clay(layer, 1);
        // The expected value is chosen by the clay content, so any other content must fail here
        // and not be compared with the wrong number. The conductivities of 20 and 10 in the file
        // are not used.
        ASSERT_TRUE(clay == 20.0f || clay == 25.0f) << clay;
        EXPECT_NEAR(sol_k(layer, 1), clay == 20.0f ? 9.4635f : 7.8016f, 1e-3f);
    }
    float ksat = 0;
    estimate_ksat(20.0f, ksat);
    EXPECT_NEAR(ksat, 9.46f, 0.01f);
}

TEST_F(ReadsolTest, BadLayerDepthsStopTheRunAtTheDepthRecord) {
    struct Case {
        std::vector<float> depth;
        const char* expected;
    };
    std::vector<float> eleven;
    // The depths rise from 100 to 1100 mm, so neither of the two other depth checks can stop the
    // run before the count does.
    for (int k = 1; k <= 11; ++k) eleven.push_back(100.0f * k);
    for (const Case& c : {Case{{0, 300}, "soil.sol line 8: the depth of layer 1 in columns 28-39 is 0.001 mm or less"},
                          Case{{300, 300}, "soil.sol line 8: the depth of layer 2 in columns 40-51 is not below"},
                          Case{eleven, "soil.sol line 8: the soil has 11 layer depths"}}) {
        Soil soil;
        soil.depth = c.depth;
        const std::string message = stop_reading(soil);
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

TEST_F(ReadsolTest, ShortOrMalformedFileStopsTheRun) {
    const std::string text = soil_text(Soil{});
    std::string bad = text;
    // The replacement is also 12 characters long. The columns after it do not move, and the first
    // density is the only fault in the file.
    bad.replace(bad.find("        1.40"), 12, "        1.4x");
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"the file ends before the organic carbon", text.substr(0, text.find(" Organic Carbon")),
         "tavisk: soil.sol line 12: the file ends before this line, which should hold item 1 of the read"},
        {"a bulk density that is no number", bad,
         "tavisk: soil.sol line 9: expected a number in columns 28-39, found \"1.4x\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_file(107, "soil.sol", c.text);
        EXPECT_EQ(stop_message([] { readsol(); }), c.message);
    }
}

// A soil name beginning with 1 selects the water-balance runoff method and
// carries its storage coefficient in characters 5-8; a name whose
// characters there are not a number is refused at its record.
TEST_F(ReadsolTest, WaterBalanceSoilNameMustCarryANumericStorageCoefficient) {
    // Characters 5-8 are 0.95 in the first name and 95 after a blank in the second. They are
    // missing in the third. The last two names do not begin with 1, so their characters are not
    // examined.
    for (const char* accepted : {"1ab 0.95 clay", "1ab  95", "1abc", "2abxyz", "Loamy sand"}) {
        Soil soil;
        soil.name = accepted;
        read(soil);
        EXPECT_EQ(snam(1), accepted);
    }
    // Characters 5-8 are yz, 0.9x and .2.3, none of which is a number.
    for (const char* refused : {"1abxyz", "1ab 0.9x", "1ab1.2.3"}) {
        Soil soil;
        soil.name = refused;
        const std::string message = stop_reading(soil);
        EXPECT_NE(message.find("soil.sol line 2: the soil name begins with 1"), std::string::npos) << message;
        EXPECT_NE(message.find("columns 17-20"), std::string::npos) << message;
    }
}

// A store sized for fewer layers than the soil needs with its boundaries.
class ReadsolSmallStoreTest : public ReadsolTest {
protected:
    // GoogleTest runs the constructor before SetUp(), so the smaller count is in place by the time
    // the fixture is set up.
    ReadsolSmallStoreTest() { counts.mlyr = 4; }
};

TEST_F(ReadsolSmallStoreTest, SoilThatDoesNotFitTheStoreStopsTheRun) {
    Soil soil;
    soil.depth = {300, 600, 1000};
    soil.bd = {1.3f, 1.4f, 1.5f};
    soil.awc = {0.1f, 0.1f, 0.1f};
    soil.k = {5, 5, 5};
    soil.carbon = {1, 1, 1};
    soil.clay = {10, 10, 10};
    // Three layers of the file, the 10 mm surface layer and the split at 450 mm make five, one
    // more than the store holds.
    first_crop_roots(1, 0.45f);
    const std::string message = stop_reading(soil);
    EXPECT_NE(message.find("the soil needs 5 layers with its added boundaries, the store holds 4"), std::string::npos)
        << message;
}

TEST_F(ReadsolTest, SoilParRepeatsTheLayeringWithItsOwnAnionDefault) {
    // soil_par() takes the HRU from i, not from ihru, and works on layers already in the store, so
    // no file is opened.
    i = 3;
    sol_nly(3) = 2;
    sol_z(1, 3) = 200;
    sol_z(2, 3) = 900;
    sol_bd(1, 3) = 0;
    sol_awc(2, 3) = 0;
    hydgrp(3) = "A";
    soil_par();
    EXPECT_EQ(depths(3), (std::vector<float>{10, 200, 900}));
    EXPECT_FLOAT_EQ(anion_excl(3), 0.5f);
    // The conductivity was never set, and in the file reader group A would have given it 50.
    EXPECT_FLOAT_EQ(sol_k(1, 3), 0.0f);  // no conductivity defaults here
    EXPECT_FLOAT_EQ(sol_bd(1, 3), 1.3f);
    // The second layer has become the third, and its capacity of 0 is raised to the lower bound.
    EXPECT_FLOAT_EQ(sol_awc(3, 3), 0.005f);
    EXPECT_FLOAT_EQ(sol_zmx(3), 900.0f);
}

// ---- initial soil chemistry and physics ----

class SoilInitTest : public HruReaderTest {
protected:
    void SetUp() override {
        HruReaderTest::SetUp();
        i = 1;
        // The HRU covers 1 of 4 km2, so basin sums weight its amounts by 0.25.
        da_km = 4.0f;
        hru_km(1) = 1.0f;
        nactfr = 0.02f;
        psp = 0.4f;
        sol_nly(1) = 2;
        sol_z(1, 1) = 10;
        sol_z(2, 1) = 300;
        sol_bd(1, 1) = 1.5f;
        sol_bd(2, 1) = 1.4f;
        sol_cbn(1, 1) = 1.2f;
        sol_cbn(2, 1) = 0.8f;
    }
};

TEST_F(SoilInitTest, ChemistryConvertsConcentrationsAndFillsMissingPools) {
    sol_no3(1, 1) = 5.0f;  // mg/kg from the chemical file; layer 2 has none
    sol_rsd(1, 1) = 1000.0f;
    soil_chem();
    // Turns mg/kg into kg/ha: thickness in mm times bulk density over 100. Layer 2 is 290 mm
    // thick, which gives 4.06; layer 1 gives 0.15, so its 5 mg/kg of nitrate become 0.75 kg/ha.
    const float w2 = 290.0f * 1.4f / 100.0f;
    EXPECT_FLOAT_EQ(conv_wt(2, 1), 1.e6f * w2);
    EXPECT_FLOAT_EQ(sol_no3(1, 1), 5.0f * (10.0f * 1.5f / 100.0f));
    // A layer without nitrate starts from 7 mg/kg, reduced by e^(-depth/1000) at its bottom of 300
    // mm: about 5.19 mg/kg, or 21.05 kg/ha.
    EXPECT_FLOAT_EQ(sol_no3(2, 1), std::exp(-0.3f) * 7.0f * w2);
    // Organic nitrogen is the carbon content over 14: 0.8 % gives about 571 mg/kg, or 2320 kg/ha.
    // The share nactfr, 2 %, goes to the active pool and the rest to the stable one.
    const float n2 = 0.8f / 14.0f * 10000.0f * w2;
    EXPECT_FLOAT_EQ(sol_aorgn(2, 1), n2 * 0.02f);
    EXPECT_FLOAT_EQ(sol_orgn(2, 1), n2 * 0.98f);
    EXPECT_FLOAT_EQ(sol_orgp(2, 1), 0.125f * sol_orgn(2, 1));
    EXPECT_FLOAT_EQ(sol_solp(2, 1), 5.0f * w2);
    // The factor 1.5 is (1 - psp) / psp with psp at 0.4. From 20.3 kg/ha in solution follow 30.45
    // active and 121.8 stable.
    EXPECT_FLOAT_EQ(sol_actp(2, 1), sol_solp(2, 1) * 1.5f);
    EXPECT_FLOAT_EQ(sol_stap(2, 1), 4.0f * sol_actp(2, 1));
    EXPECT_FLOAT_EQ(sol_fop(1, 1), 0.3f);
    EXPECT_FLOAT_EQ(sol_fon(1, 1), 1.5f);
    EXPECT_FLOAT_EQ(sol_cov(1), 1000.0f);
    float no3 = sol_no3(1, 1) + sol_no3(2, 1);
    EXPECT_FLOAT_EQ(basno3i, no3 * 0.25f);
    // Residue lies in the first layer only, so the fresh organic phosphorus of that layer alone
    // enters the sum.
    const float orgp = sol_orgp(1, 1) + sol_fop(1, 1) + sol_orgp(2, 1);
    EXPECT_FLOAT_EQ(basorgpi, orgp * 0.25f);
}

TEST_F(SoilInitTest, CarbonBelowTheSecondLayerAndPesticideOfEveryLayer) {
    sol_nly(1) = 4;
    sol_z(3, 1) = 600;
    sol_z(4, 1) = 1000;
    sol_bd(3, 1) = 1.5f;
    sol_bd(4, 1) = 1.6f;
    hrupest(1) = 1;
    npmx = 1;
    // Pesticide slot 1 of the run stands for number 3 of the pesticide data, so the sorption
    // coefficient is looked up at 3 while the soil arrays use 1.
    npno(1) = 3;
    skoc(3) = 100.0f;
    sol_pst(1, 1, 1) = 2.0f;
    soil_chem();
    // Layer 3 has no carbon of its own and takes that of layer 2, reduced over the 600 - 300 = 300
    // mm between their bottoms: 0.8 becomes about 0.593.
    EXPECT_FLOAT_EQ(sol_cbn(3, 1), 0.8f * std::exp(-0.001f * 300.0f));
    EXPECT_FLOAT_EQ(sol_cbn(4, 1), sol_cbn(3, 1) * std::exp(-0.001f * 700.0f));
    for (int layer = 1; layer <= 4; ++layer) {
        EXPECT_FLOAT_EQ(sol_kp(1, 1, layer), 100.0f * sol_cbn(layer, 1) / 100.0f);
        EXPECT_FLOAT_EQ(sol_pst(1, 1, layer), 2.0f * sol_z(layer, 1) * sol_bd(layer, 1) / 100.0f);
    }
}

TEST_F(SoilInitTest, PhysicsKeepsFieldCapacityBelowPorosity) {
    sol_clay(1, 1) = 20;
    sol_clay(2, 1) = 30;
    sol_bd(2, 1) = 1.9f;
    sol_awc(1, 1) = 0.15f;
    sol_awc(2, 1) = 0.1f;
    sol_k(1, 1) = 10;
    sol_k(2, 1) = 5;
    sol_crk(1) = 0.5f;
    ffc(1) = 0.5f;
    // Given in per cent; soil_phys() overwrites it with the erosion factor, so it must be set
    // again before a second call that relies on it.
    rock(1) = 5;
    usle_k(1) = 0.3f;
    usle_p(1) = 0.5f;
    usle_ls(1) = 1.2f;
    silt(1) = 40;
    ddrain(1) = 200;
    ievent = 1;
    cn2(1) = 70;
    soil_phys();

    // Coarse fragments of 5 %: e^(-0.053 * 5) = 0.767206; times K 0.3, P 0.5,
    // LS 1.2 and 11.8: 1.629545.
    EXPECT_NEAR(rock(1), 0.767206f, 1e-6f);
    EXPECT_NEAR(usle_mult(1), 1.629545f, 1e-5f);
    // Layer 1: wilting point from clay, no adjustment.
    const float wp1 = 0.4f * 20 * 1.5f / 100;
    const float por1 = 1 - 1.5f / 2.65f;
    EXPECT_FLOAT_EQ(sol_wp(1, 1), wp1);
    // Field capacity is held as the water above the wilting point, in mm: 0.15 x 10 = 1.5.
    // Saturation is counted from the wilting point in the same way.
    EXPECT_FLOAT_EQ(sol_fc(1, 1), (wp1 + 0.15f - wp1) * 10);
    EXPECT_FLOAT_EQ(sol_ul(1, 1), (por1 - wp1) * 10);
    // Layer 2: field capacity would reach porosity, so it ends 0.05 below it.
    const float por2 = 1 - 1.9f / 2.65f;
    // Clay gives a wilting point of 0.4 x 30 x 1.9 / 100 = 0.228. With the capacity of 0.1 this
    // makes 0.328, above the porosity of 0.283. The upper limit becomes 0.233 and the wilting
    // point 0.133, so the capacity itself is kept.
    EXPECT_FLOAT_EQ(sol_up(2, 1), por2 - 0.05f);
    EXPECT_FLOAT_EQ(sol_wp(2, 1), por2 - 0.05f - 0.1f);
    EXPECT_FLOAT_EQ(sol_st(2, 1), 0.5f * sol_fc(2, 1));
    // Layer 2 of 290 mm: field capacity 0.1 x 290 = 29 mm, saturation
    // (0.283019 - 0.133019) x 290 = 43.5 mm; drainage time (43.5 - 29) / 5 =
    // 2.9 h. Cracks: 0.5 x 0.916 x e^(-0.0012 x 300) x 290 = 92.6654 mm, half
    // of it open with the layer half full.
    EXPECT_NEAR(sol_fc(2, 1), 29.0f, 1e-3f);
    EXPECT_NEAR(sol_ul(2, 1), 43.5f, 1e-3f);
    EXPECT_NEAR(sol_hk(2, 1), 2.9f, 1e-4f);
    EXPECT_NEAR(crdep(2, 1), 92.6654f, 1e-3f);
    EXPECT_NEAR(volcr(2, 1), 46.3327f, 1e-3f);
    EXPECT_FLOAT_EQ(sol_sumfc(1), sol_fc(1, 1) + sol_fc(2, 1));
    EXPECT_FLOAT_EQ(sol_sw(1), sol_st(1, 1) + sol_st(2, 1));
    // Porosity is averaged by layer thickness. The mean density that follows, about 1.887, agrees
    // with (1.5 x 10 + 1.9 x 290) / 300.
    EXPECT_FLOAT_EQ(sol_avpor(1), (por1 * 10 + por2 * 290) / 300);
    EXPECT_FLOAT_EQ(sol_avbd(1), 2.65f * (1 - sol_avpor(1)));
    // The drain at 200 mm lies between the bottoms at 10 and 300 mm, hence in layer 2.
    EXPECT_EQ(ldrain(1), 2);
    EXPECT_GT(wfsh(1), 0.0f);
    EXPECT_FLOAT_EQ(wshd_sw, sol_sw(1) * 0.25f);
}

TEST_F(SoilInitTest, WiltingPointThatWouldTurnNegativeTakesAQuarterOfPorosity) {
    sol_clay(2, 1) = 30;
    sol_bd(2, 1) = 1.9f;
    // Holding the upper limit at 0.233 would put the wilting point at 0.233 - 0.3, below 0. The
    // limits are then set to three quarters and one quarter of the porosity, about 0.212 and
    // 0.071.
    sol_awc(2, 1) = 0.3f;
    sol_k(1, 1) = 10;
    sol_k(2, 1) = 5;
    struct Case {
        float ddrain;
        int layer;
    };
    // A depth of 0 means no drain, 5 mm falls into the 10 mm surface layer, and 400 mm lies below
    // the profile of 300 mm, which gives no drain layer either.
    for (const Case& c : {Case{0, 0}, Case{5, 1}, Case{400, 0}}) {
        ddrain(1) = c.ddrain;
        soil_phys();
        EXPECT_EQ(ldrain(1), c.layer) << c.ddrain;
    }
    const float por2 = 1 - 1.9f / 2.65f;
    EXPECT_FLOAT_EQ(sol_up(2, 1), 0.75f * por2);
    EXPECT_FLOAT_EQ(sol_wp(2, 1), 0.25f * por2);
}

}  // namespace
}  // namespace tavisk::testing
