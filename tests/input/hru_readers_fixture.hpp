#pragma once
// A small store and a scratch project folder for the tests of the subbasin
// and HRU readers: each test writes its files into a fresh temporary folder,
// opens them on their units and calls the reader.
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

namespace tavisk::testing::hru_readers {

inline void write_file(const std::string& name, const std::string& content) {
    std::ofstream(name, std::ios::binary) << content;
}

class ReaderTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        previous_ = std::filesystem::current_path();
        folder_ = std::filesystem::temp_directory_path() /
                  ("tavisk-hru-readers-" + std::to_string(::getpid()) + "-" + std::to_string(++serial_));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
        counts_.mhru = 6;
        counts_.msub = 3;
        counts_.mch = 3;
        counts_.mlyr = 12;
        counts_.mnr = 3;
        counts_.mcr = 4;
        counts_.mapp = 4;
        counts_.mgr = 2;
        counts_.mcut = 2;
        counts_.mpst = 3;
        counts_.mpdb = 10;
        counts_.mcrdb = 5;
        counts_.mfdb = 5;
        counts_.mtil = 5;
        counts_.mudb = 3;
        Adjust(counts_);
        count_project(counts_);
        allocate_parms();
        parm::i = 1;
        parm::ihru = 1;
        parm::nhru = 0;
    }
    void TearDown() override {
        io::close_all();
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
        StoreTest::TearDown();
    }
    // A test that needs other counts changes them here, before the store is created.
    virtual void Adjust(Counts&) {}

    // Writes the file and opens it on the unit.
    static void provide(int unit, const std::string& name, const std::string& content) {
        write_file(name, content);
        io::close(unit);  // a stopped reader leaves its unit open
        io::open_input(unit, name);
    }
    static std::string read_back(const std::string& name) {
        io::flush_all();
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The message of the stop that the call must end in ("" and a failure if
    // it returns).
    static std::string stop_message(const std::function<void()>& call) {
        try {
            call();
        } catch (const RunStopped& stopped) {
            return stopped.message();
        }
        ADD_FAILURE() << "the call returned without stopping the run";
        return "";
    }

    Counts counts_;

private:
    std::filesystem::path previous_;
    std::filesystem::path folder_;
    static inline int serial_ = 0;
};

// A fixed-column record: each text placed at its first column (counted from 1).
inline std::string columns(std::initializer_list<std::pair<int, std::string>> fields) {
    std::string line;
    for (const auto& [column, text] : fields) {
        if (line.size() < static_cast<std::size_t>(column - 1)) line.resize(column - 1, ' ');
        line.replace(column - 1, text.size(), text);
    }
    return line;
}

}  // namespace tavisk::testing::hru_readers
