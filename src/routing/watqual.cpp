// In-stream water quality of a reach: algae, chlorophyll a, the nitrogen
// chain organic N -> ammonium -> nitrite -> nitrate, organic and dissolved P,
// carbonaceous oxygen demand and dissolved oxygen, with every rate corrected
// for the water temperature. A daily step on the inflow mixed with the stored
// water (watqual), a daily step on the stored water that is mixed with the
// inflow afterwards (watqual2), and 24 hourly steps (hhwatqual).
#include <algorithm>
#include <cmath>

#include "platform/export.hpp"
#include "routing/routing.hpp"
#include "routing/water_quality.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace detail {

float oxygen_saturation(float t) {
    if (t <= 0.0f) return 14.578534f;
    const float tk = t + 273.15f;
    // Saturation of fresh water at one atmosphere (the APHA formula).
    return std::exp(-139.3441f + 157570.1f / tk - 66423080.0f / (tk * tk) + 1.2438e10f / (tk * tk * tk) -
                    8.621949e11f / (tk * tk * tk * tk));
}

WaterQuality location_quality(std::int32_t location, float factor) {
    WaterQuality q;
    q.chlora = varoute(13, location) * factor;
    // Algal biomass from chlorophyll a; a zero chlorophyll content (ai0 0 in
    // the watershed file) leaves the water without algae.
    q.algae = ai0 > 0.0f ? q.chlora * 1000.0f / ai0 : 0.0f;
    q.organicn = varoute(4, location) * factor;
    q.ammonian = varoute(14, location) * factor;
    q.nitriten = varoute(15, location) * factor;
    q.nitraten = varoute(6, location) * factor;
    q.organicp = varoute(5, location) * factor;
    q.disolvp = varoute(7, location) * factor;
    q.cbod = varoute(16, location) * factor;
    q.dox = varoute(17, location) * factor;
    return q;
}

WaterQuality inflow_quality(float water, std::int32_t location, float routed_share) {
    if (water <= 0.001f) return WaterQuality{};
    return location_quality(location, routed_share * 1000.0f / water);  // kg in the routed water -> mg/L
}

WaterQuality hourly_inflow_quality(float water, std::int32_t location, int hour, float routed_share) {
    WaterQuality in;
    if (water <= 0.001f) return in;
    const float factor = routed_share * 1000.0f / water;
    in.chlora = hhvaroute(13, location, hour) * factor;
    in.algae = ai0 > 0.0f ? in.chlora * 1000.0f / ai0 : 0.0f;
    in.organicn = hhvaroute(4, location, hour) * factor;
    in.ammonian = hhvaroute(14, location, hour) * factor;
    in.nitriten = hhvaroute(15, location, hour) * factor;
    in.nitraten = hhvaroute(6, location, hour) * factor;
    in.organicp = hhvaroute(5, location, hour) * factor;
    in.disolvp = hhvaroute(7, location, hour) * factor;
    in.cbod = hhvaroute(16, location, hour) * factor;
    in.dox = hhvaroute(17, location, hour) * factor;
    return in;
}

WaterQuality reach_quality(ReachIndex j) {
    WaterQuality q;
    q.algae = algae(j);
    q.chlora = chlora(j);
    q.organicn = organicn(j);
    q.ammonian = ammonian(j);
    q.nitriten = nitriten(j);
    q.nitraten = nitraten(j);
    q.organicp = organicp(j);
    q.disolvp = disolvp(j);
    q.cbod = rch_cbod(j);
    q.dox = rch_dox(j);
    return q;
}

void set_reach_quality(ReachIndex j, const WaterQuality& q) {
    algae(j) = q.algae;
    chlora(j) = q.chlora;
    organicn(j) = q.organicn;
    ammonian(j) = q.ammonian;
    nitriten(j) = q.nitriten;
    nitraten(j) = q.nitraten;
    organicp(j) = q.organicp;
    disolvp(j) = q.disolvp;
    rch_cbod(j) = q.cbod;
    rch_dox(j) = q.dox;
}

WaterQuality hour_quality(int hour) {
    WaterQuality q;
    q.algae = halgae(hour);
    q.chlora = hchla(hour);
    q.organicn = horgn(hour);
    q.ammonian = hnh4(hour);
    q.nitriten = hno2(hour);
    q.nitraten = hno3(hour);
    q.organicp = horgp(hour);
    q.disolvp = hsolp(hour);
    q.cbod = hbod(hour);
    q.dox = hdisox(hour);
    return q;
}

void set_hour_quality(int hour, const WaterQuality& q) {
    halgae(hour) = q.algae;
    hchla(hour) = q.chlora;
    horgn(hour) = q.organicn;
    hnh4(hour) = q.ammonian;
    hno2(hour) = q.nitriten;
    hno3(hour) = q.nitraten;
    horgp(hour) = q.organicp;
    hsolp(hour) = q.disolvp;
    hbod(hour) = q.cbod;
    hdisox(hour) = q.dox;
}

float mix(float inflow_value, float inflow_water, float stored_value, float stored_water) {
    const float water = inflow_water + stored_water;
    // No water at all (neither inflow nor storage): the stored value stands.
    if (water <= 0.0f) return stored_value;
    return (inflow_value * inflow_water + stored_value * stored_water) / water;
}

WaterQuality mix(const WaterQuality& in, float inflow_water, const WaterQuality& stored, float stored_water) {
    WaterQuality m;
    m.algae = mix(in.algae, inflow_water, stored.algae, stored_water);
    m.chlora = mix(in.chlora, inflow_water, stored.chlora, stored_water);
    m.organicn = mix(in.organicn, inflow_water, stored.organicn, stored_water);
    m.ammonian = mix(in.ammonian, inflow_water, stored.ammonian, stored_water);
    m.nitriten = mix(in.nitriten, inflow_water, stored.nitriten, stored_water);
    m.nitraten = mix(in.nitraten, inflow_water, stored.nitraten, stored_water);
    m.organicp = mix(in.organicp, inflow_water, stored.organicp, stored_water);
    m.disolvp = mix(in.disolvp, inflow_water, stored.disolvp, stored_water);
    m.cbod = mix(in.cbod, inflow_water, stored.cbod, stored_water);
    m.dox = mix(in.dox, inflow_water, stored.dox, stored_water);
    return m;
}

void floor_small(WaterQuality& q, float smallest) {
    auto floor_one = [smallest](float& value) {
        if (value < smallest) value = 0.0f;
    };
    floor_one(q.algae);
    floor_one(q.chlora);
    floor_one(q.organicn);
    floor_one(q.ammonian);
    floor_one(q.nitriten);
    floor_one(q.nitraten);
    floor_one(q.organicp);
    floor_one(q.disolvp);
    floor_one(q.cbod);
    floor_one(q.dox);
}

void keep_last_hour(ReachIndex j) {
    WaterQuality last = hour_quality(24);
    const Nutrients before = nutrients_in(last, rchstor(j));
    floor_small(last, 0.000001f);
    count_traces(j, before - nutrients_in(last, rchstor(j)));
    set_reach_quality(j, last);
}

}  // namespace detail

namespace {

using detail::WaterQuality;

// Light extinction of the water, 1/m, with the shading of the algae.
float extinction(float algae_start) {
    const float chl = ai0 * algae_start;
    if (chl > 0.000001f) return lambda0 + lambda1 * chl + lambda2 * std::pow(chl, 0.66667f);
    return lambda0;
}

// Algal growth rate of the step at 20 degC, from the light (radiation
// `light`, share of the step in daylight `daylight_share`), nitrogen and
// phosphorus limitation.
float growth_rate(const WaterQuality& start, float depth, float lambda, float light, float daylight_share) {
    float light_factor = 0.0f;
    // In the dark there is no growth; a depth or extinction of 0 gives the
    // limit of a thin film, I / (k_l + I).
    if (light > 0.0f && k_l + light > 0.0f) {
        const float optical_depth = depth * lambda;
        if (optical_depth > 0.000001f)
            light_factor = daylight_share * (1.0f / optical_depth) *
                           std::log((k_l + light) / (k_l + light * std::exp(-optical_depth)));
        else
            light_factor = daylight_share * light / (k_l + light);
    }
    const float nitrogen = start.ammonian + start.nitraten;
    const float n_factor = nitrogen + k_n > 0.0f ? nitrogen / (nitrogen + k_n) : 0.0f;
    const float p_factor = start.disolvp + k_p > 0.0f ? start.disolvp / (start.disolvp + k_p) : 0.0f;
    switch (igropt) {
        case 1: return mumax * light_factor * n_factor * p_factor;
        case 2: return mumax * light_factor * std::min(n_factor, p_factor);
        case 3:
            if (n_factor > 0.000001f && p_factor > 0.000001f)
                return mumax * light_factor * 2.0f / (1.0f / n_factor + 1.0f / p_factor);
            return 0.0f;
        default: return 0.0f;
    }
}

// Rates of reach j at the water temperature t.
struct Rates {
    float mu, rho, rs1, rk1, rk2, rk3, rk4, beta1, beta2, bc3, bc4, rs2, rs3, rs4, rs5;
};

Rates rates_at(ReachIndex j, float t, float mu20, float oxygen_factor) {
    // The temperature factors thk^(t - 20) of the five coefficients thk, each
    // taken once: a rate is its value at 20 deg C times its factor (theta).
    const float f1024 = std::pow(1.024f, t - 20.0f);
    const float f1047 = std::pow(1.047f, t - 20.0f);
    const float f1060 = std::pow(1.060f, t - 20.0f);
    const float f1074 = std::pow(1.074f, t - 20.0f);
    const float f1083 = std::pow(1.083f, t - 20.0f);
    Rates r;
    r.mu = mu20 * f1047;
    r.rho = rhoq * f1047;
    r.rs1 = rs1(j) * f1024;
    r.rk1 = rk1(j) * f1047;
    r.rk2 = rk2(j) * f1024;
    r.rk3 = rk3(j) * f1024;
    r.rk4 = rk4(j) * f1060;
    r.beta1 = bc1(j) * oxygen_factor * f1083;
    r.beta2 = bc2(j) * oxygen_factor * f1047;
    r.bc3 = bc3(j) * f1047;
    r.bc4 = bc4(j) * f1047;
    r.rs2 = rs2(j) * f1074;
    r.rs3 = rs3(j) * f1074;
    r.rs4 = rs4(j) * f1024;
    r.rs5 = rs5(j) * f1024;
    return r;
}

// Oxygen that reaeration brings over one step, mg/L: the rate per step times
// the deficit below saturation. Reaeration moves the oxygen toward
// saturation and never past it, so a rate above 1 per step (the usual rk2 of
// 50 a day in a daily step, or 2 an hour in an hourly one) closes the deficit
// instead of overshooting it, which would leave the water many times
// saturated, or, from above saturation, below it.
float reaeration(float rate, float saturation, float oxygen) {
    return std::min(rate, 1.0f) * (saturation - oxygen);
}

// The step of the daily and hourly kinetics after mixing (watqual and
// hhwatqual). The benthic sources and the settling are per m of depth; a flow
// with no depth from the water routing (a reach of no width) takes 1 mm.
WaterQuality transform(const WaterQuality& s, const Rates& r, float depth, float saturation) {
    const float d = std::max(depth, 0.001f);
    WaterQuality n;
    n.algae = s.algae + r.mu * s.algae - r.rho * s.algae - (r.rs1 / d) * s.algae;
    n.cbod = s.cbod - (r.rk1 + r.rk3) * s.cbod;
    n.dox = s.dox + (ai3 * r.mu - ai4 * r.rho) * s.algae + reaeration(r.rk2, saturation, s.dox) - r.rk1 * s.cbod -
            r.rk4 / (1000.0f * d) - ai5 * r.beta1 * s.ammonian - ai6 * r.beta2 * s.nitriten;
    n.organicn = s.organicn + ai1 * r.rho * s.algae - r.bc3 * s.organicn - r.rs4 * s.organicn;
    const float uptake_share =
        p_n * s.ammonian / ((1.0f - p_n) * s.nitraten + p_n * s.ammonian + 0.000001f);
    n.ammonian = s.ammonian + r.bc3 * s.organicn - r.beta1 * s.ammonian + r.rs3 / (1000.0f * d) -
                 uptake_share * ai1 * r.mu * s.algae;
    n.nitriten = s.nitriten + r.beta1 * s.ammonian - r.beta2 * s.nitriten;
    n.nitraten = s.nitraten + r.beta2 * s.nitriten - (1.0f - uptake_share) * ai1 * r.mu * s.algae;
    n.organicp = s.organicp + ai2 * r.rho * s.algae - r.bc4 * s.organicp - r.rs5 * s.organicp;
    n.disolvp = s.disolvp + r.bc4 * s.organicp + r.rs2 / (1000.0f * d) - ai2 * r.mu * s.algae;
    return n;
}

// The N and P that the kinetics of one step move across the water's
// boundaries, from the rates and the start concentrations s of `water` m3:
// organic N and P settling to the bed, the benthic sources of ammonium and
// dissolved P (per m of depth, as in the step), and the algae's uptake less
// their release by respiration; with algae `algae` (the start value, or the
// value the step takes in its place).
void count_kinetics(ReachIndex j, const WaterQuality& s, float algae, const Rates& r, float depth, float water) {
    const float kg = water / 1000.0f;
    rch_nsetl_run(j) += r.rs4 * s.organicn * kg;
    rch_psetl_run(j) += r.rs5 * s.organicp * kg;
    rch_nbed_run(j) += r.rs3 / (1000.0f * depth) * kg;
    rch_pbed_run(j) += r.rs2 / (1000.0f * depth) * kg;
    rch_nalg_run(j) += ai1 * (r.mu - r.rho) * algae * kg;
    rch_palg_run(j) += ai2 * (r.mu - r.rho) * algae * kg;
}

void clear_reach(ReachIndex j) {
    detail::set_reach_quality(j, WaterQuality{});
    soxy = 0.0f;
}

// The oxygen saturation of the day (soxy) at water temperature t, degrees C;
// the rates of water at or below freezing are taken at 0.1 degrees.
void saturate_day(float& t) {
    soxy = detail::oxygen_saturation(t);
    if (t <= 0.0f) t = 0.1f;
    if (soxy < 0.000001f) soxy = 0.0f;
}

// The factor by which dissolved oxygen limits the rates, 1 - exp(-0.6 dox),
// with the dissolved oxygen held within 0.001 and 30 mg/L.
float oxygen_limit(float& dox) {
    if (dox <= 0.001f) {
        dox = 0.001f;
        return 0.00059980154f;
    }
    if (dox > 30.0f) {
        dox = 30.0f;
        return 1.0f;
    }
    return 1.0f - std::exp(-0.6f * dox);
}

}  // namespace

void watqual() {
    const ReachIndex j(inum1);
    const std::int32_t k1 = detail::weather_hru(j);
    const float routed = 1.0f - rnum1;
    const float inflow_water = routed * varoute(2, inum2);
    const float water = inflow_water + rchwtr;
    const detail::Nutrients held = detail::routed_nutrients(inum2, routed) +
                                   detail::nutrients_in(detail::reach_quality(j), rchwtr);
    if (!(rtwtr / 86400.0f > 0.01f && inflow_water > 0.0001f)) {
        detail::count_cleared(j, held);
        clear_reach(j);
        return;
    }

    rch_cbod(j) = std::max(rch_cbod(j), 0.000001f);
    const WaterQuality in = detail::inflow_quality(inflow_water, inum2, routed);
    WaterQuality start = detail::mix(in, inflow_water, detail::reach_quality(j), rchwtr);
    if (start.organicn < 0.000001f) start.organicn = 0.0f;
    detail::count_traces(j, held - detail::nutrients_in(start, water));

    float t = 5.0f + 0.75f * tmpav(k1);
    saturate_day(t);
    const float oxygen_factor = oxygen_limit(start.dox);

    // The daily step after mixing takes the extinction of clear water as the
    // most the water can have: the self-shading of the algae does not count
    // here (the step on the stored water and the hourly step add it).
    const float lambda = std::min(lambda0, extinction(start.algae));
    const float light = dayl(k1) > 0.0f ? hru_ra(k1) * tfact / dayl(k1) : 0.0f;
    const float daylight_share = 0.92f * dayl(k1) / 24.0f;
    const float mu20 = growth_rate(start, rchdep, lambda, light, daylight_share);

    const Rates r = rates_at(j, t, mu20, oxygen_factor);
    WaterQuality result = transform(start, r, rchdep, soxy);
    count_kinetics(j, start, start.algae, r, std::max(rchdep, 0.001f), water);
    const detail::Nutrients transformed = detail::nutrients_in(result, water);
    if (result.algae < 0.000001f) result.algae = 0.0f;
    result.chlora = result.algae * ai0 / 1000.0f;
    detail::floor_small(result, 0.000001f);
    detail::count_traces(j, transformed - detail::nutrients_in(result, water));
    detail::carry_to_final_water(j, result, water, rttlc, rtwtr + rchstor(j));
    detail::set_reach_quality(j, result);
}

void watqual2() {
    const ReachIndex j(inum1);
    const std::int32_t k1 = detail::weather_hru(j);
    const float routed = 1.0f - rnum1;
    const float inflow_water = routed * varoute(2, inum2);
    const detail::Nutrients inflow = detail::routed_nutrients(inum2, routed);
    const detail::Nutrients stored = detail::nutrients_in(detail::reach_quality(j), rchwtr);
    if (!(rtwtr / 86400.0f > 0.01f && inflow_water > 0.001f)) {
        detail::count_cleared(j, inflow + stored);
        clear_reach(j);
        return;
    }

    WaterQuality s = detail::reach_quality(j);
    float t = wattemp(j);
    saturate_day(t);
    const float oxygen_factor = oxygen_limit(s.dox);

    const float lambda = extinction(s.algae);
    const float light = dayl(k1) > 0.0f ? hru_ra(k1) * tfact / dayl(k1) : 0.00001f;
    const float daylight_share = 0.92f * dayl(k1) / 24.0f;
    const float d = rchdep;
    const float mu20 = growth_rate(s, d, lambda, light, daylight_share);
    const Rates r = rates_at(j, t, mu20, oxygen_factor);

    WaterQuality n;
    // Settling never takes more than the algae there are; a flow without
    // depth settles them all.
    const float settling = d > 0.0f ? std::min(r.rs1 / d, 1.0f) : 1.0f;
    n.algae = std::max(s.algae + r.mu * s.algae - r.rho * s.algae - settling * s.algae, 0.00001f);
    n.cbod = std::max(s.cbod - (r.rk1 + r.rk3) * s.cbod, 0.00001f);

    float algae_start = s.algae;
    float oxygen = s.dox + reaeration(r.rk2, soxy, s.dox) - r.rk1 * s.cbod;
    if (algae_start > 0.001f)
        oxygen += (ai3 * r.mu - ai4 * r.rho) * algae_start;
    else
        algae_start = 0.001f;
    if (d > 0.001f) oxygen -= r.rk4 / (1000.0f * d);
    float ammonium_start = s.ammonian;
    if (ammonium_start > 0.001f)
        oxygen -= ai5 * r.beta1 * ammonium_start;
    else
        ammonium_start = 0.001f;
    float nitrite_start = s.nitriten;
    if (nitrite_start > 0.001f)
        oxygen -= ai6 * r.beta2 * nitrite_start;
    else
        nitrite_start = 0.001f;
    n.dox = std::max(oxygen, 0.00001f);

    // The benthic sources per m of depth; a flow without depth takes 1 mm.
    const float benthic_depth = std::max(d, 0.001f);
    n.organicn = std::max(s.organicn + ai1 * r.rho * algae_start - r.bc3 * s.organicn - r.rs4 * s.organicn, 0.00001f);
    const float uptake_share =
        p_n * ammonium_start / ((1.0f - p_n) * s.nitraten + p_n * ammonium_start + 0.000001f);
    // Traces of ammonium and nitrite count as 0.001 mg/L from here on.
    n.ammonian = ammonium_start + r.bc3 * s.organicn - r.beta1 * ammonium_start + r.rs3 / (1000.0f * benthic_depth) -
                 uptake_share * ai1 * r.mu * algae_start;
    n.nitriten = nitrite_start + r.beta1 * ammonium_start - r.beta2 * nitrite_start;
    n.nitraten = s.nitraten + r.beta2 * nitrite_start - (1.0f - uptake_share) * ai1 * r.mu * algae_start;
    n.organicp = s.organicp + ai2 * r.rho * algae_start - r.bc4 * s.organicp - r.rs5 * s.organicp;
    n.disolvp = s.disolvp + r.bc4 * s.organicp + r.rs2 / (1000.0f * benthic_depth) - ai2 * r.mu * algae_start;
    auto floor_one = [](float& value) {
        if (value < 0.000001f) value = 0.0f;
    };
    floor_one(n.ammonian);
    floor_one(n.nitriten);
    floor_one(n.nitraten);
    floor_one(n.organicp);
    floor_one(n.disolvp);
    // What the kinetics moved across the water's boundaries; the rest of the
    // change is what the floors and the stand-in traces of ammonium and
    // nitrite dropped or added.
    count_kinetics(j, s, algae_start, r, benthic_depth, rchwtr);
    const detail::Nutrients moved = {
        r.rs3 / (1000.0f * benthic_depth) * rchwtr / 1000.0f - r.rs4 * s.organicn * rchwtr / 1000.0f -
            ai1 * (r.mu - r.rho) * algae_start * rchwtr / 1000.0f,
        r.rs2 / (1000.0f * benthic_depth) * rchwtr / 1000.0f - r.rs5 * s.organicp * rchwtr / 1000.0f -
            ai2 * (r.mu - r.rho) * algae_start * rchwtr / 1000.0f};
    detail::count_traces(j, stored + moved - detail::nutrients_in(n, rchwtr));

    // The transformed stored water takes in the day's untransformed inflow.
    const WaterQuality in = detail::inflow_quality(inflow_water, inum2, routed);
    WaterQuality mixed = detail::mix(in, inflow_water, n, rchwtr);
    mixed.chlora = mixed.algae * ai0 / 1000.0f;
    const float water = inflow_water + rchwtr;
    detail::count_traces(j, inflow + detail::nutrients_in(n, rchwtr) - detail::nutrients_in(mixed, water));
    detail::carry_to_final_water(j, mixed, water, rttlc, rtwtr + rchstor(j));
    detail::set_reach_quality(j, mixed);

    wattemp(j) = (rchwtr * t + varoute(1, inum2) * inflow_water) / (rchwtr + inflow_water);
}

void hhwatqual() {
    const ReachIndex j(inum1);
    const std::int32_t k1 = detail::weather_hru(j);
    const float routed = 1.0f - rnum1;
    WaterQuality stored = detail::reach_quality(j);
    for (int hour = 1; hour <= 24; ++hour) {
        const float inflow_water = routed * hhvaroute(2, inum2, hour);
        const float water = inflow_water + hrchwtr(hour);
        const detail::Nutrients held = detail::routed_hour_nutrients(inum2, hour, routed) +
                                       detail::nutrients_in(stored, hrchwtr(hour));
        if (!(hrtwtr(hour) / 3600.0f > 0.01f)) {
            detail::count_cleared(j, held);
            detail::set_hour_quality(hour, WaterQuality{});
            soxy = 0.0f;
            stored = WaterQuality{};
            continue;
        }
        WaterQuality in = detail::hourly_inflow_quality(inflow_water, inum2, hour, routed);
        detail::floor_small(in, 0.000001f);
        WaterQuality start = detail::mix(in, inflow_water, stored, hrchwtr(hour));
        detail::floor_small(start, 0.000001f);
        detail::count_traces(j, held - detail::nutrients_in(start, water));

        float oxygen_factor = 0.0f;
        if (start.dox < 0.000001f)
            start.dox = 0.0f;
        else
            oxygen_factor = 1.0f - std::exp(-0.6f * start.dox);

        float t = 5.0f + 0.75f * tmpav(k1);
        soxy = detail::oxygen_saturation(t);
        if (t <= 0.0f) t = 0.1f;
        if (soxy < 0.0f) soxy = 0.0f;

        const float lambda = extinction(start.algae);
        const float light = frad(k1, hour) * hru_ra(k1) * tfact;
        const float mu20 = growth_rate(start, hdepth(hour), lambda, light, 1.0f);
        const Rates r = rates_at(j, t, mu20, oxygen_factor);
        WaterQuality result = transform(start, r, hdepth(hour), soxy);
        count_kinetics(j, start, start.algae, r, std::max(hdepth(hour), 0.001f), water);
        const detail::Nutrients transformed = detail::nutrients_in(result, water);
        if (result.algae < 0.0f) result.algae = 0.0f;
        result.chlora = result.algae * ai0 / 1000.0f;
        auto not_negative = [](float& value) { value = std::max(value, 0.0f); };
        not_negative(result.cbod);
        not_negative(result.dox);
        not_negative(result.organicn);
        not_negative(result.ammonian);
        not_negative(result.nitriten);
        not_negative(result.nitraten);
        not_negative(result.organicp);
        not_negative(result.disolvp);
        detail::floor_small(result, 0.000001f);
        detail::count_traces(j, transformed - detail::nutrients_in(result, water));
        detail::carry_to_final_water(j, result, water, hrttlc(hour), hrtwtr(hour) + hhstor(hour));
        if (soxy < 0.000001f) soxy = 0.0f;
        detail::set_hour_quality(hour, result);
        stored = result;
    }
    detail::keep_last_hour(j);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void watqual_() { tavisk::watqual(); }
extern "C" TAVISK_EXPORT void watqual2_() { tavisk::watqual2(); }
extern "C" TAVISK_EXPORT void hhwatqual_() { tavisk::hhwatqual(); }
