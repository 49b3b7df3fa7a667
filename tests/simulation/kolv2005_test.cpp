// The host program and the entry routine on project folders: the banner,
// the stop at bad input or at a routine this build lacks, the exit status.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
    // Runs the host with one argument as it stands; returns the exit status,
    // keeps standard output and standard error.
    int run_host_with(const std::string& argument, const std::string& prefix = "") {
        const std::string command = prefix + std::string(TAVISK_HOST) + " " + argument + " > '" +
                                    (folder() / "stdout.txt").string() + "' 2> '" + (folder() / "stderr.txt").string() + "'";
        const int status = std::system(command.c_str());
        output_ = file_text(folder() / "stdout.txt");
        errors_ = file_text(folder() / "stderr.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string errors_;
    std::string output_;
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


// --version prints the version line that heads the model's output files, and
// --help says what the program reads and writes and what its statuses mean.
TEST_F(HostTest, VersionIsTheLineOfTheOutputHeadingsAndHelpNamesFilesAndStatuses) {
    std::filesystem::create_directory(folder() / "project");
    copy_example(folder() / "project", "demo");
    ASSERT_EQ(run_host((folder() / "project").string()), 0) << errors_;
    const std::vector<std::string> heading = file_lines(folder() / "project" / "output.hru");
    ASSERT_GE(heading.size(), 2u);

    EXPECT_EQ(run_host_with("--version"), 0) << errors_;
    ASSERT_EQ(output_.rfind("tavisk: ", 0), 0u) << output_;
    const std::string version = output_.substr(8, output_.find('\n') - 8);
    EXPECT_FALSE(version.empty());
    EXPECT_NE(heading[1].find(version), std::string::npos) << heading[1] << "\n" << version;

    EXPECT_EQ(run_host_with("--help"), 0) << errors_;
    for (const char* text : {"PROJECT_DIR", "file.cio", "stdio.out", "Exit status", "  0  ", "  2  ", "  3  "})
        EXPECT_NE(output_.find(text), std::string::npos) << text << " in\n" << output_;
    EXPECT_EQ(run_host_with("--no-such-option"), 2);
    EXPECT_NE(errors_.find("--no-such-option"), std::string::npos) << errors_;
}

// A folder without file.cio is not a project: the message names the folder
// (the one given, or the current one) and the run leaves nothing there.
TEST_F(HostTest, MissingControlFileNamesTheFolderMeant) {
    const std::filesystem::path empty = folder() / "empty";
    std::filesystem::create_directory(empty);
    EXPECT_EQ(run_host(empty.string()), 2);
    EXPECT_NE(errors_.find(std::filesystem::canonical(empty).string() + " holds no file.cio"), std::string::npos)
        << errors_;
    EXPECT_TRUE(std::filesystem::is_empty(empty));

    EXPECT_EQ(run_host_with("", "cd '" + empty.string() + "' && "), 2);
    EXPECT_NE(errors_.find(std::filesystem::canonical(empty).string() + " holds no file.cio"), std::string::npos)
        << errors_;
    EXPECT_NE(errors_.find("tavisk PROJECT_DIR"), std::string::npos) << errors_;
    EXPECT_TRUE(std::filesystem::is_empty(empty));
}

// A folder the user cannot write to is named in the message. As root every
// folder is writable, so the host then runs as the unprivileged user nobody.
TEST_F(HostTest, UnwritableFolderIsNamed) {
    std::string prefix;
    if (geteuid() == 0) {
        if (std::system("command -v setpriv > /dev/null 2>&1") != 0) GTEST_SKIP() << "root without setpriv";
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    const std::filesystem::path locked = folder() / "locked";
    std::filesystem::create_directory(locked);
    std::filesystem::copy_file(spine_fixture() / "file.cio", locked / "file.cio");
    // The scratch folder must let the other user in, the project folder not write.
    ASSERT_EQ(chmod(folder().c_str(), 0755), 0);
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    EXPECT_EQ(run_host_with("'" + locked.string() + "'", prefix), 2) << errors_;
    chmod(locked.c_str(), 0755);
    EXPECT_NE(errors_.find(std::filesystem::canonical(locked).string() + ": cannot read and write there"),
              std::string::npos)
        << errors_;
    EXPECT_FALSE(std::filesystem::exists(locked / "stdio.out"));
}

}  // namespace
}  // namespace tavisk::testing
