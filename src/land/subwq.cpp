// Water quality of the surface runoff of an HRU: chlorophyll a, carbonaceous
// biochemical oxygen demand and dissolved oxygen.
#include <algorithm>
#include <cmath>

#include "land/land.hpp"
#include "platform/export.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// Saturation concentration of dissolved oxygen in fresh water at absolute
// temperature tk, mg/L.
float oxygen_saturation(float tk) {
    const float tk2 = tk * tk;
    const float tk3 = tk2 * tk;
    const float tk4 = tk3 * tk;
    const float ln_saturation =
        -139.3441f + 1.575701e5f / tk - 6.642308e7f / tk2 + 1.243800e10f / tk3 - 8.621949e11f / tk4;
    return std::max(0.0f, std::exp(ln_saturation));
}

}  // namespace

void subwq() {
    const HruIndex j(ihru);

    const float water_temperature = 0.75f * tmpav(j) + 5.0f;
    // Runoff at or near freezing is taken at 0.1 °C.
    const float tk = water_temperature <= 0.1f ? 273.25f : water_temperature + 273.15f;

    if (isubwq != 1) {
        chl_a(j) = 0.0f;
        cbodu(j) = 0.0f;
        soxy = oxygen_saturation(tk);
        doxq(j) = soxy;
        return;
    }
    if (surfq(j) <= 0.0001f) return;

    // Runoff volume (mm × km2 = 1000 m3) and rate (m3/s).
    const float volume = surfq(j) * hru_km(j);
    const float rate = volume / 86.4f;

    if (rate <= 0.00001f) {
        chl_a(j) = 0.0f;
    } else {
        // Total P and total N of the runoff over the HRU, divided by their
        // atomic weights.
        const float total_p = (surqsolp(j) + sedorgp(j)) * hru_km(j) * 100.0f / 31.0f;
        const float total_n = (surqno3(j) + sedorgn(j)) * hru_km(j) * 100.0f / 14.0f;
        if (total_p > 1.0e-6f) {
            chl_a(j) = total_n / total_p > 0.0f ? 501.1873f / (2.0f * rate) : 0.0f;
        } else {
            chl_a(j) = total_n > 1.0e-6f ? 3.1622777f / (2.0f * rate) : 0.0f;
        }
    }

    // Organic carbon carried with the sediment as oxygen demand, mg/L. An HRU
    // of no area (hru_km 0 from a zero fraction in its HRU file) has no
    // runoff volume and carries none.
    cbodu(j) = volume > 0.0f ? (sol_cbn(1, j) / 100.0f) * enratio * sedyld(j) * 1000.0f * 2.7f / volume : 0.0f;

    soxy = oxygen_saturation(tk);
    doxq(j) = std::max(0.0f, soxy - cbodu(j) * 1.047f * t_ov(j) / 24.0f);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void subwq_() { tavisk::subwq(); }
