// What a reservoir holds besides water and sediment: nitrogen and phosphorus
// that settle, chlorophyll a and the Secchi depth estimated from the total
// phosphorus, the routed pesticide in the water and the bed, and the share of
// each that leaves with the day's outflow. And the bacteria die-off of the
// reservoir water.
#include <algorithm>
#include <cmath>

#include "platform/export.hpp"
#include "routing/routing.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// A reservoir left with less than 1 m3 at the end of the day holds no
// nutrients over to the next. What it held and what came in today were in
// the water that left and the puddle that is left: the outflow takes its
// share of them, as on any other day, and the puddle's share stays on the
// bottom with the settled masses. A reservoir that dried up by evaporation
// and seepage alone keeps all of it on the bottom. Chlorophyll a passes on
// with the inflow's algae in the same share.
void empty_reservoir(std::int32_t j) {
    const int in = inum2;
    const float water = res_vol(j) + resflwo;
    // No water at all (no outflow and a dry bed): nothing leaves.
    const float outflow_share = water > 0.0f ? resflwo / water : 0.0f;
    res_nhin_run(j) += varoute(14, in) + varoute(15, in);
    auto release = [&](float& mass, float inflow, float& load, float& settled) {
        const float held = mass + inflow;
        load = held * outflow_share;
        settled += held - load;
        mass = 0.0f;
    };
    release(res_no3(j), varoute(6, in), resno3o, res_nsetl_run(j));
    release(res_orgn(j), varoute(4, in), resorgno, res_nsetl_run(j));
    release(res_nh3(j), varoute(14, in), resnh3o, res_nsetl_run(j));
    release(res_no2(j), varoute(15, in), resno2o, res_nsetl_run(j));
    release(res_orgp(j), varoute(5, in), resorgpo, res_psetl_run(j));
    release(res_solp(j), varoute(7, in), ressolpo, res_psetl_run(j));
    reschlao = varoute(13, in) * outflow_share;
    res_nhout_run(j) += resnh3o + resno2o;
    res_chla(j) = 0.0f;
    res_seci(j) = 0.0f;
}

// A reservoir left with 1 m3 or less at the end of the day has too little
// water for the exchanges with its bed. The pesticide its water held and the
// day's inflow were in the water that left and the puddle that is left: the
// outflow takes its share, split between dissolved and sorbed by the
// sediment of the outflow, and the puddle's share settles into the bed,
// which keeps it. A reservoir that dried up without outflow settles all of it.
void empty_reservoir_pesticide(std::int32_t j) {
    respesti = solpesti + sorpesti;
    const float held = lkpst_mass(j) + respesti;
    const float water = res_vol(j) + resflwo;
    const float outflow_share = water > 0.0f ? resflwo / water : 0.0f;
    const float dissolved = 1.0f / (res_sed(j) * lkpst_koc(j) * 1000000.0f + 1.0f);
    const float leaving = held * outflow_share;
    solpesto = dissolved * leaving;
    sorpesto = leaving - solpesto;
    setlpst = held - leaving;
    lkpst_mass(j) = 0.0f;
    lkspst_mass(j) += setlpst;
    lkpst_conc(j) = 0.0f;
    lkspst_conc(j) = lkspst_mass(j) / (ressa * lkspst_act(j) * 10000.0f + 1.0f);
}

}  // namespace

void resnut() {
    const std::int32_t j = inum1;
    if (res_vol(j) < 1.0f) {
        empty_reservoir(j);
        return;
    }

    // Settling velocities of the mid-year months, or of the rest of the year.
    const int period = (ires1(j) <= i_mo && i_mo <= ires2(j)) ? 1 : 2;
    // The water that held the day's nutrients: what is left and what left.
    const float water = res_vol(j) + resflwo;

    // Share that stays in the water after settling; a settling velocity that
    // would take more than there is takes all of it.
    auto staying = [&](float velocity) {
        const float settled = velocity * ressa * 10000.0f / water;
        return (std::isnan(settled) || settled > 1.0f) ? 0.0f : 1.0f - settled;
    };
    const float phosphorus_share = staying(psetlr(period, j));
    const float nitrogen_share = staying(nsetlr(period, j));

    const float p_before = res_solp(j) + varoute(7, inum2) + res_orgp(j) + varoute(5, inum2);
    const float n_before = res_orgn(j) + varoute(4, inum2) + res_no3(j) + varoute(6, inum2) + res_nh3(j) +
                           varoute(14, inum2) + res_no2(j) + varoute(15, inum2);
    res_nhin_run(j) += varoute(14, inum2) + varoute(15, inum2);
    res_solp(j) = (res_solp(j) + varoute(7, inum2)) * phosphorus_share;
    res_orgp(j) = (res_orgp(j) + varoute(5, inum2)) * phosphorus_share;
    res_orgn(j) = (res_orgn(j) + varoute(4, inum2)) * nitrogen_share;
    res_no3(j) = (res_no3(j) + varoute(6, inum2)) * nitrogen_share;
    res_nh3(j) = (res_nh3(j) + varoute(14, inum2)) * nitrogen_share;
    res_no2(j) = (res_no2(j) + varoute(15, inum2)) * nitrogen_share;

    // Chlorophyll a and the clarity from the total phosphorus, mg/m3.
    res_chla(j) = 0.0f;
    res_seci(j) = 0.0f;
    const float total_p = (res_solp(j) + res_orgp(j)) * 1000000.0f / water;
    if (total_p > 0.0001f) {
        const float chlorophyll = 0.551f * chlar(j) * std::pow(total_p, 0.76f);
        res_chla(j) = water * chlorophyll * 0.000001f;
        if (chlorophyll > 0.0001f) res_seci(j) = 6.35f * seccir(j) * std::pow(chlorophyll, -0.473f);
    }

    // What settled, and the traces under 0.0001 kg dropped, go with the
    // settled sums of the reservoir's nutrient balance.
    res_nsetl_run(j) += n_before * (1.0f - nitrogen_share);
    res_psetl_run(j) += p_before * (1.0f - phosphorus_share);
    auto drop_traces = [](float& mass, float& settled) {
        if (mass < 0.0001f) {
            settled += mass;
            mass = 0.0f;
        }
    };
    float chlorophyll_trace = 0.0f;
    drop_traces(res_orgn(j), res_nsetl_run(j));
    drop_traces(res_orgp(j), res_psetl_run(j));
    drop_traces(res_no3(j), res_nsetl_run(j));
    drop_traces(res_nh3(j), res_nsetl_run(j));
    drop_traces(res_no2(j), res_nsetl_run(j));
    drop_traces(res_solp(j), res_psetl_run(j));
    drop_traces(res_chla(j), chlorophyll_trace);

    // The outflow takes its share of each mass.
    const float outflow_share = resflwo / water;
    auto release = [outflow_share](float& mass, float& load) {
        load = mass * outflow_share;
        mass -= load;
    };
    release(res_no3(j), resno3o);
    release(res_orgn(j), resorgno);
    release(res_orgp(j), resorgpo);
    release(res_solp(j), ressolpo);
    release(res_chla(j), reschlao);
    release(res_nh3(j), resnh3o);
    release(res_no2(j), resno2o);
    res_nhout_run(j) += resnh3o + resno2o;
}

void lakeq() {
    const std::int32_t j = inum1;
    if (!(res_vol(j) > 1.0f)) {
        empty_reservoir_pesticide(j);
        return;
    }

    respesti = solpesti + sorpesti;
    float water = lkpst_mass(j) + respesti;
    float bed = lkspst_mass(j);

    reactw = lkpst_rea(j) * water;
    water -= reactw;

    const float dissolved = 1.0f / (res_sed(j) * lkpst_koc(j) * 1000000.0f + 1.0f);
    const float sorbed = 1.0f - dissolved;
    // Mean depth, m. A reservoir without surface area (br1 of 0) has no depth
    // to work with: nothing crosses its surface or settles.
    const bool has_area = ressa > 0.0f;
    const float depth = has_area ? res_vol(j) / (ressa * 10000.0f) : 0.0f;
    // The bed exchanges and buries through its active layer; a layer of no
    // depth (lkspst_act 0 in the lake file) keeps what settles into it.
    const bool has_layer = lkspst_act(j) > 0.0f;

    volatpst = has_area ? std::min(lkpst_vol(j) * dissolved * water / depth, water) : 0.0f;
    water -= volatpst;
    setlpst = has_area ? std::min(lkpst_stl(j) * sorbed * water / depth, water) : 0.0f;
    water -= setlpst;
    bed += setlpst;

    resuspst = has_layer ? std::min(lkpst_rsp(j) * bed / lkspst_act(j), bed) : 0.0f;
    bed -= resuspst;
    water += resuspst;

    difus = 0.0f;
    if (has_layer && has_area) {
        difus = lkpst_mix(j) * (bed / (lkpst_koc(j) * 520000.0f + 0.8f) / lkspst_act(j) - dissolved * water / depth);
        if (difus > 0.0f) {
            difus = std::min(difus, bed);
            bed -= difus;
            water += difus;
        } else {
            difus = std::max(difus, -water);
            bed += -difus;
            water -= -difus;
        }
    }

    reactb = std::min(lkspst_rea(j) * bed, bed);
    bed -= reactb;

    bury = has_layer ? std::min(lkspst_bry(j) * bed / lkspst_act(j), bed) : 0.0f;
    bed -= bury;
    if (bed < 1e-10f) bed = 0.0f;  // buried whole, or a trace

    // The dissolved outflow first, the sorbed outflow from what remains.
    solpesto = std::min(dissolved * resflwo * water / res_vol(j), water);
    water -= solpesto;
    sorpesto = std::min(sorbed * resflwo * water / res_vol(j), water);
    water -= sorpesto;
    if (water < 1e-10f) water = 0.0f;

    lkpst_mass(j) = water;
    lkspst_mass(j) = bed;
    lkpst_conc(j) = water / res_vol(j);
    lkspst_conc(j) = bed / (ressa * lkspst_act(j) * 10000.0f + 1.0f);
}

void resbact() {
    const std::int32_t j = inum1;
    // Reservoirs carry no water temperature of their own: the water is taken
    // at the temperature that the air of the reservoir's subbasin gives it.
    float t = 5.0f + 0.75f * tmpav(detail::weather_hru(res_sub(j)));
    if (t <= 0.0f) t = 0.1f;
    // The water stored in the reservoir when the die-off runs.
    reswtr = res_vol(j);
    const float inflow_water = varoute(2, inum2);
    const float volume = inflow_water + reswtr;

    const float persistent = std::max(
        std::exp(-theta(wdpres, thbact, t)) * (varoute(18, inum2) * inflow_water + res_bactp(j) * reswtr), 0.0f);
    const float less_persistent = std::max(
        std::exp(-theta(wdlpres, thbact, t)) * (varoute(19, inum2) * inflow_water + res_bactlp(j) * reswtr), 0.0f);
    res_bactp(j) = volume >= 1.0f ? persistent / volume : 0.0f;
    res_bactlp(j) = volume >= 1.0f ? less_persistent / volume : 0.0f;
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void resnut_() { tavisk::resnut(); }
extern "C" TAVISK_EXPORT void lakeq_() { tavisk::lakeq(); }
extern "C" TAVISK_EXPORT void resbact_() { tavisk::resbact(); }
