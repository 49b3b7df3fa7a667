// Impoundments of an HRU: the pond and the wetland, which catch a share of the
// HRU's water yield and loads, and the pothole, a closed depression that fills
// from rain and from the runoff of the HRUs that drain to it.
#include <cmath>
#include <cstdint>

#include "land/land.hpp"
#include "platform/export.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// Surface area, ha, of an impoundment holding `volume` m3 on the curve
// area = b1 * volume^b2. An empty one has no surface.
float surface_area(float b1, float b2, float volume) { return volume > 0.0f ? b1 * std::pow(volume, b2) : 0.0f; }

// The day's exchanges of a water body of `area` ha, m3: seepage through its
// bottom at hydraulic conductivity k (mm/hr, 24 hours), evaporation at the
// coefficient times the potential rate, and the subbasin's rain.
void surface_exchange(HruIndex j, float k, float evaporation_coefficient, float area, float& seepage,
                      float& evaporation, float& rain) {
    seepage = k * area * 240.0f;
    evaporation = 10.0f * evaporation_coefficient * pet_day * area;
    rain = subp(j) * area * 10.0f;
}

// Factor that keeps the share of a pool left after settling at rate `rate`
// (m/day) over `area` ha of a water body of `volume` m3. A settling ratio
// above 1, or one without water to settle from, removes everything.
float settling_factor(float rate, float area, float volume) {
    if (!(volume > 0.0f)) return 0.0f;
    const float k = rate * area * 10000.0f / volume;
    if (!(k <= 1.0f)) return 0.0f;
    return 1.0f - k;
}

// Chlorophyll a (kg) and Secchi depth (m) of a water body of `water` m3
// holding `phosphorus` kg of P.
void chlorophyll(float phosphorus, float water, float chla_coefficient, float secchi_coefficient, float& chla,
                 float& secchi) {
    chla = 0.0f;
    secchi = 0.0f;
    if (!(water > 0.0f)) return;
    const float p = phosphorus * 1.0e6f / water;  // mg/m3
    if (p > 0.0001f) {
        const float c = 0.551f * chla_coefficient * std::pow(p, 0.76f);
        chla = c * water * 1.0e-6f;
        if (c > 0.0001f) secchi = 6.35f * secchi_coefficient * std::pow(c, -0.473f);
    }
}

// Nutrient pools of a pond or wetland, and the HRU loads they come from.
struct Pools {
    float& solp;
    float& psed;
    float& orgp;
    float& solpg;
    float& orgn;
    float& no3;
    float& no3s;
    float& no3g;
};

Pools pond_pools(HruIndex j) {
    return {pnd_solp(j), pnd_psed(j), pnd_orgp(j), pnd_solpg(j), pnd_orgn(j), pnd_no3(j), pnd_no3s(j), pnd_no3g(j)};
}
Pools wetland_pools(HruIndex j) {
    return {wet_solp(j), wet_psed(j), wet_orgp(j), wet_solpg(j), wet_orgn(j), wet_no3(j), wet_no3s(j), wet_no3g(j)};
}

// The impoundment catches the share f of the HRU's nutrient loads (kg/ha over
// `area` ha); the HRU keeps the rest.
void catch_loads(HruIndex j, Pools pools, float f, float area) {
    const float k = f * area;
    pools.solp = pools.solp + (surqsolp(j) + sedminpa(j)) * k;
    pools.psed = pools.psed + sedminps(j) * k;
    pools.orgp = pools.orgp + sedorgp(j) * k;
    pools.solpg = pools.solpg + minpgw(j) * k;
    pools.orgn = pools.orgn + sedorgn(j) * k;
    pools.no3 = pools.no3 + surqno3(j) * k;
    pools.no3s = pools.no3s + latno3(j) * k;
    pools.no3g = pools.no3g + no3gw(j) * k;
    const float keep = 1.0f - f;
    surqsolp(j) = surqsolp(j) * keep;
    sedminpa(j) = sedminpa(j) * keep;
    sedminps(j) = sedminps(j) * keep;
    sedorgp(j) = sedorgp(j) * keep;
    minpgw(j) = minpgw(j) * keep;
    sedorgn(j) = sedorgn(j) * keep;
    surqno3(j) = surqno3(j) * keep;
    latno3(j) = latno3(j) * keep;
    no3gw(j) = no3gw(j) * keep;
}

// Keeps the share p_factor of every phosphorus pool and n_factor of every
// nitrogen pool.
void scale_pools(Pools pools, float p_factor, float n_factor) {
    pools.solp = pools.solp * p_factor;
    pools.psed = pools.psed * p_factor;
    pools.orgp = pools.orgp * p_factor;
    pools.solpg = pools.solpg * p_factor;
    pools.orgn = pools.orgn * n_factor;
    pools.no3 = pools.no3 * n_factor;
    pools.no3s = pools.no3s * n_factor;
    pools.no3g = pools.no3g * n_factor;
}

// The share x of every pool leaves with the outflow, back to the HRU load it
// came from (kg/ha over `area` ha).
void release_loads(HruIndex j, Pools pools, float x, float area, float& chla) {
    sedorgn(j) = sedorgn(j) + pools.orgn * x / area;
    surqno3(j) = surqno3(j) + pools.no3 * x / area;
    latno3(j) = latno3(j) + pools.no3s * x / area;
    no3gw(j) = no3gw(j) + pools.no3g * x / area;
    sedorgp(j) = sedorgp(j) + pools.orgp * x / area;
    sedminps(j) = sedminps(j) + pools.psed * x / area;
    surqsolp(j) = surqsolp(j) + pools.solp * x / area;
    minpgw(j) = minpgw(j) + pools.solpg * x / area;
    const float keep = 1.0f - x;
    scale_pools(pools, keep, keep);
    chla = chla * keep;
}

void empty_pools(Pools pools) {
    pools.solp = pools.psed = pools.orgp = pools.solpg = 0.0f;
    pools.orgn = pools.no3 = pools.no3s = pools.no3g = 0.0f;
}

void clear_traces(Pools pools) {
    for (float* pool : {&pools.solp, &pools.psed, &pools.orgp, &pools.solpg, &pools.orgn, &pools.no3, &pools.no3s,
                        &pools.no3g})
        if (*pool < 0.000001f) *pool = 0.0f;
}

// A balance that falls below 0.001 m3 ends empty: the deficit is taken from
// seepage and then from evaporation.
void take_deficit(float balance, float& seepage, float& evaporation) {
    seepage = seepage + balance;
    if (seepage < 0.0f) {
        evaporation = evaporation + seepage;
        seepage = 0.0f;
    }
}

// A water body whose day ends below 0.001 m3 ends empty, with neither
// sediment, nutrients nor chlorophyll.
void dry_up(float balance, float& seepage, float& evaporation, float& volume, float& sediment, Pools pools,
            float& chla, float& secchi) {
    take_deficit(balance, seepage, evaporation);
    volume = 0.0f;
    sediment = 0.0f;
    empty_pools(pools);
    chla = 0.0f;
    secchi = 0.0f;
}

// Sediment above the normal concentration settles at the HRU's settling
// share; a settling share below 0.000001 is kept as 0.
void settle_sediment(HruIndex j, float& concentration, float normal) {
    if (sed_stl(j) < 0.000001f) sed_stl(j) = 0.0f;
    if (concentration > normal) concentration = (concentration - normal) * sed_stl(j) + normal;
}

float phosphorus_of(Pools pools) { return pools.solp + pools.psed + pools.orgp + pools.solpg; }

// The season of the nutrient settling rates: 1 in the mid-year months.
std::int32_t settling_season(HruIndex j) { return (i_mo >= ipnd1(j) && i_mo <= ipnd2(j)) ? 1 : 2; }

// Flood season: months strictly between the first and last month, over the
// year end when the first is not before the last.
bool flood_season(HruIndex j) {
    if (iflod1(j) < iflod2(j)) return i_mo > iflod1(j) && i_mo < iflod2(j);
    return i_mo > iflod1(j) || i_mo < iflod2(j);
}

// Share of the profile's field capacity held by the soil of HRU j. A profile
// that holds nothing at field capacity counts as full.
float soil_wetness(HruIndex j) { return sol_sumfc(j) > 0.0f ? sol_sw(j) / sol_sumfc(j) : 1.0f; }

// The share of the pothole's sediment and nitrate that leaves with its
// outflow joins the HRU's sediment yield and surface-runoff nitrate.
void release_from_pothole(HruIndex j, float share) {
    const float sediment = pot_sed(j) * share;
    pot_sed(j) = pot_sed(j) - sediment;
    sedyld(j) = sedyld(j) + sediment;
    potsedo = potsedo + sediment;
    const float nitrate = pot_no3(j) * share;
    pot_no3(j) = pot_no3(j) - nitrate;
    surqno3(j) = surqno3(j) + nitrate / hru_ha(j);
}

void clamp_yield(HruIndex j) {
    if (qdr(j) < 0.0f) qdr(j) = 0.0f;
    if (sedyld(j) < 0.0f) sedyld(j) = 0.0f;
}

}  // namespace

void pond(std::int32_t hru) {
    const HruIndex j(hru);
    const float v0 = pnd_vol(j);
    const float s0 = pnd_sed(j);
    const float area = surface_area(bp1(j), bp2(j), v0);
    surface_exchange(j, pnd_k(j), evpnd(j), area, pndsep, pndev, pndpcp);

    float v = v0 - pndsep - pndev + pndpcp + pndflwi;
    Pools pools = pond_pools(j);
    if (v < 0.001f) {
        dry_up(v, pndsep, pndev, pnd_vol(j), pnd_sed(j), pools, pnd_chla(j), pnd_seci(j));
        return;
    }

    pnd_sed(j) = (v0 * s0 + pndsedin) / v;

    if (pnd_evol(j) <= 0.0f) {
        pndflwo = v > pnd_pvol(j) ? v - pnd_pvol(j) : 0.0f;
    } else if (v > pnd_evol(j)) {
        pndflwo = v - pnd_evol(j);
    } else {
        float target = pnd_evol(j);
        if (!flood_season(j)) {
            const float r = soil_wetness(j);
            const float factor = r > 1.0f ? 0.0f : 1.0f - r;
            target = pnd_pvol(j) + (pnd_evol(j) - pnd_pvol(j)) * 0.5f * factor;
        }
        // The pond file gives at least one day; a store value below it
        // empties the excess in one day.
        const float days = ndtarg(j) >= 1 ? static_cast<float>(ndtarg(j)) : 1.0f;
        pndflwo = v > target ? (v - target) / days : 0.0f;
    }
    v = v - pndflwo;
    if (v < 0.0f) {
        pndflwo = pndflwo + v;
        v = 0.0f;
    }
    pnd_vol(j) = v;

    settle_sediment(j, pnd_sed(j), pnd_nsed(j));
    pndsedo = pndflwo * pnd_sed(j);
    pndsedc = v0 * s0 + pndsedin - pndsedo - pnd_sed(j) * v;

    const std::int32_t season = settling_season(j);
    scale_pools(pools, settling_factor(psetlp(season, j), area, v), settling_factor(nsetlp(season, j), area, v));

    const float water = pndflwo + v;
    if (water > 0.1f)
        chlorophyll(phosphorus_of(pools), water, chlap(j), seccip(j), pnd_chla(j), pnd_seci(j));
    else
        pnd_chla(j) = pnd_seci(j) = 0.0f;
}

void hrupond() {
    const HruIndex j(ihru);
    // An HRU without area (hru_ha 0) carries no water to a pond.
    if (pnd_fr(j) > 0.01f && hru_ha(j) > 0.0f) {
        const float f = pnd_fr(j);
        const float area = hru_ha(j);
        pndflwi = qdr(j) * 10.0f * area * f;
        qdr(j) = qdr(j) * (1.0f - f);
        pndsedin = sedyld(j) * f;
        sedyld(j) = sedyld(j) * (1.0f - f);

        Pools pools = pond_pools(j);
        clear_traces(pools);
        catch_loads(j, pools, f, area);

        pond(j);

        qdr(j) = qdr(j) + pndflwo / (10.0f * area);
        sedyld(j) = sedyld(j) + pndsedo;
        if (pndflwo > 0.00001f) {
            const float x = pndflwo / (pnd_vol(j) + pndflwo);
            release_loads(j, pools, x, area, pnd_chla(j));
        }
        twlpnd = pndsep / (10.0f * area);
    }
    clamp_yield(j);
}

void wetlan() {
    const HruIndex j(ihru);
    if (wet_fr(j) > 0.0f && hru_ha(j) > 0.0f) {
        const float f = wet_fr(j);
        const float area = hru_ha(j);
        const float v0 = wet_vol(j);
        const float s0 = wet_sed(j);
        const float surface = surface_area(bw1(j), bw2(j), v0);
        surface_exchange(j, wet_k(j), evwet(j), surface, wetsep, wetev, wetpcp);

        // Inflow from the draining area less the wetland's own surface, which
        // takes its rain directly. A wetland wider than its draining area
        // receives nothing from it.
        const float draining = std::fmax(0.0f, area * f - surface);
        wetflwi = qdr(j) * 10.0f * draining;
        qdr(j) = qdr(j) * (1.0f - f);
        wetsedi = sedyld(j) * draining / area;
        sedyld(j) = sedyld(j) * (1.0f - f);

        Pools pools = wetland_pools(j);
        catch_loads(j, pools, f, area);

        float v = v0 - wetsep - wetev + wetpcp + wetflwi;
        if (v < 0.001f) {
            dry_up(v, wetsep, wetev, wet_vol(j), wet_sed(j), pools, wet_chla(j), wet_seci(j));
        } else {
            wet_sed(j) = (v0 * s0 + wetsedi) / v;

            if (v > wet_mxvol(j)) {
                wetflwo = v - wet_mxvol(j);
                v = wet_mxvol(j);
            } else if (v > wet_nvol(j)) {
                wetflwo = (v - wet_nvol(j)) / 10.0f;
                v = v - wetflwo;
            }
            qdr(j) = qdr(j) + wetflwo / (10.0f * area);

            settle_sediment(j, wet_sed(j), wet_nsed(j));
            wetsedo = wet_sed(j) * wetflwo;
            sedyld(j) = sedyld(j) + wetsedo;
            wetsedc = v0 * s0 + wetsedi - wetsedo - wet_sed(j) * v;

            const std::int32_t season = settling_season(j);
            scale_pools(pools, settling_factor(psetlw(season, j), surface, v),
                             settling_factor(nsetlw(season, j), surface, v));

            if (v < 0.000001f) v = 0.0f;
            clear_traces(pools);

            const float water = v + wetflwo;
            chlorophyll(phosphorus_of(pools), water, chlaw(j), secciw(j), wet_chla(j), wet_seci(j));

            // Nutrients leave with the outflow, whatever its size.
            const float x = water > 0.0f ? wetflwo / water : 0.0f;
            release_loads(j, pools, x, area, wet_chla(j));
            wet_vol(j) = v;
        }
        twlwet = wetsep / (10.0f * area);
    }
    clamp_yield(j);
}

void pothole() {
    const HruIndex j(ihru);
    const float c = 10.0f * hru_ha(j);
    const std::int32_t p = ipot(j);
    potpcpmm = potevmm = potsepmm = potflwo = 0.0f;
    if (p < 1 || p > mhru || c <= 0.0f) return;

    // The state of the pothole comes from the schedule of the pothole HRU
    // itself, at its own rotation year and impound entry.
    const bool impounded = imp_trig(nro(p), nrelease(p), p) == 0;
    float rain = 0.0f;        // m3 of rain that entered the pothole today
    float evaporation = 0.0f; // m3

    if (impounded) {
        if (p == j) {
            // The whole HRU drains into its pothole: its rain goes there (the
            // surface processes of the HRU do not run while it is impounded).
            rain = precipday * c;
            pot_vol(j) = pot_vol(j) + rain;
            potflwi(j) = potflwi(j) + rain;
        } else {
            const float g = std::fabs(pot_fr(j));
            const float water = g * qday * c;
            pot_vol(p) = pot_vol(p) + water;
            potflwi(p) = potflwi(p) + water;
            const float sediment = g * sedyld(j);
            pot_sed(p) = pot_sed(p) + sediment;
            potsedi(p) = potsedi(p) + sediment;
            pot_no3(p) = pot_no3(p) + g * surqno3(j) * hru_ha(j);
            qday = qday * (1.0f - g);
            sedyld(j) = sedyld(j) * (1.0f - g);
            surqno3(j) = surqno3(j) * (1.0f - g);
        }
    }

    float v = pot_vol(j);
    if (impounded && v > 0.0f) {
        // Surface area of a cone-shaped depression on the HRU's slope; on a
        // flat HRU (slope 0) the water spreads over the whole HRU.
        float area = hru_ha(j);
        if (hru_slp(j) > 0.0f) {
            const float cone = 3.1416f * std::pow(3.0f * v / (hru_slp(j) * 3.1416f), 0.66666f) / 10000.0f;
            if (cone < area) area = cone;
        }
        potsa(j) = area;

        // Overflow above the largest volume carries its share of sediment and
        // nitrate; a pothole without a volume passes everything on.
        if (v > pot_volx(j)) {
            const float excess = v - pot_volx(j);
            const float share = pot_volx(j) > 0.0f ? std::fmin(1.0f, excess / pot_volx(j)) : 1.0f;
            potflwo = excess;
            qday = qday + excess / c;
            release_from_pothole(j, share);
            v = pot_volx(j);
        }

        // Seepage into the soil, less as the profile fills.
        const float r = soil_wetness(j);
        const float factor = r < 0.5f ? 1.0f : (r < 1.0f ? 1.0f - r : 0.0f);
        float seepage = factor * sol_k(1, j) * area * 240.0f;
        if (seepage > v) seepage = v;
        v = v - seepage;
        potsepmm = seepage / c;
        sol_st(1, j) = sol_st(1, j) + potsepmm;

        // The soil passes water above its pore volume down; the bottom layer
        // keeps what it cannot pass, for the next day's percolation.
        for (std::int32_t l = 1; l < sol_nly(j); ++l) {
            const float top = l == 1 ? 0.0f : sol_z(l - 1, j);
            const float limit = (sol_z(l, j) - top) * sol_por(l, j);
            if (sol_st(l, j) <= limit) break;
            sol_st(l + 1, j) = sol_st(l + 1, j) + (sol_st(l, j) - limit);
            sol_st(l, j) = limit;
        }
        float water = 0.0f;
        for (std::int32_t l = 1; l <= sol_nly(j); ++l) water = water + sol_st(l, j);
        sol_sw(j) = water;

        if (laiday(j) < evlai) {
            evaporation = pet_day * (1.0f - laiday(j) / evlai) * 10.0f * area;
            if (evaporation > v) evaporation = v;
            v = v - evaporation;
        }

        // Tile outflow carries sediment and nitrate at the pothole's
        // concentration; when it leaves 1 m3 or less, the rest of both leaves
        // with it.
        const float tile = std::fmin(pot_tile(j), v);
        if (tile > 0.0f) {
            v = v - tile;
            potflwo = potflwo + tile;
            qday = qday + tile / c;
            const float share = v > 1.0f ? std::fmin(1.0f, tile / v) : 1.0f;
            release_from_pothole(j, share);
        }

        // Settling towards the normal concentration (mg/L); sediment below it
        // stays as it is.
        float settled = (pot_sed(j) - v * pot_nsed(j) / 1.0e6f) * sed_stl(j);
        if (settled > pot_sed(j)) settled = pot_sed(j);
        if (settled < 0.0f) settled = 0.0f;
        pot_sed(j) = std::fmax(0.0f, pot_sed(j) - settled);

        pot_no3(j) = pot_no3(j) * (1.0f - pot_no3l(j));
        pot_vol(j) = v;
    } else if (!impounded && p == j && v > 0.0f) {
        // Released: the pothole drains completely as surface runoff and the
        // HRU returns to its surface processes. While it held 0.001 m3 or
        // more, the surface processes did not run today, so the day's rain
        // leaves with it.
        if (v >= 0.001f) {
            rain = precipday * c;
            v = v + rain;
            potflwi(j) = potflwi(j) + rain;
        }
        potflwo = v;
        qday = qday + v / c;
        sedyld(j) = sedyld(j) + pot_sed(j);
        potsedo = potsedo + pot_sed(j);
        surqno3(j) = surqno3(j) + pot_no3(j) / hru_ha(j);
        pot_sed(j) = 0.0f;
        pot_no3(j) = 0.0f;
        pot_vol(j) = 0.0f;
    }

    potflwo = potflwo / c;
    potpcpmm = rain / c;
    potevmm = evaporation / c;

    if (curyr > nyskip) {
        spadyo = spadyo + potflwo * hru_dafr(j);
        spadyev = spadyev + potevmm * hru_dafr(j);
        spadysp = spadysp + potsepmm * hru_dafr(j);
        spadyrfv = spadyrfv + potpcpmm * hru_dafr(j);
    }
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void pond_(std::int32_t* j) { tavisk::pond(*j); }
extern "C" TAVISK_EXPORT void hrupond_() { tavisk::hrupond(); }
extern "C" TAVISK_EXPORT void wetlan_() { tavisk::wetlan(); }
extern "C" TAVISK_EXPORT void pothole_() { tavisk::pothole(); }
