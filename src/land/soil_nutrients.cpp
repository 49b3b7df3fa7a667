// The nitrogen and phosphorus cycles of the soil layers of an HRU and their
// transport out of the soil: mineralisation, residue decomposition,
// denitrification, nitrification and volatilisation, the mineral phosphorus
// equilibrium, nutrients on eroded sediment, nitrogen in rain, nitrate in
// runoff, lateral flow and percolation, soluble phosphorus, and nitrate and
// phosphorus in the shallow aquifer and its flow. All amounts in kg/ha.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "land/land.hpp"
#include "platform/export.hpp"
#include "platform/hru_column.hpp"
#include "platform/stub.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

bool after_warm_up() { return curyr > nyskip; }

// Mass of the surface layer per mm of sediment concentration: the divisor of
// the sediment loads. A soil without bulk density or depth gives no load.
float surface_soil_mass(HruIndex hru) { return sol_bd(1, hru) * sol_z(1, hru) / 100.0f; }

// Takes load from a pool; a pool that would fall below 0 is emptied and the
// load reduced by what it lacked.
void take_load(float& pool, float& load) {
    pool -= load;
    if (pool < 0.0f) {
        load += pool;
        pool = 0.0f;
    }
}

}  // namespace

void nminrl() {
    const HruIndex hru(ihru);
    const std::int32_t layers = sol_nly(hru);
    const std::int32_t plant = idplt(nro(hru), icr(hru), hru);
    const float weight = hru_dafr(hru);
    // The share of active humus that keeps the pools at the active fraction.
    const float active_to_stable = nactfr > 0.0f ? 1.0f / nactfr - 1.0f : 0.0f;

    const HruColumn layer_temperature(sol_tmp, layers, hru);
    const HruColumn layer_capacity(sol_fc, layers, hru);
    const HruColumn layer_water(sol_st, layers, hru);
    const HruColumn layer_carbon(sol_cbn, layers, hru);
    const HruColumn layer_stable(sol_orgn, layers, hru);
    const HruColumn layer_active(sol_aorgn, layers, hru);
    const HruColumn layer_nitrate(sol_no3, layers, hru);
    const HruColumn layer_humus_p(sol_orgp, layers, hru);
    const HruColumn layer_solution_p(sol_solp, layers, hru);
    const HruColumn layer_fresh_n(sol_fon, layers, hru);
    const HruColumn layer_fresh_p(sol_fop, layers, hru);
    const HruColumn layer_residue(sol_rsd, layers, hru);

    // The rate factors of the layer whose temperature and water set them;
    // the surface layer and the second share theirs, worked out once.
    std::int32_t factors_layer = 0;
    float water_factor = 0.0f;
    float temperature_factor = 0.0f;
    float combined = 0.0f;

    for (std::int32_t layer = 1; layer <= layers; ++layer) {
        // The thin surface layer takes the temperature and water of the layer
        // below it (itself in a single-layer soil).
        const std::int32_t rate_layer = layer == 1 ? std::min(2, layers) : layer;
        const float temperature = layer_temperature(rate_layer);
        if (temperature <= 0.0f) continue;

        if (rate_layer != factors_layer) {
            // A layer that holds no water at field capacity (no available
            // water capacity in the soil file) counts as dry.
            const float capacity = layer_capacity(rate_layer);
            const float wetness = capacity > 0.0f ? std::max(0.0f, layer_water(rate_layer) / capacity) : 0.0f;
            water_factor = std::clamp(0.1f + 0.9f * std::sqrt(wetness), 0.05f, 1.0f);
            temperature_factor =
                std::max(0.1f, 0.9f * temperature / (temperature + std::exp(9.93f - 0.312f * temperature)) + 0.1f);
            const float product = temperature_factor * water_factor;
            combined = product < 0.0f ? 0.0f : product > 1000000.0f ? 1000.0f : std::sqrt(product);
            factors_layer = rate_layer;
        }

        float& stable = layer_stable(layer);
        float& active = layer_active(layer);
        float& nitrate = layer_nitrate(layer);
        float& humus_p = layer_humus_p(layer);
        float& solution_p = layer_solution_p(layer);
        float& fresh_n = layer_fresh_n(layer);
        float& fresh_p = layer_fresh_p(layer);
        float& residue = layer_residue(layer);

        // Exchange between active and stable humus towards the active share
        // nactfr. With no active share at all every active humus is stable.
        float exchange = nactfr > 0.0f ? 0.00001f * (active * active_to_stable - stable) : active;
        if (exchange > 0.0f) exchange = std::min(exchange, active);
        if (exchange < 0.0f) exchange = std::max(exchange, -stable);
        stable = std::max(0.000001f, stable + exchange);
        active = std::max(0.000001f, active - exchange);

        // Mineralisation of active humus, with the phosphorus of the humus in
        // the ratio of humus P to humus N.
        const float humus_n = std::min(cmn * combined * active, active);
        float humus_min_p = stable + active > 0.000001f ? 1.4f * humus_n * humus_p / (stable + active) : 0.0f;
        humus_min_p = std::min(humus_min_p, humus_p);
        active = std::max(0.000001f, active - humus_n);
        nitrate += humus_n;
        humus_p -= humus_min_p;
        solution_p += humus_min_p;

        // Decomposition of fresh residue, in the two top layers only, slowed
        // by wide carbon-to-nutrient ratios.
        float released_n = 0.0f;
        float released_p = 0.0f;
        if (layer <= 2) {
            const float carbon = 0.58f * residue;
            float cn_factor = 1.0f;
            if (fresh_n + nitrate > 0.0001f)
                cn_factor = std::exp(-0.693f * (std::min(carbon / (fresh_n + nitrate), 500.0f) - 25.0f) / 25.0f);
            float cp_factor = 1.0f;
            if (solution_p + fresh_p > 0.0001f)
                cp_factor = std::exp(-0.693f * (std::min(carbon / (solution_p + fresh_p), 5000.0f) - 200.0f) / 200.0f);
            float rate = plant < 1 ? 0.05f : std::min({cn_factor, cp_factor, 1.0f}) * rsdco_pl(plant) * combined;
            rate = std::min(std::max(rate, decr_min), 1.0f);
            const float old_residue = std::max(0.000001f, residue);
            residue = std::max(0.0f, old_residue - rate * old_residue);
            released_n = rate * fresh_n;
            released_p = rate * std::max(0.000001f, fresh_p);
            fresh_p = std::max(0.000001f, fresh_p) - released_p;
            fresh_n = std::max(0.000001f, fresh_n) - released_n;
            nitrate += 0.8f * released_n;
            active += 0.2f * released_n;
            solution_p += 0.8f * released_p;
            humus_p += 0.2f * released_p;
        }

        // Denitrification in a wet layer, with the layer's own carbon.
        float denitrified = 0.0f;
        if (water_factor >= sdnco)
            denitrified = nitrate * (1.0f - std::exp(-cdn * temperature_factor * layer_carbon(layer)));
        nitrate -= denitrified;

        if (after_warm_up()) {
            hmntl += humus_n;
            rwntl += exchange;
            hmptl += humus_min_p;
            rmn2tl += released_n;
            rmptl += released_p;
            wdntl += denitrified;
            wshd_hmn += humus_n * weight;
            wshd_rwn += exchange * weight;
            wshd_hmp += humus_min_p * weight;
            wshd_rmn += released_n * weight;
            wshd_rmp += released_p * weight;
            wshd_dnit += denitrified * weight;
        }
    }
}

void nitvol() {
    const HruIndex hru(ihru);
    const std::int32_t layers = sol_nly(hru);
    const HruColumn layer_ammonium(sol_nh3, layers, hru);
    const HruColumn layer_temperature(sol_tmp, layers, hru);
    const HruColumn layer_capacity(sol_fc, layers, hru);
    const HruColumn layer_water(sol_st, layers, hru);
    const HruColumn layer_wilting(sol_wpmm, layers, hru);
    const HruColumn layer_depth(sol_z, layers, hru);
    const HruColumn layer_nitrate(sol_no3, layers, hru);
    for (std::int32_t layer = 1; layer <= layers; ++layer) {
        float& ammonium = layer_ammonium(layer);
        if (ammonium <= 0.0f) continue;
        const float temperature_factor = 0.41f * (layer_temperature(layer) - 5.0f) / 10.0f;
        if (temperature_factor < 0.001f) continue;

        const float capacity = layer_capacity(layer);
        const float stored = layer_water(layer);
        const float water_factor =
            stored + layer_wilting(layer) >= 0.25f * capacity + layer_wilting(layer) ? 1.0f : stored / (0.25f * capacity);

        const float top = layer == 1 ? 0.0f : layer_depth(layer - 1);
        const float middle = (top + layer_depth(layer)) / 2.0f;
        const float depth_factor = 1.0f - middle / (middle + std::exp(4.706f - 0.0305f * middle));

        const float nitrification_rate = temperature_factor * water_factor;
        const float volatilisation_rate = temperature_factor * depth_factor * 0.15f;
        const float lost = ammonium * (1.0f - std::exp(-nitrification_rate - volatilisation_rate));
        const float nitrified_share = 1.0f - std::exp(-nitrification_rate);
        const float volatilised_share = 1.0f - std::exp(-volatilisation_rate);

        float volatilised = 0.0f;
        float nitrified = 0.0f;
        if (nitrified_share + volatilised_share > 0.000001f) {
            volatilised = lost * volatilised_share / (nitrified_share + volatilised_share);
            nitrified = std::max(0.0f, lost - volatilised);
            ammonium = std::max(0.000001f, ammonium - nitrified);
        } else {
            volatilised = volatilised_share;
            nitrified = nitrified_share;
        }
        layer_nitrate(layer) += nitrified;
        ammonium = std::max(0.000001f, ammonium - volatilised);

        if (after_warm_up()) {
            wshd_voln += volatilised * hru_dafr(hru);
            wshd_nitn += nitrified * hru_dafr(hru);
        }
    }
}

void pminrl() {
    const HruIndex hru(ihru);
    // Ratio of active mineral to solution P at equilibrium. An availability
    // index of 1 or more would put all mineral P in solution without limit:
    // it is held just below 1.
    const float availability = std::clamp(psp, 0.0f, 0.9999f);
    const float ratio = availability / (1.0f - availability);
    const float weight = hru_dafr(hru);

    const std::int32_t layers = sol_nly(hru);
    const HruColumn layer_solution(sol_solp, layers, hru);
    const HruColumn layer_active(sol_actp, layers, hru);
    const HruColumn layer_stable(sol_stap, layers, hru);
    for (std::int32_t layer = 1; layer <= layers; ++layer) {
        float& solution = layer_solution(layer);
        float& active = layer_active(layer);
        float& stable = layer_stable(layer);

        float to_active = solution - active * ratio;
        if (to_active > 0.0f) to_active *= 0.1f;
        to_active = std::min(to_active, solution);

        float to_stable = 0.0006f * (4.0f * active - stable);
        if (to_stable < 0.0f) to_stable *= 0.1f;
        to_stable = std::min(to_stable, active);

        // The active pool gives no more than it holds to the solution and
        // the stable pool together (an availability index above one half
        // would ask for more).
        if (to_active < 0.0f) to_active = std::max(to_active, -(active - to_stable));

        stable = std::max(0.0f, stable + to_stable);
        active = std::max(0.0f, active - to_stable + to_active);
        solution = std::max(0.0f, solution - to_active);

        if (after_warm_up()) {
            roctl += to_stable;
            rmp1tl += to_active;
            wshd_pas += to_stable * weight;
            wshd_pal += to_active * weight;
        }
    }
}

void enrsb(std::int32_t iwave) {
    if (iwave != 0) not_built("enrsb for a level other than the HRU");
    const HruIndex hru(ihru);
    if (sedyld(hru) < 0.0001f) sedyld(hru) = 0.0f;
    const float concentration = 0.1f * sedyld(hru) / (hru_ha(hru) * surfq(hru) + 0.000001f);
    enratio = concentration <= 0.000001f ? 0.0f : std::min(3.5f, 0.78f * std::pow(concentration, -0.2468f));
}

void orgn(std::int32_t iwave) {
    if (iwave != 0) not_built("orgn for a level other than the HRU");
    const HruIndex hru(ihru);
    float& stable = sol_orgn(1, hru);
    float& active = sol_aorgn(1, hru);
    float& fresh = sol_fon(1, hru);
    const float total = stable + active + fresh;
    const float enrichment = erorgn(hru) > 0.001f ? erorgn(hru) : enratio;

    const float soil_mass = surface_soil_mass(hru);
    if (soil_mass <= 0.0f || hru_ha(hru) <= 0.0f) {
        sedorgn(hru) = 0.0f;
        return;
    }
    sedorgn(hru) = 0.001f * total * enrichment / soil_mass * sedyld(hru) / hru_ha(hru);

    if (total > 0.000001f) {
        float from_stable = stable / total * sedorgn(hru);
        float from_active = active / total * sedorgn(hru);
        float from_fresh = fresh / total * sedorgn(hru);
        take_load(stable, from_stable);
        take_load(active, from_active);
        take_load(fresh, from_fresh);
        sedorgn(hru) = from_stable + from_active + from_fresh;
    }
}

void psed(std::int32_t iwave) {
    if (iwave != 0) not_built("psed for a level other than the HRU");
    const HruIndex hru(ihru);
    float& humus = sol_orgp(1, hru);
    float& fresh = sol_fop(1, hru);
    float& active = sol_actp(1, hru);
    float& stable = sol_stap(1, hru);

    const float organic = humus + fresh;
    const float total = organic + active + stable;
    float organic_share = 0.0f;
    float active_share = 0.0f;
    float stable_share = 0.0f;
    if (total > 0.001f) {
        organic_share = organic / total;
        active_share = active / total;
        stable_share = stable / total;
    }
    const float enrichment = erorgp(hru) > 0.001f ? erorgp(hru) : enratio;

    const float soil_mass = surface_soil_mass(hru);
    float load = 0.0f;
    if (soil_mass > 0.0f && hru_ha(hru) > 0.0f)
        load = 0.001f * total * enrichment / soil_mass * sedyld(hru) / hru_ha(hru);
    sedorgp(hru) = load * organic_share;
    sedminpa(hru) = load * active_share;
    sedminps(hru) = load * stable_share;

    if (organic > 0.001f) {
        float from_humus = sedorgp(hru) * humus / organic;
        float from_fresh = sedorgp(hru) * fresh / organic;
        take_load(humus, from_humus);
        take_load(fresh, from_fresh);
        sedorgp(hru) = from_humus + from_fresh;
    }
    take_load(active, sedminpa(hru));
    take_load(stable, sedminps(hru));
}

void nrain() {
    const HruIndex hru(ihru);
    const std::int32_t sub = hru_sub(hru);
    // Concentrations in mg/L times the rain in mm give kg/ha with 0.01.
    no3pcp = rcn_sub(sub) * 0.01f * precipday;
    sol_no3(1, hru) += no3pcp;
    sol_nh3(1, hru) += rammo_sub(sub) * 0.01f * precipday;
    if (after_warm_up()) wshd_raino3 += no3pcp * hru_dafr(hru);
}

void nlch() {
    const HruIndex hru(ihru);
    const std::int32_t layers = sol_nly(hru);
    const float surface_runoff = surfq(hru);
    const float anion_share = anion_excl(hru);
    const std::int32_t drain_layer = ldrain(hru);
    float& lateral_nitrate = latno3(hru);
    const HruColumn layer_nitrate(sol_no3, layers, hru);
    const HruColumn layer_percolation(sol_prk, layers, hru);
    const HruColumn layer_lateral(flat, layers, hru);
    const HruColumn layer_porosity(sol_ul, layers, hru);
    float carried = 0.0f;

    for (std::int32_t layer = 1; layer <= layers; ++layer) {
        float& nitrate = layer_nitrate(layer);
        nitrate += carried;
        if (nitrate < 0.000001f) nitrate = 0.0f;

        const float runoff = layer == 1 ? surface_runoff : 0.0f;
        const float percolation = layer_percolation(layer);
        const float lateral = layer_lateral(layer);
        const float leaving = runoff + percolation + lateral + 0.0000000001f;

        // Nitrate is carried by the water that leaves the layer, mixed in the
        // pore space not excluded to anions. A layer without such pore space
        // (all of it excluded, or no porosity) mixes all its nitrate into it.
        const float mobile_pores = (1.0f - anion_share) * layer_porosity(layer);
        const float mobile_share = mobile_pores > 0.0f ? 1.0f - std::exp(-leaving / mobile_pores) : 1.0f;
        const float concentration = std::max(0.0f, mobile_share * nitrate / leaving);

        float to_lateral = 0.0f;
        if (layer == 1) {
            surqno3(hru) = std::min(nperco * concentration * surface_runoff, nitrate);
            nitrate -= surqno3(hru);
            to_lateral = nperco * concentration * lateral;
        } else if (layer == drain_layer) {
            to_lateral = (lateral + qtile) * concentration;
        } else {
            to_lateral = lateral * concentration;
        }
        to_lateral = std::min(to_lateral, nitrate);
        nitrate -= to_lateral;
        lateral_nitrate += to_lateral;

        const float to_next = std::min(percolation * concentration, nitrate);
        nitrate -= to_next;
        carried = to_next;
    }
    percn(hru) = carried;

    // Riparian removal on the way to the stream grows with the distance from
    // it (none within 3.96 m, all from 49.83 m on). The removed nitrate is
    // counted, so that the basin's nitrogen balance closes.
    const float removal = std::clamp((2.18f * dis_stream(hru) - 8.63f) / 100.0f, 0.0f, 1.0f);
    const float before = latno3(hru);
    latno3(hru) = before * (1.0f - removal);
    riparian_no3 = before - latno3(hru);
    if (after_warm_up()) wshd_riparian_no3 += riparian_no3 * hru_dafr(hru);
}

void solp() {
    const HruIndex hru(ihru);
    float soluble = sol_solp(1, hru);

    // Partitioning between the soil and the runoff water. Without a
    // partitioning coefficient (or a surface layer with no mass) none of the
    // soluble P is held by the soil.
    const float held = sol_bd(1, hru) * sol_z(1, hru) * phoskd;
    float in_runoff = 0.0f;
    if (held > 0.0f)
        in_runoff = surfq(hru) * soluble / held;
    else if (surfq(hru) > 0.0f)
        in_runoff = soluble;
    surqsolp(hru) = std::clamp(in_runoff, 0.0f, soluble);
    soluble -= surqsolp(hru);

    // Leaching with the percolation of the surface layer, at most half of
    // what is left.
    const float percolation_mass = (conv_wt(1, hru) / 1000.0f) * pperco;
    float leached = 0.0f;
    if (percolation_mass > 0.0f)
        leached = std::min(sol_prk(1, hru) * soluble / percolation_mass, 0.5f * soluble);
    else if (sol_prk(1, hru) > 0.0f)
        leached = 0.5f * soluble;
    leached = std::max(0.0f, leached);

    sol_solp(1, hru) = soluble - leached;
    if (sol_nly(hru) > 1) sol_solp(2, hru) += leached;
    if (after_warm_up()) wshd_plch += leached * hru_dafr(hru);
}

void gwnutr() {
    const HruIndex hru(ihru);
    // mg/L times mm gives kg/ha with 0.01.
    minpgw(hru) = gwminp(hru) * gw_q(hru) / 100.0f;
}

void gw_no3() {
    const HruIndex hru(ihru);
    const float previous = rchrg_n(hru) < 0.000001f ? 0.0f : rchrg_n(hru);
    rchrg_n(hru) = (1.0f - gw_delaye(hru)) * percn(hru) + gw_delaye(hru) * previous;

    shallst_n(hru) += rchrg_n(hru);
    if (shallst_n(hru) < 0.000001f) shallst_n(hru) = 0.0f;

    if (shallst(hru) < 0.000001f) shallst(hru) = 0.0f;
    if (gw_q(hru) < 0.000001f) gw_q(hru) = 0.0f;
    if (revapday < 0.000001f) revapday = 0.0f;
    if (gwseep < 0.000001f) gwseep = 0.0f;

    const float volume = shallst(hru) + gw_q(hru) + revapday + gwseep;
    float concentration = 0.0f;
    if (volume > 1.0f) {
        concentration = shallst_n(hru) / volume;
        if (concentration < 0.000001f) concentration = 0.0f;
    }

    no3gw(hru) = gw_q(hru) * concentration;
    const float remaining = shallst_n(hru) - no3gw(hru) - std::max(0.000001f, revapday * concentration) -
                            std::max(0.000001f, gwseep * concentration);
    shallst_n(hru) = std::max(0.0f, std::max(0.0f, remaining) * gw_nloss(hru));
}

}  // namespace tavisk

extern "C" {
TAVISK_EXPORT void nminrl_() { tavisk::nminrl(); }
TAVISK_EXPORT void nitvol_() { tavisk::nitvol(); }
TAVISK_EXPORT void pminrl_() { tavisk::pminrl(); }
TAVISK_EXPORT void enrsb_(std::int32_t* iwave) { tavisk::enrsb(*iwave); }
TAVISK_EXPORT void orgn_(std::int32_t* iwave) { tavisk::orgn(*iwave); }
TAVISK_EXPORT void psed_(std::int32_t* iwave) { tavisk::psed(*iwave); }
TAVISK_EXPORT void nrain_() { tavisk::nrain(); }
TAVISK_EXPORT void nlch_() { tavisk::nlch(); }
TAVISK_EXPORT void solp_() { tavisk::solp(); }
TAVISK_EXPORT void gwnutr_() { tavisk::gwnutr(); }
TAVISK_EXPORT void gw_no3_() { tavisk::gw_no3(); }
}
