// The standard report: the yearly section heading (std3), the final summary
// (stdaa), and the choice of report file by scenario.
#include <gtest/gtest.h>

#include <cstdlib>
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

// Format text for the three heading lines of the basin table: each "/" outside quotes starts a new
// line, and "t" with a number moves to that column. Spacing inside the quotes shows up in the
// expected lines.
const std::string basin_line_heading =
    "(' UNIT',t36,'PERCO',t44,'TILE',t71,'WATER',t80,'SED',t87,     'NO3',t94,'NO3',t101,'NO3',t108,'NO3',t119,'N',"
    "t127,              'P       P',                                                      /,' TIME',t9,'PREC',t16,"
    "'SURQ',t23,'LATQ',t31,'GWQ',t37,          'LATE',t47,'Q',t52,'SW',t59,'ET',t66,'PET',t71,'YIELD',t78,       "
    "'YIELD',t86,'SURQ',t93,'LATQ',t100,'PERC',t107,'CROP',t113,       'ORGANIC',t121,'SOLUBLE',t129,'ORGANIC',/,"
    "t9,'(mm)',t16,'(mm)'    ,t23,'(mm)',t30,'(mm)',t37,'(mm)',t44,'(mm)',t51,'(mm)',t58,      '(mm)',t65,'(mm)',"
    "t72,'(mm)',t77,'(t/ha)',t85,                    '-----------------(kg nutrient/ha)------------------')";

// Splits at each newline and keeps what follows the last one as a line too: "a\nb" gives two
// lines, "a\n" gives "a" and "", and empty text gives one empty line. Recorded heading text has no
// closing newline, so no extra line appears in the expected report.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

// Fixture with both report files open, so a test can check where the report went and also that the
// other file stayed empty.
class ReportTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        create();
        io::open_output(2, "output.std");
        io::open_output(19, "output2.std");
        // Blank the title lines before setting the first, so that the heading shows "Test"
        // followed by two lines of blanks, as plain_title() expects.
        for (int k = 1; k <= 60; ++k) title(k) = "";
        title(1) = "Test";
    }
    // The plain title: "1", then the version line in columns 5 to 84 alone.
    std::vector<std::string> plain_title() const {
        // The version text has 23 characters, so replacing the first 23 of 80 blanks keeps the
        // width at 80. Trailing blanks count, because the tests compare whole lines.
        std::string version(80, ' ');
        version.replace(0, 23, "KOLV  test version line");
        return {"1", "    " + version, "", "    Test" + std::string(76, ' '), "    " + std::string(80, ' '),
                "    " + std::string(80, ' ')};
    }
};

// Compares the whole heading line by line: six title lines, the year line, a blank line and the
// three column heading lines.
TEST_F(ReportTest, YearSectionHeading) {
    curyr = 2;
    std3();
    std::vector<std::string> expected = plain_title();
    expected.push_back("Annual Summary for Watershed in year    2 of simulation");
    expected.push_back("");
    for (const std::string& line : split_lines(recorded_no_items_output(basin_line_heading))) expected.push_back(line);
    EXPECT_EQ(lines_of("output.std"), expected);
    EXPECT_TRUE(lines_of("output2.std").empty());
}

// Runs the report steps under two settings of isproj with iscen at 2, and tells from the line
// counts which file received output.
TEST_F(ReportTest, ReportFileByScenario) {
    curyr = 1;
    iscen = 2;
    isproj = 1;  // the second run of the pair: "output2.std"
    std3();
    EXPECT_TRUE(lines_of("output.std").empty());
    // Eleven lines are one full yearly heading: 6 of title, 2 for the year line and its blank, 3
    // of column headings.
    EXPECT_EQ(lines_of("output2.std").size(), 11u);

    isproj = 0;  // a later forecast cycle: no report
    std3();
    stdaa();
    EXPECT_TRUE(lines_of("output.std").empty());
    // Still eleven: neither std3 nor stdaa added to the heading written before isproj was cleared.
    EXPECT_EQ(lines_of("output2.std").size(), 11u);
}

// Adds one HRU and numbered averages to the store, so that a printed number reveals which item it
// came from.
class FinalSummaryTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        nhru = 1;
        hru_sub(1) = 1;
        hru_km(1) = 0.072f;
        cn2(1) = 77.0f;
        sol_sumfc(1) = 213.0f;
        usle_ls(1) = 0.47f;
        snam(1) = "Harrowby silt loam";
        nro(1) = 1;
        icr(1) = 1;
        // Plant number 0 stands for no plant, which the crop and HRU tables show as BARR.
        idplt(1, 1, 1) = 0;
        nrot(1) = 2;
        ipot(1) = 0;
        aairr(1) = 0.0f;
        mcr = 3;
        // Item 39 becomes 39.3 and item 104 becomes 104.3, so a value printed beside the wrong
        // label cannot match. The reservoir items run from 201 to 207, clear of this range.
        for (int n = 1; n <= 112; ++n) wshdaao(n) = static_cast<float>(n) + 0.3f;
        for (int k = 1; k <= 7; ++k) resdata(k) = 200.0f + static_cast<float>(k);
    }
    // The number after the "=" of the next line from `from` that holds `label`;
    // moves `from` past that line.
    static float value_after(const std::vector<std::string>& lines, std::size_t& from, const std::string& label) {
        // The search resumes at `from`, which lets repeated labels such as "WATER =" be told apart
        // by their order in the report.
        for (; from < lines.size(); ++from) {
            const std::size_t at = lines[from].find(label);
            if (at == std::string::npos) continue;
            // Counts from the label's end instead of looking for the first "=", since the REVAP
            // label holds one inside "=>". For "ET =" found at 4, this gives 4 + 4 - 1 = 7 and the
            // number is read from 8.
            const std::size_t equals = at + label.size() - 1;  // the label ends with its "="
            const float value = std::strtof(lines[from].c_str() + equals + 1, nullptr);
            ++from;
            return value;
        }
        // The failure does not stop the test, but `from` is now at the end, so the labels after
        // this one are reported as missing too.
        ADD_FAILURE() << "no line with " << label;
        return -1.0f;
    }
};

TEST_F(FinalSummaryTest, BasinValuesUnderTheirLabels) {
    // These two totals lie outside the numbered items; they are expected beside "P LEACHED =" and
    // "P UPTAKE =".
    wshd_plch = 0.5f;
    wshd_pup = 0.75f;
    stdaa();
    const std::vector<std::string> lines = lines_of("output.std");
    // Labels in order, with the item of the average-annual basin record
    // (item n holds n + 0.3) or the total that stands beside each.
    const std::vector<std::pair<std::string, float>> shown = {
        {"PRECIP =", 1.3f},  // f8.1
        {"SNOW FALL =", 39.3f},
        {"SNOW MELT =", 36.3f},
        {"SUBLIMATION =", 37.3f},
        {"SURFACE RUNOFF Q =", 3.3f},
        {"LATERAL SOIL Q =", 4.3f},
        {"TILE Q =", 109.3f},
        {"GROUNDWATER (SHAL AQ) Q =", 104.3f},
        {"REVAP (SHAL AQ => SOIL/PLANTS) =", 105.3f},
        {"DEEP AQ RECHARGE =", 106.3f},
        {"TOTAL AQ RECHARGE =", 107.3f},
        {"TOTAL WATER YLD =", 6.3f},
        {"PERCOLATION OUT OF SOIL =", 5.3f},
        {"ET =", 7.3f},
        {"PET =", 108.3f},
        {"TRANSMISSION LOSSES =", 38.3f},
        {"TOTAL SEDIMENT LOADING =", 12.3f},
        // ponds
        {"EVAPORATION =", 19.3f},
        {"SEEPAGE =", 20.3f},
        {"RAINFALL ON POOL =", 21.3f},
        {"WATER =", 22.3f},
        {"SEDIMENT =", 13.3f},
        {"WATER =", 23.3f},
        {"SEDIMENT =", 14.3f},
        // reservoirs
        {"EVAPORATION =", 201.0f},
        {"SEEPAGE =", 202.0f},
        {"RAINFALL ON RESERVOIR =", 203.0f},
        {"WATER =", 204.0f},
        {"SEDIMENT =", 205.0f},
        {"WATER =", 206.0f},
        {"SEDIMENT =", 207.0f},
        // yield losses from ponds and reservoirs
        {"WATER =", 33.3f},
        {"SEDIMENT =", 15.3f},
        {"WATER =", 34.3f},
        {"SEDIMENT =", 11.3f},
        // nutrients
        {"ORGANIC N =", 40.3f},
        {"ORGANIC P =", 41.3f},
        {"NO3 YIELD (SQ) =", 42.3f},
        {"NO3 YIELD (SSQ) =", 45.3f},
        {"SOL P YIELD =", 43.3f},
        {"NO3 LEACHED =", 46.3f},
        {"P LEACHED =", 0.5f},
        {"N UPTAKE =", 44.3f},
        {"P UPTAKE =", 0.75f},
        {"NO3 YIELD (GWQ) =", 110.3f},
    };
    // One position is carried through the whole list, so the entries of `shown` must stay in
    // report order, with no two on the same line.
    std::size_t from = 0;
    for (const auto& [label, value] : shown) EXPECT_FLOAT_EQ(value_after(lines, from, label), value) << label;
    EXPECT_EQ(lines.at(6), "    FINAL VALUES");
    EXPECT_EQ(lines.at(7), "");
}

// Writes the summary twice: first without irrigation or potholes, where their sections must be
// absent, then with both set.
TEST_F(FinalSummaryTest, IrrigationPotholesAndCrops) {
    stdaa();
    std::vector<std::string> lines = lines_of("output.std");
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("IRRIGATION"), std::string::npos);
        EXPECT_EQ(line.find("IMPOUNDED"), std::string::npos);
    }

    // Start the file again, because `at` takes the first match and would otherwise find the tables
    // of the first summary.
    io::rewind(2);
    aairr(1) = 50.0f;
    irn(1) = 2;
    ipot(1) = 1;
    mcr = 2;  // two crop slots: four numbers a line
    // The first index is the rotation year and the second the crop slot. Yield and biomass print
    // in pairs, slot 1 before slot 2; year 2 is left unset and prints zeros.
    yldn(1, 1, 1) = 1234.5f;
    bio_aahv(1, 1, 1) = 5000.3f;
    yldn(1, 2, 1) = 10.0f;
    bio_aahv(1, 2, 1) = 20.0f;
    hruaao(1, 1) = 812.25f;
    // Items 5 and 6 are printed as one sum: 10.0 + 2.5 = 12.50 in the column checked below.
    hruaao(5, 1) = 10.0f;
    hruaao(6, 1) = 2.5f;
    spadyo = 1.5f;
    stdaa();
    lines = lines_of("output.std");
    // Gives the index of the first line holding the text; callers add an offset to step over the
    // column headings to the data.
    const auto at = [&lines](const std::string& text) {
        for (std::size_t k = 0; k < lines.size(); ++k)
            if (lines[k].find(text) != std::string::npos) return k;
        ADD_FAILURE() << "no line with " << text;
        return lines.size() - 1;
    };
    EXPECT_EQ(lines.at(at("IRRIGATION - AVE. ANNUAL") + 4),
              std::string(11, ' ') + "     1" + std::string(9, ' ') + "   2" + std::string(13, ' ') + "  50.000");
    // The HRU has no plant: BARR on each of its two rotation years.
    const std::size_t crop = at(" BARR  HRU ");
    EXPECT_EQ(lines.at(crop), " BARR  HRU      1 Rot   1  1234.5    5000.3      10.0      20.0");
    EXPECT_EQ(lines.at(crop + 1), " BARR  HRU      1 Rot   2     0.0       0.0       0.0       0.0");
    // HRU statistics: precipitation, and lateral plus groundwater flow.
    const std::string hru = lines.at(at("HRU STATISTICS") + 5);
    // The soil name is cut to its first 8 characters and follows the crop code without a blank.
    EXPECT_EQ(columns(hru, 1, 23), "     1   1 BARRHarrowby");
    // The area of 0.072 km2 in exponent form, 8 characters wide without a leading zero.
    EXPECT_EQ(columns(hru, 24, 8), ".720E-01");
    EXPECT_EQ(columns(hru, 88, 8), "  812.25");
    EXPECT_EQ(columns(hru, 104, 8), "   12.50");
    // A missing heading yields the last index, so this also requires at least one line after the
    // heading.
    EXPECT_NE(at("OUTFLOW FROM IMPOUNDED WATER"), lines.size() - 1);
}

}  // namespace
}  // namespace tavisk::testing
