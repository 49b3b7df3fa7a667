// Pesticides and manure bacteria on an HRU: wash-off from the foliage,
// decay, leaching through the soil layers, loss with surface runoff, lateral
// flow and sediment, and the die-off of bacteria. Pesticides in kg/ha,
// bacteria as counts per hectare.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "land/land.hpp"
#include "platform/export.hpp"
#include "platform/stub.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// Pesticide amounts below this are left alone.
constexpr float least_pesticide = 0.0001f;

std::int32_t pesticides_in_use() { return std::min(npmx, plt_pst.extent(1)); }

// Die-off of a bacteria pool at the day's temperature, with the least daily
// loss; returns the new pool. `temperature_factor` is the temperature
// adjustment of the rates, thbact to the power (temperature - 20), the same
// for every pool of the HRU's day.
float after_die_off(float pool, float rate20, float least_loss, float temperature_factor) {
    const float exponent = -(rate20 * temperature_factor);
    // An empty pool keeps only the least loss to subtract; the exponential is
    // left out unless it could overflow (and the product then be no number).
    float remaining = pool == 0.0f && exponent <= 88.0f ? 0.0f - least_loss : std::exp(exponent) * pool - least_loss;
    if (remaining <= 0.0f || remaining < least_loss) remaining = 0.0f;
    return remaining;
}

// Bacteria of the soil solution carried by water: the pool times the water
// over the partitioning mass, at most the pool. A partitioning mass of 0
// holds nothing back.
float carried_bacteria(float pool, float water, float holding_mass) {
    float carried = 0.0f;
    if (holding_mass > 0.0f)
        carried = std::min(pool * water / holding_mass, pool);
    else if (water > 0.0f)
        carried = pool;
    return std::max(0.0f, carried);
}

}  // namespace

void washp() {
    const HruIndex hru(ihru);
    if (hrupest(hru) == 0) return;
    for (std::int32_t k = 1; k <= pesticides_in_use(); ++k) {
        const std::int32_t pesticide = npno(k);
        if (pesticide == 0) continue;
        float& foliage = plt_pst(k, hru);
        if (foliage < least_pesticide) continue;
        const float washed = std::min(pst_wof(pesticide) * foliage, foliage);
        foliage -= washed;
        sol_pst(k, hru, 1) += washed;
    }
}

void decay() {
    const HruIndex hru(ihru);
    if (hrupest(hru) == 0) return;
    const bool counted = curyr > nyskip;
    for (std::int32_t k = 1; k <= pesticides_in_use(); ++k) {
        const std::int32_t pesticide = npno(k);
        if (pesticide == 0) continue;
        for (std::int32_t layer = 1; layer <= sol_nly(hru); ++layer) {
            float& amount = sol_pst(k, hru, layer);
            if (amount < least_pesticide) continue;
            const float old_amount = amount;
            amount = decay_s(pesticide) * old_amount;
            if (counted) wshd_pstdg(k) += (old_amount - amount) * hru_dafr(hru);
        }
        // The foliage decays once a day, whatever the number of layers.
        float& foliage = plt_pst(k, hru);
        if (foliage >= least_pesticide) {
            const float old_amount = foliage;
            foliage = decay_f(pesticide) * old_amount;
            if (counted) wshd_pstdg(k) += (old_amount - foliage) * hru_dafr(hru);
        }
    }
}

void pestlch() {
    const HruIndex hru(ihru);
    if (hrupest(hru) == 0) return;
    const std::int32_t layers = sol_nly(hru);
    const std::int32_t pesticides = pesticides_in_use();
    const float bulk_density = sol_bd(1, hru);
    for (std::int32_t layer = 1; layer <= layers; ++layer) {
        const float thickness = sol_z(layer, hru) - (layer == 1 ? 0.0f : sol_z(layer - 1, hru));
        const float runoff = layer == 1 ? surfq(hru) : 0.0f;
        const float percolation = sol_prk(layer, hru);
        const float lateral = flat(layer, hru);
        const float porosity = sol_ul(layer, hru);
        const float leaving = percolation + runoff + lateral;
        for (std::int32_t k = 1; k <= pesticides; ++k) {
            const std::int32_t pesticide = npno(k);
            if (pesticide == 0) continue;
            // Water of the layer plus the pesticide sorbed to its soil, as
            // mm of water (the bulk density of the surface layer throughout).
            // The surface layer's is kept for the pesticide on sediment;
            // below it, it is needed only for a pesticide that moves.
            float& amount = sol_pst(k, hru, layer);
            const bool moves = !(amount < least_pesticide || leaving <= 0.0f);
            if (layer != 1 && !moves) continue;
            const float partition = sol_kp(k, hru, layer) * bulk_density * thickness + porosity;
            if (layer == 1) zdb(k, hru) = partition;
            if (!moves) continue;

            const float mobile = amount * (1.0f - std::exp(-leaving / (partition + 0.000001f)));
            const float other_water = layer == 1 ? (runoff + flat(1, hru)) * percop : lateral;
            float concentration = mobile / (percolation + other_water + 0.000001f);
            concentration = std::min(concentration, pst_wsol(pesticide) / 100.0f);
            const float surface_concentration = layer == 1 ? percop * concentration : concentration;

            const float percolated = std::min(percolation * concentration, amount);
            amount -= percolated;
            if (layer < layers)
                sol_pst(k, hru, layer + 1) += percolated;
            else
                pstsol(k) = percolated;

            if (layer == 1) {
                const float in_runoff = std::min(surface_concentration * surfq(hru), amount);
                amount -= in_runoff;
                pst_surq(k, hru) = in_runoff;
            }

            const float in_lateral = std::min(lateral * surface_concentration, amount);
            amount -= in_lateral;
            lat_pst(k) += in_lateral;
        }
    }
}

void pesty(std::int32_t iwave) {
    if (iwave != 0) not_built("pesty for a level other than the HRU");
    const HruIndex hru(ihru);
    if (hrupest(hru) == 0) return;
    for (std::int32_t k = 1; k <= pesticides_in_use(); ++k) {
        if (npno(k) == 0) continue;
        float& amount = sol_pst(k, hru, 1);
        if (amount < least_pesticide) continue;
        const float enrichment = pst_enr(k, hru) > 0.0f ? pst_enr(k, hru) : enratio;
        const float sorbed = 100.0f * sol_kp(k, hru, 1) * amount / (zdb(k, hru) + 0.0000000001f);
        float load = 0.0f;
        if (hru_ha(hru) > 0.0f) load = 0.001f * sedyld(hru) * sorbed * enrichment / hru_ha(hru);
        pst_sed(k, hru) = std::clamp(load, 0.0f, amount);
        amount -= pst_sed(k, hru);
    }
}

void bacteria() {
    const HruIndex hru(ihru);
    if (bactlpq(hru) < 0.000001f) bactlpq(hru) = 0.0f;
    if (bactpq(hru) < 0.000001f) bactpq(hru) = 0.0f;

    if (precipday >= 2.54f) {
        const float washed_p = std::min(wof_p * bactp_plt(hru), bactp_plt(hru));
        bactp_plt(hru) -= washed_p;
        bactpq(hru) += washed_p;
        const float washed_lp = std::min(wof_lp * bactlp_plt(hru), bactlp_plt(hru));
        bactlp_plt(hru) -= washed_lp;
        bactlpq(hru) += washed_lp;
    }

    // Die-off (net of regrowth) of the six pools; that of the four soil pools
    // is counted alone, apart from what water and sediment carry off.
    const float solution_p = bactpq(hru);
    const float solution_lp = bactlpq(hru);
    const float sorbed_p = bactps(hru);
    const float sorbed_lp = bactlps(hru);
    const float temperature_factor = std::pow(thbact, tmpav(hru) - 20.0f);
    bactp_plt(hru) = after_die_off(bactp_plt(hru), wp20p_plt, bactminp, temperature_factor);
    bactlp_plt(hru) = after_die_off(bactlp_plt(hru), wp20lp_plt, bactminlp, temperature_factor);
    bactpq(hru) = after_die_off(bactpq(hru), wpq20, bactminp, temperature_factor);
    bactlpq(hru) = after_die_off(bactlpq(hru), wlpq20, bactminlp, temperature_factor);
    bactps(hru) = after_die_off(bactps(hru), wps20, bactminp, temperature_factor);
    bactlps(hru) = after_die_off(bactlps(hru), wlps20, bactminlp, temperature_factor);
    const float died_solution_p = solution_p - bactpq(hru);
    const float died_solution_lp = solution_lp - bactlpq(hru);
    const float died_sorbed_p = sorbed_p - bactps(hru);
    const float died_sorbed_lp = sorbed_lp - bactlps(hru);

    // Surface runoff takes bacteria of the soil solution.
    const float surface_mass = sol_bd(1, hru) * sol_z(1, hru);
    bactrop = carried_bacteria(bactpq(hru), surfq(hru), bactkdq * surface_mass);
    bactpq(hru) -= bactrop;
    bactrolp = carried_bacteria(bactlpq(hru), surfq(hru), bactkdq * surface_mass);
    bactlpq(hru) -= bactrolp;

    // Sediment takes sorbed bacteria, enriched like the other sediment loads.
    if (enratio > 0.0f && surface_mass > 0.0f && hru_ha(hru) > 0.0f) {
        const float per_sediment = enratio / (surface_mass / 1000.0f) * 0.0001f * sedyld(hru) / hru_ha(hru);
        bactsedp = std::min(per_sediment * bactps(hru), bactps(hru));
        bactps(hru) -= bactsedp;
        bactsedlp = std::min(per_sediment * bactlps(hru), bactlps(hru));
        bactlps(hru) -= bactsedlp;
    }

    // Percolation carries bacteria of the solution below the surface layer.
    const float percolation_mass = (conv_wt(1, hru) / 1000.0f) * bactmx;
    bactlchp = carried_bacteria(bactpq(hru), sol_prk(1, hru), percolation_mass);
    bactpq(hru) -= bactlchp;
    bactlchlp = carried_bacteria(bactlpq(hru), sol_prk(1, hru), percolation_mass);
    bactlpq(hru) -= bactlchlp;

    if (curyr > nyskip) {
        const float weight = hru_dafr(hru);
        sbactrop += bactrop * weight;
        sbactrolp += bactrolp * weight;
        sbactsedp += bactsedp * weight;
        sbactsedlp += bactsedlp * weight;
        sbactlchp += bactlchp * weight;
        sbactlchlp += bactlchlp * weight;
        sdiegropq += died_solution_p * weight;
        sdiegrolpq += died_solution_lp * weight;
        sdiegrops += died_sorbed_p * weight;
        sdiegrolps += died_sorbed_lp * weight;
    }
}

}  // namespace tavisk

extern "C" {
TAVISK_EXPORT void washp_() { tavisk::washp(); }
TAVISK_EXPORT void decay_() { tavisk::decay(); }
TAVISK_EXPORT void pestlch_() { tavisk::pestlch(); }
TAVISK_EXPORT void pesty_(std::int32_t* iwave) { tavisk::pesty(*iwave); }
TAVISK_EXPORT void bacteria_() { tavisk::bacteria(); }
}
