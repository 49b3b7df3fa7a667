// The basin file: method options of the run, snow parameters, the basin-wide
// nutrient, pesticide and bacteria coefficients, the channel sediment
// coefficients and the basin defaults that subbasins, HRUs, soils and reaches
// fall back on.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "input/checked_records.hpp"
#include "input/input.hpp"
#include "input/input_errors.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/units.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;
using input_records::CheckedRecords;
using input_records::skip_heading;
using input_records::skip_headings;

namespace {

constexpr int basin_unit = 103;
constexpr int watershed_quality_unit = 101;

// Whether the last basin file named a watershed water-quality file. Unit 101
// cannot tell: on a rerun it may hold the first precipitation file.
bool watershed_quality_opened = false;

// A value at or below its threshold is missing and takes the default.
void default_at_most(float& value, float threshold, float fallback) {
    if (value <= threshold) value = fallback;
}

// A real value as a message shows it.
std::string number_text(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// A method option outside its choices selects no method at all: the
// evapotranspiration, the channel routing or the in-stream processes of the
// run would then be skipped and their water or loads lost without a word.
void check_choice(std::int32_t value, std::int32_t highest, const char* field, const char* choices) {
    if (value < 0 || value > highest)
        input_errors::stop_at_record(basin_unit, std::string(field) + " is " + std::to_string(value) + ": it must be " + choices);
}

}  // namespace

bool watershed_quality_file_opened() { return watershed_quality_opened; }

void readbsn() {
    watershed_quality_opened = false;
    float basin_esco = 0.0f;
    float basin_epco = 0.0f;
    Text<13> wwqfile;

    // Records 1 to 72 must be present.
    skip_headings(basin_unit, 3);
    io::read_list(basin_unit, sftmp);
    io::read_list(basin_unit, smtmp);
    io::read_list(basin_unit, smfmx);
    io::read_list(basin_unit, smfmn);
    io::read_list(basin_unit, timp);
    io::read_list(basin_unit, snocovmx);
    io::read_list(basin_unit, sno50cov);
    io::read_list(basin_unit, ipet);
    check_choice(ipet, 3, "the potential evapotranspiration method IPET",
                 "0 (Priestley-Taylor), 1 (Penman-Monteith), 2 (Hargreaves) or 3 (daily values read from the file of the next line)");
    io::read_fmt(basin_unit, "(a)", petfile);
    input_errors::warn_if_name_cut(basin_unit, 1, petfile);
    if (ipet == 3 && petfile.is_blank())
        input_errors::stop_at_record(basin_unit, "the potential evapotranspiration method IPET 3 reads daily values from the file "
                                                 "named on this line, but the name is blank");
    io::read_list(basin_unit, basin_esco);
    io::read_list(basin_unit, basin_epco);
    io::read_list(basin_unit, evlai);
    io::read_list(basin_unit, ffcb);
    skip_heading(basin_unit);
    io::read_list(basin_unit, ievent);
    check_choice(ievent, 3, "the rainfall and runoff option IEVENT",
                 "0 (daily curve number), 1 (daily Green & Ampt), 2 (sub-daily Green & Ampt) or 3 (sub-daily with hourly routing)");
    // Green & Ampt infiltrates the rain step by step, so it needs the steps of
    // file.cio; without them every day's rain would soak in and make no runoff.
    if (ievent > 0 && nstep < 1)
        input_errors::stop_at_record(basin_unit, "the rainfall and runoff option IEVENT " + std::to_string(ievent) +
                                                     " (Green & Ampt) works on rainfall time steps, but the rainfall time step IDT in file.cio (" +
                                                     std::to_string(idt) +
                                                     " minutes) gives no step within a day: give a step of 1 to 1440 minutes (for example 60)");
    io::read_list(basin_unit, icrk);
    io::read_list(basin_unit, surlag);
    io::read_list(basin_unit, adj_pkr);
    io::read_list(basin_unit, prf);
    io::read_list(basin_unit, spcon);
    io::read_list(basin_unit, spexp);
    skip_heading(basin_unit);
    io::read_list(basin_unit, rcn);
    io::read_list(basin_unit, cmn);
    io::read_list(basin_unit, n_updis);
    io::read_list(basin_unit, p_updis);
    io::read_list(basin_unit, nperco);
    io::read_list(basin_unit, pperco);
    io::read_list(basin_unit, phoskd);
    io::read_list(basin_unit, psp);
    io::read_list(basin_unit, rsdco);
    skip_heading(basin_unit);
    io::read_list(basin_unit, percop);
    skip_heading(basin_unit);
    io::read_list(basin_unit, isubwq);
    skip_heading(basin_unit);
    io::read_list(basin_unit, wdpq);
    io::read_list(basin_unit, wgpq);
    io::read_list(basin_unit, wdlpq);
    io::read_list(basin_unit, wglpq);
    io::read_list(basin_unit, wdps);
    io::read_list(basin_unit, wgps);
    io::read_list(basin_unit, wdlps);
    io::read_list(basin_unit, wglps);
    io::read_list(basin_unit, bactkdq);
    io::read_list(basin_unit, thbact);
    io::read_list(basin_unit, wof_p);
    io::read_list(basin_unit, wof_lp);
    io::read_list(basin_unit, wdpf);
    io::read_list(basin_unit, wgpf);
    io::read_list(basin_unit, wdlpf);
    io::read_list(basin_unit, wglpf);
    io::read_fmt(basin_unit, "(i4)", ised_det);
    skip_heading(basin_unit);
    io::read_list(basin_unit, irte);
    check_choice(irte, 1, "the channel routing method IRTE", "0 (variable storage) or 1 (Muskingum)");
    io::read_list(basin_unit, msk_co1);
    // Negative weights of the storage times, or a weighting factor above
    // 0.5, give Muskingum coefficients that divide by zero or store negative
    // water.
    if (msk_co1 < 0.0f) input_errors::stop_at_record(basin_unit, "the Muskingum weight MSK_CO1 must not be negative");
    io::read_list(basin_unit, msk_co2);
    if (msk_co2 < 0.0f) input_errors::stop_at_record(basin_unit, "the Muskingum weight MSK_CO2 must not be negative");
    io::read_list(basin_unit, msk_x);
    if (msk_x > 0.5f) input_errors::stop_at_record(basin_unit, "the Muskingum weighting factor MSK_X must not exceed 0.5");
    io::read_list(basin_unit, ideg);
    io::read_list(basin_unit, iwq);
    check_choice(iwq, 2, "the in-stream water quality option IWQ",
                 "0 (none), 1 (in-stream kinetics) or 2 (the same kinetics with the reach's own water temperature)");
    io::read_fmt(basin_unit, "(a)", wwqfile);
    input_errors::warn_if_name_cut(basin_unit, 1, wwqfile);
    io::read_list(basin_unit, trnsrch);
    // The deep-aquifer share of the transmission losses; the rest goes to the
    // bank storage, which a share outside 0 to 1 would leave negative or fill
    // with water that no loss brought.
    if (!(0.0f <= trnsrch && trnsrch <= 1.0f))
        input_errors::stop_at_record(basin_unit, "the deep-aquifer share of the transmission losses TRNSRCH is " +
                                                     number_text(trnsrch) + ": it must lie within 0 and 1");
    io::read_list(basin_unit, evrch);
    io::read_list(basin_unit, irtpest);
    // The routed pesticide is a number of the pesticide database (0: none).
    if (irtpest < 0 || irtpest > mpdb)
        input_errors::stop_at_record(basin_unit, "routed pesticide IRTPEST " + std::to_string(irtpest) +
                                                     " is not in the pesticide database (1 to " +
                                                     std::to_string(mpdb) + ", or 0 for none)");
    io::read_list(basin_unit, icn);
    // 0 or less works the retention out from the soil water, 1 and 2 carry it
    // from day to day with the plant evapotranspiration; a higher code would
    // keep the retention of the first day for the whole run.
    if (icn > 2)
        input_errors::stop_at_record(basin_unit, "the curve number method ICN is " + std::to_string(icn) +
                                                     ": it must be 0 (soil moisture), 1 (plant evapotranspiration) or 2 "
                                                     "(plant evapotranspiration with the cap SMXCO)");
    io::read_list(basin_unit, cncoef);
    io::read_list(basin_unit, cdn);
    io::read_list(basin_unit, sdnco);
    io::read_list(basin_unit, bact_swf);

    // Records 73 to 102 are optional: files written before these parameters
    // existed end here, and the fields keep their start values.
    CheckedRecords tail(basin_unit);
    tail.values(bactmx);
    tail.values(bactminlp);
    tail.values(bactminp);
    tail.values(wdlprch);
    tail.values(wdprch);
    tail.values(wdlpres);
    tail.values(wdpres);
    tail.values(tb_adj);
    tail.values(depimp_bsn);
    tail.values(ddrain_bsn);
    tail.values(tdrain_bsn);
    tail.values(gdrain_bsn);
    tail.values(cn_froz);
    tail.values(dorm_hr);
    tail.values(smxco);
    tail.values(fixco);
    tail.values(nfixmx);
    tail.values(anion_excl_bsn);
    tail.values(ch_onco_bsn);
    detail::require_channel_material_fraction(basin_unit, ch_onco_bsn, "CH_ONCO_BSN", "N");
    tail.values(ch_opco_bsn);
    detail::require_channel_material_fraction(basin_unit, ch_opco_bsn, "CH_OPCO_BSN", "P");
    tail.values(hlife_ngw_bsn);
    tail.values(rcn_sub_bsn);
    tail.values(bc1_bsn);
    tail.values(bc2_bsn);
    tail.values(bc3_bsn);
    tail.values(bc4_bsn);
    tail.values(decr_min);
    tail.values(icfac);
    tail.values(rsd_covco);
    tail.values(vcrit);

    // Every HRU starts with the basin compensation factors; its own HRU file
    // may replace them.
    esco.fill(basin_esco);
    epco.fill(basin_epco);

    default_at_most(smfmx, 0.0f, 4.5f);
    default_at_most(smfmn, 0.0f, 4.5f);
    default_at_most(timp, 0.0f, 1.0f);
    default_at_most(snocovmx, 0.0f, 1.0f);
    // The snow-cover curve passes through (sno50cov, 0.5) and (0.95, 0.95):
    // it exists only for a half-cover point below 0.95, so a value of 0.95 or
    // more is as unusable as a missing one.
    if (!(0.0f < sno50cov && sno50cov < 0.95f)) sno50cov = 0.5f;
    default_at_most(evlai, 0.0f, 3.0f);
    default_at_most(surlag, 0.0f, 4.0f);
    default_at_most(adj_pkr, 0.0f, 1.0f);
    default_at_most(prf, 0.0f, 1.0f);
    default_at_most(spcon, 0.0f, 0.0001f);
    default_at_most(spexp, 0.0f, 1.0f);
    default_at_most(rcn, 0.0f, 1.0f);
    default_at_most(cmn, 0.0f, 0.0003f);
    default_at_most(n_updis, 0.0f, 20.0f);
    default_at_most(p_updis, 0.0f, 20.0f);
    default_at_most(nperco, 0.0f, 0.2f);
    default_at_most(pperco, 0.0f, 10.0f);
    default_at_most(phoskd, 0.0f, 175.0f);
    default_at_most(psp, 0.0f, 0.4f);
    default_at_most(rsdco, 0.0f, 0.05f);
    default_at_most(percop, 0.0f, 0.5f);
    default_at_most(bactkdq, 0.0f, 75.0f);
    default_at_most(thbact, 0.0f, 1.07f);
    default_at_most(msk_x, 0.0f, 0.2f);
    default_at_most(evrch, 0.0f, 0.6f);
    default_at_most(cncoef, 0.0f, 1.0f);
    default_at_most(cdn, 0.0f, 1.4f);
    default_at_most(sdnco, 0.0f, 1.1f);
    default_at_most(bact_swf, 0.000001f, 0.15f);
    default_at_most(bactmx, 0.0f, 10.0f);
    default_at_most(bactminlp, 0.0f, 0.0f);
    default_at_most(bactminp, 0.0f, 0.0f);
    default_at_most(depimp_bsn, 0.000001f, 6000.0f);
    default_at_most(cn_froz, 0.0f, 0.000862f);
    default_at_most(smxco, 0.0f, 1.0f);
    default_at_most(fixco, 0.0f, 0.5f);
    default_at_most(nfixmx, 0.0f, 20.0f);
    default_at_most(anion_excl_bsn, 0.000001f, 0.2f);
    default_at_most(ch_onco_bsn, 0.000001f, 0.0f);
    default_at_most(ch_opco_bsn, 0.000001f, 0.0f);
    default_at_most(hlife_ngw_bsn, 0.000001f, 5.0f);
    default_at_most(rcn_sub_bsn, 0.000001f, 0.2f);
    default_at_most(bc1_bsn, 0.000001f, 0.1f);
    default_at_most(bc2_bsn, 0.000001f, 0.1f);
    default_at_most(bc3_bsn, 0.000001f, 0.02f);
    default_at_most(bc4_bsn, 0.000001f, 0.35f);
    default_at_most(decr_min, 0.000001f, 0.01f);
    if (icfac <= 0) icfac = 0;
    default_at_most(rsd_covco, 0.000001f, 0.3f);

    caps(petfile);
    caps(wwqfile);
    // A blank name names no file: the watershed water-quality reader then
    // finds no record and every in-stream constant takes its default.
    watershed_quality_opened = !wwqfile.is_blank();
    if (watershed_quality_opened) io::open_input(watershed_quality_unit, wwqfile.trimmed());

    // Water is taken up over the root zone with an exponential distribution of
    // parameter ubw; uobw, uobn and uobp normalise the distributions of water,
    // nitrogen and phosphorus uptake to 1 over the whole root depth.
    ubw = 10.0f;
    uobw = 1.0f - std::exp(-ubw);
    uobn = 1.0f - std::exp(-n_updis);
    uobp = 1.0f - std::exp(-p_updis);
    ascrv(0.5f, 0.95f, sno50cov, 0.95f, snocov1, snocov2);
    nactfr = 0.02f;
    wpq20 = wdpq - wgpq;
    wlpq20 = wdlpq - wglpq;
    wps20 = wdps - wgps;
    wlps20 = wdlps - wglps;
    wp20p_plt = wdpf - wgpf;
    wp20lp_plt = wdlpf - wglpf;

    io::close(basin_unit);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readbsn_() { tavisk::readbsn(); }
