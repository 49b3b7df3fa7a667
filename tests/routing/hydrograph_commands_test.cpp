// The add, structure and transfer commands.
#include <gtest/gtest.h>

#include <cmath>

#include "routing_fixture.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

class HydrographCommandTest : public RoutingTest {};

TEST_F(HydrographCommandTest, AddSumsAmountsAndWeighsTemperatureAndBacteriaByWater) {
    ihout = 7;
    inum1 = 5;
    inum2 = 6;
    for (int c = 1; c <= 33; ++c) {
        varoute(c, 5) = 1.0f;
        varoute(c, 6) = 2.0f;
        varoute(c, 7) = 99.0f;
    }
    varoute(2, 5) = 0.0f;
    varoute(2, 6) = 5.0f;
    varoute(1, 6) = 12.0f;
    addh();
    EXPECT_FLOAT_EQ(varoute(1, 7), 12.0f);  // all the water is the second's
    EXPECT_FLOAT_EQ(varoute(18, 7), 2.0f);
    EXPECT_FLOAT_EQ(varoute(2, 7), 5.0f);
    EXPECT_FLOAT_EQ(varoute(3, 7), 3.0f);
    EXPECT_FLOAT_EQ(varoute(33, 7), 3.0f);

    // 0.04 + 0.06 m3 is not more than 0.1 m3: no temperature or bacteria.
    varoute(2, 5) = 0.04f;
    varoute(2, 6) = 0.06f;
    addh();
    EXPECT_EQ(varoute(1, 7), 0.0f);
    EXPECT_EQ(varoute(18, 7), 0.0f);
    EXPECT_EQ(varoute(19, 7), 0.0f);
    EXPECT_FLOAT_EQ(varoute(2, 7), 0.1f);
    EXPECT_FLOAT_EQ(varoute(4, 7), 3.0f);

    // Hourly: bacteria of the hours are summed like amounts.
    ievent = 3;
    for (int h = 1; h <= 24; ++h) {
        hhvaroute(2, 5, h) = 1.0f;
        hhvaroute(2, 6, h) = 3.0f;
        hhvaroute(1, 5, h) = 10.0f;
        hhvaroute(1, 6, h) = 20.0f;
        hhvaroute(18, 5, h) = 4.0f;
        hhvaroute(18, 6, h) = 6.0f;
    }
    addh();
    EXPECT_FLOAT_EQ(hhvaroute(1, 7, 9), 17.5f);
    EXPECT_FLOAT_EQ(hhvaroute(18, 7, 9), 10.0f);
    EXPECT_FLOAT_EQ(hhvaroute(2, 7, 24), 4.0f);
}

// Oxygen saturation at 20 degC is 9.09 mg/L (the published table gives
// 9.092). A coefficient of 1 or less re-aerates nothing; a very large one
// brings the water to saturation; half the deficit at a = 2.
TEST_F(HydrographCommandTest, AStructureReaeratesTowardsSaturation) {
    ihout = 7;
    inum1 = 5;
    varoute(1, 5) = 20.0f;
    varoute(2, 5) = 1000.0f;
    varoute(17, 5) = 5.0f;  // kg in 1000 m3: 5 mg/L
    varoute(6, 5) = 3.0f;
    const struct {
        float coefficient, oxygen;
    } cases[] = {{0.5f, 5.0f}, {1.0f, 5.0f}, {2.0f, 7.046f}, {1.0e6f, 9.092f}};
    for (const auto& c : cases) {
        rnum1 = c.coefficient;
        structure();
        EXPECT_NEAR(varoute(17, 7), c.oxygen, 0.002f) << c.coefficient;
        EXPECT_FLOAT_EQ(varoute(6, 7), 3.0f);
    }
    EXPECT_NEAR(soxy, 9.092f, 0.002f);

    // 0.0005 m3: no oxygen for the day, while an hour of it is recomputed.
    ievent = 3;
    varoute(2, 5) = 0.0005f;
    hhvaroute(1, 5, 3) = 20.0f;
    hhvaroute(2, 5, 3) = 0.0005f;
    hhvaroute(17, 5, 3) = 0.0f;
    rnum1 = 1.0e6f;
    structure();
    EXPECT_EQ(varoute(17, 7), 0.0f);
    EXPECT_NEAR(hhvaroute(17, 7, 3), 9.092f * 0.0005f / 1000.0f, 1e-8f);
    EXPECT_EQ(soxy, 0.0f);  // hour 24 carried no water
}

class TransferTest : public RoutingTest {
protected:
    void SetUp() override {
        RoutingTest::SetUp();
        mo_transb(1) = 1;
        mo_transe(1) = 12;
        ih_tran(1) = 6;
        inum5 = 1;
    }
    // A transfer of rule `rule` with value `value` from source type
    // `source` number 1 to destination type `destination`, number 2 unless
    // given.
    static void run(int source, int destination, int rule, float value, int destination_number = 2) {
        ihout = source;
        inum1 = 1;
        inum2 = destination;
        inum3 = destination_number;
        inum4 = rule;
        rnum1 = value;
        transfer();
    }
};

// November to February: the season across the year end.
TEST_F(TransferTest, ASeasonAcrossTheYearEnd) {
    mo_transb(1) = 11;
    mo_transe(1) = 2;
    for (int month = 1; month <= 12; ++month) {
        i_mo = month;
        res_vol(1) = 1000.0f;
        rchstor(2) = 0.0f;
        run(2, 1, 3, 100.0f);
        const bool season = month >= 11 || month <= 2;
        EXPECT_FLOAT_EQ(rchstor(2), season ? 100.0f : 0.0f) << month;
    }
}

TEST_F(TransferTest, RulesMoveNoMoreThanTheSourceHolds) {
    const struct {
        int rule;
        float value, moved;
    } cases[] = {{1, 0.25f, 250.0f}, {1, 3.0f, 1000.0f}, {2, 300.0f, 700.0f}, {2, 5000.0f, 0.0f},
                 {2, -500.0f, 1000.0f}, {3, 400.0f, 400.0f}, {3, 5000.0f, 1000.0f}, {4, 100.0f, 0.0f}};
    for (const auto& c : cases) {
        res_vol(1) = 1000.0f;
        rchstor(2) = 0.0f;
        run(2, 1, c.rule, c.value);
        EXPECT_FLOAT_EQ(rchstor(2), c.moved) << c.rule << " " << c.value;
        EXPECT_FLOAT_EQ(res_vol(1), 1000.0f - c.moved) << c.rule << " " << c.value;
        EXPECT_GE(res_vol(1), 0.0f);
    }
}

// Destination type 0: the water leaves the basin.
TEST_F(TransferTest, ADestinationOfTypeZeroTakesTheWaterOutOfTheBasin) {
    res_vol(1) = 1000.0f;
    rchstor(2) = 0.0f;
    run(2, 0, 3, 400.0f);
    EXPECT_FLOAT_EQ(res_vol(1), 600.0f);
    EXPECT_EQ(rchstor(2), 0.0f);
    EXPECT_EQ(rchstor(1), 0.0f);
}

// From a reach: first its storage, then its outflow location, whose loads
// and the reach's outflow record and month sums follow the reduced water. The
// destination gets what the two gave.
TEST_F(TransferTest, AReachSourceGivesItsStorageThenItsOutflow) {
    rchstor(1) = 300.0f;
    varoute(2, 6) = 864.0f;
    varoute(3, 6) = 2.0f;
    varoute(18, 6) = 50.0f;
    rchdy(2, 1) = 0.01f;  // 864 m3 of outflow
    rchdy(6, 1) = 2.0f;
    rchmono(2, 1) = 0.05f;
    rchmono(4, 1) = 9.0f;
    run(1, 2, 3, 732.0f, 1);
    EXPECT_EQ(rchstor(1), 0.0f);
    EXPECT_FLOAT_EQ(varoute(2, 6), 432.0f);
    EXPECT_FLOAT_EQ(varoute(3, 6), 1.0f);
    EXPECT_FLOAT_EQ(varoute(18, 6), 50.0f);  // a concentration
    EXPECT_FLOAT_EQ(rchdy(2, 1), 0.005f);
    EXPECT_FLOAT_EQ(rchdy(6, 1), 1.0f);
    EXPECT_FLOAT_EQ(rchmono(2, 1), 0.045f);
    EXPECT_FLOAT_EQ(rchmono(4, 1), 8.0f);
    EXPECT_FLOAT_EQ(res_vol(1), 732.0f);

    // The location holds less than the reach's record says: the destination
    // receives only what the reach gave.
    rchstor(1) = 100.0f;
    varoute(2, 6) = 50.0f;
    rchdy(2, 1) = 0.01f;
    res_vol(1) = 0.0f;
    run(1, 2, 3, 500.0f, 1);
    EXPECT_FLOAT_EQ(res_vol(1), 150.0f);
    EXPECT_EQ(varoute(2, 6), 0.0f);
}

// Water moved from reach 1 to reach 2 takes its nitrogen and phosphorus
// along: the storage part at reach 1's concentrations, the outflow part with
// the loads the location gives up; reach 2's stored water mixes them in.
TEST_F(TransferTest, ReachWaterCarriesItsNutrientsToTheDestinationReach) {
    rchstor(1) = 1000.0f;
    nitraten(1) = 2.0f;  // mg/L: 2 kg in the storage
    disolvp(1) = 0.5f;
    varoute(2, 6) = 2000.0f;
    varoute(6, 6) = 6.0f;  // kg of nitrate in the outflow
    varoute(7, 6) = 1.0f;
    rchdy(2, 1) = 2000.0f / 86400.0f;
    rchstor(2) = 1000.0f;
    nitraten(2) = 1.0f;  // 1 kg
    // 2000 m3 move: all 1000 m3 of storage and half the outflow.
    run(1, 1, 3, 2000.0f);
    EXPECT_FLOAT_EQ(rchstor(2), 3000.0f);
    EXPECT_FLOAT_EQ(varoute(6, 6), 3.0f);
    // Reach 2 holds 1 + 2 + 3 kg of nitrate in 3000 m3, and 0.5 + 0.5 kg of P.
    EXPECT_FLOAT_EQ(nitraten(2), 6.0f * 1000.0f / 3000.0f);
    EXPECT_FLOAT_EQ(disolvp(2), 1.0f * 1000.0f / 3000.0f);
    // The source's stored water kept its concentrations; the run sums count
    // what left its storage and what reached the destination.
    EXPECT_FLOAT_EQ(nitraten(1), 2.0f);
    EXPECT_FLOAT_EQ(rch_ntrn_run(1), -2.0f);
    EXPECT_FLOAT_EQ(rch_ptrn_run(1), -0.5f);
    EXPECT_FLOAT_EQ(rch_ntrn_run(2), 5.0f);
    EXPECT_FLOAT_EQ(rch_ptrn_run(2), 1.0f);

    // Water from a reservoir keeps its nutrients there: it dilutes the reach.
    res_vol(1) = 3000.0f;
    run(2, 1, 3, 3000.0f);
    EXPECT_FLOAT_EQ(rchstor(2), 6000.0f);
    EXPECT_FLOAT_EQ(nitraten(2), 6.0f * 1000.0f / 6000.0f);
    EXPECT_FLOAT_EQ(rch_ntrn_run(2), 5.0f);
}

// With hourly routing the hours of the outflow location give up the same
// share as the day, so that the next reach does not route the water taken.
TEST_F(TransferTest, HourlyRoutingTakesTheSameShareFromTheHours) {
    ievent = 3;
    rchstor(1) = 0.0f;
    varoute(2, 6) = 2400.0f;
    rchdy(2, 1) = 2400.0f / 86400.0f;
    for (int h = 1; h <= 24; ++h) {
        hhvaroute(2, 6, h) = 100.0f;
        hhvaroute(18, 6, h) = 8.0f;
    }
    run(1, 0, 1, 0.25f);
    EXPECT_FLOAT_EQ(varoute(2, 6), 1800.0f);
    for (int h = 1; h <= 24; ++h) {
        EXPECT_FLOAT_EQ(hhvaroute(2, 6, h), 75.0f);
        EXPECT_FLOAT_EQ(hhvaroute(18, 6, h), 6.0f);
    }
}

}  // namespace
}  // namespace tavisk::testing
