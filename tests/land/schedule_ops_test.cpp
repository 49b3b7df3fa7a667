// Scheduled practices: each kind changes what it names on its date, once; a
// later year waits; a passed entry is skipped with a line in "input.std"; the
// grassed waterway keeps its own flow table and leaves the reaches alone.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "land/land.hpp"
#include "land_ops_fixture.hpp"
#include "platform/units.hpp"
#include "services/services.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

class ScheduledPractices : public LandOpsTest {
protected:
    void SetUp() override {
        LandOpsTest::SetUp();
        hru_slp(1) = 0.05f;
        rock(1) = 1.0f;
        usle_k(1) = 0.3f;
        usle_p(1) = 0.8f;
        usle_ls(1) = 1.0f;
        usle_mult(1) = 1.0f * 0.3f * 0.8f * 1.0f * 11.8f;
        slsubbsn(1) = 50.0f;
        t_ov(1) = 0.5f;
        tconc(1) = 2.0f;
        sol_sumul(1) = 250.0f;
        ioper(1) = 1;
    }
    // Entry n of HRU 1, dated today unless said otherwise.
    static void entry(int n, int code, int day = 100, int year = 2001) {
        iopday(n, 1) = day;
        iopyr(n, 1) = year;
        mgt_ops(n, 1) = code;
    }
};

TEST_F(ScheduledPractices, EachPracticeChangesWhatItNamesOnItsDateOnce) {
    entry(1, 1);  // terrace
    terr_p(1, 1) = 0.5f;
    terr_cn(1, 1) = 70.0f;
    terr_sl(1, 1) = 30.0f;
    entry(2, 2);  // tile drain
    drain_d(2, 1) = 900.0f;
    drain_t(2, 1) = 24.0f;
    drain_g(2, 1) = 48.0f;
    drain_idep(2, 1) = 2500.0f;
    entry(3, 4);  // filter strip
    filt_w(3, 1) = 12.0f;
    entry(4, 5);  // strip cropping
    strip_n(4, 1) = 0.1f;
    strip_cn(4, 1) = 75.0f;
    strip_p(4, 1) = 0.6f;
    entry(5, 8);  // plant-parameter update of crop 3
    cropno_upd(5, 1) = 3.0f;
    hi_upd(5, 1) = 0.45f;
    laimx_upd(5, 1) = 5.5f;
    entry(6, 9);  // no practice: passed over
    entry(7, 6, 101);  // fire, tomorrow
    fire_cn(7, 1) = 85.0f;

    schedule_ops();
    EXPECT_EQ(ioper(1), 7);
    // Terrace, then strip cropping on top of it: usle_ls from the terrace's
    // slope length, the two support factors together in place of the
    // management file's.
    EXPECT_NEAR(usle_ls(1), 0.530756f, 1e-5f);
    EXPECT_NEAR(usle_mult(1), 0.939438f * 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(usle_p(1), 0.5f * 0.6f);
    EXPECT_FLOAT_EQ(t_ov(1), 0.5f);
    EXPECT_FLOAT_EQ(ddrain(1), 900.0f);
    EXPECT_FLOAT_EQ(tdrain(1), 24.0f);
    EXPECT_FLOAT_EQ(gdrain(1), 48.0f);
    EXPECT_FLOAT_EQ(dep_imp(1), 2500.0f);
    EXPECT_FLOAT_EQ(filterw(1), 12.0f);
    EXPECT_NEAR(tconc(1), 2.0f - 0.5f + 0.358728f, 1e-5f);
    EXPECT_FLOAT_EQ(blai(3), 5.5f);
    EXPECT_FLOAT_EQ(hvsti(3), 0.45f);
    // The last curve number set today is the strip cropping's.
    const float smx_strips = smx(1);
    curno(75.0f, 1);
    EXPECT_FLOAT_EQ(smx(1), smx_strips);

    // Again the same day: nothing is applied twice.
    const float mult = usle_mult(1), tc = tconc(1);
    schedule_ops();
    EXPECT_FLOAT_EQ(usle_mult(1), mult);
    EXPECT_FLOAT_EQ(tconc(1), tc);
    EXPECT_EQ(ioper(1), 7);

    iida = 101;
    schedule_ops();
    EXPECT_EQ(ioper(1), 8);
    const float smx_fire = smx(1);
    curno(85.0f, 1);
    EXPECT_FLOAT_EQ(smx(1), smx_fire);
}

// Two contour practices: the second support factor replaces the first, it
// does not compound with it.
TEST_F(ScheduledPractices, RepeatedContouringReplacesTheSupportFactor) {
    entry(1, 3, 100);
    cont_cn(1, 1) = 72.0f;
    cont_p(1, 1) = 0.5f;
    entry(2, 3, 150);
    cont_cn(2, 1) = 72.0f;
    cont_p(2, 1) = 0.5f;
    const float base = usle_mult(1) / usle_p(1);
    schedule_ops();
    iida = 150;
    schedule_ops();
    EXPECT_NEAR(usle_mult(1), base * 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(usle_p(1), 0.5f);
}

// Support practices of different kinds multiply; a repeat of a kind
// replaces that kind's factor; the management file's factor stands only
// until the first scheduled one. Each sequence is applied one practice a
// day on a fresh HRU.
TEST_F(ScheduledPractices, SupportFactorsOfEachKindAreKeptApart) {
    struct Practice {
        int code;  // 1 terrace, 3 contouring, 5 strip cropping
        float p;
    };
    const struct {
        const char* name;
        std::vector<Practice> practices;
        float factor;
    } cases[] = {
        {"terrace then contouring", {{1, 0.5f}, {3, 0.6f}}, 0.3f},
        {"contouring then terrace", {{3, 0.6f}, {1, 0.5f}}, 0.3f},
        {"contouring twice", {{3, 0.5f}, {3, 0.5f}}, 0.5f},
        {"contouring then strips", {{3, 0.6f}, {5, 0.5f}}, 0.3f},
        {"strips twice", {{5, 0.6f}, {5, 0.5f}}, 0.5f},
        {"all three, then a new terrace", {{1, 0.5f}, {3, 0.6f}, {5, 0.8f}, {1, 0.4f}}, 0.4f * 0.6f * 0.8f},
    };
    for (const auto& c : cases) {
        for (int kind = 1; kind <= 3; ++kind) support_factor(kind, 1) = -1.0f;
        strip_overland_time(1) = -1.0f;
        usle_p(1) = 0.8f;
        usle_ls(1) = 1.0f;
        usle_mult(1) = 1.0f * 0.3f * 0.8f * 1.0f * 11.8f;
        tconc(1) = 2.0f;
        ioper(1) = 1;
        int n = 0;
        for (const Practice& practice : c.practices) {
            ++n;
            entry(n, practice.code, 100 + n);
            terr_p(n, 1) = cont_p(n, 1) = strip_p(n, 1) = practice.p;
            terr_sl(n, 1) = 30.0f;
            cont_cn(n, 1) = strip_cn(n, 1) = 72.0f;
            strip_n(n, 1) = 0.1f;
        }
        for (int day = 101; day <= 100 + n; ++day) {
            iida = day;
            schedule_ops();
        }
        EXPECT_EQ(ioper(1), n + 1) << c.name;
        EXPECT_NEAR(usle_p(1), c.factor, 1e-6f) << c.name;
        EXPECT_NEAR(usle_mult(1), 1.0f * 0.3f * c.factor * usle_ls(1) * 11.8f, 1e-5f) << c.name;
        for (int m = 1; m <= n; ++m) entry(m, 0, 0, 0);
    }
}

// Strip cropping puts its overland flow time into the time of concentration
// in place of the one in force, once: a repeat replaces the earlier strips'
// time. The HRU's own overland flow time, which the runoff's oxygen and the
// grassed waterway read, stays as it was.
TEST_F(ScheduledPractices, StripCroppingReplacesTheOverlandTimeInTheConcentrationTime) {
    const float channel = tconc(1) - t_ov(1);  // 1.5 h
    const auto overland = [](float n) {
        return 0.0556f * std::pow(50.0f * n, 0.6f) / std::pow(0.05f, 0.3f);
    };
    entry(1, 5, 100);
    strip_n(1, 1) = 0.1f;
    strip_cn(1, 1) = 72.0f;
    strip_p(1, 1) = 0.6f;
    entry(2, 5, 101);
    strip_n(2, 1) = 0.3f;
    strip_cn(2, 1) = 72.0f;
    strip_p(2, 1) = 0.6f;
    schedule_ops();
    EXPECT_NEAR(tconc(1), channel + overland(0.1f), 1e-5f);
    iida = 101;
    schedule_ops();
    EXPECT_NEAR(tconc(1), channel + overland(0.3f), 1e-5f);
    EXPECT_FLOAT_EQ(t_ov(1), 0.5f);
}

TEST_F(ScheduledPractices, AnEntryOfALaterYearWaitsAndHoldsTheEntriesBehindIt) {
    entry(1, 4, 100, 2002);
    filt_w(1, 1) = 5.0f;
    entry(2, 4, 100, 2002);
    filt_w(2, 1) = 7.0f;
    schedule_ops();
    EXPECT_EQ(ioper(1), 1);
    EXPECT_FLOAT_EQ(filterw(1), 0.0f);
    iyr = 2002;
    schedule_ops();
    EXPECT_EQ(ioper(1), 3);
    EXPECT_FLOAT_EQ(filterw(1), 7.0f);  // both, in file order
}

// An entry whose date has passed is skipped with a line in "input.std" and
// no longer blocks the ones behind it.
TEST_F(ScheduledPractices, APassedEntryIsSkippedWithALineInInputStd) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tavisk_practices_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "input.std").string();
    io::open_output(1, file);
    entry(1, 4, 100, 2000);
    filt_w(1, 1) = 5.0f;
    entry(2, 4, 100);
    filt_w(2, 1) = 9.0f;
    schedule_ops();
    io::close(1);
    EXPECT_EQ(ioper(1), 3);
    EXPECT_FLOAT_EQ(filterw(1), 9.0f);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Scheduled practice  1 of HRU      1 (code   4, day 100 of year  2000)"),
              std::string::npos)
        << text.str();
    std::filesystem::remove_all(folder);
}

TEST_F(ScheduledPractices, TheTableOfTwentyEntriesIsNotReadPastItsEnd) {
    for (int n = 1; n <= 20; ++n) {
        entry(n, 4);
        filt_w(n, 1) = static_cast<float>(n);
    }
    schedule_ops();
    EXPECT_EQ(ioper(1), 21);
    EXPECT_FLOAT_EQ(filterw(1), 20.0f);
    iida = 101;
    schedule_ops();
    EXPECT_EQ(ioper(1), 21);
}

// The grassed waterway gets its own flow table; no reach is touched. Its
// flow depth for a peak at half the bankfull rate is found within the
// waterway's depth, with a discharge that just carries the peak.
TEST_F(ScheduledPractices, AGrassedWaterwayKeepsItsOwnFlowTableAndItsDepthSearchIsBounded) {
    entry(1, 7);
    gwati(1, 1) = 1.0f;
    gwata(1, 1) = 10.0f;
    gwatn(1, 1) = 0.035f;
    gwatl(1, 1) = 0.2f;
    gwatw(1, 1) = 5.0f;
    gwatd(1, 1) = 0.5f;
    gwats(1, 1) = 0.01f;
    ch_w(2, 1) = 20.0f;
    ch_d(1) = 2.0f;
    schedule_ops();
    EXPECT_EQ(ngrwat(1), 1);
    EXPECT_FLOAT_EQ(grwat_w(1), 5.0f);
    EXPECT_NEAR(tc_gwat(1),
                0.5f + 0.62f * 0.2f * std::pow(0.035f, 0.6f) / (std::pow(10.0f, 0.125f) * std::pow(0.01f, 0.375f)),
                1e-5f);
    for (int item = 1; item <= 13; ++item) EXPECT_FLOAT_EQ(phi(item, 1), 0.0f) << item;
    EXPECT_FLOAT_EQ(chside(1), 0.0f);

    const int column = mhru + 1;
    const float bottom = 5.0f - 4.0f * 0.5f;
    EXPECT_FLOAT_EQ(phi(6, column), bottom);
    EXPECT_FLOAT_EQ(phi(1, column), bottom * 0.5f + 2.0f * 0.25f);
    const float bankfull = phi(5, column);
    ASSERT_GT(bankfull, 0.0f);

    surfq(1) = 0.5f * bankfull * 1.5f * tc_gwat(1) / (2000.0f * 10.0f);
    grass_wway();
    EXPECT_NEAR(peakr, 0.5f * bankfull, 1e-4f * bankfull);
    EXPECT_GE(sdti, peakr);
    EXPECT_LT(sdti, bankfull);

    // A peak far above bankfull needs no search.
    surfq(1) = 1000.0f;
    sdti = -1.0f;
    grass_wway();
    EXPECT_FLOAT_EQ(sdti, -1.0f);
}

// With more reaches than HRUs (five reaches, two HRUs) the waterways take the
// columns after the last reach: applying one leaves every reach's table whole.
TEST_F(ScheduledPractices, AGrassedWaterwayLeavesTheReachTablesWhenReachesOutnumberTheHrus) {
    phi.deallocate();
    phi.allocate("test", "phi", 13, 5 + 2);
    for (int reach = 1; reach <= 5; ++reach)
        for (int item = 1; item <= 13; ++item) phi(item, reach) = 7.0f;
    entry(1, 7);
    gwati(1, 1) = 1.0f;
    gwata(1, 1) = 10.0f;
    gwatn(1, 1) = 0.035f;
    gwatl(1, 1) = 0.2f;
    gwatw(1, 1) = 5.0f;
    gwatd(1, 1) = 0.5f;
    gwats(1, 1) = 0.01f;
    schedule_ops();
    ASSERT_EQ(ngrwat(1), 1);
    for (int reach = 1; reach <= 5; ++reach)
        for (int item = 1; item <= 13; ++item) EXPECT_FLOAT_EQ(phi(item, reach), 7.0f) << item << ", " << reach;
    EXPECT_FLOAT_EQ(phi(6, 6), 5.0f - 4.0f * 0.5f);  // HRU 1's waterway
    for (int item = 1; item <= 13; ++item) EXPECT_FLOAT_EQ(phi(item, 7), 0.0f) << item;
}

}  // namespace
}  // namespace tavisk::testing
