// The pond and water-use readers: status-checked records, defaults,
// conversions and the copies to every HRU of the subbasin.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "input/input.hpp"
#include "input_fixture.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

// Records 3 onward of the pond file, one value each (the headings of records
// 25 and 28 included as text).
std::string pond_text(const std::vector<std::string>& values) {
    std::string text = "pond file title\nheading\n";
    for (const std::string& v : values) text += v + "    | comment\n";
    return text;
}

class ReadpndTest : public HruReaderTest {
protected:
    void SetUp() override {
        HruReaderTest::SetUp();
        i = 2;
        nhru = 1;  // the subbasin holds HRUs 2 and 3
        hrutot(2) = 2;
    }
};

TEST_F(ReadpndTest, EmptyFileGivesNoPondNoWetlandAndTheDefaults) {
    open_file(104, "sub.pnd", "");
    readpnd();
    for (int hru : {2, 3}) {
        EXPECT_FLOAT_EQ(pnd_fr(hru), 0.0f);
        EXPECT_FLOAT_EQ(wet_fr(hru), 0.0f);
        EXPECT_EQ(ndtarg(hru), 15);
        EXPECT_FLOAT_EQ(chlap(hru), 1.0f);
        EXPECT_FLOAT_EQ(seccip(hru), 1.0f);
        EXPECT_FLOAT_EQ(chlaw(hru), 1.0f);
        EXPECT_FLOAT_EQ(secciw(hru), 1.0f);
        EXPECT_FLOAT_EQ(evpnd(hru), 0.6f);
        EXPECT_FLOAT_EQ(evwet(hru), 0.6f);
    }
    EXPECT_EQ(ndtarg(1), 0);  // not of this subbasin
    EXPECT_EQ(ihru, 3);
    EXPECT_FALSE(io::is_open(104));
}

TEST_F(ReadpndTest, PondValuesAreCutConvertedAndCopiedToEveryHru) {
    // fr, psa, pvol, esa, evol, vol (above pvol), sed, nsed, k, flood months,
    // target days, settling rates, chla, secchi, nitrate..organic P, then
    // the end of the file after record 24.
    open_file(104, "sub.pnd", pond_text({"0.4", "2", "5", "3", "8", "7", "100", "50", "0.5", "4", "6", "0", "36.5",
                                       "73", "10", "bad", "0", "2", "1.5", "0.1", "2", "0.2"}));
    readpnd();
    for (int hru : {2, 3}) {
        EXPECT_FLOAT_EQ(pnd_fr(hru), 0.4f);
        EXPECT_FLOAT_EQ(pnd_vol(hru), 5.0f);  // cut to the principal spillway volume
        EXPECT_EQ(iflod1(hru), 4);
        EXPECT_EQ(iflod2(hru), 6);
        EXPECT_EQ(ndtarg(hru), 15);
        EXPECT_FLOAT_EQ(psetlp(1, hru), 0.1f);
        EXPECT_FLOAT_EQ(psetlp(2, hru), 0.2f);
        EXPECT_FLOAT_EQ(nsetlp(1, hru), 10.0f / 365.0f);
        EXPECT_FLOAT_EQ(nsetlp(2, hru), 0.0f);  // a bad value counts as 0
        EXPECT_FLOAT_EQ(chlap(hru), 1.0f);
        EXPECT_FLOAT_EQ(seccip(hru), 2.0f);
        // mg/L times the cut volume (10^4 m3) times 10: kg
        EXPECT_FLOAT_EQ(pnd_no3(hru), 1.5f * 5.0f * 10.0f);
        EXPECT_FLOAT_EQ(pnd_orgp(hru), 0.2f * 50.0f);
        EXPECT_EQ(ipnd1(hru), 0);
        EXPECT_FLOAT_EQ(wet_fr(hru), 0.0f);
    }
}

std::vector<std::string> wetland_file(const std::string& initial_volume) {
    std::vector<std::string> v(22, "0");
    v.push_back("heading");
    v.push_back("5");
    v.push_back("9");
    v.push_back("heading");
    // fr, nsa, nvol, mxsa, mxvol, vol, sed, nsed, k, four settling rates,
    // chla, secchi, nitrate, soluble P, organic N, organic P, evaporation
    for (const char* value : {"0.3", "4", "10", "6", "15"}) v.push_back(value);
    v.push_back(initial_volume);
    for (const char* value : {"80", "40", "0.2", "3.65", "3.65", "7.3", "7.3", "0", "0", "2", "0.1", "1", "0.05",
                              "0.7", "0.8"})
        v.push_back(value);
    return v;
}

TEST_F(ReadpndTest, WetlandNutrientsAreFormedOnTheVolumeItStartsWith) {
    struct Case {
        std::string volume;
        float kept, water;
    };
    // Above the normal volume: 0.95 of it. Blank: the set-up starts the
    // wetland at its normal volume, and so do its nutrient masses.
    for (const Case& c : {Case{"12", 9.5f, 9.5f}, Case{"6", 6.0f, 6.0f}, Case{"0", 0.0f, 10.0f}}) {
        open_file(104, "sub.pnd", pond_text(wetland_file(c.volume)));
        readpnd();
        EXPECT_EQ(ipnd1(2), 5);
        EXPECT_EQ(ipnd2(2), 9);
        EXPECT_FLOAT_EQ(wet_fr(2), 0.3f);
        EXPECT_FLOAT_EQ(wet_vol(3), c.kept) << c.volume;
        EXPECT_FLOAT_EQ(wet_no3(3), 2.0f * c.water * 10.0f) << c.volume;
        EXPECT_FLOAT_EQ(wet_orgp(3), 0.05f * c.water * 10.0f) << c.volume;
        EXPECT_FLOAT_EQ(psetlw(1, 3), 0.01f);
        EXPECT_FLOAT_EQ(nsetlw(2, 3), 0.02f);
        EXPECT_FLOAT_EQ(chlaw(3), 1.0f);
        EXPECT_FLOAT_EQ(evpnd(3), 0.7f);
        EXPECT_FLOAT_EQ(evwet(3), 0.8f);
    }
    // The project variant has no wetlands.
    isproj = 2;
    open_file(104, "sub.pnd", pond_text(wetland_file("6")));
    readpnd();
    EXPECT_FLOAT_EQ(wet_fr(2), 0.0f);
}

// A pond or wetland that drains more than the whole HRU would take more
// water than the HRU yields: the share stops the run at its record, although
// the file is otherwise read without stopping.
TEST_F(ReadpndTest, AShareOfTheHruAboveOneStopsTheRun) {
    std::vector<std::string> pond = wetland_file("6");
    pond[0] = "1.5";
    open_file(104, "sub.pnd", pond_text(pond));
    EXPECT_EQ(stop_message([] { readpnd(); }),
              "tavisk: sub.pnd line 3: the fraction of the HRU area draining into the pond PND_FR is 1.5: it must not exceed 1");
    io::close_all();
    std::vector<std::string> wetland = wetland_file("6");
    wetland[26] = "2";
    open_file(104, "sub.pnd", pond_text(wetland));
    EXPECT_EQ(stop_message([] { readpnd(); }),
              "tavisk: sub.pnd line 29: the fraction of the HRU area draining into the wetland WET_FR is 2: it must not exceed 1");
    io::close_all();
    // The whole HRU may drain into them.
    pond[0] = "1";
    open_file(104, "sub.pnd", pond_text(pond));
    readpnd();
    EXPECT_FLOAT_EQ(pnd_fr(2), 1.0f);
}

TEST_F(ReadpndTest, WaterUseIsReadByHalfYearsAndCopiedToEveryHru) {
    auto half = [](float first) {
        std::string line;
        for (int m = 0; m < 6; ++m) {
            char field[16];
            std::snprintf(field, sizeof field, "%10.1f", first + m);
            line += field;
        }
        return line + "\n";
    };
    wurch(12, 2) = 9.0f;
    std::string text = "title\nheading\nheading\n" + half(1) + half(7) + half(11) + "       123\n" + half(21) +
                       half(27);
    open_file(105, "sub.wus", text);
    readwus();
    for (int hru : {2, 3}) {
        EXPECT_FLOAT_EQ(wupnd(1, hru), 1.0f);
        EXPECT_FLOAT_EQ(wupnd(12, hru), 12.0f);
        EXPECT_FLOAT_EQ(wushal(1, hru), 21.0f);
        EXPECT_FLOAT_EQ(wushal(12, hru), 32.0f);
        EXPECT_FLOAT_EQ(wudeep(1, hru), 0.0f);  // the file ends after record 9
    }
    EXPECT_FLOAT_EQ(wurch(6, 2), 16.0f);
    EXPECT_FLOAT_EQ(wurch(7, 2), 12.3f);  // one implied decimal
    EXPECT_FLOAT_EQ(wurch(8, 2), 0.0f);
    EXPECT_EQ(ihru, 3);
    EXPECT_FALSE(io::is_open(105));
}

}  // namespace
}  // namespace tavisk::testing
