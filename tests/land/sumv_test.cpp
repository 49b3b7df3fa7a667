// The daily sums of an HRU: which accumulator slot receives which value of
// the day, in which unit, and when.
#include <gtest/gtest.h>

#include "land_phase_fixture.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

class DailySumsTest : public LandPhaseTest {
protected:
    // HRU 1: 300 ha, 0.3 of the watershed.
    void SetUp() override {
        LandPhaseTest::SetUp();
        ihru = 1;
        subp(1) = 12.0f;
        qday = 4.0f;
        tloss = 1.0f;
        sedyld(1) = 6.0f;     // t
        pndev = 3000.0f;      // m3
        pndsedin = 1.5f;      // t
        potflwi(1) = 600.0f;  // m3
        potevmm = 0.7f;       // mm already
        strsw(1) = 0.25f;
        sol_tmp(2, 1) = 11.0f;
        hrupest(1) = 1;
        npmx = 1;
        pst_surq(1, 1) = 0.002f;  // kg/ha
        pst_sed(1, 1) = 0.001f;
        lat_pst(1) = 0.0005f;
        pstsol(1) = 0.01f;
    }
};

TEST_F(DailySumsTest, OneDayInItsSlotsAndUnits) {
    sumv();
    EXPECT_FLOAT_EQ(hrumono(1, 1), 12.0f);
    EXPECT_FLOAT_EQ(hrumono(4, 1), 5.0f);    // runoff with transmission losses, mm
    EXPECT_FLOAT_EQ(hrumono(13, 1), 1.0f);
    EXPECT_FLOAT_EQ(hrumono(14, 1), 0.02f);  // 6 t over 300 ha
    EXPECT_FLOAT_EQ(hrumono(30, 1), 11.0f);
    EXPECT_FLOAT_EQ(hrumono(31, 1), 0.75f);  // water stress 1 - 0.25
    EXPECT_EQ(hrumono(22, 1), 0.0f);
    EXPECT_FLOAT_EQ(wtrmon(1, 1), 1.0f);     // 3000 m3 over 300 ha
    EXPECT_FLOAT_EQ(wtrmon(5, 1), 0.005f);   // 1.5 t over 300 ha
    EXPECT_FLOAT_EQ(wtrmon(16, 1), 0.7f);
    EXPECT_FLOAT_EQ(wtrmon(19, 1), 0.2f);    // 600 m3 over 300 ha
    EXPECT_FLOAT_EQ(wshddayo(1), 3.6f);      // 12 mm × 0.3
    EXPECT_FLOAT_EQ(wshddayo(3), 1.5f);
    EXPECT_FLOAT_EQ(wshddayo(12), 6.0f);     // t, not weighted
    EXPECT_FLOAT_EQ(wshddayo(19), 3000.0f);  // m3, not weighted
    EXPECT_FLOAT_EQ(hrupstd(1, 1, 1), 600000.0f);  // 0.002 kg/ha × 1e6 × 300 ha, mg
    EXPECT_FLOAT_EQ(hrupstd(1, 2, 1), 300000.0f);
    EXPECT_FLOAT_EQ(hrupstd(1, 3, 1), 3000.0f);    // mg/ha
    EXPECT_FLOAT_EQ(hrupstd(1, 4, 1), 150000.0f);
    EXPECT_FLOAT_EQ(wpstdayo(1, 1), 600.0f);       // mg/ha weighted by 0.3
    EXPECT_FLOAT_EQ(wpstdayo(1, 3), 0.003f);       // kg/ha weighted by 0.3
    EXPECT_FLOAT_EQ(wpstdayo(1, 4), 0.00015f);
}

TEST_F(DailySumsTest, WhenTheSumsAreAdded) {
    // A warm-up year adds nothing; the day's pesticide loads, which go on
    // to the reaches, are there all the same.
    curyr = 1;
    sumv();
    EXPECT_EQ(hrumono(1, 1), 0.0f);
    EXPECT_EQ(wshddayo(1), 0.0f);
    EXPECT_EQ(wpstdayo(1, 1), 0.0f);
    EXPECT_FLOAT_EQ(hrupstd(1, 1, 1), 600000.0f);
    hrupstd.fill(0.0f);
    // A second scenario fills the HRU sums and pesticide loads, not the basin.
    curyr = 2;
    iscen = 2;
    sumv();
    EXPECT_FLOAT_EQ(hrumono(1, 1), 12.0f);
    EXPECT_FLOAT_EQ(hrupstd(1, 1, 1), 600000.0f);
    EXPECT_EQ(wshddayo(1), 0.0f);
    // ... unless it is the second run of project option 1, whose basin lines
    // go to "output2.std".
    isproj = 1;
    sumv();
    EXPECT_FLOAT_EQ(wshddayo(1), 12.0f * 0.3f);
    isproj = 0;
    wshddayo.fill(0.0f);
    hrumono.fill(0.0f);
    wpstdayo(1, 1) -= 600.0f;
    // A forecast period sums the basin into the forecast sums, once a day.
    ffcst = 1;
    sumv();
    ihru = 2;
    subp(2) = 10.0f;
    sumv();
    EXPECT_EQ(fcstcnt, 1);
    EXPECT_FLOAT_EQ(fcstaao(1), 12.0f * 0.3f + 10.0f * 0.2f);
    EXPECT_FLOAT_EQ(fcstaao(5), 5.0f * 0.5f);
    EXPECT_EQ(wshddayo(1), 0.0f);
    // An HRU without pesticide use leaves the loads alone.
    EXPECT_EQ(hrupstd(1, 1, 2), 0.0f);
    EXPECT_FLOAT_EQ(wpstdayo(1, 1), 600.0f * 2.0f);  // the two days of HRU 1 after the warm-up
}

// The routed pesticide that subbasin 2 (HRU 3, 250 ha) hands to location 6
// is the same in a warm-up year as in a printed one: the reaches downstream
// receive it in every year of the run.
TEST_F(DailySumsTest, TheRoutedPesticideIsHandedOverInWarmUpYearsToo) {
    irtpest = 1;
    hrupest(3) = 1;
    ihru = 3;
    pst_surq(1, 3) = 0.002f;  // kg/ha
    pst_sed(1, 3) = 0.001f;
    lat_pst(1) = 0.0005f;
    for (const int year : {1, 2}) {
        SCOPED_TRACE(year == 1 ? "warm-up year" : "printed year");
        curyr = year;
        // What the morning of the day clears.
        hrupstd.fill(0.0f);
        sub_solpst.fill(0.0f);
        sub_sorpst.fill(0.0f);
        sumv();
        hand_over(2, 6, 3, 1);
        EXPECT_FLOAT_EQ(varoute(11, 6), (0.002f + 0.0005f) * 1.0e6f * 250.0f);  // dissolved, mg
        EXPECT_FLOAT_EQ(varoute(12, 6), 0.001f * 1.0e6f * 250.0f);              // sorbed, mg
    }
}

// An HRU of no area (a zero fraction in its HRU file) adds no NaN.
TEST_F(DailySumsTest, HruOfNoArea) {
    hru_ha(1) = 0.0f;
    sumv();
    EXPECT_EQ(hrumono(14, 1), 0.0f);
    EXPECT_EQ(wtrmon(1, 1), 0.0f);
    EXPECT_EQ(wtrmon(19, 1), 0.0f);
}

}  // namespace
}  // namespace tavisk::testing
