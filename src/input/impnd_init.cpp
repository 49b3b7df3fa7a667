// Impoundments at set-up: the settling factor of each HRU's surface soil, and
// the geometry of the pond and the wetland that part of each HRU drains into:
// missing spillway volumes and areas filled in, volumes from 10^4 m3 into m3,
// sediment from mg/L into t/m3, the surface-area curve fitted, and everything
// shared out by the HRU's area.
#include <cmath>

#include "input/input.hpp"
#include "platform/export.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// Exponent of the surface-area curve area = b1 volume^b2 through the points
// (small area, small volume) and (large area, large volume), both of which
// rise; a volume span too small for the log-log slope counts as 0.001.
float area_exponent(float small_area, float large_area, float small_volume, float large_volume) {
    float volume_span = std::log10(large_volume) - std::log10(small_volume);
    if (volume_span <= 0.0001f) volume_span = 0.001f;
    return (std::log10(large_area) - std::log10(small_area)) / volume_span;
}

void init_pond(int hru) {
    if (pnd_evol(hru) + pnd_pvol(hru) <= 0.0f) {
        // No spillway volume at all: no pond.
        pnd_fr(hru) = 0.0f;
    } else {
        if (pnd_evol(hru) <= 0.0f) pnd_evol(hru) = 1.11f * pnd_pvol(hru);
        if (pnd_pvol(hru) <= 0.0f) pnd_pvol(hru) = 0.9f * pnd_evol(hru);
        if (pnd_psa(hru) <= 0.0f) pnd_psa(hru) = 0.08f * pnd_pvol(hru);
        if (pnd_esa(hru) <= 0.0f) pnd_esa(hru) = 1.5f * pnd_psa(hru);

        // The pond starts at most a tenth of the way from the principal to the
        // emergency spillway.
        const float start_limit = pnd_pvol(hru) + 0.1f * (pnd_evol(hru) - pnd_pvol(hru));
        if (pnd_vol(hru) > start_limit) pnd_vol(hru) = start_limit;

        pnd_sed(hru) *= 0.000001f;
        pnd_nsed(hru) *= 0.000001f;
        pnd_pvol(hru) *= 10000.0f;
        pnd_evol(hru) *= 10000.0f;
        pnd_vol(hru) *= 10000.0f;

        wshd_pndfr += pnd_fr(hru) * hru_dafr(hru);
        const float volume_share = pnd_vol(hru) * hru_fr(hru);
        wshd_pndv += volume_share;
        wshd_pndsed += volume_share * pnd_sed(hru);

        // Cut to 0.9, the curve passes through the principal spillway point.
        if (!(pnd_esa(hru) - pnd_psa(hru) > 0.0f) || !(pnd_evol(hru) - pnd_pvol(hru) > 0.0f)) {
            bp2(hru) = 0.9f;
            bp1(hru) = pnd_psa(hru) / std::pow(pnd_pvol(hru), 0.9f);
        } else {
            bp2(hru) = area_exponent(pnd_psa(hru), pnd_esa(hru), pnd_pvol(hru), pnd_evol(hru));
            if (bp2(hru) > 0.9f) {
                bp2(hru) = 0.9f;
                bp1(hru) = pnd_psa(hru) / std::pow(pnd_pvol(hru), 0.9f);
            } else {
                bp1(hru) = pnd_esa(hru) / std::pow(pnd_evol(hru), bp2(hru));
            }
        }
    }

    pnd_psa(hru) *= hru_fr(hru);
    pnd_esa(hru) *= hru_fr(hru);
    pnd_pvol(hru) *= hru_fr(hru);
    pnd_evol(hru) *= hru_fr(hru);
    pnd_vol(hru) *= hru_fr(hru);
}

void init_wetland(int hru) {
    if (wet_mxvol(hru) + wet_nvol(hru) <= 0.0f) {
        wet_fr(hru) = 0.0f;
    } else {
        if (wet_mxvol(hru) <= 0.0f) wet_mxvol(hru) = 1.11f * wet_nvol(hru);
        if (wet_nvol(hru) <= 0.0f) wet_nvol(hru) = 0.9f * wet_mxvol(hru);
        if (wet_nsa(hru) <= 0.0f) wet_nsa(hru) = 0.08f * wet_nvol(hru);
        if (wet_mxsa(hru) <= 0.0f) wet_mxsa(hru) = 1.5f * wet_nsa(hru);

        // A wetland starts at its normal volume unless given one, and at most
        // full.
        if (wet_vol(hru) <= 0.0f) wet_vol(hru) = wet_nvol(hru);
        if (wet_vol(hru) > wet_mxvol(hru)) wet_vol(hru) = wet_mxvol(hru);

        wet_sed(hru) *= 0.000001f;
        wet_nsed(hru) *= 0.000001f;
        wet_nvol(hru) *= 10000.0f;
        wet_mxvol(hru) *= 10000.0f;
        wet_vol(hru) *= 10000.0f;

        wshd_wetfr += wet_fr(hru) * hru_dafr(hru);

        // Cut to 0.9, the curve still passes through the wetland's largest
        // point.
        if (!(wet_mxsa(hru) - wet_nsa(hru) > 0.0f) || !(wet_mxvol(hru) - wet_nvol(hru) > 0.0f)) {
            bw2(hru) = 0.9f;
            bw1(hru) = wet_nsa(hru) / std::pow(wet_nvol(hru), 0.9f);
        } else {
            bw2(hru) = area_exponent(wet_nsa(hru), wet_mxsa(hru), wet_nvol(hru), wet_mxvol(hru));
            if (bw2(hru) > 0.9f) bw2(hru) = 0.9f;
            bw1(hru) = wet_mxsa(hru) / std::pow(wet_mxvol(hru), bw2(hru));
        }
    }

    wet_nsa(hru) *= hru_fr(hru);
    wet_mxsa(hru) *= hru_fr(hru);
    wet_nvol(hru) *= hru_fr(hru);
    wet_mxvol(hru) *= hru_fr(hru);
    wet_vol(hru) *= hru_fr(hru);
}

}  // namespace

void impnd_init() {
    for (int hru = 1; hru <= nhru; ++hru) {
        // Settling of the sediment that reaches a pond or wetland, from the
        // texture of the surface soil (fractions from here on).
        sol_clay(1, hru) /= 100.0f;
        silt(hru) /= 100.0f;
        const float clay = sol_clay(1, hru);
        const float silt_fraction = silt(hru);
        sed_stl(hru) =
            std::exp(-0.184f * std::exp(0.41f * clay + 2.71f * silt_fraction + 5.7f * (1.0f - silt_fraction - clay)));

        if (pnd_fr(hru) != 0.0f)
            init_pond(hru);
        else
            pnd_vol(hru) = 0.0f;

        if (wet_fr(hru) != 0.0f)
            init_wetland(hru);
        else
            wet_vol(hru) = 0.0f;
    }

    wshd_resha = wshd_resfr * da_ha;
    wshd_pndha = wshd_pndfr * da_ha;
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void impnd_init_() { tavisk::impnd_init(); }
