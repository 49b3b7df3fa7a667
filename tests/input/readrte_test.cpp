// The reach file and the stream water-quality file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/input.hpp"
#include "platform/io.hpp"
#include "platform/units.hpp"
#include "input_fixture.hpp"
#include "state/parm.hpp"
#include "state/scenario.hpp"

using namespace tavisk;
using namespace tavisk::parm;
using tavisk::testing::lines;
using tavisk::testing::stop_message;

namespace {

// Element n - 1 is record n, and the first eight records are the required ones. The last record
// holds twelve monthly fields of six columns each. Its final field has no decimal point, so 120 is
// read as 1.20.
std::vector<std::string> reach_records() {
    return {"Reach 2 of the demo basin",
            "12.500 ch_w2",
            "1.200 ch_d",
            "0.0040 ch_s2",
            "5.300 ch_l2",
            "0.045 ch_n2",
            "2.000 ch_k2",
            "0.300 ch_erod",
            "0.400 ch_cov",
            "4.000 ch_wdr",
            "0.050 alpha_bnk",
            "1 icanal",
            "0.300 ch_onco",
            "0.200 ch_opco",
            "0.1 ch_san",
            "0.2 ch_sil",
            "0.3 ch_cla",
            "0.4 ch_veg",
            "0.5 ch_rcur",
            "0.6 ch_ss",
            "0.7 ch_fpr",
            "1 ch_eqn",
            "0.9 ch_crht",
            "  0.10  0.20  0.30  0.40  0.50  0.60  0.70  0.80  0.90  1.00  1.10   120"};
}

// Works on reach 2, so that reach 1 can show that the reader writes to the chosen reach alone.
class ReadrteTest : public tavisk::testing::BasinReaderTest {
protected:
    // The reach number in i and the open unit 103 are the reader's input. Tests that expect a stop
    // repeat these two steps themselves, so that only readrte() runs inside stop_message().
    void read_reach(const std::vector<std::string>& records) {
        i = 2;
        open_file(103, "reach2.rte", lines(records));
        readrte();
    }
};

TEST_F(ReadrteTest, ReadsTheMainChannelAndKeepsItsInitialShape) {
    read_reach(reach_records());
    // The first index of ch_w, ch_s, ch_n and ch_k chooses the channel, 2 being the main channel,
    // and the second is the reach. Both happen to be 2 here. The other arrays are indexed by reach
    // alone, except ch_erodmo, which takes reach and month.
    EXPECT_FLOAT_EQ(ch_w(2, 2), 12.5f);
    EXPECT_FLOAT_EQ(ch_d(2), 1.2f);
    EXPECT_FLOAT_EQ(ch_s(2, 2), 0.004f);
    EXPECT_FLOAT_EQ(ch_l2(2), 5.3f);
    EXPECT_FLOAT_EQ(ch_n(2, 2), 0.045f);
    EXPECT_FLOAT_EQ(ch_k(2, 2), 2.0f);
    EXPECT_FLOAT_EQ(ch_erod(2), 0.3f);
    EXPECT_FLOAT_EQ(ch_cov(2), 0.4f);
    EXPECT_FLOAT_EQ(ch_wdr(2), 4.0f);
    EXPECT_FLOAT_EQ(alpha_bnk(2), 0.05f);
    EXPECT_EQ(icanal(2), 1);
    EXPECT_FLOAT_EQ(ch_onco(2), 0.3f);
    EXPECT_FLOAT_EQ(ch_san(2), 0.1f);
    EXPECT_FLOAT_EQ(ch_crht(2), 0.9f);
    EXPECT_FLOAT_EQ(ch_erodmo(2, 1), 0.1f);
    EXPECT_FLOAT_EQ(ch_erodmo(2, 11), 1.1f);
    EXPECT_FLOAT_EQ(ch_erodmo(2, 12), 1.2f);  // implied decimals
    EXPECT_FLOAT_EQ(ch_di(2), 1.2f);
    EXPECT_FLOAT_EQ(ch_li(2), 5.3f);
    EXPECT_FLOAT_EQ(ch_si(2), 0.004f);
    EXPECT_FLOAT_EQ(ch_wi(2), 12.5f);
    // The tributary channel (element 1) and other reaches are not touched.
    EXPECT_EQ(ch_w(1, 2), 0.0f);
    EXPECT_EQ(ch_d(1), 0.0f);
    EXPECT_FALSE(io::is_open(103));
}

TEST_F(ReadrteTest, AFileEndingAfterRecord8TakesTheDefaults) {
    // The basin-wide contents must be set before the read, because the reach takes them over when
    // records 13 and 14 are absent.
    ch_onco_bsn = 0.03f;
    ch_opco_bsn = 0.01f;
    std::vector<std::string> r = reach_records();
    // Keeps everything up to the erodibility, record 8, which is the shortest file the reader
    // accepts.
    r.resize(8);
    r[3] = "0.0";    // slope
    r[4] = "-1.0";   // length
    r[5] = "0.005";  // Manning's n
    r[7] = "1.5";    // erodibility
    read_reach(r);
    // Values out of range are corrected and do not stop the run: slope 0 becomes 0.0001, length
    // -1.0 becomes 0.001, roughness 0.005 rises to 0.01 and erodibility 1.5 falls to 1.0.
    EXPECT_FLOAT_EQ(ch_s(2, 2), 0.0001f);
    EXPECT_FLOAT_EQ(ch_l2(2), 0.001f);
    EXPECT_FLOAT_EQ(ch_n(2, 2), 0.01f);
    EXPECT_FLOAT_EQ(ch_erod(2), 1.0f);
    EXPECT_FLOAT_EQ(ch_wdr(2), 3.5f);
    EXPECT_FLOAT_EQ(ch_onco(2), 0.03f);
    EXPECT_FLOAT_EQ(ch_opco(2), 0.01f);
    EXPECT_EQ(icanal(2), 0);
    EXPECT_EQ(ch_cov(2), 0.0f);
    // The missing months take the erodibility after its correction, so they are 1.0 and not the
    // 1.5 of the file.
    for (int month = 1; month <= 12; ++month) EXPECT_FLOAT_EQ(ch_erodmo(2, month), 1.0f);
    // The kept initial slope is the corrected one as well, so the copy has to be made after the
    // corrections.
    EXPECT_FLOAT_EQ(ch_si(2), 0.0001f);
}

TEST_F(ReadrteTest, ARoughnessOfPoint9IsHeldAtPoint7AndBlankMonthsTakeTheErodibility) {
    std::vector<std::string> r = reach_records();
    r[5] = "0.9";
    // Record 24 is present but blank, which must act like a missing record: the months take the
    // 0.3 of record 8.
    r[23] = "";
    read_reach(r);
    EXPECT_FLOAT_EQ(ch_n(2, 2), 0.7f);
    for (int month = 1; month <= 12; ++month) EXPECT_FLOAT_EQ(ch_erodmo(2, month), 0.3f);
}

TEST_F(ReadrteTest, ASecondReadingOfAShortFileGivesWhatAFirstReadingGives) {
    // A full reach file, the start values of a rerun, then a file that ends
    // after record 8: the optional values are those of a first reading.
    read_reach(reach_records());
    io::close_all();
    // The full start sequence of a rerun clears the store between the two readings. Nothing in the
    // short file would overwrite the optional values of the full one.
    zero0();
    zero1();
    zero2a();
    zero2b();
    zeroini();
    std::vector<std::string> r = reach_records();
    r.resize(8);
    read_reach(r);
    // Values left from the full file would show at once: January would be 0.1 and December 1.2
    // instead of 0.3 throughout.
    for (int month = 1; month <= 12; ++month) EXPECT_FLOAT_EQ(ch_erodmo(2, month), 0.3f) << month;
    EXPECT_EQ(ch_san(2), 0.0f);
    EXPECT_EQ(ch_eqn(2), 0.0f);
    EXPECT_EQ(ch_crht(2), 0.0f);
}

TEST_F(ReadrteTest, AFileEndingBeforeRecord9OrAMalformedRequiredValueStopsTheRun) {
    std::vector<std::string> short_file = reach_records();
    short_file.resize(6);
    std::vector<std::string> bad_depth = reach_records();
    bad_depth[2] = "deep ch_d";
    const struct {
        const char* what;
        std::vector<std::string> records;
        const char* message;
    } cases[] = {
        {"the file ends before the conductivity", short_file,
         "tavisk: reach2.rte line 7: the file ends before this line, which should hold item 1 of the read"},
        {"a depth that is no number", bad_depth,
         "tavisk: reach2.rte line 3: expected a real number for item 1, found \"deep\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        i = 2;
        open_file(103, "reach2.rte", lines(c.records));
        EXPECT_EQ(stop_message([] { readrte(); }), c.message);
    }
}

class ReadswqTest : public tavisk::testing::BasinReaderTest {
protected:
    // The routing choice in ievent must be set before the read, because the rates are converted
    // during it. Of the values used here, 3 divides them by 24, while 0 and 2 leave them per day.
    void read_quality(const std::string& text, int routing) {
        i = 3;
        ievent = routing;
        open_file(104, "reach3.swq", text);
        readswq();
    }
};

TEST_F(ReadswqTest, ATitleOnlyGivesEveryDefault) {
    read_quality(lines({"Stream water quality"}), 0);
    // The table copies the values when it is built, so it has to stand after the read.
    const struct {
        const char* name;
        float value;
        float expected;
    } cases[] = {
        {"rs1", rs1(3), 1.0f},
        {"rs2", rs2(3), 0.05f},
        {"rs3", rs3(3), 0.5f},
        {"rs4", rs4(3), 0.05f},
        {"rs5", rs5(3), 0.05f},
        {"rs6", rs6(3), 2.5f},
        {"rs7", rs7(3), 2.5f},
        {"rk1", rk1(3), 1.71f},
        {"rk2", rk2(3), 50.0f},
        {"rk3", rk3(3), 0.0f},
        {"rk4", rk4(3), 2.0f},
        {"rk5", rk5(3), 2.0f},
        {"rk6", rk6(3), 1.71f},
        {"bc1", bc1(3), 0.55f},
        {"bc2", bc2(3), 1.1f},
        {"bc3", bc3(3), 0.21f},
        {"bc4", bc4(3), 0.35f},
        {"chpst_rea", chpst_rea(3), 0.007f},
        {"chpst_vol", chpst_vol(3), 0.01f},
        {"chpst_koc", chpst_koc(3), 0.0f},
        {"chpst_stl", chpst_stl(3), 1.0f},
        {"chpst_rsp", chpst_rsp(3), 0.002f},
        {"chpst_mix", chpst_mix(3), 0.001f},
        {"sedpst_conc", sedpst_conc(3), 0.0f},
        {"sedpst_rea", sedpst_rea(3), 0.05f},
        {"sedpst_bry", sedpst_bry(3), 0.002f},
        {"sedpst_act", sedpst_act(3), 0.030f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(c.value, c.expected) << c.name;
    EXPECT_FALSE(io::is_open(104));
}

TEST_F(ReadswqTest, HourlyRoutingDividesTheTransformationRatesOnly) {
    std::vector<std::string> r = {"title", "Nutrient rates"};
    // Records 3 to 19 are the nutrient rates, and a 0 in them counts as missing, so the defaults
    // apply.
    for (int record = 3; record <= 19; ++record) r.push_back("0.000");
    // Index 11 is record 12. The default of rk3 is 0, which would look the same divided or not, so
    // it gets a value: 0.240 / 24 = 0.01.
    r[11] = "0.240";  // rk3
    r.push_back("Pesticide");
    // The value is above 0 but still too small to count, so the default 0.007 is expected. A plain
    // test for zero would have kept it.
    r.push_back("0.0000005");  // chpst_rea, below its threshold
    r.push_back("0.020");      // chpst_vol
    read_quality(lines(r), 3);
    // Defaults are filled in before the division, so the default is converted too: 50 / 24 is
    // about 2.08. Dividing first would leave 50 here.
    EXPECT_FLOAT_EQ(rk2(3), 50.0f / 24.0f);
    EXPECT_FLOAT_EQ(rk3(3), 0.01f);
    EXPECT_FLOAT_EQ(rs1(3), 1.0f / 24.0f);
    EXPECT_FLOAT_EQ(bc4(3), 0.35f / 24.0f);
    // These two nutrient values and the pesticide rates below keep their size under hourly
    // routing.
    EXPECT_FLOAT_EQ(rk5(3), 2.0f);
    EXPECT_FLOAT_EQ(rs6(3), 2.5f);
    EXPECT_FLOAT_EQ(chpst_rea(3), 0.007f);
    EXPECT_FLOAT_EQ(chpst_vol(3), 0.02f);
}

TEST_F(ReadswqTest, AnEmptyFileIsAccepted) {
    read_quality("", 2);
    EXPECT_FLOAT_EQ(rk2(3), 50.0f);
    EXPECT_FLOAT_EQ(bc1(3), 0.55f);
}

}  // namespace

// A channel without width or depth has no cross-section to route water on.
TEST_F(ReadrteTest, AZeroWidthOrDepthStopsTheRunOnItsRecord) {
    // The line number counts from 1, so the changed element is line - 1. The negative depth checks
    // that the refusal covers more than an exact 0.
    const struct {
        int line;
        const char* record;
        const char* field;
    } cases[] = {{2, "0.0 ch_w2", "CH_W2"}, {3, "0 ch_d", "CH_D"}, {3, "-1.2 ch_d", "CH_D"}};
    for (const auto& c : cases) {
        // The previous pass ended in a stop, so the units are closed before unit 103 is opened
        // again.
        io::close_all();
        std::vector<std::string> r = reach_records();
        r[c.line - 1] = c.record;
        i = 2;
        open_file(103, "flat.rte", lines(r));
        const std::string message = stop_message([] { readrte(); });
        EXPECT_NE(message.find("flat.rte line " + std::to_string(c.line)), std::string::npos) << message;
        EXPECT_NE(message.find(c.field), std::string::npos) << message;
    }
}

// The organic N and P of eroded channel material are mass fractions: a
// content above 1 (most often one written in mg/kg) would release more N or P
// than the channel gave up, and is refused on its record.
TEST_F(ReadrteTest, ChannelMaterialContentsAboveOneStopTheRun) {
    // The start of each text pins the value as it is printed, 8 for 8.0, together with the name of
    // the field. The line prefix and the words on the mass fraction are searched for separately.
    const struct {
        int line;
        const char* record;
        const char* field;
    } cases[] = {{13, "8.0 ch_onco", "CH_ONCO is 8:"}, {14, "1.5 ch_opco", "CH_OPCO is 1.5:"}};
    for (const auto& c : cases) {
        io::close_all();
        std::vector<std::string> r = reach_records();
        r[c.line - 1] = c.record;
        i = 2;
        open_file(103, "mgkg.rte", lines(r));
        const std::string message = stop_message([] { readrte(); });
        EXPECT_NE(message.find("tavisk: mgkg.rte line " + std::to_string(c.line) + ": "), std::string::npos)
            << message;
        EXPECT_NE(message.find(c.field), std::string::npos) << message;
        EXPECT_NE(message.find("mass fraction"), std::string::npos) << message;
    }
}
