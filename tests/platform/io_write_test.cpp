#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "../scratch_folder.hpp"
#include "platform/format.hpp"
#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "vectors.hpp"

using namespace tavisk;
namespace tv = tavisk::test_vectors;

namespace {

// Every write case the reference runtime recorded: the text written, or a
// failure (which stops the run here).
TEST(FormattedWrite, EveryRecordedCase) {
    const std::vector<tv::Row> rows = tv::load_rows_of_kind(tv::data_path("vectors.tsv"), "write");
    ASSERT_GE(rows.size(), 150u);
    int passed = 0;
    for (const tv::Row& row : rows) {
        std::vector<tv::Value> values = row.items;
        const std::vector<io::Item> items = tv::make_items(values);
        if (row.outcome.error) {
            try {
                const std::string text = io::write_internal_items(row.format, items);
                ADD_FAILURE() << row.label() << " with " << row.input << ": expected a stopped run, got \"" << text << "\"";
            } catch (const RunStopped& stopped) {
                EXPECT_NE(stopped.message().find(row.format), std::string::npos) << row.label() << ": " << stopped.message();
                ++passed;
            }
            continue;
        }
        try {
            const std::string text = io::write_internal_items(row.format, items);
            EXPECT_EQ(text, row.outcome.text) << row.label() << " with " << row.input;
            if (text == row.outcome.text) ++passed;
        } catch (const RunStopped& stopped) {
            ADD_FAILURE() << row.label() << " with " << row.input << ": stopped: " << stopped.message();
        }
    }
    EXPECT_EQ(passed, static_cast<int>(rows.size()));
}

// Every format the model writes with parses, and written without items it
// gives its headings byte for byte.
TEST(FormattedWrite, EveryModelFormatWithoutItems) {
    const std::vector<tv::FormatRow> rows = tv::load_format_rows(tv::data_path("formats.tsv"));
    ASSERT_EQ(rows.size(), 207u);
    for (const tv::FormatRow& row : rows) {
        io::Format parsed;
        std::string error;
        ASSERT_TRUE(io::parse_format(row.format, parsed, error)) << "line " << row.line << ": " << row.format << ": " << error;
        try {
            EXPECT_EQ(io::write_internal_items(row.format, {}), row.no_items_output) << "line " << row.line << ": " << row.format;
        } catch (const RunStopped& stopped) {
            ADD_FAILURE() << "line " << row.line << ": " << row.format << ": stopped: " << stopped.message();
        }
    }
}

// Cases the model relies on that the recorded ones do not show.
struct OwnCase {
    const char* format;
    std::vector<tv::Value> items;
    const char* expected;
};

tv::Value integer(std::int32_t v) { tv::Value x; x.kind = io::ItemKind::integer; x.integer = v; return x; }
tv::Value real(float v) { tv::Value x; x.kind = io::ItemKind::real; x.real = v; return x; }
tv::Value text(const char* v) { tv::Value x; x.kind = io::ItemKind::text; x.text = v; return x; }

TEST(FormattedWrite, OwnCases) {
    const std::vector<OwnCase> cases = {
        // A Hollerith constant keeps its blanks and case; a rule of 22 dashes.
        {"(/,1x,'RESULTS FOR LOOP ',i3,/,1x,22(1h-))", {integer(7)}, "\n RESULTS FOR LOOP   7\n ----------------------"},
        {"(3hA b,i2)", {integer(1)}, "A b 1"},
        // Reversion to the last top-level group takes its repeat count along,
        // and nested groups repeat inside it.
        {"(i1,2(1x,i1,2('<',i1,'>')))", {integer(1), integer(2), integer(3), integer(4), integer(5), integer(6), integer(7),
                                          integer(8), integer(9)},
         "1 2<3><4> 5<6><7>\n 8<9><"},
        // The reversion point is the last group at the top level, not a nested one.
        {"(i1,(i1,(i1)),i1)", {integer(1), integer(2), integer(3), integer(4), integer(5), integer(6), integer(7)},
         "1234\n567"},
        // Descriptor letters in either case; blanks inside descriptors.
        {"(F8    .3,1X, E 1 0 . 3)", {real(1.5f), real(-2.0f)}, "   1.500 -0.200E+01"},
        // A missing comma before and after a literal.
        {"(t8  'DAY'i4)", {integer(12)}, "       DAY  12"},
        // A tab back over written text replaces it; a tab beyond it fills blanks.
        {"(a6,tl4,'XY',t10,i2)", {text("abcdef"), integer(5)}, "abXYef    5"},
        // The scale factor holds for the rest of the format, 0P ends it.
        {"(1p,2e10.3,0p,e10.3)", {real(1.5f), real(25.0f), real(1.5f)}, " 1.500E+00 2.500E+01 0.150E+01"},
        // More items than descriptors with a group that ends in a slash.
        {"(2(i2,/))", {integer(1), integer(2), integer(3)}, " 1\n 2\n\n 3\n"},
        // Columns of a daily row: a negative value in e10.5 is asterisks.
        {"(a4,i5,e10.5)", {text("ST01"), integer(1), real(-18.63f)}, "ST01    1**********"},
        // SP and SS switch the plus sign on and off.
        {"(sp,i3,f6.2,ss,i3)", {integer(5), real(1.25f), integer(5)}, " +5 +1.25  5"},
        // Iw.m and a G field written with an integer and a text.
        {"(i6.4,g6.2,g4.1)", {integer(-42), integer(7), text("abcdef")}, " -0042     7abcd"},
        // Exponent widths and digit counts beyond any field give asterisks.
        {"(e10.3e999,en10.3e99999,g8.2e2147483647,f5.2147483647)", {real(1.5f), real(1.5f), real(1.5f), real(1.5f)},
         "*********************************"},
    };
    for (const OwnCase& c : cases) {
        std::vector<tv::Value> values = c.items;
        const std::vector<io::Item> items = tv::make_items(values);
        EXPECT_EQ(io::write_internal_items(c.format, items), c.expected) << c.format;
    }
}

// Arrays and strided runs are items too; a Text item writes its N characters.
TEST(FormattedWrite, ArrayAndStridedItems) {
    float values[6] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    const std::string row = io::write_internal("(3f5.1)", io::Strided<float>{values + 1, 3, 2});
    EXPECT_EQ(row, "  2.0  4.0  6.0");
    std::int32_t counts[3] = {1, 2, 3};
    EXPECT_EQ(io::write_internal("(a4,3i3)", Text<4>("ab"), std::span<std::int32_t>(counts)), "ab    1  2  3");
}

// F fields of 32-bit reals take a shortcut; its digits must be those of the
// exact binary value rounded to nearest, ties to even, as printf gives them.
namespace {
CountedExtent written_units{"munit", "unit"};
}  // namespace

// A checked index is written as its number, read where the index lies: a
// copy converted for the write would be gone before the write reads it.
TEST(FormattedWrite, CheckedIndexItems) {
    CountedArray<float, 1, written_units, 1> values{"values"};
    values.allocate("test", "values", 300);
    const CountedIndex<written_units> first(7);
    const CountedIndex<written_units> last(300);
    EXPECT_EQ(io::write_internal("('unit ',i6,' of',i4,f5.1)", first, last, 2.5f), "unit      7 of 300  2.5");
    EXPECT_EQ(io::write_internal("(2i4)", CountedIndex<written_units>(12), first), "  12   7");
}

TEST(FormattedWrite, FixedDigitsAreExact) {
    std::uint32_t state = 12345u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    std::vector<float> values = {0.0005f, 0.0015f, 0.0025f, 2.5f, 3.5f, 0.125f, 0.375f, 99.9995f, 1e-30f, 1e15f, 16777217.0f};
    for (int k = 0; k < 20000; ++k) {
        const std::uint32_t bits = next();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v) && std::fabs(v) < 1e30f) values.push_back(v);
        values.push_back(static_cast<float>(static_cast<std::int32_t>(next() % 2000001u) - 1000000) / 1024.0f);
    }
    for (int d = 0; d <= 12; ++d) {
        const std::string format = "(f60." + std::to_string(d) + ")";
        for (const float v : values) {
            char expected[128];
            std::snprintf(expected, sizeof expected, "%60.*f", d, static_cast<double>(v));
            std::string want = expected;
            if (d == 0) want = want.substr(1) + ".";
            ASSERT_EQ(io::write_internal(format, v), want) << format << " of " << v;
        }
    }
}

// The shortcuts of Iw, Fw.d and Ew.d give the characters of the general
// conversions for every value: rounding ties, negative values and negative
// zero, fields that overflow to asterisks or drop the 0 before the point,
// zero, the smallest and largest reals, infinities and NaN, and values on
// either side of the powers of ten where the digits carry into a new place.
TEST(FormattedWrite, ShortcutsWriteWhatTheGeneralConversionsWrite) {
    std::vector<float> reals = {0.0f, -0.0f, 0.0005f, -0.0005f, 0.0015f, 0.0025f, 0.0625f, -0.0625f, 0.125f, 0.375f,
                                2.5f, 3.5f, -2.5f, 0.5f, 1.5f, 99.9995f, 999.9995f, 9.99995f, 0.999995f, 99999.5f,
                                999999.9f, -99999.99f, 1234567.0f, 1e-30f, -1e-30f, 1.4e-45f, 1.17549435e-38f,
                                3.4028235e38f, -3.4028235e38f, 1e15f, 16777217.0f, 4.0e15f, 1e12f,
                                // ties and carries of the E form above 10^d
                                25.0f, 35.0f, 250.0f, 123450.0f, 123350.0f, -123450.0f, 99995.0f, 999950.0f,
                                9999950.0f, 16777216.0f, 1.5e10f, 9.2233715e18f, 9.223373e18f, 1.8446744e19f,
                                std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN()};
    for (int p = -40; p <= 38; ++p) {
        const float power = std::pow(10.0f, static_cast<float>(p));
        for (float v : {power, std::nextafter(power, 0.0f), std::nextafter(power, 1e38f), 0.99999f * power,
                        0.999995f * power, 0.5f * power, -power}) {
            reals.push_back(v);
        }
    }
    std::uint32_t state = 2468u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    for (int k = 0; k < 4000; ++k) {
        const std::uint32_t bits = next();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        reals.push_back(v);
        reals.push_back(static_cast<float>(static_cast<std::int32_t>(next() % 20000001u) - 10000000) / 4096.0f);
    }
    const std::vector<std::int32_t> integers = {0, 1, -1, 9, 10, -10, 99, 999, 1000, -999, 9999, 99999, 123456,
                                                -1234567, 2147483647, -2147483647 - 1};
    const std::vector<std::string> real_formats = {
        "(f10.3)", "(f12.4)", "(f4.1)", "(f7.2)", "(f5.2)", "(f8.2)", "(f10.0)", "(f1.0)", "(f3.2)", "(f2.1)",
        "(f20.12)", "(f60.12)", "(f9.0)", "(f9.2)", "(f9.7)", "(f10.7)", "(f11.5)", "(f12.1)", "(sp,f10.3)", "(sp,f9.7)", "(sp,f5.2)", "(e10.5)", "(e10.4)", "(e10.3)", "(e12.4)", "(e8.1)",
        "(e6.1)", "(e15.9)", "(sp,e10.4)", "(sp,e11.5)", "(1x,f10.3,2x,e10.5)", "(t5,f10.3,tl3,e10.4)"};
    const std::vector<std::string> integer_formats = {"(i5)", "(i8)", "(i4)", "(i1)", "(i2)", "(i11)", "(i12)",
                                                      "(sp,i5)", "(sp,i1)", "(3x,i4)"};
    auto both = [](const std::string& format, auto value) {
        io::set_write_shortcuts(false);
        const std::string general = io::write_internal(format, value, value);
        io::set_write_shortcuts(true);
        return std::make_pair(general, io::write_internal(format, value, value));
    };
    for (const std::string& format : real_formats)
        for (const float v : reals) {
            const auto [general, quick] = both(format, v);
            ASSERT_EQ(quick, general) << format << " of " << v;
        }
    for (const std::string& format : integer_formats)
        for (const std::int32_t v : integers) {
            const auto [general, quick] = both(format, v);
            ASSERT_EQ(quick, general) << format << " of " << v;
        }
    // A few the reference writes, spelled out: the shortcut is not merely
    // consistent with a shared fault.
    EXPECT_EQ(io::write_internal("(f10.3,f5.2,f4.1)", 0.0625f, -0.125f, 99.96f), "     0.062-0.12****");
    EXPECT_EQ(io::write_internal("(e10.5,e10.4,e10.5)", 9.999996f, -0.0f, 1234.5f), ".10000E+02-.0000E+00.12345E+04");
    EXPECT_EQ(io::write_internal("(e10.4,e10.4,e12.4)", 123450.0f, 99995.0f, -123350.0f), "0.1234E+060.1000E+06 -0.1234E+06");
    EXPECT_EQ(io::write_internal("(i5,i2,a4)", -1234, 100, "NOCR"), "-1234**NOCR");
}

struct BadFormat {
    const char* format;
    const char* where;  // part of the message that says where it is wrong
};

// A malformed format stops the run with a message that names the format and
// the position; it never crashes.
TEST(FormattedWrite, MalformedFormatsStopTheRun) {
    const std::vector<BadFormat> cases = {
        {"(i5", "position 4"},        // the closing parenthesis is missing
        {"(i5))", "position 5"},      // one parenthesis too many
        {"i5)", "position 1"},        // no opening parenthesis
        {"(q5)", "position 2"},       // unknown descriptor
        {"(i)", "position 3"},        // missing width
        {"(f8)", "position 4"},       // missing decimals
        {"('abc)", "position 2"},     // text constant not closed
        {"(5hab)", "position 2"},     // Hollerith past the end
        {"(,i5)", "position 2"},      // comma without a descriptor
        {"(0x)", "position 2"},       // zero count
        {"(2'ab')", "position 2"},    // a repeated literal
        {"(t0)", "position 3"},       // tab to column zero
        {"(99999999999i1)", "position 2"},  // a number beyond the integers
    };
    for (const BadFormat& c : cases) {
        try {
            io::write_internal(c.format, 1);
            ADD_FAILURE() << c.format << ": no stop";
        } catch (const RunStopped& stopped) {
            EXPECT_NE(stopped.message().find(std::string("\"") + c.format + "\""), std::string::npos) << stopped.message();
            EXPECT_NE(stopped.message().find(c.where), std::string::npos) << stopped.message();
            EXPECT_NE(stopped.status(), 0);
        }
    }
}

// A descriptor that does not suit its item stops the run and names both;
// so does a format that never reaches a data descriptor again.
TEST(FormattedWrite, UnsuitedItemsStopTheRun) {
    auto message_of = [](auto&& write) -> std::string {
        try {
            write();
        } catch (const RunStopped& stopped) {
            return stopped.message();
        }
        return "no stop";
    };
    EXPECT_NE(message_of([] { io::write_internal("(a4)", 12); }).find("item 1 is an integer, but its descriptor A4 writes texts"),
              std::string::npos);
    EXPECT_NE(message_of([] { io::write_internal("(i3,f5.1)", 1, 2); }).find("item 2 is an integer, but its descriptor F5.1"),
              std::string::npos);
    EXPECT_NE(message_of([] { io::write_internal("(l2)", 1); }).find("L2"), std::string::npos);
    EXPECT_NE(message_of([] { io::write_internal("(i3,('x'))", 1, 2); }).find("no data descriptor"), std::string::npos);
    // Groups that repeat on and on without a data descriptor end with a message, not a hang.
    EXPECT_NE(message_of([] { io::write_internal("(99999(99999(99999(tl1))),i1)", 1); }).find("without reaching"),
              std::string::npos);
    EXPECT_NE(message_of([] { io::write_internal("(333333345/)"); }).find("without reaching"), std::string::npos);
    EXPECT_NE(message_of([] { io::write_internal("(i1,2000000x,'a')", 1); }).find("longer than"), std::string::npos);
}

// The cache gives the same parsed format for the same text, wherever the
// text lives, and a buffer reused for another format is parsed anew.
// The cache is keyed by the text, not by where the text lies: a buffer that
// is given another text gets that text's format. (Its entries are compared,
// not its address: once the cache is full, formats share one parsing slot.)
TEST(FormatCache, KeyedByTheText) {
    EXPECT_EQ(io::cached_format("(i5,f8.3)").entries[1].width, 5);
    std::string copy = "(i5,f8.3)";
    EXPECT_EQ(io::cached_format(copy).entries[1].width, 5);
    copy = "(i6,f8.3)";
    EXPECT_EQ(io::cached_format(copy).entries[1].width, 6);
    copy = "(i5,f8.3)";
    EXPECT_EQ(io::cached_format(copy).entries[1].width, 5);
    EXPECT_EQ(io::write_internal(copy, 7, 1.5f), "    7   1.500");
}

// Past the cache's size a format is parsed on each use; a malformed text
// then still stops every write, also when the same buffer is written again.
TEST(FormatCache, BeyondItsSize) {
    for (int k = 0; k < 4200; ++k) io::cached_format("(i" + std::to_string(k + 1) + ")");
    std::string text = "(i4,f8.2)";
    EXPECT_EQ(io::write_internal(text, 7, 1.5f), "   7    1.50");
    text = "(i4,f8.2(";  // the same length in the same buffer
    for (int k = 0; k < 2; ++k) EXPECT_THROW(io::write_internal(text, 7, 1.5f), RunStopped);
    text = "(i4,f8.3)";
    EXPECT_EQ(io::write_internal(text, 7, 1.5f), "   7   1.500");
}

class UnitWrite : public ::testing::Test {
protected:
    void TearDown() override { io::close_all(); }
    std::string path(const std::string& name) const { return folder_.path(name); }
    std::string on_disk(const std::string& name) const { return folder_.read(name); }
    tavisk::testing::ScratchFolder folder_{"tavisk-write"};
};

TEST_F(UnitWrite, RecordsEndWithALineFeed) {
    io::open_output(31, path("out.txt"));
    io::write_fmt(31, "(i3/i3)", 1, 2);
    io::write_fmt(31, "('hdr')");
    io::close(31);
    EXPECT_EQ(on_disk("out.txt"), "  1\n  2\nhdr\n");
}

// A write that fails leaves in the file what it wrote before the fault.
TEST_F(UnitWrite, AFailedWriteKeepsWhatCameBefore) {
    io::open_output(32, path("out.txt"));
    io::write_fmt(32, "(a)", "first");
    try {
        io::write_fmt(32, "(i3/f5.1)", 1, 2);
        ADD_FAILURE() << "no stop";
    } catch (const RunStopped& stopped) {
        EXPECT_NE(stopped.message().find("out.txt"), std::string::npos) << stopped.message();
    }
    io::close(32);
    EXPECT_EQ(on_disk("out.txt"), "first\n  1\n\n");
}

// Free-form writes as the reference writes them: a blank first, integers in
// 12 columns, reals with 9 significant digits in the G form, texts side by side.
TEST_F(UnitWrite, FreeForm) {
    io::open_output(33, path("list.txt"));
    io::write_list(33, 42, -7);
    io::write_list(33, 1.5f, 0.0f, -0.1f, 1e-5f, 1e10f, 123456.7f);
    io::write_list(33, "ab", "c", 1, "z", 2.0f);
    const double d = 2.5;
    io::write_list(33, d, 1e100, 0.1);
    const float inf = std::numeric_limits<float>::infinity();
    io::write_list(33, inf, -inf, std::nanf(""));
    io::write_list(33);
    io::close(33);
    EXPECT_EQ(on_disk("list.txt"),
              "          42          -7\n"
              "   1.50000000       0.00000000     -0.100000001       9.99999975E-06   1.00000000E+10   123456.703    \n"
              " abc           1 z   2.00000000    \n"
              "   2.5000000000000000        1.0000000000000000E+100  0.10000000000000001     \n"
              "         Infinity        -Infinity              NaN\n"
              "\n");
}

}  // namespace
