// Area fractions of the subbasins and HRUs, and the drainage area behind
// every hydrograph storage location, worked down the command list.
#include "input/input.hpp"
#include "platform/export.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

void rteinit() {
    da_ha = 100.0f * da_km;

    for (int sub = 1; sub <= subtot; ++sub) sub_fr(sub) = sub_km(sub) / da_km;

    // The land share of a subbasin leaves out its open-water HRUs: those whose
    // first land cover grows no biomass.
    for (int hru = 1; hru <= nhru; ++hru) {
        hru_dafr(hru) = hru_km(hru) / da_km;
        const int plant = idplt(1, 1, hru);
        if (plant > 0 && bio_e(plant) > 0.000001f) subfr_nowtr(hru_sub(hru)) += hru_dafr(hru);
    }

    // Point sources and inlets first: their drainage area is the command's
    // real argument, km2, and the commands below may add them in.
    for (int slot = 1; slot <= mhyd && icodes(slot) != 0; ++slot) {
        switch (icodes(slot)) {
            case 6:
            case 7:
            case 8:
            case 10:
            case 11: hyd_dakm(ihouts(slot)) = rnum1s(slot); break;
            default: break;
        }
    }

    for (int slot = 1; slot <= mhyd && icodes(slot) != 0; ++slot) {
        const int out = ihouts(slot);
        switch (icodes(slot)) {
            case 1:  // subbasin
                hyd_dakm(out) = da_km * sub_fr(inum1s(slot));
                rch_dakm(inum1s(slot)) = hyd_dakm(out);
                break;
            case 2:  // reach: the area of its inflow
                hyd_dakm(out) = hyd_dakm(inum2s(slot));
                rch_dakm(inum1s(slot)) = hyd_dakm(out);
                break;
            case 3:  // reservoir
                hyd_dakm(out) = hyd_dakm(inum2s(slot));
                break;
            case 5:  // sum of two locations
                hyd_dakm(out) = hyd_dakm(inum1s(slot)) + hyd_dakm(inum2s(slot));
                break;
            default: break;
        }
    }
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void rteinit_() { tavisk::rteinit(); }
