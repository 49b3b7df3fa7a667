// Trigger and settings of the irrigation that HRUs draw from reaches and
// reservoirs.
#include "routing/irrigation.hpp"

#include "platform/export.hpp"
#include "routing/routing.hpp"
#include "state/parm.hpp"

namespace tavisk::irrigation {

using namespace tavisk::parm;

namespace {

bool valid_year(int year) { return year >= 1 && year <= iir.extent(1); }
bool valid_setting(int slot) { return slot >= 1 && slot <= auto_wstr.extent(2); }

// Slot `slot` of the year holds a scheduled irrigation when the management
// file gave it a date or a heat-unit fraction (fractions are above 0; an
// unused slot keeps the date 0 and the fraction 300 it started with). Past
// the year's last irrigation nothing triggers, so nirr stops there.
bool scheduled_operation(int year, int slot, int k) {
    if (slot < 1 || slot > iir.extent(2)) return false;
    const float fraction = phuirr(year, slot, k);
    return iir(year, slot, k) > 0 || (fraction > 0.0f && fraction < 300.0f);
}

}  // namespace

Kind trigger(int k) {
    const int year = nro(k);
    if (!valid_year(year)) return Kind::none;
    const int setting = nair(k);
    if (valid_setting(setting)) {
        const float threshold = auto_wstr(year, setting, k);
        if (threshold > 0.0f) {
            const int stress_kind = wstrs_id(year, setting, k);
            if (stress_kind == 1 && threshold > strsw(k)) return Kind::automatic;
            if (stress_kind == 2 && sol_sumfc(k) - sol_sw(k) > threshold) return Kind::automatic;
        }
    }
    const int operation = nirr(k);
    if (scheduled_operation(year, operation, k)) {
        if (phuacc(k) > phuirr(year, operation, k) || iir(year, operation, k) == iida) return Kind::scheduled;
    }
    return Kind::none;
}

float wanted_depth(int k, Kind kind) {
    if (kind == Kind::scheduled) {
        const float amount = irr_amt(nro(k), nirr(k), k);
        return amount < 0.000001f ? sol_sumfc(k) : amount;
    }
    return sol_sumfc(k);
}

float efficiency(int k) {
    const int year = nro(k);
    const int setting = nair(k);
    if (!valid_year(year) || !valid_setting(setting)) return 1.0f;
    const float value = irr_eff(year, setting, k);
    // The management reader keeps it within (0, 1]; a value that is not
    // there would turn the withdrawal negative or infinite.
    return value > 0.0f && value <= 1.0f ? value : 1.0f;
}

}  // namespace tavisk::irrigation

namespace tavisk {

using namespace tavisk::parm;

void link_irrigation_sources() {
    for (auto& first : irr_first_reach.elements()) first = 0;
    for (auto& first : irr_first_reservoir.elements()) first = 0;
    for (auto& next : irr_next_hru.elements()) next = 0;
    // From the last HRU back, so that each list runs in HRU order. A source
    // number that names no reach or reservoir is drawn on by no command.
    for (int k = nhru; k >= 1; --k) {
        const int source = irrno(k);
        if (irrsc(k) == 1 && source >= 1 && source <= irr_first_reach.extent(1)) {
            irr_next_hru(k) = irr_first_reach(source);
            irr_first_reach(source) = k;
        } else if (irrsc(k) == 2 && source >= 1 && source <= irr_first_reservoir.extent(1)) {
            irr_next_hru(k) = irr_first_reservoir(source);
            irr_first_reservoir(source) = k;
        }
    }
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void link_irrigation_sources_() { tavisk::link_irrigation_sources(); }
