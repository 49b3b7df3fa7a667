// The lake water-quality file of reservoir `i`: nutrient settling, chlorophyll
// and clarity coefficients, initial nutrient concentrations and the routed
// pesticide of the lake.
#include <cmath>

#include "input/checked_records.hpp"
#include "input/input.hpp"
#include "platform/export.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;
using input_records::CheckedRecords;

namespace {

constexpr int lake_quality_unit = 106;

}  // namespace

void readlwq() {
    const int reservoir = i;
    // Initial concentrations, mg/L.
    float organic_p = 0.0f;
    float soluble_p = 0.0f;
    float organic_n = 0.0f;
    float nitrate = 0.0f;
    float ammonium = 0.0f;
    float nitrite = 0.0f;

    // Every record is optional.
    CheckedRecords records(lake_quality_unit);
    records.heading();
    records.heading();
    records.values(ires1(reservoir));
    records.values(ires2(reservoir));
    records.values(psetlr(1, reservoir));
    records.values(psetlr(2, reservoir));
    records.values(nsetlr(1, reservoir));
    records.values(nsetlr(2, reservoir));
    records.values(chlar(reservoir));
    records.values(seccir(reservoir));
    records.values(organic_p);
    records.values(soluble_p);
    records.values(organic_n);
    records.values(nitrate);
    records.values(ammonium);
    records.values(nitrite);
    records.heading();
    records.values(lkpst_conc(reservoir));
    records.values(lkpst_rea(reservoir));
    records.values(lkpst_vol(reservoir));
    records.values(lkpst_koc(reservoir));
    records.values(lkpst_stl(reservoir));
    records.values(lkpst_rsp(reservoir));
    records.values(lkpst_mix(reservoir));
    records.values(lkspst_conc(reservoir));
    records.values(lkspst_rea(reservoir));
    records.values(lkspst_bry(reservoir));
    records.values(lkspst_act(reservoir));

    // Settling velocities are given per year and used per day.
    for (int season = 1; season <= 2; ++season) {
        psetlr(season, reservoir) = psetlr(season, reservoir) / 365.0f;
        nsetlr(season, reservoir) = nsetlr(season, reservoir) / 365.0f;
    }

    // Initial nutrient masses, kg: mg/L times m3 / 1000.
    res_orgp(reservoir) = res_vol(reservoir) * organic_p / 1000.0f;
    res_solp(reservoir) = res_vol(reservoir) * soluble_p / 1000.0f;
    res_orgn(reservoir) = res_vol(reservoir) * organic_n / 1000.0f;
    res_no3(reservoir) = res_vol(reservoir) * nitrate / 1000.0f;
    res_nh3(reservoir) = res_vol(reservoir) * ammonium / 1000.0f;
    res_no2(reservoir) = res_vol(reservoir) * nitrite / 1000.0f;

    // The initial pesticide masses need the active bed depth that the
    // defaults give a file without one: a bed concentration over a blank
    // depth would otherwise start the lake with no pesticide in its bed.
    lwqdef();
    lkpst_mass(reservoir) = lkpst_conc(reservoir) * res_vol(reservoir);
    // Bed pesticide: concentration times active depth times the lake's
    // surface area at its initial volume (ha, times 10^4 for m2).
    lkspst_mass(reservoir) = lkspst_conc(reservoir) * lkspst_act(reservoir) * br1(reservoir) *
                             std::pow(res_vol(reservoir), br2(reservoir)) * 10000.0f;

    io::close(lake_quality_unit);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readlwq_() { tavisk::readlwq(); }
