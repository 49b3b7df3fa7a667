// Sediment of a reach: deposition when the load exceeds the transport
// capacity of the flow, degradation of bed and banks when it falls short, the
// outflow carrying the stored load in proportion to the water leaving; and the
// down-cutting of the channel by large flows.
#include <algorithm>
#include <cmath>

#include "platform/export.hpp"
#include "routing/routing.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// Flow velocity for the transport capacity, m/s: capped at 5, and 0.01 for
// flow too shallow to give an area.
float capacity_velocity(float peak_rate, float area_or_depth, float area) {
    if (area_or_depth < 0.01f) return 0.01f;
    return std::min(peak_rate / area, 5.0f);
}

// Transport capacity minus load of V m3 carrying S t, t.
float net_capacity(float velocity, float load, float volume) {
    return (spcon * std::pow(velocity, spexp) - load / volume) * volume;
}

// A flow of more than 1.4 million m3 cuts the channel deeper, widens it with
// its width/depth ratio and flattens it, until the depth has grown by the
// initial fall of the channel along its length.
void downcut(ReachIndex j) {
    if (ideg != 1) return;
    if (!(ch_si(j) * ch_li(j) * 1000.0f > ch_d(j) - ch_di(j))) return;
    if (!(rtwtr + rchstor(j) > 1400000.0f)) return;
    const float cut = 358.6f * rchdep * ch_s(2, j) * ch_erod(j);  // m
    ch_d(j) += cut;
    ch_w(2, j) = ch_d(j) * ch_wdr(j);
    ch_s(2, j) = std::max(ch_s(2, j) - cut / (1000.0f * ch_l2(j)), 0.0001f);
    ttcoef(j);
}

void fixed_class_shares() {
    rch_san = 0.1f * sedrch;
    rch_sil = 0.2f * sedrch;
    rch_cla = 0.3f * sedrch;
    rch_sag = 0.15f * sedrch;
    rch_lag = 0.25f * sedrch;
}

}  // namespace

void rtsed() {
    const ReachIndex j(inum1);
    if (varoute(3, inum2) < 0.000001f) varoute(3, inum2) = 0.0f;
    const float inflow = (1.0f - rnum1) * varoute(3, inum2);
    const float volume = rchstor(j) + rtwtr;
    if (!(rtwtr > 0.0f && rchdep > 0.0f && volume > 0.01f)) {
        // No flow out of the reach: the day's sediment settles in it.
        sedst(j) += inflow;
        return;
    }

    float load = inflow + sedst(j);
    if (load < 0.000001f) load = 0.0f;
    peakr = prf * sdti;
    const float velocity = capacity_velocity(peakr, rchdep, rcharea);
    const float net = net_capacity(velocity, load, volume);
    float degraded = 0.0f;
    float deposited = 0.0f;
    if (net > 0.0f) {
        if (velocity >= vcrit) degraded = net * ch_erodmo(j, i_mo) * ch_cov(j);
        ch_orgn(j) = ch_onco(j) * degraded * 1000.0f;
        ch_orgp(j) = ch_opco(j) * degraded * 1000.0f;
    } else {
        deposited = -net;
    }
    load = load + degraded - deposited;
    sed_degrun(j) += degraded;
    sed_deprun(j) += deposited;
    sedrch = rtwtr * load / volume;
    if (sedrch < 0.0f) sedrch = 0.0f;
    fixed_class_shares();
    sedst(j) = std::max(load - sedrch, 0.0f);
    downcut(j);
}

void rthsed() {
    const ReachIndex j(inum1);
    for (int h = 1; h <= 24; ++h) {
        const float start = h == 1 ? sedst(j) : hsedst(h - 1);
        const float inflow = (1.0f - rnum1) * hhvaroute(3, inum2, h);
        const float volume = hhstor(h) + hrtwtr(h);
        if (hrtwtr(h) > 0.0f && hdepth(h) > 0.0f && volume > 0.01f) {
            const float load = inflow + start;
            peakr = prf * hsdti(h);
            const float velocity = capacity_velocity(peakr, hharea(h), hharea(h));
            const float net = net_capacity(velocity, load, volume);
            const float degraded = net > 0.0f ? net * ch_erod(j) * ch_cov(j) : 0.0f;
            const float deposited = net > 0.0f ? 0.0f : -net;
            hsedst(h) = load + degraded - deposited;
            sed_degrun(j) += degraded;
            sed_deprun(j) += deposited;
            hsedyld(h) = std::max(hrtwtr(h) * hsedst(h) / volume, 0.0f);
            hsedst(h) = std::max(hsedst(h) - hsedyld(h), 0.0f);
            sedrch += hsedyld(h);
        } else {
            // No flow out in the hour: its sediment settles in the reach.
            hsedst(h) = start + std::max(inflow, 0.0f);
            hsedyld(h) = 0.0f;
        }
    }
    sedst(j) = hsedst(24);
    fixed_class_shares();
    downcut(j);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void rtsed_() { tavisk::rtsed(); }
extern "C" TAVISK_EXPORT void rthsed_() { tavisk::rthsed(); }
