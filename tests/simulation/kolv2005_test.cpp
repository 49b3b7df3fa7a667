// The host program and the entry routine on project folders: the banner,
// the stop at bad input or at a routine this build lacks, the exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../input/input_fixture.hpp"

namespace tavisk::testing {
namespace {

class HostTest : public ProjectTest {
protected:
    // Runs the host on a folder; returns the exit status, keeps stderr.
    int run_host(const std::string& folder) {
        const std::string command = std::string(TAVISK_HOST) + " '" + folder + "' 2> '" + (this->folder() / "stderr.txt").string() + "'";
        const int status = std::system(command.c_str());
        errors_ = file_text(this->folder() / "stderr.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string errors_;
};

TEST_F(HostTest, MissingFolder) {
    EXPECT_EQ(run_host((folder() / "no-such-project").string()), 2);
    EXPECT_NE(errors_.find("no-such-project"), std::string::npos) << errors_;
}

TEST_F(HostTest, DemoRunsToTheEndOrToTheFirstRoutineThisBuildLacks) {
    std::filesystem::create_directory(folder() / "project");
    for (const auto& entry : std::filesystem::directory_iterator(demo_project()))
        std::filesystem::copy_file(entry.path(), folder() / "project" / entry.path().filename());
    const int status = run_host((folder() / "project").string());
    const std::vector<std::string> banner = {" " + std::string(15, ' ') + "KOLV2005" + std::string(15, ' '),
                                             "      Kolvanda    ", "               PC Version             ",
                                             " Program reading from file.cio . . . executing", ""};
    const std::vector<std::string> lines = file_lines(folder() / "project" / "stdio.out");
    ASSERT_GE(lines.size(), banner.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5), banner);
    // The output files of the master control file exist, with their headings.
    EXPECT_GE(file_lines(folder() / "project" / "tempvel.out").size(), 2u);
    if (status == 0) {
        EXPECT_EQ(lines.back(), " Execution successfully completed ");
    } else {
        EXPECT_EQ(status, 3) << errors_;
        EXPECT_TRUE(is_not_built_message(errors_.substr(0, errors_.find('\n')))) << errors_;
        for (const std::string& line : lines) EXPECT_EQ(line.find("Execution successfully completed"), std::string::npos);
    }
}

TEST_F(HostTest, BadInputStopsWithItsMessage) {
    std::filesystem::create_directory(folder() / "project");
    for (const auto& entry : std::filesystem::directory_iterator(spine_fixture()))
        std::filesystem::copy_file(entry.path(), folder() / "project" / entry.path().filename());
    std::vector<std::string> cio = file_lines(folder() / "project" / "file.cio");
    cio.at(14) = "1x   | IDT";
    write_lines(folder() / "project" / "file.cio", cio);
    EXPECT_EQ(run_host((folder() / "project").string()), 2);
    EXPECT_NE(errors_.find("file.cio line 15"), std::string::npos) << errors_;
    EXPECT_NE(errors_.find("1x"), std::string::npos) << errors_;
    // The banner was written before the stop and is not lost.
    EXPECT_EQ(file_lines(folder() / "project" / "stdio.out").size(), 5u);
}

}  // namespace
}  // namespace tavisk::testing
