#pragma once
// Helpers for tests that run routines on a project folder: a scratch folder
// that becomes the working directory (with a copy of a fixture project), line
// edits of its files, and a clean store and unit table before and after.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../state/store_fixture.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"

namespace tavisk::testing {

// The demo project.
inline std::filesystem::path demo_project() { return std::filesystem::path(TAVISK_SOURCE_DIR) / "examples" / "demo"; }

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

inline void write_lines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : lines) out << line << '\n';
}

// A text with `text` starting at each given column (1-based), blanks between.
inline std::string at_columns(std::initializer_list<std::pair<int, std::string>> pieces) {
    std::string line;
    for (const auto& [column, text] : pieces) {
        if (line.size() < static_cast<std::size_t>(column - 1)) line.resize(static_cast<std::size_t>(column - 1), ' ');
        line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
    }
    return line;
}

// A test in a scratch folder of its own, with a clean store and no open unit.
class ProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        release_everything();
        io::close_all();
        previous_ = std::filesystem::current_path();
        const std::string pattern = (std::filesystem::temp_directory_path() / "tavisk-spine-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        folder_ = name.data();
        std::filesystem::current_path(folder_);
    }
    void TearDown() override {
        io::close_all();
        release_everything();
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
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
    void write_file(const std::string& file, const std::vector<std::string>& lines) { write_lines(folder_ / file, lines); }
    std::vector<std::string> lines_of(const std::string& file) {
        io::flush_all();
        return file_lines(folder_ / file);
    }
    bool exists(const std::string& file) const { return std::filesystem::exists(folder_ / file); }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path folder_;
};

// Runs `body`, which must stop the run; returns the message.
template <class Body>
std::string stop_message(Body&& body) {
    try {
        body();
    } catch (const RunStopped& stopped) {
        return stopped.message();
    }
    ADD_FAILURE() << "the run did not stop";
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

}  // namespace tavisk::testing
