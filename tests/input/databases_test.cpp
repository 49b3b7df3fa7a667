// The crop, tillage, pesticide, fertiliser and urban databases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/input.hpp"
#include "platform/io.hpp"
#include "platform/units.hpp"
#include "input_fixture.hpp"
#include "state/parm.hpp"

using namespace tavisk;
using namespace tavisk::parm;
using tavisk::testing::lines;
using tavisk::testing::stop_message;

namespace {

// A value right-justified in a field of the given width.
std::string field(const std::string& value, std::size_t width) {
    // A value as wide as the field or wider is returned whole, not cut, and would push the later
    // columns of a record to the right. field("0.05", 5) gives one blank and the value.
    return value.size() >= width ? value : std::string(width - value.size(), ' ') + value;
}
// The counterpart of field for names: blanks go after the value, and a name that is too long is
// likewise not cut.
std::string left(const std::string& value, std::size_t width) {
    return value.size() >= width ? value : value + std::string(width - value.size(), ' ');
}

// Used to check fitted coefficients by their effect: the curve must pass through the points given
// in the record, whatever the values of a and b.
float s_curve(float x, float a, float b) { return x / (x + std::exp(a - b * x)); }

// The five records of a crop entry; `stress` is record 4, `trees` record 5.
struct Crop {
    // The defaults form one sound entry, so a test changes only the record it is about. The head
    // holds the crop number, the name and the crop type stored in idc.
    std::string head = "1  CORN  4";
    // The fourth to seventh values are the two leaf-area points, (0.15, 0.05) and (0.50, 0.95);
    // the first is bio_e and the last rdmx.
    std::string growth = "39.0 0.50 6.00 0.15 0.05 0.50 0.95 0.70 2.50 2.00";
    // Values five to seven are the nitrogen fractions at emergence, half maturity and maturity;
    // the last three are the phosphorus fractions. Each set must fall for its uptake curve to have
    // a solution.
    std::string nutrients = "25.0 8.0 0.0140 0.0016 0.0470 0.0177 0.0138 0.0048 0.0018 0.0014";
    // The second value is the minimum C factor, the fourth and fifth the conductance point, the
    // seventh and eighth the elevated CO2 point, and the ninth the residue coefficient.
    std::string stress = "0.30 0.200 0.0070 4.00 0.750 7.2 660.0 45.0 0.05 0.00";
    std::string trees = "   0.000   0.000   0.000   0.650   0.100";
    // The order is that of the file, five records an entry; the line numbers expected in messages
    // depend on it.
    std::vector<std::string> records() const { return {head, growth, nutrients, stress, trees}; }
};

std::vector<std::string> join(const std::vector<Crop>& crops) {
    std::vector<std::string> all;
    for (const Crop& crop : crops)
        for (const std::string& record : crop.records()) all.push_back(record);
    return all;
}

class ReadplantTest : public tavisk::testing::BasinReaderTest {
protected:
    // rsdco is set on each call because create_store may have run since the last one, and
    // readplant uses it for entries whose own residue coefficient is 0.
    void read_crops(const std::vector<std::string>& records) {
        rsdco = 0.05f;
        open_file(104, "crops.db", lines(records));
        readplant();
    }
};

TEST_F(ReadplantTest, StoresEachEntryAtItsNumberWithItsCurves) {
    Crop corn;
    Crop water;
    // Number 2 is skipped on purpose: entries go to the slot of their number, not of their
    // position. Water keeps the corn's points, so its zero curves below cannot come from unusable
    // values.
    water.head = "3 WATR 6";
    Crop tree;
    tree.head = "4 TREE 7";
    tree.nutrients = "30.0 0.0 0.0 0.0 0.0500 0.0500 0.0500 0.0060 0.0020 0.0010";
    tree.stress = "0.01 0.000 0.0020 1.00 0.750 0.0 330.0 16.0 0.00 0.75";
    tree.trees = "   0.300   3.900   1.500   0.000   0.000";
    Crop bare;
    bare.head = "5 BARE 6";
    bare.stress = "0.30 1.500 0.0070 4.00 0.750 7.2 660.0 45.0 0.05 0.00";
    // The numbers 1, 3, 4 and 5 leave slot 2 empty for the check at the end.
    read_crops(join({corn, water, tree, bare}));

    EXPECT_EQ(cpnm(1).view(), "CORN");
    EXPECT_EQ(idc(1), 4);
    EXPECT_FLOAT_EQ(bio_e(1), 39.0f);
    EXPECT_FLOAT_EQ(rdmx(1), 2.0f);
    EXPECT_FLOAT_EQ(pltpfr(3, 1), 0.0014f);
    EXPECT_FLOAT_EQ(alai_min(1), 0.0f);
    EXPECT_FLOAT_EQ(ext_coef(1), 0.65f);
    EXPECT_NEAR(s_curve(0.15f, leaf1(1), leaf2(1)), 0.05f, 1e-5f);
    EXPECT_NEAR(s_curve(0.50f, leaf1(1), leaf2(1)), 0.95f, 1e-5f);
    // The CO2 curve passes through bio_e / 100 at 330, here 0.39, and through the record's 45.0 /
    // 100 at 660.
    EXPECT_NEAR(s_curve(330.0f, wac21(1), wac22(1)), 0.39f, 1e-5f);
    EXPECT_NEAR(s_curve(660.0f, wac21(1), wac22(1)), 0.45f, 1e-5f);
    EXPECT_FLOAT_EQ(cvm(1), std::log(0.2f));
    // Uptake is scaled by the fall of the nitrogen fraction from emergence to maturity, 0.0332. At
    // half maturity the curve must reach 1 - 0.0039 / 0.0332 = 0.883.
    const float span = 0.0470f - 0.0138f;
    EXPECT_NEAR(s_curve(0.5f, bio_n1(1), bio_n2(1)), 1.0f - (0.0177f - 0.0138f) / span, 1e-5f);
    // At maturity the curve stops just short of 1, at 0.9997: a value of exactly 1 would need the
    // logarithm of 0 in the fit.
    EXPECT_NEAR(s_curve(1.0f, bio_n1(1), bio_n2(1)), 1.0f - 0.00001f / span, 1e-5f);
    // The conductance fraction falls from 1 at 1 kPa to 0.75 at 4 kPa, a decline of 0.25 over 3
    // kPa.
    EXPECT_FLOAT_EQ(vpd2(1), 0.25f / 3.0f);

    // Open water keeps its values but gets no curves.
    EXPECT_EQ(cpnm(3).view(), "WATR");
    EXPECT_FLOAT_EQ(bio_e(3), 39.0f);
    EXPECT_EQ(leaf1(3), 0.0f);
    EXPECT_EQ(bio_n2(3), 0.0f);
    EXPECT_EQ(cvm(3), 0.0f);
    EXPECT_FLOAT_EQ(pltnfr(2, 3), 0.0177f);

    // A tree: years to maturity truncated, stand biomass in kg/ha, equal
    // nitrogen fractions nudged apart, a minimum C factor of 0, an elevated
    // CO2 point of 330 taken as 660, missing coefficients defaulted.
    EXPECT_EQ(mat_yrs(4), 3);
    EXPECT_FLOAT_EQ(bmx_trees(4), 1500.0f);
    EXPECT_FLOAT_EQ(bio_leaf(4), 0.3f);
    // The second fraction must lie below the first, so equal values of 0.05 give 0.0499. The third
    // is then not below the second and becomes three quarters of itself, 0.0375.
    EXPECT_FLOAT_EQ(pltnfr(2, 4), 0.0500f - 0.0001f);
    EXPECT_FLOAT_EQ(pltnfr(3, 4), 0.75f * 0.0500f);
    EXPECT_FLOAT_EQ(cvm(4), std::log(0.001f));
    // Left at 330, the elevated point would share its CO2 level with the ambient one, and the fit
    // would divide by a difference of 0.
    EXPECT_NEAR(s_curve(660.0f, wac21(4), wac22(4)), 0.16f, 1e-5f);
    EXPECT_FLOAT_EQ(ext_coef(4), 0.65f);
    EXPECT_FLOAT_EQ(bm_dieoff(4), 0.1f);
    // The entry gives 0.00, which readplant replaces with the basin's rsdco.
    EXPECT_FLOAT_EQ(rsdco_pl(4), 0.05f);
    // A conductance point at 1 kPa gives no decline, not a division by 0.
    EXPECT_EQ(vpd2(4), 0.0f);

    // A minimum C factor above 1 is 1.
    EXPECT_EQ(cvm(5), 0.0f);
    // Numbers without an entry keep their start values.
    EXPECT_EQ(cpnm(2).view(), "    ");
    EXPECT_EQ(bio_e(2), 0.0f);
    EXPECT_FALSE(io::is_open(104));
}

TEST_F(ReadplantTest, ATableEndsAtACropNumberBelowOneOrAnEntryCutShort) {
    Crop corn;
    Crop end;
    end.head = "0 CORN 4";
    Crop after;
    after.head = "2 SOYB 1";
    // The entry numbered 0 is otherwise sound and another sound one follows, so only the number
    // can end the table.
    read_crops(join({corn, end, after}));
    EXPECT_EQ(cpnm(1).view(), "CORN");
    EXPECT_EQ(cpnm(2).view(), "    ");
    EXPECT_FALSE(io::is_open(104));

    // A new store clears the first part's crops, so slot 1 can only be filled by the second file.
    create_store();
    std::vector<std::string> records = join({corn, after});
    // Five records of corn plus three of the next entry make eight. An entry is stored only once
    // all five are read, so not even its name appears.
    records.resize(8);  // the second entry ends after three records
    read_crops(records);
    EXPECT_FLOAT_EQ(bio_e(1), 39.0f);
    EXPECT_EQ(bio_e(2), 0.0f);
    EXPECT_EQ(cpnm(2).view(), "    ");
}

TEST_F(ReadplantTest, CurvesWithoutASolutionStayFinite) {
    Crop blank_co2;
    // The elevated CO2 point is 0 at a level of 0, which no curve can pass through; both
    // coefficients must stay 0 and the crop's other curves must still be fitted.
    blank_co2.stress = "0.30 0.200 0.0070 4.00 0.750 7.2 0.0 0.0 0.05 0.00";
    Crop no_nutrients;
    no_nutrients.head = "2 GRAS 6";
    no_nutrients.nutrients = "25.0 8.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
    read_crops(join({blank_co2, no_nutrients}));

    EXPECT_EQ(wac21(1), 0.0f);
    EXPECT_EQ(wac22(1), 0.0f);
    EXPECT_TRUE(std::isfinite(leaf1(1)) && std::isfinite(leaf2(1)));
    // All fractions 0: the uptake curve scales a span of 0 and needs no fit.
    EXPECT_EQ(bio_n1(2), 0.0f);
    EXPECT_EQ(bio_n2(2), 0.0f);
    EXPECT_EQ(bio_p1(2), 0.0f);
    // The nudge below the first fraction also applies to 0, giving 0 - 0.0001. The third stays 0,
    // so the span from first to third is 0.
    EXPECT_FLOAT_EQ(pltnfr(2, 2), -0.0001f);
    EXPECT_TRUE(std::isfinite(bio_n1(1)) && std::isfinite(vpd2(2)));
}

TEST_F(ReadplantTest, RefusesEntriesWithoutASlotOrANumber) {
    struct Case {
        const char* what;
        Crop crop;
        const char* expected;
    };
    std::vector<Case> cases;
    Crop beyond;
    // The message below names 10 as the last number, so 11 is the first one without a slot.
    beyond.head = "11 CORN 4";
    cases.push_back({"beyond the counted crops", beyond, "tavisk: crops.db line 1: crop number 11 lies outside 1 to 10"});
    Crop text;
    text.growth = "39.0 half 6.00 0.15 0.05 0.50 0.95 0.70 2.50 2.00";
    cases.push_back({"a value that is no number", text, "tavisk: crops.db line 2: the second record of a crop entry"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        create_store();
        open_file(104, "crops.db", lines(c.crop.records()));
        const std::string message = stop_message([] { readplant(); });
        // rfind with position 0 matches only at the start of the message; the reader may add more
        // text after the expected part.
        EXPECT_EQ(message.rfind(c.expected, 0), 0u) << message;
        // A stopped reader does not reach the end of its file, so the units are closed here before
        // the next case opens unit 104 again.
        io::close_all();
    }
}

TEST_F(ReadplantTest, AnEntryWithoutCurvesIsKeptWithAWarning) {
    // A shared database may hold a crop whose points give no curve: the
    // entry is stored with its curve coefficients at 0, a warning names its
    // line, and only a planting of it stops a run.
    struct Case {
        const char* what;
        Crop crop;
        const char* warning;
    };
    std::vector<Case> cases;
    Crop shared;
    // Both points lie at 0.15 of the season, so the slope of the fit would be divided by 0.
    shared.growth = "39.0 0.50 6.00 0.15 0.05 0.15 0.95 0.70 2.50 2.00";
    cases.push_back({"leaf points sharing their season fraction", shared,
                     "WARNING: crops.db line 7: crop 2 (CORN): the leaf-area points (0.15, 0.05) and (0.15, 0.95)"});
    Crop full;
    // A fraction of 1 would need exp(a - b * x) = 0.5 / 1 - 0.5 = 0, which has no logarithm.
    full.growth = "39.0 0.50 6.00 0.15 0.05 0.50 1.00 0.70 2.50 2.00";
    cases.push_back({"a leaf-area fraction of 1", full, "WARNING: crops.db line 7: crop 2 (CORN): the leaf-area points"});
    Crop rising;
    // The corrections do not rescue this entry: 0.03 becomes 0.0199 and 0.05 becomes 0.0375, still
    // above the 0.02 at emergence. The warning quotes the corrected fractions, not those in the
    // file.
    rising.nutrients = "25.0 8.0 0.0140 0.0016 0.0200 0.0300 0.0500 0.0048 0.0018 0.0014";
    cases.push_back({"nitrogen fractions rising", rising,
                     "WARNING: crops.db line 8: crop 2 (CORN): the nitrogen fractions 0.02, 0.0199 and 0.0375 (emergence, "
                     "half maturity, maturity) do not fall"});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        create_store();
        // Warnings go to unit 1, which has to be open before readplant runs.
        io::open_output(1, "input.std");
        c.crop.head = "2  CORN  4";
        open_file(104, "crops.db", lines(join({Crop{}, c.crop})));
        readplant();
        const std::vector<std::string> warnings = lines_of("input.std");
        // Exactly one line also shows that the sound first entry raised no warning.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].rfind(c.warning, 0), 0u) << warnings[0];
        EXPECT_NE(warnings[0].find("its growth curves are set to 0"), std::string::npos) << warnings[0];
        EXPECT_EQ(cpnm(2), "CORN");
        EXPECT_FLOAT_EQ(bio_e(2), 39.0f);
        // One unusable curve sets all three pairs to 0, including those whose own points are
        // sound.
        for (const float coefficient : {leaf1(2), leaf2(2), bio_n1(2), bio_n2(2), bio_p1(2), bio_p2(2)})
            EXPECT_EQ(coefficient, 0.0f);
        // Character 23 is the digit after "WARNING: crops.db line ". This works for a single digit
        // only, so the faulty record must stay within the first nine lines and the file name must
        // keep its length.
        EXPECT_EQ(crop_nocurve(2), c.warning[23] - '0');  // the line the warning names
        EXPECT_EQ(crop_nocurve(1), 0);  // the sound entry before it
        EXPECT_GT(leaf2(1), 0.0f);
        io::close_all();
    }
}

class DatabaseTest : public tavisk::testing::BasinReaderTest {};

// The reader goes by columns: number in 1 to 4, name in 9 to 16, efficiency in 25 to 32 and depth
// in 41 to 48. A number of 0 is written as blanks, the mark that ends the table.
std::string tillage_line(int number, const std::string& name, const std::string& efficiency, const std::string& depth) {
    return field(number == 0 ? "" : std::to_string(number), 4) + "    " + left(name, 8) + std::string(8, ' ') +
           field(efficiency, 8) + std::string(8, ' ') + field(depth, 8);
}

TEST_F(DatabaseTest, TillageEndsAtABlankNumberAndReadsImpliedDecimals) {
    open_file(105, "tillage.db",
              lines({tillage_line(1, "Plough", "0.950", "150.000"), tillage_line(4, "Hoe", "1234", "25"),
                     tillage_line(0, "", "", ""), tillage_line(2, "DISK", "0.600", "75.000")}));
    readtill();
    EXPECT_EQ(tillnm(1).view(), "Plough  ");
    EXPECT_FLOAT_EQ(effmix(1), 0.95f);
    EXPECT_FLOAT_EQ(deptil(1), 150.0f);
    // A field without a decimal point has its last three digits taken as decimals: 1234 reads as
    // 1.234 and 25 as 0.025. A written point, as in 0.950, takes precedence.
    EXPECT_FLOAT_EQ(effmix(4), 1.234f);
    EXPECT_FLOAT_EQ(deptil(4), 0.025f);
    // The disk's record is complete but follows the blank number, so it is never stored.
    EXPECT_EQ(tillnm(2).view(), "        ");
    EXPECT_EQ(effmix(2), 0.0f);
    EXPECT_FALSE(io::is_open(105));
}

// Number and name fill columns 1 to 20 with no gap between them, so a three-digit number touches
// the name, as in 301LAST.
std::string pesticide_line(int number, const std::string& name, const std::string& rest) {
    return field(std::to_string(number), 3) + left(name, 17) + rest;
}

TEST_F(DatabaseTest, PesticidesGetTheirDailyDecayAndTheRoutedOneItsSolubility) {
    // The second pesticide is the routed one, so pest_sol must come from its 33.000, times 1000,
    // and not from the first one's 240.000.
    irtpest = 2;
    open_file(106, "pesticides.db",
              lines({pesticide_line(1, "alachlor",
                                    field("170.0", 10) + field("0.05", 5) + field("0.0", 8) + field("15.0", 8) +
                                        field("0.75", 5) + field("240.000", 11)),
                     pesticide_line(2, "atrazine",
                                    field("100.0", 10) + field("0.45", 5) + field("5.0", 8) + field("1.0", 8) +
                                        field("0.75", 5) + field("33.000", 11))}));
    readpest();
    EXPECT_EQ(pname(1).view(), "alachlor         ");
    EXPECT_FLOAT_EQ(skoc(1), 170.0f);
    EXPECT_FLOAT_EQ(hlife_s(1), 15.0f);
    // A half-life of 0 gives a daily factor of 0 instead of a division by 0.
    EXPECT_EQ(decay_f(1), 0.0f);
    // The factor is the share left after one day: exp(-0.693 / 15) = 0.955 for a half-life of 15
    // days, and about one half for a half-life of 1 day.
    EXPECT_FLOAT_EQ(decay_s(1), std::exp(-0.693f / 15.0f));
    EXPECT_FLOAT_EQ(decay_s(2), std::exp(-0.693f));
    EXPECT_FLOAT_EQ(decay_f(2), std::exp(-0.693f / 5.0f));
    EXPECT_FLOAT_EQ(pest_sol, 33000.0f);
    EXPECT_FALSE(io::is_open(106));
}

TEST_F(DatabaseTest, ANumberBeyondTheNameTableIsAnInputError) {
    // The arrays could hold number 301; the name table cannot.
    counts.mpdb = 400;
    create_store();
    open_file(
        106, "pesticides.db",
        lines({pesticide_line(1, "alachlor", field("170.0", 10)), pesticide_line(301, "LAST", field("1.0", 10))}));
    const std::string message = stop_message([] { readpest(); });
    EXPECT_NE(message.find("pesticides.db line 2: pesticide number 301 lies outside 1 to 300"), std::string::npos)
        << message;
    // The message also quotes the record, so the user can find it in the file.
    EXPECT_NE(message.find("301LAST"), std::string::npos) << message;
}

TEST_F(DatabaseTest, FertilisersAreStoredAsReadAndEndAtNumberZero) {
    const std::string values = field("0.460", 8) + field("0.000", 8) + field("0.000", 8) + field("0.000", 8) +
                               field("0.000", 8) + field("0.000", 8) + field("100", 11) + field("200", 11);
    // The record numbered 0 stands before a sound second entry, whose slot must therefore stay at
    // 0.
    open_file(107, "fertiliser.db",
              lines({field("1", 4) + " " + left("Urea", 8) + values, field("0", 4),
                     field("2", 4) + " " + left("Phosphat", 8) + values}));
    readfert();
    EXPECT_EQ(fertnm(1).view(), "Urea    ");
    EXPECT_FLOAT_EQ(fminn(1), 0.46f);
    EXPECT_FLOAT_EQ(bactlpdb(1), 100.0f);
    EXPECT_FLOAT_EQ(bactkddb(1), 200.0f);
    EXPECT_EQ(fminn(2), 0.0f);

    // Unit 107 is freed before the second file is opened on it.
    io::close_all();
    open_file(107, "bad.dat", lines({field("1", 4) + " " + left("Urea", 8) + field("0.4x0", 8)}));
    const std::string message = stop_message([] { readfert(); });
    EXPECT_NE(message.find("bad.dat line 1"), std::string::npos) << message;
}

TEST_F(DatabaseTest, UrbanTypesTakeBoundedFractionsAndDefaults) {
    // Each type takes two records. This one fills all its fields, while second_blank stops after
    // two of them and leaves the rest to the defaults.
    const std::string second_full = "    " + field("0.240", 8) + field("0.180", 8) + field("225.000", 8) +
                                    field("0.750", 8) + field("550.000", 8) + field("223.000", 8) + field("7.200", 8) +
                                    field("98.0", 6);
    const std::string second_blank = "    " + field("0.240", 8) + field("0.180", 8);
    open_file(
        108, "urban.db",
        lines({field("1", 3) + " " + left("TOWN", 4) + std::string(56, ' ') + field("0.600", 8) + field("0.440", 8),
               second_full,
               field("2", 3) + " " + left("CITY", 4) + std::string(56, ' ') + field("1.200", 8) + field("0.000", 8),
               second_blank, field("3", 3) + " " + "MILL"}));
    readurban();
    EXPECT_EQ(urbname(1).view(), "TOWN");
    EXPECT_FLOAT_EQ(fimp(1), 0.6f);
    EXPECT_FLOAT_EQ(fcimp(1), 0.44f);
    EXPECT_FLOAT_EQ(dirtmx(1), 225.0f);
    EXPECT_FLOAT_EQ(tno3conc(1), 7.2f);
    EXPECT_FLOAT_EQ(urbcn2(1), 98.0f);
    // The total impervious fraction is capped, 1.2 becoming 0.99, and a connected fraction of 0 is
    // raised to 0.05.
    EXPECT_FLOAT_EQ(fimp(2), 0.99f);
    EXPECT_FLOAT_EQ(fcimp(2), 0.05f);
    // The fields missing from the short record take defaults: 1 for thalf, 1000 for dirtmx and 98
    // for the curve number.
    EXPECT_FLOAT_EQ(thalf(2), 1.0f);
    EXPECT_FLOAT_EQ(dirtmx(2), 1000.0f);
    EXPECT_FLOAT_EQ(urbcn2(2), 98.0f);
    // The third type lacks its second record: it is not stored.
    EXPECT_EQ(urbname(3).view(), "    ");
    EXPECT_EQ(fimp(3), 0.0f);
    EXPECT_FALSE(io::is_open(108));
}

// A file that ends before its first record is no error: each reader closes its unit and leaves its
// table at the start values.
TEST_F(DatabaseTest, EmptyDatabasesGiveEmptyTables) {
    open_file(104, "crops.db", "");
    open_file(105, "tillage.db", "");
    open_file(106, "pesticides.db", "");
    open_file(107, "fertiliser.db", "");
    open_file(108, "urban.db", "");
    readplant();
    readtill();
    readpest();
    readfert();
    readurban();
    for (int unit = 104; unit <= 108; ++unit) EXPECT_FALSE(io::is_open(unit));
    EXPECT_EQ(bio_e(1), 0.0f);
    EXPECT_EQ(cpnm(1).view(), "    ");
}

}  // namespace
