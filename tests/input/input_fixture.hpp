#pragma once
// Helpers for tests that run the readers and the run on a project folder: a
// scratch folder that becomes the working directory, the files written into it
// (or copied from a fixture project), a store created for the counts of a
// small project, and the message of a stopped run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../scratch_folder.hpp"
#include "../state/store_fixture.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {

// ---- Files ----

// The demo project.
inline std::filesystem::path demo_project() { return std::filesystem::path(TAVISK_SOURCE_DIR) / "examples" / "demo"; }

// The files of an example project: each example folder holds only the files
// in which it differs from the demo, so it is the demo's files with the
// example's own laid over them. Returns the names copied.
inline std::vector<std::string> copy_example(const std::filesystem::path& destination, const std::string& name) {
    const std::filesystem::path examples = std::filesystem::path(TAVISK_SOURCE_DIR) / "examples";
    std::vector<std::string> names;
    for (const std::string& layer : {std::string("demo"), name}) {
        for (const auto& entry : std::filesystem::directory_iterator(examples / layer)) {
            std::filesystem::copy_file(entry.path(), destination / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
            names.push_back(entry.path().filename().string());
        }
        if (name == "demo") break;
    }
    return names;
}

// The fixture project of the spine tests.
inline std::filesystem::path spine_fixture(const std::string& name = "project") {
    return std::filesystem::path(TAVISK_FIXTURES) / "spine" / name;
}

inline std::vector<std::string> file_lines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes the text as it is.
inline void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}
// A braced list of two texts would make one text of the characters between
// them: lines go to write_lines.
void write_file(const std::filesystem::path& path, std::initializer_list<std::string> records) = delete;

// The lines of a file, joined with line ends.
inline std::string lines(const std::vector<std::string>& records) {
    std::string text;
    for (const std::string& record : records) text += record + "\n";
    return text;
}

// Writes the lines, each with its line end.
inline void write_lines(const std::filesystem::path& path, const std::vector<std::string>& records) {
    write_file(path, lines(records));
}

// A fixed-column record: each text placed at its first column (counted from
// 1), blanks between.
inline std::string at_columns(std::initializer_list<std::pair<int, std::string>> pieces) {
    std::string line;
    for (const auto& [column, text] : pieces) {
        if (line.size() < static_cast<std::size_t>(column - 1)) line.resize(static_cast<std::size_t>(column - 1), ' ');
        line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
    }
    return line;
}

// ---- Stopped runs ----

// Runs `body`, which must stop the run with a status other than 0; returns
// the message ("" and a failure if it returns).
template <class Body>
std::string stop_message(Body&& body) {
    try {
        body();
    } catch (const RunStopped& stopped) {
        EXPECT_NE(stopped.status(), 0) << stopped.message();
        return stopped.message();
    }
    ADD_FAILURE() << "the call returned without stopping the run";
    return std::string();
}

// Runs `body`, which may stop the run (at a routine this build lacks, or at
// a missing input file that a later reader needs); returns the message, or
// an empty text when it ran through.
template <class Body>
std::string message_if_stopped(Body&& body) {
    try {
        body();
    } catch (const RunStopped& stopped) {
        return stopped.message();
    }
    return std::string();
}

// True when the message says that routine `name` is not in this build.
inline bool not_built_message(const std::string& message, const std::string& name) {
    return message == "not available in this build: " + name;
}
inline bool is_not_built_message(const std::string& message) {
    return message.rfind("not available in this build: ", 0) == 0;
}

// ---- Fixtures ----

// A test in a scratch folder of its own, which is the working directory while
// it runs, with a clean store and no open unit before and after.
class ProjectTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        io::close_all();
        // The files of a project folder, read as the run reads them.
        io::set_project_input(true);
        previous_ = std::filesystem::current_path();
        scratch_ = std::make_unique<ScratchFolder>();
        folder_ = scratch_->path();
        std::filesystem::current_path(folder_);
    }
    void TearDown() override {
        io::close_all();
        io::set_project_input(false);
        std::filesystem::current_path(previous_);
        scratch_.reset();
        StoreTest::TearDown();
    }

    // Copies the files of a fixture project into the scratch folder.
    void copy_fixture(const std::string& name = "project") { copy_folder(spine_fixture(name)); }
    // Copies the files of a project folder into the scratch folder.
    void copy_folder(const std::filesystem::path& project) {
        for (const auto& entry : std::filesystem::directory_iterator(project))
            std::filesystem::copy_file(entry.path(), folder_ / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    // Replaces line `number` (from 1) of a file of the project.
    void set_line(const std::string& file, int number, const std::string& text) {
        std::vector<std::string> lines = file_lines(folder_ / file);
        lines.at(static_cast<std::size_t>(number - 1)) = text;
        write_lines(folder_ / file, lines);
    }
    // Replaces line `number` by several lines.
    void set_lines(const std::string& file, int number, const std::vector<std::string>& texts) {
        std::vector<std::string> lines = file_lines(folder_ / file);
        lines.erase(lines.begin() + (number - 1));
        lines.insert(lines.begin() + (number - 1), texts.begin(), texts.end());
        write_lines(folder_ / file, lines);
    }
    // Keeps the first `count` lines of a file.
    void keep_lines(const std::string& file, int count) {
        std::vector<std::string> lines = file_lines(folder_ / file);
        lines.resize(static_cast<std::size_t>(count));
        write_lines(folder_ / file, lines);
    }
    // What the run has written into a file so far, as lines or as one text.
    std::vector<std::string> lines_of(const std::string& file) {
        io::flush_all();
        return file_lines(folder_ / file);
    }
    std::string text_of(const std::string& file) {
        io::flush_all();
        return file_text(folder_ / file);
    }
    bool exists(const std::string& file) const { return std::filesystem::exists(folder_ / file); }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path previous_;
    std::unique_ptr<ScratchFolder> scratch_;
    std::filesystem::path folder_;
};

// Counts for the tests of the basin-wide files, the databases and the files
// of the reaches, reservoirs and point sources.
inline Counts basin_reader_counts() {
    Counts counts;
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
    return counts;
}

// Counts for the tests of the subbasin file and the files of its HRUs.
inline Counts hru_reader_counts() {
    Counts counts;
    counts.mhru = 6;
    counts.msub = 3;
    counts.mch = 3;
    counts.mlyr = 12;
    counts.mnr = 3;
    counts.mcr = 4;
    counts.mapp = 4;
    counts.mgr = 2;
    counts.mcut = 2;
    counts.mpst = 3;
    counts.mpdb = 10;
    counts.mcrdb = 5;
    counts.mfdb = 5;
    counts.mtil = 5;
    counts.mudb = 3;
    return counts;
}

// A reader's test: the store created for `counts` in a scratch folder, and
// subbasin 1 and HRU 1 the ones being read. A fixture that needs other counts
// changes them in its constructor; a test may change them and create the
// store again.
class ReaderTest : public ProjectTest {
protected:
    explicit ReaderTest(const Counts& project) : counts(project) {}

    void SetUp() override {
        ProjectTest::SetUp();
        create_store();
        parm::i = 1;
        parm::ihru = 1;
        parm::nhru = 0;
    }
    void create_store() {
        release_everything();
        count_project(counts);
        allocate_parms();
    }
    // Writes a file into the project folder and opens it on the unit, as the
    // reader's caller does (a stopped reader leaves its unit open).
    static void open_file(int unit, const std::string& name, const std::string& text) {
        write_file(name, text);
        io::close(unit);
        io::open_input(unit, name);
    }

    Counts counts;
};

class BasinReaderTest : public ReaderTest {
protected:
    BasinReaderTest() : ReaderTest(basin_reader_counts()) {}
};

class HruReaderTest : public ReaderTest {
protected:
    HruReaderTest() : ReaderTest(hru_reader_counts()) {}
};

}  // namespace tavisk::testing
