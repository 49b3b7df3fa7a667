#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "platform/export.hpp"
#include "platform/farray.hpp"
#include "platform/stop.hpp"
#include "state/parm.hpp"
#include "state/scenario.hpp"
#include "state/store_registry.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// Creates the arrays of one creation group, in the order of the tables, and
// notes each one created in `made`.
void create_group(int group, std::vector<const store::Entry*>& made) {
    for (const store::Entry* entry : store::creation_order()) {
        if (entry->group != group) continue;
        entry->create("allocate_parms");
        made.push_back(entry);
    }
}

// Where the simulation is, for the message of a failed index check: the day
// while the years run, and the running command with its subbasin (and HRU),
// reach or reservoir. Scalars only: nothing here can fail a check itself.
std::string run_place() {
    if (curyr < 1 || curyr > nbyr) return std::string();
    std::string place = "day " + std::to_string(i) + " of " + std::to_string(iyr);
    switch (icode) {
        case 0: break;
        case 1:
            place += ", subbasin " + std::to_string(inum1);
            if (ihru >= 1) place += ", HRU " + std::to_string(ihru);
            break;
        case 2: place += ", reach " + std::to_string(inum1); break;
        case 3: place += ", reservoir " + std::to_string(inum1); break;
        default: place += ", command " + std::to_string(icode); break;
    }
    return place;
}

}  // namespace

void allocate_parms() {
    set_fault_place(run_place);
    // The fixed widths of the output records and of the hydrograph storage.
    mvaro = 33;
    mhruo = 70;
    mrcho = 54;
    msubo = 21;
    mstdo = 112;

    // A creation that fails part-way stops the run; the arrays this call has
    // already created are given back first, so that nothing of a failed
    // creation survives and the store is left as the call found it.
    std::vector<const store::Entry*> made;
    made.reserve(store::creation_order().size());
    try {
        for (int group = store::first_creation_group; group <= store::last_creation_group; ++group)
            create_group(group, made);

        // The arrays that are read before anything writes them start at 0, at
        // the creation only; then the start values of the five lists.
        zero_creation_arrays();
        zero0();
        zero1();
        zero2a();
        zero2b();
        zeroini();

        // The local date and time of the call, for the title pages; no start-value
        // routine touches it, so the analysis reruns keep it.
        std::int32_t now[8];
        date_and_time_values(now);
        for (int k = 1; k <= 8; ++k) values(k) = now[k - 1];

        // The three arrays of the water-balance runoff method get no start value:
        // the method sets the current HRU's element before it reads it.
        create_group(store::after_start_values_group, made);
    } catch (const RunStopped&) {
        for (const store::Entry* entry : made) store::visit_array(*entry, [](auto& array) { array.deallocate(); });
        throw;
    }
}

void deallocate_parms() {
    for (const store::Entry* entry : store::creation_order())
        store::visit_array(*entry, [](auto& array) { array.deallocate("deallocate_parms"); });
}

}  // namespace tavisk

// A failure of creation or release ends the host process with its message
// and status, as the entry routine does for every stopped run.
extern "C" TAVISK_EXPORT void allocate_parms_() {
    try {
        tavisk::allocate_parms();
    } catch (const tavisk::RunStopped& stopped) {
        std::exit(tavisk::finish_stopped_run(stopped));
    }
}

extern "C" TAVISK_EXPORT void deallocate_parms_() {
    try {
        tavisk::deallocate_parms();
    } catch (const tavisk::RunStopped& stopped) {
        std::exit(tavisk::finish_stopped_run(stopped));
    }
}
