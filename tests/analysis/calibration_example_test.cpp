// The calibration example run through the host program, one method at a
// time, with a small run limit: every method completes with status 0, says so
// in stdio.out after the closing line of the plain run and writes its result
// files; the searches keep every value they try inside the bounds of
// "changepar.dat".
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../input/input_fixture.hpp"

namespace tavisk::testing {
namespace {

namespace fs = std::filesystem;

struct Method {
    const char* folder;
    const char* control;   // the control file whose first line sets the size of the run
    const char* size;      // the first line the test gives it
    const char* finished;  // the line of stdio.out that says the method finished
    const char* report;    // and the method's report, with a line it ends with
    const char* report_line;
    std::vector<const char*> files;  // result files that must hold at least one line
};

class CalibrationRun : public ProjectTest {
protected:
    // The demo, the example's own files and the method's folder, laid over
    // one another as the demo script does.
    fs::path lay_out(const char* method) {
        const fs::path project = folder() / "project";
        fs::create_directory(project);
        const fs::path examples = fs::path(TAVISK_SOURCE_DIR) / "examples";
        for (const fs::path& layer : {examples / "demo", examples / "calibration", examples / "calibration" / method})
            for (const auto& entry : fs::directory_iterator(layer))
                if (entry.is_regular_file())
                    fs::copy_file(entry.path(), project / entry.path().filename(), fs::copy_options::overwrite_existing);
        return project;
    }
    int run_host(const fs::path& project) {
        const std::string command =
            std::string(TAVISK_HOST) + " '" + project.string() + "' 2> '" + (folder() / "stderr.txt").string() + "'";
        const int status = std::system(command.c_str());
        errors_ = file_text(folder() / "stderr.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The values of the per-run records "(i5,100e12.5)" of a file.
    static std::vector<std::vector<double>> run_values(const fs::path& file) {
        std::vector<std::vector<double>> runs;
        for (const std::string& line : file_lines(file)) {
            std::vector<double> values;
            for (std::size_t at = 5; at + 12 <= line.size(); at += 12) values.push_back(std::stod(line.substr(at, 12)));
            runs.push_back(values);
        }
        return runs;
    }
    static void replace_line(const fs::path& file, std::size_t number, const std::string& text) {
        std::vector<std::string> lines = file_lines(file);
        lines.at(number - 1) = text;
        write_lines(file, lines);
    }
    std::string errors_;
};

class CalibrationExample : public CalibrationRun, public ::testing::WithParamInterface<Method> {};

TEST_P(CalibrationExample, CompletesAndWritesItsFiles) {
    const Method& method = GetParam();
    const fs::path project = lay_out(method.folder);
    // A short analysis: one simulated year, and few runs.
    replace_line(project / "file.cio", 8, "1          years simulated");
    if (method.control[0] != '\0') replace_line(project / method.control, 1, method.size);
    if (std::string(method.control) != "sensin.dat" && method.control[0] != '\0')
        replace_line(project / method.control, 4, "1          number of complexes");
    ASSERT_EQ(run_host(project), 0) << errors_;
    const std::string stdio = file_text(project / "stdio.out");
    // The closing line of the plain run comes before the analysis.
    const std::size_t closing = stdio.find(" Execution successfully completed ");
    ASSERT_NE(closing, std::string::npos) << stdio;
    EXPECT_NE(stdio.find(method.finished, closing), std::string::npos) << stdio.substr(stdio.size() - 600);
    EXPECT_NE(file_text(project / method.report).find(method.report_line), std::string::npos) << method.report;
    for (const char* file : method.files) EXPECT_FALSE(file_lines(project / file).empty()) << file;
    // The output point of the last run: one record per simulated day.
    EXPECT_EQ(file_lines(project / "autocal1.out").size(), 365u);
    if (!fs::exists(project / "scepar.out")) return;

    // Every parameter set that a search tries lies within the bounds of
    // "changepar.dat", and the best set is one of them.
    const double lower[3] = {-20.0, 0.5, 0.01}, upper[3] = {20.0, 1.0, 0.5};
    const std::vector<std::vector<double>> runs = run_values(project / "scepar.out");
    ASSERT_GE(runs.size(), 6u);
    for (const std::vector<double>& x : runs) {
        ASSERT_EQ(x.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(x[k], lower[k]);
            EXPECT_LE(x[k], upper[k]);
        }
    }
    const std::vector<std::vector<double>> best = run_values(project / "bestpar.out");
    ASSERT_EQ(best.size(), 1u);
    EXPECT_NE(std::find(runs.begin(), runs.end(), best[0]), runs.end());
}

INSTANTIATE_TEST_SUITE_P(
    Methods, CalibrationExample,
    ::testing::Values(
        Method{"sensitivity", "sensin.dat", "2", "sensitivity analysis completed!", "sensresult.out", "out  2|",
               {"sensout.out", "senspar.out", "sensobjf.out", "sensrespons.out", "oatpar.out", "lathyppar.out"}},
        Method{"parasol", "parasolin.dat", "6", "PARASOL method completed!", "parasolout.out",
               "*** AUTOCALIBRATION SUCCESSFULLY ENDED ***",
               {"sceobjf.out", "scepar.out", "sceresponse.out", "scegoc.out", "bestpar.out", "goodpar.out",
                "uncobjf.out"}},
        Method{"rerun", "", "", " simulation          230", "objf.out", "  230 ", {"respons.out", "output.std", "output.rch"}},
        Method{"sunglasses", "sunglasses.in", "6", " number of selections", "sunglasses.out", "Results using SUNGLASSES",
               {"sceobjf.out", "scepar.out", "sunglasbias.out", "sunglasrespons.out", "sceparobj.dat"}}),
    [](const ::testing::TestParamInfo<Method>& param_info) { return std::string(param_info.param.folder); });

}  // namespace
}  // namespace tavisk::testing
