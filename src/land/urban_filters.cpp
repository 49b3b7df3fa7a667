// Urban loads (regression or build-up and wash-off), edge-of-field filter
// strips, riparian buffers and the flow depth of a grassed waterway.
#include <cmath>
#include <cstdint>
#include <string>

#include "land/land.hpp"
#include "platform/export.hpp"
#include "platform/stop.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// Storm-load regression coefficients b0, b1, b2, b3 and the bias correction,
// per constituent (1 to 4) and precipitation region (1 to 3).
struct Regression {
    float b0, b1, b2, b3, bcf;
};
constexpr Regression regression[4][3] = {
    {{407.0f, 0.626f, 0.71f, 0.379f, 1.518f}, {151.0f, 0.823f, 0.726f, 0.564f, 1.451f},
     {102.0f, 0.851f, 0.601f, 0.528f, 1.978f}},
    {{1778.0f, 0.867f, 0.728f, 0.157f, 2.367f}, {812.0f, 1.236f, 0.436f, 0.202f, 1.938f},
     {97.7f, 1.002f, 1.009f, 0.837f, 2.818f}},
    {{20.2f, 0.825f, 1.07f, 0.479f, 1.258f}, {4.04f, 0.936f, 0.937f, 0.692f, 1.373f},
     {1.66f, 0.703f, 0.465f, 0.521f, 1.845f}},
    {{1.725f, 0.884f, 0.826f, 0.467f, 2.13f}, {0.697f, 1.008f, 0.628f, 0.469f, 1.79f},
     {1.618f, 0.954f, 0.789f, 0.289f, 2.247f}},
};

// Heat-unit clock of the HRU's operations: the plant's while one grows.
float heat_units(HruIndex j) { return igro(j) == 1 ? phuacc(j) : phubase(j); }

// Mixes an urban load into the HRU's: the impervious share f is urban.
void blend(float& load, float urban_part, float f) { load = urban_part * f + load * (1.0f - f); }

}  // namespace

float regres(std::int32_t k) {
    const HruIndex j(ihru);
    const std::int32_t region = ireg(hru_sub(j));
    // The weather statistics give regions 1 to 3 only; another value can
    // only come from a changed store and has no coefficients.
    if (region < 1 || region > 3 || k < 1 || k > 4)
        stop_run("tavisk: HRU " + std::to_string(j) + ": no urban regression for constituent " + std::to_string(k) +
                 " in precipitation region " + std::to_string(region) + " (ireg must be 1 to 3)");
    const Regression& c = regression[k - 1][region - 1];
    const float f = fimp(urblu(j));
    return c.b0 * std::pow(precipday / 25.4f, c.b1) * std::pow(hru_km(j) * f / 2.589f, c.b2) *
           std::pow(100.0f * f + 1.0f, c.b3) * c.bcf / 2.205f;
}

void urban() {
    const HruIndex j(ihru);
    const std::int32_t u = urblu(j);
    if (u < 1 || u > mudb) return;
    const float f = fimp(u);

    if (iurban(j) == 1) {
        if (!(precipday > 0.1f && surfq(j) > 0.1f)) return;
        const float solids = regres(2);
        const float nitrogen = regres(3);
        const float phosphorus = regres(4);
        const float area = 100.0f * hru_km(j);
        if (area <= 0.0f) return;  // an HRU without area has no load per hectare
        blend(sedyld(j), 0.001f * solids, f);
        blend(sedorgn(j), 0.7f * nitrogen / area, f);
        blend(surqno3(j), 0.3f * nitrogen / area, f);
        blend(sedorgp(j), 0.75f * phosphorus / area, f);
        blend(surqsolp(j), 0.25f * phosphorus / area, f);
        return;
    }
    if (iurban(j) != 2) return;

    if (surfq(j) <= 0.1f) {
        // A day without wash-off: one more day of build-up, and the streets
        // may be swept.
        twash(j) = twash(j) + 1.0f;
        const std::int32_t year = nro(j);
        const std::int32_t slot = nsweep(j);
        if (slot > isweep.extent(2)) return;
        if (isweep(year, slot, j) > 0) {
            if (iida >= isweep(year, slot, j)) sweep();
        } else if (phusw(year, slot, j) > 0.0001f && heat_units(j) > phusw(year, slot, j)) {
            sweep();
        }
        return;
    }

    // Wash-off. Solids on the streets before the storm, kg per curb km.
    const float d0 = detail::urban_build_up(dirtmx(u), thalf(u), twash(j));
    // Storm duration, h: a day without a peak half-hour share of rain (al5 of
    // 0) counts as a whole day of rain; a share of 1 or more as one burst.
    float duration = 24.0f;
    if (al5 > 0.0f && al5 < 1.0f) duration = std::fmin(24.0f, tconc(j) + 4.605f / (-2.0f * std::log(1.0f - al5)));
    else if (al5 >= 1.0f) duration = std::fmin(24.0f, tconc(j));
    // An HRU without area has no runoff rate per km2 to wash anything off.
    const float x = hru_km(j) > 0.0f ? urbcoef(u) * (3.6f * peakr / hru_km(j)) * duration : 0.0f;
    const float y = x > 24.0f ? 3.7751344e-11f : std::exp(-x);
    float d1 = d0 * y;
    if (d1 < 0.000001f) d1 = 0.0f;

    twash(j) = detail::urban_build_up_time(dirtmx(u), thalf(u), d1, twash(j));
    float washed = (d0 - d1) * curbden(u);
    if (washed < 0.0f) washed = 0.0f;

    blend(sedyld(j), 0.001f * washed * hru_ha(j), f);
    blend(surqno3(j), washed * tno3conc(u) / 1.0e6f, f);
    blend(sedorgn(j), washed * tnconc(u) / 1.0e6f - washed * tno3conc(u) / 1.0e6f, f);
    blend(sedorgp(j), 0.75f * washed * tpconc(u) / 1.0e6f, f);
    blend(surqsolp(j), 0.25f * washed * tpconc(u) / 1.0e6f, f);
}

void filter() {
    const HruIndex j(ihru);
    const float p0 = bactrop, lp0 = bactrolp, sp0 = bactsedp, slp0 = bactsedlp;
    bactrop = bactrop * fsred(j);
    bactrolp = bactrolp * fsred(j);
    bactsedp = bactsedp * fsred(j);
    bactsedlp = bactsedlp * fsred(j);

    const float t = 1.0f - trapeff(j);
    sedorgn(j) = sedorgn(j) * t;
    surqno3(j) = surqno3(j) * t;
    sedorgp(j) = sedorgp(j) * t;
    sedminpa(j) = sedminpa(j) * t;
    sedminps(j) = sedminps(j) * t;
    surqsolp(j) = surqsolp(j) * t;
    sedyld(j) = sedyld(j) * t;
    if (hrupest(j) == 1) {
        for (std::int32_t k = 1; k <= npmx; ++k) {
            pst_surq(k, j) = pst_surq(k, j) * t;
            pst_sed(k, j) = pst_sed(k, j) * t;
        }
    }

    if (curyr > nyskip) {
        sbactrop = sbactrop + (p0 - bactrop) * hru_dafr(j);
        sbactrolp = sbactrolp + (lp0 - bactrolp) * hru_dafr(j);
        sbactsedp = sbactsedp + (sp0 - bactsedp) * hru_dafr(j);
        sbactsedlp = sbactsedlp + (slp0 - bactsedlp) * hru_dafr(j);
    }
}

void buffer() {
    const HruIndex j(ihru);
    // Percent of the nitrate removed grows with the strip's width; a strip
    // wider than 48.5 m removes it all, one narrower than 2.37 m none.
    const float removed = 2.1661f * filterw(j) - 5.1302f;
    float factor = removed < 0.0f ? 1.0f : 1.0f - removed / 100.0f;
    if (factor < 0.0f) factor = 0.0f;
    latno3(j) = latno3(j) * factor;
    no3gw(j) = no3gw(j) * factor;
}

void grass_wway() {
    const HruIndex j(ihru);
    // The waterway's own geometry and flow table, set by the practice.
    const std::int32_t column = waterway_column(j);
    if (column < 1 || column > phi.extent(2)) return;
    peakr = tc_gwat(j) > 0.0f ? 2000.0f * surfq(j) * grwat_a(j) / (1.5f * tc_gwat(j)) : 0.0f;

    // Above the bankfull rate the flow fills the waterway's bankfull section
    // at its depth grwat_d.
    if (peakr > phi(5, column)) return;
    // The depth rises in 1-cm steps until the waterway carries the peak rate;
    // the bankfull rate is not exceeded, so the bankfull depth bounds it.
    const float bottom = phi(6, column);
    const float side = detail::waterway_side_slope(j);
    const float bankfull = phi(7, column);
    const std::int32_t steps = static_cast<std::int32_t>(bankfull / 0.01f) + 2;
    float depth = 0.0f;
    float discharge = 0.0f;
    for (std::int32_t step = 0; step < steps && discharge < peakr; ++step) {
        depth = depth + 0.01f;
        const float area = (depth * side + bottom) * depth;
        const float perimeter = 2.0f * depth * std::sqrt(side * side + 1.0f) + bottom;
        const float radius = perimeter > 0.0f ? area / perimeter : 0.0f;
        discharge = qman(area, radius, grwat_n(j), grwat_s(j));
    }
    sdti = discharge;
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT float regres_(std::int32_t* k) { return tavisk::regres(*k); }
extern "C" TAVISK_EXPORT void urban_() { tavisk::urban(); }
extern "C" TAVISK_EXPORT void filter_() { tavisk::filter(); }
extern "C" TAVISK_EXPORT void buffer_() { tavisk::buffer(); }
extern "C" TAVISK_EXPORT void grass_wway_() { tavisk::grass_wway(); }
