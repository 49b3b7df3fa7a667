// The reach command: the water balance of a reach over a year, overland
// spreading, canal hold-back, bank storage, the daily record and its monthly
// sums, irrigation from the reach and consumptive use.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "routing_fixture.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

class RouteTest : public RoutingTest {
protected:
    // HRU k draws automatic irrigation from reach j into its own pothole, at
    // most `limit` mm a day.
    static void pothole_irrigator(int k, int j, float limit, float efficiency = 1.0f) {
        irrsc(k) = 1;
        irrno(k) = j;
        ipot(k) = k;
        auto_wstr(1, 1, k) = 0.9f;
        wstrs_id(1, 1, k) = 1;
        irr_eff(1, 1, k) = efficiency;
        strsw(k) = 0.5f;
        sol_sumfc(k) = 100.0f;
        divmax(k) = limit;
        flowmin(k) = 0.0f;
        flowfr(k) = 1.0f;
        link_irrigation_sources();
    }
};

// A year of varying inflow through a reach with bed losses, evaporation,
// bank storage and an irrigating HRU: the routed inflow equals outflow,
// evaporation, bank evaporation, the deep-aquifer share of the losses, the
// irrigation and the change of the reach and bank storages.
TEST_F(RouteTest, TheWaterBalanceOfAReachClosesOverAYear) {
    const struct {
        int event, method;
    } cases[] = {{0, 0}, {0, 1}, {3, 0}, {3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "ievent " << c.event << " irte " << c.method);
        ievent = c.event;
        irte = c.method;
        reach(1);
        ch_k(2, 1) = 0.5f;
        sub_pet(1) = 4.0f;
        trnsrch = 0.4f;
        alpha_bnke(1) = std::exp(-0.1f);
        ch_revap(1) = 0.05f;
        rchstor(1) = 30000.0f;
        bankst(1) = 5000.0f;
        deepst(1) = 0.0f;
        pot_vol(2) = 0.0f;
        pothole_irrigator(2, 1, 2.0f);
        const double start = rchstor(1) + bankst(1);

        double routed = 0.0, out = 0.0, evaporation = 0.0, bank_evaporation = 0.0;
        for (int day = 1; day <= 365; ++day) {
            i = day;
            iida = day;
            const float inflow = day % 30 < 4 ? 600000.0f : (day % 7 == 0 ? 0.0f : 15000.0f + 100.0f * day);
            varoute(2, 5) = inflow;
            varoute(3, 5) = inflow * 1e-5f;
            for (int h = 1; h <= 24; ++h) hhvaroute(2, 5, h) = h >= 6 && h <= 13 ? inflow / 8.0f : 0.0f;
            for (int h = 1; h <= 24; ++h) hhvaroute(3, 5, h) = hhvaroute(2, 5, h) * 1e-5f;
            command_scalars(1, 5, 6, 0.1f);
            route();
            routed += 0.9 * static_cast<double>(inflow);
            out += varoute(2, 6);
            evaporation += rtevp;
            bank_evaporation += revapday;
            for (int column = 1; column <= 33; ++column) ASSERT_TRUE(std::isfinite(varoute(column, 6)));
            if (ievent == 3) {
                double hours = 0.0;
                for (int h = 1; h <= 24; ++h) hours += hhvaroute(2, 6, h);
                ASSERT_NEAR(hours, varoute(2, 6), 1e-3 * varoute(2, 6) + 0.01) << "day " << day;
            }
        }
        // The deep share spread as one depth over the subbasin's 1000 ha.
        const double deep = deepst(1) * 1000.0 * 10.0;
        const double irrigation = pot_vol(2);
        const double end = rchstor(1) + bankst(1);
        EXPECT_GT(evaporation, 0.0);
        EXPECT_GT(bank_evaporation, 0.0);
        EXPECT_GT(deep, 0.0);
        EXPECT_GT(irrigation, 0.0);
        EXPECT_NEAR(routed + start, out + evaporation + bank_evaporation + deep + irrigation + end, 1e-5 * routed);
    }
}

// The whole inflow spread over the land: its water and N and P go to the
// HRUs of the subbasin, the channel receives nothing.
TEST_F(RouteTest, SpreadingTheWholeInflowPutsItsWaterAndNutrientsOnTheLand) {
    varoute(2, 5) = 50000.0f;
    varoute(4, 5) = 100.0f;
    varoute(6, 5) = 30.0f;
    varoute(15, 5) = 10.0f;
    varoute(20, 5) = 7.0f;
    command_scalars(2, 5, 6, 1.0f);
    route();
    for (int k = 5; k <= 8; ++k) {
        EXPECT_FLOAT_EQ(ovrlnd(k), 5.0f);          // 50000 m3 over 1000 ha, mm
        EXPECT_FLOAT_EQ(sol_orgn(1, k), 0.1f);     // 100 kg over 1000 ha
        EXPECT_FLOAT_EQ(sol_no3(1, k), 0.04f);     // nitrate and nitrite
    }
    EXPECT_EQ(ovrlnd(1), 0.0f);
    EXPECT_EQ(varoute(2, 6), 0.0f);
    EXPECT_EQ(varoute(20, 6), 0.0f);
    EXPECT_EQ(rchdy(1, 2), 0.0f);
}

// A share of at most 0.0001 spreads nothing, yet the channel receives only
// the rest.
TEST_F(RouteTest, ATinySpreadShareSpreadsNothingButStillReducesTheChannelInflow) {
    varoute(2, 5) = 86400.0f;
    varoute(20, 5) = 10.0f;
    command_scalars(1, 5, 6, 0.00005f);
    route();
    EXPECT_EQ(ovrlnd(1), 0.0f);
    EXPECT_FLOAT_EQ(rchdy(1, 1), 0.99995f);
    EXPECT_FLOAT_EQ(varoute(20, 6), 10.0f * 0.99995f);
}

// A canal keeps the day's routed water; only the bank flow leaves, and on a
// day without it the inflow sediment stays in the canal.
TEST_F(RouteTest, ACanalHoldsItsWaterAndPassesOnlyTheBankFlow) {
    icanal(1) = 1;
    bankst(1) = 1000.0f;
    alpha_bnke(1) = 0.9f;
    varoute(2, 5) = 40000.0f;
    command_scalars(1, 5, 6);
    route();
    EXPECT_NEAR(varoute(2, 6), 100.0f, 0.001f);
    EXPECT_NEAR(rchstor(1), 40000.0f, 0.01f);

    bankst(1) = 0.0f;
    varoute(3, 5) = 2.0f;
    const float stored = sedst(1);
    route();
    EXPECT_EQ(varoute(2, 6), 0.0f);
    EXPECT_NEAR(rchstor(1), 80000.0f, 0.01f);
    EXPECT_FLOAT_EQ(sedst(1), stored + 2.0f);
    EXPECT_EQ(varoute(3, 6), 0.0f);
}

// Bank evaporation above what the bank holds takes all of it and leaves no
// return flow.
TEST_F(RouteTest, BankEvaporationIsHeldToTheBankStorage) {
    bankst(1) = 50.0f;
    alpha_bnke(1) = 0.5f;
    ch_revap(1) = 0.1f;
    sub_pet(1) = 5.0f;  // 0.1 x 5 mm x 2 km x 10 m = 10 m3 ... x 10 below
    ch_w(2, 1) = 100.0f;
    ttcoef(1);
    command_scalars(1, 5, 6);
    route();
    EXPECT_FLOAT_EQ(revapday, 50.0f);
    EXPECT_EQ(qdbank, 0.0f);
    EXPECT_EQ(bankst(1), 0.0f);
}

TEST_F(RouteTest, TheDailyRecordAndItsMonthlySums) {
    varoute(2, 5) = 2.0f * 86400.0f;
    varoute(3, 5) = 50.0f;
    for (int c = 23; c <= 27; ++c) varoute(c, 5) = 10.0f;
    varoute(20, 5) = 3.0f;
    command_scalars(1, 5, 6);
    route();
    EXPECT_FLOAT_EQ(rchdy(1, 1), 2.0f);
    EXPECT_FLOAT_EQ(rchdy(2, 1), varoute(2, 6) / 86400.0f);
    EXPECT_FLOAT_EQ(rchdy(5, 1), 50.0f);
    EXPECT_FLOAT_EQ(rchdy(6, 1), varoute(3, 6));
    EXPECT_FLOAT_EQ(rchdy(43, 1), 10.0f);
    EXPECT_FLOAT_EQ(rchdy(40, 1), 3.0f);
    // Monthly items from the layout of the monthly sums.
    EXPECT_FLOAT_EQ(rchmono(3, 1), rchdy(5, 1));
    EXPECT_FLOAT_EQ(rchmono(10, 1), rchdy(3, 1));
    EXPECT_FLOAT_EQ(rchmono(12, 1), rchdy(40, 1));
    EXPECT_FLOAT_EQ(rchmono(42, 1), rchdy(43, 1));
    EXPECT_FLOAT_EQ(rchmono(51, 1), rchdy(52, 1));
    EXPECT_EQ(rchmono(52, 1), 0.0f);
    // The sediment classes of the outflow add up to its sediment.
    float classes = 0.0f;
    for (int c = 23; c <= 27; ++c) classes += varoute(c, 6);
    EXPECT_NEAR(classes, varoute(3, 6), 1e-5f * varoute(3, 6));

    // Every daily item but the bed pesticide and the unused two is summed,
    // each into a monthly item of its own.
    std::set<int> monthly;
    for (int item = 1; item <= 54; ++item) {
        const int month_item = detail::monthly_reach_item(item);
        if (item == 37 || item > 52) {
            EXPECT_EQ(month_item, 0) << item;
        } else {
            EXPECT_GT(month_item, 0) << item;
            EXPECT_TRUE(monthly.insert(month_item).second) << item;
        }
    }
}

TEST_F(RouteTest, TheSedimentConcentrationIsCappedAndZeroWithoutOutflow) {
    rtwtr = 10.0f;
    sedrch = 50.0f;
    command_scalars(1, 5, 6);
    rtout();
    EXPECT_FLOAT_EQ(rchdy(7, 1), 200000.0f);
    rtwtr = 0.01f;
    rtout();
    EXPECT_EQ(rchdy(7, 1), 0.0f);
}

// Irrigation scales the sediment outflow only by the water it takes from the
// outflow, and a day without irrigation leaves it alone, storage or not.
TEST_F(RouteTest, ReachIrrigationScalesSedimentOnlyByWhatItWithdraws) {
    command_scalars(1, 5, 6);
    rchstor(1) = 5000.0f;
    rtwtr = 1000.0f;
    sedrch = 10.0f;
    rch_san = 1.0f;
    irr_rch();
    EXPECT_FLOAT_EQ(sedrch, 10.0f);
    EXPECT_FLOAT_EQ(rch_san, 1.0f);

    // Usable flow (100 + 1000) x 0.5 = 550 m3 of the 5000 m3 the HRU asks
    // for; at an efficiency of 0.5 the HRU gets 550 m3 while the reach gives
    // 550 m3 at most: 100 from storage, 450 from the outflow.
    pothole_irrigator(2, 1, 2.0f, 0.5f);
    flowfr(2) = 0.5f;
    rchstor(1) = 100.0f;
    rtwtr = 1000.0f;
    sedrch = 10.0f;
    rch_san = 1.0f;
    rch_sil = 2.0f;
    rch_cla = 3.0f;
    rch_sag = 1.5f;
    rch_lag = 2.5f;
    irr_rch();
    EXPECT_FLOAT_EQ(pot_vol(2), 550.0f);
    EXPECT_EQ(rchstor(1), 0.0f);
    EXPECT_FLOAT_EQ(rtwtr, 550.0f);
    EXPECT_FLOAT_EQ(sedrch, 5.5f);
    EXPECT_FLOAT_EQ(rch_san + rch_sil + rch_cla + rch_sag + rch_lag, 5.5f);
}

// A schedule of two irrigations: nirr moves past them and stops, and an
// unused slot whose heat-unit fraction is 0 never triggers.
TEST_F(RouteTest, ScheduledIrrigationStopsAfterTheLastOperation) {
    const int k = 3;
    irrsc(k) = 1;
    irrno(k) = 1;
    ipot(k) = k;
    divmax(k) = 100.0f;
    flowfr(k) = 1.0f;
    sol_sumfc(k) = 100.0f;
    phuacc(k) = 0.5f;
    for (int slot = 1; slot <= 3; ++slot) {
        iir(1, slot, k) = 0;
        phuirr(1, slot, k) = 300.0f;
    }
    iir(1, 1, k) = 90;
    iir(1, 2, k) = 95;
    phuirr(1, 3, k) = 0.0f;  // never given
    irr_amt(1, 1, k) = 1.0f;
    irr_amt(1, 2, k) = 2.0f;
    link_irrigation_sources();
    command_scalars(1, 5, 6);
    for (int day : {90, 95, 96, 97, 98, 99}) {
        iida = day;
        rchstor(1) = 1.0e6f;
        rtwtr = 1.0e6f;
        irr_rch();
    }
    EXPECT_EQ(nirr(k), 3);
    EXPECT_FLOAT_EQ(pot_vol(k), 3.0f * 2500.0f);
}

// A withdrawal above the day's outflow: nothing flows on, and no sediment.
TEST_F(RouteTest, ConsumptiveUseAboveTheOutflowStopsTheFlowAndItsSediment) {
    for (int event : {0, 3}) {
        ievent = event;
        wurch(4, 1) = 1.0f;  // 10000 m3 a day
        command_scalars(1, 5, 6);
        rtwtr = 2400.0f;
        sedrch = 3.0f;
        rch_cla = 3.0f;
        for (int h = 1; h <= 24; ++h) {
            hrtwtr(h) = 100.0f;
            hsedyld(h) = 0.125f;
        }
        rchuse();
        EXPECT_EQ(rtwtr, 0.0f);
        EXPECT_EQ(sedrch, 0.0f);
        EXPECT_EQ(rch_cla, 0.0f);
        if (event == 3) {
            for (int h = 1; h <= 24; ++h) EXPECT_EQ(hrtwtr(h), 0.0f);
        }
    }
}

// A reach routed with its own number as inflow location passes its sediment
// through untouched; on a day without outflow the sediment stays in it.
TEST_F(RouteTest, AReachOnItsOwnLocationPassesItsSedimentThrough) {
    spcon = 0.0f;  // no capacity: routed sediment would all settle
    varoute(2, 1) = 86400.0f;
    varoute(3, 1) = 4.0f;
    command_scalars(1, 1, 6);
    route();
    EXPECT_FLOAT_EQ(varoute(3, 6), 4.0f);
    EXPECT_FLOAT_EQ(varoute(23, 6) + varoute(24, 6) + varoute(25, 6) + varoute(26, 6) + varoute(27, 6), 4.0f);
}

// The HRUs drawing on a reach or a reservoir are linked in HRU order; a
// source number that names no reach or reservoir links nowhere.
TEST_F(RouteTest, IrrigationSourcesAreLinkedInHruOrder) {
    const struct {
        int hru, source_kind, source;
    } hrus[] = {{2, 1, 3}, {5, 2, 1}, {7, 1, 3}, {8, 1, 1}, {9, 1, 3}, {10, 1, 40}, {11, 2, 1}, {12, 5, 3}};
    for (const auto& h : hrus) {
        irrsc(h.hru) = h.source_kind;
        irrno(h.hru) = h.source;
    }
    link_irrigation_sources();
    const auto list = [](int first) {
        std::vector<int> hrus_linked;
        for (int k = first; k != 0; k = irr_next_hru(k)) hrus_linked.push_back(k);
        return hrus_linked;
    };
    EXPECT_EQ(list(irr_first_reach(3)), (std::vector<int>{2, 7, 9}));
    EXPECT_EQ(list(irr_first_reach(1)), (std::vector<int>{8}));
    EXPECT_EQ(list(irr_first_reach(2)), (std::vector<int>{}));
    EXPECT_EQ(list(irr_first_reservoir(1)), (std::vector<int>{5, 11}));
}

// The reach routines read the reach's values through its index, checked
// once against the reach arrays when the routine starts: a reach number
// outside them stops the run as an out-of-range read of the store does,
// before the reach's day is touched.
TEST_F(RouteTest, AReachOutsideTheStoreStopsTheRunWithAnInternalFault) {
    using Routine = void (*)();
    const struct {
        const char* name;
        Routine routine;
    } routines[] = {{"route", route}, {"rchinit", rchinit}, {"rtday", rtday},   {"rtmusk", rtmusk},
                    {"rtsed", rtsed}, {"rtpest", rtpest},   {"noqual", noqual}, {"watqual", watqual}};
    for (const auto& r : routines) {
        for (const int reach : {0, mch + 1}) {
            command_scalars(reach, 1, 2);
            varoute(2, 1) = 5.0f;
            const std::string message = message_if_stopped(r.routine);
            EXPECT_EQ(message.rfind("tavisk: internal fault: reach " + std::to_string(reach) +
                                        " is outside the range 1 to " + std::to_string(mch) + " of the arrays of mch",
                                    0),
                      0u)
                << r.name << ": " << message;
            EXPECT_EQ(varoute(2, 1), 5.0f) << r.name;
        }
    }
}

}  // namespace
}  // namespace tavisk::testing
