#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "../scratch_folder.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"

using namespace tavisk;

namespace {

class UnitsTest : public ::testing::Test {
protected:
    void TearDown() override { io::close_all(); }
    std::string path(const std::string& name) const { return folder_.path(name); }
    std::string write_file(const std::string& name, const std::string& content) const {
        return folder_.write(name, content);
    }
    std::string on_disk(const std::string& name) const { return folder_.read(name); }
    static std::vector<std::string> records(int unit) {
        std::vector<std::string> out;
        std::string_view r;
        while (io::next_record(unit, r)) out.emplace_back(r);
        return out;
    }
    static std::string next(int unit) {
        std::string_view r;
        return io::next_record(unit, r) ? std::string(r) : std::string("<end>");
    }

    tavisk::testing::ScratchFolder folder_{"tavisk-units"};
};

using Lines = std::vector<std::string>;

TEST_F(UnitsTest, SparseUnitNumbersHoldTheirOwnFiles) {
    const int units[] = {9999, 11123, 8005, 1};
    for (int u : units) io::open_input(u, write_file("f" + std::to_string(u), "unit " + std::to_string(u) + "\n"));
    for (int u : units) {
        EXPECT_TRUE(io::is_open(u));
        EXPECT_EQ(next(u), "unit " + std::to_string(u));
        EXPECT_EQ(io::file_name(u), path("f" + std::to_string(u)));
    }
    EXPECT_FALSE(io::is_open(8006));
}

TEST_F(UnitsTest, ReopeningTheSameFileKeepsItsPlace) {
    const std::string name = write_file("a.dat", "1\n2\n3\n");
    io::open_input(5, name);
    EXPECT_EQ(next(5), "1");
    io::open_input(5, name);
    EXPECT_EQ(next(5), "2");
    EXPECT_EQ(io::record_number(5), 2);
}

TEST_F(UnitsTest, OpeningAnotherFileOnAUnitClosesTheFirst) {
    io::open_output(7, path("first.out"));
    io::append_record(7, "written before");
    io::open_input(7, write_file("second.dat", "x\n"));
    EXPECT_EQ(on_disk("first.out"), "written before\n");  // flushed by the close
    EXPECT_EQ(next(7), "x");
    io::open_output(7, path("third.out"));
    EXPECT_EQ(io::file_name(7), path("third.out"));
}

TEST_F(UnitsTest, OutputCreatesOrReplacesAndIsWrittenOnClose) {
    write_file("old.out", "old content that must go\n");
    io::open_output(8, path("old.out"));
    EXPECT_EQ(on_disk("old.out"), "");
    io::append_record(8, "new");
    io::close(8);
    EXPECT_EQ(on_disk("old.out"), "new\n");
    io::open_output(8, path("fresh.out"));
    EXPECT_TRUE(std::filesystem::exists(path("fresh.out")));
    io::close(8);
    io::close(8);     // a unit that is not open: nothing happens
    io::close(4321);  // never opened
    EXPECT_FALSE(io::is_open(8));
}

TEST_F(UnitsTest, RewindReadsAgainFromTheStart) {
    io::open_input(3, write_file("in.dat", "a\nb\n"));
    EXPECT_EQ(records(3), (Lines{"a", "b"}));
    io::rewind(3);
    EXPECT_EQ(io::record_number(3), 0);
    EXPECT_EQ(records(3), (Lines{"a", "b"}));
    // An output file written, rewound and read back: the rewind flushes it.
    io::open_output(4, path("out.dat"));
    io::append_record(4, "first");
    io::append_record(4, "second");
    EXPECT_EQ(next(4), "<end>");  // right after a write the unit is at its end
    io::rewind(4);
    EXPECT_EQ(on_disk("out.dat"), "first\nsecond\n");
    EXPECT_EQ(records(4), (Lines{"first", "second"}));
    // Written again after a rewind: the file starts anew.
    io::rewind(4);
    io::append_record(4, "only");
    io::close(4);
    EXPECT_EQ(on_disk("out.dat"), "only\n");
    io::rewind(77);  // not open: nothing happens
}

TEST_F(UnitsTest, AStoppedRunLosesNoWrittenLine) {
    io::open_output(9999, path("stdio.out"));
    io::append_record(9999, "line before the stop");
    try {
        stop_run("tavisk: stopped", 2);
    } catch (const RunStopped&) {
    }
    EXPECT_EQ(on_disk("stdio.out"), "line before the stop\n");
    // The handler of the entry routine closes every unit.
    const int status = finish_stopped_run(RunStopped("", 3));
    EXPECT_EQ(status, 3);
    EXPECT_FALSE(io::is_open(9999));
}

TEST(StopRun, MessagesCarryOnlyPrintableAscii) {
    // Text quoted from a damaged file (Latin-1, UTF-8, control bytes) reaches
    // standard error escaped; the line ends between the lines of a message stay.
    try {
        stop_run("tavisk: caf\xe9.dat line 3: found \"\xc3\xa9\x01\t\"\nsecond line", 2);
        FAIL() << "no stop";
    } catch (const RunStopped& stopped) {
        EXPECT_EQ(stopped.message(), "tavisk: caf\\xe9.dat line 3: found \"\\xc3\\xa9\\x01\\x09\"\nsecond line");
        EXPECT_EQ(stopped.status(), 2);
    }
}

TEST_F(UnitsTest, MissingInputReadsEmptyAndIsNotCreated) {
    io::open_input(12, path("missing.dat"));
    EXPECT_TRUE(io::is_open(12));
    EXPECT_TRUE(io::file_missing(12));
    EXPECT_EQ(next(12), "<end>");
    io::close(12);
    EXPECT_FALSE(std::filesystem::exists(path("missing.dat")));
    io::open_input(12, write_file("there.dat", ""));
    EXPECT_FALSE(io::file_missing(12));
    EXPECT_EQ(next(12), "<end>");
}

TEST_F(UnitsTest, LineEnds) {
    // CR LF and LF read the same; a last line without a line end still counts;
    // a CR inside a line stays, except for formatted reads, which end the
    // record there.
    io::open_input(2, write_file("ends.dat", "a\r\nb\n\r\nc\rd\ne"));
    EXPECT_EQ(records(2), (Lines{"a", "b", "", "c\rd", "e"}));
    io::rewind(2);
    std::string_view r;
    Lines formatted;
    while (io::next_record(2, r, true)) formatted.emplace_back(r);
    EXPECT_EQ(formatted, (Lines{"a", "b", "", "c", "d", "e"}));
}

TEST_F(UnitsTest, ByteOrderMarkAtTheStartIsDropped) {
    // Only at the start of the file, and again after a rewind.
    io::open_input(5, write_file("bom.dat", "\xef\xbb\xbf* comment\n\xef\xbb\xbfsecond\n"));
    EXPECT_EQ(records(5), (Lines{"* comment", "\xef\xbb\xbfsecond"}));
    io::rewind(5);
    EXPECT_EQ(next(5), "* comment");
    io::open_input(6, write_file("short.dat", "\xef\xbb"));
    EXPECT_EQ(next(6), "\xef\xbb");
}

TEST_F(UnitsTest, LargeFilesAreReadThroughABoundedBuffer) {
    // 40 000 records of 100 characters (about 4 MB), one of 300 000
    // characters among them: every record comes back whole and numbered,
    // also after a rewind, while the memory held by the open unit stays far
    // below the size of the file.
    std::string content;
    const std::string filler(96, 'x');
    for (int k = 1; k <= 40000; ++k) {
        char number[8];
        std::snprintf(number, sizeof number, "%05d", k % 100000);
        content += std::string(number).substr(1) + filler + "\n";
        if (k == 20000) content += std::string(300000, 'L') + "\r\n";
    }
    const std::string name = write_file("large.dat", content);
    const auto check = [](int unit) {
        std::string_view r;
        long count = 0;
        while (io::next_record(unit, r)) {
            ++count;
            if (count == 20001) {
                EXPECT_EQ(r.size(), 300000u);
                EXPECT_EQ(r.back(), 'L');
            } else {
                ASSERT_EQ(r.size(), 100u) << count;
                const long k = count > 20001 ? count - 1 : count;
                char number[8];
                std::snprintf(number, sizeof number, "%04ld", k % 10000);
                ASSERT_EQ(r.substr(0, 4), number) << count;
            }
            EXPECT_EQ(io::record_number(unit), count);
        }
        EXPECT_EQ(count, 40001);
    };
    const std::size_t before = mallinfo2().uordblks;
    io::open_input(7, name);
    std::string_view first;
    ASSERT_TRUE(io::next_record(7, first));
    EXPECT_LT(mallinfo2().uordblks - before, std::size_t{1} << 20);
    io::rewind(7);
    check(7);
    io::rewind(7);
    check(7);
}

// A record without a line end must not grow the read buffer without bound:
// past the longest line a file may hold the read stops on the file and line.
TEST_F(UnitsTest, ALineLongerThanTheLimitStopsOnItsLine) {
    const std::string longest(io::max_record_length - 1, 'x');
    write_file("long.dat", "first\n" + longest + "\nthird\n" + std::string(io::max_record_length + 10, '\0'));
    io::open_input(7, path("long.dat"));
    EXPECT_EQ(next(7), "first");
    std::string_view r;
    ASSERT_TRUE(io::next_record(7, r));
    EXPECT_EQ(r.size(), longest.size());
    EXPECT_EQ(next(7), "third");
    try {
        io::next_record(7, r);
        FAIL() << "no stop";
    } catch (const RunStopped& s) {
        EXPECT_NE(s.message().find("long.dat line 4: the line is longer than 4194304 bytes (4 MiB)"), std::string::npos)
            << s.message();
    }
}

TEST_F(UnitsTest, ReadingAUnitThatIsNotOpenStops) {
    std::string_view r;
    try {
        io::next_record(555, r);
        FAIL() << "no stop";
    } catch (const RunStopped& s) {
        EXPECT_EQ(s.message(), "tavisk: unit 555 is not connected to a file");
    }
}

}  // namespace
