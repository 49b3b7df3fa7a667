// The files that the counting pass reads before their readers (file.cio, the
// subbasin file, the management file): a blank line shifts their records as
// the kind of each read says, and the count and the reader, which walk one
// layout, find the same value on the same line or stop at the same line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "input/input.hpp"
#include "input_fixture.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

struct Shift {
    const char* what;
    int before_line;       // a blank line is put in before this line of the file
    std::string expected;  // the value found, or the message of the stop
};

class RecordShiftTest : public ProjectTest {
protected:
    // The demo project, counted and created as it stands; then the file gets
    // its blank line, and the count and the reader each read it.
    void prepare(const std::string& file, int before_line) {
        copy_folder(demo_project());
        getallo();
        allocate_parms();
        io::close_all();
        std::vector<std::string> lines = file_lines(folder() / file);
        lines.insert(lines.begin() + (before_line - 1), "");
        write_lines(folder() / file, lines);
    }
    // What the count finds: its value, or the message it stops with.
    static std::string counted(const std::function<std::string()>& value) {
        std::string found;
        const std::string message = message_if_stopped([&] {
            getallo2();
            found = value();
        });
        io::close_all();
        return message.empty() ? found : message;
    }
    static std::string read(const std::function<void()>& reader, const std::function<std::string()>& value) {
        const std::string message = message_if_stopped(reader);
        io::close_all();
        return message.empty() ? value() : message;
    }
};

TEST_F(RecordShiftTest, MasterFile) {
    // The time step (record 15, 0 in the demo) through the count's step
    // count and the reader's idt.
    const Shift cases[] = {
        {"before a free-form value: passed over", 15, "0"},
        {"before a heading: the records after it move down one line", 12,
         "tavisk: file.cio line 13: expected an integer for item 1, found \"Climate:\""},
    };
    for (const Shift& c : cases) {
        SCOPED_TRACE(c.what);
        prepare("file.cio", c.before_line);
        EXPECT_EQ(counted([] { return std::to_string(mstep == 2 ? 0 : 1440 / (mstep - 1)); }), c.expected);
        EXPECT_EQ(read([] { readfile(); }, [] { return std::to_string(idt); }), c.expected);
        release_everything();
    }
}

TEST_F(RecordShiftTest, AShortFileNamesTheRecordThatWasDue) {
    prepare("file.cio", 15);
    keep_lines("file.cio", 21);  // records 1 to 20 and the blank line before record 15
    const std::string expected =
        "tavisk: file.cio line 22: the file ends before this line, which should hold TMPSIM (record 21)";
    EXPECT_EQ(counted([] { return std::string("no stop"); }), expected);
    EXPECT_EQ(read([] { readfile(); }, [] { return std::string("no stop"); }), expected);
}

TEST_F(RecordShiftTest, AMasterFileEndingBeforeItsPrintOptionsNamesTheOneDue) {
    // The file ends after NYSKIP (line 60): line 61 should hold ILOG.
    copy_folder(demo_project());
    getallo();
    allocate_parms();
    keep_lines("file.cio", 60);
    EXPECT_EQ(read([] { readfile(); }, [] { return std::string("no stop"); }),
              "tavisk: file.cio line 61: the file ends before this line, which should hold ILOG (record 61)");
}

TEST_F(RecordShiftTest, SubbasinFile) {
    // The HRU count of record 53: the count's HRUs of the project less those
    // of subbasins 2 and 3 (2 and 3 HRUs), and the reader's hrutot.
    const Shift cases[] = {
        {"before the HRU count: passed over", 53, "3"},
        {"before the area: passed over", 2, "3"},
        {"before the weather-statistics file name: the later records move down", 12,
         "tavisk: sub1.sub line 13: expected an integer for item 1, found \"sub1.wgn\""},
    };
    for (const Shift& c : cases) {
        SCOPED_TRACE(c.what);
        prepare("sub1.sub", c.before_line);
        EXPECT_EQ(counted([] { return std::to_string(mhru - 5); }), c.expected);
        EXPECT_EQ(read(
                      [] {
                          // The files the subbasin reader relies on, then the subbasin.
                          read_project_databases();
                          i = 1;
                          nhru = 0;
                          io::open_input(101, "sub1.sub");
                          readsub();
                      },
                      [] { return std::to_string(hrutot(1)); }),
                  c.expected);
        release_everything();
    }
}

TEST_F(RecordShiftTest, ManagementFile) {
    // The rotation years of record 29 (2 in s1crop.mgt, the largest of the
    // demo): the count's rotation slots less 1, and the reader's nrot.
    const Shift cases[] = {
        {"before the rotation years: passed over", 29, "2"},
        {"before a heading: the later records move down", 28,
         "tavisk: s1crop.mgt line 29: expected an integer for item 1, found \"Operations\""},
    };
    for (const Shift& c : cases) {
        SCOPED_TRACE(c.what);
        prepare("s1crop.mgt", c.before_line);
        EXPECT_EQ(counted([] { return std::to_string(mnr - 1); }), c.expected);
        EXPECT_EQ(read(
                      [] {
                          ihru = 1;
                          io::open_input(109, "s1crop.mgt");
                          readmgt();
                      },
                      [] { return std::to_string(nrot(1)); }),
                  c.expected);
        release_everything();
    }
}

}  // namespace
}  // namespace tavisk::testing
