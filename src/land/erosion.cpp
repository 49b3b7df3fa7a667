// Peak runoff rate, transmission losses and erosion of an HRU: the peak
// half-hour rainfall fraction, the modified rational formula, losses in the
// tributary channel, the rainfall erosion index and the sediment yield of
// the modified soil loss equation.
#include <algorithm>
#include <cmath>

#include "land/land.hpp"
#include "platform/export.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

void alph(std::int32_t w) {
    if (w != 0) return;
    const HruIndex j(ihru);
    const int s = hru_sub(j);
    const int m = i_mo;

    if (ievent == 0 || ievent == 1 || idt > 30 || idt <= 0) {
        // Daily rain: the fraction in the wettest half hour is drawn up to
        // a limit that falls as the day's rain grows.
        const float rain = std::max(0.0f, std::max(0.0f, precipday - snomlt) - ovrlnd(j));
        float exponent = -125.0f / (rain + 5.0f);
        const float upper = 1.0f - expo(exponent);
        if (ised_det == 0) {
            al5 = atri(0.02083f, amp_r(m, s), upper, rndseed(idg(6), j));
        } else {
            // The month's fraction itself; a whole day's rain in the half
            // hour (1 or more) would make the peak-rate logarithm infinite,
            // so it is held at the draw's own upper bound.
            al5 = std::min(amp_r(m, s), 0.99f);
        }
        return;
    }

    // Sub-daily rain in steps of at most 30 minutes: the wettest run of
    // steps that make up half an hour, above the steady share of snowmelt
    // and overland flow.
    const int window = 30 / idt;
    const int steps = std::min(nstep, precipdt.extent(1) - 1);
    const float baseline = nstep > 0 ? (ovrlnd(j) + snomlt) / static_cast<float>(nstep) : 0.0f;
    for (int start = 1; start <= steps + 2 - window; ++start) {
        float sum = 0.0f;
        for (int k = start; k < start + window; ++k) sum += std::max(0.0f, precipdt(k) - baseline);
        if (sum > al5) al5 = sum;
    }
    if (subp(j) <= 0.01f)
        al5 = 0.02083f;
    else
        al5 = std::min(al5 / subp(j), 0.99f);
}

void pkq(std::int32_t w) {
    if (w != 0) return;
    const HruIndex j(ihru);
    // The share of the runoff that arrives within the time of
    // concentration, from the half-hour fraction of the rain. A fraction of
    // 1 or more is held below 1 (its logarithm is not finite).
    const float half_hour = std::min(al5, 0.99f);
    const float log_dry = std::log(1.0f - half_hour);
    if (tconc(j) > 1.e-6f) {
        float exponent = 2.0f * tconc(j) * log_dry;
        peakr = (1.0f - expo(exponent)) * qday / tconc(j) * hru_km(j) / 3.6f;
    } else {
        // A time of concentration of 0 (a zero slope length or area): the
        // limit of the formula, the runoff at the rate of the wettest half
        // hour.
        peakr = -2.0f * log_dry * qday * hru_km(j) / 3.6f;
    }
}

void tran() {
    const HruIndex j(ihru);
    const int s = hru_sub(j);
    const float k = ch_k(1, s);
    if (!(k > 0.0f)) return;

    const float q0 = qday;
    const float p0 = peakr;
    const float volume = qday * hru_km(j) * 1000.0f;  // m3
    const float duration = std::min(24.0f, volume / (peakr * 3600.0f));  // h
    qday = 0.0f;
    peakr = 0.0f;

    const float t = 2.6466f * k * duration / volume;
    if (t < 1.0f) {
        const float bx = -2.22f * std::log(1.0f - t);
        const float g = 1.0f - std::exp(-0.4905f * bx);
        const float z = -bx * ch_w(1, s) * ch_l1(j);
        if (g > 1.e-20f && z >= -30.0f) {
            const float b = std::exp(z);
            const float a = g > 0.01f ? -0.2258f * k * duration / g * (1.0f - b) : 0.0f;
            if (volume > -a / b) {
                qday = (b * volume + a) / (hru_km(j) * 1000.0f);
                if (qday < 0.0f) qday = 0.0f;
                if (qday > 0.0f) peakr = std::max(0.0f, (a - (1.0f - b) * volume) / (3600.0f * duration) + b * p0);
            }
        }
    }

    tloss = q0 - qday;
    if (tloss < 0.0f) {
        tloss = 0.0f;
        qday = q0;
    }
}

void eiusle() {
    const HruIndex j(ihru);
    const int s = hru_sub(j);
    const float rain = precipday - snomlt - ovrlnd(j);
    if (!(rain > 0.0001f)) return;

    float exponent = -125.0f / rain;
    const float upper = 1.0f - expo(exponent);
    const float half_hour = atri(0.02083f, amp_r(i_mo, s), upper, rndseed(idg(4), j));
    const float intensity = -2.0f * rain * std::log(1.0f - half_hour);  // mm/h
    usle_ei = ((std::log10(intensity) - 0.4343f) * 8.9f + 12.1f) * rain * (2.0f * rain * half_hour) / 1000.0f;
    if (usle_ei < 0.0001f) usle_ei = 0.0f;
}

void ysed(std::int32_t w) {
    if (w != 0) return;
    const HruIndex j(ihru);
    cklsp(j) = 0.0f;

    const int cover = idplt(nro(j), icr(j), j);
    float c;
    if (icfac == 0) {
        if (cover < 1) {
            c = sol_cov(j) <= 0.0001f ? 0.8f : std::exp(-0.2231f * std::exp(-0.00115f * sol_cov(j)));
        } else {
            c = std::exp((-0.2231f - cvm(cover)) * std::exp(-0.00115f * sol_cov(j)) + cvm(cover));
        }
    } else {
        const float residue = std::exp(-rsd_covco * sol_cov(j));
        const float lai = laiday(j);
        const float canopy = 1.0f - std::exp(-0.01f * cht(j)) * lai / (lai + std::exp(1.748f - 1.748f * lai));
        c = std::max(1.e-10f, residue * canopy);
    }

    cklsp(j) = c * usle_mult(j);
    sedyld(j) = std::pow(surfq(j) * peakr * 1000.0f * hru_km(j), 0.56f) * cklsp(j);
    if (isproj == 2) sedyld(j) *= dr_sub(j);
    if (sedyld(j) < 0.0f) sedyld(j) = 0.0f;

    if (sno_hru(j) > 0.0f) {
        // Snow cover shields the soil: none leaves from under 100 mm of snow.
        if (sno_hru(j) > 100.0f)
            sedyld(j) = 0.0f;
        else
            sedyld(j) /= std::exp(sno_hru(j) * 3.0f / 25.4f);
    } else if (sedyld(j) < 1.e-6f) {
        sedyld(j) = 0.0f;
    }

    usle = usle_ei * 1.292f * cklsp(j) / 11.8f;
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void alph_(std::int32_t* w) { tavisk::alph(*w); }
extern "C" TAVISK_EXPORT void pkq_(std::int32_t* w) { tavisk::pkq(*w); }
extern "C" TAVISK_EXPORT void tran_() { tavisk::tran(); }
extern "C" TAVISK_EXPORT void eiusle_() { tavisk::eiusle(); }
extern "C" TAVISK_EXPORT void ysed_(std::int32_t* w) { tavisk::ysed(*w); }
