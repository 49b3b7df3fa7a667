// Daily sums of an HRU: its values of the day are added to its monthly sums,
// to those of its ponds, wetland and pothole, to the basin's daily sums (or
// the forecast sums) and to the pesticide loads of the HRU and the basin.
#include "platform/export.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

void hru_monthly_sums(std::int32_t j) {
    // An HRU of no area (a zero fraction in its HRU file) yields no sediment
    // per hectare.
    const float sediment_per_ha = hru_ha(j) > 0.0f ? sedyld(j) / hru_ha(j) : 0.0f;
    hrumono(1, j) += subp(j);
    hrumono(2, j) += snofall;
    hrumono(3, j) += snomlt;
    hrumono(4, j) += qday + tloss;
    hrumono(5, j) += latq(j);
    hrumono(6, j) += gw_q(j);
    hrumono(7, j) += revapday;
    hrumono(8, j) += gwseep;
    hrumono(9, j) += rchrg(j);
    hrumono(10, j) += qdr(j);
    hrumono(11, j) += sepbtm(j);
    hrumono(12, j) += etday;
    hrumono(13, j) += tloss;
    hrumono(14, j) += sediment_per_ha;
    hrumono(15, j) += ep_day;
    hrumono(16, j) += es_day;
    hrumono(17, j) += cfertn;
    hrumono(18, j) += cfertp;
    hrumono(19, j) += surfq(j);
    hrumono(20, j) += cnday(j);
    hrumono(21, j) += sol_cnsw(j);
    // 22: irrigation, added by the irrigation itself.
    hrumono(23, j) += shallirr(j);
    hrumono(24, j) += deepirr(j);
    hrumono(25, j) += pet_day;
    hrumono(26, j) += grazn;
    hrumono(27, j) += grazp;
    hrumono(28, j) += auton;
    hrumono(29, j) += autop;
    hrumono(30, j) += sol_tmp(2, j);
    hrumono(31, j) += 1.0f - strsw(j);
    hrumono(32, j) += 1.0f - strstmp(j);
    hrumono(33, j) += 1.0f - strsn(j);
    hrumono(34, j) += 1.0f - strsp(j);
    hrumono(35, j) += sedorgn(j);
    hrumono(36, j) += sedorgp(j);
    hrumono(37, j) += surqno3(j);
    hrumono(38, j) += latno3(j);
    hrumono(39, j) += surqsolp(j);
    hrumono(40, j) += nplnt(j);
    hrumono(41, j) += percn(j);
    hrumono(42, j) += pplnt(j);
    hrumono(43, j) += rmp1tl;
    hrumono(44, j) += roctl;
    hrumono(45, j) += fertn;
    hrumono(46, j) += fertp;
    hrumono(47, j) += fixn;
    hrumono(48, j) += wdntl;
    hrumono(49, j) += hmntl;
    hrumono(50, j) += rwntl;
    hrumono(51, j) += hmptl;
    hrumono(52, j) += rmn2tl;
    hrumono(53, j) += rmptl;
    hrumono(54, j) += no3pcp;
    hrumono(55, j) += tmx(j);
    hrumono(56, j) += tmn(j);
    hrumono(57, j) += tmpav(j);
    hrumono(58, j) += hru_ra(j);
    hrumono(61, j) += usle;
    hrumono(62, j) += qtile;
    hrumono(63, j) += bactrop + bactsedp;
    hrumono(64, j) += bactrolp + bactsedlp;
    hrumono(65, j) += no3gw(j);
    hrumono(66, j) += minpgw(j);
    hrumono(67, j) += sedminpa(j) + sedminps(j);
}

void impoundment_monthly_sums(std::int32_t j) {
    // Volumes in m3 become mm over the HRU, sediment in t becomes t/ha; an
    // HRU of no area holds no impoundment.
    const float ha = hru_ha(j);
    auto mm = [ha](float volume) { return ha > 0.0f ? volume / (10.0f * ha) : 0.0f; };
    auto t_per_ha = [ha](float sediment) { return ha > 0.0f ? sediment / ha : 0.0f; };
    wtrmon(1, j) += mm(pndev);
    wtrmon(2, j) += mm(pndsep);
    wtrmon(3, j) += mm(pndpcp);
    wtrmon(4, j) += mm(pndflwi);
    wtrmon(5, j) += t_per_ha(pndsedin);
    wtrmon(6, j) += mm(pndflwo);
    wtrmon(7, j) += t_per_ha(pndsedo);
    wtrmon(8, j) += mm(wetpcp);
    wtrmon(9, j) += mm(wetflwi);
    wtrmon(10, j) += t_per_ha(wetsedi);
    wtrmon(11, j) += mm(wetev);
    wtrmon(12, j) += mm(wetsep);
    wtrmon(13, j) += mm(wetflwo);
    wtrmon(14, j) += t_per_ha(wetsedo);
    // The pothole values are mm over the HRU already.
    wtrmon(15, j) += potpcpmm;
    wtrmon(16, j) += potevmm;
    wtrmon(17, j) += potsepmm;
    wtrmon(18, j) += potflwo;
    wtrmon(19, j) += mm(potflwi(j));
    wtrmon(20, j) += t_per_ha(potsedi(j));
    wtrmon(21, j) += t_per_ha(potsedo);
}

void forecast_sums(std::int32_t j) {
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

void basin_daily_sums(std::int32_t j) {
    const float w = hru_dafr(j);
    wshddayo(1) += subp(j) * w;
    wshddayo(3) += (qday + tloss) * w;
    wshddayo(4) += latq(j) * w;
    wshddayo(5) += sepbtm(j) * w;
    wshddayo(6) += qdr(j) * w;
    wshddayo(7) += etday * w;
    wshddayo(8) += tmx(j) * w;
    wshddayo(9) += tmn(j) * w;
    wshddayo(12) += sedyld(j);
    wshddayo(13) += pndsedin;
    wshddayo(14) += pndsedo;
    wshddayo(15) += pndsedc;
    wshddayo(16) += wetsedi;
    wshddayo(17) += wetsedo;
    wshddayo(18) += wetsedc;
    wshddayo(19) += pndev;
    wshddayo(20) += pndsep;
    wshddayo(21) += pndpcp;
    wshddayo(22) += pndflwi;
    wshddayo(23) += pndflwo;
    wshddayo(24) += wetev;
    wshddayo(25) += wetsep;
    wshddayo(26) += wetpcp;
    wshddayo(27) += wetflwi;
    wshddayo(28) += wetflwo;
    wshddayo(33) += pndflwi - pndflwo;
    wshddayo(35) += sol_sw(j) * w;
    wshddayo(36) += snomlt * w;
    wshddayo(37) += snoev * w;
    wshddayo(38) += tloss * w;
    wshddayo(39) += snofall * w;
    wshddayo(40) += sedorgn(j) * w;
    wshddayo(41) += sedorgp(j) * w;
    wshddayo(42) += surqno3(j) * w;
    wshddayo(43) += surqsolp(j) * w;
    wshddayo(44) += nplnt(j) * w;
    wshddayo(45) += latno3(j) * w;
    wshddayo(46) += percn(j) * w;
    wshddayo(104) += gw_q(j) * w;
    wshddayo(105) += revapday * w;
    wshddayo(106) += gwseep * w;
    wshddayo(107) += rchrg(j) * w;
    wshddayo(108) += pet_day * w;
    wshddayo(109) += qtile * w;
    wshddayo(110) += no3gw(j) * w;
}

void pesticide_loads(std::int32_t j) {
    const float w = hru_dafr(j);
    for (int k = 1; k <= npmx; ++k) {
        // kg/ha to mg over the HRU, and to mg/ha.
        hrupstd(k, 1, j) = pst_surq(k, j) * 1.0e6f * hru_ha(j);
        hrupstd(k, 2, j) = pst_sed(k, j) * 1.0e6f * hru_ha(j);
        hrupstd(k, 3, j) = (pst_surq(k, j) + pst_sed(k, j)) * 1.0e6f;
        hrupstd(k, 4, j) = lat_pst(k) * 1.0e6f * hru_ha(j);
        wpstdayo(k, 1) += pst_surq(k, j) * w * 1.0e6f;
        wpstdayo(k, 2) += pst_sed(k, j) * w * 1.0e6f;
        wpstdayo(k, 3) += pstsol(k) * w;
        wpstdayo(k, 4) += lat_pst(k) * w;
    }
}

}  // namespace

void sumv() {
    if (curyr <= nyskip) return;
    const std::int32_t j = ihru;

    hru_monthly_sums(j);
    impoundment_monthly_sums(j);
    if (ffcst == 1) {
        forecast_sums(j);
    } else if (iscen == 1 || isproj == 1) {
        // The second run of project option 1 writes its basin lines to
        // "output2.std": they are summed as in the first run, not left at 0.
        basin_daily_sums(j);
    }
    if (hrupest(j) == 1) pesticide_loads(j);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void sumv_() { tavisk::sumv(); }
