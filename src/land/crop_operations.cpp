// The crop operations of an HRU on the days its management schedule names:
// planting, harvest of part of the biomass, grain harvest, harvest and kill,
// kill and tillage, and the yearly biological mixing of the soil.
//
// Curve numbers of the schedule: the plantings and harvest-and-kill
// operations of a rotation year hold slots 1 .. mapp of cnop in the order of
// the management file, read through icnop, which each of them advances; the
// tillage operations hold slots mapp + 1, mapp + 2, ..., read at mapp + ntil.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "land/land.hpp"
#include "platform/export.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// Plant classes that are harvested and killed when dormancy sets in.
constexpr std::int32_t warm_annual_legume = 1;
constexpr std::int32_t warm_annual = 4;

// A dated operation is due on its day of the year; one without a date once
// the heat-unit index has passed its threshold (300 when the file gives none:
// never).
bool due(std::int32_t date, float threshold, float heat_units) {
    if (date >= 1) return date == iida;
    return heat_units > threshold;
}

// The layer that receives the roots of a dead crop: the second one, or the
// only one of a single-layer soil.
std::int32_t root_layer(HruIndex hru) { return sol_nly(hru) >= 2 ? 2 : 1; }

// Sets the curve number of a planting or harvest-and-kill operation from the
// next slot of the year and moves on to the slot after it.
void next_operation_curve_number(HruIndex hru) {
    const std::int32_t slot = icnop(hru);
    if (slot >= 1 && slot <= mapp) {
        const float cn = cnop(nro(hru), slot, hru);
        if (cn > 0.0f) curno(cn, hru);
    }
    icnop(hru) = slot + 1;
}

// Harvest index of a harvest: the override when given, else the index the
// crop has reached, lowered by the water stress of the late season.
float harvest_index(HruIndex hru, std::int32_t plant, float override_index) {
    if (override_index > 0.0f) return override_index;
    const float water_use = plt_pet(hru) < 10.0f ? 100.0f : 100.0f * plt_et(hru) / plt_pet(hru);
    float index = (hvstiadj(hru) - wsyf(plant)) * water_use / (water_use + std::exp(6.13f - 0.0883f * water_use)) +
                  wsyf(plant);
    if (index > hvsti(plant)) index = hvsti(plant);
    return index;
}

// Yield of a harvest with harvest index index. A crop whose potential index
// is above 1 is harvested for its whole above-ground biomass (its index is a
// ratio of yield to the rest). No harvest takes more than the crop holds (an
// override index above 1 could ask for more).
float harvest_yield(HruIndex hru, std::int32_t plant, float index) {
    float yield = hvsti(plant) > 1.001f ? (1.0f - 1.0f / (1.0f + index)) * bio_ms(hru)
                                        : (1.0f - rwt(hru)) * bio_ms(hru) * index;
    return std::clamp(yield, 0.0f, std::max(bio_ms(hru), 0.0f));
}

// Nitrogen in the above-ground biomass at harvest, which the year end uses to
// estimate the nitrogen need of the crop; the neighbouring slot gets it too.
void yield_nitrogen(HruIndex hru) {
    const float value = (1.0f - rwt(hru)) * bio_ms(hru) * pltfr_n(hru) * auto_eff(hru);
    const std::int32_t year = nro(hru);
    const std::int32_t slot = icr(hru);
    tnyld(year, slot, hru) = value;
    const std::int32_t other = slot < 2 ? slot + 1 : slot - 1;
    if (other >= 1 && other <= tnyld.extent(2)) tnyld(year, other, hru) = value;
}

// Biomass left after a harvest took removed of it. The roots stay, so their
// share of what is left grows; when nothing is left the share keeps its value
// (there is nothing to divide), and it never exceeds the whole plant.
void remaining_biomass(HruIndex hru, float removed) {
    const float before = bio_ms(hru);
    const float after = std::max(0.0f, before - removed);
    if (after > 0.0f) rwt(hru) = std::min(1.0f, rwt(hru) * before / after);
    bio_ms(hru) = after;
}

// The end of a crop: nothing grows on the HRU until the next planting.
void end_crop(HruIndex hru) {
    igro(hru) = 0;
    idorm(hru) = 0;
    bio_ms(hru) = 0.0f;
    plantn(hru) = 0.0f;
    plantp(hru) = 0.0f;
    strsw(hru) = 1.0f;
    laiday(hru) = 0.0f;
    hvstiadj(hru) = 0.0f;
    phuacc(hru) = 0.0f;
}

std::int32_t pesticides_in_use() { return std::min(npmx, plt_pst.extent(1)); }

}  // namespace

void plantop() {
    const HruIndex hru(ihru);
    igro(hru) = 1;
    idorm(hru) = 0;
    phuacc(hru) = 0.0f;
    plantn(hru) = 0.0f;
    plantp(hru) = 0.0f;
    plt_et(hru) = 0.0f;
    plt_pet(hru) = 0.0f;
    laimxfr(hru) = 0.0f;
    hvstiadj(hru) = 0.0f;
    olai(hru) = 0.0f;
    rwt(hru) = 0.0f;
    icr(hru) += 1;
    const std::int32_t year = nro(hru);
    if (lai_init(year, icr(hru), hru) > 0.0f) {
        laiday(hru) = lai_init(year, icr(hru), hru);
        bio_ms(hru) = bio_init(year, icr(hru), hru);
    }
    next_operation_curve_number(hru);
}

void harvestop() {
    const HruIndex hru(ihru);
    const std::int32_t year = nro(hru);
    const std::int32_t cut = ncut(hru);
    const std::int32_t plant = idplt(year, icr(hru), hru);
    const float override_index = hi_ovr(year, cut, hru);
    const float index = harvest_index(hru, plant, override_index);
    const float yield = harvest_yield(hru, plant, index);
    const float efficiency = harveff(year, cut, hru);

    // What the harvester takes and what it leaves on the field as clippings;
    // an efficiency above 1 takes at most the crop.
    const float removed = std::min(std::max(0.0f, efficiency * yield), std::max(bio_ms(hru), 0.0f));
    const float clippings = std::max(0.0f, std::min((1.0f - efficiency) * yield, yield - removed));

    const float n_fraction = override_index > 0.0f ? pltfr_n(hru) : cnyld(plant);
    const float p_fraction = override_index > 0.0f ? pltfr_p(hru) : cpyld(plant);
    const float yield_n = std::max(0.0f, std::min(n_fraction * removed, 0.9f * plantn(hru)));
    const float clip_n = std::max(0.0f, std::min(n_fraction * clippings, plantn(hru) - yield_n));
    const float yield_p = std::max(0.0f, std::min(p_fraction * removed, 0.9f * plantp(hru)));
    const float clip_p = std::max(0.0f, std::min(p_fraction * clippings, plantp(hru) - yield_p));

    sol_rsd(1, hru) += clippings;
    sol_fon(1, hru) += clip_n;
    sol_fop(1, hru) += clip_p;
    plantn(hru) = std::max(0.0f, plantn(hru) - yield_n - clip_n);
    plantp(hru) = std::max(0.0f, plantp(hru) - yield_p - clip_p);

    // Pesticide on the harvested foliage: the clippings' share returns to the
    // soil surface, the rest leaves with the yield.
    if (hrupest(hru) == 1) {
        for (std::int32_t k = 1; k <= pesticides_in_use(); ++k) {
            float harvested = 0.0f;
            if (hvsti(plant) > 1.001f) {
                harvested = plt_pst(k, hru);
                plt_pst(k, hru) = 0.0f;
            } else {
                harvested = std::min(index * plt_pst(k, hru), plt_pst(k, hru));
                plt_pst(k, hru) = std::max(0.0f, plt_pst(k, hru) - harvested);
            }
            sol_pst(k, hru, 1) += std::max(0.0f, (1.0f - efficiency) * harvested);
        }
    }

    yield_nitrogen(hru);

    if (curyr > nyskip) {
        wshd_yldn += yield_n * hru_dafr(hru);
        wshd_yldp += yield_p * hru_dafr(hru);
        yldkg(year, icr(hru), hru) += removed + clippings;
        yldanu(hru) += (removed + clippings) / 1000.0f;
        bio_hv(year, icr(hru), hru) += removed + clippings;
        bio_yrms(hru) += bio_ms(hru) / 1000.0f;
    }

    if (bio_ms(hru) > 0.001f) {
        const float before = bio_ms(hru);
        remaining_biomass(hru, removed + clippings);
        laiday(hru) *= bio_ms(hru) / before;
        phuacc(hru) *= bio_ms(hru) / before;
    } else {
        bio_ms(hru) = 0.0f;
        laiday(hru) = 0.0f;
        phuacc(hru) = 0.0f;
    }

    ncut(hru) = cut + 1;
}

void harvgrainop() {
    const HruIndex hru(ihru);
    const std::int32_t year = nro(hru);
    const std::int32_t cut = ncut(hru);
    const std::int32_t plant = idplt(year, icr(hru), hru);
    const float index = harvest_index(hru, plant, hi_targ(year, icr(hru), hru));
    const float yield = harvest_yield(hru, plant, index);

    // An efficiency above 1 takes at most the crop.
    const float removed = std::clamp(yield * harveff(year, cut, hru), 0.0f, std::max(bio_ms(hru), 0.0f));

    const float yield_n = std::min(cnyld(plant) * removed, 0.9f * plantn(hru));
    const float yield_p = std::min(cpyld(plant) * removed, 0.9f * plantp(hru));
    plantn(hru) = std::max(0.0f, plantn(hru) - yield_n);
    plantp(hru) = std::max(0.0f, plantp(hru) - yield_p);

    yield_nitrogen(hru);
    remaining_biomass(hru, removed);

    if (curyr > nyskip) {
        wshd_yldp += yield_p * hru_dafr(hru);
        wshd_yldn += yield_n * hru_dafr(hru);
        yldkg(year, icr(hru), hru) += removed;
        bio_hv(year, icr(hru), hru) += removed;
        yldanu(hru) += removed / 1000.0f;
        bio_yrms(hru) += bio_ms(hru) / 1000.0f;
    }

    // A harvest-only operation has no curve-number slot of its own in the
    // schedule: it leaves the curve number and the slot counter alone.
    ncut(hru) = cut + 1;
}

void harvkillop() {
    const HruIndex hru(ihru);
    const std::int32_t year = nro(hru);
    const std::int32_t plant = idplt(year, icr(hru), hru);
    const float index = harvest_index(hru, plant, hi_targ(year, icr(hru), hru));

    float yield = 0.0f;
    float residue = 0.0f;
    if (hvsti(plant) <= 1.001f) {
        yield = (1.0f - rwt(hru)) * bio_ms(hru) * index;
        residue = (1.0f - index) * (1.0f - rwt(hru)) * bio_ms(hru);
    } else {
        yield = (1.0f - 1.0f / (1.0f + index)) * bio_ms(hru);
        residue = bio_ms(hru) / (1.0f + index);
    }
    yield = std::clamp(yield, 0.0f, std::max(bio_ms(hru), 0.0f));
    residue = std::max(0.0f, residue);
    sol_rsd(1, hru) = std::max(0.0f, sol_rsd(1, hru) + residue);

    const float yield_n = std::max(0.0f, std::min(cnyld(plant) * yield, 0.9f * plantn(hru)));
    const float yield_p = std::max(0.0f, std::min(cpyld(plant) * yield, 0.9f * plantp(hru)));
    plantn(hru) = std::max(0.0f, plantn(hru) - yield_n);
    plantp(hru) = std::max(0.0f, plantp(hru) - yield_p);

    // The rest of the plant's nutrients: the tops to the surface, the roots
    // to the layer below.
    const std::int32_t roots = root_layer(hru);
    sol_fon(1, hru) += plantn(hru) * (1.0f - rwt(hru));
    sol_fon(roots, hru) += plantn(hru) * rwt(hru);
    sol_fop(1, hru) += plantp(hru) * (1.0f - rwt(hru));
    sol_fop(roots, hru) += plantp(hru) * rwt(hru);

    if (hrupest(hru) == 1) {
        for (std::int32_t k = 1; k <= pesticides_in_use(); ++k) {
            if (hvsti(plant) <= 1.001f) sol_pst(k, hru, 1) += std::max(0.0f, (1.0f - index) * plt_pst(k, hru));
            plt_pst(k, hru) = 0.0f;
        }
    }

    yield_nitrogen(hru);

    if (curyr > nyskip) {
        wshd_yldn += yield_n * hru_dafr(hru);
        wshd_yldp += yield_p * hru_dafr(hru);
        yldkg(year, icr(hru), hru) += yield;
        bio_hv(year, icr(hru), hru) += bio_ms(hru);
        yldanu(hru) += yield / 1000.0f;
        bio_yrms(hru) += bio_ms(hru) / 1000.0f;
        ncrops(year, icr(hru), hru) += 1;
    }

    next_operation_curve_number(hru);
    end_crop(hru);
}

void killop() {
    const HruIndex hru(ihru);
    const std::int32_t year = nro(hru);
    if (curyr > nyskip) {
        ncrops(year, icr(hru), hru) += 1;
        bio_hv(year, icr(hru), hru) += bio_ms(hru);
        bio_yrms(hru) += bio_ms(hru) / 1000.0f;
    }

    sol_rsd(1, hru) = std::max(0.0f, sol_rsd(1, hru) + bio_ms(hru) * (1.0f - rwt(hru)));
    const std::int32_t roots = root_layer(hru);
    sol_fon(1, hru) += (1.0f - rwt(hru)) * plantn(hru);
    sol_fon(roots, hru) += rwt(hru) * plantn(hru);
    sol_fop(1, hru) += (1.0f - rwt(hru)) * plantp(hru);
    sol_fop(roots, hru) += rwt(hru) * plantp(hru);

    if (hrupest(hru) == 1) {
        for (std::int32_t k = 1; k <= pesticides_in_use(); ++k) {
            sol_pst(k, hru, 1) += plt_pst(k, hru);
            plt_pst(k, hru) = 0.0f;
        }
    }

    end_crop(hru);
}

void tillmix(std::int32_t j, float bmix) {
    const std::int32_t hru = j;
    const std::int32_t year = nro(hru);
    const std::int32_t layers = sol_nly(hru);
    const bool tillage = bmix <= 0.000001f;

    float efficiency = 0.0f;
    float depth = 0.0f;
    if (!tillage) {
        efficiency = bmix;
        depth = layers >= 1 ? std::min(sol_z(layers, hru), 300.0f) : 0.0f;
    } else if (ntil(hru) >= 1 && ntil(hru) <= idtill.extent(2)) {
        const std::int32_t implement = idtill(year, ntil(hru), hru);
        if (implement >= 1 && implement <= effmix.extent(1)) {
            efficiency = effmix(implement);
            depth = deptil(implement);
        }
    }

    if (depth > 10.0f && layers >= 1) {
        bactpq(hru) *= 1.0f - efficiency;
        bactps(hru) *= 1.0f - efficiency;
        bactlpq(hru) *= 1.0f - efficiency;
        bactlps(hru) *= 1.0f - efficiency;

        // Share of each layer within the mixing depth, and the deepest layer
        // that has one.
        auto share = [&](std::int32_t layer) {
            if (layer == 1) return 1.0f;
            const float top = sol_z(layer - 1, hru);
            const float bottom = sol_z(layer, hru);
            if (depth >= bottom) return 1.0f;
            if (depth > top) return (depth - top) / (bottom - top);
            return 0.0f;
        };
        std::int32_t last = 0;
        for (std::int32_t layer = 2; layer <= layers; ++layer)
            if (share(layer) > 0.0f) last = layer;

        if (last > 0) {
            // The mixed material is spread over the mixed depth of the soil:
            // an implement that reaches below the profile mixes what the
            // profile holds and loses nothing below it.
            const float spread = std::min(depth, sol_z(layers, hru));
            auto mix = [&](auto&& pool) {
                float mixed = 0.0f;
                for (std::int32_t layer = 1; layer <= last; ++layer) mixed += pool(layer) * share(layer) * efficiency;
                for (std::int32_t layer = 1; layer <= last; ++layer) {
                    const float fraction = share(layer);
                    const float thickness = layer == 1 ? sol_z(1, hru) : sol_z(layer, hru) - sol_z(layer - 1, hru);
                    float& value = pool(layer);
                    value = value * (1.0f - fraction) + value * fraction * (1.0f - efficiency) +
                            fraction * mixed * thickness / spread;
                }
            };
            auto layer_pool = [&](HruArray<float, 2>& pool) {
                mix([&pool, hru](std::int32_t layer) -> float& { return pool(layer, hru); });
            };
            layer_pool(sol_no3);
            layer_pool(sol_orgn);
            layer_pool(sol_nh3);
            layer_pool(sol_solp);
            layer_pool(sol_orgp);
            layer_pool(sol_aorgn);
            layer_pool(sol_actp);
            layer_pool(sol_fon);
            layer_pool(sol_fop);
            layer_pool(sol_stap);
            layer_pool(sol_rsd);
            for (std::int32_t layer = 1; layer <= last; ++layer)
                if (sol_rsd(layer, hru) < 0.0f) sol_rsd(layer, hru) = 0.0f;
            if (hrupest(hru) > 0) {
                for (std::int32_t k = 1; k <= pesticides_in_use(); ++k)
                    mix([k, hru](std::int32_t layer) -> float& { return sol_pst(k, hru, layer); });
            }
        }

        // A thorough mixing buries the whole surface residue.
        if (efficiency > 0.9f && layers >= 2) {
            sol_rsd(2, hru) += sol_rsd(1, hru);
            sol_rsd(1, hru) = 0.0f;
        }
        if (curyr > nyskip) sumix(hru) += efficiency;
    }

    // Only a tillage operation changes the curve number, from its own slot;
    // the yearly biological mixing leaves it alone.
    if (tillage) {
        const std::int32_t slot = mapp + ntil(hru);
        if (ntil(hru) >= 1 && slot <= cnop.extent(2)) {
            const float cn = cnop(year, slot, hru);
            if (cn > 0.0001f) curno(cn, hru);
        }
    }
    ntil(hru) += 1;
}

void operatn() {
    const HruIndex hru(ihru);
    const std::int32_t year = nro(hru);

    if (igro(hru) == 0) {
        const std::int32_t slot = icr(hru) + 1;
        if (slot <= iplant.extent(2)) {
            const std::int32_t date = iplant(year, slot, hru);
            const float threshold = phup(year, slot, hru);
            const bool plant_today =
                date >= 1 ? date == iida : threshold > 0.0f && phubase(hru) > threshold;
            if (plant_today) plantop();
        }
    }

    if (igro(hru) == 1) {
        dormant();

        // At most one end of the crop a day: once the crop has been
        // harvested and killed, a second harvest-and-kill or a kill due the
        // same day finds nothing to end.
        const std::int32_t plant = idplt(year, icr(hru), hru);
        const std::int32_t plant_class = plant >= 1 ? idc(plant) : 0;
        if (dayl(hru) - dormhr(hru) < daylmn(hru_sub(hru)) && phuacc(hru) > 0.75f &&
            (plant_class == warm_annual_legume || plant_class == warm_annual))
            harvkillop();

        if (igro(hru) == 1 && due(ihv(year, icr(hru), hru), phuh(year, icr(hru), hru), phuacc(hru))) harvkillop();

        while (ncut(hru) >= 1 && ncut(hru) <= ihvo.extent(2) &&
               due(ihvo(year, ncut(hru), hru), phuho(year, ncut(hru), hru), phuacc(hru))) {
            if (ihv_gbm(year, ncut(hru), hru) != 0)
                harvgrainop();
            else
                harvestop();
        }

        if (igro(hru) == 1 && due(ikill(year, icr(hru), hru), phuk(year, icr(hru), hru), phuacc(hru))) killop();
    }

    // Tillage in schedule order: every tillage whose day has come or whose
    // heat units have passed runs, and the first that is not yet due stops
    // the search.
    for (;;) {
        const std::int32_t n = ntil(hru);
        if (n < 1 || n > iop.extent(2)) break;
        const std::int32_t date = iop(year, n, hru);
        const float threshold = phut(year, n, hru);
        if (date < 1 && threshold <= 0.0f) break;
        const float heat_units = igro(hru) == 1 ? phuacc(hru) : phubase(hru);
        if (date != iida && !(heat_units > threshold)) break;
        tillmix(hru, 0.0f);
    }
}

}  // namespace tavisk

extern "C" {
TAVISK_EXPORT void operatn_() { tavisk::operatn(); }
TAVISK_EXPORT void plantop_() { tavisk::plantop(); }
TAVISK_EXPORT void harvestop_() { tavisk::harvestop(); }
TAVISK_EXPORT void harvgrainop_() { tavisk::harvgrainop(); }
TAVISK_EXPORT void harvkillop_() { tavisk::harvkillop(); }
TAVISK_EXPORT void killop_() { tavisk::killop(); }
TAVISK_EXPORT void tillmix_(std::int32_t* j, float* bmix) { tavisk::tillmix(*j, *bmix); }
}
