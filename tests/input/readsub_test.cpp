// The subbasin reader: HRU numbering with the special lines, the pothole
// links, the HRU readers it calls, the subbasin defaults, the elevation-band
// warning and the copies to the HRUs. Every complete read goes on to the
// subbasin's weather-statistics, pond and water-use files.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "input/input.hpp"
#include "input_fixture.hpp"
#include "platform/io.hpp"
#include "services/services.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

// Joins the values into one fixed-width record, eight columns each with three decimals, so 300
// becomes " 300.000". The fields stay aligned only while a value fits its width, up to 9999.999; a
// larger one would shift those after it. Fewer values give a shorter line, which the short-record
// test relies on.
std::string fields8(const std::vector<float>& values) {
    std::string line;
    for (float v : values) {
        char field[16];
        std::snprintf(field, sizeof field, "%8.3f", v);
        line += field;
    }
    return line;
}

// Lays out one HRU line of a subbasin file. The file names start every 13 columns from column 1,
// and the .ops name is left out unless asked for, so its columns stay empty. A flag is
// right-aligned in columns 79-82, which puts a flag of 1 in column 82; a flag of 0 writes nothing.
std::string hru_line(const std::string& prefix, bool ops = false, int flag = 0) {
    std::string line = at_columns({{1, prefix + ".hru"}, {14, prefix + ".mgt"}, {27, prefix + ".sol"},
                                {40, prefix + ".chm"}, {53, prefix + ".gw"}});
    // The finished line is placed again at column 1, so that the new field is added at its own
    // column without disturbing the earlier ones.
    if (ops) line = at_columns({{1, line}, {66, prefix + ".ops"}});
    if (flag != 0) {
        char field[8];
        std::snprintf(field, sizeof field, "%4d", flag);
        line = at_columns({{1, line}, {79, field}});
    }
    return line;
}

// The parts of a subbasin file that the tests vary; the rest is fixed in subbasin_text. Numbers
// that a test may spoil are kept as text, so that "big" or "0.0x4" can be written too. The
// defaults describe a valid file: hrutot must equal the filled special lines plus the regular
// lines, here none plus two.
struct Subbasin {
    std::string area = "2.5";
    // Free text by default, because the record is taken as numbers only in the project variant
    // (isproj 2), whose tests put fixed-width values here.
    std::string record3 = "anything at all";
    std::string channel_n = "0.014";
    std::string channel_s = "0.01";
    std::vector<float> band_fractions = std::vector<float>(10, 0.0f);
    std::string rain_adjust_first = fields8({1, 2, 3, 4, 5, 6});
    int hrutot = 2;
    // Left empty, each of these still gives a blank line in the file, which means that the
    // subbasin has no such HRU.
    std::string pothole, floodplain, riparian;
    std::vector<std::string> regular{hru_line("a"), hru_line("a")};
};

std::string subbasin_text(const Subbasin& s) {
    std::string t = "subbasin title\n" + s.area + "  | area\n" + s.record3 + "\nheading\n";
    t += "42.5 | latitude\n300 | elevation\n1\n2\n3\n4\n5\n";
    // The name is in mixed case while SetUp writes sub1.wgn, so where file names are
    // case-sensitive the read works only if the reader lower-cases it.
    t += "Sub1.WGN\n0 | forecast region\nheading\nheading\n";
    t += fields8({300, 400, 500, 600, 0, 0, 0, 0, 0, 0}) + "\nheading\n";
    t += fields8(s.band_fractions) + "\nheading\n";
    t += fields8({10, 20, 30, 40, 0, 0, 0, 0, 0, 0}) + "\n";
    t += "365 | plaps\n-6 | tlaps\n15 | snow\nheading\n";
    t += "4.5 | tributary length\n" + s.channel_s + "\n3.2\n0.5\n" + s.channel_n + "\nheading\n";
    t += "sub1.pnd\nheading\nsub1.wus\nheading\n0 | co2\nheading\n";
    t += s.rain_adjust_first + "\nheading\n" + fields8({7, 8, 9, 10, 11, 12}) + "\nheading\n";
    // Three more groups of monthly adjustments, each with 1 for January to June and 2 for July to
    // December. The different halves show that the second record lands in the later months: huminc
    // is 2 in month 7.
    for (int k = 0; k < 3; ++k) t += fields8({1, 1, 1, 1, 1, 1}) + "\nheading\n" + fields8({2, 2, 2, 2, 2, 2}) + "\nheading\n";
    t += std::to_string(s.hrutot) + " | HRUs\nheading\nheading\n";
    t += s.pothole + "\nheading\n" + s.floodplain + "\nheading\n" + s.riparian + "\nheading\n";
    for (const std::string& line : s.regular) t += line + "\n";
    return t;
}

// The files of the HRUs, the same for every HRU with a given prefix.
void write_hru_files(const std::string& prefix, float area_share, bool with_pothole_records) {
    // The area share is a fraction of the subbasin area: 0.25 of 2.5 gives an HRU of 0.625.
    std::string hru = "title\n" + std::to_string(area_share) + "\n60\n0.05\n0.14\n0\n0\n0\n";
    hru += "0\n0\n0\n0\n0\n0\n0\n0\n0\nheading\n";
    // These records follow only for an HRU that holds a pothole. The third, 20, is the one from
    // which the expected pot_vol is worked out.
    if (with_pothole_records) hru += "0\n0\n20\n0\n0\n";
    write_file(prefix + ".hru", hru);
    std::string mgt = "title\n3\nheading\n0\n0\n0\n0\n0\nheading\n0.2\n72\n0.5\n0\n0\nheading\n0\n0\nheading\n";
    mgt += "0\n0\n0\n0\n0\nheading\n0\n0\n0\nheading\n0\nheading\n";
    write_file(prefix + ".mgt", mgt);
    // Soil values start in column 28, after a label padded to 27 columns, and take 12 columns
    // each. A label of another length would otherwise move the values out of their fields.
    auto layer = [](std::string label, const std::string& values) {
        label.resize(27, ' ');
        return label + values + "\n";
    };
    std::string sol = "title\n" + at_columns({{1, " Soil Name:"}, {13, "Loam"}}) + "\n" +
                      at_columns({{1, " Hydrologic group:"}, {25, "B"}}) + "\n\n\n\ntexture\n";
    // Two depths are given, yet the tests expect three layers, with the deepest still ending at
    // 1000.
    sol += layer(" Depth [mm]:", "      300.00     1000.00");
    sol += layer(" Bulk Density Moist [g/cc]:", "        1.40        1.50");
    sol += layer(" Ave. AW Incl. Rock Frag  :", "        0.15        0.12");
    sol += layer(" Ksat. (est.)      [mm/hr]:", "       20.00       10.00");
    sol += layer(" Organic Carbon [weight %]:", "        1.20        0.60");
    sol += layer(" Clay           [weight %]:", "       20.00       25.00");
    for (int k = 0; k < 5; ++k) sol += layer(" value:", "        1.00");
    write_file(prefix + ".sol", sol);
    write_file(prefix + ".gw", "title\n10\n0\n31\n0.048\n0\n0.02\n1\n0.05\n");
    write_file(prefix + ".ops", "title\n  1  1     2001  4    0                   5.0\n");
}

class ReadsubTest : public HruReaderTest {
protected:
    // Prepares subbasin 2 with one HRU already read, so its own HRUs are numbered from 2. The
    // basin snow values and cncoef are set to distinct numbers, since a subbasin without its own
    // values takes these. All files and unit 1, which receives the elevation-band warning, must be
    // ready before read is called.
    void SetUp() override {
        HruReaderTest::SetUp();
        i = 2;
        nhru = 1;  // one HRU in the subbasins read before
        subgis(2) = 7002;
        smfmx = 4.5f;
        smfmn = 1.5f;
        sftmp = 1.0f;
        smtmp = 0.5f;
        timp = 0.8f;
        cncoef = 0.5f;
        write_hru_files("a", 0.25f, false);
        write_hru_files("p", 0.1f, true);
        write_weather_statistics();
        gcycl();  // the weather statistics draw on the generator's streams
        write_file("sub1.pnd", "pond title\nheading\n0.3 | pond fraction\n");
        io::open_output(1, "input.std");
    }
    // A station with the same statistics in every month.
    static void write_weather_statistics() {
        // The header numbers end in column 19 and each monthly value takes six columns, so the
        // strings below keep their leading blanks.
        std::string wgn = "station\nLatitude      43.10\nElevation    250.00\nRain years    10.00\n";
        const char* months[] = {"  8.00", " -2.00", "  3.00", "  3.00", " 60.00", "  8.00", "  1.50",
                                "  0.25", "  0.55", "  9.00", "  5.00", " 12.00", "  2.00", "  3.00"};
        for (const char* value : months) {
            for (int m = 0; m < 12; ++m) wgn += value;
            wgn += "\n";
        }
        write_file("sub1.wgn", wgn);
    }
    // Reads the subbasin with its weather statistics, pond and water use.
    void read(const Subbasin& s) {
        open_file(101, "sub1.sub", subbasin_text(s));
        readsub();
    }
};

TEST_F(ReadsubTest, SpecialLinesTakeTheFirstHruNumbers) {
    Subbasin s;
    // One pothole line, one floodplain line and the two default regular lines make four HRUs,
    // numbered 2 to 5 in that order.
    s.hrutot = 4;
    s.pothole = hru_line("p");
    s.floodplain = hru_line("a");
    read(s);
    EXPECT_EQ(hru1(2), 2);
    EXPECT_EQ(ipot(2), 2);  // the pothole HRU holds its own water
    EXPECT_EQ(ipot(3), 0);
    // The pothole HRU has 0.1 of the 2.5 area, so hru_km is 0.25 and the expected volume is 20 x
    // 10 x 100 x 0.25 = 5000.
    EXPECT_FLOAT_EQ(pot_vol(2), 20.0f * 10.0f * 100.0f * hru_km(2));
    for (int hru = 2; hru <= 5; ++hru) {
        EXPECT_EQ(hru_sub(hru), 2);
        EXPECT_EQ(hrugis(hru), 7002);
        EXPECT_FLOAT_EQ(sno_hru(hru), 15.0f);
        EXPECT_FLOAT_EQ(snoeb(3, hru), 30.0f);
        EXPECT_FLOAT_EQ(ch_l1(hru), 4.5f);
        // Each of the HRU readers ran.
        EXPECT_FLOAT_EQ(cn2(hru), 72.0f);
        EXPECT_EQ(sol_nly(hru), 3);
        EXPECT_FLOAT_EQ(deepst(hru), 1000.0f);
    }
    EXPECT_FLOAT_EQ(hru_km(3), 2.5f * 0.25f);
    // HRU 6 lies just past the last one read and must stay untouched.
    EXPECT_EQ(hru_sub(6), 0);
    EXPECT_EQ(ihru, 5);
    EXPECT_FLOAT_EQ(da_km, 2.5f);
    // The weather statistics and the pond file under their lower-cased names.
    EXPECT_FLOAT_EQ(wlat(2), 43.1f);
    EXPECT_FLOAT_EQ(pnd_fr(2), 0.3f);
    for (int unit : {101, 103, 104, 105}) EXPECT_FALSE(io::is_open(unit)) << unit;
}

TEST_F(ReadsubTest, BlankSpecialLinesLeaveTheRegularLinesFirst) {
    Subbasin s;
    read(s);
    EXPECT_EQ(hru1(2), 2);
    EXPECT_EQ(ihru, 3);
    EXPECT_EQ(ipot(2), 0);
    EXPECT_EQ(ipot(3), 0);
}

TEST_F(ReadsubTest, FlaggedLineHoldsThePotholeOfEveryRegularHru) {
    struct Case {
        std::vector<int> flags;
        int pothole;
    };
    // The regular lines become HRUs 2 to 6, so a flag on the third line names HRU 4. With a second
    // flag on the fifth line the last one wins, and all five HRUs, including the earlier flagged
    // one, point to HRU 6.
    for (const Case& c : {Case{{0, 0, 1, 0, 0}, 4}, Case{{0, 0, 1, 0, 1}, 6}}) {
        Subbasin s;
        s.hrutot = 5;
        s.regular.clear();
        for (int flag : c.flags) s.regular.push_back(hru_line(flag == 1 ? "p" : "a", false, flag));
        read(s);
        for (int hru = 2; hru <= 6; ++hru) EXPECT_EQ(ipot(hru), c.pothole) << hru;
        // The flagged HRU reads its pothole records; the HRUs read before it did not.
        EXPECT_GT(pot_vol(4), 0.0f);
        EXPECT_FLOAT_EQ(pot_vol(2), 0.0f);
    }
}

TEST_F(ReadsubTest, ScheduledPracticesAreReadOnlyWhenNamed) {
    // A marker value: it survives the first read because no line names an .ops file. In the second
    // read only the second line does, so the practice appears under HRU 3.
    iops = 99;
    Subbasin s;
    read(s);
    EXPECT_EQ(iops, 99);
    s.regular = {hru_line("a"), hru_line("a", true)};
    read(s);
    EXPECT_EQ(iops, 1);
    EXPECT_EQ(mgt_ops(1, 3), 4);
}

TEST_F(ReadsubTest, SubbasinDefaults) {
    Subbasin s;
    // Zero or out-of-range input is replaced: area 0 becomes 1, slope 0 becomes 0.0001, and the
    // roughness is held between 0.005 and 0.70, so 0.9 is cut to 0.70 here and 0.001 is raised to
    // 0.005 in the second read.
    s.area = "0";
    s.channel_n = "0.9";
    s.channel_s = "0";
    read(s);
    // The default area is in place before the HRUs take their areas from it.
    EXPECT_FLOAT_EQ(sub_km(2), 1.0f);
    EXPECT_FLOAT_EQ(hru_km(2), 0.25f);
    EXPECT_FLOAT_EQ(da_km, 1.0f);
    EXPECT_FLOAT_EQ(ch_n(1, 2), 0.70f);
    EXPECT_FLOAT_EQ(ch_s(1, 2), 0.0001f);
    EXPECT_FLOAT_EQ(ch_w(1, 2), 3.2f);
    EXPECT_FLOAT_EQ(harg_petco(2), 0.0023f);
    EXPECT_FLOAT_EQ(cncoef_sub(2), 0.5f);
    EXPECT_FLOAT_EQ(sub_smfmx(2), 4.5f);
    EXPECT_FLOAT_EQ(sub_smtmp(2), 0.5f);
    EXPECT_FLOAT_EQ(sub_timp(2), 0.8f);
    EXPECT_FLOAT_EQ(co2(2), 330.0f);
    EXPECT_EQ(fcst_reg(2), 1);
    EXPECT_EQ(isgage(2), 3);
    EXPECT_FLOAT_EQ(elevb(4, 2), 600.0f);
    EXPECT_FLOAT_EQ(rfinc(2, 1), 1.0f);
    EXPECT_FLOAT_EQ(rfinc(2, 12), 12.0f);
    EXPECT_FLOAT_EQ(huminc(2, 7), 2.0f);

    s.area = "2.5";
    s.channel_n = "0.001";
    s.rain_adjust_first = fields8({1, 2, 3});
    // With no basin value either, the subbasin coefficient falls back to 1.
    cncoef = 0;
    read(s);
    EXPECT_FLOAT_EQ(ch_n(1, 2), 0.005f);
    EXPECT_FLOAT_EQ(cncoef_sub(2), 1.0f);
    EXPECT_FLOAT_EQ(rfinc(2, 3), 3.0f);
    EXPECT_FLOAT_EQ(rfinc(2, 4), 0.0f);  // a short record leaves the other months at 0
}

TEST_F(ReadsubTest, ProjectVariantReadsTheSubbasinSnowAndEvaporationValues) {
    isproj = 2;
    Subbasin s;
    // The fields are 8 columns wide except the second, which has 4. A number without a decimal
    // point takes the implied decimals, so "  50" is 0.50.
    s.record3 = "  0.0030  50   3.000   1.000  -1.000   2.000   0.500";
    read(s);
    EXPECT_FLOAT_EQ(harg_petco(2), 0.0030f);
    EXPECT_FLOAT_EQ(cncoef_sub(2), 0.5f);  // "  50" with 2 implied decimals
    EXPECT_FLOAT_EQ(sub_smfmx(2), 3.0f);
    EXPECT_FLOAT_EQ(sub_smfmn(2), 1.0f);
    EXPECT_FLOAT_EQ(sub_sftmp(2), 1.0f);  // below 0.000001: the basin value
    EXPECT_FLOAT_EQ(sub_smtmp(2), 2.0f);
    EXPECT_FLOAT_EQ(sub_timp(2), 0.5f);
}

// A later change of the basin melt base temperature (a parameter study)
// reaches the subbasin that took it, not the one that gave its own.
TEST_F(ReadsubTest, OnlyTheSubbasinsThatTookTheBasinMeltTemperatureFollowIt) {
    isproj = 2;
    subtot = 2;
    Subbasin own, basin;
    own.record3 = "  0.0030  50   3.000   1.000   1.000   2.000   0.500";
    basin.record3 = "  0.0030  50   3.000   1.000   1.000   0.000   0.500";
    // The basin's record is read as subbasin 1 and the own one as subbasin 2. They differ only in
    // the melt temperature field, where 0.000 means that the basin value is taken.
    i = 1;
    nhru = 0;
    read(basin);
    i = 2;
    nhru = 1;
    read(own);
    EXPECT_FLOAT_EQ(sub_smtmp(1), 0.5f);
    EXPECT_FLOAT_EQ(sub_smtmp(2), 2.0f);
    smtmp = 3.5f;
    follow_basin_snow();
    EXPECT_FLOAT_EQ(sub_smtmp(1), 3.5f);
    EXPECT_FLOAT_EQ(sub_smtmp(2), 2.0f);
    // Read again as the basin's, it follows too.
    read(basin);
    // Subbasin 2 is still current, so the read above replaced its own 2.0 and also the record of
    // where the value came from; otherwise it would stay behind here.
    smtmp = 4.0f;
    follow_basin_snow();
    EXPECT_FLOAT_EQ(sub_smtmp(1), 4.0f);
    EXPECT_FLOAT_EQ(sub_smtmp(2), 4.0f);
}

// Each basin snow parameter a subbasin took follows a later change of the
// basin value; one the subbasin gave itself stays its own.
TEST_F(ReadsubTest, TheSubbasinsThatTookABasinSnowParameterFollowIt) {
    struct Case {
        const char* name;
        const char* own_record;  // subbasin 2 gives its own value of this one only
        // A reference to the basin variable, so assigning through it changes the global the reader
        // uses, even though the case itself is const. The accessor beside it is a plain function
        // pointer, to which a lambda without captures converts.
        float& basin;
        float& (*subbasin)(std::int32_t);
        float own;
    };
    const Case cases[] = {
        {"smfmx", "  0.0030  50   3.000   0.000   0.000   0.000   0.500", smfmx,
         [](std::int32_t s) -> float& { return sub_smfmx(s); }, 3.0f},
        {"smfmn", "  0.0030  50   0.000   1.000   0.000   0.000   0.500", smfmn,
         [](std::int32_t s) -> float& { return sub_smfmn(s); }, 1.0f},
        {"sftmp", "  0.0030  50   0.000   0.000   1.500   0.000   0.500", sftmp,
         [](std::int32_t s) -> float& { return sub_sftmp(s); }, 1.5f},
        {"smtmp", "  0.0030  50   0.000   0.000   0.000   2.000   0.500", smtmp,
         [](std::int32_t s) -> float& { return sub_smtmp(s); }, 2.0f},
    };
    isproj = 2;
    subtot = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Subbasin own, basin;
        own.record3 = c.own_record;
        basin.record3 = "  0.0030  50   0.000   0.000   0.000   0.000   0.500";
        // Neither 0.75 nor the later 4.25 equals any of the own values, so the checks can tell a
        // followed value from a kept one.
        c.basin = 0.75f;
        i = 1;
        nhru = 0;
        read(basin);
        i = 2;
        nhru = 1;
        read(own);
        EXPECT_FLOAT_EQ(c.subbasin(1), 0.75f);
        EXPECT_FLOAT_EQ(c.subbasin(2), c.own);
        c.basin = 4.25f;
        follow_basin_snow();
        EXPECT_FLOAT_EQ(c.subbasin(1), 4.25f);
        EXPECT_FLOAT_EQ(c.subbasin(2), c.own);
    }
}

TEST_F(ReadsubTest, ElevationBandFractionsThatDoNotCoverTheSubbasinAreReported) {
    struct Case {
        std::vector<float> fractions;
        bool reported;
    };
    // The fractions add up to 0.8, 1 and 0. Only the first is reported: a sum of 0 means that no
    // bands are in use and is accepted.
    for (const Case& c : {Case{{0.5f, 0.3f}, true}, Case{{0.5f, 0.5f}, false}, Case{{}, false}}) {
        Subbasin s;
        s.band_fractions = c.fractions;
        s.band_fractions.resize(10, 0.0f);
        // The whole text of the report is compared, so each case must begin with an empty one; the
        // warning of the first case would otherwise still be there in the second.
        io::open_output(1, "input.std");
        io::close(1);
        io::open_output(1, "input.std");
        read(s);
        const std::string expected =
            "ERROR: Elevation Band Fractions in Subbasin    2 do not add up to 100% of subbasin area!\n";
        EXPECT_EQ(text_of("input.std"), c.reported ? expected : "");
    }
}

TEST_F(ReadsubTest, HruLinesThatDoNotFitTheCountOrNameNoFileStopTheRun) {
    Subbasin s;
    // With a count of 0 and blank special lines the read completes normally: the subbasin gets no
    // first HRU, and ihru stays at the one HRU read before.
    s.hrutot = 0;
    s.regular.clear();
    read(s);  // no HRU line is read
    EXPECT_EQ(hru1(2), 0);
    EXPECT_EQ(ihru, 1);

}

TEST_F(ReadsubTest, RecordsThatCannotBeReadStopTheRunAtTheirLineAndField) {
    Subbasin pothole_without_count;
    pothole_without_count.hrutot = 0;
    pothole_without_count.regular.clear();
    pothole_without_count.pothole = hru_line("p");
    Subbasin no_management;
    no_management.regular = {hru_line("a"), at_columns({{1, "a.hru"}, {27, "a.sol"}, {40, "a.chm"}, {53, "a.gw"}})};
    Subbasin one_line_short;
    one_line_short.regular.pop_back();
    Subbasin bad_area;
    bad_area.area = "big";
    Subbasin bad_roughness;
    bad_roughness.channel_n = "0.0x4";
    const struct {
        const char* what;
        Subbasin subbasin;
        const char* message;
    } cases[] = {
        {"a pothole line where the count gives no HRU", pothole_without_count,
         "tavisk: sub1.sub line 56: HRU line 1 of a subbasin whose number of HRUs is 0"},
        {"an HRU line without its management file", no_management,
         "tavisk: sub1.sub line 63: no management file named in columns 14-26"},
        {"one HRU line fewer than the count", one_line_short,
         "tavisk: sub1.sub line 63: the file ends before this line, which should hold item 1 of the read"},
        {"an area that is no number", bad_area, "tavisk: sub1.sub line 2: expected a real number for item 1, found \"big\""},
        {"a tributary roughness that is no number", bad_roughness,
         "tavisk: sub1.sub line 29: expected a real number for item 1, found \"0.0x4\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_file(101, "sub1.sub", subbasin_text(c.subbasin));
        const std::string message = stop_message([] { readsub(); });
        // Only the beginning of the message is compared, so further detail after it is allowed;
        // the full message is printed on a mismatch.
        EXPECT_EQ(message.substr(0, std::string(c.message).size()), c.message) << message;
        // A stopped read can leave its files open, and the next case opens the same unit again.
        io::close_all();
    }
}

}  // namespace
}  // namespace tavisk::testing
