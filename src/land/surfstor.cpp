// Lag of the loads of an HRU on their way to the channel: the surface-runoff
// loads (sediment and nutrients, pesticides) and the lateral and tile flow
// with their nitrate and pesticides are stored and released a fraction a day.
#include <algorithm>

#include "land/land.hpp"
#include "platform/export.hpp"
#include "platform/hru_column.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

void surfstor() {
    const HruIndex j(ihru);

    // Slots 2 to 8: sediment (t), organic N, organic P, nitrate, soluble P,
    // active and stable mineral P on sediment (kg/ha).
    HruArray<float, 1>* const loads[] = {&sedyld, &sedorgn, &sedorgp, &surqno3, &surqsolp, &sedminpa, &sedminps};
    const HruColumn storage(surf_bs, 8, j);
    const float release_share = brt(j);
    for (int slot = 2; slot <= 8; ++slot) {
        storage(slot) += (*loads[slot - 2])(j);
        storage(slot) = std::max(storage(slot), 1.0e-9f);
    }

    if (hrupest(j) == 1) {
        for (int k = 1; k <= npmx; ++k) {
            pst_lag(k, 1, j) += pst_surq(k, j);
            pst_lag(k, 2, j) += pst_sed(k, j);
            if (pst_lag(k, 1, j) < 1.0e-10f) pst_lag(k, 1, j) = 0.0f;
            if (pst_lag(k, 2, j) < 1.0e-10f) pst_lag(k, 2, j) = 0.0f;
        }
    }

    // Release the share brt of each storage.
    for (int slot = 2; slot <= 8; ++slot) {
        const float released = storage(slot) * release_share;
        (*loads[slot - 2])(j) = released;
        storage(slot) -= released;
    }
    if (hrupest(j) == 1) {
        for (int k = 1; k <= npmx; ++k) {
            pst_surq(k, j) = pst_lag(k, 1, j) * release_share;
            pst_lag(k, 1, j) -= pst_surq(k, j);
            pst_sed(k, j) = pst_lag(k, 2, j) * release_share;
            pst_lag(k, 2, j) -= pst_sed(k, j);
        }
    }

    // Bacteria reach the channel on the day; slots 9 to 12 stay empty.
    bactrolp = std::max(bactrolp, 0.0f);
    bactrop = std::max(bactrop, 0.0f);
    bactsedlp = std::max(bactsedlp, 0.0f);
    bactsedp = std::max(bactsedp, 0.0f);
}

void substor() {
    const HruIndex j(ihru);

    bss(1, j) += latq(j);
    bss(2, j) += latno3(j);
    bss(3, j) += qtile;
    for (int slot = 1; slot <= 3; ++slot)
        if (bss(slot, j) < 1.0e-6f) bss(slot, j) = 0.0f;

    if (hrupest(j) == 1) {
        for (int k = 1; k <= npmx; ++k) {
            if (pst_lag(k, 3, j) < 1.0e-6f) pst_lag(k, 3, j) = 0.0f;
            pst_lag(k, 3, j) += lat_pst(k);
        }
    }

    // Release: lateral flow and its nitrate by the lateral travel time, tile
    // flow by its own; a trace stays in the storage.
    latq(j) = bss(1, j) * lat_ttime(j);
    latno3(j) = bss(2, j) * lat_ttime(j);
    qtile = bss(3, j) * tile_ttime(j);
    if (latq(j) < 1.0e-6f) latq(j) = 0.0f;
    if (latno3(j) < 1.0e-6f) latno3(j) = 0.0f;
    if (qtile < 1.0e-6f) qtile = 0.0f;
    bss(1, j) -= latq(j);
    bss(2, j) -= latno3(j);
    bss(3, j) -= qtile;

    if (hrupest(j) == 1) {
        for (int k = 1; k <= npmx; ++k) {
            lat_pst(k) = pst_lag(k, 3, j) * lat_ttime(j);
            pst_lag(k, 3, j) -= lat_pst(k);
        }
    }
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void surfstor_() { tavisk::surfstor(); }
extern "C" TAVISK_EXPORT void substor_() { tavisk::substor(); }
