// Initial soil physics of an HRU: water contents at wilting point, field
// capacity and saturation, travel times, crack volumes, the profile sums, the
// erosion product, the drain layer and the wetting-front suction head.
#include <cmath>
#include <cstdint>

#include "input/input.hpp"
#include "platform/export.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

void soil_phys() {
    const int hru = i;
    const int layers = sol_nly(hru);

    // Coarse fragments and the product of the USLE factors other than cover.
    rock(hru) = std::exp(-0.053f * rock(hru));
    usle_mult(hru) = rock(hru) * usle_k(hru) * usle_p(hru) * usle_ls(hru) * 11.8f;

    for (int layer = 1; layer <= layers; ++layer) {
        float wilting = 0.4f * sol_clay(layer, hru) * sol_bd(layer, hru) / 100.0f;
        if (wilting <= 0.0f) wilting = 0.005f;
        sol_wp(layer, hru) = wilting;
        sol_up(layer, hru) = sol_wp(layer, hru) + sol_awc(layer, hru);
        sol_por(layer, hru) = 1.0f - sol_bd(layer, hru) / 2.65f;
        // Field capacity must stay below porosity.
        if (sol_up(layer, hru) >= sol_por(layer, hru)) {
            sol_up(layer, hru) = sol_por(layer, hru) - 0.05f;
            sol_wp(layer, hru) = sol_up(layer, hru) - sol_awc(layer, hru);
            if (sol_wp(layer, hru) <= 0.0f) {
                sol_up(layer, hru) = sol_por(layer, hru) * 0.75f;
                sol_wp(layer, hru) = sol_por(layer, hru) * 0.25f;
            }
        }
    }

    float porosity_sum = 0.0f;
    for (int layer = 1; layer <= layers; ++layer) {
        const float top = layer == 1 ? 0.0f : sol_z(layer - 1, hru);
        const float thickness = sol_z(layer, hru) - top;
        sol_ul(layer, hru) = (sol_por(layer, hru) - sol_wp(layer, hru)) * thickness;
        sol_fc(layer, hru) = (sol_up(layer, hru) - sol_wp(layer, hru)) * thickness;
        sol_st(layer, hru) = ffc(hru) * sol_fc(layer, hru);
        sol_hk(layer, hru) = std::fmax(1.0f, (sol_ul(layer, hru) - sol_fc(layer, hru)) / sol_k(layer, hru));
        sol_wpmm(layer, hru) = sol_wp(layer, hru) * thickness;
        crdep(layer, hru) = sol_crk(hru) * 0.916f * std::exp(-0.0012f * sol_z(layer, hru)) * thickness;
        // A layer without water capacity (no thickness) has no crack volume.
        volcr(layer, hru) = sol_fc(layer, hru) > 0.0f
                                ? crdep(layer, hru) * (sol_fc(layer, hru) - sol_st(layer, hru)) / sol_fc(layer, hru)
                                : 0.0f;
        sol_sumul(hru) = sol_sumul(hru) + sol_ul(layer, hru);
        sol_sumfc(hru) = sol_sumfc(hru) + sol_fc(layer, hru);
        sol_sw(hru) = sol_sw(hru) + sol_st(layer, hru);
        sol_sumwp(hru) = sol_sumwp(hru) + sol_wpmm(layer, hru);
        porosity_sum = porosity_sum + sol_por(layer, hru) * thickness;
    }
    const float profile_depth = layers >= 1 ? sol_z(layers, hru) : 0.0f;
    sol_avpor(hru) = profile_depth > 0.0f ? porosity_sum / profile_depth : 0.0f;
    sol_avbd(hru) = 2.65f * (1.0f - sol_avpor(hru));

    // The layer that holds the drain tiles.
    ldrain(hru) = 0;
    if (ddrain(hru) > 0.0f) {
        for (int layer = 1; layer <= layers; ++layer) {
            if (sol_z(layer, hru) > ddrain(hru)) {
                ldrain(hru) = layer;
                break;
            }
        }
    }

    // Wetting-front suction head of the surface layer for Green & Ampt, mm.
    if (ievent > 0) {
        const float c = sol_clay(1, hru);
        const float p = sol_por(1, hru);
        sand = 100.0f - c - silt(hru);
        wfsh(hru) = 10.0f * std::exp(6.5309f - 7.32561f * p + 3.809479f * p * p + 0.001583f * c * c +
                                     0.000344f * sand * c - 0.049837f * p * sand + 0.001608f * p * p * sand * sand +
                                     0.001602f * p * p * c * c - 0.0000136f * sand * sand * c -
                                     0.003479f * c * c * p - 0.000799f * sand * sand * p);
    }

    // Watershed start values, weighted by the HRU's share of the watershed.
    const float share = hru_km(hru) / da_km;
    wshd_sw = wshd_sw + sol_sw(hru) * share;
    wshd_snob = wshd_snob + sno_hru(hru) * share;

    curno(cn2(hru), hru);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void soil_phys_() { tavisk::soil_phys(); }
