// Surface runoff of an HRU: interception and snow, overland flow from the
// reach, the day's curve number, runoff by the curve number, Green & Ampt or
// water-balance method, crack flow, the runoff lag and the peak rate and
// erosion steps.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "land/land.hpp"
#include "platform/export.hpp"
#include "platform/stop.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// Newton rounds allowed to the implicit Green & Ampt step. From the first
// round on the rounds approach the root from above, halving the distance at
// worst, so a few dozen settle any step that a float can hold.
constexpr int green_ampt_iteration_limit = 200;

// Temperature of the layer that decides whether the soil is frozen: the
// second layer, or the only one of a one-layer profile.
float frost_layer_temperature(HruIndex j) { return sol_tmp(sol_nly(j) >= 2 ? 2 : 1, j); }

[[noreturn]] void green_ampt_failed(HruIndex j, float previous, float latest) {
    stop_run("tavisk: HRU " + std::to_string(j) + " day " + std::to_string(iida) +
             ": the Green & Ampt infiltration of a time step did not settle after " +
             std::to_string(green_ampt_iteration_limit) + " iterations (last two values " + std::to_string(previous) +
             " and " + std::to_string(latest) + " mm); check the soil's conductivity and wetting-front suction");
}

[[noreturn]] void storage_coefficient_unreadable(HruIndex j) {
    const std::string_view name = snam(j).view();
    stop_run("tavisk: HRU " + std::to_string(j) + ": the soil name \"" + std::string(name) +
             "\" begins with 1, which selects the water-balance runoff method, but its characters 5-8 \"" +
             std::string(name.substr(4, 4)) + "\" are not a number (the storage coefficient, e.g. \"0.95\" or \" 95\")");
}

// Infiltration of a ponded Green & Ampt step: the depth d that solves
//   d = K dt + psi ln((F0 + d + psi) / (F0 + psi)),
// the implicit form of the Green & Ampt rate integrated over the step from
// the infiltration F0 at its start. Repeated substitution contracts only by
// psi / (F + psi) a round, which is close to 1 for short steps on fine soils,
// so it stops far from the root; Newton's method on
//   g(d) = d - K dt - psi ln(1 + d / (F0 + psi))
// does not. g is convex and rises for d > 0, and g(K dt) <= 0: the first
// round from K dt (below the root) lands above it, and every later round
// comes down towards it. The logarithm of a ratio near 1 is taken as
// log1p, so that short steps keep their digits.
float ponded_step_infiltration(HruIndex j, float start, float step_conductivity, float psi) {
    const float held = start + psi;  // F0 + psi, above 0
    float depth = step_conductivity;  // at least 0.001 mm/h times the step
    for (int attempt = 0;; ++attempt) {
        const float g = depth - step_conductivity - psi * std::log1p(depth / held);
        const float slope = (start + depth) / (held + depth);  // above 0: depth > 0
        const float change = g / slope;
        const float next = depth - change;
        // Past the first round the rounds only come down: one that does not
        // is rounding, and the depth before it is the root.
        if (attempt > 0 && change <= 0.0f) return depth;
        // Settled: the change is below the float resolution of the depth.
        if (std::fabs(change) <= 1.e-6f * (start + next)) return next;
        if (!std::isfinite(next) || attempt >= green_ampt_iteration_limit) green_ampt_failed(j, depth, next);
        depth = next;
    }
}

}  // namespace

void surface() {
    const HruIndex j(ihru);

    if (idplt(nro(j), icr(j), j) > 0) canopyint();
    snom();
    if (icrk == 1) crackvol();

    precipday += ovrlnd(j);
    if (nstep > 0) {
        const int steps = std::min(nstep, precipdt.extent(1) - 1);
        for (int h = 1; h <= 24; ++h) hhprecip(h) += ovrlnd(j) / 24.0f;
        for (int k = 2; k <= steps + 1; ++k) precipdt(k) += ovrlnd(j) / static_cast<float>(nstep);
    }

    dailycn();
    if (precipday > 0.0f) {
        volq();
        if (surfq(j) > 0.0f && icrk == 1) crackflow();
    }
    surfst_h2o();

    if (precipday > 0.01f) alph(0);
    if (qday > 0.0001f) {
        pkq(0);
        if (qday > 0.0001f && peakr > 0.0f) {
            tran();
            eiusle();
        }
    }
    if (surfq(j) > 1.e-6f && peakr > 1.e-6f) ysed(0);
    if (qday < 0.0f) qday = 0.0f;
}

void dailycn() {
    const HruIndex j(ihru);
    const float sw = sol_sw(j);
    const float x = std::clamp(wrt(1, j) - wrt(2, j) * sw, -20.0f, 20.0f);

    float r;
    if (icn <= 0) {
        const float denominator = sw + std::exp(x);
        r = denominator <= 0.001f ? 0.0f : (1.0f - sw / denominator) * smx(j);
    } else {
        r = std::max(sci(j), 3.0f);
    }
    // Frozen ground lets less water in.
    if (frost_layer_temperature(j) <= 0.0f) r = smx(j) * (1.0f - std::exp(-cn_froz * r));

    cnday(j) = r <= 3.0f ? 98.83269f : 25400.0f / (r + 254.0f);
    sol_cnsw(j) = sw;
}

void volq() {
    const HruIndex j(ihru);
    if (snam(j)[0] == '1')
        surq_waterbalance();
    else if (ievent == 0)
        surq_daycn();
    else
        surq_greenampt();
}

void surq_daycn() {
    const HruIndex j(ihru);
    const float r = 25400.0f / cnday(j) - 254.0f;
    const float b = precipday - 0.2f * r;
    if (b > 0.0f) surfq(j) = b * b / (precipday + 0.8f * r);

    if (iurban(j) > 0) {
        // The directly connected impervious part runs off with curve number 98.
        float impervious = 0.0f;
        if (precipday > 1.0367371f) {
            const float excess = precipday - 1.0367371f;
            impervious = excess * excess / (precipday + 4.1469483f);
        }
        const float f = fcimp(urblu(j));
        surfq(j) = surfq(j) * (1.0f - f) + impervious * f;
    }
}

void surq_greenampt() {
    const HruIndex j(ihru);
    if (idt <= 0) return;
    const int steps = std::min(nstep, precipdt.extent(1) - 1);
    const int last_element = precipdt.extent(1);

    float day_rain = 0.0f;
    for (int k = 1; k <= steps + 1; ++k) day_rain += precipdt(k);
    if (day_rain <= 0.1f) return;

    // Effective conductivity from the surface layer's saturated
    // conductivity and the day's curve number, mm/h.
    const float conductivity =
        std::max(0.001f, 56.82f * std::pow(sol_k(1, j), 0.286f) / (1.0f + 0.051f * std::exp(0.062f * cnday(j))) - 2.0f);

    float deficit;
    float rate_previous;  // f(k - 1), mm/h
    if (swtrg(j) == 1) {
        // The day after a large storm starts from the rate it ended with and
        // a nearly saturated surface.
        swtrg(j) = 0;
        deficit = 0.001f * sol_por(1, j);
        rate_previous = newrti(j);
        newrti(j) = 0.0f;
    } else {
        // A profile at or above field capacity counts as 99.9 % of it (also
        // a profile that holds nothing at field capacity).
        const float wetness = sol_sw(j) >= sol_sumfc(j) ? 0.999f : sol_sw(j) / sol_sumfc(j);
        deficit = (1.0f - wetness) * sol_por(1, j);
        rate_previous = 2000.0f;
    }
    const float psi = deficit * 0.95f * wfsh(j);

    const float step_hours = static_cast<float>(idt) / 60.0f;
    const float step_conductivity = conductivity * static_cast<float>(idt) / 60.0f;
    auto step_rain = [&](int element) { return element <= last_element ? precipdt(element) : 0.0f; };

    float rain_cumulative = 0.0f;        // R(k - 1)
    float infiltrated = 0.0f;            // F(k - 1)
    float excess_cumulative = 0.0f;      // E(k - 1)
    float intensity_previous = 60.0f * step_rain(2) / static_cast<float>(idt);  // i(k - 1)
    float rate_at_last_step = rate_previous;

    for (int k = 2; k <= steps + 1; ++k) {
        const float rain_now = rain_cumulative + precipdt(k);
        const float intensity_now = 60.0f * step_rain(k + 1) / static_cast<float>(idt);
        float infiltrated_now;
        float excess_now;

        if (intensity_previous <= rate_previous) {
            infiltrated_now = infiltrated + intensity_previous * step_hours;
            excess_now = excess_cumulative > 0.0f ? excess_cumulative : 0.0f;
        } else {
            if (psi > 0.0f) {
                infiltrated_now = infiltrated + ponded_step_infiltration(j, infiltrated, step_conductivity, psi);
            } else {
                // No suction (a soil without moisture deficit or suction
                // head): the infiltration of the step is the conductivity
                // alone.
                infiltrated_now = infiltrated + step_conductivity;
            }
            excess_now = rain_now - infiltrated_now;
            const float step_excess = std::max(0.0f, excess_now - excess_cumulative);
            surfq(j) += step_excess;
            const int hour = std::clamp(((k - 1) * idt + 59) / 60, 1, 24);
            hhqday(hour) += step_excess;
        }

        const float rate_now = conductivity * (psi / (infiltrated_now + 1.e-6f) + 1.0f);
        if (k == steps) rate_at_last_step = rate_now;

        rain_cumulative = rain_now;
        infiltrated = infiltrated_now;
        excess_cumulative = excess_now;
        intensity_previous = intensity_now;
        rate_previous = rate_now;
    }

    if (day_rain > 12.0f) {
        swtrg(j) = 1;
        newrti(j) = rate_at_last_step;
    }
}

void surq_waterbalance() {
    const HruIndex j(ihru);
    if (!detail::storage_coefficient(snam(j).chars, edc(j))) storage_coefficient_unreadable(j);

    // Pore volume of the top two layers (of the one layer of a one-layer
    // profile).
    sol_totpor(j) = sol_por(1, j) * sol_z(1, j);
    if (sol_nly(j) >= 2) sol_totpor(j) += (sol_z(2, j) - sol_z(1, j)) * sol_por(2, j);
    sol_availst(j) = std::max(0.0f, sol_totpor(j) * edc(j) - sol_sw(j));

    surfq(j) = precipday > sol_availst(j) ? precipday - sol_availst(j) : 0.0f;
    inflpcp = precipday - surfq(j);

    if (iurban(j) > 0) {
        const float f = fcimp(urblu(j));
        surfq(j) = surfq(j) * (1.0f - f) + precipday * f;
    }

    // The method gives a day's runoff; hour by hour routing lags the hours,
    // so the day's runoff runs off evenly over them.
    if (ievent == 3)
        for (int h = 1; h <= 24; ++h) hhqday(h) = surfq(j) / 24.0f;
}

void crackvol() {
    const HruIndex j(ihru);
    voltot = 0.0f;
    const bool dry = sol_sw(j) < 0.9f * sol_sumfc(j);
    for (int ly = 1; ly <= sol_nly(j); ++ly) {
        // A layer that holds nothing at field capacity (gravel) cannot shrink.
        const float fc = sol_fc(ly, j);
        const float potential = fc > 0.0f ? crdep(ly, j) * (fc - sol_st(ly, j)) / fc : 0.0f;
        if (dry && volcr(ly, j) < potential)
            volcr(ly, j) = 0.99f * volcr(ly, j) + 0.01f * potential;
        else
            volcr(ly, j) = potential;
        if (volcr(ly, j) < 0.0f) volcr(ly, j) = 0.0f;
        voltot += volcr(ly, j) + volcrmin;
    }
}

void crackflow() {
    const HruIndex j(ihru);
    surfq(j) = surfq(j) > voltot ? surfq(j) - voltot : 0.0f;
    if (ievent == 3) {
        float left = voltot;
        for (int h = 1; h <= 24 && left > 0.0f; ++h) {
            const float taken = std::min(hhqday(h), left);
            hhqday(h) -= taken;
            left -= taken;
        }
    }
}

void surfst_h2o() {
    const HruIndex j(ihru);
    bsprev = surf_bs(1, j);
    if (ievent < 3) {
        const float storage = std::max(1.e-6f, surf_bs(1, j) + surfq(j));
        qday = brt(j) * storage;
        surf_bs(1, j) = storage - qday;
    } else {
        float storage = surf_bs(1, j);
        qday = 0.0f;
        for (int h = 1; h <= 24; ++h) {
            storage = std::max(1.e-6f, storage + hhqday(h));
            const float release = brt(j) * storage / 24.0f;
            hhqday(h) = release;
            storage -= release;
            qday += release;
        }
        surf_bs(1, j) = storage;
    }
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void surface_() { tavisk::surface(); }
extern "C" TAVISK_EXPORT void volq_() { tavisk::volq(); }
extern "C" TAVISK_EXPORT void surq_daycn_() { tavisk::surq_daycn(); }
extern "C" TAVISK_EXPORT void surq_greenampt_() { tavisk::surq_greenampt(); }
extern "C" TAVISK_EXPORT void surq_waterbalance_() { tavisk::surq_waterbalance(); }
extern "C" TAVISK_EXPORT void dailycn_() { tavisk::dailycn(); }
extern "C" TAVISK_EXPORT void crackvol_() { tavisk::crackvol(); }
extern "C" TAVISK_EXPORT void crackflow_() { tavisk::crackflow(); }
extern "C" TAVISK_EXPORT void surfst_h2o_() { tavisk::surfst_h2o(); }
