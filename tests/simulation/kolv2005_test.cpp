// The host program and the entry routine on project folders: the banner,
// the stop at bad input or at a routine this build lacks, the exit status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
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
    // The banner was written before the stop and is not lost, and the reason
    // of the stop closes the file: it does not end in "executing" like a run
    // still going.
    const std::vector<std::string> lines = file_lines(folder() / "project" / "stdio.out");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines.back(), errors_.substr(0, errors_.find('\n')));
}

// A copy of the demo in folder "project" of the test's folder; returns it.
std::filesystem::path copy_demo(const std::filesystem::path& folder) {
    const std::filesystem::path project = folder / "project";
    std::filesystem::create_directory(project);
    for (const auto& entry : std::filesystem::directory_iterator(demo_project()))
        std::filesystem::copy_file(entry.path(), project / entry.path().filename());
    return project;
}

TEST_F(HostTest, SecondRunInTheSameFolderStopsWithoutTouchingIt) {
    const std::filesystem::path project = copy_demo(folder());
    // The first run holds the folder while the second starts.
    const int holder = open((project / "tavisk.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(run_host(project.string()), 2);
    EXPECT_NE(errors_.find("another run is using the project folder"), std::string::npos) << errors_;
    EXPECT_NE(errors_.find(std::filesystem::canonical(project).string()), std::string::npos) << errors_;
    EXPECT_FALSE(std::filesystem::exists(project / "stdio.out"));
    EXPECT_FALSE(std::filesystem::exists(project / "output.hru"));
    // Once the first run has ended, the folder is free again; a run leaves
    // no lock file behind, whether it completes or stops.
    close(holder);
    EXPECT_EQ(run_host(project.string()), 0) << errors_;
    EXPECT_EQ(file_lines(project / "stdio.out").back(), " Execution successfully completed ");
    EXPECT_FALSE(std::filesystem::exists(project / "tavisk.lock"));
    std::filesystem::remove(project / "file.cio");
    EXPECT_EQ(run_host(project.string()), 2) << errors_;
    EXPECT_FALSE(std::filesystem::exists(project / "tavisk.lock"));
}

// A run asked to end by SIGTERM or SIGINT stops at the end of a day: every
// file is flushed, the tables end on whole rows, and stdio.out ends with the
// reason; the status says that the run did not complete.
TEST_F(HostTest, SignalStopsTheRunAtTheEndOfADay) {
    const std::filesystem::path project = copy_demo(folder());
    // A long run on generated weather, so that the signal finds it in its day loop.
    std::vector<std::string> cio = file_lines(project / "file.cio");
    cio.at(7) = "300       | NBYR";
    cio.at(13) = "2         | PCPSIM";
    cio.at(20) = "2         | TMPSIM";
    write_lines(project / "file.cio", cio);
    for (const int signal_number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal_number);
        std::filesystem::remove(project / "output.hru");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, (folder() / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        const std::string host = TAVISK_HOST;
        const std::string folder_argument = project.string();
        char* const argv[] = {const_cast<char*>(host.c_str()), const_cast<char*>(folder_argument.c_str()), nullptr};
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, host.c_str(), &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // Wait until the HRU table has grown past its first years.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        auto table_size = [&] {
            std::error_code missing;
            const auto size = std::filesystem::file_size(project / "output.hru", missing);
            return missing ? 0 : size;
        };
        while (table_size() < 300000 && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        kill(child, signal_number);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal_number);
        const std::string errors = file_text(folder() / "stderr.txt");
        const std::string name = signal_number == SIGTERM ? "SIGTERM" : "SIGINT";
        EXPECT_NE(errors.find("stopped by " + name + " at the end of day"), std::string::npos) << errors;
        const std::vector<std::string> stdio = file_lines(project / "stdio.out");
        ASSERT_FALSE(stdio.empty());
        EXPECT_EQ(stdio.back(), errors.substr(0, errors.find('\n')));
        EXPECT_GT(std::filesystem::file_size(project / "input.std"), 1000u);
        // Every row of the HRU table is whole: as long as the first.
        const std::string table = file_text(project / "output.hru");
        ASSERT_FALSE(table.empty());
        EXPECT_EQ(table.back(), '\n');
        const std::vector<std::string> rows = file_lines(project / "output.hru");
        ASSERT_GT(rows.size(), 100u);
        for (std::size_t k = 10; k < rows.size(); ++k) ASSERT_EQ(rows[k].size(), rows[9].size()) << "row " << k + 1;
    }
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
