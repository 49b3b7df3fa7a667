// The title blocks, heading lines and column maps of the table files, the
// pesticide heading, and the closing of the files at the end of a call.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "input/input.hpp"
#include "output/output.hpp"
#include "output_fixture.hpp"
#include "platform/io.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

// Fixed left part of each heading line, before the selectable columns. The widths are 42, 34, 37
// and 19 characters, so the first value heading starts at column 43, 35, 38 and 20. The column
// numbers in the tests below build on these widths, so changing a text here shifts them.
const std::string hru_fixed = "LULC HRU      GIS  SUB  MGT  MON   AREAkm2";
const std::string subbasin_fixed = "       SUB      GIS  MON   AREAkm2";
const std::string reach_fixed = "       RCH      GIS   MON     AREAkm2";
const std::string reservoir_fixed = "           RES  MON";

// A text right-aligned in `width` characters.
std::string right(const std::string& text, std::size_t width) { return std::string(width - text.size(), ' ') + text; }

// A column-map line: heading (12), 12 blanks, column (4), 4 blanks, width (4).
std::string map_line(const std::string& heading12, int column, int width) {
    // The line is 36 characters long when the caller has padded the heading to 12. Each number
    // must fit in four characters: right() subtracts unsigned sizes, so a longer text would wrap
    // around instead of giving a negative padding.
    return heading12 + std::string(12, ' ') + right(std::to_string(column), 4) + "    " + right(std::to_string(width), 4);
}

// Fixture that opens the output units and fills the code lists before a test calls headout(). The
// tests then change the lists or options they are about and read the written files back by name.
class HeadoutTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        // The store must be allocated before select_all() writes into its arrays. create() also
        // resets the scalars that carry over between tests, among them isproj, iprp and npmx.
        create();
        for (const auto& [unit, name] : std::vector<std::pair<int, std::string>>{
                 {3, "output.hru"}, {4, "output.wtr"}, {7, "output.rch"}, {8, "output.rsv"}, {11, "rch.dat"},
                 {12, "hru.dat"}, {13, "sub.dat"}, {14, "rsv.dat"}, {9995, "output.pst"}, {9996, "output.sub"},
                 {20, "output2.rch"}, {21, "output2.hru"}, {22, "output2.rsv"}})
            io::open_output(unit, name);
        select_all();
    }
    // The default lists: every code of each table.
    void select_all() {
        // Each list becomes the identity, so position k selects code k. The counts set below say
        // how much of a list is in use: a test that shortens the selection changes the first
        // entries and the count, and leaves the old codes behind them.
        for (int k = 1; k <= 70; ++k) ipdvas(k) = k;
        for (int k = 1; k <= 21; ++k) ipdvab(k) = k;
        for (int k = 1; k <= 42; ++k) ipdvar(k) = k;
        itots = 70;
        itotb = 21;
        itotr = 42;
    }
};

TEST_F(HeadoutTest, TitleBlockWithTheDateAndTimeOfTheCall) {
    // The date and time parts follow the order of Fortran's DATE_AND_TIME: year, month, day, then
    // hour, minute and second from index 5. The values are single digits to show the padding to
    // two characters, as in " 3/ 7/2026".
    values(1) = 2026;
    values(2) = 3;
    values(3) = 7;
    values(5) = 9;
    values(6) = 5;
    values(7) = 4;
    const std::string line1 = "Upper Aar test basin";
    const std::string line3 = "third line of the title, twenty pieces of four characters make eighty characters";
    for (int k = 1; k <= 60; ++k) title(k) = "";
    for (std::size_t k = 0; k < line1.size(); k += 4) title(static_cast<int>(k / 4 + 1)) = line1.substr(k, 4);
    // The loop runs to a fixed 80, so line3 must be exactly 80 characters long. With a text
    // shorter than 76, substr would throw once k passed its end.
    for (std::size_t k = 0; k < 80; k += 4) title(static_cast<int>(k / 4 + 41)) = line3.substr(k, 4);
    headout();

    const std::vector<std::string> lines = lines_of("output.hru");
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[0], "1");
    // The version line in columns 5 to 84, then from column 105 the date
    // month/day/year and, after five blanks, hour:minute:second.
    std::string version(80, ' ');
    // The 23 characters are the text that create() puts into prog; the two must be changed
    // together.
    version.replace(0, 23, "KOLV  test version line");
    EXPECT_EQ(lines[1], "    " + version + std::string(20, ' ') + " 3/ 7/2026      9: 5: 4");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "    " + line1 + std::string(80 - line1.size(), ' '));
    EXPECT_EQ(lines[4], "    " + std::string(80, ' '));
    EXPECT_EQ(lines[5], "    " + line3);
    // Every table file of the call starts with the same block.
    for (const char* file : {"output.sub", "output.rch", "output.rsv", "output.wtr"}) {
        const std::vector<std::string> other = lines_of(file);
        // Stops the test before begin() + 6 could run past the end of a short file.
        ASSERT_GE(other.size(), 6u) << file;
        EXPECT_EQ(std::vector<std::string>(other.begin(), other.begin() + 6),
                  std::vector<std::string>(lines.begin(), lines.begin() + 6))
            << file;
    }
}

TEST_F(HeadoutTest, ThreeSelectedHruCodesHeadedAndMappedInListOrder) {
    // The codes are deliberately out of numeric order, so sorting them would fail the test.
    // Entries 4 to 70 still hold their default codes, and itots = 3 must keep them out.
    ipdvas(1) = 5;
    ipdvas(2) = 1;
    ipdvas(3) = 22;
    itots = 3;
    headout();
    const std::vector<std::string> lines = lines_of("output.hru");
    // Six lines of title block, two empty lines and the heading line.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines[8], hru_fixed + "     PETmm  PRECIPmm    WYLDmm");
    // The map gives the column of a code in the full table, not its place in this shortened
    // heading. Code 5 is headed first, yet maps to 43 + 10 * 4 = 83; code 1 maps to 43 and code 22
    // to 43 + 10 * 21 = 253.
    EXPECT_EQ(lines_of("hru.dat"), (std::vector<std::string>{map_line("     PETmm  ", 83, 10),
                                                             map_line("  PRECIPmm  ", 43, 10),
                                                             map_line("    WYLDmm  ", 253, 10)}));
    EXPECT_FALSE(io::is_open(12));  // each map is closed once written
}

TEST_F(HeadoutTest, DefaultSelectionHeadsEveryColumnInTableOrder) {
    headout();
    const std::string hru = lines_of("output.hru").back();
    ASSERT_EQ(hru.size(), 42u + 70u * 10u);
    // Code k is headed at 43 + 10 * (k - 1), so the offsets 27 and 69 below pick codes 28 and 70.
    // The other tables follow the same rule with their own start and width.
    EXPECT_EQ(columns(hru, 43, 10), "  PRECIPmm");
    EXPECT_EQ(columns(hru, 43 + 10 * 27, 10), "SOLARMJ/m2");
    EXPECT_EQ(columns(hru, 43 + 10 * 69, 10), " WTAB SOLm");

    const std::string sub = lines_of("output.sub").back();
    ASSERT_EQ(sub.size(), 34u + 21u * 10u);
    EXPECT_EQ(sub.substr(0, 34), subbasin_fixed);
    EXPECT_EQ(columns(sub, 35 + 10 * 16, 10), "LATNO3kg/h");
    EXPECT_EQ(columns(sub, 35 + 10 * 20, 10), " DOXQ mg/L");

    const std::string rch = lines_of("output.rch").back();
    ASSERT_EQ(rch.size(), 37u + 42u * 12u);
    EXPECT_EQ(rch.substr(0, 37), reach_fixed);
    EXPECT_EQ(columns(rch, 38, 12), "  FLOW_INcms");
    EXPECT_EQ(columns(rch, 38 + 12 * 41, 12), "  CMETAL#3kg");

    // Reservoirs and ponds have no selection: all 41 and 40 headings.
    const std::string rsv = lines_of("output.rsv").back();
    ASSERT_EQ(rsv.size(), 19u + 41u * 12u);
    EXPECT_EQ(rsv.substr(0, 19), reservoir_fixed);
    EXPECT_EQ(columns(rsv, 20 + 12 * 29, 12), "SECCHIDEPTHm");
    const std::string wtr = lines_of("output.wtr").back();
    ASSERT_EQ(wtr.size(), 42u + 40u * 10u);
    EXPECT_EQ(columns(wtr, 43 + 10 * 39, 10), " SOIL_ETmm");

    EXPECT_EQ(lines_of("hru.dat").size(), 70u);
    EXPECT_EQ(lines_of("sub.dat").size(), 21u);
    EXPECT_EQ(lines_of("rch.dat").size(), 42u);
    // The reservoir map has 18 lines although the heading has 41 columns. The other three maps
    // have one line per selected code.
    EXPECT_EQ(lines_of("rsv.dat").size(), 18u);
    EXPECT_EQ(lines_of("rsv.dat").front(), map_line("    VOLUMEm3", 20, 12));
}

// Every mapped column is where a full row of the table prints the value: a
// row written with the row format and value k = k + 0.5 shows k + 0.5 in the
// field at the mapped column.
TEST_F(HeadoutTest, MapColumnsAreWhereTheRowsPrintTheirValues) {
    headout();
    struct Table {
        const char* name;
        FArray<std::int32_t, 1>* column;
        int values;
        int width;
        std::string row;
    };
    std::vector<float> v(70);
    // The half makes each value distinct and exact in a float, and it survives the rounding of the
    // row formats. A field read at a neighbour's column therefore cannot pass.
    for (int k = 1; k <= 70; ++k) v[static_cast<std::size_t>(k - 1)] = static_cast<float>(k) + 0.5f;
    const auto span = [&v](int n) { return std::span<const float>(v.data(), static_cast<std::size_t>(n)); };
    // The fields before the values take 6+4+1+8+1+4+10 = 34 characters, so code 1 prints at column
    // 35. The 1x after the 18th value moves the later ones: code 19 prints at 35 + 180 + 1 = 216.
    const std::string sub_row = io::write_internal("('BIGSUB',i4,1x,i8,1x,i4,e10.5,18f10.3,1x,e10.5,2f10.3)", 3,
                                                   12345678, 7, 9.5f, span(21));
    const std::string reach_row =
        io::write_internal("('REACH ',i4,1x,i8,1x,i5,43e12.4)", 3, 12345678, 7, 9.5f, span(42));
    const std::string reservoir_row = io::write_internal("('RES   ',i8,1x,i4,41e12.4)", 1, 7, span(41));
    for (const Table& table : {Table{"subbasin", &icolb, 21, 10, sub_row}, Table{"reach", &icolr, 42, 12, reach_row},
                               Table{"reservoir", &icolrsv, 41, 12, reservoir_row}}) {
        for (int k = 1; k <= table.values; ++k) {
            const std::string field = columns(table.row, (*table.column)(k), table.width);
            // If the mapped column lies beyond the row, columns() returns a message instead of a
            // field. strtof reads that as 0, so the comparison fails and shows the message.
            EXPECT_FLOAT_EQ(std::strtof(field.c_str(), nullptr), static_cast<float>(k) + 0.5f)
                << table.name << " code " << k << ": field \"" << field << "\"";
        }
    }
    // An HRU row holds its values one column right of the column in the
    // map, which is the column of the heading.
    const std::string hru_row = io::write_internal(
        "(a4,i5,1x,i8,1x,i4,1x,i4,1x,i4,e10.5,66f10.3,1x,           e10.5,1x,e10.5,2e10.3)", "CORN", 1, 12345678, 1,
        1, 7, 9.5f, span(70));
    const std::string hru_heading = lines_of("output.hru").back();
    for (int k = 1; k <= 70; ++k) {
        EXPECT_EQ(columns(hru_heading, icols(k), 10), right(std::string(heds(k).trimmed()).substr(0, 10), 10));
        // The row format has further 1x blanks after value 66, so the shift of one column no
        // longer holds from code 67 on: its heading is at 703 and its value at 705.
        if (k <= 66) {
            EXPECT_FLOAT_EQ(std::strtof(columns(hru_row, icols(k) + 1, 10).c_str(), nullptr),
                            static_cast<float>(k) + 0.5f)
                << "HRU code " << k;
        }
    }
    // The map lines show those columns: the subbasin codes past the fixed
    // fields and the last reach code.
    const std::vector<std::string> sub = lines_of("sub.dat");
    // Index 18 is code 19. The map gives 216, where the value prints, while its heading starts at
    // 215; in the same way code 21 is mapped to 236 but headed at 235.
    EXPECT_EQ(sub[18], map_line("CHOLAmic/L  ", 216, 10));
    EXPECT_EQ(sub[20], map_line(" DOXQ mg/L  ", 236, 10));
    EXPECT_EQ(lines_of("rch.dat")[41], map_line("  CMETAL#3kg", 530, 12));
}

TEST_F(HeadoutTest, SecondScenarioFilesOnlyWithProjectOptionOne) {
    // Option 1 comes last, so the second files are still unwritten when options 0 and 2 expect
    // them empty.
    for (const int option : {0, 2, 1}) {
        // Without the rewind the primary files would gather the blocks of three calls and the
        // second files that of one, and the comparison under option 1 would fail.
        for (const int unit : {3, 7, 8, 20, 21, 22}) io::rewind(unit);
        // headout() closes the map units, so they have to be opened again before each further
        // call.
        for (const auto& [unit, name] : std::vector<std::pair<int, std::string>>{
                 {11, "rch.dat"}, {12, "hru.dat"}, {13, "sub.dat"}, {14, "rsv.dat"}})
            io::open_output(unit, name);
        isproj = option;
        headout();
        for (const auto& [primary, second] : std::vector<std::pair<std::string, std::string>>{
                 {"output.hru", "output2.hru"}, {"output.rch", "output2.rch"}, {"output.rsv", "output2.rsv"}}) {
            if (option == 1)
                EXPECT_EQ(lines_of(second), lines_of(primary)) << second;
            else
                EXPECT_TRUE(lines_of(second).empty()) << second << " with isproj " << option;
        }
    }
}

TEST_F(HeadoutTest, PesticideHeading) {
    iprp = 0;
    headout();
    EXPECT_TRUE(lines_of("output.pst").empty());

    for (const auto& [unit, name] : std::vector<std::pair<int, std::string>>{
             {11, "rch.dat"}, {12, "hru.dat"}, {13, "sub.dat"}, {14, "rsv.dat"}})
        io::open_output(unit, name);
    iprp = 1;
    npmx = 2;
    // npno lists pesticide numbers, and pname is indexed by that number, not by the position in
    // the list. Numbers 3 and 17 in positions 1 and 2 tell the two apart.
    npno(1) = 3;
    npno(2) = 17;
    pname(3) = "atrazine";
    pname(17) = "metolachlor-long1";  // 17 characters: the heading shows 16
    headout();
    const std::vector<std::string> lines = lines_of("output.pst");
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "1");
    const std::string gap(13, ' ');
    EXPECT_EQ(lines[6], "Pesticide loadings to main channel by HRU");
    EXPECT_EQ(lines[7], "");
    // Each pesticide takes two columns of 17 characters, soluble and sorbed, so its number and its
    // name appear twice.
    EXPECT_EQ(lines[8], "Pesticide #" + gap + "  3 " + gap + "  3 " + gap + " 17 " + gap + " 17");
    EXPECT_EQ(lines[9], "Pesticide name:      atrazine         atrazine         metolachlor-long metolachlor-long");
    const std::string pair = "SOLUBLE mg       SORBED mg";
    EXPECT_EQ(lines[10], "  HRU YEAR MON       " + pair + std::string(8, ' ') + pair);
}

TEST_F(HeadoutTest, PesticideHeadingWithoutPesticides) {
    // The value 2 shows that the heading does not depend on iprp being exactly 1. With no
    // pesticides the same eleven lines are written, the last three cut back to their fixed
    // beginnings.
    iprp = 2;
    npmx = 0;
    headout();
    const std::vector<std::string> lines = lines_of("output.pst");
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[8], "Pesticide #");
    EXPECT_EQ(lines[9], "Pesticide name:      ");
    EXPECT_EQ(lines[10], "  HRU YEAR MON");
}

// A code list with a zero between its codes, through the master-file reader:
// counted as 2, headed and mapped as its codes 5 and 7 in list order.
class SelectionThroughTheReader : public OutputTest {};

TEST_F(SelectionThroughTheReader, ZeroBetweenTheCodes) {
    copy_fixture();
    // Both lists are edited in the copied master file before getallo() and readfile() run, so the
    // codes and counts come from the reader and not from the test.
    set_line("file.cio", 65, "  5  0  7  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0");
    set_line("file.cio", 69, "  5  0  7  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0");
    getallo();
    allocate_parms();
    readfile();
    ASSERT_EQ(itots, 2);
    ASSERT_EQ(itotr, 2);
    // This test does not go through create(), so it sets these scalars itself; they could
    // otherwise hold values from an earlier test.
    iscen = 1;
    iprp = 0;
    headout();
    EXPECT_EQ(lines_of("output.hru").back(), hru_fixed + "     PETmm SW_INITmm");
    EXPECT_EQ(lines_of("hru.dat"),
              (std::vector<std::string>{map_line("     PETmm  ", 83, 10), map_line(" SW_INITmm  ", 103, 10)}));
    EXPECT_EQ(lines_of("output.rch").back(), reach_fixed + "  SED_INtons" + "SEDCONCmg/kg");
    // Codes 5 and 7 map to 38 + 12 * 4 = 86 and 38 + 12 * 6 = 110: the zero between them takes no
    // column and no map line.
    EXPECT_EQ(lines_of("rch.dat"),
              (std::vector<std::string>{map_line("  SED_INtons", 86, 12), map_line("SEDCONCmg/kg", 110, 12)}));
    EXPECT_EQ(output::selected_codes(ipdvas, itots).count, 2);
}

class CloseFilesTest : public OutputTest {};

TEST_F(CloseFilesTest, ClosesTheListedUnitsAndKeepsWhatStaysOpen) {
    create();
    nrgage = 2;
    // Of the weather names just rfile(1) and rhfile are filled, matching the two weather units,
    // 101 and 138, that are expected to be closed.
    rfile(1) = "rain1.pcp";
    rfile(2) = "";
    ntgage = 1;
    tfile(1) = "";
    slrfile = "";
    rhfile = "hum.hmd";
    wndfile = "";
    petfile = "";
    // The files are opened under names unlike those in the store, since closing goes by unit
    // number.
    for (const int unit : {101, 102, 119, 137, 138}) io::open_output(unit, "weather" + std::to_string(unit));
    const std::vector<int> listed = {141, 18, 84, 16, 17, 11123, 9996, 9995, 9999};
    for (const int unit : listed) io::open_output(unit, "file" + std::to_string(unit));
    io::open_output(19, "output2.std");
    // Written before the call, so there is a line that closefiles() has to bring to disk while
    // leaving the unit open.
    io::write_fmt(19, "('kept line')");

    closefiles();
    for (const int unit : listed) EXPECT_FALSE(io::is_open(unit)) << unit;
    EXPECT_FALSE(io::is_open(101));
    EXPECT_FALSE(io::is_open(138));
    // Blank names close nothing.
    for (const int unit : {102, 119, 137}) EXPECT_TRUE(io::is_open(unit)) << unit;
    // The second report stays open, but its lines are on disk.
    EXPECT_TRUE(io::is_open(19));
    EXPECT_EQ(file_lines(folder() / "output2.std"), std::vector<std::string>{"kept line"});
}

TEST_F(CloseFilesTest, WithoutWeatherFilesAndWithNothingOpen) {
    create();
    // With a gauge count of zero, unit 101 must stay open even though it is the unit of the first
    // rain gauge.
    nrgage = 0;
    ntgage = 0;
    slrfile = "";
    rhfile = "";
    wndfile = "";
    petfile = "";
    io::open_output(101, "not-a-gauge");
    closefiles();  // closing units that are not open does nothing
    EXPECT_TRUE(io::is_open(101));
}

}  // namespace
}  // namespace tavisk::testing
