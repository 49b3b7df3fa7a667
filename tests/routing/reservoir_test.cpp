// The reservoir command: each outflow method, the flood season, releases
// above the water held, a reservoir not yet built, the measured daily file,
// irrigation from the reservoir and the water balance over a year.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/io.hpp"
#include "platform/units.hpp"
#include "routing_fixture.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

class ReservoirTest : public RoutingTest {
protected:
    void SetUp() override {
        RoutingTest::SetUp();
        // Reservoir 1 in subbasin 1, operating since 2000, without surface
        // (no precipitation, evaporation or seepage) unless a test gives it.
        res_sub(1) = 1;
        iyres(1) = 2000;
        mores(1) = 1;
        res_pvol(1) = 1.0e6f;
        res_evol(1) = 2.0e6f;
        br1(1) = 0.0f;
        br2(1) = 0.5f;
        evrsv(1) = 0.6f;
        res_k(1) = 0.0f;
        res_rr(1) = 2.0e5f;
        ndtargr(1) = 10;
        res_nsed(1) = 0.00005f;
        sed_stlr(1) = 0.5f;
        inum1 = 1;
        inum2 = 5;
        ihout = 6;
    }
    // The day's balance of reservoir 1 holding `volume` and receiving
    // `inflow` m3.
    static float release(int method, float volume, float inflow) {
        iresco(1) = method;
        res_vol(1) = volume;
        resflwi = inflow;
        ressedi = 0.0f;
        pet_day = sub_pet(1);
        res();
        return resflwo;
    }
};

TEST_F(ReservoirTest, UncontrolledSpillways) {
    // Between the spillways the smaller of the excess and the release rate.
    EXPECT_FLOAT_EQ(release(0, 0.0f, 1.5e6f), 2.0e5f);
    EXPECT_FLOAT_EQ(release(0, 0.0f, 1.1e6f), 1.0e5f);
    // Above the emergency volume its excess, plus the controlled part.
    EXPECT_FLOAT_EQ(release(0, 0.0f, 2.5e6f), 7.0e5f);
    EXPECT_FLOAT_EQ(res_vol(1), 1.8e6f);
    EXPECT_EQ(release(0, 0.0f, 0.9e6f), 0.0f);
}

TEST_F(ReservoirTest, MeasuredMonthlyOutflowAndAReleaseAboveTheWaterHeld) {
    res_out(1, 4, 2) = 3.0e5f;
    EXPECT_FLOAT_EQ(release(1, 1.0e6f, 0.0f), 3.0e5f);
    res_out(1, 4, 2) = 5.0e6f;
    EXPECT_FLOAT_EQ(release(1, 1.0e6f, 2.0e5f), 1.2e6f);
    EXPECT_EQ(res_vol(1), 0.0f);
}

// A reservoir that runs dry lets out nothing: no water leaves that it does
// not hold.
TEST_F(ReservoirTest, ADryReservoirReleasesNothing) {
    res_out(1, 4, 2) = 3.0e5f;
    EXPECT_EQ(release(1, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(res_vol(1), 0.0f);
    EXPECT_EQ(ressedo, 0.0f);
}

// A reservoir that dries up by evaporation keeps the sediment it held and the
// day's inflow sediment on its bottom: deposited, in the day's and the
// basin's sums, so that the sediment books close.
TEST_F(ReservoirTest, ADryReservoirDepositsItsSediment) {
    br1(1) = 0.05f;
    br2(1) = 0.6f;
    sub_pet(1) = 30.0f;  // mm: some 140 m3 off the 0.8 ha of 100 m3
    res_vol(1) = 100.0f;
    res_sed(1) = 0.001f;   // t/m3: 0.1 t held
    varoute(2, 5) = 10.0f;
    varoute(3, 5) = 0.05f;  // t
    iresco(1) = 0;
    routres();
    ASSERT_EQ(res_vol(1), 0.0f);
    EXPECT_EQ(varoute(2, 6), 0.0f);
    EXPECT_EQ(varoute(3, 6), 0.0f);
    EXPECT_FLOAT_EQ(ressedc, 0.15f);
    EXPECT_FLOAT_EQ(ressedi + 100.0f * 0.001f, ressedo + ressedc + res_vol(1) * res_sed(1));
    EXPECT_FLOAT_EQ(wshddayo(11), 0.15f);
}

// A reservoir that lets out all it holds passes the day's inflow loads on
// with its outflow, with what it held.
TEST_F(ReservoirTest, AnEmptiedReservoirPassesItsInflowLoadsOn) {
    res_out(1, 4, 2) = 5.0e6f;
    iresco(1) = 1;
    res_vol(1) = 1.0e5f;
    res_no3(1) = 2.0f;
    res_orgp(1) = 1.0f;
    varoute(2, 5) = 2.0e5f;
    for (int c : {4, 5, 6, 7, 14, 15}) varoute(c, 5) = static_cast<float>(c);
    routres();
    ASSERT_EQ(res_vol(1), 0.0f);
    EXPECT_FLOAT_EQ(varoute(2, 6), 3.0e5f);
    for (int c : {4, 7, 14, 15}) EXPECT_FLOAT_EQ(varoute(c, 6), static_cast<float>(c)) << c;
    EXPECT_FLOAT_EQ(varoute(5, 6), 5.0f + 1.0f);
    EXPECT_FLOAT_EQ(varoute(6, 6), 6.0f + 2.0f);
}

TEST_F(ReservoirTest, TargetStorageAndItsFloodSeason) {
    // A positive target: a tenth of the excess a day, flood season or not.
    starg(4, 1) = 8.0e5f;
    iflod1r(1) = 3;
    iflod2r(1) = 6;
    EXPECT_FLOAT_EQ(release(2, 1.0e6f, 0.0f), 2.0e4f);

    // Without a target: the emergency volume in the flood season; outside it
    // the principal volume when the soil is wetter than field capacity.
    starg(4, 1) = 0.0f;
    EXPECT_EQ(release(2, 1.5e6f, 0.0f), 0.0f);
    sub_sw(1) = 120.0f;
    sub_sumfc(1) = 100.0f;
    // A flood season across the year end holds November to February only.
    iflod1r(1) = 10;
    iflod2r(1) = 3;
    for (int month = 1; month <= 12; ++month) {
        i_mo = month;
        starg(month, 1) = 0.0f;
        const bool season = month == 11 || month == 12 || month == 1 || month == 2;
        EXPECT_FLOAT_EQ(release(2, 1.5e6f, 0.0f), season ? 0.0f : 5.0e4f) << "month " << month;
    }
    // A drier soil raises the target halfway to the emergency volume at most:
    // a ratio of 0.6 gives 1e6 + 1e6 x 0.2.
    i_mo = 4;
    sub_sw(1) = 60.0f;
    EXPECT_FLOAT_EQ(release(2, 1.5e6f, 0.0f), 3.0e4f);
}

TEST_F(ReservoirTest, TargetShareOfThePrincipalVolumeWithItsSmallestRelease) {
    starg_fps(1) = 8.0e5f;
    oflowmn_fps(1) = 5.0e4f;
    EXPECT_FLOAT_EQ(release(4, 1.0e6f, 0.0f), 5.0e4f);
    EXPECT_FLOAT_EQ(release(4, 2.0e6f, 0.0f), 1.2e5f);
}

// Measured daily outflow in m3/s; a field without a decimal point reads as
// hundredths, as the format says, and is reported in "input.std".
TEST_F(ReservoirTest, MeasuredDailyOutflowWarnsOfAFieldWithoutDecimalPoint) {
    write_lines(folder() / "outlet.day", {"Daily outflow of the outlet reservoir", "   12.50", "     125", ""});
    io::open_output(1, "input.std");
    io::open_input(351, "outlet.day");
    std::string_view heading;
    ASSERT_TRUE(io::next_record(351, heading));
    EXPECT_FLOAT_EQ(release(3, 5.0e6f, 0.0f), 12.5f * 86400.0f);
    EXPECT_FLOAT_EQ(release(3, 5.0e6f, 0.0f), 1.25f * 86400.0f);
    EXPECT_EQ(release(3, 5.0e6f, 0.0f), 0.0f);  // blank: 0, no warning
    const std::vector<std::string> warnings = lines_of("input.std");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("outlet.day line 3"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("1.25"), std::string::npos) << warnings[0];
    // The end of the file stops the run with its name.
    const std::string message = stop_message([] { release(3, 1.0e6f, 0.0f); });
    EXPECT_NE(message.find("outlet.day"), std::string::npos) << message;
}

// Until its year and month the reservoir passes its inflow on unchanged,
// daily and hourly, and keeps its volume.
TEST_F(ReservoirTest, AReservoirNotYetBuiltPassesItsInflowThrough) {
    iyres(1) = 2002;
    ievent = 3;
    res_vol(1) = 5.0e5f;
    for (int c = 1; c <= 33; ++c) varoute(c, 5) = static_cast<float>(c);
    for (int h = 1; h <= 24; ++h) hhvaroute(2, 5, h) = static_cast<float>(h);
    routres();
    for (int c = 1; c <= 33; ++c) EXPECT_EQ(varoute(c, 6), varoute(c, 5)) << c;
    for (int h = 1; h <= 24; ++h) EXPECT_EQ(hhvaroute(2, 6, h), static_cast<float>(h));
    EXPECT_EQ(res_vol(1), 5.0e5f);
    for (int c = 3; c <= 17; ++c) varoute(c, 5) = 0.0f;
    iyres(1) = 2001;
    mores(1) = 5;
    routres();
    EXPECT_EQ(res_vol(1), 5.0e5f);
    mores(1) = 4;
    res_pvol(1) = 1.0e5f;
    routres();
    EXPECT_NE(res_vol(1), 5.0e5f);
    // Operating, it spreads its daily outflow evenly over the hours.
    EXPECT_GT(varoute(2, 6), 0.0f);
    for (int h = 1; h <= 24; ++h) EXPECT_FLOAT_EQ(hhvaroute(2, 6, h), varoute(2, 6) / 24.0f);
    EXPECT_FLOAT_EQ(hhvaroute(20, 6, 7), varoute(20, 5) / 24.0f);
}

// Daily rows go to "output.rsv" in the first scenario, to "output2.rsv" in
// every scenario of a project run twice, with the year when isproj is 2, and
// nowhere in a later scenario otherwise; a reservoir not yet built prints too.
TEST_F(ReservoirTest, WhereTheDailyRowsGo) {
    iprint = 1;
    io::open_output(8, "output.rsv");
    io::open_output(22, "output2.rsv");
    const struct {
        int scenario, project;
    } cases[] = {{1, 0}, {2, 0}, {2, 1}, {1, 2}};
    for (const auto& c : cases) {
        iscen = c.scenario;
        isproj = c.project;
        routres();
    }
    iyres(1) = 2005;
    iscen = 1;
    isproj = 0;
    routres();
    const std::vector<std::string> first = lines_of("output.rsv");
    const std::vector<std::string> second = lines_of("output2.rsv");
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[1].size(), 19u + 41u * 12u + 5u);
    EXPECT_EQ(first[1].substr(first[1].size() - 4), "2001");
    EXPECT_EQ(second[0].substr(0, 6), "RES   ");
}

// Irrigation takes from the reservoir the applied water over the efficiency,
// and never more than the reservoir holds.
TEST_F(ReservoirTest, IrrigationFromAReservoirTakesNoMoreThanItHolds) {
    const int k = 2;
    irrsc(k) = 2;
    irrno(k) = 1;
    ipot(k) = k;
    auto_wstr(1, 1, k) = 0.9f;
    wstrs_id(1, 1, k) = 1;
    strsw(k) = 0.2f;
    sol_sumfc(k) = 50.0f;
    irr_eff(1, 1, k) = 0.5f;
    link_irrigation_sources();
    res_vol(1) = 100.0f;
    irr_res();
    EXPECT_FLOAT_EQ(pot_vol(k), 50.0f);
    EXPECT_EQ(res_vol(1), 0.0f);

    res_vol(1) = 1.0e6f;
    pot_vol(k) = 0.0f;
    irr_res();
    EXPECT_FLOAT_EQ(pot_vol(k), 50.0f * 2500.0f);
    EXPECT_FLOAT_EQ(res_vol(1), 1.0e6f - 2.0f * 50.0f * 2500.0f);
}

// A year of a reservoir with a surface, seepage, consumptive use and an
// irrigating HRU: inflow and precipitation equal outflow less the returned
// use, evaporation, seepage, irrigation, use and the change of volume; the
// seepage reaches the shallow aquifer of the subbasin.
TEST_F(ReservoirTest, TheWaterBalanceOfAReservoirClosesOverAYear) {
    br1(1) = 0.05f;
    br2(1) = 0.6f;
    res_k(1) = 0.01f;
    sub_pet(1) = 3.0f;
    sub_subp(1) = 2.0f;
    res_vol(1) = 8.0e5f;
    res_sed(1) = 0.00002f;
    wuresn(4, 1) = 2000.0f;
    wurtnf(1) = 0.25f;
    const int k = 2;
    irrsc(k) = 2;
    irrno(k) = 1;
    ipot(k) = k;
    auto_wstr(1, 1, k) = 0.9f;
    wstrs_id(1, 1, k) = 1;
    strsw(k) = 0.2f;
    sol_sumfc(k) = 1.0f;
    irr_eff(1, 1, k) = 0.8f;
    link_irrigation_sources();
    iprint = 1;
    io::open_output(8, "output.rsv");

    const double start = res_vol(1);
    double in = 0.0, precipitation = 0.0, out = 0.0, evaporation = 0.0, seepage = 0.0, use = 0.0;
    for (int day = 1; day <= 365; ++day) {
        iida = day;
        varoute(2, 5) = day % 50 < 5 ? 4.0e5f : 1.0e4f;
        varoute(3, 5) = varoute(2, 5) * 0.0001f;
        routres();
        in += varoute(2, 5);
        precipitation += respcp;
        out += varoute(2, 6);
        evaporation += resev;
        seepage += ressep;
        use += 2000.0;
        ASSERT_GE(res_vol(1), 0.0f);
        for (int c = 1; c <= 33; ++c) ASSERT_TRUE(std::isfinite(varoute(c, 6)));
    }
    const double irrigation = pot_vol(k) / 0.8;
    const double end = res_vol(1);
    EXPECT_GT(seepage, 0.0);
    EXPECT_GT(irrigation, 0.0);
    EXPECT_NEAR(in + precipitation,
                out - 0.25 * use + evaporation + seepage + irrigation + use + (end - start), 1e-5 * in);
    // Seepage as one depth over the 1000 ha subbasin, mm.
    EXPECT_NEAR(shallst(1) * 1000.0 * 10.0, seepage, 1e-4 * seepage);
    EXPECT_FLOAT_EQ(shallst(4), shallst(1));
    EXPECT_NEAR(resoutm(21, 1), out, 1e-5 * out);
    const std::vector<std::string> rows = lines_of("output.rsv");
    ASSERT_EQ(rows.size(), 365u);
    EXPECT_EQ(rows[0].substr(0, 19), "RES          1    1");
    EXPECT_EQ(rows[0].size(), 19u + 41u * 12u);
}

}  // namespace
}  // namespace tavisk::testing
