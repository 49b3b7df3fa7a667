// The management reader: header values and their defaults, the slot layout of
// the operation schedule, the pesticide registry and the rejection of records
// that would index outside the store or the databases.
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

struct Header {
    int igro = 0, start_plant = 0;
    float lai = 0, bio = 0, phu = 0, biomix = 0.2f, cn2 = 70, usle_p = 0.5f, bio_min = 0, filterw = 0;
    int iurban = 0, urblu = 0, irrsc = 0, irrno = 0;
    float flowmin = 0, divmax = 0, flowfr = 0, ddrain = 0, tdrain = 0, gdrain = 0;
    int nrot = 1;
};

std::string header_text(const Header& h) {
    auto line = [](const std::string& value) { return value + "    | value\n"; };
    auto real = [&](float v) { return line(std::to_string(v)); };
    auto integer = [&](int v) { return line(std::to_string(v)); };
    std::string t = "management file title\n";
    t += integer(7) + "heading\n" + integer(h.igro) + integer(h.start_plant) + real(h.lai) + real(h.bio) +
         real(h.phu) + "heading\n" + real(h.biomix) + real(h.cn2) + real(h.usle_p) + real(h.bio_min) +
         real(h.filterw) + "heading\n" + integer(h.iurban) + integer(h.urblu) + "heading\n" + integer(h.irrsc) +
         integer(h.irrno) + real(h.flowmin) + real(h.divmax) + real(h.flowfr) + "heading\n" + real(h.ddrain) +
         real(h.tdrain) + real(h.gdrain) + "heading\n" + integer(h.nrot) + "heading\n";
    return t;
}

struct Op {
    int month = 0, day = 0;
    float hu = 0;
    int code = 0, i1 = 0, i2 = 0, i3 = 0;
    float r4 = 0, r5 = 0, r6 = 0, r7 = 0, r8 = 0, r9 = 0;
};

std::string op_text(const Op& o) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, " %2d %2d %8.3f %2d %4d %3d %2d %12.5f %6.2f %11.5f %4.2f %6.2f %5.2f\n",
                  o.month, o.day, o.hu, o.code, o.i1, o.i2, o.i3, o.r4, o.r5, o.r6, o.r7, o.r8, o.r9);
    return buffer;
}

Op end_of_year() { return Op{}; }

class ReadmgtTest : public HruReaderTest {
protected:
    void SetUp() override {
        HruReaderTest::SetUp();
        // Crops 2 (harvest index below 1) and 3 (above 1); urban types 1 and 3.
        hvsti(2) = 0.5f;
        cnyld(2) = 0.02f;
        bio_e(2) = 30.0f;
        hvsti(3) = 1.2f;
        cnyld(3) = 0.01f;
        bio_e(3) = 20.0f;
        fimp(1) = 0.2f;
        fcimp(1) = 0.1f;
        urbcn2(1) = 98.0f;
        fimp(3) = 0.5f;
        fcimp(3) = 0.4f;
        urbcn2(3) = 98.0f;
    }
    void read(const Header& h, const std::vector<Op>& ops, int hru = 1) {
        std::string text = header_text(h);
        for (const Op& o : ops) text += op_text(o);
        open_file(109, "hru.mgt", text);
        ihru = hru;
        readmgt();
    }
    std::string stop_reading(const Header& h, const std::vector<Op>& ops) {
        return stop_message([&] { read(h, ops); });
    }
};

TEST_F(ReadmgtTest, JdtGivesTheDayOfTheYearFromTheLeapYearTable) {
    struct Case {
        int day, month, expected;
    };
    for (const Case& c : {Case{15, 4, 105}, Case{1, 3, 60}, Case{29, 2, 60}, Case{31, 12, 365}, Case{1, 1, 1},
                          Case{31, 1, 31}, Case{7, 10, 280}, Case{20, 0, 0}})
        EXPECT_EQ(jdt(ndays, c.day, c.month), c.expected) << c.day << "/" << c.month;
}

// An HRU that irrigates from a reach or reservoir that the configuration
// does not hold gets no water: "input.std" names the HRU and its source.
// HRUs without irrigation, or irrigating from an aquifer, are not concerned.
TEST_F(ReadmgtTest, AnIrrigationSourceThatNoCommandHoldsIsReported) {
    io::open_output(1, "input.std");
    // The configuration: subbasin 1, reach 1, reservoir 1.
    const std::int32_t commands[][2] = {{1, 1}, {2, 1}, {3, 1}, {0, 0}};
    for (std::int32_t k = 1; k <= 4; ++k) {
        icodes(k) = commands[k - 1][0];
        inum1s(k) = commands[k - 1][1];
    }
    const struct {
        const char* irrigates;
        std::int32_t source, number;
    } hrus[] = {{"x", 1, 1}, {"x", 1, 2}, {"x", 2, 3}, {" ", 1, 5}, {"x", 3, 1}, {"x", 2, 1}};
    nhru = 6;
    for (std::int32_t j = 1; j <= nhru; ++j) {
        kirr(j) = hrus[j - 1].irrigates;
        irrsc(j) = hrus[j - 1].source;
        irrno(j) = hrus[j - 1].number;
    }
    warn_of_missing_irrigation_sources();
    EXPECT_EQ(lines_of("input.std"),
              (std::vector<std::string>{
                  "WARNING: HRU 2 irrigates from reach 2 (IRRSC 1, IRRNO 2 of its management file), which no route "
                  "command of the configuration holds: the HRU receives no irrigation water",
                  "WARNING: HRU 3 irrigates from reservoir 3 (IRRSC 2, IRRNO 3 of its management file), which no "
                  "reservoir command of the configuration holds: the HRU receives no irrigation water"}));
}

TEST_F(ReadmgtTest, HeaderValuesAreBoundedAndDefaulted) {
    struct Case {
        Header header;
        float cn2, usle_p, biomix;
        int irrsc, irrno;
        float flowfr, tdrain, gdrain;
    };
    Header low;
    low.cn2 = 30;
    low.usle_p = -1;
    low.biomix = 0;
    Header high;
    high.cn2 = 99;
    high.usle_p = 1.5f;
    high.irrsc = 3;
    high.irrno = 4;
    high.flowfr = 0.5f;
    high.ddrain = 900;
    Header drained;
    drained.ddrain = 900;
    drained.tdrain = 10;
    drained.gdrain = 50;
    for (const Case& c : {Case{low, 35, 0, 0.2f, 5, 2, 1.0f, 0, 0}, Case{high, 98, 1, 0.2f, 3, 4, 0.5f, 24, 96},
                          Case{drained, 70, 0.5f, 0.2f, 5, 2, 1.0f, 10, 50}}) {
        Case run = c;
        run.header.nrot = 0;
        read(run.header, {}, 2);
        EXPECT_FLOAT_EQ(cn2(2), c.cn2);
        EXPECT_FLOAT_EQ(usle_p(2), c.usle_p);
        EXPECT_FLOAT_EQ(biomix(2), c.biomix);
        EXPECT_EQ(irrsc(2), c.irrsc);
        EXPECT_EQ(irrno(2), c.irrno);
        EXPECT_FLOAT_EQ(flowfr(2), c.flowfr);
        EXPECT_FLOAT_EQ(tdrain(2), c.tdrain);
        EXPECT_FLOAT_EQ(gdrain(2), c.gdrain);
    }
}

TEST_F(ReadmgtTest, FilterStripFactorsAreClampedToOneAndZero) {
    // A strip 10 m wide traps 0.367 x 10^0.2967 = 0.726718 of the load.
    struct Case {
        float width, fsred, trapeff;
    };
    for (const Case& c : {Case{0, 1, 0}, Case{10, 0.43f, 0.726718f}, Case{30, 0, 1}}) {
        Header h;
        h.nrot = 0;
        h.filterw = c.width;
        read(h, {});
        EXPECT_NEAR(fsred(1), c.fsred, 1e-6) << c.width;
        EXPECT_NEAR(trapeff(1), c.trapeff, 1e-6) << c.width;
    }
}

TEST_F(ReadmgtTest, RotationCountOfZeroReadsNoOperationRecord) {
    Header h;
    h.nrot = 0;
    open_file(109, "hru.mgt", header_text(h) + "this line is not an operation record\n");
    readmgt();
    EXPECT_EQ(nrot(1), 0);
    EXPECT_EQ(io::is_open(109), false);
}

TEST_F(ReadmgtTest, PlantGrowingAtTheStartFillsYearOneAndItsExpectedYield) {
    Header h;
    h.igro = 1;
    h.start_plant = 2;
    h.nrot = 1;
    read(h, {end_of_year()});
    EXPECT_EQ(idplt(1, 1, 1), 2);
    EXPECT_EQ(idplt(1, 2, 1), 2);
    EXPECT_FLOAT_EQ(phuacc(1), 0.1f);
    EXPECT_FLOAT_EQ(tnylda(1, 1, 1), 350.0f * 0.02f * 30.0f);

    h.start_plant = 3;
    read(h, {end_of_year()}, 2);
    EXPECT_FLOAT_EQ(tnylda(1, 1, 2), 1000.0f * 0.01f * 20.0f);
}

// A tree stand growing at the start takes the youngest age whose biomass cap
// (the mature stand's biomass times age / years to maturity) holds the
// biomass it is written with; mature without biomass or above the cap; and
// its age is listed in "input.std". Other plants keep age 0.
TEST_F(ReadmgtTest, TreeStandGrowingAtTheStartTakesTheAgeThatHoldsItsBiomass) {
    io::open_output(1, "input.std");
    idc(2) = 7;
    mat_yrs(2) = 30;
    bmx_trees(2) = 100000.0f;
    const struct {
        float biomass;
        int age;
    } cases[] = {{90000.0f, 27}, {90001.0f, 28}, {1.0f, 1}, {0.0f, 30}, {250000.0f, 30}};
    int hru = 0;
    for (const auto& c : cases) {
        Header h;
        h.igro = 1;
        h.start_plant = 2;
        h.bio = c.biomass;
        read(h, {end_of_year()}, ++hru);
        EXPECT_EQ(curyr_mat(hru), c.age) << c.biomass;
        if (c.biomass <= bmx_trees(2)) {
            EXPECT_LE(c.biomass, bmx_trees(2) * (static_cast<float>(c.age) / 30.0f)) << c.biomass;
        }
    }
    // Years to maturity below 1: no age limit, the age stays 0.
    mat_yrs(2) = 0;
    Header h;
    h.igro = 1;
    h.start_plant = 2;
    h.bio = 5000.0f;
    read(h, {end_of_year()}, ++hru);
    EXPECT_EQ(curyr_mat(hru), 0);
    idc(2) = 4;  // not trees
    mat_yrs(2) = 30;
    read(h, {end_of_year()}, hru);
    EXPECT_EQ(curyr_mat(hru), 0);
    io::close(1);

    // One line for each of the five stands, none for the others.
    const std::vector<std::string> listed = lines_of("input.std");
    ASSERT_EQ(listed.size(), 5u);
    EXPECT_EQ(listed[0], "HRU      1: tree stand growing at the start, biomass    90000.0 kg/ha, age   27 of   30 years"
                         " to maturity");
    EXPECT_NE(listed[3].find("HRU      4: "), std::string::npos) << listed[3];
    EXPECT_NE(listed[3].find("age   30 of   30"), std::string::npos) << listed[3];
}

TEST_F(ReadmgtTest, PlantingAndHarvestOfOneYearUseTheirCropSlots) {
    Header h;  // no plant at the start
    Op plant{4, 15, 0.8f, 1, 2, 0, 0, 500};
    Op harvest{10, 7, 0, 5};
    read(h, {plant, harvest, end_of_year()});
    EXPECT_EQ(iplant(1, 2, 1), 105);
    EXPECT_FLOAT_EQ(phup(1, 2, 1), 0.15f);      // a fraction above 0.5
    EXPECT_FLOAT_EQ(phu_plt(1, 2, 1), 1700.0f);  // below 700 heat units
    EXPECT_EQ(idplt(1, 2, 1), 2);
    EXPECT_EQ(idplt(1, 3, 1), 2);
    EXPECT_EQ(ihv(1, 2, 1), 280);
    EXPECT_EQ(ihv(1, 1, 1), 280);  // slot 1 had no date
    EXPECT_FLOAT_EQ(phuh(1, 2, 1), 300.0f);
    EXPECT_EQ(idplt(1, 1, 1), 2);  // the rotation wraps
    EXPECT_FLOAT_EQ(tnylda(1, 2, 1), 210.0f);

    Op by_heat{0, 0, 0.3f, 1, 3, 0, 0, 6000};
    read(h, {by_heat, end_of_year()}, 2);
    EXPECT_EQ(iplant(1, 2, 2), 0);
    EXPECT_FLOAT_EQ(phup(1, 2, 2), 0.3f);
    EXPECT_FLOAT_EQ(phu_plt(1, 2, 2), 5000.0f);
}

TEST_F(ReadmgtTest, TwoPlantingsTakeSlotsTwoAndThreeAndTheirHarvests) {
    Header h;
    read(h, {Op{3, 1, 0, 1, 2, 0, 0, 1200}, Op{6, 1, 0, 5}, Op{7, 1, 0, 1, 3, 0, 0, 1400}, Op{10, 1, 0, 5},
             end_of_year()});
    EXPECT_EQ(idplt(1, 2, 1), 2);
    EXPECT_EQ(idplt(1, 3, 1), 3);
    EXPECT_EQ(idplt(1, 4, 1), 3);
    EXPECT_EQ(ihv(1, 2, 1), jdt(ndays, 1, 6));
    EXPECT_EQ(ihv(1, 3, 1), jdt(ndays, 1, 10));
    EXPECT_FLOAT_EQ(phu_plt(1, 3, 1), 1400.0f);
    EXPECT_EQ(idplt(1, 1, 1), 3);
}

TEST_F(ReadmgtTest, CropPlantedInAutumnIsSlotOneOfTheNextYear) {
    Header h;
    h.nrot = 2;
    Op sow{10, 15, 0, 1, 2, 0, 0, 1800};
    Op harvest{7, 20, 0, 5};
    read(h, {sow, end_of_year(), harvest, end_of_year()});
    EXPECT_EQ(idplt(2, 1, 1), 2);
    EXPECT_EQ(ihv(2, 1, 1), jdt(ndays, 20, 7));
    EXPECT_EQ(idplt(1, 1, 1), 2);  // the rotation wraps to the wheat
    EXPECT_FLOAT_EQ(tnylda(2, 2, 1), tnylda(1, 2, 1));
    EXPECT_FLOAT_EQ(tnylda(2, 1, 1), tnylda(1, 2, 1));
}

TEST_F(ReadmgtTest, SettingsThatHoldFromTheNextSlot) {
    Header h;
    h.nrot = 2;
    ipot(1) = 1;  // its own pothole
    Op auto_irrigation{5, 1, 0, 10, 0, 0, 0, 0.9f, 0};
    Op release{6, 1, 0, 13, 1};
    Op impound{8, 1, 0, 13, 0};
    read(h, {auto_irrigation, release, impound, end_of_year(), release, end_of_year()});
    EXPECT_EQ(iairr(1, 1, 1), jdt(ndays, 1, 5));
    EXPECT_FLOAT_EQ(auto_wstr(1, 1, 1), 0.0f);
    EXPECT_FLOAT_EQ(auto_wstr(1, 2, 1), 0.9f);
    EXPECT_EQ(wstrs_id(1, 2, 1), 1);
    EXPECT_FLOAT_EQ(irr_eff(1, 2, 1), 1.0f);
    EXPECT_EQ(kirr(1), "x");
    EXPECT_EQ(imp_trig(1, 1, 1), 0);
    EXPECT_EQ(imp_trig(1, 2, 1), 1);
    EXPECT_EQ(imp_trig(1, 3, 1), 0);
    EXPECT_EQ(irelease(2, 1, 1), jdt(ndays, 1, 6));
    EXPECT_EQ(imp_trig(2, 1, 1), 0);
    EXPECT_EQ(imp_trig(2, 2, 1), 1);
}

TEST_F(ReadmgtTest, ApplicationValuesAndTheirDefaults) {
    Header h;
    Op no_fertiliser{3, 1, 0, 3, 0, 0, 0, 100};
    Op fertiliser{4, 1, 0, 3, 2, 0, 0, 150};
    Op irrigation{6, 1, 0, 2, 0, 0, 0, 25, 0, 0};
    Op grazing{7, 1, 0, 9, 10, 1, 0, 40, 5, 0};
    Op harvest_only{8, 1, 0, 7, 0, 1, 0, 0, 0.4f};
    Op auto_fertiliser{5, 1, 0, 11, 2, 0, 0, 0.9f};
    Op continuous{5, 2, 0, 14, 30, 2, 0, 12};
    read(h, {no_fertiliser, fertiliser, irrigation, grazing, harvest_only, auto_fertiliser, continuous,
             end_of_year()});
    EXPECT_EQ(ifert(1, 1, 1), jdt(ndays, 1, 4));  // the record without a fertiliser takes no slot
    EXPECT_EQ(ifrttyp(1, 1, 1), 2);
    EXPECT_FLOAT_EQ(frt_surface(1, 1, 1), 0.2f);
    EXPECT_FLOAT_EQ(irr_efm(1, 1, 1), 1.0f);
    EXPECT_FLOAT_EQ(manure_kg(1, 1, 1), 38.0f);
    EXPECT_FLOAT_EQ(bio_min(1), 3000.0f);
    EXPECT_FLOAT_EQ(harveff(1, 1, 1), 1.0f);
    EXPECT_EQ(ihv_gbm(1, 1, 1), 1);
    EXPECT_FLOAT_EQ(auto_napp(1), 200.0f);
    EXPECT_FLOAT_EQ(auto_nyr(1), 300.0f);
    EXPECT_FLOAT_EQ(auto_eff(1), 1.3f);
    EXPECT_FLOAT_EQ(afrt_surface(1), 0.2f);
    EXPECT_EQ(ifrt_freq(1, 1, 1), 1);
    EXPECT_EQ(iafrttyp(1), 2);
}

TEST_F(ReadmgtTest, PesticidesOfBothApplicationKindsAreRegisteredOnce) {
    Header h;
    read(h, {Op{5, 1, 0, 4, 7, 0, 0, 1.5f}, Op{6, 1, 0, 15, 7, 20, 0, 0.75f}, Op{6, 2, 0, 15, 4, 10, 0, 0.4f},
             end_of_year()});
    EXPECT_EQ(npmx, 3);
    EXPECT_EQ(npno(1), 7);
    EXPECT_EQ(npno(2), 4);
    EXPECT_EQ(nope(7), 1);
    EXPECT_EQ(nope(4), 2);
    EXPECT_EQ(hrupest(1), 1);
    EXPECT_FLOAT_EQ(cpst_kg(1, 1, 1), 0.75f);
    EXPECT_FLOAT_EQ(cpst_kg(1, 2, 1), 0.4f);
    EXPECT_EQ(ipst_freq(1, 1, 1), 1);

    // A continuous application alone does not mark the HRU.
    read(h, {Op{6, 1, 0, 15, 4, 10, 0, 0.4f}, end_of_year()}, 2);
    EXPECT_EQ(hrupest(2), 0);
    EXPECT_EQ(npmx, 3);
}

TEST_F(ReadmgtTest, CurveNumbersOfPlantingAndHarvestAndOfTillageHaveTheirOwnSlots) {
    Header h;
    read(h, {Op{3, 1, 0, 6, 1, 0, 0, 75}, Op{4, 1, 0, 1, 2, 0, 0, 1500, 0, 0, 0, 0, 70}, Op{5, 1, 0, 6, 2, 0, 0, 77},
             Op{9, 1, 0, 5, 0, 0, 0, 0}, end_of_year()});
    EXPECT_FLOAT_EQ(cnop(1, 1, 1), 70.0f);  // the planting, read through the planting counter
    EXPECT_FLOAT_EQ(cnop(1, 2, 1), 0.0f);   // the harvest gives none
    EXPECT_FLOAT_EQ(cnop(1, mapp + 1, 1), 75.0f);  // tillages, read through the tillage counter
    EXPECT_FLOAT_EQ(cnop(1, mapp + 2, 1), 77.0f);
    EXPECT_EQ(idtill(1, 2, 1), 2);
}

TEST_F(ReadmgtTest, RecordsThatWouldIndexOutsideTheStoreOrADatabaseStopTheRun) {
    Header h;
    struct Case {
        Op op;
        const char* expected;
    };
    for (const Case& c : {Case{Op{5, 1, 0, 4, 0}, "line 31: pesticide number 0 (columns 20-23)"},
                          Case{Op{5, 1, 0, 15, 11}, "line 31: pesticide number 11"},
                          Case{Op{5, 1, 0, 1, 0}, "line 31: crop number 0"},
                          Case{Op{5, 1, 0, 6, 9}, "line 31: tillage number 9"},
                          Case{Op{13, 1, 0, 2}, "line 31: month 13"},
                          Case{Op{5, 1, 0, 14, 10, 6}, "line 31: fertiliser number 6"}}) {
        const std::string message = stop_reading(h, {c.op, end_of_year()});
        EXPECT_NE(message.find("hru.mgt " + std::string(c.expected)), std::string::npos) << message;
    }
}

TEST_F(ReadmgtTest, UrbanLandTypeMustBeARowOfTheDatabase) {
    Header h;
    h.nrot = 0;
    h.iurban = 1;
    for (int type : {0, 2, 4}) {
        h.urblu = type;
        const std::string message = stop_reading(h, {});
        EXPECT_NE(message.find("line 17: urban land type " + std::to_string(type)), std::string::npos) << message;
    }
    // Type 1 (20 % impervious): only part of the connected area counts.
    h.urblu = 1;
    read(h, {});
    EXPECT_NEAR(cn2(1), 70.0f + 28.0f * 0.2f * (1.0f - 0.1f / 0.4f), 1e-4);
    h.urblu = 3;
    read(h, {}, 2);
    EXPECT_NEAR(cn2(2), 70.0f + 28.0f * 0.5f, 1e-4);
    // Build-up and wash-off with a blank type takes type 1.
    h.iurban = 2;
    h.urblu = 0;
    read(h, {}, 3);
    EXPECT_EQ(urblu(3), 1);
}

TEST_F(ReadmgtTest, ACropWithoutGrowthCurvesCannotBePlanted) {
    // Crop 2 of the database has leaf-area points that share their season
    // fraction: the database keeps it, a project that plants it stops.
    open_file(104, "crops.db",
              lines({"2  CORN  4", "39.0 0.50 6.00 0.15 0.05 0.15 0.95 0.70 2.50 2.00",
                     "25.0 8.0 0.0140 0.0016 0.0470 0.0177 0.0138 0.0048 0.0018 0.0014",
                     "0.30 0.200 0.0070 4.00 0.750 7.2 660.0 45.0 0.05 0.00",
                     "   0.000   0.000   0.000   0.650   0.100"}));
    readplant();
    const std::string reason = "cannot grow: its entry in the crop database (line 2) gives it no growth curve, "
                               "as the warning in input.std says";
    Header h;
    std::string message = stop_reading(h, {Op{4, 1, 0, 1, 2, 0, 0, 1500}, end_of_year()});
    EXPECT_EQ(message, "tavisk: hru.mgt line 31: crop 2 CORN (columns 20-23) " + reason);
    h.igro = 1;
    h.start_plant = 2;
    message = stop_reading(h, {});
    EXPECT_EQ(message, "tavisk: hru.mgt line 5: crop 2 CORN (the plant growing at the start) " + reason);
    // Another crop of the same database is planted as usual.
    h = Header{};
    read(h, {Op{4, 1, 0, 1, 3, 0, 0, 1500}, end_of_year()});
    EXPECT_EQ(idplt(1, 1, 1), 3);
}

// Room for many harvests in the crop slots, so that the curve-number slots
// are the first to run out.
class ReadmgtRoomyCropsTest : public ReadmgtTest {
protected:
    ReadmgtRoomyCropsTest() { counts.mcr = 6; }
};

TEST_F(ReadmgtRoomyCropsTest, MoreCurveNumbersInAYearThanTheSlotsHoldStopTheRun) {
    Header h;
    std::vector<Op> ops{Op{4, 1, 0, 1, 2, 0, 0, 1500}};
    for (int k = 0; k < 4; ++k) ops.push_back(Op{5 + k, 1, 0, 5});
    ops.push_back(end_of_year());
    const std::string message = stop_reading(h, ops);
    EXPECT_NE(message.find("line 35: rotation year 1 holds more plantings and harvest-and-kill operations"),
              std::string::npos)
        << message;
}

TEST_F(ReadmgtTest, MissingOrMalformedRecordsStopTheRun) {
    Header two_years;
    two_years.nrot = 2;
    std::string bad_crop = op_text(Op{5, 1, 0, 2});
    bad_crop.replace(19, 4, "abcd");
    std::string bad_cn = header_text(Header{});
    bad_cn.replace(bad_cn.find("70.000000"), 9, "seventy");
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"a second rotation year that is missing", header_text(two_years) + op_text(Op{5, 1, 0, 2}) + op_text(Op{}),
         "tavisk: hru.mgt line 33: the file ends before this line, which should hold item 1 of the read"},
        {"an operation value that is no number", header_text(two_years) + bad_crop, "tavisk: hru.mgt line 31: expected an integer in columns 20-23, found \"abcd\""},
        {"a curve number that is no number", bad_cn,
         "tavisk: hru.mgt line 11: expected a real number for item 1, found \"seventy\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_file(109, "hru.mgt", c.text);
        EXPECT_EQ(stop_message([] { readmgt(); }), c.message);
    }
}

// Periods of several days must last a day at least, and an automatic
// irrigation efficiency cannot be negative, nor a fertiliser's surface share
// exceed 1: the message names the file and the record.
TEST_F(ReadmgtTest, PeriodsWithoutDaysAndNegativeEfficienciesStopTheRun) {
    Header h;
    struct Case {
        Op op;
        const char* expected;
    };
    for (const Case& c : {Case{Op{5, 1, 0, 9, 0, 1, 0, 40, 5, 10}, "line 31: grazing lasts 0 days (columns 20-23)"},
                          Case{Op{5, 1, 0, 14, -2, 2, 0, 12}, "line 31: continuous fertilisation lasts -2 days"},
                          Case{Op{5, 1, 0, 15, 7, 0, 3, 0.5f}, "line 31: continuous pesticide application lasts 0"},
                          Case{Op{5, 1, 0, 10, 1, 0, 0, 0.9f, -0.5f}, "line 31: irrigation efficiency -0.5"},
                          // The layer below the surface would take 1 - 20 of the fertiliser.
                          Case{Op{5, 1, 0, 3, 1, 0, 0, 150, 20},
                               "line 31: the share of the fertiliser applied to the surface layer is 20 (columns 45-50): it must not exceed 1"},
                          Case{Op{5, 1, 0, 11, 1, 0, 0, 0.9f, 0, 0, 0, 1.5f},
                               "line 31: the share of the fertiliser applied to the surface layer is 1.5 (columns 69-74)"}}) {
        const std::string message = stop_reading(h, {c.op, end_of_year()});
        EXPECT_NE(message.find("hru.mgt " + std::string(c.expected)), std::string::npos) << message;
    }
}

// A fertiliser whose ammonium share or whose share of bacteria in solution
// lies outside 0 to 1 would put negative nitrate or sorbed bacteria into the
// soil: the operation that names it stops the run.
TEST_F(ReadmgtTest, AFertiliserWithSharesOutsideZeroToOneCannotBeApplied) {
    fnh3n(2) = 1.4f;
    fertnm(2) = Text<8>("UreaX");
    bactkddb(3) = -0.5f;
    Header h;
    EXPECT_NE(stop_reading(h, {Op{5, 1, 0, 3, 2, 0, 0, 150}, end_of_year()})
                  .find("hru.mgt line 31: fertiliser 2 UreaX (columns 20-23) has an ammonium share of the mineral "
                        "nitrogen of 1.4 in the fertiliser database: it must lie within 0 and 1"),
              std::string::npos);
    EXPECT_NE(stop_reading(h, {Op{5, 1, 0, 9, 5, 3, 0, 40, 5, 10}, end_of_year()})
                  .find("fertiliser 3 (columns 25-27) has a share of the bacteria that goes into the soil solution of -0.5"),
              std::string::npos);
    // A sound fertiliser is applied.
    fnh3n(1) = 1.0f;
    bactkddb(1) = 0.0f;
    read(h, {Op{5, 1, 0, 3, 1, 0, 0, 150}, end_of_year()});
    EXPECT_EQ(ifrttyp(1, 1, 1), 1);
}

// A mixing efficiency moves that share of every soil pool (and takes it from
// the soil bacteria): above 1, or for an implement below 0, layers and
// bacteria would be left negative. The tillage entry is checked where an
// operation names it, so a database entry that no schedule uses does no harm.
TEST_F(ReadmgtTest, MixingEfficienciesOutsideZeroToOneStopTheRun) {
    effmix(2) = 1.5f;
    tillnm(2) = Text<8>("Rotavate");
    effmix(3) = -0.1f;
    effmix(4) = 1.0f;
    Header h;
    EXPECT_NE(stop_reading(h, {Op{5, 1, 0, 6, 2}, end_of_year()})
                  .find("hru.mgt line 31: tillage implement 2 Rotavate (columns 20-23) has a mixing efficiency of 1.5 in "
                        "the tillage database: it must lie within 0 and 1"),
              std::string::npos);
    EXPECT_NE(stop_reading(h, {Op{5, 1, 0, 6, 3}, end_of_year()}).find("tillage implement 3"), std::string::npos);
    Header mixing;
    mixing.biomix = 1.2f;
    EXPECT_NE(stop_reading(mixing, {}).find("hru.mgt line 10: the biological mixing efficiency BIOMIX is 1.2: it must "
                                            "not exceed 1"),
              std::string::npos);
    // Full mixing is accepted, by an implement and biologically.
    mixing.biomix = 1.0f;
    read(mixing, {Op{5, 1, 0, 6, 4}, end_of_year()});
    EXPECT_EQ(idtill(1, 1, 1), 4);
    EXPECT_FLOAT_EQ(biomix(1), 1.0f);
}

// Only a pothole HRU impounds: on any other HRU an impound entry leaves its
// surface processes running.
TEST_F(ReadmgtTest, AnHruWithoutAPotholeIgnoresImpoundEntries) {
    Header h;
    ipot(1) = 0;
    read(h, {Op{6, 1, 0, 13, 0}, end_of_year()});
    EXPECT_EQ(irelease(1, 1, 1), jdt(ndays, 1, 6));
    EXPECT_EQ(imp_trig(1, 1, 1), 1);
    EXPECT_EQ(imp_trig(1, 2, 1), 1);
}

}  // namespace
}  // namespace tavisk::testing
