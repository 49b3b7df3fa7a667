#pragma once
// Test support for the readers of the basin-wide and per-command files: a
// small store, a scratch project folder that the test works in, files written
// into it, and the message of a stopped run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "../state/store_fixture.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {

// The lines of a file, joined with line ends.
inline std::string lines(std::initializer_list<std::string> records) {
    std::string text;
    for (const std::string& record : records) text += record + "\n";
    return text;
}
inline std::string lines(const std::vector<std::string>& records) {
    std::string text;
    for (const std::string& record : records) text += record + "\n";
    return text;
}

inline void write_file(const std::string& name, const std::string& text) {
    std::ofstream out(name, std::ios::binary);
    out << text;
}

// The message of the run that `action` stops, or "no stop".
template <class F>
std::string stop_message(F&& action) {
    try {
        action();
    } catch (const RunStopped& stopped) {
        EXPECT_NE(stopped.status(), 0) << stopped.message();
        return stopped.message();
    }
    return "no stop";
}

// A store for a small project, created afresh for each test, and a scratch
// project folder that is the working directory while the test runs.
class ReaderTest : public StoreTest {
protected:
    // Counts of the project the store is sized for; a test may change them
    // before calling create_store again.
    Counts counts;

    void SetUp() override {
        StoreTest::SetUp();
        old_directory_ = std::filesystem::current_path();
        folder_ =
            std::filesystem::temp_directory_path() / ("tavisk-readers1-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
        counts.mhru = 4;
        counts.msub = 6;
        counts.mch = 4;
        counts.mres = 2;
        counts.mcrdb = 10;
        counts.mtil = 10;
        counts.mpdb = 10;
        counts.mfdb = 10;
        counts.mudb = 10;
        counts.mrecm = 2;
        counts.mrecy = 2;
        counts.mrecc = 2;
        counts.myr = 5;
        counts.mfcst = 3;
        create_store();
    }
    void TearDown() override {
        io::close_all();
        std::filesystem::current_path(old_directory_);
        std::filesystem::remove_all(folder_);
        StoreTest::TearDown();
    }
    void create_store() {
        release_everything();
        count_project(counts);
        allocate_parms();
    }
    // Writes a file into the project folder and opens it on the unit, as the
    // reader's caller does.
    void open_file(int unit, const std::string& name, const std::string& text) {
        write_file(name, text);
        io::open_input(unit, name);
    }

private:
    std::filesystem::path old_directory_;
    std::filesystem::path folder_;
};

}  // namespace tavisk::testing
