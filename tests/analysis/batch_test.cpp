// The batch reruns of stored parameter sets with a model of the test's own
// in place of the simulation: run numbers, envelopes, the best set, and the
// limits of the batch reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis_fixture.hpp"
#include "state/shared_blocks.hpp"

namespace tavisk::testing {
namespace {

// The runs of flow_model leave their run numbers here. The model is a free function installed by
// address and has no access to the fixture, so the record is a static shared by all tests in the
// program, and SetUp must clear it.
std::vector<std::int32_t>& run_numbers() {
    static std::vector<std::int32_t> numbers;
    return numbers;
}
// The full-output flag of each run, in step with run_numbers.
std::vector<std::int32_t>& full_outputs() {
    static std::vector<std::int32_t> flags;
    return flags;
}

// A model whose daily flow at output point 1 is x(1) on day 1 and 2 x(1)
// on day 2.
void flow_model(const double* x, std::int32_t, const std::int32_t*, const std::int32_t*, const std::int32_t*,
                std::int32_t run, const std::int32_t*, std::int32_t full_output) {
    // The call is recorded before the files are touched. The unit is then closed, the file
    // rewritten and opened again, so that scoring reads the new series from its first record. The
    // plain file name works because the tests run inside the scratch folder.
    run_numbers().push_back(run);
    full_outputs().push_back(full_output);
    const float flow = static_cast<float>(x[0]);
    io::close(output_point_unit(1));
    write_lines("autocal1.out",
                {simulated_record({2015, 1, 0, {flow}}), simulated_record({2015, 2, 0, {2.0f * flow}})});
    io::open_input(output_point_unit(1), "autocal1.out");
}

std::string parameter_set(int number, std::vector<double> values) {
    // The item list holds a pointer into this vector, so it must live until the record is written.
    // Number 352 with value 4.0 gives "  352 0.40000E+01": 5 columns for the number and 12 for
    // each value.
    std::vector<double> v = std::move(values);
    const io::Item list[] = {io::item(number), io::Item{io::ItemKind::real64, v.data(), v.size(), 1, 0}};
    return io::write_internal_items("(i5, 100e12.5)", std::span<const io::Item>(list, 2));
}

// Sets up one parameter, one objective and one response on the flow at output point 1, with an
// observed flow of 1 on both days. A stored value x therefore scores (1 - x)^2 + (1 - 2x)^2, which
// lets a test work out its result by hand.
class BatchTest : public ScoringTest {
protected:
    void SetUp() override {
        ScoringTest::SetUp();
        io::open_output(9999, "stdio.out");
        detail::model_run = &flow_model;
        run_numbers().clear();
        full_outputs().clear();
        series(1, {{2015, 1, 0, {1}}, {2015, 2, 0, {1}}}, {{2015, 1, 0, {1}}, {2015, 2, 0, {1}}});
        write_lines(folder() / "changepar.dat", {"title", "   0.00000  10.00000    1    1    0flow"});
        controls({"  1  1  0  1   1.000"}, {"  1  1  0  1   0.000"});
    }
    void TearDown() override {
        // The model pointer is global, so without this step later tests in the same program would
        // still run flow_model.
        detail::model_run = &rerun;
        ScoringTest::TearDown();
    }
    // Writes the two definition files but reopens all three control files. A test that changes
    // changepar.dat therefore writes it first and then calls this, which also puts the units back
    // at their first records.
    void controls(const std::vector<std::string>& objectives, const std::vector<std::string>& responses) {
        write_lines(folder() / "objmet.dat", objectives);
        write_lines(folder() / "responsmet.dat", responses);
        for (int unit : {changepar_unit, objmet_unit, responsmet_unit}) io::close(unit);
        io::open_input(changepar_unit, "changepar.dat");
        io::open_input(objmet_unit, "objmet.dat");
        io::open_input(responsmet_unit, "responsmet.dat");
    }
};

// The second set has the largest flow and the third lies between the other two, so the envelope
// must keep the first as minimum and the second as maximum, whatever comes last.
TEST_F(BatchTest, GoodSetsAreNumberedByRunAndKeepTheirEnvelope) {
    write_lines(folder() / "goodpar.out",
                {parameter_set(17, {2.0}), parameter_set(52, {5.0}), parameter_set(90, {3.0})});
    std::int32_t npar = 1;
    batchmain(npar);
    // The stored numbers 17, 52 and 90 are not used: batch runs count from 1 in file order.
    EXPECT_EQ(run_numbers(), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(full_outputs(), (std::vector<std::int32_t>{0, 0, 0}));
    const std::vector<std::string> objectives = lines_of("batchobjf.out");
    ASSERT_EQ(objectives.size(), 3u);
    for (int run = 1; run <= 3; ++run)
        EXPECT_EQ(std::stoi(objectives[static_cast<std::size_t>(run - 1)].substr(0, 5)), run);
    EXPECT_EQ(lines_of("batchrespons.out").size(), 3u);
    // Flows 2, 5 and 3 on day 1, twice those on day 2.
    const std::vector<std::string> minima = lines_of("minval.out"), maxima = lines_of("maxval.out");
    ASSERT_EQ(minima.size(), 2u);
    ASSERT_EQ(maxima.size(), 2u);
    EXPECT_EQ(minima[0], " 2015    1  0  0.200E+01");
    EXPECT_EQ(maxima[0], " 2015    1  0  0.500E+01");
    // Day 2 has its own envelope: 2 x 2 = 4 is the minimum and 2 x 5 = 10 the maximum.
    EXPECT_EQ(minima[1], " 2015    2  0  0.400E+01");
    EXPECT_EQ(maxima[1], " 2015    2  0  0.100E+02");
    EXPECT_FALSE(io::is_open(18118));
}

// An empty file of good sets is no error for batchmain: it returns without a run. The rerun of the
// best set, in contrast, stops when it finds no set.
TEST_F(BatchTest, NoGoodSetWritesNoEnvelope) {
    write_lines(folder() / "goodpar.out", {});
    // Envelope files of an earlier analysis stay out of this one.
    write_lines(folder() / "mn01", {" 2015    1  0  0.100E+01"});
    write_lines(folder() / "mx01", {" 2015    1  0  0.100E+01"});
    std::int32_t npar = 1;
    batchmain(npar);
    EXPECT_TRUE(run_numbers().empty());
    EXPECT_TRUE(lines_of("minval.out").empty());
    EXPECT_TRUE(lines_of("maxval.out").empty());
}

TEST_F(BatchTest, TheBestSetRunsWithFullOutputUnderItsOwnNumber) {
    write_lines(folder() / "bestpar.out", {parameter_set(352, {4.0})});
    // All three counts start at 0, and rerunfile fills them in from the control files.
    std::int32_t npar = 0, nobj = 0, nresp = 0;
    rerunfile(npar, nobj, nresp);
    // Unlike the batch runs, this one keeps the stored number 352, both for the model and in the
    // first five columns of the result files.
    EXPECT_EQ(run_numbers(), (std::vector<std::int32_t>{352}));
    EXPECT_EQ(full_outputs(), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(npar, 1);
    EXPECT_EQ(nobj, 1);
    EXPECT_EQ(nresp, 1);
    // "objf.out" is closed, so its record is on disk.
    EXPECT_FALSE(io::is_open(objective_values_unit));
    const std::vector<std::string> objectives = file_lines(folder() / "objf.out");
    ASSERT_EQ(objectives.size(), 1u);
    EXPECT_EQ(objectives[0].substr(0, 5), "  352");
    // (1 - 4)^2 + (1 - 8)^2 = 58
    EXPECT_DOUBLE_EQ(std::stod(objectives[0].substr(5, 12)), 58.0);
    EXPECT_EQ(file_lines(folder() / "respons.out").at(0).substr(0, 5), "  352");
}

// Tries an empty file first and then none at all; both must stop with a message that names the
// file and what it should hold.
TEST_F(BatchTest, TheBestSetRerunStopsWithoutASet) {
    // The plain runs are skipped with this option: no set means no output,
    // and the run must not end as if it had worked.
    for (const bool exists : {true, false}) {
        std::filesystem::remove(folder() / "bestpar.out");
        if (exists) write_lines(folder() / "bestpar.out", {});
        // A stop leaves the rerun part way through, with the control units already read from, so
        // each pass begins with fresh ones.
        controls({"  1  1  0  1   1.000"}, {"  1  1  0  1   0.000"});
        std::int32_t npar = 0, nobj = 0, nresp = 0;
        const std::string message = stop_message([&] { rerunfile(npar, nobj, nresp); });
        EXPECT_NE(message.find("bestpar.out"), std::string::npos) << message;
        EXPECT_NE(message.find("the best parameter set"), std::string::npos) << message;
        EXPECT_TRUE(run_numbers().empty());
        // Frees the unit that the interrupted rerun may have left connected, before the next pass
        // removes the file.
        io::close(18015);
    }
}

TEST_F(BatchTest, ASetShorterThanTheParameterTableIsRefused) {
    // Two entries in changepar.dat, one value in each stored set: the second
    // parameter has no value of its own.
    write_lines(folder() / "changepar.dat", {"title", "   0.00000  10.00000    1    1    0flow",
                                             "   0.00000  10.00000   12    1    0k_n"});
    controls({"  1  1  0  1   1.000"}, {"  1  1  0  1   0.000"});
    write_lines(folder() / "goodpar.out", {parameter_set(17, {2.0, 3.0}), parameter_set(52, {5.0})});
    // This matches the two table entries, and it is the number of values that each stored record
    // must supply.
    std::int32_t npar = 2;
    const std::string message = stop_message([&] { batchmain(npar); });
    EXPECT_NE(message.find("goodpar.out line 2: expected a run number of 5 columns and 2 parameter values"),
              std::string::npos)
        << message;
    EXPECT_EQ(run_numbers(), (std::vector<std::int32_t>{1})) << "the complete first set runs";
}

TEST_F(BatchTest, TheBatchReaderKeepsItsLimits) {
    // 45 objective functions: the batch modes keep 40.
    controls(std::vector<std::string>(45, "  1  1  0  1   1.000"), {});
    std::vector<std::string> table = {"title"};
    for (int k = 1; k <= 100; ++k) table.push_back("   0.00000   1.00000   33    1    0");
    table.push_back("");  // a blank entry after the hundredth changes nothing
    write_lines(folder() / "changepar.dat", table);
    // The unit still has the file that controls opened before the long table was written, so it
    // must be connected again.
    io::close(changepar_unit);
    io::open_input(changepar_unit, "changepar.dat");
    io::open_output(report_unit, "batchout.out");
    // The arrays have exactly the size of the limits: two bounds for each of 100 parameters, and
    // four fields for each of 40 definitions, which makes 160. Storing a 41st objective would
    // write past the end.
    std::vector<double> bounds(200), weights(40), thresholds(40);
    std::vector<std::int32_t> codes(100), counts(100), methods(100), objects(100 * max_objects), objective_defs(160),
        response_defs(160);
    std::int32_t npar = 100, nobj = 0, nresp = 0;
    batchin(bounds.data(), npar, codes.data(), counts.data(), objects.data(), nobj, weights.data(),
            objective_defs.data(), response_defs.data(), thresholds.data(), nresp, methods.data());
    EXPECT_EQ(npar, 100);
    EXPECT_EQ(nobj, 40);
    EXPECT_EQ(nresp, 0);

    // A 101st entry that changes something would take its value from the
    // next record of a parameter-set file.
    table.back() = "   0.00000   1.00000   33    1    0";
    write_lines(folder() / "changepar.dat", table);
    controls({"  1  1  0  1   1.000"}, {});
    // The count is passed by reference, so it is set again for the second call.
    npar = 100;
    EXPECT_NE(stop_message([&] {
                  batchin(bounds.data(), npar, codes.data(), counts.data(), objects.data(), nobj, weights.data(),
                          objective_defs.data(), response_defs.data(), thresholds.data(), nresp, methods.data());
              }).find("changepar.dat line 102: more than 100 parameters"),
              std::string::npos);
}

}  // namespace
}  // namespace tavisk::testing
