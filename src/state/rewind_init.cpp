// The scenario restore: the state saved after input reading is put back, the
// sums and carried day-to-day values are cleared, the curve-number, channel
// and random-number state is rebuilt, and the day-by-day input files are
// rewound behind their heading lines, so that the next scenario starts from the
// same state as the first one.
#include <string>
#include <string_view>

#include "input/input.hpp"
#include "platform/export.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"
#include "state/scenario.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

template <class T, int Rank>
void clear_one(FArray<T, Rank>& array) {
    array.fill(T{});
}
void clear_one(float& value) { value = 0.0f; }
void clear_one(int& value) { value = 0; }
template <class... V>
void clear(V&... values) {
    (clear_one(values), ...);
}

template <class... V>
void set_to_one(V&... arrays) {
    (arrays.fill(1), ...);
}

// The heading lines were read when the file was opened, so they are there;
// a file that has lost them since ends the run.
[[noreturn]] void heading_missing(int unit, int line) {
    const std::string name = io::file_name(unit);
    if (io::file_missing(unit)) stop_run("tavisk: " + name + ": the file does not exist", 2);
    stop_run("tavisk: " + name + " line " + std::to_string(line) + ": end of file in the heading lines", 2);
}

// Puts a day-by-day input file back at its first data record: rewinds it and
// reads past its heading lines, one record each.
void rewind_past_headings(int unit, int heading_lines) {
    io::rewind(unit);
    std::string_view line;
    for (int k = 1; k <= heading_lines; ++k)
        if (!io::next_record(unit, line)) heading_missing(unit, k);
}

// The same for a measured-weather file. A file that the weather readers do
// not read with the source options of the run may be short or missing: the
// weather-file opener did not require its heading lines either.
void rewind_weather_file(int unit, int heading_lines) {
    if (detail::weather_file_used(unit)) {
        rewind_past_headings(unit, heading_lines);
        return;
    }
    io::rewind(unit);
    std::string_view line;
    for (int k = 1; k <= heading_lines && io::next_record(unit, line); ++k) {
    }
}

}  // namespace

void rewind_init() {
    using scenario::restore_saved_values;

    // 1. Average-annual, yearly and basin accumulators.
    clear(aairr, basminpf, basno3f, basorgnf, basorgpf, hruaao, hrupsta, hrupstm, hrupsty, hruyro, iskip,
          wshd_pstdg, rchaao, rchyro, resdata, resouta, resouty, sbactlchlp, sbactlchp, sbactrolp, sbactrop,
          sbactsedlp, sbactsedp, sdiegrolpq, sdiegrolps, sdiegropq, sdiegrops, sno3up, spadyev, spadyo, spadyrfv,
          spadysp, subaao, subyro, wpstaao, wpstmono, wpstyro, wshd_aamon, wshd_dnit, wshd_fixn, wshd_fminp,
          wshd_fnh3, wshd_fno3, wshd_forgn, wshd_forgp, wshd_ftotn, wshd_ftotp, wshd_hmn, wshd_hmp, wshd_nitn,
          wshd_nstrs, wshd_pal, wshd_pas, wshd_plch, wshd_pstrs, wshd_pup, wshd_raino3, wshd_rmn, wshd_rmp,
          wshd_rwn, wshd_tstrs, wshd_voln, wshd_wstrs, wshd_yldn, wshd_yldp, wshdaao, wshdmono, wshdyro, wtraa,
          wtryr, fcstcnt, fcstaao);
    clear(wshd_riparian_no3);

    // 2. Basin start totals and the calendar.
    restore_saved_values(2);
    clear(dtot, immo, ndmo, ffcst);

    // The basin pesticide applied is a total of the scenario like the
    // pesticide decayed: a second scenario starts it from zero.
    clear(wshd_pstap);

    // 3. Weather sources and the weather generator's memory: every measured
    // file is read from the first simulated day again, and yesterday was dry.
    set_to_one(ifirstpcp, ifirstt, npcp);
    ifirsth = 1;
    ifirstpet = 1;
    ifirsts = 1;
    ifirstw = 1;
    restore_saved_values(3);
    clear(wgnold);

    // 4. Weather statistics (a forecast period overwrites them) and the
    // random-number cycling code, before the random numbers are rebuilt.
    restore_saved_values(4);

    // 5. Snow and temperature memory.
    restore_saved_values(5);
    clear(snotmp, snotmpeb, tmp_hi, tmp_lo, tmpavp);

    // 6. Land cover and plants.
    restore_saved_values(6);
    clear(cht, canstor, pltfr_n, pltfr_p, plantn, plantp, bio_hv, bio_aahv, tnyld, yldkg, yldn, hvstiadj, laimxfr,
          olai, rwt, plt_et, plt_pet);

    // 7. Management counters: the first rotation year, crop, harvest and tillage;
    // the scheduled practices and what they changed.
    clear(icfrt, iday_fert, idorm, igrz, irn, ncrops, ndcfrt, ndeat);
    set_to_one(nro, icr, ncut, ntil);
    restore_saved_values(7);
    // The channel geometry of the grassed waterways (the columns after the
    // reaches' columns): no waterway exists until its practice is applied.
    for (int column = waterway_column(1); column <= phi.extent(2); ++column)
        for (int item = 1; item <= phi.extent(1); ++item) phi(item, column) = 0.0f;

    // 8. Pesticides and soil, and the lag stores.
    restore_saved_values(8);
    clear(sol_nh3, bss, newrti, pst_lag, surf_bs);

    // 9. Curve-number parameters from each HRU's management-file curve number.
    for (int hru = 1; hru <= nhru; ++hru) curno(cn2(hru), hru);

    // 10. HRU bacteria and the values carried from one day to the next. The
    // retention parameter sci is left as the curve numbers have just set it,
    // 0.9 smx, which is where input reading left it: clearing it would start
    // every further scenario of the evapotranspiration-based curve-number
    // methods from a retention of 0 instead.
    clear(bactlp_plt, bactp_plt, bactlpq, bactlps, bactpq, bactps, wshd_pstap, rchrg, swtrg, cklsp, ovrlnd, twash,
          zdb, aird, gw_q);
    restore_saved_values(10);

    // 11. Aquifers.
    restore_saved_values(11);
    clear(shallirr, deepirr);

    // 12. Potholes, ponds and wetlands.
    restore_saved_values(12);
    clear(potflwi, potsedi, pnd_chla, pnd_no3g, pnd_no3s, pnd_seci, pnd_psed, pnd_solpg, wet_chla, wet_no3g,
          wet_no3s, wet_seci, wet_psed, wet_solpg);

    // 13. Channels: undo the down-cutting and widening of the last scenario,
    // then rebuild the travel-time tables from the channel as read. Every reach
    // slot is put back, not only the first nrch: reaches carry the numbers of
    // their subbasins, so a routed reach may lie above the count of reaches.
    // The tables are rebuilt for every reach whose file was read (a length
    // above 0), as the hydrology initialisation builds them.
    ch_d.copy_from(ch_di);
    for (int reach = 1; reach <= ch_di.extent(1); ++reach) {
        ch_s(2, reach) = ch_si(reach);
        ch_w(2, reach) = ch_wi(reach);
        if (ch_l2(reach) > 0.0f) ttcoef(reach);
    }

    // 14. Reach storage, water quality and hydrographs. No reader gives the
    // reach water a pesticide concentration, so 0 is its state after reading.
    clear(rchstor, bankst, shyd, flwin, flwout);
    clear(sed_degrun, sed_deprun, sed_wdrrun, res_nsetl_run, res_psetl_run, res_nhin_run, res_nhout_run);
    clear(rch_nhin_run, rch_nhout_run, rch_nsetl_run, rch_psetl_run, rch_nbed_run, rch_pbed_run, rch_nalg_run,
          rch_palg_run, rch_ntrc_run, rch_ptrc_run, rch_nclr_run, rch_pclr_run, rch_ntlc_run, rch_ptlc_run,
          rch_nwdr_run, rch_pwdr_run, rch_ntrn_run, rch_ptrn_run);
    restore_saved_values(14);
    clear(chpst_conc, ammonian, chlora, disolvp, nitraten, nitriten, organicn, organicp, sedst, algae, rch_cbod,
          rch_dox, varoute, hhvaroute);
    // The reach bacteria start each scenario as in the first one, at 0.
    clear(rch_bactp, rch_bactlp, hbactp, hbactlp);
    // The unit-hydrograph carries of every subbasin: runoff of the last day of
    // the previous scenario must not arrive on the first day of the next.
    clear(hqdsave);

    // 15. Reservoirs.
    restore_saved_values(15);
    clear(res_chla, res_seci);

    // 16. Random numbers, rebuilt from the restored cycling code.
    clear(rndseed, rnd2, rnd3, rnd8, rnd9);
    gcycl();

    // The period sums of the calibration-output and save-concentration
    // commands: a scenario that ended within a month or a year leaves the
    // days of that period summed, and they belong to no period of the next.
    clear(variimon, variiyr, itelmon, itelyr, variimons, variiyrs, itelmons, itelyrs);

    // 17. First-read flags of the day-by-day inflow files.
    set_to_one(ifirsthr, ifirsto, ifirstr);
    clear(warned_daily, warned_hourly);

    // 18. Inflow files of the command list, behind as many heading lines as
    // the configuration reader reads when it opens them.
    for (int slot = 1; slot <= mhyd; ++slot) {
        icode = icodes(slot);
        ihout = ihouts(slot);
        inum1 = inum1s(slot);
        inum2 = inum2s(slot);
        inum3 = inum3s(slot);
        rnum1 = rnum1s(slot);
        inum4 = inum4s(slot);
        switch (icode) {
            case 6: rewind_past_headings(200 + inum1, 6); break;   // hourly inflow or point source
            case 10: rewind_past_headings(555 + inum1, 6); break;  // daily inflow or point source
            case 13: rewind_past_headings(112 + inum1, 9); break;  // ORVE daily loads
            default: break;
        }
    }

    // 19. Measured-weather files, behind the lines that the weather-file opener
    // reads: three title lines and the elevation line of a precipitation or
    // temperature file, the title line of the others.
    for (int gauge = 1; gauge <= nrgage; ++gauge)
        if (!rfile(gauge).is_blank()) rewind_weather_file(100 + gauge, 4);
    for (int gauge = 1; gauge <= ntgage; ++gauge)
        if (!tfile(gauge).is_blank()) rewind_weather_file(118 + gauge, 4);
    if (!slrfile.is_blank()) rewind_weather_file(137, 1);
    if (!rhfile.is_blank()) rewind_weather_file(138, 1);
    if (!wndfile.is_blank()) rewind_weather_file(139, 1);
    if (!petfile.is_blank()) rewind_weather_file(140, 1);

    // 20. Measured daily outflow of the reservoirs, behind its title line.
    for (int reservoir = 1; reservoir <= nres; ++reservoir)
        if (iresco(reservoir) == 3) rewind_past_headings(350 + reservoir, 1);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void rewind_init_() { tavisk::rewind_init(); }
