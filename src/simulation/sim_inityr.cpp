// Start of a simulated year: the operation counters and the yearly values of
// every HRU, and once per scenario the period sums after the warm-up years.
#include "output/output.hpp"
#include "platform/export.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"

namespace tavisk {
using namespace tavisk::parm;

void sim_inityr() {
    for (FArray<std::int32_t, 1>* counter : {&npest, &ncpest, &nfert, &nrelease, &nsweep, &nirr, &ngr, &ncf, &nair, &nafert})
        counter->fill(1);
    // The heat-unit clock of the operations while no plant grows restarts
    // with each year, as do the yearly yield, biomass and amounts applied.
    for (FArray<float, 1>* value : {&phubase, &yldanu, &bio_yrms, &lai_yrmx, &anano3, &tauton, &tautop, &tcfrtn,
                                    &tcfrtp, &tfertn, &tfertp, &tgrazn, &tgrazp})
        value->fill(0.0f);
    if (iskip == 0 && curyr > nyskip) {
        hrumono.fill(0.0f);
        wtrmon.fill(0.0f);
        submono.fill(0.0f);
        rchmono.fill(0.0f);
        resoutm.fill(0.0f);
        yldaa.fill(0.0f);
        bio_aams.fill(0.0f);
        lai_aamx.fill(0.0f);
        iskip = 1;
        // The closing balances compare the stores of this moment with the
        // fluxes summed from here on.
        balance_start();
    }
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void sim_inityr_() { tavisk::sim_inityr(); }
