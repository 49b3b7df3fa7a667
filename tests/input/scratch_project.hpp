#pragma once
// A store created from chosen counts and a fresh scratch folder as the working
// directory, for the tests of the weather-statistics and weather-file readers
// and of the derived initialisation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "../state/store_fixture.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk::testing::scratch {

inline void write_file(const std::string& name, const std::string& content) {
    std::ofstream(name, std::ios::binary) << content;
}

// The message of the stop that the call ends in ("" and a failure if it returns).
inline std::string stop_message(const std::function<void()>& call) {
    try {
        call();
    } catch (const RunStopped& stopped) {
        EXPECT_NE(stopped.status(), 0) << stopped.message();
        return stopped.message();
    }
    ADD_FAILURE() << "the call returned without stopping the run";
    return "";
}

class ScratchProject : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        previous_ = std::filesystem::current_path();
        folder_ = std::filesystem::temp_directory_path() /
                  ("tavisk-scratch-" + std::to_string(::getpid()) + "-" + std::to_string(++serial_));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
        Adjust(counts_);
        count_project(counts_);
        allocate_parms();
    }
    void TearDown() override {
        io::close_all();
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
        StoreTest::TearDown();
    }
    // A test that needs other counts sets them here, before the store is created.
    virtual void Adjust(Counts&) {}

    Counts counts_;

private:
    std::filesystem::path previous_;
    std::filesystem::path folder_;
    static inline int serial_ = 0;
};

}  // namespace tavisk::testing::scratch
