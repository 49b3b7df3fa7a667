// The HRU, subbasin, reach, sediment and impoundment tables and the
// average-annual pesticide summary, on a store filled by hand. Every value is
// set so that its rule gives k + 0.125 for code k (a number that every format
// prints exactly), so a value found in another column or from another source
// shows at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "output/output.hpp"
#include "output_fixture.hpp"
#include "platform/io.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

// The text of value x in a 10- or 12-wide field, as the row formats print it.
std::string fixed10(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%10.3f", x);
    return text;
}
// k + 0.125 in the exponent fields: 0.dddddE+02 without its leading 0 in
// e10.5, 0.dddE+02 in e10.3, 0.dddd in e12.4 (every such k has two digits).
std::string exp10_5_two_digits(int k) { return "." + std::to_string(k) + "125E+02"; }
// k + 0.5 in e12.4 (the reach and sediment values, where k + 0.125 would
// need rounding): 0.k500E+01 or 0.kk50E+02.
std::string exp12_4(int k) {
    return k < 10 ? "  0." + std::to_string(k) + "500E+01" : "  0." + std::to_string(k) + "50E+02";
}

float code_value(int k) { return static_cast<float>(k) + 0.125f; }
float reach_value(int k) { return static_cast<float>(k) + 0.5f; }

class TablesTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        create();
        for (const auto& [unit, name] : std::vector<std::pair<int, std::string>>{
                 {2, "output.std"}, {3, "output.hru"}, {4, "output.wtr"}, {7, "output.rch"}, {84, "output.sed"},
                 {9996, "output.sub"}, {20, "output2.rch"}, {21, "output2.hru"}})
            io::open_output(unit, name);
        for (int k = 1; k <= 70; ++k) ipdvas(k) = k;
        for (int k = 1; k <= 21; ++k) ipdvab(k) = k;
        for (int k = 1; k <= 42; ++k) ipdvar(k) = k;
        itots = 70;
        itotb = 21;
        itotr = 42;
        ipdhru(1) = 2;  // HRU 2 alone is printed
        itoth = 1;
        header();  // the column maps
        nhru = 2;
        subtot = 1;
        iyr = 2004;
        leapyr = 0;
        ilog = 0;
        // HRU 2 of subbasin 1, growing corn.
        ihru = 2;
        inum1 = 1;
        hru_sub(2) = 1;
        hrugis(2) = 12345;
        nmgt(2) = 7;
        hru_km(2) = 0.5f;
        hru_ha(2) = 50.0f;
        nro(2) = 1;
        icr(2) = 1;
        idplt(1, 1, 2) = 4;
        cpnm(4) = "CORN";
        subgis(1) = 678;
        sub_km(1) = 2.5f;
        rch_dakm(1) = 4.0f;
    }

    // The day variables of HRU 2 such that value k of its daily row is
    // k + 0.125 (item 66, the daily yield, is always 0).
    void fill_hru_day() {
        const int j = 2;
        hru_ha(j) = 2.0f;
        subp(j) = code_value(1);
        snofall = code_value(2);
        snomlt = code_value(3);
        aird(j) = code_value(4);
        pet_day = code_value(5);
        etday = code_value(6);
        sol_cnsw(j) = code_value(7);
        sol_sw(j) = code_value(8);
        sepbtm(j) = code_value(9);
        rchrg(j) = code_value(10);
        gwseep = code_value(11);
        revapday = code_value(12);
        shallirr(j) = code_value(13);
        deepirr(j) = code_value(14);
        shallst(j) = code_value(15);
        deepst(j) = code_value(16);
        surfq(j) = code_value(17);
        tloss = code_value(19);
        qday = code_value(18) - tloss;  // -1
        latq(j) = code_value(20);
        gw_q(j) = code_value(21);
        qdr(j) = code_value(22);
        cnday(j) = code_value(23);
        tmpav(j) = code_value(24);
        tmx(j) = code_value(25);
        tmn(j) = code_value(26);
        sol_tmp(2, j) = code_value(27);
        hru_ra(j) = code_value(28);
        sedyld(j) = code_value(29) * 2.0f;  // t over 2 ha
        usle = code_value(30);
        fertn = code_value(31);
        fertp = code_value(32);
        auton = code_value(33);
        autop = code_value(34);
        grazn = code_value(35);
        grazp = code_value(36);
        cfertn = code_value(37);
        cfertp = code_value(38);
        no3pcp = code_value(39);
        fixn = code_value(40);
        rmn2tl = code_value(41);
        hmntl = code_value(42);
        rwntl = code_value(43);
        rmptl = code_value(44);
        hmptl = code_value(45);
        rmp1tl = code_value(46);
        roctl = code_value(47);
        wdntl = code_value(48);
        nplnt(j) = code_value(49);
        pplnt(j) = code_value(50);
        sedorgn(j) = code_value(51);
        sedorgp(j) = code_value(52);
        sedminpa(j) = 50.0f;
        sedminps(j) = 3.125f;
        surqno3(j) = code_value(54);
        latno3(j) = code_value(55);
        percn(j) = code_value(56);
        no3gw(j) = code_value(57);
        surqsolp(j) = code_value(58);
        minpgw(j) = code_value(59);
        strsw(j) = 1.0f - code_value(60);
        strstmp(j) = 1.0f - code_value(61);
        strsn(j) = 1.0f - code_value(62);
        strsp(j) = 1.0f - code_value(63);
        bio_ms(j) = code_value(64);
        laiday(j) = code_value(65);
        bactrop = 60.0f;
        bactsedp = 7.125f;
        bactrolp = 60.0f;
        bactsedlp = 8.125f;
        wtab(j) = code_value(69);
        wtabelo = code_value(70);
    }
};

// Where value k of a full HRU row starts: the map's column plus one (the
// heading stands one column left of its values), and one more for each
// blank that the format puts before values 67 and 68.
int hru_value_column(int k) { return icols(k) + 1 + (k >= 67 ? 1 : 0) + (k >= 68 ? 1 : 0); }

TEST_F(TablesTest, DailyHruRowPutsEveryCodeInItsMappedColumn) {
    fill_hru_day();
    iida = 45;
    hruday();
    const std::vector<std::string> lines = lines_of("output.hru");
    ASSERT_EQ(lines.size(), 1u);
    const std::string& row = lines[0];
    EXPECT_EQ(row.size(), 745u);
    EXPECT_EQ(row.substr(0, 43), "CORN    2    12345    1    7   45.50000E+00");
    for (int k = 1; k <= 66; ++k)
        EXPECT_EQ(columns(row, hru_value_column(k), 10), k == 66 ? fixed10(0.0) : fixed10(code_value(k))) << "code " << k;
    EXPECT_EQ(columns(row, hru_value_column(67), 10), exp10_5_two_digits(67));
    EXPECT_EQ(columns(row, hru_value_column(68), 10), exp10_5_two_digits(68));
    EXPECT_EQ(columns(row, hru_value_column(69), 10), " 0.691E+02");
    EXPECT_EQ(columns(row, hru_value_column(70), 10), " 0.701E+02");
    EXPECT_EQ(row[703], ' ');  // the blank before value 67
}

TEST_F(TablesTest, MonthlyHruRowTakesSumsMeansOverTheMonthsDaysAndStates) {
    fill_hru_day();
    // Item of hrumono behind each code whose month value is a sum (or, for
    // the codes marked, a sum over the month's days).
    const int items[71] = {0,  1,  2,  3,  22, 25, 12, 21, 0,  11, 9,  8,  7,  23, 24, 0,  0,  19, 4,
                           13, 5,  6,  10, 20, 57, 55, 56, 30, 58, 14, 61, 45, 46, 28, 29, 26, 27, 17,
                           18, 54, 47, 52, 49, 50, 53, 51, 43, 44, 48, 40, 42, 35, 36, 67, 37, 38, 41,
                           65, 39, 66, 31, 32, 33, 34, 0,  0,  0,  63, 64, 0,  0};
    const bool mean[71] = {false, false, false, false, false, false, false, true, false, false, false, false,
                           false, false, false, false, false, false, false, false, false, false, false, true,
                           true,  true,  true,  true,  true};
    mo_chk = 2;
    leapyr = 0;
    idlast = 29;  // a whole February of a leap year, as the month close counts it
    for (int k = 1; k <= 70; ++k)
        if (items[k] > 0) hrumono(items[k], 2) = mean[k] ? code_value(k) * 29.0f : code_value(k);
    // States at the time of the row; biomass in t/ha and the yield the crop
    // would give now: (1 - 0.5) x 64125 kg/ha / 1000 x 0.5 = 16.03125 t/ha.
    bio_ms(2) = 64125.0f;
    rwt(2) = 0.5f;
    hvstiadj(2) = 0.5f;
    hrumon();

    const std::vector<std::string> lines = lines_of("output.hru");
    ASSERT_EQ(lines.size(), 1u);
    const std::string& row = lines[0];
    EXPECT_EQ(row.substr(0, 43), "CORN    2    12345    1    7    2.50000E+00");
    for (int k = 1; k <= 65; ++k)
        EXPECT_EQ(columns(row, hru_value_column(k), 10), fixed10(code_value(k))) << "code " << k;
    EXPECT_EQ(columns(row, hru_value_column(66), 10), "    16.031");
    EXPECT_EQ(columns(row, hru_value_column(67), 10), exp10_5_two_digits(67));
    EXPECT_EQ(columns(row, hru_value_column(68), 10), exp10_5_two_digits(68));
    EXPECT_EQ(columns(row, hru_value_column(69), 10), " 0.000E+00");  // no water table in a period row
    EXPECT_EQ(columns(row, hru_value_column(70), 10), " 0.000E+00");
}

// The daily means of a period row (here code 24, the mean air temperature)
// are the period's sums over the days simulated in it: a July of which 18
// days were simulated, whole Februaries and an April, a first year from day
// 100, a whole leap year. The average annual divides the yearly sums by 365.4.
TEST_F(TablesTest, HruPeriodMeansDivideByTheDaysSimulated) {
    ipdvas(1) = 24;
    itots = 1;
    nhru = 2;
    hrumono(57, 2) = 73.5f;
    struct MonthCase {
        std::int32_t month, days;
        const char* printed;
    };
    const std::vector<MonthCase> months = {
        {7, 18, "     4.083"}, {2, 28, "     2.625"}, {2, 29, "     2.534"}, {4, 30, "     2.450"}};
    for (const MonthCase& c : months) {
        mo_chk = c.month;
        idlast = c.days;  // as the month close leaves it
        hrumon();
    }
    hruyro(57, 2) = 730.8f;
    id1 = 100;
    i = 365;
    hruyr();  // 730.8 / 266
    id1 = 1;
    i = 366;
    hruyr();  // 730.8 / 366
    hruaao(57, 2) = 730.8f;
    float years = 9.5f;
    hruaa(years);  // 730.8 / 365.4
    const std::vector<std::string> lines = lines_of("output.hru");
    ASSERT_EQ(lines.size(), months.size() + 3);
    for (std::size_t n = 0; n < months.size(); ++n)
        EXPECT_EQ(columns(lines[n], 44, 10), months[n].printed) << "month " << months[n].month;
    EXPECT_EQ(columns(lines[4], 44, 10), "     2.747");
    EXPECT_EQ(columns(lines[5], 44, 10), "     1.997");
    EXPECT_EQ(columns(lines[6], 44, 10), "     2.000");
    EXPECT_EQ(columns(lines[4], 30, 4), "2004");
    EXPECT_EQ(columns(lines[6], 30, 4), " 9.5");  // the number of years of the average
}

TEST_F(TablesTest, AverageAnnualHruRowHasTheYearCountAndItsOwnExponentFields) {
    fill_hru_day();
    for (int k = 1; k <= 70; ++k) hruaao(k, 2) = 0.0f;
    hruaao(63, 2) = code_value(67);  // persistent bacteria: a fixed field here
    hruaao(64, 2) = code_value(68);
    bio_aams(2) = code_value(64);
    lai_aamx(2) = code_value(65);
    yldaa(2) = code_value(66);
    float years = 12.0f;
    hruaa(years);
    const std::string row = lines_of("output.hru").at(0);
    EXPECT_EQ(row.size(), 745u);
    EXPECT_EQ(columns(row, 30, 4), "12.0");
    for (int k = 64; k <= 68; ++k) EXPECT_EQ(columns(row, 44 + 10 * (k - 1), 10), fixed10(code_value(k))) << k;
    // Values 69 and 70 follow a blank, in exponent form with five digits.
    EXPECT_EQ(row[723], ' ');
    EXPECT_EQ(columns(row, 725, 10), ".00000E+00");
    EXPECT_EQ(columns(row, 735, 11), " .00000E+00");
    EXPECT_EQ(columns(row, 8, 2), " 2");
}

TEST_F(TablesTest, NegativeValueInAnExponentFieldPrintsAsterisks) {
    fill_hru_day();
    bactrop = -1.0f;
    bactsedp = -66.125f;  // value 67 is -67.125
    hru_km(2) = -0.5f;
    hruday();
    const std::string row = lines_of("output.hru").at(0);
    EXPECT_EQ(columns(row, 34, 10), "**********");
    EXPECT_EQ(columns(row, hru_value_column(67), 10), "**********");
    EXPECT_EQ(columns(row, hru_value_column(68), 10), exp10_5_two_digits(68));
}

TEST_F(TablesTest, ProjectOptionTwoPutsTheYearRightAfterTheLastPrintedValue) {
    fill_hru_day();
    isproj = 2;
    ipdvas(1) = 5;
    ipdvas(2) = 1;
    ipdvas(3) = 22;
    itots = 3;
    iida = 45;
    hruday();
    float years = 9.5f;
    hruaa(years);
    ipdvar(1) = 2;
    ipdvar(2) = 6;
    itotr = 2;
    for (int k = 1; k <= 54; ++k) rchdy(k, 1) = reach_value(k);
    rchday();
    const std::vector<std::string> hru = lines_of("output.hru");
    ASSERT_EQ(hru.size(), 2u);
    EXPECT_EQ(hru[0], "CORN    2    12345    1    7   45.50000E+00     5.125     1.125    22.125 2004");
    EXPECT_EQ(hru[1].substr(29), " 9.5.50000E+00     0.000     0.000     0.000 2004");
    const std::vector<std::string> reach = lines_of("output.rch");
    ASSERT_EQ(reach.size(), 1u);
    EXPECT_EQ(reach[0], "REACH    1      678    45  0.4000E+01  0.2500E+01  0.6500E+01 2004");
    EXPECT_TRUE(lines_of("output2.hru").empty());
}

TEST_F(TablesTest, RowsGoWhereTheScenarioSendsThemAndOnlyForListedHrus) {
    fill_hru_day();
    ipdvas(1) = 1;
    itots = 1;
    ipdhru(1) = 2;
    itoth = 1;
    nhru = 3;
    hrumon();  // HRU 2 only
    ihru = 1;
    hruday();  // HRU 1 is not in the list
    ihru = 2;
    isproj = 1;
    iscen = 2;
    hruday();  // both runs of option 1: the second file
    isproj = 0;
    hruday();  // a later forecast scenario: no row
    EXPECT_EQ(lines_of("output.hru").size(), 1u);
    EXPECT_EQ(lines_of("output2.hru").size(), 1u);
    ASSERT_EQ(lines_of("output.hru")[0].substr(0, 9), "CORN    2");
    // The land cover of an HRU with no plant in the slot.
    idplt(1, 1, 2) = 0;
    isproj = 1;
    hruday();
    EXPECT_EQ(lines_of("output2.hru").at(1).substr(0, 4), "NOCR");
}

TEST_F(TablesTest, SubbasinRowsPutEveryCodeInItsMappedColumn) {
    const int sb = 1;
    sub_subp(sb) = code_value(1);
    sub_snom(sb) = code_value(2);
    sub_pet(sb) = code_value(3);
    sub_etday(sb) = code_value(4);
    sub_sw(sb) = code_value(5);
    sub_sep(sb) = code_value(6);
    sub_qd(sb) = code_value(7);
    sub_gwq(sb) = code_value(8);
    sub_wyld(sb) = code_value(9);
    sub_fr(sb) = 0.5f;
    da_ha = 200.0f;
    sub_sedy(sb) = code_value(10) * 100.0f;  // t over 100 ha
    sub_yorgn(sb) = code_value(11);
    sub_yorgp(sb) = code_value(12);
    sub_no3(sb) = code_value(13);
    sub_solp(sb) = code_value(14);
    sub_sedpa(sb) = 10.0f;
    sub_sedps(sb) = 5.125f;
    sub_latq(sb) = code_value(16);
    sub_latno3(sb) = code_value(17);
    sub_gwno3(sb) = code_value(18);
    sub_chl(sb) = code_value(19);
    sub_cbod(sb) = code_value(20);
    sub_dox(sb) = code_value(21);
    iida = 45;
    subday();
    // Items of submono behind codes 1 to 18 (5 is the soil water now).
    const int items[19] = {0, 1, 2, 5, 6, 0, 13, 3, 12, 4, 7, 8, 9, 10, 11, 14, 15, 16, 17};
    for (int k = 1; k <= 18; ++k)
        if (items[k] > 0) submono(items[k], sb) = code_value(k);
    mo_chk = 6;
    submon();

    const std::vector<std::string> lines = lines_of("output.sub");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 34), "BIGSUB   1      678   45.25000E+01");
    EXPECT_EQ(lines[1].substr(0, 24), "BIGSUB   1      678    6");
    for (int k = 1; k <= 21; ++k) {
        const std::string day = k == 19 ? exp10_5_two_digits(19) : fixed10(code_value(k));
        const std::string month = k == 19 ? ".00000E+00" : k > 19 ? fixed10(0.0) : fixed10(code_value(k));
        EXPECT_EQ(columns(lines[0], icolb(k), 10), day) << "code " << k;
        EXPECT_EQ(columns(lines[1], icolb(k), 10), month) << "code " << k;
    }
    EXPECT_EQ(lines[0].size(), 245u);
}

TEST_F(TablesTest, AreasOfZeroPrintNoInfinity) {
    // A subbasin without HRUs, handed over after subbasin 1's last HRU: its
    // own row, with no sediment yield.
    subtot = 2;
    inum1 = 2;
    sub_fr(2) = 0.0f;
    da_ha = 200.0f;
    sub_sedy(2) = 3.0f;
    ipdvab(1) = 10;
    itotb = 1;
    subday();
    const std::string row = lines_of("output.sub").at(0);
    EXPECT_EQ(row.substr(0, 10), "BIGSUB   2");
    EXPECT_EQ(columns(row, 35, 10), fixed10(0.0));
    // An HRU of no area (the reader refuses one; a hand-made store may hold
    // it): sediment and pond depths print 0.
    inum1 = 1;
    hru_ha(2) = 0.0f;
    sedyld(2) = 5.0f;
    pnd_fr(2) = 0.5f;
    pndpcp = 100.0f;
    ipdvas(1) = 29;
    itots = 1;
    hruday();
    impndday();
    EXPECT_EQ(columns(lines_of("output.hru").at(0), 44, 10), fixed10(0.0));
    EXPECT_EQ(columns(lines_of("output.wtr").at(0), 44, 10), fixed10(0.0));
    EXPECT_EQ(text_of("output.wtr").find("Inf"), std::string::npos);
}

TEST_F(TablesTest, ReachRowsPutEveryCodeInItsMappedColumnForTheDayAndTheMonth) {
    for (int k = 1; k <= 54; ++k) rchdy(k, 1) = reach_value(k);
    iida = 45;
    rchday();
    // Items of rchmono behind the codes; codes 1 to 4 and 7 are mean rates
    // over the 28 days of the month, 37 the bed pesticide of the last day.
    const int items[43] = {0,  1,  2,  10, 11, 3,  4,  5,  6,  7,  8,  9,  15, 16, 32, 33, 34, 35, 17, 18, 30, 31,
                           36, 37, 38, 39, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 0,  40, 41, 12, 13, 14};
    for (int k = 1; k <= 42; ++k) {
        const bool mean = k <= 4 || k == 7;
        if (items[k] > 0) rchmono(items[k], 1) = mean ? reach_value(k) * 28.0f : reach_value(k);
    }
    std::int32_t days = 28;
    mo_chk = 2;
    rchmon(days);
    const std::vector<std::string> lines = lines_of("output.rch");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 37), "REACH    1      678    45  0.4000E+01");
    for (const std::string& row : lines) {
        for (int k = 1; k <= 41; ++k) EXPECT_EQ(columns(row, icolr(k), 12), exp12_4(k)) << "code " << k;
        EXPECT_EQ(columns(row, 530, 12), exp12_4(42));
        EXPECT_EQ(row.size(), 541u);
    }
    EXPECT_FLOAT_EQ(rchmono(1, 1), reach_value(1) * 28.0f);  // the month keeps its sums
}

TEST_F(TablesTest, ReachYearPrintsMeanRatesAndFlowsCanPrintAsLogarithms) {
    ipdvar(1) = 1;
    ipdvar(2) = 2;
    ipdvar(3) = 5;
    itotr = 3;
    // A first year simulated from day 100 to day 365: 266 days.
    i = 365;
    id1 = 100;
    rchyro(1, 1) = 2.5f * 266.0f;
    rchyro(2, 1) = 266.0f;
    rchyro(3, 1) = 7.0f;  // sediment in, t: a total
    rchyr();
    EXPECT_EQ(idlast, 266);
    EXPECT_FLOAT_EQ(rchyro(1, 1), 2.5f * 266.0f);  // the year keeps its sums for the average annual
    EXPECT_FLOAT_EQ(rchyro(3, 1), 7.0f);
    // Daily flows of 0.5 and 100 m3/s as logarithms: 0 and 2.
    ilog = 1;
    rchdy(1, 1) = 0.5f;
    rchdy(2, 1) = 100.0f;
    rchdy(5, 1) = 3.0f;
    rchday();
    const std::vector<std::string> lines = lines_of("output.rch");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(37), "  0.2500E+01  0.1000E+01  0.7000E+01");
    EXPECT_EQ(columns(lines[0], 21, 5), " 2004");
    EXPECT_EQ(lines[1].substr(37), "  0.0000E+00  0.2000E+01  0.3000E+01");
}

// A run from day 100 of 2003 to day 200 of 2004: 266 days of 1 m3/s and
// 200 days of 3 m3/s. The average-annual flow is the mean of the 466 days,
// not the sum of the two yearly means over 466/365 years.
TEST_F(TablesTest, ReachAverageAnnualRatesAreMeansOverTheDaysSimulated) {
    ipdvar(1) = 2;
    itotr = 1;
    iprint = 0;
    nbyr = 2;
    nyskip = 0;
    idaf = 100;
    idal = 200;
    nres = 0;
    const std::int32_t first_year = 2003;
    struct Year {
        std::int32_t first, last;
        float flow;
    };
    const Year run_years[2] = {{100, 365, 1.0f}, {1, 200, 3.0f}};
    for (std::int32_t n = 1; n <= 2; ++n) {
        const Year& y = run_years[n - 1];
        curyr = n;
        iyr = first_year + n - 1;
        leapyr = iyr % 4 == 0 ? 0 : 1;
        id1 = y.first;
        i = y.last;
        mo_chk = 12;
        i_mo = n == 1 ? 1 : 7;
        rchyro(2, 1) = y.flow * static_cast<float>(y.last - y.first + 1);
        writea();
    }
    iyr = first_year + 2;  // as the year loop leaves it
    writeaa();
    const std::vector<std::string> lines = lines_of("output.rch");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(37), "  0.1000E+01");
    EXPECT_EQ(lines[1].substr(37), "  0.3000E+01");
    EXPECT_EQ(lines[2].substr(37), "  0.1858E+01");  // 866 / 466
}

TEST_F(TablesTest, SedimentRowsByParticleClassInEveryScenario) {
    const int day_items[12] = {5, 6, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52};
    const int sum_items[12] = {3, 4, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51};
    for (int n = 0; n < 12; ++n) {
        rchdy(day_items[n], 1) = reach_value(n + 10);
        rchaao(sum_items[n], 1) = reach_value(n + 30);
    }
    iscen = 2;  // a later forecast scenario writes no reach row, but sediment rows
    iida = 45;
    rchday();
    rseday();
    float years = 9.5f;
    rsedaa(years);
    EXPECT_TRUE(lines_of("output.rch").empty());
    const std::vector<std::string> lines = lines_of("output.sed");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 37), "REACH    1      678    45  0.4000E+01");
    EXPECT_EQ(lines[1].substr(0, 37), "REACH    1      678   9.5  0.4000E+01");
    for (int n = 0; n < 12; ++n) {
        EXPECT_EQ(columns(lines[0], 38 + 12 * n, 12), exp12_4(n + 10));
        EXPECT_EQ(columns(lines[1], 38 + 12 * n, 12), exp12_4(n + 30));
    }
    EXPECT_EQ(lines[0].size(), 37u + 12u * 12u);
}

TEST_F(TablesTest, ImpoundmentRowsOnlyForPondsWetlandsAndPotholes) {
    nhru = 5;
    for (int j = 1; j <= 5; ++j) {
        hru_ha(j) = 10.0f;
        hru_sub(j) = 1;
    }
    pnd_fr(1) = 0.005f;  // half a percent: no row
    pnd_fr(2) = 0.01f;
    ipot(3) = 3;
    wet_fr(4) = 0.02f;
    // HRU 2's pond holds 2000 m3 with 3 kg organic N: 1.5 mg/L; HRU 4's
    // wetland holds 1 m3, too little to show a concentration.
    pnd_vol(2) = 2000.0f;
    pnd_orgn(2) = 3.0f;
    wet_vol(4) = 1.0f;
    wet_orgn(4) = 3.0f;
    wtrmon(3, 2) = 5.0f;  // pond precipitation, mm
    hrumono(16, 2) = 2.25f;  // soil evaporation, mm
    mo_chk = 5;
    impndmon();
    // The day: 500 m3 of rain on the pond of 10 ha gives 5 mm.
    ihru = 2;
    pndpcp = 500.0f;
    iida = 130;
    impndday();
    ihru = 5;
    impndday();
    const std::vector<std::string> lines = lines_of("output.wtr");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(0, 9), "CORN    2");
    EXPECT_EQ(lines[1].substr(0, 9), "BARR    3");
    EXPECT_EQ(lines[2].substr(0, 9), "BARR    4");
    EXPECT_EQ(lines[3].substr(0, 9), "CORN    2");
    EXPECT_EQ(columns(lines[0], 44, 10), "     5.000");
    EXPECT_EQ(columns(lines[0], 44 + 70, 10), "0.2000E+04");  // the pond volume
    EXPECT_EQ(columns(lines[0], 44 + 80, 10), "     1.500");
    EXPECT_EQ(columns(lines[0], 44 + 390, 10), "     2.250");
    EXPECT_EQ(columns(lines[2], 44 + 220, 10), "     0.000");
    EXPECT_EQ(columns(lines[3], 44, 10), "     5.000");
    EXPECT_EQ(columns(lines[3], 30, 4), " 130");
    EXPECT_EQ(lines[0].size(), 443u);
}

TEST_F(TablesTest, PesticideSummaryPerHectareAndBasinAmounts) {
    npmx = 1;
    npno(1) = 7;
    pname(7) = "ATRAZINE 4L";
    wpstaao(1, 1) = 12.5f;
    wpstaao(1, 2) = 0.25f;
    wpstaao(1, 3) = 1.0f / 65536.0f;  // 15.2587890625 mg/ha
    wpstaao(1, 4) = 0.0f;
    wshd_pstap(1) = 0.5f;
    wshd_pstdg(1) = 0.125f;
    nhru = 3;
    hrupest(1) = 1;
    hrupest(3) = 1;
    hru_dafr(1) = 0.25f;
    hru_dafr(2) = 0.25f;
    hru_dafr(3) = 0.5f;
    for (int j = 1; j <= 3; ++j) sol_nly(j) = 2;
    sol_pst(1, 1, 1) = 1.0f / 1024.0f;
    sol_pst(1, 1, 2) = 1.0f / 512.0f;
    sol_pst(1, 2, 1) = 5.0f;  // no pesticide flag: not counted
    sol_pst(1, 3, 1) = 1.0f / 1024.0f;
    plt_pst(1, 1) = 1.0f / 256.0f;
    plt_pst(1, 2) = 5.0f;
    pestw();
    const std::string pad(19, ' ');
    const std::vector<std::string> expected = {
        "",
        "AVERAGE ANNUAL PESTICIDE SUMMARY DATA, PESTICIDE #  7: ATRAZINE 4L     ",
        pad + "APPLIED =     500000.0000 mg/ha",
        pad + "DECAYED =     125000.0000 mg/ha",
        pad + "IN SURFACE RUNOFF ENTERING STREAM (DISSOLVED) =         12.5000 mg/ha",
        pad + "IN SURFACE RUNOFF ENTERING STREAM (SORBED) =          0.2500 mg/ha",
        pad + "LEACHED OUT OF SOIL PROFILE =         15.2588 mg/ha",
        pad + "IN LATERAL FLOW ENTERING STREAM =          0.0000 mg/ha",
        "",
        // 0.25 x 1/256 kg/ha; 0.25 x (1/1024 + 1/512) + 0.5 x 1/1024 kg/ha.
        pad + "FINAL AMOUNT OF PESTICIDE ON PLANT =        976.5625 mg/ha",
        pad + "FINAL AMOUNT OF PESTICIDE IN GROUND =       1220.7031 mg/ha",
    };
    EXPECT_EQ(lines_of("output.std"), expected);

    // A later forecast scenario has no report: the totals are still scaled.
    iscen = 2;
    pestw();
    EXPECT_FLOAT_EQ(wshd_pstap(1), 500000.0f * 1000000.0f);
    EXPECT_EQ(lines_of("output.std").size(), expected.size());
    npmx = 0;
    iscen = 1;
    pestw();
    EXPECT_EQ(lines_of("output.std").size(), expected.size());
}

}  // namespace
}  // namespace tavisk::testing
