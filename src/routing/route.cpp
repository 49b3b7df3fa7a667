// The reach command: one reach for one day, from the inflow location through
// overland spreading, channel routing, canal hold-back, transmission losses,
// bank storage, sediment, water quality, irrigation and consumptive use to the
// outflow location, the reach's daily record and its monthly sums.
#include <algorithm>
#include <array>
#include <utility>

#include "platform/export.hpp"
#include "platform/hru_column.hpp"
#include "routing/routing.hpp"
#include "routing/water_quality.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// Monthly item of rchmono and the daily item of rchdy added into it. The bed
// pesticide (daily 37), a state, is not summed; daily 53 and 54 hold nothing.
constexpr std::array<std::pair<int, int>, 51> monthly_items{{
    {1, 1},   {2, 2},   {3, 5},   {4, 6},   {5, 7},   {6, 8},   {7, 9},   {8, 10},  {9, 11},  {10, 3},
    {11, 4},  {12, 40}, {13, 41}, {14, 42}, {15, 12}, {16, 13}, {17, 18}, {18, 19}, {19, 26}, {20, 27},
    {21, 28}, {22, 29}, {23, 30}, {24, 31}, {25, 32}, {26, 33}, {27, 34}, {28, 35}, {29, 36}, {30, 20},
    {31, 21}, {32, 14}, {33, 15}, {34, 16}, {35, 17}, {36, 22}, {37, 23}, {38, 24}, {39, 25}, {40, 38},
    {41, 39}, {42, 43}, {43, 44}, {44, 45}, {45, 46}, {46, 47}, {47, 48}, {48, 49}, {49, 50}, {50, 51},
    {51, 52},
}};

// The in-stream quality, pesticide and bacteria steps of the day: the
// kinetics of the water-quality option, or conservative mixing without them.
void quality_steps() {
    if (ievent > 2) {
        if (iwq == 1) hhwatqual();
        else if (iwq == 0) hhnoqual();
    } else {
        if (iwq == 2) watqual2();
        else if (iwq == 1) watqual();
        else if (iwq == 0) noqual();
    }
    if (ievent == 3) rthpest();
    else rtpest();
    rtbact();
}

// Sand, silt, clay, small and large aggregates as fixed shares of the
// sediment leaving the reach.
void sediment_classes() {
    rch_san = 0.1f * sedrch;
    rch_sil = 0.2f * sedrch;
    rch_cla = 0.3f * sedrch;
    rch_sag = 0.15f * sedrch;
    rch_lag = 0.25f * sedrch;
}

// Sediment of a reach whose inflow location is its own number: carried
// through without deposition or degradation; on a day without outflow it
// stays in the reach.
void pass_sediment(ReachIndex j) {
    const float routed_share = 1.0f - rnum1;
    if (ievent <= 2) {
        const float inflow = varoute(3, inum2) * routed_share;
        if (rtwtr > 0.0f && rchdep > 0.0f) sedrch = inflow;
        else sedst(j) += inflow;
    } else {
        for (int h = 1; h <= 24; ++h) {
            const float inflow = hhvaroute(3, inum2, h) * routed_share;
            if (hrtwtr(h) > 0.0f && hdepth(h) > 0.0f) {
                hsedyld(h) = inflow;
                sedrch += hsedyld(h);
            } else {
                sedst(j) += inflow;
            }
        }
    }
    sediment_classes();
}

// The outflow columns, daily record and monthly sums; the older form leaves
// out bacteria, sediment classes and channel N and P, and fills fewer items.
void write_outflow(bool older) {
    const int j = inum1;
    const float m = 1.0f - rnum1;
    const int out = ihout;
    const int in = inum2;
    // The outflow and inflow locations and the reach's day and month values,
    // each column checked once up to its last item.
    const HruColumn vout(varoute, 33, out);
    const HruColumn vin(varoute, 33, in);
    const HruColumn day(rchdy, 54, j);
    const HruColumn month(rchmono, 54, j);

    vout(1) = 0.0f;
    vout(2) = rtwtr;
    vout(3) = sedrch;
    vout(8) = 0.0f;
    vout(9) = 0.0f;
    vout(10) = 0.0f;
    if (!older) {
        vout(18) = rch_bactp(j);
        vout(19) = rch_bactlp(j);
    }
    for (int c = 20; c <= 22; ++c) vout(c) = m * vin(c);
    if (!older) {
        vout(23) = rch_san;
        vout(24) = rch_sil;
        vout(25) = rch_cla;
        vout(26) = rch_sag;
        vout(27) = rch_lag;
    }

    if (ievent <= 2) {
        const float kg = rtwtr / 1000.0f;  // g/m3 x m3 to kg
        vout(4) = organicn(j) * kg + (older ? 0.0f : ch_orgn(j));
        vout(5) = organicp(j) * kg + (older ? 0.0f : ch_orgp(j));
        vout(6) = nitraten(j) * kg;
        vout(7) = disolvp(j) * kg;
        vout(13) = chlora(j) * kg;
        vout(14) = ammonian(j) * kg;
        vout(15) = nitriten(j) * kg;
        vout(16) = rch_cbod(j) * kg;
        vout(17) = rch_dox(j) * kg;
        vout(11) = solpesto * rtwtr;
        vout(12) = sorpesto * rtwtr;
    } else {
        for (int c : {4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 17}) vout(c) = 0.0f;
        for (int h = 1; h <= 24; ++h) {
            const float water = hrtwtr(h);
            const float kg = water / 1000.0f;
            hhvaroute(1, out, h) = 0.0f;
            hhvaroute(2, out, h) = water;
            hhvaroute(3, out, h) = hsedyld(h);
            hhvaroute(4, out, h) = horgn(h) * kg;
            hhvaroute(5, out, h) = horgp(h) * kg;
            hhvaroute(6, out, h) = hno3(h) * kg;
            hhvaroute(7, out, h) = hsolp(h) * kg;
            hhvaroute(13, out, h) = hchla(h) * kg;
            hhvaroute(14, out, h) = hnh4(h) * kg;
            hhvaroute(15, out, h) = hno2(h) * kg;
            hhvaroute(16, out, h) = hbod(h) * kg;
            hhvaroute(17, out, h) = hdisox(h) * kg;
            hhvaroute(8, out, h) = 0.0f;
            hhvaroute(9, out, h) = 0.0f;
            hhvaroute(10, out, h) = 0.0f;
            hhvaroute(11, out, h) = hsolpst(h) * water;
            hhvaroute(12, out, h) = hsorpst(h) * water;
            if (!older) {
                hhvaroute(18, out, h) = hbactp(h);
                hhvaroute(19, out, h) = hbactlp(h);
            }
            for (int c = 20; c <= 22; ++c) hhvaroute(c, out, h) = m * hhvaroute(c, inum2, h);
            for (int c : {4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 17}) vout(c) += hhvaroute(c, out, h);
        }
    }

    // The day's record: routed inflow (the inflow location's value times the
    // channel's share) beside the outflow.
    day(1) = vin(2) * m / 86400.0f;
    day(2) = rtwtr / 86400.0f;
    day(3) = rtevp / 86400.0f;
    day(4) = rttlc / 86400.0f;
    day(5) = vin(3) * m;
    day(6) = sedrch;
    day(7) = rtwtr > 0.01f ? std::min(sedrch / rtwtr * 1000000.0f, 200000.0f) : 0.0f;
    // In and out pairs of items 8 to 29: inflow column, outflow column.
    constexpr std::array<int, 11> pair_columns{4, 5, 6, 14, 15, 7, 13, 16, 17, 11, 12};
    for (int n = 0; n < 11; ++n) {
        day(8 + 2 * n) = vin(pair_columns[n]) * m;
        day(9 + 2 * n) = vout(pair_columns[n]);
    }
    day(30) = reactw;
    day(31) = volatpst;
    day(32) = setlpst;
    day(33) = resuspst;
    day(34) = -difus;
    day(35) = reactb;
    day(36) = bury;
    day(37) = ch_w(2, j) * ch_l2(j) * 1000.0f * sedpst_act(j) * sedpst_conc(j);
    day(38) = vout(18);
    day(39) = vout(19);
    day(40) = vout(20);
    day(41) = vout(21);
    day(42) = vout(22);
    const int last_item = older ? 41 : 51;
    if (!older) {
        for (int n = 0; n < 5; ++n) {
            day(43 + 2 * n) = vin(23 + n) * m;
            day(44 + 2 * n) = vout(23 + n);
        }
    }
    for (const auto& [month_item, day_item] : monthly_items)
        if (month_item <= last_item) month(month_item) += day(day_item);
}

}  // namespace

namespace detail {

int monthly_reach_item(int daily_item) {
    for (const auto& [month_item, day_item] : monthly_items)
        if (day_item == daily_item) return month_item;
    return 0;
}

int weather_hru(int sub) {
    if (sub >= 1 && sub <= hru1.extent(1) && hru1(sub) >= 1 && hrutot(sub) >= 1) return hru1(sub);
    return 1;
}

}  // namespace detail

void rchinit() {
    const ReachIndex j(inum1);
    for (float& value : varoute.column(ihout, mvaro)) value = 0.0f;
    if (ievent > 2)
        for (int h = 1; h <= 24; ++h)
            for (int c = 1; c <= mvaro; ++c) hhvaroute(c, ihout, h) = 0.0f;
    for (auto* hours : {&hrtwtr, &hrchwtr, &hhstor, &hharea, &hdepth, &hsdti, &hhtime, &hsedyld, &hsedst, &halgae,
                        &hbod, &hchla, &hdisox, &hnh4, &hno2, &hno3, &horgn, &horgp, &hsolp, &hsolpst, &hsorpst,
                        &hrttlc})
        hours->fill(0.0f);  // each holds the 24 hours of the day
    peakr = 0.0f;
    qdbank = 0.0f;
    rcharea = 0.0f;
    rchdep = 0.0f;
    reactb = 0.0f;
    reactw = 0.0f;
    revapday = 0.0f;
    resuspst = 0.0f;
    rtevp = 0.0f;
    rttime = 0.0f;
    rttlc = 0.0f;
    rtwtr = 0.0f;
    sdti = 0.0f;
    sedrch = 0.0f;
    setlpst = 0.0f;
    solpesto = 0.0f;
    sorpesto = 0.0f;
    soxy = 0.0f;
    volatpst = 0.0f;
    bury = 0.0f;
    difus = 0.0f;
    rch_san = 0.0f;
    rch_sil = 0.0f;
    rch_cla = 0.0f;
    rch_sag = 0.0f;
    rch_lag = 0.0f;
    ch_orgn(j) = 0.0f;
    ch_orgp(j) = 0.0f;
    pet_day = sub_pet(j);
    rchwtr = rchstor(j);
}

void rtover() {
    if (rnum1 <= 0.0001f) return;
    const int j = inum1;
    const float area = sub_fr(j) * da_ha;  // ha
    // A reach without a subbasin area of its own has no land to spread on.
    if (area <= 0.0f) return;
    const int in = inum2;
    const float per_ha = rnum1 / area;
    const int first = hru1(j);
    const int last = hru1(j) + hrutot(j) - 1;
    for (int k = first; k <= last; ++k) {
        if (hru_sub(k) != j) continue;
        ovrlnd(k) = varoute(2, in) * rnum1 / (10.0f * area);
        sol_orgn(1, k) += varoute(4, in) * per_ha;
        sol_orgp(1, k) += varoute(5, in) * per_ha;
        sol_no3(1, k) += (varoute(6, in) + varoute(15, in)) * per_ha;
        sol_solp(1, k) += varoute(7, in) * per_ha;
        sol_nh3(1, k) += varoute(14, in) * per_ha;
    }
}

void rtout() { write_outflow(false); }

void reachout() { write_outflow(true); }

void route() {
    const ReachIndex j(inum1);
    // The ammonium and nitrite that the channel receives, for the reach's
    // nitrogen balance (the location totals hold organic N and nitrate).
    rch_nhin_run(j) += (varoute(14, inum2) + varoute(15, inum2)) * (1.0f - rnum1);
    rchinit();
    rtover();
    vel_chan(j) = 0.0f;
    dep_chan(j) = 0.0f;

    if (ievent > 2) {
        if (irte == 0) rthourly();
        else if (irte == 1) rthmusk();
    } else {
        if (irte == 0) rtday();
        else if (irte == 1) rtmusk();
    }
    dep_chan(j) = rchdep;

    // A canal holds the day's routed water; it leaves only by irrigation.
    if (icanal(j) == 1) {
        rchstor(j) += rtwtr;
        rtwtr = 0.0f;
        if (ievent > 2)
            for (int h = 1; h <= 24; ++h) hrtwtr(h) = 0.0f;
    }

    // Transmission losses: the deep-aquifer share goes to the HRUs of the
    // subbasin as a depth over its area, the rest to the bank storage.
    if (rttlc > 0.0f) {
        bankst(j) += (1.0f - trnsrch) * rttlc;
        const float area = sub_fr(j) * da_ha;
        // A reach without subbasin area has no aquifer to receive the deep
        // share; it stays in the bank storage.
        if (area > 0.0f) {
            const float depth = trnsrch * rttlc / (area * 10.0f);
            for (int k = hru1(j); k <= hru1(j) + hrutot(j) - 1; ++k) deepst(k) += depth;
        } else {
            bankst(j) += trnsrch * rttlc;
        }
    }

    // Bank storage: evaporation from the banks (mm x km x m = m3), then the
    // recession flow back to the channel.
    revapday = std::min(ch_revap(j) * pet_day * ch_l2(j) * ch_w(2, j), bankst(j));
    revapday = std::max(revapday, 0.0f);
    qdbank = (1.0f - alpha_bnke(j)) * (bankst(j) - revapday);
    bankst(j) = bankst(j) - revapday - qdbank;
    rtwtr += qdbank;
    if (ievent > 2)
        for (int h = 1; h <= 24; ++h) hrtwtr(h) += qdbank / 24.0f;

    if (inum1 == inum2) {
        pass_sediment(j);
    } else if (ievent > 2) {
        rthsed();
    } else {
        rtsed();
    }

    quality_steps();
    // The N and P that leave with the water drawn from the reach.
    const detail::Nutrients before_withdrawals = detail::carried_nutrients(j);
    irr_rch();
    rchuse();
    const detail::Nutrients withdrawn = before_withdrawals - detail::carried_nutrients(j);
    rch_nwdr_run(j) += withdrawn.n;
    rch_pwdr_run(j) += withdrawn.p;
    rtout();
    rch_nhout_run(j) += varoute(14, ihout) + varoute(15, ihout);
    // Organic N and P of the channel material degraded on a daily step join
    // the outflow directly.
    if (ievent <= 2) {
        rch_nbed_run(j) += ch_orgn(j);
        rch_pbed_run(j) += ch_orgp(j);
    }
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void route_() { tavisk::route(); }
extern "C" TAVISK_EXPORT void rchinit_() { tavisk::rchinit(); }
extern "C" TAVISK_EXPORT void rtover_() { tavisk::rtover(); }
extern "C" TAVISK_EXPORT void rtout_() { tavisk::rtout(); }
extern "C" TAVISK_EXPORT void reachout_() { tavisk::reachout(); }
