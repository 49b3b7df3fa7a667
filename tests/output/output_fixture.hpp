#pragma once
// Helpers for the tests of the output writers: a store in a scratch folder,
// the recorded output of the classic runtime for formats written without
// items, and the columns of a written line.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../input/input_fixture.hpp"
#include "../platform/vectors.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {

// What the classic runtime writes for `format` without items, as recorded in
// the shared table of formats (records joined by line ends). Empty, and a
// test failure, for a format the table does not hold.
inline std::string recorded_no_items_output(const std::string& format) {
    static const std::map<std::string, std::string> table = [] {
        std::map<std::string, std::string> rows;
        namespace tv = tavisk::test_vectors;
        for (const tv::FormatRow& row : tv::load_format_rows(tv::data_path("formats.tsv")))
            rows[row.format] = row.no_items_output;
        return rows;
    }();
    const auto found = table.find(format);
    if (found == table.end()) {
        ADD_FAILURE() << "no recorded output for " << format;
        return std::string();
    }
    return found->second;
}

// The text of a line from column `first` (counted from 1), `width` wide.
inline std::string columns(const std::string& line, int first, int width) {
    if (static_cast<int>(line.size()) < first - 1 + width) return "<line too short: " + line + ">";
    return line.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(width));
}

class OutputTest : public ProjectTest {
protected:
    void create(Counts counts = demo_counts()) {
        count_project(counts);
        allocate_parms();
        // Scalars keep their values from test to test: set what the
        // writers read.
        parm::iscen = 1;
        parm::isproj = 0;
        parm::iprp = 0;
        parm::npmx = 0;
        parm::nhru = 0;
        parm::subtot = 0;
        parm::nrch = 0;
        parm::ffcst = 0;
        parm::fcstyr = 0;
        parm::fcstday = 0;
        parm::prog = "KOLV  test version line";
    }
};

}  // namespace tavisk::testing
