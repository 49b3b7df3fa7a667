// Groundwater of an HRU: recharge through the vadose zone, the shallow and
// deep aquifers, return flow, revap, sediment in lateral and groundwater
// flow, and the consumptive water use.
#include <algorithm>

#include "land/land.hpp"
#include "platform/export.hpp"
#include "platform/hru_column.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

void gwmod() {
    const HruIndex j(ihru);
    // The ponds and wetlands of the HRU run after this step; their seepage of
    // the day before, carried by watbal, recharges today.
    const float inflow = tloss + twlpnd + twlwet + impound_seepage(j) + sepbtm(j);
    impound_seepage(j) = 0.0f;
    rchrg(j) = (1.0f - gw_delaye(j)) * inflow + gw_delaye(j) * rchrg(j);
    if (rchrg(j) < 1.e-6f) rchrg(j) = 0.0f;

    gwseep = rchrg(j) * rchrg_dp(j);
    deepst(j) += gwseep;
    shallst(j) += rchrg(j) - gwseep;

    if (shallst(j) > gwqmn(j))
        gw_q(j) = gw_q(j) * alpha_bfe(j) + (rchrg(j) - gwseep) * (1.0f - alpha_bfe(j));
    else
        gw_q(j) = 0.0f;

    revapday = gw_revap(j) * pet_day;
    if (shallst(j) < revapmn(j)) {
        revapday = 0.0f;
    } else {
        const float before = shallst(j);
        shallst(j) -= revapday;
        if (shallst(j) < revapmn(j)) {
            revapday = before - revapmn(j);
            shallst(j) = revapmn(j);
        }
    }

    if (shallst(j) >= gwqmn(j)) {
        const float before = shallst(j);
        shallst(j) -= gw_q(j);
        if (shallst(j) < gwqmn(j)) {
            gw_q(j) = before - gwqmn(j);
            shallst(j) = gwqmn(j);
        }
    } else {
        gw_q(j) = 0.0f;
    }
}

void latsed() {
    const HruIndex j(ihru);
    // mm x km2 x g/L gives metric tons.
    sedyld(j) += (latq(j) + gw_q(j)) * hru_km(j) * lat_sed(j);
    if (sedyld(j) < 0.0f) sedyld(j) = 0.0f;
}

void watuse() {
    const HruIndex j(ihru);
    const int m = i_mo;
    const float taken = std::min(pnd_vol(j), wupnd(m, j) * 10000.0f);
    wshd_pnd_withdrawn += taken;
    wshd_pnd_sed_withdrawn += taken * pnd_sed(j);
    pnd_vol(j) -= taken;
    // The aquifer withdrawals are volumes spread over the HRU; an HRU without
    // area has no aquifer depth to take them from.
    if (hru_ha(j) > 0.0f) {
        shallst(j) = std::max(0.0f, shallst(j) - wushal(m, j) * 10000.0f / (10.0f * hru_ha(j)));
        deepst(j) = std::max(0.0f, deepst(j) - wudeep(m, j) * 10000.0f / (10.0f * hru_ha(j)));
    }
}

void watbal() {
    // The pond and wetland steps of the day have run: their seepage goes to
    // the next day's recharge.
    impound_seepage(ihru) = twlpnd + twlwet;
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void gwmod_() { tavisk::gwmod(); }
extern "C" TAVISK_EXPORT void latsed_() { tavisk::latsed(); }
extern "C" TAVISK_EXPORT void watuse_() { tavisk::watuse(); }
extern "C" TAVISK_EXPORT void watbal_() { tavisk::watbal(); }
