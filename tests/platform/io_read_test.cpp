#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "../scratch_folder.hpp"
#include "platform/farray.hpp"
#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "platform/text.hpp"
#include "platform/units.hpp"
#include "vectors.hpp"

using namespace tavisk;
namespace tv = tavisk::test_vectors;

namespace tavisk::test_vectors {
// A case as the test report shows it.
void PrintTo(const Row& row, std::ostream* out) { *out << row.label(); }
}  // namespace tavisk::test_vectors

namespace {

// A folder of its own for the files of one test; its units are closed
// before it is removed.
class Folder : public tavisk::testing::ScratchFolder {
public:
    Folder() : ScratchFolder("tavisk-read") {}
    ~Folder() { io::close_all(); }
    std::string file(const std::string& name, const std::string& content) const { return write(name, content); }
};

template <class F>
std::string stop_message(F&& f) {
    try {
        f();
    } catch (const RunStopped& s) {
        return s.message() + "|" + std::to_string(s.status());
    }
    return "no stop";
}

int read_one(int unit, const std::string& format, std::span<const io::Item> items, bool checked) {
    return format == "*" ? io::read_list_items(unit, items, checked)
                         : io::read_format_items(unit, format, items, checked);
}

bool same_status(int ours, const tv::Outcome& expected) {
    if (!expected.error) return ours == io::iostat_ok;
    return expected.iostat < 0 ? ours == expected.iostat : ours > 0;
}

// ---- every read case of the reference runtime ----

class RecordedRead : public ::testing::TestWithParam<tv::Row> {};

std::vector<tv::Row> read_rows() {
    std::vector<tv::Row> rows = tv::load_rows_of_kind(tv::data_path("vectors.tsv"), "read");
    for (tv::Row& r : tv::load_rows_of_kind(tv::data_path("vectors.tsv"), "listread")) rows.push_back(std::move(r));
    return rows;
}

// Each read with a status check must give the recorded status and item values;
// the same read without the check must give the same values or stop the run
// with a message that names the file and line; a single read from an internal
// text must read as the file does.
TEST_P(RecordedRead, MatchesReference) {
    const tv::Row& row = GetParam();
    Folder folder;
    const std::string path = folder.file("case.txt", row.file_text());
    for (const bool checked : {true, false}) {
        io::close(21);
        io::open_input(21, path);
        io::set_blank_padding(21, !row.pad_no);
        for (std::size_t k = 0; k < row.formats.size(); ++k) {
            SCOPED_TRACE("read " + std::to_string(k + 1) + (checked ? " (checked)" : " (unchecked)"));
            const tv::Outcome& expected = row.outcomes[k];
            std::vector<tv::Value> values = tv::unassigned_like(expected.after);
            const std::vector<io::Item> items = tv::make_items(values);
            if (checked) {
                const int status = read_one(21, row.formats[k], items, true);
                EXPECT_TRUE(same_status(status, expected)) << "status " << status;
            } else if (expected.error) {
                const std::string message = stop_message([&] { read_one(21, row.formats[k], items, false); });
                EXPECT_EQ(message.rfind("tavisk: " + path, 0), 0u) << message;
                EXPECT_EQ(message.substr(message.size() - 2), "|2") << message;
                break;  // the run has stopped
            } else {
                EXPECT_EQ(read_one(21, row.formats[k], items, false), io::iostat_ok);
            }
            EXPECT_TRUE(tv::same_values(values, expected.after))
                << "got " << tv::describe(values) << ", expected " << tv::describe(expected.after);
        }
    }
    if (row.formats.size() == 1 && !row.pad_no) {
        SCOPED_TRACE("internal text");
        const tv::Outcome& expected = row.outcomes[0];
        std::vector<tv::Value> values = tv::unassigned_like(expected.after);
        const std::vector<io::Item> items = tv::make_items(values);
        const int status = io::read_internal_items(row.file_text(), row.formats[0], items, true);
        EXPECT_TRUE(same_status(status, expected)) << "status " << status;
        EXPECT_TRUE(tv::same_values(values, expected.after)) << "got " << tv::describe(values);
    }
}

INSTANTIATE_TEST_SUITE_P(Vectors, RecordedRead, ::testing::ValuesIn(read_rows()),
                         [](const ::testing::TestParamInfo<tv::Row>& param_info) {
                             return param_info.param.kind + "_line_" + std::to_string(param_info.param.line);
                         });

// ---- free-form reads as the input files use them ----

TEST(ListRead, ValueFollowedByCommentAndBlankLinesBetween) {
    Folder folder;
    const std::string path = folder.file("file.cio", "Title line\n\n   \n1200    | NBYR : number of years\n  0.5 | RCOR\n");
    io::open_input(21, path);
    io::read_list_items(21, {}, false);  // the title
    std::int32_t years = 0;
    float rcor = 0.0f;
    io::read_list(21, years);
    io::read_list(21, rcor);
    EXPECT_EQ(years, 1200);
    EXPECT_EQ(rcor, 0.5f);
    EXPECT_EQ(io::record_number(21), 5);
}

TEST(ListRead, ListRunsOverRecordsAndSlashEndsIt) {
    Folder folder;
    const std::string path = folder.file("list.dat", "1 2\n\n3\n4 5 /  6\n7\n");
    io::open_input(21, path);
    std::int32_t values[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    io::read_list(21, std::span<std::int32_t>(values));
    EXPECT_EQ((std::vector<std::int32_t>(values, values + 8)), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 0, 0, 0}));
    std::int32_t next = 0;
    io::read_list(21, next);  // the slash's record is done with
    EXPECT_EQ(next, 7);
}

// Once a value's line has ended, commas that start the following lines still
// separate it from the next value; a comma after a comma is a null value.
TEST(ListRead, CommasAroundLineEnds) {
    struct Case {
        const char* text;
        std::array<std::int32_t, 3> values;
    };
    const Case cases[] = {
        {"1\n,\n,3", {1, 3, -99}},   {"1\n,\n\n,3", {1, 3, -99}}, {"1,\n,\n,3", {1, -99, -99}},
        {"1\n,,\n3", {1, -99, 3}},   {"1\n, ,3", {1, -99, 3}},      {",\n,\n3", {-99, -99, 3}},
        {"1 ,\n,3", {1, -99, 3}},
    };
    for (const Case& c : cases) {
        std::array<std::int32_t, 3> v = {-99, -99, -99};
        (void)io::read_internal(c.text, "*", std::span<std::int32_t>(v));
        EXPECT_EQ(v, c.values) << c.text;
    }
}

TEST(ListRead, ArraysStridesAndDoubles) {
    Folder folder;
    const std::string path = folder.file("rows.dat", "1 2 3 4 5 6\n7.25 8 9\n0.1\n");
    io::open_input(21, path);
    FArray<float, 2> a;
    a.allocate("test", "a", 2, 3);
    io::read_list(21, a);  // first index fastest
    EXPECT_EQ(a(1, 1), 1.0f);
    EXPECT_EQ(a(2, 1), 2.0f);
    EXPECT_EQ(a(1, 3), 5.0f);
    // A row of a rank-2 array: one element every extent(1) elements.
    io::read_list(21, io::Strided<float>{&a(1, 1), 3, 2});
    EXPECT_EQ(a(1, 1), 7.25f);
    EXPECT_EQ(a(1, 2), 8.0f);
    EXPECT_EQ(a(1, 3), 9.0f);
    EXPECT_EQ(a(2, 3), 6.0f);
    double d = 0.0;
    io::read_list(21, d);
    EXPECT_EQ(d, 0.1);
}

TEST(ListRead, TextsCutAndPadded) {
    std::array<Text<4>, 3> names;
    const int status = io::read_internal("'ab' abcdefgh \"x y\"", "*", names[0], names[1], names[2]);
    EXPECT_EQ(status, io::iostat_ok);
    EXPECT_EQ(names[0].view(), "ab  ");
    EXPECT_EQ(names[1].view(), "abcd");
    EXPECT_EQ(names[2].view(), "x y ");
}

// ---- messages of reads that stop the run ----

struct StopCase {
    const char* content;
    const char* format;  // "*" for free form
    const char* kinds;   // i, r or c (a text of 8) per item
    const char* message; // after "tavisk: PATH"
};

TEST(ReadStops, NameFileLineItemOrColumnsAndText) {
    const StopCase cases[] = {
        {"title\n1 2 1.5\n", "*", "iii", " line 2: expected an integer for item 3, found \"1.5\""},
        {"1 2\n", "*", "iii", " line 2: the file ends before this line, which should hold item 3 of the read"},
        {"", "*", "i", ": the file is empty (needed a record for item 1)"},
        {"1.5abc\n", "*", "r", " line 1: expected a real number for item 1, found \"1.5abc\""},
        {"3000000000\n", "*", "i", " line 1: the integer is out of range for item 1, found \"3000000000\""},
        {"0*5\n", "*", "i", " line 1: a repeat count of 0 for item 1, found \"0*5\""},
        {"'ab'cd\n", "*", "c", " line 1: a quoted text must end at a blank, a comma or a slash for item 1, found \"'ab'cd\""},
        {"   1  ab   \n", "(i4,f8.3)", "ir", " line 1: expected a number in columns 5-12, found \"ab\""},
        {"ab12\n", "(i4)", "i", " line 1: expected an integer in columns 1-4, found \"ab12\""},
        {"2147483648\n", "(i10)", "i", " line 1: the integer is out of range in columns 1-10, found \"2147483648\""},
        {"  1\n", "(i3)", "ii", " line 2: the file ends before this line, which should hold item 2 of the read"},
        {"x\x01\xff\xc3\n", "*", "i", " line 1: expected an integer for item 1, found \"x\\x01\\xff\\xc3\""},
        {"  \xe9\n", "(i3)", "i", " line 1: expected an integer in columns 1-3, found \"\\xe9\""},
        {"  1\n", "(i3,'abc')", "i", " line 1: the format \"(i3,'abc')\" holds a literal text, which a read cannot take"},
        {"  1\n", "(f8.3)", "i", " line 1: the format \"(f8.3)\" reads item 1 (an integer) with F8.3"},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " on " + c.content);
        Folder folder;
        const std::string path = folder.file("in.dat", c.content);
        io::open_input(21, path);
        std::int32_t integers[4] = {};
        float reals[4] = {};
        Text<8> texts[4];
        std::vector<io::Item> items;
        for (std::size_t k = 0; c.kinds[k] != '\0'; ++k) {
            if (c.kinds[k] == 'i') items.push_back(io::item(integers[k]));
            if (c.kinds[k] == 'r') items.push_back(io::item(reals[k]));
            if (c.kinds[k] == 'c') items.push_back(io::item(texts[k]));
        }
        if (std::string(c.content).rfind("title", 0) == 0) io::read_list_items(21, {}, false);
        EXPECT_EQ(stop_message([&] { read_one(21, c.format, items, false); }),
                  "tavisk: " + path + c.message + "|2");
    }
}

TEST(ReadStops, MissingFileReadsEmptyAndIsNotCreated) {
    Folder folder;
    const std::string path = folder.path("basin.bsn");
    io::open_input(22, path);
    EXPECT_TRUE(io::file_missing(22));
    std::int32_t n = 7;
    EXPECT_EQ(io::read_list_status(22, n), io::iostat_end);
    EXPECT_EQ(io::read_fmt_status(22, "(i4)", n), io::iostat_end);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(stop_message([&] { io::read_list(22, n); }),
              "tavisk: " + path + ": the file does not exist (needed a record for item 1)|2");
    EXPECT_EQ(stop_message([&] { io::read_fmt(22, "(i4)", n); }),
              "tavisk: " + path + ": the file does not exist (needed a record for item 1)|2");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ReadStops, InternalTextIsNamedSo) {
    std::int32_t n = 0;
    const io::Item items[] = {io::item(n)};
    EXPECT_EQ(stop_message([&] { io::read_internal_items("abc", "(i3)", items, false); }),
              "tavisk: internal text line 1: expected an integer in columns 1-3, found \"abc\"|2");
}

// ---- fixed-column reads ----

TEST(FormatRead, InternalTextOfSeveralRecordsAndReversion) {
    std::int32_t a = 0, b = 0, c = 0;
    EXPECT_EQ(io::read_internal("  1  2\n  3", "(2i3)", a, b, c), io::iostat_ok);
    EXPECT_EQ(a + b * 10 + c * 100, 321);
    float x = 0.0f, y = 0.0f;
    // Implied decimals, an exponent in the field and a comma ending a field.
    EXPECT_EQ(io::read_internal(" 1234,15E2", "(f8.3,f8.3)", x, y), io::iostat_ok);
    EXPECT_EQ(x, 1.234f);
    EXPECT_EQ(y, 1.5f);
}

TEST(FormatRead, AFieldOfOnlyAnExponentReadsZero) {
    const struct {
        const char* field;
        float value;
        bool negative_zero;
    } cases[] = {
        {"E3      ", 0.0f, false}, {"  .E3   ", 0.0f, false}, {"-E3     ", 0.0f, false},
        {"D-2     ", 0.0f, false}, {" -.e+1  ", 0.0f, true},
    };
    for (const auto& c : cases) {
        float x = -99.0f;
        EXPECT_EQ(io::read_internal(c.field, "(f8.3)", x), io::iostat_ok) << c.field;
        EXPECT_EQ(x, c.value) << c.field;
        EXPECT_EQ(std::signbit(x), c.negative_zero) << c.field;
    }
    // An exponent letter without digits, or other text after it, stays an
    // error; so does an exponent alone in a free-form value.
    float x = 0.0f;
    for (const char* field : {"E       ", "E+      ", "E3x     ", "x3      "})
        EXPECT_GT(io::read_internal(field, "(f8.3)", x), 0) << field;
    EXPECT_GT(io::read_internal("E3", "*", x), 0);
}

TEST(ListRead, ByteOrderMarkAndCarriageReturnsInQuotedTexts) {
    Folder folder;
    // A file saved with a byte-order mark and CR-only line ends, whose quoted
    // text runs over a line end.
    io::open_input(24, folder.file("cr.dat", "\xef\xbb\xbf 12 'ab\rcd' 3.5\n'x\ry'\n"));
    std::int32_t n = 0;
    Text<6> text;
    Text<6> second;
    float x = 0.0f;
    io::read_list(24, n, text, x);
    EXPECT_EQ(n, 12);
    EXPECT_EQ(text.view(), "abcd  ");
    EXPECT_EQ(x, 3.5f);
    io::read_list(24, second);
    EXPECT_EQ(second.view(), "xy    ");
}

// ---- damaged files: a message or a value, never a crash ----

TEST(DamagedInput, LongLinesBinaryBytesAndLineEnds) {
    Folder folder;
    std::string junk = std::string(1 << 20, '7') + "\n";
    junk += std::string("\0\0\x80\xfe 5\n", 7);
    junk += "1\r\n2\r\n";
    const std::string path = folder.file("junk.dat", junk);
    io::open_input(23, path);
    std::int32_t n = 0;
    EXPECT_GT(io::read_list_status(23, n), 0);  // a million digits overflow
    const std::string message = stop_message([&] { io::read_list(23, n); });
    EXPECT_NE(message.find("line 2: expected an integer for item 1, found \"\\x00\\x00"), std::string::npos) << message;
    EXPECT_LT(message.size(), 200u);
    io::read_list(23, n);
    EXPECT_EQ(n, 1);
    Text<4> text;
    io::read_fmt(23, "(a4)", text);  // the CR before the line end is not part of the record
    EXPECT_EQ(text.view(), "2   ");
    float huge = 0.0f;
    EXPECT_EQ(io::read_internal(std::string(5000, '9') + "e-4990", "*", huge), io::iostat_ok);
    EXPECT_EQ(huge, 1e10f);
    EXPECT_EQ(io::read_internal(std::string(300, '9') + " 1e-999999999999", "*", huge, n), io::iostat_error);
    EXPECT_TRUE(std::isinf(huge));
    EXPECT_EQ(io::read_internal("1e-999999999999", "*", huge), io::iostat_ok);
    EXPECT_EQ(huge, 0.0f);
}

// ---- project input: reals must be finite ----

// Turns project input on for one test and off again.
class ProjectInput : public ::testing::Test {
protected:
    void SetUp() override { io::set_project_input(true); }
    void TearDown() override {
        io::set_project_input(false);
        io::close_all();
    }
    Folder folder;
};

// Every spelling the runtime reads as a value that is not finite stops a read
// from a project file, with a status check or without, free-form or in fixed
// columns; the message names the file, the line and the item or columns.
TEST_F(ProjectInput, NonFiniteRealsStopEveryRead) {
    const struct {
        const char* text;
    } cases[] = {{"NaN"}, {"nan"}, {"Inf"}, {"-Infinity"}, {"1e999"}, {"-1e999"}, {"1.5d99"}};
    for (const auto& c : cases) {
        const std::string text = c.text;
        SCOPED_TRACE(text);
        const std::string path = folder.file("list.dat", "title\n1 2.5 " + text + " 4\n");
        float a = 0.0f, b = 0.0f, d = 0.0f;
        std::int32_t n = 0;
        for (const bool checked : {false, true}) {
            io::open_input(31, path);
            io::rewind(31);
            Text<8> title;
            io::read_fmt(31, "(a)", title);
            const std::string message = stop_message([&] {
                if (checked)
                    (void)io::read_list_status(31, n, a, b, d);
                else
                    io::read_list(31, n, a, b, d);
            });
            EXPECT_EQ(message, "tavisk: " + path + " line 2: expected a finite number for item 3, found \"" + text + "\"|2");
            EXPECT_EQ(b, 0.0f);  // the item keeps its value
        }
        // The same value in columns 6-15 of a record read with a format.
        std::string field(10, ' ');
        field.replace(field.size() - text.size(), text.size(), text);
        const std::string fixed = folder.file("fixed.dat", "    3" + field + "   1.0\n");
        for (const bool checked : {false, true}) {
            io::open_input(32, fixed);
            io::rewind(32);
            const std::string message = stop_message([&] {
                if (checked)
                    (void)io::read_fmt_status(32, "(i5,f10.3,f6.1)", n, a, d);
                else
                    io::read_fmt(32, "(i5,f10.3,f6.1)", n, a, d);
            });
            EXPECT_EQ(message, "tavisk: " + fixed + " line 1: expected a finite number in columns 6-15, found \"" + text + "\"|2");
        }
        io::close_all();
    }
    // A double past its range too.
    io::open_input(35, folder.file("double.dat", "1e999\n"));
    double wide = 0.0;
    EXPECT_EQ(stop_message([&] { (void)io::read_list_status(35, wide); }),
              "tavisk: " + folder.path().string() + "/double.dat line 1: expected a finite number for item 1, found \"1e999\"|2");
}

// Outside project input, and in internal texts (whose callers check the
// values), the reads take these values as the classic runtime does; so does
// a unit opened before project input was turned on.
TEST_F(ProjectInput, ClassicReadsKeepNonFiniteValues) {
    const std::string path = folder.file("values.dat", "NaN -inf 1e999\n");
    io::set_project_input(false);
    io::open_input(33, path);
    io::set_project_input(true);
    float a = 0.0f, b = 0.0f, c = 0.0f;
    EXPECT_EQ(io::read_list_status(33, a, b, c), io::iostat_ok);
    EXPECT_TRUE(std::isnan(a));
    EXPECT_TRUE(std::isinf(b) && b < 0.0f);
    EXPECT_TRUE(std::isinf(c) && c > 0.0f);
    EXPECT_FALSE(io::finite_reals(33));
    EXPECT_EQ(io::read_internal("     NaN", "(f8.2)", a), io::iostat_ok);
    EXPECT_TRUE(std::isnan(a));
    // Opened now, the same file is a project file; a finite value reads as ever.
    io::close(33);
    io::open_input(33, path);
    EXPECT_TRUE(io::finite_reals(33));
    const std::string finite = folder.file("finite.dat", "1e-999 -3.4e38\n");
    io::open_input(34, finite);
    EXPECT_EQ(io::read_list_status(34, a, b), io::iostat_ok);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, -3.4e38f);
}

}  // namespace
