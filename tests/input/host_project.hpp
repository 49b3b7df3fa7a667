#pragma once
// A project in the folder "project" of a test's scratch folder, run by the
// host program as a user runs it.
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "input_fixture.hpp"

namespace tavisk::testing {

class HostProjectTest : public ProjectTest {
protected:
    // Runs the host on the project; returns the exit status, keeps stderr.
    int run_host() {
        const std::string command = std::string(TAVISK_HOST) + " '" + (folder() / "project").string() + "' 2> '" +
                                    (folder() / "stderr.txt").string() + "'";
        const int status = std::system(command.c_str());
        errors_ = file_text(folder() / "stderr.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string errors_;
};

}  // namespace tavisk::testing
