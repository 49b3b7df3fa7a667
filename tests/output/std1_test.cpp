// The input summary "input.std", the report's title page and the headings of
// "hyd.out" and "chan.deg": on the demo project (values that follow from its
// files) and on a hand-made store (options, missing HRUs, wide values).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/input.hpp"
#include "output/output.hpp"
#include "output_fixture.hpp"
#include "platform/io.hpp"
#include "platform/units.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

// The line that follows the first line equal to `heading`.
std::string line_after(const std::vector<std::string>& lines, const std::string& heading, int offset = 1) {
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (lines[k] == heading && k + static_cast<std::size_t>(offset) < lines.size())
            return lines[k + static_cast<std::size_t>(offset)];
    return "<no line \"" + heading + "\">";
}

// True when the lines of `block` stand one after the other in `lines`.
bool holds_block(const std::vector<std::string>& lines, const std::string& block) {
    std::vector<std::string> wanted;
    std::size_t start = 0;
    for (std::size_t end; (end = block.find('\n', start)) != std::string::npos; start = end + 1)
        wanted.push_back(block.substr(start, end - start));
    wanted.push_back(block.substr(start));
    for (std::size_t k = 0; k + wanted.size() <= lines.size(); ++k)
        if (std::equal(wanted.begin(), wanted.end(), lines.begin() + static_cast<std::ptrdiff_t>(k))) return true;
    return false;
}

class InputSummaryOfTheDemo : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        copy_folder(demo_project());
        io::open_output(9999, "stdio.out");
        getallo();
        allocate_parms();
        read_project();
        prog = "KOLV  test version line";
        std1();
        std2();
    }
};

TEST_F(InputSummaryOfTheDemo, TablesFollowFromTheProjectFiles) {
    const std::vector<std::string> lines = lines_of("input.std");
    // file.cio: 2 years; the subbasin files: 12.0 + 9.5 + 6.5 km2.
    EXPECT_EQ(lines.at(6), "         Number of years in run:    2");
    EXPECT_EQ(lines.at(7), "         Area of watershed:       28.000 km2");

    // sub1.sub: 47.22 degrees, 360 m, 3 HRUs, no pond, bands or wetland;
    // sub2.sub and sub2.pnd: 47.25, 430 m, 2 HRUs, a pond and three bands.
    const std::string sub_heading = "          Sub Latitude  Elev(m) #HRUs Ponds Elevbnds Wetlnd";
    EXPECT_EQ(line_after(lines, sub_heading, 1), "            1    47.22   360.00     3                   ");
    const std::string sub2 = line_after(lines, sub_heading, 2);
    EXPECT_EQ(columns(sub2, 10, 4), "   2");
    EXPECT_EQ(columns(sub2, 14, 18), "    47.25   430.00");
    EXPECT_EQ(columns(sub2, 32, 6), "     2");
    EXPECT_EQ(columns(sub2, 41, 1), "x");  // pond fraction 0.25
    EXPECT_EQ(columns(sub2, 48, 1), "x");  // first band fraction 0.35
    EXPECT_EQ(columns(sub2, 56, 1), " ");

    // HRU 4 (s2forest.hru): 0.65 of 9.5 km2 = 617.50 ha, slope 0.1, slope
    // length 25 m, overland roughness 0.3, ESCO 0.95, EPCO 1.0.
    const std::string table1 = line_after(
        lines,
        "          Sub   HRU   Area(ha) Slope SlpLgth(m) Ovrlnd_N CondII_CN TimeConc(hr) ESCO EPCO", 4);
    EXPECT_EQ(columns(table1, 10, 10), "   2     4");
    EXPECT_EQ(columns(table1, 20, 11), "     617.50");
    EXPECT_EQ(columns(table1, 31, 6), " 0.100");
    EXPECT_EQ(columns(table1, 37, 11), "      25.00");
    EXPECT_EQ(columns(table1, 48, 9), "    0.300");
    EXPECT_EQ(columns(table1, 80, 10), " 0.95 1.00");

    // HRU 6 is the town (s3urban): the urban mark.
    const std::string table3 =
        line_after(lines,
                   "          Sub   HRU   Area(ha) Urban Irrig DrainTiles Pothole Pstcide Biomix", 6);
    EXPECT_EQ(columns(table3, 10, 10), "   3     6");
    EXPECT_EQ(columns(table3, 34, 1), "x");

    // Channel of subbasin 1: tributary of sub1.sub (4.5 km, 0.012, 2.5 m,
    // 1.0 mm/h, 0.05), main channel of rch1.rte (6.2 km, 0.0045, 5 m,
    // 0.6 m, 1.5 mm/h, 0.04).
    const std::string channel = line_after(lines, "         Tributary/Main Channel Characteristics", 3);
    EXPECT_EQ(channel,
              "            1        4.50 0.012     2.50      1.0000 0.050       6.20 0.004     5.00     0.60      "
              "1.5000 0.040");

    // "chan.deg": its heading, then reach 1 of rch1.rte.
    const std::vector<std::string> dimensions = lines_of("chan.deg");
    ASSERT_EQ(dimensions.size(), 3u + 3u);
    EXPECT_EQ(dimensions[3], "   1      0.6000      5.0000      0.0045");
}

TEST_F(InputSummaryOfTheDemo, HeadingsOfHydOutAndChanDegAsRecorded) {
    const std::string hyd =
        "('  icode',t11,'ic',t14,'inum1',t20,'inum2',t26,'inum3',    t34,'subed',t41,'recmonps',t50,'reccnstps',"
        "t61,'flow(m^3)',       t73,'sed(t)',t85,'orgn(kg)',t97,'orgp(kg)',t109,'nitrate(kg)',    t121,'sol.p(kg)',"
        "t133,'sol.pst(mg)',t145,'sor.pst(mg)')";
    EXPECT_EQ(text_of("hyd.out"), recorded_no_items_output(hyd) + "\n");
    const std::string chan =
        "(/,' Initial Dimen',' Channel Dimensions ',/,' Reach',       '    Depth (m)','  Width (m)','  Slope (m/m)')";
    const std::string text = text_of("chan.deg");
    const std::string recorded = recorded_no_items_output(chan) + "\n";
    EXPECT_EQ(text.substr(0, recorded.size()), recorded);
}

class InputSummary : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        create();
        for (const auto& [unit, name] : std::vector<std::pair<int, std::string>>{
                 {1, "input.std"}, {2, "output.std"}, {16, "chan.deg"}, {19, "output2.std"}, {11123, "hyd.out"}})
            io::open_output(unit, name);
        nbyr = 3;
        da_km = 12.5f;
        igen = 0;
        pcpsim = 1;
        tmpsim = 2;
        ipet = 0;
        ievent = 0;
        idt = 0;
        irte = 0;
        ideg = 0;
        isubwq = 0;
        iwq = 0;
        icrk = 0;
        for (int k = 1; k <= 9; ++k) {
            idg(k) = 10 - k;
            rndseed(10 - k, 1) = 1000 + k;
        }
    }
};

TEST_F(InputSummary, OptionLinesAndSeeds) {
    igen = 4;
    pcpsim = 1;
    ievent = 2;
    idt = 30;
    ipet = 3;
    irte = 1;
    ideg = 1;
    isubwq = 1;
    iwq = 1;
    icrk = 1;
    std1();
    const std::vector<std::string> lines = lines_of("input.std");
    EXPECT_EQ(lines.at(8), "         Random number generator cycles:    4");
    EXPECT_EQ(lines.at(9), "");
    // The seed of the stream that the purpose map names, 14 wide after a blank.
    EXPECT_EQ(lines.at(10), "         Initial random number seed: wet/dry day prob   " + std::string(10, ' ') + "1001");
    EXPECT_EQ(lines.at(18), "         Initial random number seed: min temperature    " + std::string(10, ' ') + "1009");
    EXPECT_EQ(line_after(lines, "          Multiple gages read for watershed"),
              "             Subdaily rainfall data used, summarized every 30min");
    // Lines of literals alone, as the classic runtime writes them.
    for (const char* format :
         {"(/t10,'PET method used: read in values')",
          "(t11,'Subdaily rainfall data',/t11,'Runoff estimated with',        ' Green & Ampt method',/t11,'Daily "
          "stream routing')",
          "(t12,'Muskingum routing method')",
          "(t12,'Channel dimensions change due to deposition/degrad',         'ation')",
          "(t12,'Subbasin algae/CBOD loadings modeled')",
          "(t12,'In-stream nutrient transformations modeled using',           ' QUAL2E equations')",
          "(/t10,'Crack flow modeled')", "(t11,'Multiple gages simulated for watershed')"})
        EXPECT_TRUE(holds_block(lines, recorded_no_items_output(format))) << format;
}

TEST_F(InputSummary, OptionValuesOutsideTheListKeepOnlyTheSectionHeadings) {
    pcpsim = 0;
    tmpsim = 5;
    ipet = 9;
    ievent = 7;
    irte = 4;
    ideg = 2;
    isubwq = 3;
    iwq = 2;
    std1();
    const std::vector<std::string> lines = lines_of("input.std");
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 19, lines.end()),
              (std::vector<std::string>{"", "         Precipitation data used in run:", "",
                                        "         Temperature data used in run:", "",
                                        "         Rainfall/Runoff/Routing Option:"}));
}

TEST_F(InputSummary, TitlePageOnTheReportsAndDailyRainfall) {
    isproj = 1;
    std1();
    const std::vector<std::string> report = lines_of("output.std");
    ASSERT_EQ(report.size(), 8u);
    EXPECT_EQ(report[6], "         Number of years in run:    3");
    EXPECT_EQ(report[7], "         Area of watershed:       12.500 km2");
    EXPECT_EQ(lines_of("output2.std"), report);
    EXPECT_EQ(line_after(lines_of("input.std"), "          Multiple gages read for watershed"),
              "             Daily rainfall data used");
}

TEST_F(InputSummary, SubbasinWithoutHrusAndHruWithoutShare) {
    // Subbasin 1 has no HRU; the only HRU of subbasin 2 has a share of 0.
    subtot = 2;
    nhru = 1;
    hrutot(1) = 0;
    hru1(1) = 0;
    hrutot(2) = 1;
    hru1(2) = 1;
    hru_sub(1) = 2;
    hru_fr(1) = 0.0f;
    ch_l1(1) = 3.0f;
    pnd_fr(1) = 0.4f;
    wet_fr(1) = 0.0f;
    nro(1) = 1;
    icr(1) = 1;
    idplt(1, 1, 1) = 0;
    irte = 1;
    msk_co1 = 1.0f;
    msk_co2 = 0.0f;
    phi(10, 1) = 100.0f;  // K of 100 h: wider than f6.3
    phi(10, 2) = 2.5f;
    std2();
    const std::vector<std::string> lines = lines_of("input.std");
    const std::string sub_heading = "          Sub Latitude  Elev(m) #HRUs Ponds Elevbnds Wetlnd";
    const std::string sub1 = line_after(lines, sub_heading, 1);
    EXPECT_EQ(columns(sub1, 32, 6), "     0");
    // Blank marks; the two trailing blanks of the format end no record.
    EXPECT_EQ(sub1.substr(37), std::string(19, ' '));
    EXPECT_EQ(columns(line_after(lines, sub_heading, 2), 41, 1), "x");

    // The HRU without a plant shows BARR.
    const std::string cn = line_after(lines,
                                      "          Sub   HRU   Area(ha)  LULC      Soil    CN1    CN2    CN3  Wilting "
                                      "Point (mm H2O)  Field Capacity (mm H2O)  Saturation (mm H2O)");
    EXPECT_EQ(columns(cn, 33, 4), "BARR");

    // No tributary length without a first HRU or with a share of 0; the
    // Muskingum K keeps its field and overflows into asterisks.
    const std::string channel_heading =
        "          Sub  Length(km) Slope Width(m) Cond(mm/hr)     N Length(km) Slope Width(m) Depth(m) Cond(mm/hr)"
        "     N  MSK_K";
    const std::string channel1 = line_after(lines, channel_heading, 1);
    const std::string channel2 = line_after(lines, channel_heading, 2);
    EXPECT_EQ(columns(channel1, 16, 10), "      0.00");
    EXPECT_EQ(columns(channel2, 16, 10), "      0.00");
    ASSERT_EQ(channel1.size(), 118u);
    EXPECT_EQ(channel1.substr(112), "******");
    EXPECT_EQ(channel2.substr(112), " 2.500");
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("NaN"), std::string::npos) << line;
        EXPECT_EQ(line.find("Infinity"), std::string::npos) << line;
    }
}

TEST_F(InputSummary, NoSubbasinsHrusOrReaches) {
    std2();
    const std::vector<std::string> lines = lines_of("input.std");
    // Seven headings of two or three lines, each after a blank line.
    EXPECT_EQ(lines.size(), 3u + 3u + 3u + 3u + 3u + 3u + 2u + 2u);
    EXPECT_TRUE(lines_of("chan.deg").empty());
}

TEST_F(InputSummary, CropCodeOfTheCurrentPlant) {
    nhru = 1;
    hru_sub(1) = 1;
    nro(1) = 2;
    icr(1) = 1;
    idplt(2, 1, 1) = 4;
    cpnm(4) = "CORN";
    snam(1) = "Harrowby silt loam";
    std2();
    const std::string cn = line_after(lines_of("input.std"),
                                      "          Sub   HRU   Area(ha)  LULC      Soil    CN1    CN2    CN3  Wilting "
                                      "Point (mm H2O)  Field Capacity (mm H2O)  Saturation (mm H2O)");
    EXPECT_EQ(columns(cn, 33, 4), "CORN");
    EXPECT_EQ(columns(cn, 39, 8), "Harrowby");
}

}  // namespace
}  // namespace tavisk::testing
