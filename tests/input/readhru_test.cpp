// The HRU and groundwater readers: mandatory and optional records, defaults
// and the derived areas, factors and conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/input.hpp"
#include "input_fixture.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

std::string records(const std::vector<std::string>& values) {
    std::string text = "title line\n";
    for (const std::string& v : values) text += v + "    | comment\n";
    return text;
}

class ReadhruTest : public HruReaderTest {
protected:
    void SetUp() override {
        HruReaderTest::SetUp();
        i = 1;
        // With the area share 0.2 this gives an HRU of 0.1 x 0.2 = 0.02 km2, or 2 ha. The pothole
        // volumes expected further down depend on these 2 ha.
        sub_km(1) = 0.1f;
        // The three basin values are put in place before the read, since readhru() keeps them when
        // the file gives no value of its own.
        esco(1) = 0.9f;  // basin values
        epco(1) = 0.8f;
        depimp_bsn = 6000.0f;
    }
    // readhru() closes unit 108 when it finishes, so a test may call this repeatedly without
    // io::close_all(). After a stop that cannot be relied on.
    void read(const std::vector<std::string>& values, int hru = 1) {
        open_file(108, "hru.hru", records(values));
        ihru = hru;
        readhru();
    }
};

// The seven mandatory records: area share, slope length and steepness,
// roughness, lateral travel time, sediment concentration, lateral slope length.
const std::vector<std::string> mandatory{"0.2", "60", "0.05", "0.14", "0", "10", "0"};

TEST_F(ReadhruTest, FileOfTheMandatoryRecordsOnlyTakesDefaults) {
    read(mandatory);
    EXPECT_FLOAT_EQ(hru_fr(1), 0.2f);
    EXPECT_FLOAT_EQ(hru_km(1), 0.1f * 0.2f);
    EXPECT_FLOAT_EQ(hru_ha(1), 100.0f * hru_km(1));
    // The concentration of 10 in the file is stored divided by 1000.
    EXPECT_FLOAT_EQ(lat_sed(1), 0.01f);
    // A lateral slope length of 0 in the last mandatory record is replaced by the slope length, 60
    // m.
    EXPECT_FLOAT_EQ(slsoil(1), 60.0f);
    EXPECT_FLOAT_EQ(esco(1), 0.9f);
    EXPECT_FLOAT_EQ(epco(1), 0.8f);
    EXPECT_FLOAT_EQ(dep_imp(1), 6000.0f);
    EXPECT_FLOAT_EQ(ddrain(1), 1000.0f);
    EXPECT_FLOAT_EQ(tdrain(1), 24.0f);
    EXPECT_FLOAT_EQ(gdrain(1), 96.0f);
    EXPECT_FLOAT_EQ(evpot(1), 0.5f);
    EXPECT_FLOAT_EQ(dis_stream(1), 35.0f);
    EXPECT_FLOAT_EQ(canmx(1), 0.0f);
    // Slope-length factor of a 60 m slope of 5 %: sin(atan 0.05) = 0.0499376,
    // exponent 0.6 (1 - e^(-35.835 x 0.05)) = 0.5, so
    // (60 / 22.128)^0.5 x (65.41 x 0.0499376^2 + 4.56 x 0.0499376 + 0.065) = 0.750602.
    EXPECT_NEAR(usle_ls(1), 0.750602f, 1e-5f);
    EXPECT_FALSE(io::is_open(108));

    // Without basin values the compensation factors take their own defaults.
    esco(2) = 0;
    epco(2) = 0;
    read(mandatory, 2);
    EXPECT_FLOAT_EQ(esco(2), 0.95f);
    EXPECT_FLOAT_EQ(epco(2), 1.0f);
}

TEST_F(ReadhruTest, BoundsOfSlopeAndTheCompensationThreshold) {
    struct Case {
        std::string slope, esco_given;
        float slope_kept, esco_kept;
    };
    // Slope is held within 0.0001 and 1, so 0 and 1.5 move to the nearest bound. An ESCO of
    // 0.00005 is too small to count as given and the basin value 0.9 stays; 0.5 replaces it.
    for (const Case& c : {Case{"0", "0.00005", 0.0001f, 0.9f}, Case{"1.5", "0.5", 1.0f, 0.5f}}) {
        std::vector<std::string> values = mandatory;
        values[2] = c.slope;
        values.push_back("2");
        values.push_back(c.esco_given);
        // Set again for each case, because a read that accepts its ESCO overwrites the basin
        // value.
        esco(1) = 0.9f;
        read(values);
        EXPECT_FLOAT_EQ(hru_slp(1), c.slope_kept);
        EXPECT_FLOAT_EQ(esco(1), c.esco_kept);
        EXPECT_FLOAT_EQ(canmx(1), 2.0f);
    }
}

TEST_F(ReadhruTest, PotholeRecordsAreReadOnlyForAPothole) {
    std::vector<std::string> values = mandatory;
    for (const char* v : {"1", "0.5", "0.6", "100", "0.1", "0.1", "0.5", "0", "0", "skipped", "5", "50", "20",
                          "80", "0.1", "1500", "48", "72", "1200", "0.4", "50"})
        values.push_back(v);
    // HRU 1 is its own pothole, the condition under which the pothole records are taken in.
    ipot(1) = 1;
    read(values);
    // 20 mm over 2 ha
    EXPECT_FLOAT_EQ(pot_vol(1), 400.0f);
    // 1 mm over 1 ha is 10 m3, so over 2 ha each millimetre is 20 m3: 50 mm give 1000 m3 here and
    // 5 mm give 100 m3 for the tile flow.
    EXPECT_FLOAT_EQ(pot_volx(1), 1000.0f);
    EXPECT_FLOAT_EQ(pot_tile(1), 100.0f);
    EXPECT_FLOAT_EQ(pot_nsed(1), 80.0f);
    EXPECT_FLOAT_EQ(dep_imp(1), 1500.0f);
    EXPECT_FLOAT_EQ(dis_stream(1), 50.0f);

    ipot(2) = 1;
    read(values, 2);
    EXPECT_FLOAT_EQ(pot_vol(2), 0.0f);
    EXPECT_FLOAT_EQ(pot_nsed(2), 0.0f);
    EXPECT_FLOAT_EQ(dep_imp(2), 1500.0f);
    EXPECT_FLOAT_EQ(gdrain(2), 72.0f);
    EXPECT_FLOAT_EQ(ddrain(2), 1200.0f);
}

TEST_F(ReadhruTest, BadOptionalValueKeepsItsValueAndMandatoryOneStops) {
    std::vector<std::string> values = mandatory;
    // The unreadable text uses up its line: canmx keeps 0 and the 0.7 on the next line still goes
    // to esco.
    values.push_back("wet");
    values.push_back("0.7");
    read(values);
    EXPECT_FLOAT_EQ(canmx(1), 0.0f);
    EXPECT_FLOAT_EQ(esco(1), 0.7f);

}

// A pothole that takes more than all of an HRU's surface runoff would leave
// the HRU negative runoff; the share stops the run at its record.
TEST_F(ReadhruTest, APotholeShareBeyondOneStopsTheRun) {
    std::vector<std::string> values = mandatory;
    for (const char* value : {"0", "0", "0", "0", "0", "0"}) values.push_back(value);  // records 9-14
    values.push_back("1.5");                                                             // record 15
    open_file(108, "hru.hru", records(values));
    ihru = 1;
    EXPECT_EQ(stop_message([] { readhru(); }),
              "tavisk: hru.hru line 15: the share of the surface runoff draining into the pothole POT_FR is 1.5: it "
              "must lie within -1 and 1");
    // The stop came in the middle of the file, so the unit is closed here before read() opens it
    // again.
    io::close_all();
    // The lower limit itself is allowed: -1 is read and stored unchanged.
    values.back() = "-1";
    read(values);
    EXPECT_FLOAT_EQ(pot_fr(1), -1.0f);
}

TEST_F(ReadhruTest, AMandatoryRecordMissingOrMalformedStopsTheRun) {
    std::vector<std::string> rough = mandatory;
    rough[3] = "rough";
    const struct {
        const char* what;
        std::vector<std::string> values;
        const char* message;
    } cases[] = {
        {"roughness not a number", rough,
         "tavisk: hru.hru line 5: expected a real number for item 1, found \"rough\""},
        {"the file ends after the slope length", {"0.2", "60"},
         "tavisk: hru.hru line 4: the file ends before this line, which should hold item 1 of the read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_file(108, "hru.hru", records(c.values));
        EXPECT_EQ(stop_message([] { readhru(); }), c.message);
    }
}

// Unlike ReadhruTest this fixture sets no subbasin index; a test that checks ch_revap has to set i
// itself.
class ReadgwTest : public HruReaderTest {
protected:
    void read(const std::vector<std::string>& values, int hru = 1) {
        open_file(110, "hru.gw", records(values));
        ihru = hru;
        readgw();
    }
};

TEST_F(ReadgwTest, DerivedFactorsAndDefaults) {
    // ch_revap is stored per subbasin under i, while the other results are stored per HRU. Setting
    // i to 2 and reading HRU 1 keeps the two indices apart.
    i = 2;
    // The zeros in the second and third values call up defaults: deepst becomes 1000 and the delay
    // 1 day. The list ends before the half-life, which then counts as 365 days.
    read({"100", "0", "0", "0.048", "0", "0.02", "1", "0.05", "1", "0.003", "12", "0.02"});
    EXPECT_FLOAT_EQ(deepst(1), 1000.0f);
    EXPECT_FLOAT_EQ(delay(1), 1.0f);
    // Daily factors: e^-0.048, e^-(1/1 day), e^-(0.693/365 days).
    EXPECT_NEAR(alpha_bfe(1), 0.9531338f, 1e-6f);
    EXPECT_NEAR(gw_delaye(1), 0.3678798f, 1e-6f);
    EXPECT_NEAR(gw_nloss(1), 0.9981032f, 1e-6f);
    // 1 mg/L in 1 mm of water is 0.01 kg/ha, so 12 x 100 / 100 = 12 kg/ha.
    EXPECT_FLOAT_EQ(shallst_n(1), 12.0f);  // 12 mg/L in 100 mm
    EXPECT_FLOAT_EQ(gwminp(1), 0.02f);
    EXPECT_FLOAT_EQ(ch_revap(2), 0.02f);

    // The last HRU of the subbasin sets the bank-storage revap coefficient.
    read({"100", "500", "31", "0.048", "0", "0.1", "1", "0.05", "1", "0.003", "12", "0.02", "20"}, 2);
    // i is still 2, so this read overwrites the 0.02 that HRU 1 left in the same entry.
    EXPECT_FLOAT_EQ(ch_revap(2), 0.1f);
    EXPECT_NEAR(gw_delaye(2), 0.9682567f, 1e-6f);  // e^-(1/31 days)
    EXPECT_NEAR(gw_nloss(2), 0.9659434f, 1e-6f);   // e^-(0.693/20 days)
    EXPECT_FLOAT_EQ(deepst(2), 500.0f);
}

TEST_F(ReadgwTest, ShortFileStopsTheRunBeforeItsOptionalRecords) {
    read({"100", "500", "31", "0.048", "0", "0.1", "1", "0.05"});
    EXPECT_FLOAT_EQ(gwht(1), 0.0f);
    EXPECT_FLOAT_EQ(shallst_n(1), 0.0f);

}

TEST_F(ReadgwTest, AMandatoryRecordMissingOrMalformedStopsTheRun) {
    const struct {
        const char* what;
        std::vector<std::string> values;
        const char* message;
    } cases[] = {
        {"the file ends after the delay", {"100", "500", "31"},
         "tavisk: hru.gw line 5: the file ends before this line, which should hold item 1 of the read"},
        {"recession constant not a number", {"100", "500", "31", "fast"},
         "tavisk: hru.gw line 5: expected a real number for item 1, found \"fast\""},
        // A negative recession constant grew the baseflow past the recharge;
        // a deep share outside 0 to 1 left the shallow aquifer a negative
        // share of the recharge, or more than all of it.
        {"negative recession constant", {"100", "500", "31", "-0.05", "0", "0.02", "1", "0.05"},
         "tavisk: hru.gw line 5: the baseflow recession constant ALPHA_BF is -0.05: it must not be negative"},
        {"deep share above 1", {"100", "500", "31", "0.048", "0", "0.02", "1", "1.5"},
         "tavisk: hru.gw line 9: the deep percolation fraction RCHRG_DP is 1.5: it must lie within 0 and 1"},
        {"negative deep share", {"100", "500", "31", "0.048", "0", "0.02", "1", "-0.2"},
         "tavisk: hru.gw line 9: the deep percolation fraction RCHRG_DP is -0.2: it must lie within 0 and 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_file(110, "hru.gw", records(c.values));
        // The whole message is compared, so the program prefix, file name, line number and quoted
        // value are all part of the check.
        EXPECT_EQ(stop_message([] { readgw(); }), c.message);
    }
}

}  // namespace
}  // namespace tavisk::testing
