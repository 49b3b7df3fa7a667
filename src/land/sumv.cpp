// Daily sums of an HRU: its values of the day are added to its monthly sums,
// to those of its ponds, wetland and pothole, to the basin's daily sums (or
// the forecast sums) and to the pesticide loads of the HRU and the basin.
#include <span>

#include "land/land.hpp"
#include "platform/export.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

void hru_monthly_sums(HruIndex j) {
    // An HRU of no area (a zero fraction in its HRU file) yields no sediment
    // per hectare.
    const float sediment_per_ha = hru_ha(j) > 0.0f ? sedyld(j) / hru_ha(j) : 0.0f;
    // The HRU's column of sums, its index checked once for all 67 sums.
    const std::span<float> column = hrumono.column(j, 67);
    auto sum = [column](int k) -> float& { return column[static_cast<std::size_t>(k - 1)]; };
    sum(1) += subp(j);
    sum(2) += snofall;
    sum(3) += snomlt;
    sum(4) += qday + tloss;
    sum(5) += latq(j);
    sum(6) += gw_q(j);
    sum(7) += revapday;
    sum(8) += gwseep;
    sum(9) += rchrg(j);
    sum(10) += qdr(j);
    sum(11) += sepbtm(j);
    sum(12) += etday;
    sum(13) += tloss;
    sum(14) += sediment_per_ha;
    sum(15) += ep_day;
    sum(16) += es_day;
    sum(17) += cfertn;
    sum(18) += cfertp;
    sum(19) += surfq(j);
    sum(20) += cnday(j);
    sum(21) += sol_cnsw(j);
    // 22: irrigation, added by the irrigation itself.
    sum(23) += shallirr(j);
    sum(24) += deepirr(j);
    sum(25) += pet_day;
    sum(26) += grazn;
    sum(27) += grazp;
    sum(28) += auton;
    sum(29) += autop;
    sum(30) += sol_tmp(2, j);
    sum(31) += 1.0f - strsw(j);
    sum(32) += 1.0f - strstmp(j);
    sum(33) += 1.0f - strsn(j);
    sum(34) += 1.0f - strsp(j);
    sum(35) += sedorgn(j);
    sum(36) += sedorgp(j);
    sum(37) += surqno3(j);
    sum(38) += latno3(j);
    sum(39) += surqsolp(j);
    sum(40) += nplnt(j);
    sum(41) += percn(j);
    sum(42) += pplnt(j);
    sum(43) += rmp1tl;
    sum(44) += roctl;
    sum(45) += fertn;
    sum(46) += fertp;
    sum(47) += fixn;
    sum(48) += wdntl;
    sum(49) += hmntl;
    sum(50) += rwntl;
    sum(51) += hmptl;
    sum(52) += rmn2tl;
    sum(53) += rmptl;
    sum(54) += no3pcp;
    sum(55) += tmx(j);
    sum(56) += tmn(j);
    sum(57) += tmpav(j);
    sum(58) += hru_ra(j);
    sum(61) += usle;
    sum(62) += qtile;
    sum(63) += bactrop + bactsedp;
    sum(64) += bactrolp + bactsedlp;
    sum(65) += no3gw(j);
    sum(66) += minpgw(j);
    sum(67) += sedminpa(j) + sedminps(j);
}

void impoundment_monthly_sums(HruIndex j) {
    // Volumes in m3 become mm over the HRU, sediment in t becomes t/ha; an
    // HRU of no area holds no impoundment.
    const float ha = hru_ha(j);
    auto mm = [ha](float volume) { return ha > 0.0f ? volume / (10.0f * ha) : 0.0f; };
    auto t_per_ha = [ha](float sediment) { return ha > 0.0f ? sediment / ha : 0.0f; };
    const std::span<float> column = wtrmon.column(j, 21);
    auto sum = [column](int k) -> float& { return column[static_cast<std::size_t>(k - 1)]; };
    sum(1) += mm(pndev);
    sum(2) += mm(pndsep);
    sum(3) += mm(pndpcp);
    sum(4) += mm(pndflwi);
    sum(5) += t_per_ha(pndsedin);
    sum(6) += mm(pndflwo);
    sum(7) += t_per_ha(pndsedo);
    sum(8) += mm(wetpcp);
    sum(9) += mm(wetflwi);
    sum(10) += t_per_ha(wetsedi);
    sum(11) += mm(wetev);
    sum(12) += mm(wetsep);
    sum(13) += mm(wetflwo);
    sum(14) += t_per_ha(wetsedo);
    // The pothole values are mm over the HRU already.
    sum(15) += potpcpmm;
    sum(16) += potevmm;
    sum(17) += potsepmm;
    sum(18) += potflwo;
    sum(19) += mm(potflwi(j));
    sum(20) += t_per_ha(potsedi(j));
    sum(21) += t_per_ha(potsedo);
}

void forecast_sums(HruIndex j) {
    const float w = hru_dafr(j);
    if (j == 1) fcstcnt += 1;
    fcstaao(1) += subp(j) * w;
    fcstaao(2) += snofall * w;
    fcstaao(3) += snomlt * w;
    fcstaao(4) += snoev * w;
    fcstaao(5) += (qday + tloss) * w;
    fcstaao(6) += latq(j) * w;
    fcstaao(7) += qtile * w;
    fcstaao(8) += gw_q(j) * w;
    fcstaao(9) += revapday * w;
    fcstaao(10) += gwseep * w;
    fcstaao(11) += rchrg(j) * w;
    fcstaao(12) += qdr(j) * w;
    fcstaao(13) += sepbtm(j) * w;
    fcstaao(14) += etday * w;
    fcstaao(15) += pet_day * w;
    fcstaao(16) += tloss * w;
}

void basin_daily_sums(HruIndex j) {
    const float w = hru_dafr(j);
    // The basin's sums of the day, checked once up to the last one summed.
    static_cast<void>(wshddayo(110));
    const std::span<float> sums = wshddayo.elements();
    auto basin = [sums](int k) -> float& { return sums[static_cast<std::size_t>(k - 1)]; };
    basin(1) += subp(j) * w;
    basin(3) += (qday + tloss) * w;
    basin(4) += latq(j) * w;
    basin(5) += sepbtm(j) * w;
    basin(6) += qdr(j) * w;
    basin(7) += etday * w;
    basin(8) += tmx(j) * w;
    basin(9) += tmn(j) * w;
    basin(12) += sedyld(j);
    basin(13) += pndsedin;
    basin(14) += pndsedo;
    basin(15) += pndsedc;
    basin(16) += wetsedi;
    basin(17) += wetsedo;
    basin(18) += wetsedc;
    basin(19) += pndev;
    basin(20) += pndsep;
    basin(21) += pndpcp;
    basin(22) += pndflwi;
    basin(23) += pndflwo;
    basin(24) += wetev;
    basin(25) += wetsep;
    basin(26) += wetpcp;
    basin(27) += wetflwi;
    basin(28) += wetflwo;
    basin(33) += pndflwi - pndflwo;
    basin(35) += sol_sw(j) * w;
    basin(36) += snomlt * w;
    basin(37) += snoev * w;
    basin(38) += tloss * w;
    basin(39) += snofall * w;
    basin(40) += sedorgn(j) * w;
    basin(41) += sedorgp(j) * w;
    basin(42) += surqno3(j) * w;
    basin(43) += surqsolp(j) * w;
    basin(44) += nplnt(j) * w;
    basin(45) += latno3(j) * w;
    basin(46) += percn(j) * w;
    basin(104) += gw_q(j) * w;
    basin(105) += revapday * w;
    basin(106) += gwseep * w;
    basin(107) += rchrg(j) * w;
    basin(108) += pet_day * w;
    basin(109) += qtile * w;
    basin(110) += no3gw(j) * w;
}

// The day's pesticide loads of the HRU. They are what the subbasin hands
// over to the reaches (the routed pesticide), so they are filled in the
// warm-up years as well: the channels and reservoirs receive the pesticide
// whether or not the day is printed.
void pesticide_loads(HruIndex j) {
    for (int k = 1; k <= npmx; ++k) {
        // kg/ha to mg over the HRU, and to mg/ha.
        hrupstd(k, 1, j) = pst_surq(k, j) * 1.0e6f * hru_ha(j);
        hrupstd(k, 2, j) = pst_sed(k, j) * 1.0e6f * hru_ha(j);
        hrupstd(k, 3, j) = (pst_surq(k, j) + pst_sed(k, j)) * 1.0e6f;
        hrupstd(k, 4, j) = lat_pst(k) * 1.0e6f * hru_ha(j);
    }
}

void basin_pesticide_sums(HruIndex j) {
    const float w = hru_dafr(j);
    for (int k = 1; k <= npmx; ++k) {
        wpstdayo(k, 1) += pst_surq(k, j) * w * 1.0e6f;
        wpstdayo(k, 2) += pst_sed(k, j) * w * 1.0e6f;
        wpstdayo(k, 3) += pstsol(k) * w;
        wpstdayo(k, 4) += lat_pst(k) * w;
    }
}

}  // namespace

void sumv() {
    const HruIndex j(ihru);
    if (hrupest(j) == 1) pesticide_loads(j);
    // The accumulators of the output start after the warm-up years.
    if (curyr <= nyskip) return;

    hru_monthly_sums(j);
    impoundment_monthly_sums(j);
    if (ffcst == 1) {
        forecast_sums(j);
    } else if (iscen == 1 || isproj == 1) {
        // The second run of project option 1 writes its basin lines to
        // "output2.std": they are summed as in the first run, not left at 0.
        basin_daily_sums(j);
    }
    if (hrupest(j) == 1) basin_pesticide_sums(j);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void sumv_() { tavisk::sumv(); }
