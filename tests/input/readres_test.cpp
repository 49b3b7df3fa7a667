// The reservoir file with its measured-outflow files, and the lake
// water-quality file with its defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "input/input.hpp"
#include "platform/io.hpp"
#include "platform/units.hpp"
#include "input_fixture.hpp"
#include "state/parm.hpp"
#include "state/scenario.hpp"

using namespace tavisk;
using namespace tavisk::parm;
using tavisk::testing::lines;
using tavisk::testing::stop_message;
using tavisk::testing::write_file;

namespace {

// A reservoir file of 40 records; `method` is the outflow method of record 14.
std::vector<std::string> reservoir_records(const std::string& method) {
    // Record n of the file is element n - 1 of this list, so the tests change record 14, the
    // outflow method, through index 13. The two measured-outflow file names are in mixed case,
    // while the tests write those files and expect them in messages in lower case.
    return {"Reservoir 1",
            "    2 res_sub",
            "    1 mores",
            " 2000 iyres",
            "120.0 res_esa",
            "300.0 res_evol",
            "100.0 res_psa",
            "200.0 res_pvol",
            "250.0 res_vol",
            "400.0 res_sed",
            "100.0 res_nsed",
            "  5.0 res_d50",
            "  0.5 res_k",
            method + " iresco",
            "Maximum outflow",
            "10 11 12 13 14 15",
            "Maximum outflow",
            "16 17 18 19 20 21",
            "Minimum outflow",
            "1 1 1 1 1 2",
            "Minimum outflow",
            "2 2 2 2 2 3",
            "  4.0 res_rr",
            "Lake1_Mon.Dat",
            "    4 iflod1r",
            "    6 iflod2r",
            "   10 ndtargr",
            "Target storage",
            "210 220 230 240 250 260",
            "Target storage",
            "270 280 290 300 310 320",
            "Lake1_Day.Dat",
            "Water use",
            "1 2 3 4 5 6",
            "Water use",
            "7 8 9 10 11 12",
            "  0.1 wurtnf",
            "  0.7 evrsv",
            "  0.2 oflowmn_fps",
            "  0.8 starg_fps"};
}

// Works on reservoir slot 1. The reader takes its input from globals and open units and leaves its
// results in the global arrays, so each test sets up first, reads, and then looks at index 1.
class ReadresTest : public tavisk::testing::BasinReaderTest {
protected:
    // The slot number, the number of simulated years and the open unit 105 must all be in place
    // before readres() runs. A measured-outflow file must have been written before this call too,
    // because readres() opens it while it reads.
    void read_reservoir(const std::vector<std::string>& records) {
        i = 1;
        nbyr = 2;
        open_file(105, "lake1.res", lines(records));
        readres();
    }
};

TEST_F(ReadresTest, ConvertsTheReservoirToTheUnitsOfTheRouting) {
    read_reservoir(reservoir_records("    2"));
    EXPECT_EQ(res_sub(1), 2);
    EXPECT_EQ(iyres(1), 2000);
    EXPECT_EQ(iresco(1), 2);
    // Volumes in the file are in 10^4 m3 and are held in m3: 200.0 becomes 2,000,000 and 300.0
    // becomes 3,000,000.
    EXPECT_FLOAT_EQ(res_pvol(1), 2000000.0f);
    EXPECT_FLOAT_EQ(res_evol(1), 3000000.0f);
    // The initial volume lies at most a tenth of the way to the emergency
    // spillway: 200 + 0.1 (300 - 200) = 210 x 10^4 m3.
    EXPECT_FLOAT_EQ(res_vol(1), 2100000.0f);
    // Sediment concentrations are divided by 10^6, so 400.0 becomes 0.0004 and 100.0 becomes
    // 0.0001.
    EXPECT_FLOAT_EQ(res_sed(1), 0.0004f);
    EXPECT_FLOAT_EQ(res_nsed(1), 0.0001f);
    // Flows in m3/s become m3 per day through the 86,400 seconds of a day: 4.0 gives 345,600.
    EXPECT_FLOAT_EQ(res_rr(1), 4.0f * 86400.0f);
    EXPECT_FLOAT_EQ(oflowmx(1, 1), 10.0f * 86400.0f);
    // Monthly values stand six to a record, so month 12 is the last field of the second record,
    // here 21. In the same way month 7 of the target storage below is the first field of its
    // second record, 270 x 10^4 m3.
    EXPECT_FLOAT_EQ(oflowmx(12, 1), 21.0f * 86400.0f);
    EXPECT_FLOAT_EQ(oflowmn(12, 1), 3.0f * 86400.0f);
    EXPECT_FLOAT_EQ(starg(7, 1), 2700000.0f);
    EXPECT_FLOAT_EQ(wuresn(12, 1), 120000.0f);
    EXPECT_EQ(ndtargr(1), 10);
    EXPECT_EQ(iflod2r(1), 6);
    EXPECT_FLOAT_EQ(evrsv(1), 0.7f);
    EXPECT_FLOAT_EQ(wurtnf(1), 0.1f);
    // Both of these are given as shares of the principal spillway volume and held as volumes: 0.8
    // x 2,000,000 = 1,600,000 m3 and 0.2 x 2,000,000 = 400,000 m3.
    EXPECT_FLOAT_EQ(starg_fps(1), 0.8f * 2000000.0f);
    EXPECT_FLOAT_EQ(oflowmn_fps(1), 0.2f * 2000000.0f);
    EXPECT_FLOAT_EQ(sed_stlr(1), std::exp(-0.184f * 5.0f));
    // The area relation passes through both spillway levels.
    EXPECT_NEAR(br2(1), std::log10(1.2f) / std::log10(1.5f), 1e-5f);
    // Area is br1 x volume^br2. The exponent is log 1.2 / log 1.5, about 0.45, from the area ratio
    // 120/100 and the volume ratio 300/200. Putting each volume back in must return its own area.
    EXPECT_NEAR(br1(1) * std::pow(res_evol(1), br2(1)), 120.0f, 0.01f);
    EXPECT_NEAR(br1(1) * std::pow(res_pvol(1), br2(1)), 100.0f, 0.01f);
    EXPECT_FLOAT_EQ(wshd_resfr, 1.0f);
    // With a single reservoir read, the basin sums equal its own amounts: 2,100,000 m3 of water
    // and 2,100,000 x 0.0004 = 840 of sediment.
    EXPECT_FLOAT_EQ(wshd_resv, 2100000.0f);
    EXPECT_FLOAT_EQ(wshd_ressed, 2100000.0f * 0.0004f);
    EXPECT_FALSE(io::is_open(105));
    // Units 101 and 351 belong to the monthly and the daily outflow file. Outflow method 2 uses
    // neither, so both stay closed although the records name the files.
    EXPECT_FALSE(io::is_open(101));
    EXPECT_FALSE(io::is_open(351));
}

TEST_F(ReadresTest, ATitleOnlyGivesTheDefaultReservoir) {
    read_reservoir({"Reservoir without data"});
    EXPECT_EQ(res_sub(1), 1);
    EXPECT_EQ(ndtargr(1), 15);
    EXPECT_FLOAT_EQ(res_pvol(1), 600000000.0f);
    EXPECT_FLOAT_EQ(res_evol(1), 666000000.0f);
    EXPECT_FLOAT_EQ(res_psa(1), 4800.0f);
    EXPECT_FLOAT_EQ(res_esa(1), 7200.0f);
    EXPECT_FLOAT_EQ(evrsv(1), 0.6f);
    // The exponent is -0.184 x 10, so a missing RES_D50 counts as 10.
    EXPECT_FLOAT_EQ(sed_stlr(1), std::exp(-1.84f));
    EXPECT_FLOAT_EQ(starg_fps(1), 600000000.0f);
    // The default levels would give log 1.5 / log 1.11, about 3.9, as the exponent. The fixed 0.9
    // is expected instead, and br1 is then fitted to the principal level alone, so the relation
    // does not return the emergency area of 7200.
    EXPECT_FLOAT_EQ(br2(1), 0.9f);
    EXPECT_FLOAT_EQ(br1(1), 4800.0f / std::pow(600000000.0f, 0.9f));
}

TEST_F(ReadresTest, AnEmergencyVolumeAloneGivesThePrincipalVolume) {
    std::vector<std::string> r = reservoir_records("    0");
    // Only the emergency volume is left of the three volumes. The principal volume is then nine
    // tenths of it: 0.9 x 100 = 90 x 10^4 m3, or 900,000 m3.
    r[5] = "100.0";
    r[7] = "0.0";
    r[8] = "0.0";
    read_reservoir(r);
    EXPECT_FLOAT_EQ(res_pvol(1), 900000.0f);
    EXPECT_FLOAT_EQ(res_evol(1), 1000000.0f);
}

TEST_F(ReadresTest, MonthlyOutflowsAreConvertedIncludingAShortLastRecord) {
    write_file("lake1_mon.dat", lines({"Measured monthly outflow, m3/s", "1 2 3 4 5 6 7 8 9 10 11 12",
                                      "2 2 2 2 2 2 2 2 2 2 2 2", "5 5 5"}));
    read_reservoir(reservoir_records("    1"));
    // The indices of res_out are reservoir, month and year, with one record of the file for each
    // year.
    EXPECT_FLOAT_EQ(res_out(1, 1, 1), 86400.0f);
    EXPECT_FLOAT_EQ(res_out(1, 12, 1), 12.0f * 86400.0f);
    EXPECT_FLOAT_EQ(res_out(1, 6, 2), 2.0f * 86400.0f);
    // The record cut short by the end of the file keeps its months, in m3
    // per day like the others; the months it does not reach stay 0.
    EXPECT_FLOAT_EQ(res_out(1, 3, 3), 5.0f * 86400.0f);
    EXPECT_EQ(res_out(1, 4, 3), 0.0f);
    EXPECT_EQ(res_out(1, 1, 4), 0.0f);
    EXPECT_FALSE(io::is_open(101));
}

TEST_F(ReadresTest, AtMostTheSimulatedYearsPlusTwoAreRead) {
    std::vector<std::string> outflows = {"title"};
    // The January value carries the number of its year, so a skipped or repeated record would show
    // up as a wrong value in year 4.
    for (int year = 1; year <= 6; ++year) outflows.push_back(std::to_string(year) + " 1 1 1 1 1 1 1 1 1 1 1");
    write_file("lake1_mon.dat", lines(outflows));
    nbyr = 2;
    read_reservoir(reservoir_records("    1"));
    EXPECT_FLOAT_EQ(res_out(1, 1, 4), 4.0f * 86400.0f);
    // The array has room for a fifth year. The 0 found there therefore shows that reading stopped
    // at 2 + 2 = 4 years and not at the end of the array.
    EXPECT_EQ(res_out.extent(3), 5);
    EXPECT_EQ(res_out(1, 1, 5), 0.0f);
}

TEST_F(ReadresTest, AMissingMeasuredOutflowFileStopsTheRun) {
    for (const char* method : {"    1", "    3"}) {
        SCOPED_TRACE(method);
        // Each pass begins with a new store, so the second method does not lean on values the
        // first one left. The reader is called directly here because the stop has to happen inside
        // stop_message().
        create_store();
        i = 1;
        open_file(105, "lake1.res", lines(reservoir_records(method)));
        const std::string message = stop_message([] { readres(); });
        // The fifth character of the method field is its digit: 1 needs the monthly file, 3 the
        // daily one.
        EXPECT_NE(message.find(method[4] == '1' ? "lake1_mon.dat" : "lake1_day.dat"), std::string::npos) << message;
        // The reader stopped before its normal end, so its units are closed here before the next
        // pass opens unit 105 again.
        io::close_all();
    }
}

// An outflow method that is none of the five stops at its record: the
// reservoir would keep every drop above the emergency spillway; so do a
// negative initial volume, whose surface area has no value, and a returning
// share of the water use outside 0 to 1, which would create or lose water. A subbasin
// that the configuration does not hold stops, at its record, once the whole
// configuration has numbered its subbasins: the reservoir would take its
// rain and evaporation from a subbasin slot without HRUs.
TEST_F(ReadresTest, ASubbasinOrOutflowMethodOutsideItsRangeStopsAtItsRecord) {
    struct Case {
        int record;  // index into the records
        const char* value;
        const char* expected;
    };
    const Case cases[] = {{1, "    6", "lake1.res line 2: the subbasin of the reservoir RES_SUB is 6, but the configuration has 5 subbasins"},
                          {13, "    5", "lake1.res line 14: the outflow method IRESCO is 5: it must be 0"},
                          {13, "   -1", "lake1.res line 14: the outflow method IRESCO is -1: it must be 0"},
                          {8, "-50.0", "lake1.res line 9: the initial volume RES_VOL is -50 (10^4 m3): it must not be negative"},
                          {36, "  1.5", "lake1.res line 37: the returning share of the consumptive use WURTNF is 1.5: it must lie within 0 and 1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        create_store();
        // The check of the subbasins works on what earlier reads have noted. Without this reset a
        // reservoir of the previous pass could be the one that stops.
        detail::forget_reservoir_subbasins();
        i = 1;
        std::vector<std::string> r = reservoir_records("    0");
        r[static_cast<std::size_t>(c.record)] = c.value;
        open_file(105, "lake1.res", lines(r));
        // The method, volume and share cases stop inside readres(). Subbasin 6 passes the read and
        // stops in the second call, which still names the file and line although the read is over.
        const std::string message = stop_message([] {
            readres();
            detail::require_reservoir_subbasins(5);
        });
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        io::close_all();
    }
    // The last subbasin and the last method are accepted.
    create_store();
    detail::forget_reservoir_subbasins();
    std::vector<std::string> r = reservoir_records("    4");
    r[1] = "    5";
    read_reservoir(r);
    detail::require_reservoir_subbasins(5);
    EXPECT_EQ(res_sub(1), 5);
    EXPECT_EQ(iresco(1), 4);
}

TEST_F(ReadresTest, TheDailyOutflowFileStaysOpenAtItsFirstDay) {
    write_file("lake1_day.dat", lines({"Measured daily outflow", "  1250", "  1300"}));
    read_reservoir(reservoir_records("    3"));
    ASSERT_TRUE(io::is_open(351));
    float outflow = 0.0f;
    // The field has no decimal point, so the format supplies two decimals: 1250 is read as 12.50.
    // The second day would give 13.00, so the value also shows that only the title was consumed.
    io::read_fmt(351, "(f8.2)", outflow);
    EXPECT_FLOAT_EQ(outflow, 12.5f);
}

class ReadlwqTest : public tavisk::testing::BasinReaderTest {
protected:
    // The lake reader needs the volume and area relation that the reservoir reader normally
    // provides, so they are set by hand. Slot 2 is used so that slot 1 can show that other
    // reservoirs stay untouched.
    void SetUp() override {
        BasinReaderTest::SetUp();
        i = 2;
        res_vol(2) = 2100000.0f;
        br1(2) = 0.002f;
        br2(2) = 0.9f;
    }
};

TEST_F(ReadlwqTest, ReadsSettlingRatesAndStartsTheNutrientAndPesticideMasses) {
    open_file(106, "lake2.lwq",
              lines({"Lake water quality",
                     "Nutrients",
                     "    5 ires1",
                     "   10 ires2",
                     "10.0 psetlr1",
                     "8.0 psetlr2",
                     "5.5 nsetlr1",
                     "5.0 nsetlr2",
                     "0.0 chlar",
                     "0.5 seccir",
                     "0.1 orgpi",
                     "0.05 solpi",
                     "0.5 orgni",
                     "1.2 no3i",
                     "0.1 nh3i",
                     "0.01 no2i",
                     "Pesticide",
                     "3.0 lkpst_conc",
                     "0.0 lkpst_rea",
                     "0.02",
                     "0",
                     "0",
                     "0",
                     "0",
                     "12.0 lkspst_conc"}));
    readlwq();
    EXPECT_EQ(ires1(2), 5);
    EXPECT_EQ(ires2(2), 10);
    // Settling rates are given per year and held per day, hence the division by 365.
    EXPECT_FLOAT_EQ(psetlr(1, 2), 10.0f / 365.0f);
    EXPECT_FLOAT_EQ(nsetlr(2, 2), 5.0f / 365.0f);
    // A concentration in mg/L equals g/m3, so volume times concentration over 1000 is kg:
    // 2,100,000 x 0.1 / 1000 = 210 kg. The pesticide mass below is formed without the division by
    // 1000.
    EXPECT_FLOAT_EQ(res_orgp(2), 2100000.0f * 0.1f / 1000.0f);
    EXPECT_FLOAT_EQ(res_no3(2), 2100000.0f * 1.2f / 1000.0f);
    EXPECT_FLOAT_EQ(res_no2(2), 2100000.0f * 0.01f / 1000.0f);
    EXPECT_FLOAT_EQ(lkpst_mass(2), 3.0f * 2100000.0f);
    // The bed pesticide over a blank active depth starts with the default
    // depth of 0.03 m instead of vanishing.
    EXPECT_FLOAT_EQ(lkspst_act(2), 0.030f);
    // The bed volume is the surface area from the area relation, turned from hectares to m2 by
    // 10,000, times the active depth. The concentration of 12.0 then gives the mass.
    EXPECT_FLOAT_EQ(lkspst_mass(2), 12.0f * 0.030f * 0.002f * std::pow(2100000.0f, 0.9f) * 10000.0f);
    EXPECT_GT(lkspst_mass(2), 0.0f);
    // A 0 in the file counts as missing for chlorophyll and for the pesticide reaction rate, which
    // take 1.0 and 0.007. The given 0.5 and 0.02 are kept.
    EXPECT_FLOAT_EQ(chlar(2), 1.0f);
    EXPECT_FLOAT_EQ(seccir(2), 0.5f);
    EXPECT_FLOAT_EQ(lkpst_rea(2), 0.007f);
    EXPECT_FLOAT_EQ(lkpst_vol(2), 0.02f);
    EXPECT_FALSE(io::is_open(106));
}

TEST_F(ReadlwqTest, AReservoirWithoutALakeFileGetsTheDefaultsAndNoNutrients) {
    lwqdef();
    EXPECT_FLOAT_EQ(chlar(2), 1.0f);
    EXPECT_FLOAT_EQ(seccir(2), 1.0f);
    EXPECT_FLOAT_EQ(lkpst_rea(2), 0.007f);
    EXPECT_FLOAT_EQ(lkpst_vol(2), 0.01f);
    EXPECT_FLOAT_EQ(lkpst_stl(2), 1.0f);
    EXPECT_FLOAT_EQ(lkpst_rsp(2), 0.002f);
    EXPECT_FLOAT_EQ(lkpst_mix(2), 0.001f);
    EXPECT_FLOAT_EQ(lkspst_rea(2), 0.05f);
    EXPECT_FLOAT_EQ(lkspst_bry(2), 0.002f);
    EXPECT_FLOAT_EQ(lkspst_act(2), 0.030f);
    EXPECT_EQ(lkpst_conc(2), 0.0f);
    EXPECT_EQ(res_orgn(2), 0.0f);
    EXPECT_EQ(lkspst_mass(2), 0.0f);
    EXPECT_EQ(ires1(2), 0);
    // Reservoir 1 is left as it was.
    EXPECT_EQ(chlar(1), 0.0f);
}

TEST_F(ReadlwqTest, ALakeWithoutAFileAfterOneWithAFileStartsWithoutPesticide) {
    // A rerun whose reservoir has lost its lake file: the masses of the
    // first reading do not carry over.
    open_file(106, "lake2.lwq", lines({"Lake", "Nutrients", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0",
                                       "0", "0", "0", "0", "Pesticide", "3.0 lkpst_conc"}));
    readlwq();
    // Makes sure the first reading really left a mass, since otherwise the zeros checked below
    // would prove nothing.
    EXPECT_GT(lkpst_mass(2), 0.0f);
    zero0();
    zero1();
    zero2a();
    zero2b();
    zeroini();
    // The resets come first and lwqdef() last, the order in which a rerun would reach a reservoir
    // without a lake file.
    lwqdef();
    EXPECT_EQ(lkpst_mass(2), 0.0f);
    EXPECT_EQ(lkspst_mass(2), 0.0f);
}

TEST_F(ReadlwqTest, AnEmptyLakeFileIsAccepted) {
    open_file(106, "empty.lwq", "");
    readlwq();
    lwqdef();
    EXPECT_EQ(res_no3(2), 0.0f);
    EXPECT_EQ(lkspst_mass(2), 0.0f);
    EXPECT_FLOAT_EQ(seccir(2), 1.0f);
}

}  // namespace
