// The hand-over of the land phase to routing: each HRU's water and loads of
// the day are added into its subbasin's sums, and after the subbasin's last
// HRU the sums become the subbasin's loads at the storage location of its
// command, daily and, with hourly routing, hour by hour through the
// subbasin's unit hydrograph. Also the hourly air temperature of an HRU.
#include <algorithm>
#include <cmath>

#include "land/land.hpp"
#include "output/output.hpp"
#include "platform/export.hpp"
#include "platform/hru_column.hpp"
#include "platform/io.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// Runoff temperature from air temperature, °C.
float runoff_temperature(float air) { return 0.75f * air + 5.0f; }

void add_hru_to_subbasin(HruIndex j, std::int32_t s) {
    const float w = hru_dafr(j);

    // An empty nutrient load counts as a trace, so that no load is negative.
    for (HruArray<float, 1>* load :
         {&surqno3, &latno3, &no3gw, &surqsolp, &minpgw, &sedorgn, &sedorgp, &sedminpa, &sedminps})
        (*load)(j) = std::max((*load)(j), 1.0e-6f);

    sub_subp(s) += subp(j) * w;
    sub_snom(s) += snomlt * w;
    sub_pet(s) += pet_day * w;
    sub_etday(s) += etday * w;
    sub_sumfc(s) += sol_sumfc(j) * w;
    sub_sw(s) += sol_sw(j) * w;
    sub_sep(s) += sepbtm(j) * w;
    sub_qd(s) += qday * w;
    sub_gwq(s) += gw_q(j) * w;
    sub_wyld(s) += qdr(j) * w;
    sub_latq(s) += latq(j) * w;
    sub_sedy(s) += sedyld(j);
    sub_yorgn(s) += sedorgn(j) * w;
    sub_yorgp(s) += sedorgp(j) * w;
    sub_no3(s) += surqno3(j) * w;
    sub_latno3(s) += latno3(j) * w;
    sub_gwno3(s) += no3gw(j) * w;
    sub_solp(s) += surqsolp(j) * w;
    sub_gwsolp(s) += minpgw(j) * w;
    sub_sedpa(s) += sedminpa(j) * w;
    sub_sedps(s) += sedminps(j) * w;
    sub_bactp(s) += (bactrop + bactsedp) * w;
    sub_bactlp(s) += (bactrolp + bactsedlp) * w;

    // The routed pesticide: the HRU's loads of the day, in mg, warm-up years
    // included.
    if (irtpest > 0) {
        sub_solpst(s) += hrupstd(irtpest, 1, j) + hrupstd(irtpest, 4, j);
        sub_sorpst(s) += hrupstd(irtpest, 2, j);
    }

    // Water-quality loads of the water yield in kg: mm × 10 × ha is m3. Both
    // take the surface-runoff part of the water yield, qdfr × qdr = qday.
    sub_chl(s) += chl_a(j) * qdfr * qdr(j) * 10.0f * hru_ha(j) * 1.0e-6f;
    sub_cbod(s) += cbodu(j) * qdfr * qdr(j) * 10.0f * hru_ha(j) * 0.001f;
    sub_dox(s) += (qdfr * qdr(j) * doxq(j) + (1.0f - qdfr) * qdr(j) * soxy) * 10.0f * hru_ha(j) * 0.001f;
    sub_wtmp(s) += runoff_temperature(tmpav(j)) * qdr(j) * w;

    sub_dsan(s) += det_san(j) * sedyld(j);
    sub_dsil(s) += det_sil(j) * sedyld(j);
    sub_dcla(s) += det_cla(j) * sedyld(j);
    sub_dsag(s) += det_sag(j) * sedyld(j);
    sub_dlag(s) += det_lag(j) * sedyld(j);

    if (ievent > 2) {
        for (int hour = 1; hour <= 24; ++hour) {
            sub_hhqd(s, hour) += hhqday(hour) * w;
            sub_hhwtmp(s, hour) += runoff_temperature(tair(hour, j)) * hhqday(hour) * hru_fr(j);
        }
    }
}

// Sums over the subbasin's land become means over its land; sums over the
// whole subbasin means over the subbasin.
void subbasin_means(std::int32_t s) {
    const float land = subfr_nowtr(s);
    for (FArray<float, 1>* sum : {&sub_snom, &sub_sumfc, &sub_sw, &sub_sep, &sub_qd, &sub_gwq, &sub_wyld, &sub_latq})
        (*sum)(s) = land > 1.0e-6f ? (*sum)(s) / land : 0.0f;

    // sub_fr is 0 only for a subbasin of no area (a watershed whose area
    // worked out to 0); it then carries no load.
    const float whole = sub_fr(s);
    for (FArray<float, 1>* sum : {&sub_subp, &sub_pet, &sub_etday, &sub_yorgn, &sub_yorgp, &sub_no3, &sub_latno3,
                                  &sub_gwno3, &sub_solp, &sub_gwsolp, &sub_sedpa, &sub_sedps, &sub_bactp, &sub_bactlp})
        (*sum)(s) = whole > 0.0f ? (*sum)(s) / whole : 0.0f;

    if (ievent > 2) {
        for (int hour = 1; hour <= 24; ++hour) {
            sub_hhqd(s, hour) = whole > 0.0f ? sub_hhqd(s, hour) / whole : 0.0f;
            sub_hhwtmp(s, hour) = sub_hhqd(s, hour) > 0.1f ? sub_hhwtmp(s, hour) / sub_hhqd(s, hour) : 0.0f;
        }
    }
}

// Spreads the day's hourly runoff of subbasin s by its unit hydrograph: the
// runoff of the day's hours and the carry from earlier days make the day's
// hours, and what falls past hour 24 is carried to the next days.
void unit_hydrograph(std::int32_t s) {
    const std::int32_t ordinates = std::min(itb(s), 49);
    hqd.fill(0.0f);
    for (int hour = 1; hour <= 24; ++hour)
        for (int k = 1; k <= ordinates; ++k) hqd(hour + k - 1) += uh(s, k) * sub_hhqd(s, hour);
    for (int hour = 1; hour <= 24; ++hour) sub_hhqd(s, hour) = hqd(hour) + hqdsave(s, hour);
    // In place: position k + 24 is read before it is written.
    for (int k = 1; k <= ordinates; ++k) {
        const float carried = k + 24 <= 49 ? hqdsave(s, k + 24) : 0.0f;
        hqdsave(s, k) = carried + hqd(k + 24);
    }
}

void daily_hand_over(std::int32_t s, float area) {
    const HruColumn hydrograph(varoute, 33, ihout);
    for (int column = 1; column <= 33; ++column) hydrograph(column) = 0.0f;
    varoute(1, ihout) = sub_wtmp(s);
    varoute(2, ihout) = sub_wyld(s) * area * 10.0f;
    varoute(3, ihout) = sub_sedy(s);
    varoute(4, ihout) = sub_yorgn(s) * area;
    varoute(5, ihout) = (sub_yorgp(s) + sub_sedps(s)) * area;
    varoute(6, ihout) = (sub_no3(s) + sub_latno3(s) + sub_gwno3(s)) * area;
    varoute(7, ihout) = (sub_solp(s) + sub_gwsolp(s) + sub_sedpa(s)) * area;
    varoute(11, ihout) = sub_solpst(s);
    varoute(12, ihout) = sub_sorpst(s);
    varoute(13, ihout) = sub_chl(s);
    varoute(16, ihout) = sub_cbod(s);
    varoute(17, ihout) = sub_dox(s);
    // Bacteria as a concentration of the water, per m3.
    if (varoute(2, ihout) > 0.1f) {
        varoute(18, ihout) = sub_bactp(s) * area / varoute(2, ihout);
        varoute(19, ihout) = sub_bactlp(s) * area / varoute(2, ihout);
    }
    varoute(23, ihout) = sub_dsan(s);
    varoute(24, ihout) = sub_dsil(s);
    varoute(25, ihout) = sub_dcla(s);
    varoute(26, ihout) = sub_dsag(s);
    varoute(27, ihout) = sub_dlag(s);
}

// Columns whose hourly value is the hour's share of the day's load: water
// quality and sediment (the sediment classes included, so that the hours of
// a day add up to the day in every load column).
constexpr int shared_columns[] = {3, 4, 5, 6, 7, 11, 12, 13, 16, 17, 18, 19, 23, 24, 25, 26, 27};

void hourly_hand_over(std::int32_t s, float area) {
    float hourly_total = 0.0f;
    for (int hour = 1; hour <= 24; ++hour) hourly_total += sub_hhqd(s, hour);

    // The water yield that the hourly runoff does not carry (lateral flow,
    // groundwater, tile flow) is spread evenly over the day.
    const float rest = sub_wyld(s) - hourly_total;
    const float base = rest >= 0.0f ? rest / 24.0f : 0.0f;
    // When the hourly runoff with the carry of earlier days is more than the
    // day's water yield, the hours are scaled down to it, so that the hours
    // of the day add up to the day's water and loads and nothing is counted
    // twice.
    const float scale = rest >= 0.0f ? 1.0f : (hourly_total > 0.0f ? sub_wyld(s) / hourly_total : 0.0f);

    for (int hour = 1; hour <= 24; ++hour)
        for (int column = 1; column <= 33; ++column) hhvaroute(column, ihout, hour) = 0.0f;

    float hours_water = 0.0f;
    for (int hour = 1; hour <= 24; ++hour) hours_water += std::max((sub_hhqd(s, hour) + base) * scale, 0.0f);
    for (int hour = 1; hour <= 24; ++hour) {
        const float water = (sub_hhqd(s, hour) + base) * scale;
        float share = 1.0f / 24.0f;
        if (hours_water > 0.0f) {
            if (water <= 0.0f) continue;
            // The hours' shares add up to 1 also when the day's yield is a
            // trace of water.
            share = sub_wyld(s) > 0.001f ? water / sub_wyld(s) : water / hours_water;
            hhvaroute(1, ihout, hour) = sub_hhwtmp(s, hour);
            hhvaroute(2, ihout, hour) = water * area * 10.0f;
        }
        // A day whose loads come without water (nutrients of the aquifers or
        // of eroded soil on a day of no yield) hands them to the hours evenly,
        // so that none is lost between the day and its hours.
        for (int column : shared_columns) hhvaroute(column, ihout, hour) = varoute(column, ihout) * share;
    }

    if (iphr > 0) {
        for (int hour = 1; hour <= 24; ++hour) {
            const float surface_runoff = sub_hhqd(s, hour) * area * 10.0f;
            io::write_fmt(83, "(4i6,1x,e10.4,2x,e10.4)", iyr, i, hour, ihout, hhvaroute(2, ihout, hour),
                          surface_runoff);
        }
    }
}

void monthly_sums(std::int32_t s, float area) {
    submono(1, s) += sub_subp(s);
    submono(2, s) += sub_snom(s);
    submono(3, s) += sub_qd(s);
    submono(4, s) += sub_wyld(s);
    submono(5, s) += sub_pet(s);
    submono(6, s) += sub_etday(s);
    // Sediment in t/ha; a subbasin of no area yields none.
    submono(7, s) += area > 0.0f ? sub_sedy(s) / area : 0.0f;
    submono(8, s) += sub_yorgn(s);
    submono(9, s) += sub_yorgp(s);
    submono(10, s) += sub_no3(s);
    submono(11, s) += sub_solp(s);
    submono(12, s) += sub_gwq(s);
    submono(13, s) += sub_sep(s);
    submono(14, s) += sub_sedpa(s) + sub_sedps(s);
    submono(15, s) += sub_latq(s);
    submono(16, s) += sub_latno3(s);
    submono(17, s) += sub_gwno3(s);
}

// After the subbasin's last HRU: the subbasin's values of the day and its
// loads at the storage location.
void finish_subbasin(std::int32_t s) {
    // The water yield weighted by area, before it becomes a land mean: the
    // weight of the runoff temperature.
    const float yield_weight = sub_wyld(s);
    subbasin_means(s);
    if (ievent > 2) unit_hydrograph(s);
    sub_wtmp(s) = sub_wyld(s) > 0.1f && yield_weight > 0.0f ? sub_wtmp(s) / yield_weight : 0.0f;

    const float area = sub_fr(s) * da_ha;  // ha
    daily_hand_over(s, area);
    detail::add_running_totals(ihout);
    if (ievent > 2) hourly_hand_over(s, area);

    if (curyr > nyskip) {
        monthly_sums(s, area);
        if (iprint == 1) subday();
    }
}

}  // namespace

namespace detail {
void hand_over_empty_subbasin() { finish_subbasin(inum1); }
}  // namespace detail

void virtual_() {
    const HruIndex j(ihru);
    const std::int32_t s = inum1;

    if (iprint == 1 && curyr > nyskip) {
        hruday();
        impndday();
    }
    if (s > 0) {
        add_hru_to_subbasin(j, s);
        if (iihru == hrutot(s)) finish_subbasin(s);
    }

    // The day's irrigation, overland flow from the reach and pothole inflow
    // are used; the mean temperature is yesterday's for the next day.
    aird(j) = 0.0f;
    shallirr(j) = 0.0f;
    deepirr(j) = 0.0f;
    ovrlnd(j) = 0.0f;
    potflwi(j) = 0.0f;
    potsedi(j) = 0.0f;
    tmpavp(j) = tmpav(j);
}

float tair(std::int32_t h, std::int32_t j) {
    // The extremes of the day take over at the hours they are reached; the
    // hours before 3 still follow yesterday's curve.
    if (h == 3) tmp_lo(j) = tmn(j);
    if (h == 15) tmp_hi(j) = tmx(j);
    const float hi = tmp_hi(j);
    const float lo = tmp_lo(j);
    // 0.2618 is 2 pi / 24, one cycle a day with its peak at hour 15.
    return (hi + lo) / 2.0f + (hi - lo) / 2.0f * std::cos(0.2618f * static_cast<float>(h - 15));
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void virtual_() { tavisk::virtual_(); }
extern "C" TAVISK_EXPORT float tair_(int* h, int* j) { return tavisk::tair(*h, *j); }
