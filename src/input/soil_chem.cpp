// Initial soil chemistry of an HRU: organic carbon below the top layers, the
// pesticide in every layer, the nitrogen and phosphorus pools in kg/ha and the
// basin's initial nutrient totals.
#include <cmath>
#include <cstdint>

#include "input/input.hpp"
#include "platform/export.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

void soil_chem() {
    const int hru = i;
    const int layers = sol_nly(hru);

    // Organic carbon missing below the second layer decreases with depth from
    // the layer above.
    if (layers >= 3 && sol_cbn(3, hru) <= 0.0f) {
        for (int layer = 3; layer <= layers; ++layer) {
            if (sol_cbn(layer, hru) == 0.0f)
                sol_cbn(layer, hru) =
                    sol_cbn(layer - 1, hru) * std::exp(-0.001f * (sol_z(layer, hru) - sol_z(2, hru)));
        }
    }

    // Pesticide: the chemical file gives one concentration for the profile.
    if (hrupest(hru) == 1) {
        for (int slot = 1; slot <= npmx; ++slot) {
            const std::int32_t number = npno(slot);
            if (number <= 0) continue;
            const float concentration = sol_pst(slot, hru, 1);
            for (int layer = 1; layer <= layers; ++layer) {
                sol_kp(slot, hru, layer) = skoc(number) * sol_cbn(layer, hru) / 100.0f;
                sol_pst(slot, hru, layer) = concentration * sol_z(layer, hru) * sol_bd(layer, hru) / 100.0f;
            }
        }
    }

    // Fresh organic nitrogen and phosphorus of the surface residue.
    sol_fop(1, hru) = sol_rsd(1, hru) * 0.0003f;
    sol_fon(1, hru) = sol_rsd(1, hru) * 0.0015f;
    sol_cov(hru) = sol_rsd(1, hru);

    float profile_no3 = 0.0f;
    float profile_orgn = 0.0f;
    float profile_minp = 0.0f;
    float profile_orgp = 0.0f;
    for (int layer = 1; layer <= layers; ++layer) {
        const float top = layer == 1 ? 0.0f : sol_z(layer - 1, hru);
        const float thickness = sol_z(layer, hru) - top;
        // kg/ha of the layer per mg/kg
        const float weight = thickness * sol_bd(layer, hru) / 100.0f;
        conv_wt(layer, hru) = 1.e6f * weight;

        if (sol_no3(layer, hru) <= 0.0f) sol_no3(layer, hru) = std::exp(-sol_z(layer, hru) / 1000.0f) * 10.0f * 0.7f;
        sol_no3(layer, hru) = sol_no3(layer, hru) * weight;

        // Organic nitrogen from organic carbon at a carbon to nitrogen ratio of 14.
        float orgn = 0.0f;
        if (sol_orgn(layer, hru) > 0.0001f)
            orgn = sol_orgn(layer, hru) * weight;
        else
            orgn = sol_cbn(layer, hru) / 14.0f * 10000.0f * weight;
        sol_aorgn(layer, hru) = orgn * nactfr;
        sol_orgn(layer, hru) = orgn * (1.0f - nactfr);

        if (sol_orgp(layer, hru) > 0.0001f)
            sol_orgp(layer, hru) = sol_orgp(layer, hru) * weight;
        else
            sol_orgp(layer, hru) = 0.125f * sol_orgn(layer, hru);

        if (sol_solp(layer, hru) > 0.0001f)
            sol_solp(layer, hru) = sol_solp(layer, hru) * weight;
        else
            sol_solp(layer, hru) = 5.0f * weight;
        sol_actp(layer, hru) = sol_solp(layer, hru) * (1.0f - psp) / psp;
        sol_stap(layer, hru) = 4.0f * sol_actp(layer, hru);

        profile_no3 = profile_no3 + sol_no3(layer, hru);
        profile_orgn = profile_orgn + sol_aorgn(layer, hru) + sol_orgn(layer, hru) + sol_fon(layer, hru);
        profile_minp = profile_minp + sol_solp(layer, hru) + sol_actp(layer, hru) + sol_stap(layer, hru);
        profile_orgp = profile_orgp + sol_orgp(layer, hru) + sol_fop(layer, hru);
    }

    // Initial basin totals, kg/ha of watershed.
    const float share = hru_km(hru) / da_km;
    basno3i = basno3i + profile_no3 * share;
    basorgni = basorgni + profile_orgn * share;
    basminpi = basminpi + profile_minp * share;
    basorgpi = basorgpi + profile_orgp * share;
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void soil_chem_() { tavisk::soil_chem(); }
