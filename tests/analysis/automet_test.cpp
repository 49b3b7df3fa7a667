// The analysis driver and the shared control files: counts, tables, echoes,
// limits and the checks of every definition.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis_fixture.hpp"
#include "state/parm.hpp"
#include "state/shared_blocks.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

// The tests write small control files into the scratch folder, connect them to their units, call
// the code that reads them and compare counts, arrays, echo lines or stop messages. SetUp comes
// first because a definition is checked against the output points connected there, and because the
// echo and message files must be open. Reading moves a unit forward, so a helper or test rewinds
// or reopens it before the same file is read again.
class ControlFileTest : public ScoringTest {
protected:
    void SetUp() override {
        ScoringTest::SetUp();
        // Output points 1 and 3 exist.
        series(1, {{2015, 1, 0, {1}}}, {{2015, 1, 0, {1}}});
        // Point 2 stays unconnected, and the bad-definition case for location 2 depends on that
        // gap.
        series(3, {{2015, 1, 0, {1}}}, {{2015, 1, 0, {1}}});
        io::open_output(9999, "stdio.out");
        io::open_output(report_unit, "report.out");
        // The unit number also has to be in the shared block, so that code taking it from there
        // writes to the file just opened.
        iopar_.report_unit = report_unit;
    }
    // Counts the entries of the given parameter file with telpar. The unit is closed first because
    // a test may call this twice, and the old connection would still belong to the previous file.
    // It is left rewound, so readchangepar can follow directly. The count starts at -1, which no
    // valid table gives, so a telpar that sets nothing shows up.
    std::int32_t count_parameters(const std::vector<std::string>& records) {
        write_lines(folder() / "changepar.dat", records);
        io::close(changepar_unit);
        io::open_input(changepar_unit, "changepar.dat");
        std::int32_t npar = -1;
        telpar(npar);
        io::rewind(changepar_unit);
        return npar;
    }
    // Replaces both definition files and leaves their units at the first record. An empty list
    // gives an empty file, which lets a test exercise one table alone.
    void definitions(const std::vector<std::string>& objectives, const std::vector<std::string>& responses) {
        write_lines(folder() / "objmet.dat", objectives);
        write_lines(folder() / "responsmet.dat", responses);
        io::close(objmet_unit);
        io::close(responsmet_unit);
        io::open_input(objmet_unit, "objmet.dat");
        io::open_input(responsmet_unit, "responsmet.dat");
    }
};

// A parameter record "(2f10.5,3i5, a10)".
std::string parameter(const std::string& lower, const std::string& upper, int code, int method, int objects,
                      const std::string& name = "") {
    char line[80];
    // The bounds come as text, not numbers, so that a test can leave out the decimal point.
    // Right-justified in 10 columns, "100000" read with f10.5 takes its last five digits as
    // decimals and gives 1.00000.
    std::snprintf(line, sizeof line, "%10s%10s%5d%5d%5d%s", lower.c_str(), upper.c_str(), code, method, objects,
                  name.c_str());
    return line;
}

// The entry with code 0 ends the table, so the valid-looking entry after it is not counted and the
// result is 2. The line of three object numbers belongs to the entry above it and is no parameter
// of its own.
TEST_F(ControlFileTest, CountsAndReadsTheParameterTable) {
    const std::vector<std::string> file = {
        "title",
        parameter("-0.5", "0.5", 1, 3, 0, "cn2"),
        parameter("100000", "2.5", 7, 1, 3, "esco"),  // implied decimals: 1.00000
        "    1    5    9",
        parameter("0", "1", 0, 0, 0),  // ends the table
        parameter("0", "1", 9, 1, 0),
    };
    ASSERT_EQ(count_parameters(file), 2);
    // The objects are HRUs of a project of 9.
    const std::int32_t hrus = mhru;
    // The object numbers go up to 9, so the project must have that many HRUs while the table is
    // read. The old count is put back afterwards because mhru is shared state.
    mhru = 9;
    std::vector<double> bounds(4);
    std::vector<std::int32_t> codes(2), counts(2), methods(2), objects(2 * max_objects);
    std::vector<Text<10>> names(2);
    // Each parameter takes two neighbouring places in bounds, lower then upper, so the second one
    // has 2 and 3.
    readchangepar(bounds.data(), 2, codes.data(), counts.data(), objects.data(), methods.data(), names.data());
    EXPECT_DOUBLE_EQ(bounds[0], -0.5);
    EXPECT_DOUBLE_EQ(bounds[1], 0.5);
    EXPECT_DOUBLE_EQ(bounds[2], 1.0);
    EXPECT_DOUBLE_EQ(bounds[3], 2.5);
    EXPECT_EQ(codes[1], 7);
    EXPECT_EQ(methods[0], 3);
    EXPECT_EQ(counts[1], 3);
    // Entry (k, i) of the object lists at (k - 1) + npar (i - 1).
    EXPECT_EQ(objects[1], 1);
    // For the second of 2 parameters, objects 1, 5 and 9 lie at 1 + 2 x 0, 1 + 2 x 1 and 1 + 2 x
    // 2, that is at 1, 3 and 5.
    EXPECT_EQ(objects[3], 5);
    EXPECT_EQ(objects[5], 9);
    mhru = hrus;
    EXPECT_EQ(names[1], "esco");
    const std::vector<std::string> echo = lines_of("report.out");
    ASSERT_EQ(echo.size(), 13u);
    EXPECT_EQ(echo[0], " " + std::string(49, '='));
    EXPECT_EQ(echo[1], "          Parameter list of changepar.dat");
    EXPECT_EQ(echo[5], "        INITIAL PARAMETER VALUES AND PARAMETER BOUNDS");
    EXPECT_EQ(echo[10], "   1  -0.50000   0.50000    1    3    0cn2       ");
    // The bound with implied decimals is named after its entry.
    EXPECT_EQ(echo[12], " WARNING: changepar.dat line 3: the lower bound \"    100000\" in columns 1-10 has no "
                        "decimal point and reads as 1.00000");
}

TEST_F(ControlFileTest, AnObjectListCutByTheEndIsNotCounted) {
    // The list record is present but holds two of its three numbers, and the parameter still
    // counts.
    EXPECT_EQ(count_parameters({"title", parameter("0", "1", 1, 1, 0), parameter("0", "1", 2, 1, 3), "    1    2"}), 2);
    // Here 250 columns hold 50 five-column numbers, so a list of 60 needs a further record. The
    // file ends first, and the parameter is left out.
    EXPECT_EQ(count_parameters({"title", parameter("0", "1", 1, 1, 0), parameter("0", "1", 2, 1, 60),
                                std::string(250, ' ')}),
              1);
}

TEST_F(ControlFileTest, MoreParametersThanARecordHoldsAreRefused) {
    std::vector<std::string> file = {"title"};
    for (int k = 0; k < 101; ++k) file.push_back(parameter("0", "1", 1, 1, 0));
    const std::string message = stop_message([&] { count_parameters(file); });
    EXPECT_NE(message.find("changepar.dat line 102"), std::string::npos) << message;
    EXPECT_NE(message.find("100"), std::string::npos) << message;
}

// The all-zero record ends the objective table, so the fourth record is not counted and nobj is 2.
TEST_F(ControlFileTest, ReadsAndEchoesTheDefinitions) {
    definitions({"  5  2  0  3   0.000", "  1  1  0  1   2.500", "  0  0  0  0   0.000", "  1  1  0  1   1.000"},
                {"  5  1  1  1   0.000"});
    std::int32_t nobj = 0, nresp = 0;
    telobjresp(nobj, nresp);
    EXPECT_EQ(nobj, 2);
    EXPECT_EQ(nresp, 1);
    // Counting has read both files, so they must go back to the start before readmetfiles reads
    // the same records.
    io::rewind(objmet_unit);
    io::rewind(responsmet_unit);
    double weights[2], thresholds[1];
    std::int32_t objective_defs[8], response_defs[4];
    readmetfiles(nobj, weights, objective_defs, response_defs, thresholds, nresp);
    EXPECT_EQ(weights[0], 1.0);  // a weight of 0 counts as 1
    EXPECT_EQ(weights[1], 2.5);
    // Index 7 is the last of 2 x 4 entries: the location of the second objective, output point 1.
    EXPECT_EQ(objective_defs[4 + 3], 1);
    const std::vector<std::string> echo = lines_of("report.out");
    ASSERT_EQ(echo.size(), 8u);
    EXPECT_EQ(echo[0], " Objective functions are (objmet.dat): ");
    EXPECT_EQ(echo[1], "OBJECTIVE FUNCTION  1 =");
    // 49 characters: the first five of the measure name.
    EXPECT_EQ(echo[2], "SSQ-l for nitrate    conc. (mg/L ) at location  3");
    EXPECT_EQ(echo[4], "SSQ   for flow             (m^3/s) at location  1");
    EXPECT_EQ(echo[7], "aver. for nitrate    load  (T/d  ) at location  1");
    EXPECT_EQ(lines_of("stdio.out").back(), "  READING RESPONSE CONTROL PARAMETERS");
}

// A faulty definition record and a piece of text that the stop message must contain.
struct BadDefinition {
    std::string record;
    std::string says;
};

class BadDefinitionTest : public ControlFileTest, public ::testing::WithParamInterface<BadDefinition> {};

TEST_P(BadDefinitionTest, StopsWithFileLineAndField) {
    definitions({"  1  1  0  1   1.000", GetParam().record}, {});
    std::int32_t nobj = 0, nresp = 0;
    const std::string message = stop_message([&] { telobjresp(nobj, nresp); });
    EXPECT_NE(message.find("objmet.dat line 2"), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().says), std::string::npos) << message;
}

// Location 71 is refused for its columns, while 2 is refused because no output point is connected
// there. The last record has a letter in a number field.
INSTANTIATE_TEST_SUITE_P(Fields, BadDefinitionTest,
                         ::testing::Values(BadDefinition{" 23  1  0  1   1.000", "columns 1-3"},
                                           BadDefinition{"  1 10  0  1   1.000", "columns 4-6"},
                                           BadDefinition{"  1  1  0 71   1.000", "columns 10-12"},
                                           BadDefinition{"  1  1  0  2   1.000", "not an output-point command"},
                                           BadDefinition{"  1 x1  0  1   1.000", "columns 13-20"}));

TEST_F(ControlFileTest, TablesBeyondTheRecordsAreRefused) {
    std::vector<std::string> many(101, "  1  1  0  1   1.000");
    // These files have no title, so the line number equals the number of the definition: 100
    // objectives fit and the 101st stops the run.
    definitions(many, many);
    std::int32_t nobj = 0, nresp = 0;
    const std::string message = stop_message([&] { telobjresp(nobj, nresp); });
    EXPECT_NE(message.find("objmet.dat line 101"), std::string::npos) << message;
    // The objective file is empty here, so reading gets as far as the responses, where 40 fit and
    // the 41st is refused.
    definitions({}, std::vector<std::string>(41, "  1  1  0  1   1.000"));
    const std::string responses = stop_message([&] { telobjresp(nobj, nresp); });
    EXPECT_NE(responses.find("responsmet.dat line 41"), std::string::npos) << responses;
}

TEST_F(ControlFileTest, AnOptionWithoutAMethodReadsNothingAndSaysSo) {
    for (std::int32_t option : {7, 10}) {
        iclb = option;
        automet();
        EXPECT_FALSE(io::is_open(changepar_unit));
        EXPECT_EQ(lines_of("stdio.out").back(),
                  " analysis option iclb " + std::to_string(option) + " selects no method: no analysis runs");
    }
    // A method that this build lacks stops after its start message.
    write_lines(folder() / "changepar.dat", {"title"});
    // A method whose own control file is missing stops after its start
    // message, naming the file, and never reports completion.
    iclb = 2;
    // The file changepar.dat exists by now, so the missing file named in the message is the
    // method's own.
    EXPECT_NE(stop_message([] { automet(); }).find("parasolin.dat"), std::string::npos);
    const std::vector<std::string> stdio = lines_of("stdio.out");
    EXPECT_NE(std::find(stdio.begin(), stdio.end(), "  starting PARASOL method..."), stdio.end());
    // Both searches compare whole lines, leading blanks included, so the texts must match what
    // automet writes exactly.
    EXPECT_EQ(std::find(stdio.begin(), stdio.end(), " PARASOL method completed!"), stdio.end());
}

}  // namespace
}  // namespace tavisk::testing
