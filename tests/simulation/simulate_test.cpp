// The year loop of one scenario, the daily and yearly resets, the forecast
// switch and the year-end processing of the HRUs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../input/input_fixture.hpp"
#include "platform/units.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

class ScenarioTest : public ProjectTest {
protected:
    void create(Counts counts = demo_counts()) {
        count_project(counts);
        allocate_parms();
    }
};

TEST_F(ScenarioTest, NoYearToSimulate) {
    io::open_output(9999, "stdio.out");
    nbyr = 0;
    simulate();
    EXPECT_TRUE(lines_of("stdio.out").empty());
    nbyr = -3;
    simulate();
    EXPECT_TRUE(lines_of("stdio.out").empty());
}

TEST_F(ScenarioTest, YearLine) {
    create();
    io::open_output(9999, "stdio.out");
    nbyr = 1;
    iyr = 2001;
    // The year heading of the standard report comes right after the line.
    const std::string message = message_if_stopped([] { simulate(); });
    // The year heading is built: a stop comes later, in the day.
    EXPECT_FALSE(not_built_message(message, "std3")) << message;
    const std::vector<std::string> lines = lines_of("stdio.out");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "  Executing year    1");
}

TEST_F(ScenarioTest, YearStartResets) {
    create();
    npest(3) = 4;
    phubase(2) = 120.0f;
    hrumono(5, 1) = 3.0f;
    nyskip = 1;
    curyr = 1;
    iskip = 0;
    sim_inityr();
    EXPECT_EQ(npest(3), 1);
    EXPECT_EQ(phubase(2), 0.0f);
    EXPECT_EQ(hrumono(5, 1), 3.0f);  // a warm-up year clears no period sum
    EXPECT_EQ(iskip, 0);
    curyr = 2;
    sim_inityr();
    EXPECT_EQ(hrumono(5, 1), 0.0f);
    EXPECT_EQ(iskip, 1);
    hrumono(5, 1) = 3.0f;
    curyr = 3;
    sim_inityr();
    EXPECT_EQ(hrumono(5, 1), 3.0f);  // once per scenario
}

TEST_F(ScenarioTest, DayStartResets) {
    create();
    subp(1) = 5.0f;
    petmeas = 2.0f;
    sol_prk(2, 3) = 1.0f;
    sub_hhqd(1, 24) = 1.0f;
    rchdy(2, 1) = 4.0f;
    hrupstd(1, 1, 1) = 1.0f;
    strsw(4) = 0.3f;
    strsa(1) = 0.0f;
    i_mo = 7;
    sim_initday();
    EXPECT_EQ(subp(1), 0.0f);
    EXPECT_EQ(petmeas, 0.0f);
    EXPECT_EQ(sol_prk(2, 3), 0.0f);
    EXPECT_EQ(sub_hhqd(1, 24), 0.0f);
    EXPECT_EQ(rchdy(2, 1), 0.0f);
    EXPECT_EQ(hrupstd(1, 1, 1), 0.0f);
    EXPECT_EQ(strsw(4), 1.0f);
    EXPECT_EQ(strsa(1), 1.0f);
    EXPECT_EQ(mo_chk, 7);
}

TEST_F(ScenarioTest, ForecastDay) {
    Counts counts = demo_counts();
    counts.mfcst = 3;
    create(counts);
    subtot = 2;
    fcst_reg(1) = 0;  // region 1
    fcst_reg(2) = 2;
    for (int region = 1; region <= 2; ++region)
        for (int month = 1; month <= 12; ++month) {
            ftmpmx(month, region) = 10.0f * region + month;
            ftmpstdmn(month, region) = 0.5f * region;
            fpcp_stat(month, 3, region) = 0.2f * region;
            fpr_w(1, month, region) = 0.1f * region;
            fpr_w(2, month, region) = 0.3f * region;
            fpr_w(3, month, region) = 0.9f;
        }
    pr_w(3, 5, 2) = 0.25f;
    iscen = 2;
    igen = 1;
    pcpsim = 1;
    tmpsim = 1;
    detail::forecast_switch();
    EXPECT_EQ(ffcst, 1);
    EXPECT_EQ(igen, 3);
    for (std::int32_t flag : {pcpsim, tmpsim, rhsim, slrsim, wndsim}) EXPECT_EQ(flag, 2);
    EXPECT_EQ(tmpmx(4, 1), 14.0f);
    EXPECT_EQ(tmpmx(4, 2), 24.0f);
    EXPECT_EQ(tmpstdmn(1, 2), 1.0f);
    EXPECT_FLOAT_EQ(pcp_stat(12, 3, 2), 0.4f);
    EXPECT_FLOAT_EQ(pr_w(1, 5, 2), 0.2f);
    EXPECT_FLOAT_EQ(pr_w(2, 5, 2), 0.6f);
    EXPECT_EQ(pr_w(3, 5, 2), 0.25f);  // the fraction of wet days stays the subbasin's

    fcst_reg(2) = 4;
    const std::string message = stop_message([] { detail::forecast_switch(); });
    EXPECT_NE(message.find("subbasin 2 takes the weather statistics of forecast region 4"), std::string::npos)
        << message;
}

TEST_F(ScenarioTest, YearEndOfTheHrus) {
    Counts counts = demo_counts();
    counts.mhru = 2;
    counts.msub = 2;
    counts.mcrdb = 2;
    create(counts);
    nhru = 2;
    curyr = 3;
    idc(1) = 4;
    idc(2) = 7;  // trees
    mat_yrs(2) = 10;
    // HRU 1: trees growing in slot 2 of rotation year 1 of 2, north.
    hru_sub(1) = 1;
    sub_lat(1) = 45.0f;
    nrot(1) = 2;
    nro(1) = 1;
    icr(1) = 2;
    ncut(1) = 3;
    ntil(1) = 2;
    icnop(1) = 4;
    igro(1) = 1;
    idplt(1, 2, 1) = 2;
    phu_plt(1, 2, 1) = 1500.0f;
    hi_targ(1, 2, 1) = 0.4f;
    curyr_mat(1) = 9;
    phuacc(1) = 0.7f;
    laimxfr(1) = 0.5f;
    tnylda(2, 1, 1) = 10.0f;
    tnyld(2, 1, 1) = 20.0f;
    // HRU 2: a crop growing in a one-year rotation, south of the equator.
    hru_sub(2) = 2;
    sub_lat(2) = -30.0f;
    nrot(2) = 1;
    nro(2) = 1;
    icr(2) = 1;
    igro(2) = 1;
    idplt(1, 1, 2) = 1;
    phuacc(2) = 0.6f;

    detail::year_end_of_hrus();
    EXPECT_EQ(curyr_mat(1), 10);
    EXPECT_EQ(nro(1), 2);
    EXPECT_EQ(icr(1), 1);
    EXPECT_EQ(ncut(1), 1);
    EXPECT_EQ(ntil(1), 1);
    EXPECT_EQ(icnop(1), 1);
    EXPECT_EQ(phuacc(1), 0.0f);  // the heat units restart with the year in the north
    EXPECT_EQ(laimxfr(1), 0.0f);
    EXPECT_EQ(idplt(2, 1, 1), 2);  // the growing trees carried into year 2
    EXPECT_EQ(phu_plt(2, 1, 1), 1500.0f);
    EXPECT_FLOAT_EQ(hi_targ(2, 1, 1), 0.4f);
    EXPECT_EQ(ncrops(1, 2, 1), 1);
    EXPECT_FLOAT_EQ(tnylda(2, 1, 1), (10.0f * 3 + 20.0f) / 4);
    EXPECT_EQ(nro(2), 1);  // back to the first year of its rotation
    EXPECT_FLOAT_EQ(phuacc(2), 0.6f);  // south of the equator the season goes on
    EXPECT_EQ(curyr_mat(2), 0);

    // Trees at their age of maturity stay there.
    nro(1) = 1;
    icr(1) = 2;
    detail::year_end_of_hrus();
    EXPECT_EQ(curyr_mat(1), 10);

    // Biological mixing at the year end: HRU 2 (mixing efficiency 0.2) mixes
    // nitrate between its layers and keeps its total; HRU 1 (0) mixes nothing.
    biomix(1) = 0.0f;
    biomix(2) = 0.2f;
    for (int hru = 1; hru <= 2; ++hru) {
        sol_nly(hru) = 2;
        sol_z(1, hru) = 10.0f;
        sol_z(2, hru) = 300.0f;
        sol_no3(1, hru) = 10.0f;
        sol_no3(2, hru) = 0.0f;
    }
    const std::string message = message_if_stopped([] { detail::year_end_of_hrus(); });
    if (is_not_built_message(message)) {
        EXPECT_TRUE(not_built_message(message, "tillmix")) << message;
    } else {
        EXPECT_TRUE(message.empty()) << message;
        EXPECT_LT(sol_no3(1, 2), 10.0f);
        EXPECT_GT(sol_no3(2, 2), 0.0f);
        EXPECT_NEAR(sol_no3(1, 2) + sol_no3(2, 2), 10.0f, 1e-4f);
    }
    // Before the stop or the mixing of HRU 2, HRU 1 was left as it was.
    EXPECT_EQ(sol_no3(1, 1), 10.0f);
    EXPECT_EQ(sol_no3(2, 1), 0.0f);
}

}  // namespace
}  // namespace tavisk::testing
