// Whole runs of the example projects through the host program: every day from
// the first to the last, the closing message, no NaN or infinity in any file
// written, the second of two scenarios equal to the first, and the stop at a
// defect in a file that the run reads day by day.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../input/input_fixture.hpp"

namespace tavisk::testing {
namespace {

namespace fs = std::filesystem;

// The first NaN or infinity of a text, in any case, as a word of its own
// ("Rainfall" holds "inf"): a run of letters that is "nan", "inf" or
// "infinity". Empty when there is none. A byte scan: the outputs of a daily
// run come to many megabytes.
std::string first_non_finite(const std::string& text) {
    auto letter = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const std::size_t size = text.size();
    for (std::size_t start = 0; start < size;) {
        if (!letter(static_cast<unsigned char>(text[start]))) {
            ++start;
            continue;
        }
        std::size_t end = start;
        while (end < size && letter(static_cast<unsigned char>(text[end]))) ++end;
        const std::size_t length = end - start;
        if (length == 3 || length == 8) {
            std::string word = text.substr(start, length);
            for (char& c : word) c = static_cast<char>(c | 0x20);
            if (word == "nan" || word == "inf" || word == "infinity") return text.substr(start, length);
        }
        start = end;
    }
    return {};
}

TEST(NonFiniteScan, FindsWholeWordsInAnyCaseOnly) {
    struct Case {
        const char* text;
        const char* found;
    };
    for (const Case& c : {Case{" 0.123E+01 NaN 1.0", "NaN"}, Case{"-Infinity\n", "Infinity"}, Case{"x=inf;", "inf"},
                          Case{"  -nan", "nan"}, Case{"Rainfall infiltration Nanjing INFO", ""},
                          Case{"1.0E+00 2.0", ""}, Case{"", ""}, Case{"INF", "INF"}})
        EXPECT_EQ(first_non_finite(c.text), c.found) << c.text;
}


class WholeRun : public ProjectTest {
protected:
    // Copies an example into the scratch folder; returns the copy.
    fs::path copy_example(const std::string& name) {
        const fs::path project = folder() / name;
        fs::create_directory(project);
        for (const std::string& file : tavisk::testing::copy_example(project, name)) inputs_.insert(file);
        return project;
    }
    // Runs the host on a project; returns the exit status, keeps stderr.
    int run_host(const fs::path& project) {
        const fs::path errors = folder() / (project.filename().string() + ".stderr");
        const std::string command = std::string(TAVISK_HOST) + " '" + project.string() + "' 2> '" + errors.string() + "'";
        const int status = std::system(command.c_str());
        errors_ = file_text(errors);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The files that the run wrote (every file of the folder that the
    // example does not hold).
    std::vector<fs::path> written(const fs::path& project) const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(project))
            if (!inputs_.count(entry.path().filename().string())) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }
    // A run that stops at a routine this build lacks proves nothing about
    // the whole run: the test is skipped and says which routine.
    bool lacks_a_routine(int status) const {
        return status == 3 && is_not_built_message(errors_.substr(0, errors_.find('\n')));
    }
    std::set<std::string> inputs_;
    std::string errors_;
};

class Example : public WholeRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(Example, RunsEveryDayAndWritesNoNaNOrInfinity) {
    const fs::path project = copy_example(GetParam());
    const int status = run_host(project);
    if (lacks_a_routine(status)) GTEST_SKIP() << errors_;
    ASSERT_EQ(status, 0) << errors_;
    const std::vector<std::string> lines = file_lines(project / "stdio.out");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), " Execution successfully completed ");
    // Both years were simulated.
    EXPECT_NE(file_text(project / "stdio.out").find("Executing year    2"), std::string::npos);
    const std::vector<fs::path> files = written(project);
    EXPECT_GE(files.size(), 8u);
    for (const fs::path& file : files) {
        const std::string found = first_non_finite(file_text(file));
        EXPECT_TRUE(found.empty()) << file.filename() << " holds \"" << found << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, Example, ::testing::Values("demo", "scenarios", "hourly", "hargreaves"));

// The second scenario starts from the state the first one started from. The
// HRU, reach and reservoir rows of both runs go to the "output2" files, so
// the rows below the heading (the lines of the first-run file, which holds
// the heading alone) fall into two halves equal byte for byte; the basin
// lines of the second run go to "output2.std", equal to "output.std".
TEST_F(WholeRun, SecondScenarioRepeatsTheFirstByteForByte) {
    const fs::path project = copy_example("scenarios");
    const int status = run_host(project);
    if (lacks_a_routine(status)) GTEST_SKIP() << errors_;
    ASSERT_EQ(status, 0) << errors_;
    EXPECT_TRUE(file_text(project / "output2.std") == file_text(project / "output.std"));
    for (const char* table : {"hru", "rch", "rsv"}) {
        const std::vector<std::string> heading = file_lines(project / (std::string("output.") + table));
        const std::vector<std::string> both = file_lines(project / (std::string("output2.") + table));
        ASSERT_GT(both.size(), heading.size()) << table;
        const std::size_t rows = both.size() - heading.size();
        ASSERT_EQ(rows % 2, 0u) << table;
        ASSERT_GT(rows, 0u) << table;
        EXPECT_TRUE(std::equal(both.begin(), both.begin() + static_cast<long>(heading.size()), heading.begin()))
            << table << ": the heading";
        const auto first = both.begin() + static_cast<long>(heading.size());
        const auto second = first + static_cast<long>(rows / 2);
        const auto differs = std::mismatch(first, second, second);
        EXPECT_TRUE(differs.first == second) << table << ": row " << (differs.first - first) + 1 << " of the second run\n"
                                             << *differs.first << "\n" << *differs.second;
    }
}

// One defect at a time in a file the run reads day by day: a message naming
// the file and the line, a status other than 0, and what was written before
// the stop still on disk.
struct Defect {
    const char* label;
    const char* file;
    const char* expected;  // the start of the message
    const char* detail;    // and what it says
    // Changes the lines of the file.
    void (*apply)(std::vector<std::string>& lines);
};

void truncate_in_day_12(std::vector<std::string>& lines) {
    // The file ends after the first half of the hours of a wet day from day
    // 12 on.
    const auto noon = std::find_if(lines.begin() + 4, lines.end(), [](const std::string& l) {
        return l.size() > 12 && std::stoi(l.substr(4, 3)) >= 12 && l.substr(7, 5) == "12:00";
    });
    lines.erase(noon, lines.end());
}
void bad_number_on_day_15(std::vector<std::string>& lines) {
    std::string& line = lines.at(6 + 14);
    line.replace(line.find("E+03"), 4, "E+0x");
}
void gap_at_day_14(std::vector<std::string>& lines) {
    std::erase_if(lines, [](const std::string& l) { return l.rfind("2015 14", 0) == 0; });
}

class BadInput : public WholeRun, public ::testing::WithParamInterface<Defect> {};

TEST_P(BadInput, StopsNamingFileAndLineAndKeepsWhatWasWritten) {
    const Defect& defect = GetParam();
    const fs::path project = copy_example("hourly");
    std::vector<std::string> lines = file_lines(project / defect.file);
    defect.apply(lines);
    write_lines(project / defect.file, lines);
    const int status = run_host(project);
    EXPECT_NE(status, 0);
    EXPECT_NE(status, 3) << errors_;  // not a routine this build lacks
    EXPECT_EQ(errors_.rfind(defect.expected, 0), 0u) << errors_;
    EXPECT_NE(errors_.find(defect.detail), std::string::npos) << errors_;
    const std::vector<std::string> stdio = file_lines(project / "stdio.out");
    ASSERT_GE(stdio.size(), 6u);
    EXPECT_EQ(stdio.back().find("Execution successfully completed"), std::string::npos);
    EXPECT_NE(file_text(project / "stdio.out").find("Executing year    1"), std::string::npos);
    // The standard report keeps its heading and the input summary its rows.
    EXPECT_GE(file_lines(project / "output.std").size(), 10u);
    EXPECT_GE(file_lines(project / "input.std").size(), 10u);
}

INSTANTIATE_TEST_SUITE_P(
    Defects, BadInput,
    ::testing::Values(
        Defect{"TruncatedWeather", "rainhour.dat", "tavisk: rainhour.dat line ", ": the file ends here, before the record of 2015 day",
               truncate_in_day_12},
        Defect{"MalformedInletNumber", "upstream.dat", "tavisk: upstream.dat line 21: ", "expected a real number",
               bad_number_on_day_15},
        Defect{"MeasuredWeatherDateGap", "rainhour.dat", "tavisk: rainhour.dat line 87: ",
               "the record is dated 2015 day 15, but the simulated day is 2015 day 14",
               gap_at_day_14}),
    [](const ::testing::TestParamInfo<Defect>& param_info) { return std::string(param_info.param.label); });

}  // namespace
}  // namespace tavisk::testing
