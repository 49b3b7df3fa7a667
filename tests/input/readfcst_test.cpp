// The forecast file and the atmospheric deposition file.
#include <gtest/gtest.h>

#include <cstdio>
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

// Twelve monthly values in fields of 6 columns.
std::string months(const std::vector<float>& values) {
    std::string text;
    for (const float value : values) {
        char cell[16];
        // A value must print in six characters, so from -99.99 to 999.99; a wider one would shift
        // the months after it out of their columns.
        std::snprintf(cell, sizeof cell, "%6.2f", static_cast<double>(value));
        text += cell;
    }
    return text;
}
std::string twelve(float value) { return months(std::vector<float>(12, value)); }

// One region block: heading, region number and the ten monthly records.
std::vector<std::string> region_block(const std::string& region, float dry_to_wet_january) {
    // In the months left at these defaults 0.3 is below 0.5, so the wet days follow from the two
    // probabilities and the 6 days given here are not used.
    std::vector<float> dry_to_wet(12, 0.3f);
    std::vector<float> wet_to_wet(12, 0.5f);
    std::vector<float> wet_days(12, 6.0f);
    std::vector<float> skew(12, 0.5f);
    dry_to_wet[0] = dry_to_wet_january;  // January: 0.2 then 0.6
    wet_to_wet[0] = 0.6f;
    dry_to_wet[3] = 0.5f;  // April: not below the wet-to-wet probability
    wet_to_wet[3] = 0.4f;
    wet_days[3] = 8.0f;
    dry_to_wet[5] = 0.0f;  // June: no probability and no wet day
    wet_days[5] = 0.0f;
    // The skews lie around the lower limit of 0.2: February and March below it, May exactly on it,
    // the other months above it.
    skew[1] = -0.5f;
    skew[2] = 0.1f;
    skew[4] = 0.2f;
    // The order is the order of the file: maximum and minimum temperature, their standard
    // deviations, precipitation total and its standard deviation, skew, the two probabilities and
    // the wet days.
    return {"Forecast region", region,       twelve(20.0f), twelve(8.0f),       twelve(3.0f),       twelve(2.5f),
            twelve(62.0f),     twelve(9.0f), months(skew),  months(dry_to_wet), months(wet_to_wet), months(wet_days)};
}

class ReadfcstTest : public tavisk::testing::BasinReaderTest {
protected:
    void read_forecast(const std::vector<std::string>& records) {
        open_file(109, "forecast.dat", lines(records));
        readfcst();
    }
};

TEST_F(ReadfcstTest, ACountOfZeroReadsNoBlock) {
    read_forecast({"Forecast data", "     0"});
    EXPECT_EQ(ftmpmx(1, 1), 0.0f);
    EXPECT_EQ(fpr_w(3, 1, 1), 0.0f);
    EXPECT_FALSE(io::is_open(109));
}

TEST_F(ReadfcstTest, FillsARegionAndCompletesItsWetDayStatistics) {
    // The title and the count are followed by two blocks of 12 lines, so records[4] is the maximum
    // temperature line of the first block.
    std::vector<std::string> records = {"Forecast data", "     2"};
    for (const std::string& record : region_block("     0", 0.2f)) records.push_back(record);
    for (const std::string& record : region_block("     2", 0.2f)) records.push_back(record);
    // Digits without a decimal point carry two implied decimals.
    records[4] = "  2150" + twelve(20.0f).substr(6);
    read_forecast(records);

    // Region number 0 fills region 1; the last region read stays in i.
    EXPECT_FLOAT_EQ(ftmpmx(1, 1), 21.5f);
    EXPECT_FLOAT_EQ(ftmpmx(2, 1), 20.0f);
    EXPECT_FLOAT_EQ(ftmpmn(5, 1), 8.0f);
    EXPECT_FLOAT_EQ(ftmpstdmx(7, 1), 3.0f);
    EXPECT_FLOAT_EQ(ftmpstdmn(12, 2), 2.5f);
    EXPECT_FLOAT_EQ(fpcp_stat(1, 2, 1), 9.0f);
    // The shared variable i is checked because it outlives the call: it holds the region number,
    // not the number of blocks read.
    EXPECT_EQ(i, 2);

    // January: a Markov chain of 0.2 and 0.6 gives 31 * 0.2 / 0.6 wet days.
    const float january = 31.0f * 0.2f / (1.0f - 0.6f + 0.2f);
    // 31 * 0.2 / 0.6 is about 10.33 wet days, a third of the month, and the total of 62 spread
    // over them gives 6 per wet day.
    EXPECT_FLOAT_EQ(fpr_w(3, 1, 1), january / 31.0f);
    EXPECT_FLOAT_EQ(fpcp_stat(1, 1, 1), 62.0f / january);
    EXPECT_FLOAT_EQ(fpr_w(1, 1, 1), 0.2f);
    // April: probabilities replaced from its 8 days with precipitation.
    EXPECT_FLOAT_EQ(fpr_w(1, 4, 1), 0.75f * 8.0f / 30.0f);
    // April's 0.5 is not below 0.4, so the 8 days given in the file decide: 8 / 30 is 0.267, the
    // new dry-to-wet probability is 0.2 and the wet-to-wet one 0.45.
    EXPECT_FLOAT_EQ(fpr_w(2, 4, 1), 0.25f + 0.75f * 8.0f / 30.0f);
    EXPECT_FLOAT_EQ(fpr_w(3, 4, 1), 8.0f / 30.0f);
    // June: no wet day at all still counts a tenth of one.
    EXPECT_FLOAT_EQ(fpr_w(1, 6, 1), 0.75f * 0.1f / 30.0f);
    // June's zero is below 0.5 and would pass April's test, but it too leads to replacement.
    // Counting 0.1 day keeps the division finite: 62 / 0.1 is 620.
    EXPECT_FLOAT_EQ(fpcp_stat(6, 1, 1), 62.0f / 0.1f);
    // February counts 29 days.
    const float february = 29.0f * 0.3f / (1.0f - 0.5f + 0.3f);
    // The chain gives 0.3 / 0.8 = 0.375 of the days; the 6 days in the file would give only about
    // 0.21.
    EXPECT_FLOAT_EQ(fpr_w(3, 2, 1), february / 29.0f);
    // Skew coefficients below 0.2 are raised to it.
    EXPECT_FLOAT_EQ(fpcp_stat(2, 3, 1), 0.2f);
    EXPECT_FLOAT_EQ(fpcp_stat(3, 3, 1), 0.2f);
    EXPECT_FLOAT_EQ(fpcp_stat(5, 3, 1), 0.2f);
    EXPECT_FLOAT_EQ(fpcp_stat(7, 3, 1), 0.5f);
    // The second block must get the same completion as the first, not just the values read.
    EXPECT_FLOAT_EQ(fpcp_stat(1, 1, 2), 62.0f / january);
    EXPECT_FALSE(io::is_open(109));
}

TEST_F(ReadfcstTest, ARegionWithoutASlotOrAMissingRecordStopsTheRun) {
    std::vector<std::string> outside = {"Forecast data", "     1"};
    for (const std::string& record : region_block("     4", 0.2f)) outside.push_back(record);
    std::vector<std::string> short_file = {"Forecast data", "     1"};
    for (const std::string& record : region_block("     1", 0.2f)) short_file.push_back(record);
    short_file.resize(9);
    const struct {
        const char* what;
        std::vector<std::string> records;
        const char* message;
    } cases[] = {
        {"a region beyond the counted ones", outside,
         "tavisk: forecast.dat line 4: forecast region 4 in columns 1-6 lies outside 1 to 3"},
        {"a region block cut short", short_file,
         "tavisk: forecast.dat line 10: the file ends before this line, which should hold item 1 of the read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_file(109, "forecast.dat", lines(c.records));
        const std::string message = stop_message([] { readfcst(); });
        EXPECT_EQ(message.substr(0, std::string(c.message).size()), c.message) << message;
        // Frees the unit whatever the stopped reader left open, so that the next case can open its
        // own file on it.
        io::close_all();
    }
}

class ReadatmodepTest : public tavisk::testing::BasinReaderTest {
protected:
    void SetUp() override {
        BasinReaderTest::SetUp();
        // The two nitrate values differ so that a test can tell which default was used: 1.0 for a
        // subbasin without a line, 0.2 for one whose line gives no usable nitrate.
        rcn = 1.0f;
        rcn_sub_bsn = 0.2f;
        subtot = 5;
    }
};

// The label fills 8 columns and each value is right-aligned in 10. Longer arguments would wrap the
// unsigned subtraction, so they must fit.
std::string deposition_line(const std::string& label, const std::string& ammonium, const std::string& nitrate) {
    std::string text = label + std::string(8 - label.size(), ' ');
    text += std::string(10 - ammonium.size(), ' ') + ammonium;
    text += std::string(10 - nitrate.size(), ' ') + nitrate;
    return text;
}

TEST_F(ReadatmodepTest, WithoutAFileEverySubbasinGetsTheBasinNitrate) {
    readatmodep();
    // The loop runs to msub, the size of the store, and not just to the 5 subbasins in subtot.
    for (int subbasin = 1; subbasin <= msub; ++subbasin) {
        EXPECT_EQ(rammo_sub(subbasin), 0.0f);
        EXPECT_FLOAT_EQ(rcn_sub(subbasin), 1.0f);
    }
    EXPECT_FALSE(io::is_open(127));
}

TEST_F(ReadatmodepTest, ReadsOneLinePerSubbasinAndDefaultsWhatIsMissing) {
    atmofile = "Atmo.atm";
    tavisk::testing::write_file(
        "Atmo.atm", lines({"h1", "h2", "h3", "h4", "h5", deposition_line("sub1", "0.500", "1500"),
                           deposition_line("sub2", "0.0", "0.0000005"), deposition_line("sub3", "2.0", "0.000001")}));
    readatmodep();
    EXPECT_FLOAT_EQ(rammo_sub(1), 0.5f);
    EXPECT_FLOAT_EQ(rcn_sub(1), 1.5f);  // three implied decimals
    EXPECT_EQ(rammo_sub(2), 0.0f);
    // 0.0000005 lies below the smallest accepted nitrate and is replaced; 0.000001 in the next
    // line is the limit itself and is kept.
    EXPECT_FLOAT_EQ(rcn_sub(2), 0.2f);
    EXPECT_FLOAT_EQ(rcn_sub(3), 0.000001f);
    // The file ends after the third subbasin. That is no error: the remaining ones get the same
    // values as without a file.
    for (const int subbasin : {4, 5}) {
        EXPECT_EQ(rammo_sub(subbasin), 0.0f);
        EXPECT_FLOAT_EQ(rcn_sub(subbasin), 1.0f);
    }
}

TEST_F(ReadatmodepTest, AnUnreadableLineGivesItsSubbasinTheMissingValues) {
    atmofile = "atmo.atm";
    tavisk::testing::write_file("atmo.atm", lines({"h1", "h2", "h3", "h4", "h5", deposition_line("sub1", "0.5x", "1.0"),
                                                   deposition_line("sub2", "0.3", "0.9")}));
    readatmodep();
    EXPECT_EQ(rammo_sub(1), 0.0f);
    // One bad field spoils the whole line: the readable nitrate of 1.0 is dropped as well. Reading
    // goes on with the next line, so the second subbasin keeps its own values.
    EXPECT_FLOAT_EQ(rcn_sub(1), 0.2f);
    EXPECT_FLOAT_EQ(rammo_sub(2), 0.3f);
    EXPECT_FLOAT_EQ(rcn_sub(2), 0.9f);
}

TEST_F(ReadatmodepTest, AFileShorterThanItsHeadingsStopsTheRun) {
    atmofile = "atmo.atm";
    tavisk::testing::write_file("atmo.atm", lines({"h1", "h2"}));
    // Five heading lines are required, unlike the subbasin lines, which may be missing.
    EXPECT_EQ(stop_message([] { readatmodep(); }), "tavisk: atmo.atm line 3: the file ends before this line, which should hold item 1 of the read");

    // Closes the file of the stopped run before the reader is called again.
    io::close_all();
    // A file that is named must exist; the basin values step in only when no file is named.
    atmofile = "none.atm";
    EXPECT_EQ(stop_message([] { readatmodep(); }), "tavisk: none.atm: the file does not exist (needed a record for item 1)");
}

}  // namespace
