// The input summary "input.std": the run's options and starting seeds (std1)
// and the tables of the subbasin, HRU and channel inputs (std2). std1 also
// writes the title page of the standard report and the headings of "hyd.out"
// and "chan.deg"; std2 the initial channel dimensions to "chan.deg".
#include <cstdint>
#include <string_view>

#include "output/output.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "state/parm.hpp"

namespace tavisk {
using namespace tavisk::parm;

namespace {

// Fixed output units: std1 writes to all five, report2_unit only under project option 1, while
// std2 writes to summary_unit and channel_unit alone. The rows of std2 carry on where std1 stopped
// in those two, so std1 has to run first for its headings to stand above them.
constexpr int summary_unit = 1;
constexpr int report_unit = 2;
constexpr int report2_unit = 19;
constexpr int channel_unit = 16;
constexpr int hydrograph_unit = 11123;

// Shared by the input summary and the title pages, so that all of them state the run length and
// area alike. It takes an integer and then a real, the order in which nbyr and da_km are passed.
constexpr std::string_view years_and_area =
    "(t10,'Number of years in run: ',i4/t10,                           'Area of watershed: ',f12.3,' km2')";

// One seed line per random stream, in the order of the purpose map idg.
constexpr std::string_view seed_lines[9] = {
    "(/t10,'Initial random number seed: wet/dry day prob  ',1x, i14)",
    "(t10,'Initial random number seed: radiation         ',1x,  i14)",
    "(t10,'Initial random number seed: precipitation     ',1x,  i14)",
    "(t10,'Initial random number seed: 0.5 hr rainfall   ',1x,  i14)",
    "(t10,'Initial random number seed: wind speed        ',1x,  i14)",
    "(t10,'Initial random number seed: irrigation        ',1x,  i14)",
    "(t10,'Initial random number seed: relative humidity ',1x,  i14)",
    "(t10,'Initial random number seed: max temperature   ',1x,  i14)",
    "(t10,'Initial random number seed: min temperature   ',1x,  i14)",
};

// Both results are one character long, so a flag that is off still fills its a1 field. The views
// point at string literals and stay valid after the return.
constexpr std::string_view mark(bool condition) { return condition ? "x" : " "; }

// The first HRU of subbasin `sub`, or 0 when the subbasin has none: a
// subbasin without HRUs has no first HRU to show ponds, wetlands or the
// tributary length of.
int first_hru(int sub) {
    // The count is tested before hru1 is read, so the entry of a subbasin without HRUs is not
    // used.
    if (hrutot(sub) < 1) return 0;
    const int hru = hru1(sub);
    // The number must lie within both the HRU count and the room of hru_fr, because std2 uses it
    // as an index into hru_fr, pnd_fr, wet_fr and ch_l1. Everything else becomes 0, which is no
    // valid index: callers have to test for hru > 0 before they read an array with it.
    return hru >= 1 && hru <= nhru && hru <= hru_fr.extent(1) ? hru : 0;
}

// The plant of the HRU's current rotation year and crop, 0 for none.
int current_plant(int hru) {
    // Both numbers serve as 1-based indices of idplt, so they are checked against its first two
    // extents before the read. With year 1 and crop 0, for example, the result is 0 and std2
    // prints the HRU as BARR.
    const int year = nro(hru);
    const int crop = icr(hru);
    if (year < 1 || year > idplt.extent(1) || crop < 1 || crop > idplt.extent(2)) return 0;
    return idplt(year, crop, hru);
}

// Writes headings only. The columns for reach, depth, width and slope must keep the order of the
// rows that std2 later appends to the channel unit.
void write_hydrograph_and_channel_headings() {
    // Every label after the first is placed by its own t position, so a label can change without
    // shifting the later ones as long as it ends before the next position. The adjacent literals
    // join into a single format string.
    io::write_fmt(hydrograph_unit,
                  "('  icode',t11,'ic',t14,'inum1',t20,'inum2',t26,'inum3',    t34,'subed',t41,'recmonps',t50,"
                  "'reccnstps',t61,'flow(m^3)',       t73,'sed(t)',t85,'orgn(kg)',t97,'orgp(kg)',t109,'nitrate(kg)',"
                  "    t121,'sol.p(kg)',t133,'sol.pst(mg)',t145,'sor.pst(mg)')");
    io::write_fmt(channel_unit,
                  "(/,' Initial Dimen',' Channel Dimensions ',/,' Reach',       '    Depth (m)','  Width (m)',"
                  "'  Slope (m/m)')");
}

// The unit is a parameter because project option 1 needs the same page in a second report.
void write_title_page(int unit) {
    output::write_title_block(unit);
    io::write_fmt(unit, years_and_area, nbyr, da_km);
}

}  // namespace

// Turns the option codes into text, section by section. A code that has no branch writes no line
// of its own, so an unexpected value shows up as a missing line and not as an error.
void std1() {
    // The date and time of the call stand in `values` from the creation of
    // the store, once per call; the reruns of the analysis methods keep them.
    output::write_title_block(summary_unit);
    io::write_fmt(summary_unit, years_and_area, nbyr, da_km);

    // Only 0 selects the text about default numbers; a value other than 0 is printed as the cycle
    // count.
    if (igen != 0)
        io::write_fmt(summary_unit, "(t10,'Random number generator cycles: ',i4)", igen);
    else
        io::write_fmt(summary_unit, "(t10,'Random number generator cycles: 0, use default numbers')");

    // The label follows the purpose k, while the seed is looked up through idg(k), so each seed
    // stays beside its purpose even when the streams are permuted. If idg(3) is 5, the
    // precipitation line shows rndseed(5, 1). The array of labels counts from 0, hence k - 1.
    for (int k = 1; k <= 9; ++k) io::write_fmt(summary_unit, seed_lines[k - 1], rndseed(idg(k), 1));

    io::write_fmt(summary_unit, "(/t10,'Precipitation data used in run:')");
    // Code 1 means gages that are read, code 2 gages that are simulated. Another value leaves the
    // heading without a line under it.
    if (pcpsim == 1) {
        io::write_fmt(summary_unit, "(t11,'Multiple gages read for watershed')");
        // The limit matches the switch on ievent below, where 0 and 1 are the daily rainfall
        // options and 2 and 3 the subdaily ones. The time step idt is shown only for gages that
        // are read.
        if (ievent > 1)
            io::write_fmt(summary_unit,
                          "(t14,'Subdaily rainfall data used, summarized every ',i2,         'min')", idt);
        else
            io::write_fmt(summary_unit, "(t14,'Daily rainfall data used')");
    } else if (pcpsim == 2) {
        io::write_fmt(summary_unit, "(t11,'Multiple gages simulated for watershed')");
    }

    io::write_fmt(summary_unit, "(/t10,'Temperature data used in run:')");
    if (tmpsim == 1)
        io::write_fmt(summary_unit, "(t11,'Multiple gages read for watershed')");
    else if (tmpsim == 2)
        io::write_fmt(summary_unit, "(t11,'Multiple gages simulated for watershed')");

    // The heading is part of each method's format, so a code outside 0 to 3 leaves out the whole
    // entry, heading included.
    switch (ipet) {
        case 0: io::write_fmt(summary_unit, "(/t10,'PET method used: Priestley-Taylor')"); break;
        case 1: io::write_fmt(summary_unit, "(/t10,'PET method used: Penman-Monteith')"); break;
        case 2: io::write_fmt(summary_unit, "(/t10,'PET method used: Hargreaves')"); break;
        case 3: io::write_fmt(summary_unit, "(/t10,'PET method used: read in values')"); break;
        default: break;
    }

    io::write_fmt(summary_unit, "(/t10,'Rainfall/Runoff/Routing Option:')");
    // The codes step through three choices: rainfall turns subdaily from 2 on, the curve number
    // method belongs to 0 alone, and routing is hourly only for 3. Code 2 therefore pairs subdaily
    // rainfall with daily routing. The heading is already written, so it remains for other codes.
    switch (ievent) {
        case 0:
            io::write_fmt(summary_unit,
                          "(t11,'Daily rainfall data',/t11,'Runoff estimated with ',          'curve number method',"
                          "/t11,'Daily stream routing')");
            break;
        case 1:
            io::write_fmt(summary_unit,
                          "(t11,'Daily rainfall data',/t11,'Runoff estimated with ',          'Green & Ampt method',"
                          "/t11,'Daily stream routing')");
            break;
        case 2:
            io::write_fmt(summary_unit,
                          "(t11,'Subdaily rainfall data',/t11,'Runoff estimated with',        ' Green & Ampt method',"
                          "/t11,'Daily stream routing')");
            break;
        case 3:
            io::write_fmt(summary_unit,
                          "(t11,'Subdaily rainfall data',/t11,'Runoff estimated with',        ' Green & Ampt method',"
                          "/t11,'Hourly stream routing')");
            break;
        default: break;
    }

    // This line and the three choices after it are indented one column deeper, at t12, and
    // continue the routing section. Each knows just the codes 0 and 1.
    if (irte == 0)
        io::write_fmt(summary_unit, "(t12,'Variable Storage routing method')");
    else if (irte == 1)
        io::write_fmt(summary_unit, "(t12,'Muskingum routing method')");

    if (ideg == 0)
        io::write_fmt(summary_unit, "(t12,'Channel dimensions remain constant')");
    else if (ideg == 1)
        io::write_fmt(summary_unit,
                      "(t12,'Channel dimensions change due to deposition/degrad',         'ation')");

    if (isubwq == 0)
        io::write_fmt(summary_unit, "(t12,'Subbasin algae/CBOD loadings not modeled')");
    else if (isubwq == 1)
        io::write_fmt(summary_unit, "(t12,'Subbasin algae/CBOD loadings modeled')");

    if (iwq == 0)
        io::write_fmt(summary_unit, "(t12,'In-stream nutrient transformations not modeled')");
    else if (iwq == 1)
        io::write_fmt(summary_unit,
                      "(t12,'In-stream nutrient transformations modeled using',           ' QUAL2E equations')");

    // Crack flow is mentioned only when it is on; there is no line for the off state.
    if (icrk == 1) io::write_fmt(summary_unit, "(/t10,'Crack flow modeled')");

    write_title_page(report_unit);
    // Both runs of project option 1 report to the second unit, which therefore needs a title page
    // of its own.
    if (isproj == 1) write_title_page(report2_unit);

    write_hydrograph_and_channel_headings();
}

// Writes one table after another, each with a heading and then its rows. Headings and row formats
// are aligned by hand through field widths, so a changed width or an added value needs the same
// change in the heading above it.
void std2() {
    io::write_fmt(summary_unit,
                  "(/t10,'Subbasin Input Summary:',/t10,                             ' Sub Latitude  Elev(m) #HRUs "
                  "Ponds Elevbnds Wetlnd')");
    for (int sub = 1; sub <= subtot; ++sub) {
        // Ponds and wetlands are judged by the first HRU alone. When it is 0, the && in the marks
        // below stops before pnd_fr and wet_fr are read, and both columns stay blank.
        const int hru = first_hru(sub);
        io::write_fmt(summary_unit, "(t10,i4,2f9.2,i6,3x,a1,6x,a1,7x,a1,2x)", sub, sub_lat(sub), sub_elev(sub),
                      hrutot(sub), mark(hru > 0 && pnd_fr(hru) > 0.0f), mark(elevb_fr(1, sub) > 0.0f),
                      mark(hru > 0 && wet_fr(hru) > 0.0f));
    }

    io::write_fmt(summary_unit,
                  "(/t10,'HRU Input Summary Table 1:',/t10,                          ' Sub   HRU   Area(ha) Slope "
                  "SlpLgth(m) Ovrlnd_N CondII_CN'       ,' TimeConc(hr) ESCO EPCO')");
    for (int j = 1; j <= nhru; ++j)
        io::write_fmt(summary_unit, "(t10,i4,1x,i5,f11.2,f6.3,f11.2,f9.3,f10.2,f13.3,2f5.2)", hru_sub(j), j,
                      hru_ha(j), hru_slp(j), slsubbsn(j), ov_n(j), cn2(j), tconc(j), esco(j), epco(j));

    io::write_fmt(summary_unit,
                  "(/t10,'HRU CN Input Summary Table:',/t10,                         ' Sub   HRU   Area(ha)  LULC   "
                  "   Soil    CN1    CN2    ',        'CN3  Wilting Point (mm H2O)  Field Capacity (mm H2O)',     "
                  "      '  Saturation (mm H2O)')");
    for (int j = 1; j <= nhru; ++j) {
        const int plant = current_plant(j);
        // cpnm may be indexed only with a plant number of at least 1. The other branch puts the
        // four letters BARR where the a4 plant name would stand, so both row forms keep the same
        // columns.
        if (plant >= 1)
            io::write_fmt(summary_unit,
                          "(t10,i4,1x,i5,f11.2,2x,a4,2x,a8,3f7.1,18x,f6.1,19x,f6.1,          15x,f6.1)", hru_sub(j),
                          j, hru_ha(j), cpnm(plant), snam(j), cn1(j), cn2(j), cn3(j), sol_sumwp(j), sol_sumfc(j),
                          sol_sumul(j));
        else
            io::write_fmt(summary_unit,
                          "(t10,i4,1x,i5,f11.2,2x,'BARR',2x,a8,3f7.1,18x,f6.1,19x,f6.1       ,15x,f6.1)",
                          hru_sub(j), j, hru_ha(j), snam(j), cn1(j), cn2(j), cn3(j), sol_sumwp(j), sol_sumfc(j),
                          sol_sumul(j));
    }

    io::write_fmt(summary_unit,
                  "(/t10,'HRU Input Summary Table 2:',/t10,                          ' Sub   HRU   Area(ha)         "
                  "SoilName Hydgrp MaxRtDpth',        '(mm) Albedo USLE_K USLE_P USLE_LS ProfileAWC(mm) IniSoil',   "
                  "    'H2O(mm)')");
    for (int j = 1; j <= nhru; ++j)
        io::write_fmt(summary_unit, "(t10,i4,1x,i5,f11.2,1x,a16,3x,a1,3x,f14.2,3f7.2,f8.2,f11.3,       f15.3)",
                      hru_sub(j), j, hru_ha(j), snam(j), hydgrp(j), sol_zmx(j), sol_alb(j), usle_k(j), usle_p(j),
                      usle_ls(j), sol_sumfc(j), sol_sw(j));

    io::write_fmt(summary_unit,
                  "(/t10,'HRU Input Summary Table 3:',/t10,                          ' Sub   HRU   Area(ha) Urban "
                  "Irrig DrainTiles Pothole',           ' Pstcide Biomix')");
    // The irrigation column prints the code kirr itself, while its neighbours are x marks. The
    // pothole mark is set only for an HRU whose ipot names the HRU itself, not for one that refers
    // to another HRU.
    for (int j = 1; j <= nhru; ++j)
        io::write_fmt(summary_unit, "(t10,i4,1x,i5,f11.2,3x,a1,5x,a1,8x,a1,8x,a1,6x,a1,5x,f6.2)", hru_sub(j), j,
                      hru_ha(j), mark(iurban(j) >= 1), kirr(j), mark(ddrain(j) > 0.0f), mark(ipot(j) == j),
                      mark(hrupest(j) > 0), biomix(j));

    io::write_fmt(summary_unit,
                  "(/t10,'HRU Input Summary Table 4 (Groundwater):',/t10,            ' Sub   HRU   Area(ha) "
                  "GWdelay(days), GWalpha(days)',             ' GWQmin(mm) GWrevap Revapmin(mm) Deepfr NO3(ppm)',   "
                  "            ' SolP(ppm)')");
    for (int j = 1; j <= nhru; ++j)
        io::write_fmt(summary_unit, "(t10,i4,1x,i5,f11.2,2f14.3,f11.3,f8.3,f13.3,f7.3,f9.3,            f10.3)",
                      hru_sub(j), j, hru_ha(j), delay(j), alpha_bf(j), gwqmn(j), gw_revap(j), revapmn(j),
                      rchrg_dp(j), gwno3(j), gwminp(j));

    io::write_fmt(summary_unit, "(/t10,'Tributary/Main Channel Characteristics')");
    // Decided once for the heading and all rows, so the MSK_K column appears in both or in
    // neither.
    const bool muskingum = irte == 1;
    if (muskingum)
        io::write_fmt(summary_unit,
                      "(t10,'     |--------------Tributary--------------------|',           "
                      "'---------------------Main---------------------------',           '-------|',                 "
                      "                                   /t10,' Sub  Length(km) Slope Width(m) Cond(mm/hr)     N',   "
                      "      1x,'Length(km) Slope Width(m) Depth(m) Cond(mm/hr)     N',        '  MSK_K')");
    else
        io::write_fmt(summary_unit,
                      "(t10,'     |--------------Tributary--------------------|',           "
                      "'---------------------Main---------------------------|',       /t10,' Sub  Length(km) Slope "
                      "Width(m) Cond(mm/hr)     N',         1x,'Length(km) Slope Width(m) Depth(m) Cond(mm/hr)     N')");
    for (int sub = 1; sub <= subtot; ++sub) {
        // The HRU's tributary length is the subbasin's times the HRU's share
        // of it; the first HRU gives the subbasin's length back. Without an
        // HRU, or with a share of 0, there is no length to show.
        const int hru = first_hru(sub);
        // With ch_l1 of 2 km and a share of 0.25, the subbasin length is 2 / 0.25 = 8 km. The
        // tests run from left to right, so hru_fr is not read for HRU 0 and a share of 0 never
        // becomes a divisor.
        const float tributary_length = hru > 0 && hru_fr(hru) > 0.0f ? ch_l1(hru) / hru_fr(hru) : 0.0f;
        if (muskingum) {
            // The Muskingum storage time constant K, h. Values of 100 h and
            // more overflow the f6.3 field and print as asterisks; the
            // field stays as it is, since readers of the file count columns.
            const float storage_time = msk_co1 * phi(10, sub) + msk_co2 * phi(13, sub);
            // In the channel arrays, first index 1 is the tributary and 2 the main channel. This
            // row equals the one in the other branch plus storage_time at the end, so a change to
            // the shared fields belongs in both.
            io::write_fmt(summary_unit,
                          "(t10,i4,2x,f10.2,f6.3,f9.2,f12.4,1x,f5.3,1x,f10.2,f6.3,            2f9.2,f12.4,1x,f5.3,"
                          "1x,f6.3)",
                          sub, tributary_length, ch_s(1, sub), ch_w(1, sub), ch_k(1, sub), ch_n(1, sub), ch_l2(sub),
                          ch_s(2, sub), ch_w(2, sub), ch_d(sub), ch_k(2, sub), ch_n(2, sub), storage_time);
        } else {
            io::write_fmt(summary_unit,
                          "(t10,i4,2x,f10.2,f6.3,f9.2,f12.4,1x,f5.3,1x,f10.2,f6.3,            2f9.2,f12.4,1x,f5.3)",
                          sub, tributary_length, ch_s(1, sub), ch_w(1, sub), ch_k(1, sub), ch_n(1, sub), ch_l2(sub),
                          ch_s(2, sub), ch_w(2, sub), ch_d(sub), ch_k(2, sub), ch_n(2, sub));
        }
    }

    // Prints the main channel's depth, width and slope, in the order of the heading that std1
    // wrote to this unit. The loop runs over the reaches, not over the subbasins as in the table
    // above.
    for (int reach = 1; reach <= nrch; ++reach)
        io::write_fmt(channel_unit, "(i4,3f12.4)", reach, ch_d(reach), ch_w(2, reach), ch_s(2, reach));
}

}  // namespace tavisk

// C linkage and the trailing underscore give the symbol the form that many Fortran compilers use
// for an external subroutine. Neither entry takes arguments; the input comes from the shared state
// in parm.
extern "C" TAVISK_EXPORT void std1_() { tavisk::std1(); }
extern "C" TAVISK_EXPORT void std2_() { tavisk::std2(); }
