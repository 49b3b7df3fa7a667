// The basin file and the watershed water-quality file.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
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
using tavisk::testing::write_file;

namespace {

// A basin file of 102 records whose every value record holds a value that
// is not the default, so that a default seen in the store comes from the
// record a test has changed.
std::vector<std::string> basin_records() {
    // Vector indexes run one behind the record numbers: record 1 is r[0] and record 102 is r[101].
    // The tests below use both ways of counting, so r[63] is record 64.
    std::vector<std::string> r(102);
    r[0] = "Test basin: every value off its default";
    r[1] = "Land phase";
    r[2] = "Snow and water balance";
    const std::map<int, std::string> values = {
        {4, "1.000    sftmp"},
        {5, "0.500    smtmp"},
        {6, "6.900    smfmx"},
        {7, "1.400    smfmn"},
        {8, "0.600    timp"},
        {9, "2.000    snocovmx"},
        {10, "0.600    sno50cov"},
        {11, "    1    ipet"},
        {12, "  PET.Dat    "},
        {13, "0.850    esco"},
        {14, "0.900    epco"},
        {15, "2.500    evlai"},
        {16, "0.800    ffcb"},
        {17, "Runoff"},
        {18, "    0    ievent"},
        {19, "    1    icrk"},
        {20, "3.000    surlag"},
        {21, "0.800    adj_pkr"},
        {22, "0.900    prf"},
        {23, "0.0002   spcon"},
        {24, "1.200    spexp"},
        {25, "Nutrients"},
        {26, "1.500    rcn"},
        {27, "0.0004   cmn"},
        {28, "10.000   n_updis"},
        {29, "15.000   p_updis"},
        {30, "0.300    nperco"},
        {31, "11.000   pperco"},
        {32, "180.000  phoskd"},
        {33, "0.450    psp"},
        {34, "0.060    rsdco"},
        {35, "Pesticides"},
        {36, "0.600    percop"},
        {37, "Runoff quality"},
        {38, "    1    isubwq"},
        {39, "Bacteria"},
        {40, "0.900    wdpq"},
        {41, "0.200    wgpq"},
        {42, "0.800    wdlpq"},
        {43, "0.100    wglpq"},
        {44, "0.700    wdps"},
        {45, "0.300    wgps"},
        {46, "0.600    wdlps"},
        {47, "0.050    wglps"},
        {48, "80.000   bactkdq"},
        {49, "1.080    thbact"},
        {50, "0.400    wof_p"},
        {51, "0.300    wof_lp"},
        {52, "0.500    wdpf"},
        {53, "0.250    wgpf"},
        {54, "0.450    wdlpf"},
        {55, "0.150    wglpf"},
        {56, "   1    ised_det"},
        {57, "Reaches"},
        {58, "    1    irte"},
        {59, "0.750    msk_co1"},
        {60, "0.250    msk_co2"},
        {61, "0.300    msk_x"},
        {62, "    1    ideg"},
        {63, "    1    iwq"},
        {64, " Valley.WWQ  "},
        {65, "0.100    trnsrch"},
        {66, "0.700    evrch"},
        {67, "    3    irtpest"},
        {68, "    2    icn"},
        {69, "1.100    cncoef"},
        {70, "1.500    cdn"},
        {71, "1.200    sdnco"},
        {72, "0.200    bact_swf"},
        {73, "12.000   bactmx"},
        {74, "0.010    bactminlp"},
        {75, "0.020    bactminp"},
        {76, "0.030    wdlprch"},
        {77, "0.040    wdprch"},
        {78, "0.050    wdlpres"},
        {79, "0.060    wdpres"},
        {80, "2.000    tb_adj"},
        {81, "5000.0   depimp_bsn"},
        {82, "900.0    ddrain_bsn"},
        {83, "48.0     tdrain_bsn"},
        {84, "24.0     gdrain_bsn"},
        {85, "0.0009   cn_froz"},
        {86, "12.5     dorm_hr"},
        {87, "0.800    smxco"},
        {88, "0.600    fixco"},
        {89, "25.000   nfixmx"},
        {90, "0.300    anion_excl_bsn"},
        {91, "0.010    ch_onco_bsn"},
        {92, "0.020    ch_opco_bsn"},
        {93, "6.000    hlife_ngw_bsn"},
        {94, "0.300    rcn_sub_bsn"},
        {95, "0.200    bc1_bsn"},
        {96, "0.300    bc2_bsn"},
        {97, "0.040    bc3_bsn"},
        {98, "0.500    bc4_bsn"},
        {99, "0.020    decr_min"},
        {100, "    1    icfac"},
        {101, "0.400    rsd_covco"},
        {102, "1.500    vcrit"},
    };
    // The map holds records 4 to 102 without a gap, and with the three titles set above all 102
    // records are filled. A gap would leave an empty record for the reader to meet at that place.
    for (const auto& [record, text] : values) r[record - 1] = text;
    return r;
}

std::vector<std::string> first(const std::vector<std::string>& records, std::size_t count) {
    return std::vector<std::string>(records.begin(), records.begin() + static_cast<long>(count));
}

// Runs readbsn on records given as text. The reading fills the shared store that the tests then
// look at. When record 64 names a watershed water-quality file, the reading also leaves unit 101
// open, so a test that reads twice calls io::close_all in between.
class ReadbsnTest : public tavisk::testing::BasinReaderTest {
protected:
    // The reader takes its file from unit 103, and the name given here is the one its stop
    // messages must show.
    void read_basin(const std::vector<std::string>& records) {
        open_file(103, "valley.bsn", lines(records));
        readbsn();
    }
};

// Samples fields from the first value record to the last. Because the values differ from the
// defaults, a reader that skipped a record would show it in the fields that follow, and vcrit in
// record 102 proves that the end was reached.
TEST_F(ReadbsnTest, ReadsEveryRecordAndDerivesTheBasinConstants) {
    read_basin(basin_records());

    EXPECT_FLOAT_EQ(sftmp, 1.0f);
    EXPECT_FLOAT_EQ(smfmx, 6.9f);
    EXPECT_EQ(ipet, 1);
    // The name from record 12 is moved to the left, put in lower case and padded with blanks to 13
    // characters, so the trailing blanks in the expected text matter.
    EXPECT_EQ(petfile.view(), "pet.dat      ");
    EXPECT_FLOAT_EQ(ffcb, 0.8f);
    EXPECT_EQ(icrk, 1);
    EXPECT_FLOAT_EQ(spcon, 0.0002f);
    EXPECT_FLOAT_EQ(rsdco, 0.06f);
    EXPECT_EQ(isubwq, 1);
    EXPECT_FLOAT_EQ(wglpf, 0.15f);
    EXPECT_EQ(ised_det, 1);
    EXPECT_EQ(irte, 1);
    EXPECT_FLOAT_EQ(msk_x, 0.3f);
    EXPECT_EQ(iwq, 1);
    EXPECT_EQ(irtpest, 3);
    EXPECT_EQ(icn, 2);
    EXPECT_FLOAT_EQ(bact_swf, 0.2f);
    EXPECT_FLOAT_EQ(tb_adj, 2.0f);
    EXPECT_FLOAT_EQ(dorm_hr, 12.5f);
    EXPECT_FLOAT_EQ(bc4_bsn, 0.5f);
    EXPECT_EQ(icfac, 1);
    EXPECT_FLOAT_EQ(vcrit, 1.5f);

    // The basin compensation factors go to every HRU slot.
    for (int hru = 1; hru <= mhru; ++hru) {
        EXPECT_FLOAT_EQ(esco(hru), 0.85f);
        EXPECT_FLOAT_EQ(epco(hru), 0.9f);
    }
    // The uptake normalisers are 1 - e^-b. For b = 10, e^-10 is 0.0000454, which gives 0.9999546.
    // The nitrogen and phosphorus ones take b from records 28 and 29, here 10 and 15.
    EXPECT_FLOAT_EQ(ubw, 10.0f);
    EXPECT_FLOAT_EQ(uobw, 0.9999546f);
    EXPECT_FLOAT_EQ(uobn, 1.0f - std::exp(-10.0f));
    EXPECT_FLOAT_EQ(uobp, 1.0f - std::exp(-15.0f));
    EXPECT_FLOAT_EQ(nactfr, 0.02f);
    // Each net bacteria rate is the die-off rate less the growth rate of the same pair: 0.9 - 0.2
    // = 0.7 from records 40 and 41, 0.7 - 0.3 = 0.4 from records 44 and 45, and 0.5 - 0.25 = 0.25
    // from records 52 and 53.
    EXPECT_FLOAT_EQ(wpq20, 0.7f);
    EXPECT_FLOAT_EQ(wlpq20, 0.7f);
    EXPECT_FLOAT_EQ(wps20, 0.4f);
    EXPECT_FLOAT_EQ(wlps20, 0.55f);
    EXPECT_FLOAT_EQ(wp20p_plt, 0.25f);
    EXPECT_FLOAT_EQ(wp20lp_plt, 0.3f);
    // The curve passes through (0.6, 0.5) and (0.95, 0.95).
    for (const float x : {0.6f, 0.95f})
        EXPECT_NEAR(x / (x + std::exp(snocov1 - snocov2 * x)), x == 0.6f ? 0.5f : 0.95f, 1e-5f);

    // The basin file is closed and the watershed water-quality file, named
    // in mixed case with a leading blank, is open for the next reader.
    EXPECT_FALSE(io::is_open(103));
    // Unit 101 stays open on purpose: readwwq reads from it next and depends on readbsn having
    // opened it.
    EXPECT_TRUE(io::is_open(101));
    EXPECT_EQ(io::file_name(101), "valley.wwq");
}

// A value that fails its threshold is replaced without stopping the run. The thresholds differ
// between fields, so the same tiny number is kept in one record and replaced in another.
TEST_F(ReadbsnTest, ValuesAtOrBelowTheirThresholdTakeTheDefaults) {
    std::vector<std::string> r = basin_records();
    // The list holds record numbers counted from 1. The single assignments after the loop replace
    // some of these zeros, so they have to come after it.
    for (const int record : {6,  7,  8,  9,  10, 15, 20, 21, 22, 23, 24, 26, 27, 28, 29,
                             30, 31, 32, 33, 34, 36, 48, 49, 61, 66, 69, 70, 71, 72})
        r[record - 1] = "0.000";
    // 0.0000005 is below the threshold of this field, so the default 0.15 is expected. The same
    // number in record 21 is above a threshold of 0 and must be kept as read.
    r[71] = "0.0000005";  // bact_swf: threshold 0.000001
    r[20] = "0.0000005";  // adj_pkr: threshold 0
    r[22] = "0.00005";    // spcon: threshold 0
    r[99] = "   -3";      // icfac
    read_basin(r);

    EXPECT_FLOAT_EQ(smfmx, 4.5f);
    EXPECT_FLOAT_EQ(smfmn, 4.5f);
    EXPECT_FLOAT_EQ(timp, 1.0f);
    EXPECT_FLOAT_EQ(snocovmx, 1.0f);
    EXPECT_FLOAT_EQ(sno50cov, 0.5f);
    EXPECT_FLOAT_EQ(evlai, 3.0f);
    EXPECT_FLOAT_EQ(surlag, 4.0f);
    EXPECT_FLOAT_EQ(adj_pkr, 0.0000005f);
    EXPECT_FLOAT_EQ(prf, 1.0f);
    EXPECT_FLOAT_EQ(spcon, 0.00005f);
    EXPECT_FLOAT_EQ(spexp, 1.0f);
    EXPECT_FLOAT_EQ(rcn, 1.0f);
    EXPECT_FLOAT_EQ(cmn, 0.0003f);
    EXPECT_FLOAT_EQ(n_updis, 20.0f);
    EXPECT_FLOAT_EQ(p_updis, 20.0f);
    EXPECT_FLOAT_EQ(nperco, 0.2f);
    EXPECT_FLOAT_EQ(pperco, 10.0f);
    EXPECT_FLOAT_EQ(phoskd, 175.0f);
    EXPECT_FLOAT_EQ(psp, 0.4f);
    EXPECT_FLOAT_EQ(rsdco, 0.05f);
    EXPECT_FLOAT_EQ(percop, 0.5f);
    EXPECT_FLOAT_EQ(bactkdq, 75.0f);
    EXPECT_FLOAT_EQ(thbact, 1.07f);
    EXPECT_FLOAT_EQ(msk_x, 0.2f);
    EXPECT_FLOAT_EQ(evrch, 0.6f);
    EXPECT_FLOAT_EQ(cncoef, 1.0f);
    EXPECT_FLOAT_EQ(cdn, 1.4f);
    EXPECT_FLOAT_EQ(sdnco, 1.1f);
    EXPECT_FLOAT_EQ(bact_swf, 0.15f);
    EXPECT_EQ(icfac, 0);
    // uobn of 20 is 1 in 32-bit arithmetic; the default snow curve.
    EXPECT_EQ(uobn, 1.0f);
    // The default curve passes through (0.5, 0.5) and (0.95, 0.95). There the exponent snocov1 -
    // snocov2 * x must equal ln 0.5 = -0.693 and ln 0.05 = -2.996, so snocov2 = 2.303 / 0.45 =
    // 5.117 and snocov1 = 5.117 * 0.5 - 0.693 = 1.865.
    EXPECT_NEAR(snocov2, 5.117f, 0.001f);
    EXPECT_NEAR(snocov1, 1.865f, 0.001f);
}

// Records 73 to 102 are optional: a file may end before them and the run goes on. Fields with a
// default take it, and the others keep the value they had before the reading.
TEST_F(ReadbsnTest, AFileEndingAfterRecord72KeepsTheStartValuesAndDefaultsOfTheTail) {
    read_basin(first(basin_records(), 72));

    EXPECT_FLOAT_EQ(bactmx, 10.0f);
    EXPECT_FLOAT_EQ(bactminlp, 0.0f);
    EXPECT_FLOAT_EQ(bactminp, 0.0f);
    EXPECT_FLOAT_EQ(depimp_bsn, 6000.0f);
    EXPECT_FLOAT_EQ(cn_froz, 0.000862f);
    EXPECT_FLOAT_EQ(smxco, 1.0f);
    EXPECT_FLOAT_EQ(fixco, 0.5f);
    EXPECT_FLOAT_EQ(nfixmx, 20.0f);
    EXPECT_FLOAT_EQ(anion_excl_bsn, 0.2f);
    EXPECT_FLOAT_EQ(ch_onco_bsn, 0.0f);
    EXPECT_FLOAT_EQ(hlife_ngw_bsn, 5.0f);
    EXPECT_FLOAT_EQ(rcn_sub_bsn, 0.2f);
    EXPECT_FLOAT_EQ(bc1_bsn, 0.1f);
    EXPECT_FLOAT_EQ(bc2_bsn, 0.1f);
    EXPECT_FLOAT_EQ(bc3_bsn, 0.02f);
    EXPECT_FLOAT_EQ(bc4_bsn, 0.35f);
    EXPECT_FLOAT_EQ(decr_min, 0.01f);
    EXPECT_EQ(icfac, 0);
    EXPECT_FLOAT_EQ(rsd_covco, 0.3f);
    // These fields show their start values, -1 here and 0 for those below. All of them differ from
    // what basin_records would have given, such as 12.5 for dorm_hr and 1.5 for vcrit.
    EXPECT_FLOAT_EQ(dorm_hr, -1.0f);
    EXPECT_FLOAT_EQ(tb_adj, 0.0f);
    EXPECT_FLOAT_EQ(vcrit, 0.0f);
    EXPECT_FLOAT_EQ(wdprch, 0.0f);
    EXPECT_FLOAT_EQ(wdlpres, 0.0f);
    EXPECT_FALSE(io::is_open(103));
}

// An unreadable optional record costs only its own field. Record 73 falls back to 10, and record
// 74 is still read from its own line, as is the last one, so the reader must move on by exactly
// one record.
TEST_F(ReadbsnTest, AnOptionalRecordThatCannotBeReadIsPassedOver) {
    std::vector<std::string> r = basin_records();
    r[72] = "ten      bactmx";
    read_basin(r);
    EXPECT_FLOAT_EQ(bactmx, 10.0f);
    EXPECT_FLOAT_EQ(bactminlp, 0.01f);
    EXPECT_FLOAT_EQ(vcrit, 1.5f);
}

// At 0.95 both curve points would share one x with two different covers, and the slope would be
// divided by 0.95 - 0.95 = 0. Above 0.95 the points change order. The reader therefore replaces
// such a value instead of stopping the run.
TEST_F(ReadbsnTest, HalfCoverPointsWithoutASnowCurveTakeTheDefault) {
    // A half-cover point of 0.95 or more cannot lie below the second point
    // of the curve, (0.95, 0.95): like a missing one it takes 0.5.
    for (const char* value : {"0.000", "-0.2", "0.950", "0.990", "1.500"}) {
        SCOPED_TRACE(value);
        create_store();
        std::vector<std::string> r = basin_records();
        r[9] = value;
        read_basin(r);
        EXPECT_FLOAT_EQ(sno50cov, 0.5f);
        EXPECT_NEAR(snocov2, 5.117f, 0.001f);
        EXPECT_NEAR(snocov1, 1.865f, 0.001f);
        // readbsn leaves the watershed water-quality file open on unit 101, and the next round
        // opens it again.
        io::close_all();
    }
}

// Each case spoils one record of an otherwise good file, so the message can come only from that
// record. Both kinds of failure are covered: text that cannot be read as a number, and a number
// outside its range.
TEST_F(ReadbsnTest, ARequiredRecordThatIsMissingOrMalformedStopsTheRun) {
    // Each message names the file, the line and what the record holds.
    const struct {
        int record;          // 0: the file ends after record 40
        const char* text;
        const char* message;
    } cases[] = {
        {11, "PT       ipet", "tavisk: valley.bsn line 11: expected an integer"},
        {67, "   11    irtpest", "tavisk: valley.bsn line 67: routed pesticide IRTPEST 11 is not in the pesticide database (1 to 10"},
        {67, "   -1    irtpest", "tavisk: valley.bsn line 67: routed pesticide IRTPEST -1"},
        {68, "    3    icn", "tavisk: valley.bsn line 68: the curve number method ICN is 3: it must be 0"},
        {65, "1.500    trnsrch", "tavisk: valley.bsn line 65: the deep-aquifer share of the transmission losses TRNSRCH is 1.5: it must lie within 0 and 1"},
        {65, "-0.1     trnsrch", "tavisk: valley.bsn line 65: the deep-aquifer share of the transmission losses TRNSRCH is -0.1"},
        {0, "", "tavisk: valley.bsn line 41: the file ends before this line, which should hold item 1"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> r = basin_records();
        if (c.record > 0)
            r[static_cast<std::size_t>(c.record - 1)] = c.text;
        else
            r = first(r, 40);
        // The file is opened here rather than through read_basin, so that only readbsn itself runs
        // inside stop_message.
        open_file(103, "valley.bsn", lines(r));
        const std::string message = stop_message([] { readbsn(); });
        // rfind with position 0 tests for a prefix, so the table may break a message off early, as
        // in "(1 to 10", and leave the rest of the wording free.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        io::close_all();
    }
}

// The range checks refuse NaN themselves, for a value that comes past the
// read (here a unit read as the classic runtime reads, outside project input).
TEST_F(ReadbsnTest, RangeChecksRefuseNaN) {
    io::set_project_input(false);
    std::vector<std::string> r = basin_records();
    // Every ordered comparison with NaN is false, so a check written as "below 0 or above 1" would
    // let it through. The check has to ask whether the value lies inside the range and refuse it
    // otherwise.
    r[64] = "NaN      trnsrch";
    open_file(103, "valley.bsn", lines(r));
    const std::string message = stop_message([] { readbsn(); });
    EXPECT_EQ(message.rfind("tavisk: valley.bsn line 65: the deep-aquifer share of the transmission losses TRNSRCH is", 0),
              0u)
        << message;
    io::close_all();
    create_store();
    // Starts from fresh records so that record 65 is valid again and the reading gets to its end.
    // NaN in record 10 does not stop the run: it takes the default 0.5, like the other unusable
    // half-cover points.
    r = basin_records();
    r[9] = "NaN      sno50cov";
    read_basin(r);
    EXPECT_FLOAT_EQ(sno50cov, 0.5f);
}

// A curve number code of 0 or below is the soil-moisture method: it is
// accepted as read.
TEST_F(ReadbsnTest, ACurveNumberCodeBelowZeroIsTheSoilMoistureMethod) {
    std::vector<std::string> r = basin_records();
    r[67] = "   -1    icn";
    read_basin(r);
    EXPECT_EQ(icn, -1);
}

// Reads 102 records and then 72 in the same store. A field left over from the first reading would
// show the full file's value, for example 0.0009 instead of 0.000862 for cn_froz or 25 instead of
// 20 for nfixmx.
TEST_F(ReadbsnTest, ASecondReadingOfAShortFileGivesWhatAFirstReadingGives) {
    // The fields after record 72 start from their start values on every
    // reading, so a short file after a full one takes their defaults.
    read_basin(basin_records());
    // Proves that the first reading did fill the tail; without that the 0 expected after the
    // second reading would show nothing.
    EXPECT_EQ(icfac, 1);
    io::close_all();
    zero0();
    zero1();
    zero2a();
    zero2b();
    zeroini();
    read_basin(first(basin_records(), 72));
    EXPECT_FLOAT_EQ(cn_froz, 0.000862f);
    EXPECT_FLOAT_EQ(smxco, 1.0f);
    EXPECT_FLOAT_EQ(fixco, 0.5f);
    EXPECT_FLOAT_EQ(nfixmx, 20.0f);
    EXPECT_FLOAT_EQ(rsd_covco, 0.3f);
    EXPECT_FLOAT_EQ(vcrit, 0.0f);
    EXPECT_EQ(icfac, 0);
}

// With record 64 blank readbsn opens nothing on unit 101, and readwwq must then work without a
// file. The routing code 3 in record 18 asks for hourly rates, so the defaults are scaled as well.
TEST_F(ReadbsnTest, ABlankWatershedQualityNameOpensNoFileAndGivesTheDefaults) {
    std::vector<std::string> r = basin_records();
    r[63] = "";
    r[17] = "    3    ievent";
    // Hourly steps, as file.cio gives them before the basin file is read.
    idt = 60;
    nstep = 24;
    read_basin(r);
    EXPECT_FALSE(io::is_open(101));
    readwwq();
    EXPECT_EQ(igropt, 2);
    EXPECT_FLOAT_EQ(k_l, 0.045f);
    // The daily default of 2.0 spread over the 24 steps of the day.
    EXPECT_FLOAT_EQ(mumax, 2.0f / 24.0f);
}

// Reads the water-quality file the way a run does, through readbsn, because that reader finds the
// name in record 64 and opens the unit that readwwq uses.
class ReadwwqTest : public tavisk::testing::BasinReaderTest {
protected:
    // The basin file names valley.wwq and opens it on unit 101.
    void read_quality(const std::string& text, int routing) {
        // The file has to exist before readbsn runs, since readbsn opens it.
        write_file("valley.wwq", text);
        open_file(103, "valley.bsn", lines(basin_records()));
        readbsn();
        // Set between the two readers: readbsn stores the 0 of record 18 in ievent, so an earlier
        // assignment would be lost, and readwwq needs the value to choose between daily and hourly
        // rates.
        ievent = routing;
        readwwq();
    }
};

// Even the title is missing here, and the run still goes on. Only mumax and rhoq are divided by 24
// under routing code 3; the other fields come out as their plain defaults.
TEST_F(ReadwwqTest, AnEmptyFileGivesEveryDefaultAndHourlyRates) {
    read_quality("", 3);
    EXPECT_EQ(lao, 2);
    EXPECT_EQ(igropt, 2);
    EXPECT_FLOAT_EQ(ai0, 50.0f);
    EXPECT_FLOAT_EQ(ai1, 0.08f);
    EXPECT_FLOAT_EQ(ai2, 0.015f);
    EXPECT_FLOAT_EQ(ai3, 1.6f);
    EXPECT_FLOAT_EQ(ai4, 2.0f);
    EXPECT_FLOAT_EQ(ai5, 3.5f);
    EXPECT_FLOAT_EQ(ai6, 1.07f);
    EXPECT_FLOAT_EQ(mumax, 2.0f / 24.0f);
    EXPECT_FLOAT_EQ(rhoq, 0.3f / 24.0f);
    EXPECT_FLOAT_EQ(tfact, 0.3f);
    EXPECT_FLOAT_EQ(k_l, 0.045f);
    EXPECT_FLOAT_EQ(k_n, 0.02f);
    EXPECT_FLOAT_EQ(k_p, 0.025f);
    EXPECT_FLOAT_EQ(lambda0, 1.0f);
    EXPECT_FLOAT_EQ(lambda1, 0.03f);
    EXPECT_FLOAT_EQ(lambda2, 0.054f);
    EXPECT_FLOAT_EQ(p_n, 0.5f);
    EXPECT_FLOAT_EQ(chla_subco, 1.0f);
    EXPECT_FALSE(io::is_open(101));
}

// The text has 12 records and ends with rhoq, so tfact and the fields after it take defaults.
// Under routing code 2 the rates 1.8 and 0.25 stay as written, with no division by 24.
TEST_F(ReadwwqTest, AShortFileKeepsWhatItGivesAndDailyRatesStayDaily) {
    read_quality(
        lines({"In-stream constants", "    1  lao", "    4  igropt", "40.0  ai0", "0.09 ai1", "zero ai2",
               "1.7 ai3", "2.1 ai4", "3.6 ai5", "1.1 ai6", "1.8 mumax", "0.25 rhoq"}),
        2);
    // The file gives 1, yet 2 is expected: lao does not follow the record.
    EXPECT_EQ(lao, 2);
    EXPECT_EQ(igropt, 4);
    EXPECT_FLOAT_EQ(ai0, 40.0f);
    EXPECT_FLOAT_EQ(ai1, 0.09f);
    EXPECT_FLOAT_EQ(ai2, 0.015f);  // passed over, then the default
    EXPECT_FLOAT_EQ(ai3, 1.7f);
    EXPECT_FLOAT_EQ(mumax, 1.8f);
    EXPECT_FLOAT_EQ(rhoq, 0.25f);
    EXPECT_FLOAT_EQ(tfact, 0.3f);
    EXPECT_FLOAT_EQ(k_l, 0.045f);
}

TEST_F(ReadwwqTest, ARerunWithoutAFileLeavesUnit101AndTakesTheDefaults) {
    // A full file first, then a rerun whose basin file names no file while
    // unit 101 holds the first precipitation file, which stays open.
    std::vector<std::string> quality = {"title", "2", "3"};
    // Records 4 to 20 get one common value, so that chla_subco falls in record 21, the last one.
    // The 7 checked below shows that the whole file was read.
    for (int record = 4; record <= 20; ++record) quality.push_back("0.5");
    quality.push_back("7.0");  // chla_subco
    read_quality(lines(quality), 0);
    EXPECT_FLOAT_EQ(chla_subco, 7.0f);

    write_file("pcp1.pcp", lines({"Precipitation", "Lati", "Long", "Elev   100", "2001001  1.5"}));
    // Unit 101 can take this file because readwwq has closed the quality file by then. The
    // precipitation file now sits on the very unit that readwwq would read if it did not heed the
    // blank name.
    io::open_input(101, "pcp1.pcp");
    zero0();
    zero1();
    zero2a();
    zero2b();
    zeroini();
    std::vector<std::string> r = basin_records();
    r[63] = "";
    open_file(103, "valley.bsn", lines(r));
    readbsn();
    readwwq();
    EXPECT_EQ(igropt, 2);
    EXPECT_FLOAT_EQ(ai0, 50.0f);
    EXPECT_FLOAT_EQ(chla_subco, 1.0f);
    // An assertion, since the name and record number asked for next have a meaning only while the
    // unit is open.
    ASSERT_TRUE(io::is_open(101));
    EXPECT_EQ(io::file_name(101), "pcp1.pcp");
    // Still 0: no record was taken from the precipitation file, so its own reader will start at
    // the first header line.
    EXPECT_EQ(io::record_number(101), 0);
}

// Records 4 to 13 are zeros, which puts k_l in record 14 and k_n in record 15. The given 1.5 is
// stored as 0.09, a factor of 0.06, while the default expected in the other tests, 0.045, is
// already the stored value.
TEST_F(ReadwwqTest, NegativeValuesTakeTheDefaultsAndTheLightConstantIsConverted) {
    std::vector<std::string> r = {"title", "0", "-1"};
    for (int record = 4; record <= 13; ++record) r.push_back("0");
    r.push_back("1.5");   // k_l
    r.push_back("-0.1");  // k_n
    read_quality(lines(r), 0);
    EXPECT_EQ(igropt, 2);
    EXPECT_FLOAT_EQ(k_l, 0.09f);
    EXPECT_FLOAT_EQ(k_n, 0.02f);
}

}  // namespace

// Muskingum weights that would divide by zero or store negative water are
// refused on the record that gives them.
TEST_F(ReadbsnTest, MuskingumWeightsOutsideTheirRangeStopTheRun) {
    // The unchanged records hold 0.75, 0.25 and 0.3, which the reader accepts, so each case has a
    // single value out of range.
    const struct {
        int line;
        const char* record;
        const char* field;
    } cases[] = {{59, "-0.5 msk_co1", "MSK_CO1"}, {60, "-1.0 msk_co2", "MSK_CO2"}, {61, "0.6 msk_x", "MSK_X"}};
    for (const auto& c : cases) {
        // Closes what the round before left open, as a reading that stops may not have closed its
        // unit.
        io::close_all();
        std::vector<std::string> r = basin_records();
        r[c.line - 1] = c.record;
        open_file(103, "valley.bsn", lines(r));
        const std::string message = stop_message([] { readbsn(); });
        // The line number and the field name are looked for separately, so the wording between
        // them may change without breaking the test.
        EXPECT_NE(message.find("valley.bsn line " + std::to_string(c.line)), std::string::npos) << message;
        EXPECT_NE(message.find(c.field), std::string::npos) << message;
    }
}

// The organic N and P of eroded channel material are mass fractions: a
// content above 1 (most often one written in mg/kg) would release more N or P
// than the channel gave up, and is refused on its record; 1 is accepted.
TEST_F(ReadbsnTest, ChannelMaterialContentsAboveOneStopTheRun) {
    // The expected text includes the value as printed, 8 for "8.0" and 1.5 for "1.5", so the
    // message must show the user the number that was refused.
    const struct {
        int line;
        const char* record;
        const char* field;
    } cases[] = {{91, "8.0 ch_onco_bsn", "CH_ONCO_BSN is 8:"}, {92, "1.5 ch_opco_bsn", "CH_OPCO_BSN is 1.5:"}};
    for (const auto& c : cases) {
        io::close_all();
        std::vector<std::string> r = basin_records();
        r[c.line - 1] = c.record;
        open_file(103, "valley.bsn", lines(r));
        const std::string message = stop_message([] { readbsn(); });
        EXPECT_NE(message.find("tavisk: valley.bsn line " + std::to_string(c.line) + ": "), std::string::npos)
            << message;
        EXPECT_NE(message.find(c.field), std::string::npos) << message;
        EXPECT_NE(message.find("mass fraction"), std::string::npos) << message;
    }
    // The last stopped reading may still hold unit 103, which read_basin opens again for the
    // accepted case.
    io::close_all();
    std::vector<std::string> r = basin_records();
    // Record 91 at exactly the limit: the check must refuse only values above 1, and the value is
    // stored unchanged.
    r[90] = "1.0 ch_onco_bsn";
    read_basin(r);
    EXPECT_EQ(ch_onco_bsn, 1.0f);
}
