// Start of a simulated day: the day's weather, water and loads of every HRU,
// the subbasin and basin sums of the day and the reach day values are 0, and
// no HRU shows plant stress until its plant grows.
#include <initializer_list>

#include "platform/export.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"

namespace tavisk {
using namespace tavisk::parm;

namespace {
template <class Array>
void clear(Array& array) {
    array.fill(0.0f);
}
}  // namespace

void sim_initday() {
    // Weather of the day.
    for (FArray<float, 1>* value : {&subp, &tmx, &tmn, &tmpav, &hru_ra, &hru_rmx, &rhd, &u10, &dayl}) clear(*value);
    for (FArray<float, 2>* value :
         std::initializer_list<FArray<float, 2>*>{&pcpband, &tmxband, &tmnband, &tavband, &hhsubp, &rainsub})
        clear(*value);
    // The hourly shares of the radiation serve the hourly routing alone.
    if (ievent > 2) clear(frad);
    petmeas = 0.0f;

    // Water and loads of the day.
    for (FArray<float, 1>* value : {&surfq, &latq, &qdr, &sepbtm, &sedyld, &sedorgn, &sedorgp, &sedminpa, &sedminps,
                                    &surqno3, &surqsolp, &latno3, &no3gw, &minpgw, &percn, &cnday, &sol_cnsw, &potsa,
                                    &cbodu, &chl_a, &doxq, &nplnt, &pplnt})
        clear(*value);
    for (FArray<float, 2>* value : {&sol_prk, &flat, &pst_surq, &pst_sed}) clear(*value);

    // Subbasin sums of the day.
    for (FArray<float, 1>* value :
         {&sub_subp, &sub_snom, &sub_pet, &sub_etday, &sub_sw, &sub_sumfc, &sub_sep, &sub_qd, &sub_latq, &sub_gwq,
          &sub_wyld, &sub_sedy, &sub_yorgn, &sub_yorgp, &sub_no3, &sub_latno3, &sub_gwno3, &sub_solp, &sub_gwsolp,
          &sub_sedpa, &sub_sedps, &sub_bactp, &sub_bactlp, &sub_chl, &sub_cbod, &sub_dox, &sub_wtmp, &sub_solpst,
          &sub_sorpst, &sub_dsan, &sub_dsil, &sub_dcla, &sub_dsag, &sub_dlag})
        clear(*value);
    clear(sub_hhqd);
    clear(sub_hhwtmp);

    // Basin sums, HRU pesticide loads and reach values of the day.
    clear(wshddayo);
    clear(wpstdayo);
    clear(hrupstd);
    clear(rchdy);

    for (FArray<float, 1>* stress : {&strsw, &strstmp, &strsn, &strsp, &strsa}) stress->fill(1.0f);
    mo_chk = i_mo;
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void sim_initday_() { tavisk::sim_initday(); }
