// The closing balances of a scenario: the residuals of the basin's soil water,
// of its ponds and of its reservoirs (water and sediment), each written over
// the store total it starts from; the stores they start from; and the daily
// soil nutrient rows of "output.sol".
#include <cstdint>

#include "output/basin_values.hpp"
#include "output/output.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "state/parm.hpp"

namespace tavisk {
using namespace tavisk::parm;

namespace {

constexpr int soil_nutrient_unit = 121;
// Draining areas at or below this (ha) mean the basin has no such water body.
constexpr float no_area = 1.0e-4f;

// Water the land holds outside the soil profile and the snow pack, mm over
// the basin: on the canopy, and in the lag storages of surface runoff and of
// lateral and tile flow, which release to the streams over the next days.
float water_held() {
    float held = 0.0f;
    for (std::int32_t j = 1; j <= nhru; ++j)
        held += (canstor(j) + surf_bs(1, j) + bss(1, j) + bss(3, j)) * hru_dafr(j);
    return held;
}

float pond_volume() {
    float volume = 0.0f;
    for (std::int32_t j = 1; j <= nhru; ++j) volume += pnd_vol(j);
    return volume;
}
float pond_sediment() {
    float sediment = 0.0f;
    for (std::int32_t j = 1; j <= nhru; ++j) sediment += pnd_vol(j) * pnd_sed(j);
    return sediment;
}
float reservoir_volume() {
    float volume = 0.0f;
    for (std::int32_t j = 1; j <= nres; ++j) volume += res_vol(j);
    return volume;
}
float reservoir_sediment() {
    float sediment = 0.0f;
    for (std::int32_t j = 1; j <= nres; ++j) sediment += res_vol(j) * res_sed(j);
    return sediment;
}

}  // namespace

void balance_start() {
    // The fluxes of the balances are summed from the first day after the
    // warm-up years, so the stores they start from are those of that
    // moment, not those the project was read with.
    float soil_water = 0.0f;
    float snow = 0.0f;
    for (std::int32_t j = 1; j <= nhru; ++j) {
        soil_water += sol_sw(j) * hru_dafr(j);
        snow += sno_hru(j) * hru_dafr(j);
    }
    wshd_sw = soil_water;
    wshd_snob = snow;
    wshd_held_start = water_held();
    // Each HRU's pond is summed as the pond's balance terms are: whole.
    wshd_pndv = pond_volume();
    wshd_pndsed = pond_sediment();
    wshd_resv = reservoir_volume();
    wshd_ressed = reservoir_sediment();
    wshd_pnd_withdrawn = 0.0f;
    wshd_pnd_sed_withdrawn = 0.0f;
    wshd_res_withdrawn = 0.0f;
    wshd_res_sed_withdrawn = 0.0f;
}

void swbl(float& final_snow, float& irrigation) {
    using namespace tavisk::basin;
    // The land's water: the soil profile, the snow pack, the canopy and the
    // lag storages. Surface runoff as summed holds what the tributary
    // channels lose on the way, which goes to the aquifers: it has left the
    // land as the rest of the runoff has. Tile flow leaves the profile as
    // lateral flow does.
    wshd_sw = wshd_sw + wshd_snob + wshd_held_start - final_snow - water_held() + wshdaao(precipitation) -
              wshdaao(surface_runoff) - wshdaao(lateral_flow) - wshdaao(tile_flow) - wshdaao(evapotranspiration) -
              wshdaao(percolation) - wshddayo(soil_water) + irrigation;
}

void vbl(float& evaporation, float& seepage, float& rainfall, float& inflow, float& outflow, float& volume_residual,
         float& sediment_residual, float& sediment_in, float& sediment_out, float& sediment_lost, float& final_volume,
         float& final_sediment, float& area) {
    // Water: m3 over ha, times 0.1, gives mm over the draining area.
    volume_residual =
        (volume_residual - evaporation - seepage + inflow + rainfall - outflow - final_volume) * 0.1f / area;
    sediment_residual = (sediment_residual + sediment_in - sediment_out - sediment_lost - final_sediment) / area;
}

void finalbal() {
    using namespace tavisk::basin;
    float irrigation = 0.0f;
    float final_snow = 0.0f;
    for (std::int32_t j = 1; j <= nhru; ++j) {
        if (irrsc(j) > 0) irrigation += aairr(j) * hru_dafr(j);
        final_snow += sno_hru(j) * hru_dafr(j);
    }
    swbl(final_snow, irrigation);

    if (wshd_pndha > no_area) {
        float final_volume = pond_volume();
        float final_sediment = pond_sediment();
        // Water use takes pond water, and its sediment, besides the outflow.
        float outflow = wshdaao(pond_outflow) + wshd_pnd_withdrawn;
        float sediment_out = wshdaao(pond_sediment_out) + wshd_pnd_sed_withdrawn;
        vbl(wshdaao(pond_evaporation), wshdaao(pond_seepage), wshdaao(pond_precipitation), wshdaao(pond_inflow), outflow,
            wshd_pndv, wshd_pndsed, wshdaao(pond_sediment_in), sediment_out, wshdaao(pond_sediment_settled),
            final_volume, final_sediment, wshd_pndha);
    }

    if (wshd_resha > no_area) {
        float final_volume = reservoir_volume();
        float final_sediment = reservoir_sediment();
        float evaporation = 0.0f;
        float seepage = 0.0f;
        float rainfall = 0.0f;
        float inflow = 0.0f;
        float outflow = 0.0f;
        float sediment_in = 0.0f;
        float sediment_out = 0.0f;
        for (std::int32_t j = 1; j <= nres; ++j) {
            evaporation += resouta(17, j);
            seepage += resouta(18, j);
            rainfall += resouta(19, j);
            inflow += resouta(20, j);
            outflow += resouta(21, j);
            sediment_in += resouta(3, j);
            sediment_out += resouta(4, j);
        }
        // Consumptive use, irrigation and transfers take water (and the
        // sediment it carries) besides the outflow; the sediment deposited in
        // the reservoirs stays there.
        outflow += wshd_res_withdrawn;
        sediment_out += wshd_res_sed_withdrawn;
        float deposited = wshdaao(reservoir_sediment_settled);
        vbl(evaporation, seepage, rainfall, inflow, outflow, wshd_resv, wshd_ressed, sediment_in, sediment_out,
            deposited, final_volume, final_sediment, wshd_resha);
    }
}

void soil_write() {
    for (std::int32_t j = 1; j <= nhru; ++j) {
        float solp = 0.0f;
        float no3 = 0.0f;
        float organic_n = 0.0f;
        float organic_p = 0.0f;
        for (std::int32_t layer = 1; layer <= sol_nly(j); ++layer) {
            solp += sol_solp(layer, j);
            no3 += sol_no3(layer, j);
            organic_n += sol_orgn(layer, j);
            organic_p += sol_orgp(layer, j);
        }
        // The surface residue as stored, kg/ha.
        io::write_fmt(soil_nutrient_unit, "('SOL   ',2i4,1x,5f10.2)", i, j, sol_rsd(1, j), solp, no3, organic_n,
                      organic_p);
    }
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void finalbal_() { tavisk::finalbal(); }
extern "C" TAVISK_EXPORT void swbl_(float* final_snow, float* irrigation) { tavisk::swbl(*final_snow, *irrigation); }
extern "C" TAVISK_EXPORT void vbl_(float* a1, float* a2, float* a3, float* a4, float* a5, float* a6, float* a7,
                                   float* a8, float* a9, float* a10, float* a11, float* a12, float* a13) {
    tavisk::vbl(*a1, *a2, *a3, *a4, *a5, *a6, *a7, *a8, *a9, *a10, *a11, *a12, *a13);
}
extern "C" TAVISK_EXPORT void soil_write_() { tavisk::soil_write(); }
