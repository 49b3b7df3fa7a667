// The chemical and scheduled-practice readers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "input/input.hpp"
#include "input_fixture.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

// Builds small hru.chm and hru.ops texts and checks what readchm and readops store from them.
// Helpers lay out fixed-column records; a fixture's read() puts the text on the reader's unit,
// sets ihru and runs the reader, and the tests then compare the shared arrays of tavisk::parm. The
// store lives on between two reads in one test, which shows what carries over from one HRU to the
// next. Here the label is padded or cut to 27 columns and each field is right-aligned in 12; a
// longer field would wrap the unsigned subtraction.
std::string layer_record(const std::string& label, const std::vector<std::string>& fields) {
    std::string line = label;
    line.resize(27, ' ');
    for (const std::string& f : fields) line += std::string(12 - f.size(), ' ') + f;
    return line + "\n";
}

std::string chemical_text(const std::vector<std::string>& pesticides) {
    std::string t = "chemical file title\nSoil Nutrient Data\n Soil Layer          :\n";
    t += layer_record(" Soil NO3 [mg/kg]    :", {"10.00", "5.5", "125"});
    t += layer_record(" Soil org N [mg/kg]  :", {"100.00", "50.00"});
    t += layer_record(" Soil labile P [mg/kg]", {"5.00"});
    t += layer_record(" Soil org P [mg/kg]  :", {});
    t += "heading\nheading\nheading\nheading\n";
    for (const std::string& p : pesticides) t += p + "\n";
    return t;
}

class ReadchmTest : public HruReaderTest {
protected:
    void read(const std::string& text, int hru = 1) {
        open_file(106, "hru.chm", text);
        ihru = hru;
        readchm();
    }
};

TEST_F(ReadchmTest, LayerRecordsAreReadAsConcentrations) {
    read(chemical_text({}));
    EXPECT_FLOAT_EQ(sol_no3(1, 1), 10.0f);
    EXPECT_FLOAT_EQ(sol_no3(2, 1), 5.5f);
    EXPECT_FLOAT_EQ(sol_no3(3, 1), 1.25f);  // digits without a point are hundredths
    EXPECT_FLOAT_EQ(sol_orgn(2, 1), 50.0f);
    // The organic nitrogen record has only two fields, so the third layer gets zero.
    EXPECT_FLOAT_EQ(sol_orgn(3, 1), 0.0f);
    EXPECT_FLOAT_EQ(sol_solp(1, 1), 5.0f);
    EXPECT_FLOAT_EQ(sol_orgp(1, 1), 0.0f);
    EXPECT_EQ(hrupest(1), 0);
    EXPECT_FALSE(io::is_open(106));
}

TEST_F(ReadchmTest, EmptyOrShortFileKeepsTheStartValues) {
    read("");
    EXPECT_FLOAT_EQ(sol_no3(1, 1), 0.0f);
    EXPECT_FALSE(io::is_open(106));
    // The text ends right after the nitrate record: the value already read counts, and the missing
    // organic nitrogen record leaves zero.
    read("title\nheading\nheading\n" + layer_record(" Soil NO3 [mg/kg]    :", {"3.00"}), 2);
    EXPECT_FLOAT_EQ(sol_no3(1, 2), 3.0f);
    EXPECT_FLOAT_EQ(sol_orgn(1, 2), 0.0f);
}

TEST_F(ReadchmTest, PesticidesAreRegisteredInOrderOfFirstUse) {
    read(chemical_text({"  7   0.5   1.2   3.0", "  0   9.0   9.0   9.0", "  4   0.1   x   2.0"}));
    EXPECT_EQ(hrupest(1), 1);
    // Pesticide 7 takes slot 1, the record with number 0 takes none, and so pesticide 4 takes slot
    // 2. npno leads from slot to pesticide number, nope from number to slot.
    EXPECT_EQ(npno(1), 7);
    EXPECT_EQ(npno(2), 4);
    EXPECT_EQ(nope(4), 2);
    EXPECT_EQ(npmx, 3);
    EXPECT_FLOAT_EQ(plt_pst(1, 1), 0.5f);
    EXPECT_FLOAT_EQ(sol_pst(1, 1, 1), 1.2f);
    EXPECT_FLOAT_EQ(pst_enr(1, 1), 3.0f);
    // A value that cannot be read ends its record; what came before counts.
    EXPECT_FLOAT_EQ(plt_pst(2, 1), 0.1f);
    EXPECT_FLOAT_EQ(sol_pst(2, 1, 1), 0.0f);

    // The same pesticide in a second HRU keeps its slot.
    read(chemical_text({"4 0.3 0.0 1.0", "7"}), 2);
    EXPECT_EQ(npmx, 3);
    // The first index is the slot, not the pesticide number: pesticide 4 is listed first for this
    // HRU but still sits in slot 2.
    EXPECT_FLOAT_EQ(plt_pst(2, 2), 0.3f);
    EXPECT_EQ(hrupest(2), 1);
}

TEST_F(ReadchmTest, PesticideOutsideTheDatabaseOrBeyondTheStoreStopsTheRun) {
    const struct {
        const char* what;
        std::vector<std::string> records;
        const char* message;
    } cases[] = {
        {"a pesticide beyond the database", {"11 0.5 1.0 1.0"},
         "tavisk: hru.chm line 12: pesticide number 11 (the first value of the record) is not in the pesticide "
         "database (1-10)"},
        // The store has room for three pesticides (mpst 3).
        {"a fourth pesticide in use", {"1 0 0 0", "2 0 0 0", "3 0 0 0", "4 0 0 0"},
         "tavisk: hru.chm line 15: pesticide 4 is one more pesticide in use than the 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string message = stop_message([&] { read(chemical_text(c.records)); });
        // Only the beginning is compared, so the rest of the message may change freely. A run that
        // does not stop yields "no stop" and fails here.
        EXPECT_EQ(message.substr(0, std::string(c.message).size()), c.message) << message;
    }
}

// ---- scheduled practices ----

std::string practice(int month, int day, int year, int code, int first, const std::vector<std::string>& values) {
    // Fields 7 to 14 start at columns 29, 36, 49, 56, 68, 77, 84 and 89.
    static const int starts[] = {29, 36, 49, 56, 68, 77, 84, 89};
    // Together with the starts, these widths give columns 29-34, 36-47, 49-54, 56-66, 68-75,
    // 77-82, 84-88 and 89-93. A value must fit its width, and there can be at most eight.
    static const int widths[] = {6, 12, 6, 11, 8, 6, 5, 5};
    char head[40];
    std::snprintf(head, sizeof head, " %2d %2d     %4d %2d %4d", month, day, year, code, first);
    std::string line = head;
    for (std::size_t k = 0; k < values.size(); ++k) {
        const std::string& v = values[k];
        // Pads with blanks up to the column before the field. The head takes 23 columns and no
        // field reaches the next start, so this never cuts text. An empty value leaves its field
        // blank.
        line.resize(starts[k] - 1, ' ');
        line += std::string(widths[k] - v.size(), ' ') + v;
    }
    return line + "\n";
}

class ReadopsTest : public HruReaderTest {
protected:
    void read(const std::string& text, int hru = 1) {
        open_file(111, "hru.ops", text);
        ihru = hru;
        readops();
    }
};

TEST_F(ReadopsTest, PracticesAreStoredInFileOrderWithTheirValues) {
    // The empty first value leaves field 7 blank, so these practices begin in field 8; the one
    // with code 7 uses all eight fields.
    read("title\n" + practice(4, 15, 2001, 2, 0, {"", "1200.0", "48.0", "96.0"}) +
         practice(5, 1, 2002, 1, 0, {"", "0.5", "70", "30.0"}) + practice(6, 1, 2002, 7, 3,
                                                                             {"4.0", "0.35", "100.0", "5.0", "0.5",
                                                                              "1.0", "0.02", "0.005"}) +
         practice(7, 1, 2003, 8, 12, {"", "12345", "5.0"}) + practice(8, 1, 2003, 9, 0, {"", "1.0"}));
    EXPECT_EQ(iops, 5);
    // 15 April 2001 is day 31 + 28 + 31 + 15 = 105 of the year.
    EXPECT_EQ(iopday(1, 1), 105);
    EXPECT_EQ(iopyr(1, 1), 2001);
    EXPECT_EQ(mgt_ops(1, 1), 2);
    EXPECT_FLOAT_EQ(drain_d(1, 1), 1200.0f);
    EXPECT_FLOAT_EQ(drain_g(1, 1), 96.0f);
    EXPECT_FLOAT_EQ(drain_idep(1, 1), 6000.0f);  // blank depth to the impervious layer
    EXPECT_FLOAT_EQ(terr_cn(2, 1), 0.70f);       // digits in a 2-decimal field
    EXPECT_FLOAT_EQ(terr_sl(2, 1), 30.0f);
    EXPECT_FLOAT_EQ(gwati(3, 1), 3.0f);
    EXPECT_FLOAT_EQ(gwata(3, 1), 4.0f);
    EXPECT_FLOAT_EQ(gwatspcon(3, 1), 0.005f);
    EXPECT_FLOAT_EQ(cropno_upd(4, 1), 12.0f);
    EXPECT_FLOAT_EQ(hi_upd(4, 1), 0.12345f);  // digits in a 5-decimal field
    EXPECT_EQ(mgt_ops(5, 1), 9);              // an unknown code keeps its slot
    EXPECT_FALSE(io::is_open(111));
}

TEST_F(ReadopsTest, TitleOnlyAndBadFields) {
    read("title only\n");
    EXPECT_EQ(iops, 0);
    read("title\n" + practice(4, 15, 2001, 1, 0, {"", "0.5", "7x", "30.0"}), 2);
    // The unreadable "7x" does not cost the practice its slot. It ends the record, so the 0.5
    // before it is kept while the 30.0 after it is not stored.
    EXPECT_EQ(iops, 1);
    EXPECT_FLOAT_EQ(terr_p(1, 2), 0.5f);
    EXPECT_FLOAT_EQ(terr_cn(1, 2), 0.0f);
    EXPECT_FLOAT_EQ(terr_sl(1, 2), 0.0f);
}

TEST_F(ReadopsTest, MoreThanTwentyPracticesStopTheRun) {
    std::string text = "title\n";
    for (int k = 1; k <= 20; ++k) text += practice(1, k, 2001, 4, 0, {"", "5.0"});
    read(text + "\n\n");  // blank lines after the last practice are no practices
    EXPECT_EQ(iops, 20);
    const std::string message =
        stop_message([&] { read(text + practice(2, 1, 2001, 21, 0, {}), 2); });
    EXPECT_NE(message.find("hru.ops line 22: more than 20 scheduled practices"), std::string::npos) << message;
}

}  // namespace
}  // namespace tavisk::testing
