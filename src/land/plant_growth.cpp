// One day of growth of the plant of the current HRU: water uptake by the
// roots, heat units and the five stresses, biomass, leaf area, canopy height,
// root fraction, nitrogen and phosphorus uptake with the fixation of legumes,
// harvest index, and dormancy by day length.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "land/land.hpp"
#include "platform/export.hpp"
#include "platform/hru_column.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// Plant classes of the crop database.
constexpr std::int32_t warm_annual_legume = 1;
constexpr std::int32_t cool_annual_legume = 2;
constexpr std::int32_t perennial_legume = 3;
constexpr std::int32_t warm_annual = 4;
constexpr std::int32_t cool_annual = 5;
constexpr std::int32_t perennial = 6;
constexpr std::int32_t trees = 7;

std::int32_t current_plant(HruIndex hru) { return idplt(nro(hru), icr(hru), hru); }

bool is_legume(std::int32_t plant_class) { return plant_class >= warm_annual_legume && plant_class <= perennial_legume; }

// The share of the age of a tree stand in its years to maturity: biomass,
// leaf area and height of the stand grow with it. A stand older than its
// years to maturity (an age given at planting) is a mature stand.
float tree_age_ratio(HruIndex hru, std::int32_t plant) {
    if (mat_yrs(plant) < 1) return 1.0f;
    const float ratio = static_cast<float>(curyr_mat(hru)) / static_cast<float>(mat_yrs(plant));
    return std::min(ratio, 1.0f);
}

// Cumulative demand of an uptake distributed exponentially over the root
// zone, from the surface down to depth, normalised by 1 - exp(-distribution).
// Without roots (root depth 0.01 mm or less) the whole demand is met at the
// surface.
float demand_to_depth(float demand, float distribution, float normaliser, float depth) {
    if (sol_rd <= 0.01f) return demand / normaliser;
    return demand * (1.0f - std::exp(-distribution * depth / sol_rd)) / normaliser;
}

// Takes a nutrient demand from the layers of the root zone, each layer giving
// at most what it holds; returns the uptake.
float layer_uptake(HruIndex hru, HruArray<float, 2>& pool, float demand, float distribution, float normaliser) {
    float uptake = 0.0f;
    const std::int32_t layers = sol_nly(hru);
    const HruColumn layer_depth(sol_z, layers, hru);
    const HruColumn layer_pool(pool, layers, hru);
    for (std::int32_t layer = 1; layer <= layers; ++layer) {
        const bool last = layer_depth(layer) >= sol_rd;
        const float depth = last ? sol_rd : layer_depth(layer);
        float taken = demand_to_depth(demand, distribution, normaliser, depth) - uptake;
        taken = std::min(taken, layer_pool(layer));
        layer_pool(layer) -= taken;
        uptake += taken;
        if (last) break;
    }
    return uptake;
}

}  // namespace

void swu() {
    const HruIndex hru(ihru);
    const std::int32_t plant = current_plant(hru);
    const std::int32_t plant_class = plant >= 1 ? idc(plant) : 0;

    // Annuals root deeper as their season advances; perennials and trees
    // hold their roots through the whole profile.
    if (plant_class == perennial_legume || plant_class == perennial || plant_class == trees) {
        sol_rd = sol_zmx(hru);
    } else {
        sol_rd = std::min(2.5f * phuacc(hru) * sol_zmx(hru), sol_zmx(hru));
        if (sol_rd < 10.0f) sol_rd = 10.0f;
    }

    if (ep_max <= 0.01f) {
        strsw(hru) = 1.0f;
        return;
    }

    // Aeration stress of a soil wetter than field capacity. A profile that
    // holds no more water at saturation than at field capacity (a soil with
    // no drainable porosity) is saturated as soon as it is above field
    // capacity: the stress curve's limit, no aeration at all.
    if (sol_sw(hru) > sol_sumfc(hru)) {
        const float drainable = sol_sumul(hru) - sol_sumfc(hru);
        if (drainable > 0.0f) {
            const float x = (sol_sw(hru) - sol_sumfc(hru)) / drainable;
            strsa(hru) = 1.0f - x / (x + std::exp(0.176f - 4.544f * x));
        } else {
            strsa(hru) = 0.0f;
        }
    } else {
        strsa(hru) = 1.0f;
    }

    // Uptake layer by layer; a layer that cannot meet its share passes the
    // shortfall on, in part (epco), to the layers below.
    ep_day = 0.0f;
    float demand_above = 0.0f;
    const std::int32_t layers = sol_nly(hru);
    const float compensation = epco(hru);
    const HruColumn layer_depth(sol_z, layers, hru);
    const HruColumn layer_water(sol_st, layers, hru);
    for (std::int32_t layer = 1; layer <= layers; ++layer) {
        const bool last = layer_depth(layer) >= sol_rd;
        const float depth = last ? sol_rd : layer_depth(layer);
        const float demand = demand_to_depth(ep_max, ubw, uobw, depth);
        float uptake = demand - demand_above + (demand_above - ep_day) * compensation;
        uptake = std::min(uptake, layer_water(layer));
        layer_water(layer) = std::max(1.0e-6f, layer_water(layer) - uptake);
        ep_day += uptake;
        demand_above = demand;
        if (last) break;
    }

    float profile = 0.0f;
    for (std::int32_t layer = 1; layer <= layers; ++layer) profile += layer_water(layer);
    sol_sw(hru) = profile;
    strsw(hru) = ep_day / ep_max;
}

void tstr() {
    const HruIndex hru(ihru);
    const std::int32_t plant = current_plant(hru);
    const float temperature = tmpav(hru);
    float above_base = temperature - t_base(plant);
    if (above_base <= 0.0f) {
        strstmp(hru) = 0.0f;
        return;
    }
    if (temperature > t_opt(plant)) above_base = 2.0f * t_opt(plant) - t_base(plant) - temperature;
    const float ratio = (t_opt(plant) - temperature) / (above_base + 1.0e-6f);
    const float x = ratio * ratio;
    strstmp(hru) = (x <= 200.0f && above_base > 0.0f) ? std::exp(-0.1054f * x) : 0.0f;
    // A night far colder than the year's mean stops growth.
    if (tmn(hru) <= tmp_an(hru_sub(hru)) - 15.0f) strstmp(hru) = 0.0f;
}

void nuts(float u1, float u2, float& uu) {
    const float x = 200.0f * (u1 / (u2 + 0.0001f) - 0.5f);
    if (x <= 0.0f)
        uu = 0.0f;
    else if (x < 99.0f)
        uu = x / (x + std::exp(3.535f - 0.02597f * x));
    else
        uu = 1.0f;
    if (u2 <= 1.0e-6f) uu = 1.0f;
}

void nfix() {
    const HruIndex hru(ihru);
    fixn = 0.0f;
    if (uno3d <= nplnt(hru)) return;
    const float shortfall = uno3d - nplnt(hru);

    // Soil water factor. A profile with no water at field capacity has its
    // factor from whether it holds any water at all.
    float water_factor = 0.0f;
    if (sol_sumfc(hru) > 0.0f)
        water_factor = sol_sw(hru) / (0.85f * sol_sumfc(hru));
    else if (sol_sw(hru) > 0.0f)
        water_factor = 1.0f;

    float nitrate_factor = 1.0f;
    if (sol_nly(hru) >= 1) {
        float nitrate = 0.0f;
        for (std::int32_t layer = 1; layer <= sol_nly(hru); ++layer) nitrate += sol_no3(layer, hru);
        if (nitrate > 300.0f)
            nitrate_factor = 0.0f;
        else if (nitrate > 100.0f)
            nitrate_factor = 1.5f - 0.0005f * nitrate;
    }

    const float stage = phuacc(hru);
    float stage_factor = 0.0f;
    if (stage > 0.15f && stage <= 0.30f)
        stage_factor = 6.67f * stage - 1.0f;
    else if (stage > 0.30f && stage <= 0.55f)
        stage_factor = 1.0f;
    else if (stage > 0.55f && stage <= 0.75f)
        stage_factor = 3.75f - 5.0f * stage;

    fixn = std::max(0.0f, std::min({1.0f, water_factor, nitrate_factor}) * stage_factor) * shortfall;
    fixn = fixco * std::min(6.0f, fixn) + (1.0f - fixco) * shortfall;
    fixn = std::min(fixn, shortfall);
    fixn = std::min(fixn, nfixmx);
    if (curyr > nyskip) wshd_fixn += fixn * hru_dafr(hru);
}

void nup() {
    const HruIndex hru(ihru);
    const std::int32_t plant = current_plant(hru);
    const float stage = phuacc(hru);
    fixn = 0.0f;

    pltfr_n(hru) = (pltnfr(1, plant) - pltnfr(3, plant)) *
                       (1.0f - stage / (stage + std::exp(bio_n1(plant) - bio_n2(plant) * stage))) +
                   pltnfr(3, plant);
    const float optimal = std::max(pltfr_n(hru) * bio_ms(hru), plantn(hru));
    uno3d = std::min(4.0f * pltnfr(3, plant) * bioday, optimal - plantn(hru));

    strsn(hru) = 1.0f;
    if (uno3d < 1.0e-6f) return;

    nplnt(hru) = layer_uptake(hru, sol_no3, uno3d, n_updis, uobn);
    if (nplnt(hru) < 0.0f) nplnt(hru) = 0.0f;

    const bool legume = is_legume(idc(plant));
    if (legume) nfix();
    nplnt(hru) += fixn;
    plantn(hru) += nplnt(hru);

    if (legume) {
        strsn(hru) = 1.0f;
        return;
    }
    nuts(plantn(hru), optimal, strsn(hru));
    const float met = uno3d > 1.0e-5f ? nplnt(hru) / uno3d : 1.0f;
    strsn(hru) = std::min(1.0f, std::max(strsn(hru), met));
}

void npup() {
    const HruIndex hru(ihru);
    const std::int32_t plant = current_plant(hru);
    const float stage = phuacc(hru);

    pltfr_p(hru) = (pltpfr(1, plant) - pltpfr(3, plant)) *
                       (1.0f - stage / (stage + std::exp(bio_p1(plant) - bio_p2(plant) * stage))) +
                   pltpfr(3, plant);
    const float optimal = std::max(pltfr_p(hru) * bio_ms(hru), plantp(hru));
    const float demand = 1.5f * std::min(4.0f * pltpfr(3, plant) * bioday, optimal - plantp(hru));

    strsp(hru) = 1.0f;
    if (demand < 1.0e-6f) return;

    pplnt(hru) = layer_uptake(hru, sol_solp, demand, p_updis, uobp);
    if (pplnt(hru) < 0.0f) pplnt(hru) = 0.0f;
    plantp(hru) += pplnt(hru);
    nuts(plantp(hru), optimal, strsp(hru));
    if (curyr > nyskip) wshd_pup += pplnt(hru) * hru_dafr(hru);
}

void grow() {
    const HruIndex hru(ihru);
    if (idorm(hru) == 1) return;
    const std::int32_t plant = current_plant(hru);
    const std::int32_t plant_class = idc(plant);

    const float heat_units = phu_plt(nro(hru), icr(hru), hru);
    if (heat_units > 0.1f) phuacc(hru) += std::max(0.0f, (tmpav(hru) - t_base(plant)) / heat_units);
    if (phuacc(hru) > 1.0f) return;

    tstr();

    bioday = std::max(0.0f, 0.5f * hru_ra(hru) * (1.0f - std::exp(-ext_coef(plant) * (laiday(hru) + 0.05f))) *
                                bio_e(plant));

    nup();
    npup();

    if (plant_class >= warm_annual && plant_class <= trees && auto_nstrs(hru) > 0.0f) anfert();

    float reg = std::min({strsw(hru), strstmp(hru), strsn(hru), strsp(hru), strsa(hru)});
    reg = std::clamp(reg, 0.0f, 1.0f);
    const float target = bio_targ(nro(hru), icr(hru), hru);
    if (target > 0.01f) {
        reg = 1.0f;
        bioday = bioday * (target - bio_ms(hru)) / target;
    }

    bio_ms(hru) += bioday * reg;
    float age_ratio = 1.0f;
    if (plant_class == trees) {
        age_ratio = tree_age_ratio(hru, plant);
        if (mat_yrs(plant) >= 1) bio_ms(hru) = std::min(bio_ms(hru), bmx_trees(plant) * age_ratio);
    }
    if (bio_ms(hru) < 0.0f) bio_ms(hru) = 0.0f;

    const float stage = phuacc(hru);
    rwt(hru) = 0.4f - 0.2f * stage;

    const float development = stage / (stage + std::exp(leaf1(plant) - leaf2(plant) * stage));
    const float development_before = laimxfr(hru);
    laimxfr(hru) = development;

    cht(hru) = plant_class == trees ? chtmx(plant) * age_ratio : chtmx(plant) * std::sqrt(development);

    if (stage > dlai(plant)) {
        laiday(hru) = (1.0f - stage) * olai(hru) / (1.0f - dlai(plant));
    } else {
        float largest = blai(plant);
        if (plant_class == trees) largest *= age_ratio;
        const float now = std::min(laiday(hru), largest);
        laiday(hru) = std::min(largest, now + (development - development_before) * largest *
                                                   (1.0f - std::exp(5.0f * (now - largest))) * std::sqrt(reg));
        olai(hru) = laiday(hru);
        lai_yrmx(hru) = std::max(lai_yrmx(hru), laiday(hru));
    }
    if (laiday(hru) < 0.0f) laiday(hru) = 0.0f;

    // Water use from mid-season to the leaf decline sets the harvest index.
    if (stage > 0.5f && stage < dlai(plant)) {
        plt_et(hru) += ep_day + es_day;
        plt_pet(hru) += pet_day;
    }

    hvstiadj(hru) = hvsti(plant) * 100.0f * stage / (100.0f * stage + std::exp(11.1f - 10.0f * stage));

    if (curyr > nyskip) {
        const float weight = hru_dafr(hru);
        wshd_wstrs += (1.0f - strsw(hru)) * weight;
        wshd_tstrs += (1.0f - strstmp(hru)) * weight;
        wshd_pstrs += (1.0f - strsp(hru)) * weight;
        wshd_nstrs += (1.0f - strsn(hru)) * weight;
    }
}

void dormant() {
    const HruIndex hru(ihru);
    const std::int32_t plant = current_plant(hru);
    const std::int32_t plant_class = idc(plant);
    const float margin = dayl(hru) - dormhr(hru);
    const float shortest = daylmn(hru_sub(hru));

    if (idorm(hru) == 0 && margin < shortest) {
        if (plant_class == cool_annual_legume || plant_class == cool_annual) {
            if (phuacc(hru) < 0.75f) {
                idorm(hru) = 1;
                strsw(hru) = 1.0f;
            }
        } else if (plant_class == perennial_legume || plant_class == perennial) {
            idorm(hru) = 1;
            const float dieoff = bm_dieoff(plant);
            const float residue = dieoff * bio_ms(hru);
            sol_rsd(1, hru) = std::max(0.0f, sol_rsd(1, hru) + residue);
            sol_fon(1, hru) += dieoff * plantn(hru);
            sol_fop(1, hru) += dieoff * plantp(hru);
            bio_hv(nro(hru), icr(hru), hru) += residue;
            bio_yrms(hru) += residue / 1000.0f;
            bio_ms(hru) *= 1.0f - dieoff;
            plantn(hru) *= 1.0f - dieoff;
            plantp(hru) *= 1.0f - dieoff;
            strsw(hru) = 1.0f;
            laiday(hru) = alai_min(plant);
            phuacc(hru) = 0.0f;
        } else if (plant_class == trees) {
            idorm(hru) = 1;
            const float leaves = bio_leaf(plant) * bio_ms(hru);
            sol_rsd(1, hru) = std::max(0.0f, sol_rsd(1, hru) + leaves);
            sol_fon(1, hru) += pltfr_n(hru) * leaves;
            sol_fop(1, hru) += pltfr_p(hru) * leaves;
            bio_hv(nro(hru), icr(hru), hru) += bio_ms(hru);
            bio_yrms(hru) += bio_ms(hru) / 1000.0f;
            bio_ms(hru) *= 1.0f - bio_leaf(plant);
            plantn(hru) = 0.0f;
            plantp(hru) = 0.0f;
            strsw(hru) = 1.0f;
            laiday(hru) = alai_min(plant);
            phuacc(hru) = 0.0f;
        }
        // Warm-season annuals are harvested and killed at dormancy by the
        // crop operations.
    }

    if (idorm(hru) == 1 && margin >= shortest) {
        if (plant_class == cool_annual_legume || plant_class == perennial_legume || plant_class == cool_annual ||
            plant_class == perennial || plant_class == trees)
            idorm(hru) = 0;
    }
}

}  // namespace tavisk

extern "C" {
TAVISK_EXPORT void swu_() { tavisk::swu(); }
TAVISK_EXPORT void grow_() { tavisk::grow(); }
TAVISK_EXPORT void tstr_() { tavisk::tstr(); }
TAVISK_EXPORT void nup_() { tavisk::nup(); }
TAVISK_EXPORT void nfix_() { tavisk::nfix(); }
TAVISK_EXPORT void npup_() { tavisk::npup(); }
TAVISK_EXPORT void nuts_(float* u1, float* u2, float* uu) { tavisk::nuts(*u1, *u2, *uu); }
TAVISK_EXPORT void dormant_() { tavisk::dormant(); }
}
