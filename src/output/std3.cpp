// The standard report "output.std" ("output2.std" for the second run of
// project option 1): the heading of each simulated year (std3) and the final
// summary of the run (stdaa), after the average-annual close.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "output/basin_values.hpp"
#include "output/output.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "state/parm.hpp"

namespace tavisk {
using namespace tavisk::parm;

namespace {

// Crop slots shown on the crop page.
constexpr int crop_page_slots = 3;

// Reads one basin item of wshdaao, the array into which writea adds each year's wshdyro. Nothing
// is divided here, so the averaging over years has to be finished before stdaa runs; otherwise the
// pages headed as annual averages would show sums over the years.
float year_item(int number) { return wshdaao(number); }

// The crop code of the HRU's current rotation year and crop, BARR without a
// plant.
std::string_view crop_code(int hru) {
    // The result follows nro and icr as they stand at the moment of the call. In the final summary
    // that is the state the run ended in, not a history of the crops grown.
    const int year = nro(hru);
    const int crop = icr(hru);
    int plant = 0;
    // The range tests come first and short-circuit, so idplt is read only with subscripts inside
    // its first two extents. A rotation year of 0, or a crop number above the second extent,
    // leaves plant at 0 and the HRU is shown as BARR.
    if (year >= 1 && year <= idplt.extent(1) && crop >= 1 && crop <= idplt.extent(2)) plant = idplt(year, crop, hru);
    return plant >= 1 ? cpnm(plant).view() : std::string_view("BARR");
}

// Adds up the irrigation of all HRUs before printing, so that a basin without irrigation gets
// neither heading nor rows. With 0, 0 and 25 mm in three HRUs, the heading and a single row for
// the third appear.
void write_irrigation_table(int unit) {
    float applied = 0.0f;
    for (int j = 1; j <= nhru; ++j) applied += aairr(j);
    if (applied <= 0.0f) return;
    io::write_fmt(unit, "(//t21,'IRRIGATION - AVE. ANNUAL',/,t14,'HRU',t27,             'NO.OF ',t44,'VOLUME',/,t14,'NO.'"
                        ",t24,'APPLICATIONS',t42,         'APPLIED(MM)',/)");
    // The row limit applies to each HRU, whereas the heading depends on the sum, so a sum made up
    // of amounts up to 0.0001 gives a heading without rows. An amount of 0.0003 passes the limit
    // but prints as 0.000 in the f8.3 field.
    for (int j = 1; j <= nhru; ++j)
        if (aairr(j) > 0.0001f) io::write_fmt(unit, "(11x,i6,9x,i4,13x,f8.3)", j, irn(j), aairr(j));
}

// Prints one row for each rotation year of each HRU under a title of its own. An HRU whose nrot is
// 0 gets no row.
void write_crop_page(int unit) {
    output::write_plain_title(unit);
    io::write_fmt(unit, "(44x,'Average Crop Values',/,33x,'Crop 1',14x,'Crop 2',14x,    'Crop 3',/,29x,'Yld',t39,'Biomass"
                        "',t49,'Yld',t58,'Biomass',       t71,'Yld',t80,'Biomass',/,t28,'(kg/ha)',t39,'(kg/ha)',t48,     "
                        "   '(kg/ha)',t58,'(kg/ha)',t70,'(kg/ha)',t81,'(kg/ha)',/)");
    // The smaller of mcr and the page's three slots keeps the slot loop within both the crop
    // dimension and the items array. The heading names three crops regardless, so with mcr at 1
    // the columns of crops 2 and 3 stay blank.
    const int slots = std::min(mcr, crop_page_slots);
    for (int j = 1; j <= nhru; ++j) {
        // Looked up once per HRU, outside the rotation loop: all rotation years of an HRU carry
        // the same code, that of its current crop, even where the yields beside it belong to
        // another year's crop.
        const std::string_view code = crop_code(j);
        for (int k = 1; k <= nrot(j); ++k) {
            // Code, HRU, rotation year, then yield and biomass of each slot.
            io::Item items[3 + 2 * crop_page_slots];
            // Counts the items actually filled: 3 leading ones plus 2 per slot, so 5 for one slot
            // and 9 for three.
            std::size_t n = 0;
            items[n++] = io::item(code);
            items[n++] = io::item(j);
            items[n++] = io::item(k);
            for (int slot = 1; slot <= slots; ++slot) {
                items[n++] = io::item(yldn(k, slot, j));
                items[n++] = io::item(bio_aahv(k, slot, j));
            }
            // The span passes just the first n items, which leaves the unfilled tail of the array
            // out of the row. The format has 3 leading fields and 6 value fields, exactly the 9
            // items of a full row; raising crop_page_slots also means raising the repeat count 6
            // and extending the heading, or the row would run over into a second record.
            io::write_format_items(unit, "(1x,a4,2x,'HRU ',i6,' Rot ',i3,6(f8.1,2x))", std::span<const io::Item>(items, n));
        }
    }
}

// Prints one row per HRU, mixing fixed properties such as area and curve number with items of
// hruaao. It writes no title, so the table continues below the crop page.
void write_hru_statistics(int unit) {
    io::write_fmt(unit, "(/t5,'HRU STATISTICS'//t17,'AVE ANNUAL VALUES'/)");
    io::write_fmt(unit, "(1x,'HRU',t6,' SUB',t11,'CPMN',t16,'SOIL',t24,'AREAkm2',    t36,'CN',                           "
                        "                              t42,'AWCmm',t48,'USLE_LS',t58,'IRRmm',t64,'AUTONkh ',t72,         "
                        "'AUTOPkh ',t82,'MIXEF',t89,'PRECmm',t97,'SURQmm',t106,            'GWQmm',t115,'ETmm',t122,'SEDt"
                        "h ',t129,'NO3kgh ',t136,            'ORGNkgh ',t145,'BIOMth',t154,'YLDth')");
    for (int j = 1; j <= nhru; ++j) {
        // The report shows a single groundwater column and a single nitrate column, while hruaao
        // keeps two items for each; they are added here for the print and stored nowhere.
        const float groundwater = hruaao(5, j) + hruaao(6, j);
        const float nitrate = hruaao(37, j) + hruaao(38, j);
        // Values match headings by position alone: five leading fields, then 16 of f8.2, for 21
        // values in all. A new column needs its heading, its argument and a higher repeat count
        // together. The last two, bio_aams and yldaa, are the per-HRU sums that writea builds up
        // year by year, not items of hruaao.
        io::write_fmt(unit, "(i6,i4,1x,a4,a8,e8.3,16f8.2)", j, hru_sub(j), crop_code(j), snam(j), hru_km(j), cn2(j),
                      sol_sumfc(j), usle_ls(j), hruaao(22, j), hruaao(28, j), hruaao(29, j), sumix(j), hruaao(1, j),
                      hruaao(4, j), groundwater, hruaao(12, j), hruaao(14, j), nitrate, hruaao(35, j), bio_aams(j),
                      yldaa(j));
    }
}

void write_monthly_basin_values(int unit) {
    io::write_fmt(unit, "(///,t17,'AVE MONTHLY BASIN VALUES',/t20,'SNOW',t46,          'WATER',t66,'SED',/t3,'MON',t11,'R"
                        "AIN',t20,'FALL',t27,'SURF Q',    t37,'LAT Q',t46,'YIELD',t58,'ET',t64,'YIELD',t75,'PET',/t11,   "
                        "   '(MM)',t20,'(MM)',t29,'(MM)',t38,'(MM)',t47,'(MM)',t56,'(MM)',    t63,'(T/HA)',t74,'(MM)')");
    // All twelve months get a row, including those the run may never have reached. The format
    // offers 14 value fields but the output stops after the eight given, in heading order:
    // sediment yield is item 7 and PET item 8.
    for (int month = 1; month <= 12; ++month)
        io::write_fmt(unit, "(i5,14f9.2)", month, wshd_aamon(month, 1), wshd_aamon(month, 2), wshd_aamon(month, 3),
                      wshd_aamon(month, 4), wshd_aamon(month, 5), wshd_aamon(month, 6), wshd_aamon(month, 7),
                      wshd_aamon(month, 8));
}

// Prints the basin water balance under a new title, followed by the pond and reservoir budgets and
// the losses in both. The potholes block in stdaa relies on this page being the last thing
// written.
void write_water_balance(int unit) {
    using namespace tavisk::basin;
    output::write_plain_title(unit);
    // The labels sit in the format and the values in the argument list, tied together by order
    // only: 17 basin items, 7 for ponds and 7 for reservoirs, 31 in all. Swapping two arguments
    // still compiles and prints each under the other's label. The elements of resdata follow the
    // pond order: evaporation, seepage, rainfall, then water and sediment in, water and sediment
    // out.
    io::write_fmt(unit,
                  "(t10,'AVE ANNUAL BASIN VALUES'//                                   t15,'PRECIP = ',f8.1,' MM'/  "
                  "                                     t15,'SNOW FALL =',f8.2,' MM'/                              "
                  "       t15,'SNOW MELT = ',f8.2,' MM'/                                    t15,'SUBLIMATION = ',f8"
                  ".2,' MM'/                                  t15,'SURFACE RUNOFF Q = ',f8.2,' MM'/                "
                  "             t15,'LATERAL SOIL Q =',f8.2,' MM'/                                t15,'TILE Q = ',f"
                  "8.2,' MM'/                                       t15,'GROUNDWATER (SHAL AQ) Q = ',f8.2,' MM'/   "
                  "                   t15,'REVAP (SHAL AQ => SOIL/PLANTS) =',f8.2,' MM'/                t15,'DEEP A"
                  "Q RECHARGE = ',f8.2,' MM'/                             t15,'TOTAL AQ RECHARGE =',f8.2,' MM'/    "
                  "                         t15,'TOTAL WATER YLD = ',f8.2,' MM'/                              t15,'"
                  "PERCOLATION OUT OF SOIL =',f8.2,' MM'/                       t15,'ET = ',f8.1,' MM'/            "
                  "                               t15,'PET = ',f8.1,'MM'/                                          "
                  " t15,'TRANSMISSION LOSSES = ',f8.2,' MM'/                          t15,'TOTAL SEDIMENT LOADING ="
                  "  ',f8.3,' T/HA'/                    t15,'POND BUDGET'/                                         "
                  "       t20,'EVAPORATION = ',f8.3,' MM'/                                  t20,'SEEPAGE = ',f8.3,'"
                  " MM'/                                      t20,'RAINFALL ON POOL =',f8.3,' MM'/                 "
                  "             t20,'INFLOW'/t25,'WATER = ',f8.3,' MM'/                           t25,'SEDIMENT = '"
                  ",f8.3,' T/HA'/                                   t20,'OUTFLOW'/t25,'WATER = ',f8.3,' MM'/       "
                  "                   t25,'SEDIMENT = ',f8.3,' T/HA'/                                   t15,'RESERV"
                  "OIR BUDGET'/                                           t20,'EVAPORATION = ',f8.3,' MM'/         "
                  "                         t20,'SEEPAGE = ',f8.3,' MM'/                                      t20,'"
                  "RAINFALL ON RESERVOIR = ',f8.3,' MM'/                        t20,'INFLOW'/t25,'WATER = ',f8.3,' "
                  "MM'/                           t25,'SEDIMENT = ',f8.3,' T/HA'/                                  "
                  " t20,'OUTFLOW'/t25,'WATER = ',f8.3,' MM'/                          t25,'SEDIMENT = ',f8.3,' T/HA"
                  "')",
                  year_item(precipitation), year_item(snowfall), year_item(snowmelt), year_item(sublimation),
                  year_item(surface_runoff), year_item(lateral_flow), year_item(tile_flow),
                  year_item(groundwater_flow), year_item(revap), year_item(deep_aquifer_recharge),
                  year_item(aquifer_recharge), year_item(water_yield), year_item(percolation),
                  year_item(evapotranspiration), year_item(potential_et), year_item(transmission_loss),
                  year_item(sediment_yield),
                  // the pond budget
                  year_item(pond_evaporation), year_item(pond_seepage), year_item(pond_precipitation),
                  year_item(pond_inflow), year_item(pond_sediment_in), year_item(pond_outflow),
                  year_item(pond_sediment_out),
                  // the reservoir budget
                  resdata(1), resdata(2), resdata(3), resdata(4), resdata(5), resdata(6), resdata(7));
    // A separate record that carries on the same page. The pond pair comes before the reservoir
    // pair, with water ahead of sediment in both.
    io::write_fmt(unit, "(t15,'YIELD LOSS FROM PONDS'/t20,'WATER = ',f7.3,' MM'/t20,    'SEDIMENT = ',f7.3,' T/HA'/t15,'Y"
                        "IELD LOSS FROM RESERVOIRS'/      t20,'WATER = ',f7.3,' MM'/t20,'SEDIMENT = ',f7.3,' T/HA')", year_item(pond_water_kept), year_item(pond_sediment_settled),
                  year_item(reservoir_water_kept), year_item(reservoir_sediment_settled));
}

// Writes the nutrient page as one list split over several calls. The later formats start without a
// slash, so their lines follow on directly, and the order of the calls is the order of the list.
void write_nutrients(int unit) {
    using namespace tavisk::basin;
    output::write_plain_title(unit);
    io::write_fmt(unit, "(t15,'AVE ANNUAL BASIN VALUES')");
    // Two sources are interleaved here: most values are items of wshdaao, but phosphorus leached
    // and phosphorus uptake come from the scalars wshd_plch and wshd_pup. The blanks inside "f8
    // .3" do not count in a Fortran format, which reads it as f8.3.
    io::write_fmt(unit, "(//,t15,'NUTRIENTS',/,t20,'ORGANIC N =  ',f8.3,' (KG/HA)',     /,t20,'ORGANIC P =  ',f8.3,' (KG/"
                        "HA)',/,t20,                      'NO3 YIELD (SQ) =  ',f8.3,' (KG/HA)',/,t20,                    "
                        "   'NO3 YIELD (SSQ) = ',f8.3,' (KG/HA)',/,t20,'SOL P YIELD = ',f8    .3,' (KG/HA)',/,t20,'NO3 LE"
                        "ACHED =  ',f8.3,' (KG/HA)',/,t20,      'P LEACHED =  ',f8.3,' (KG/HA)',/,t20,                   "
                        "         'N UPTAKE =  ',f8.3,' (KG/HA)',/,t20,'P UPTAKE = ',f8.3,          ' (KG/HA)',/,t20,'NO3"
                        " YIELD (GWQ) =  ',f8.3,' (KG/HA)')", year_item(organic_n), year_item(organic_p), year_item(surface_runoff_no3),
                  year_item(lateral_flow_no3), year_item(surface_runoff_solp), year_item(leached_no3), wshd_plch,
                  year_item(plant_n_uptake), wshd_pup, year_item(groundwater_no3));
    io::write_fmt(unit, "(t20,'ACTIVE TO SOLUTION P FLOW =  ',f8.3,' (KG/HA)',/,t20,    'ACTIVE TO STABLE P FLOW =  ',f8."
                        "3,' (KG/HA)',/,t20,              'N FERTILIZER APPLIED = ',f8.3,' (KG/HA)',/,t20,               "
                        "   'P FERTILIZER APPLIED = ',f8.3,' (KG/HA)',/,t20,                  'N FIXATION = ',f8.3,' (KG/"
                        "HA)',/,t20,'DENITRIFICATION = ',f8     .3,' (KG/HA)')", wshd_pal, wshd_pas, wshd_ftotn, wshd_ftotp, wshd_fixn, wshd_dnit);
    io::write_fmt(unit, "(t20,'HUMUS MIN ON ACTIVE ORG N =  ',f8.3,' (KG/HA)',/,t20,    'ACTIVE TO STABLE ORG N =  ',f8.3"
                        ",' (KG/HA)',/,t20,               'HUMUS MIN ON ACTIVE ORG P = ',f8.3,' (KG/HA)',/,t20,          "
                        "   'MIN FROM FRESH ORG N = ',f8.3,' (KG/HA)',/,t20,                  'MIN FROM FRESH ORG P = ',f"
                        "8.3,' (KG/HA)')", wshd_hmn, wshd_rwn, wshd_hmp, wshd_rmn, wshd_rmp);
    // The initial and final soil stocks use f10.3 where the flows use f8.3. Eight columns with
    // three decimals hold at most 9999.999, and a wider number prints as asterisks under Fortran
    // rules, so a stock of 12000 kg/ha needs the wider field.
    io::write_fmt(unit, "(t20,'NO3 IN RAINFALL =  ',f8.3,' (KG/HA)',/,t20,              'INITIAL NO3 IN SOIL =  ',f10.3,'"
                        " (KG/HA)',/,t20,                 'FINAL NO3 IN SOIL =  ',f10.3,' (KG/HA)',/,t20,                "
                        "   'INITIAL ORG N IN SOIL =  ',f10.3,' (KG/HA)',/,t20,               'FINAL ORG N IN SOIL =  ',f"
                        "10.3,' (KG/HA)',/,t20,                 'INITIAL MIN P IN SOIL =  ',f10.3,' (KG/HA)',/,t20,      "
                        "         'FINAL MIN P IN SOIL =  ',f10.3,' (KG/HA)',/,t20,                 'INITIAL ORG P IN SOI"
                        "L =  ',f10.3,' (KG/HA)',/,t20,               'FINAL ORG P IN SOIL =  ',f10.3,' (KG/HA)',/,t20,  "
                        "               'NO3 IN FERT =  ',f8.3,' (KG/HA)',/,t20,                          'AMMONIA IN FER"
                        "T =  ',f8.3,' (KG/HA)',/,t20,                      'ORG N IN FERT =  ',f8.3,' (KG/HA)',/,t20,   "
                        "                     'MINERAL P IN FERT =  ',f8.3,' (KG/HA)',/,t20,                    'ORG P IN"
                        " FERT =  ',f8.3,' (KG/HA)',/,t20,                        'N REMOVED IN YIELD =  ',f8.3,' (KG/HA)"
                        "',/,t20,                   'P REMOVED IN YIELD =  ',f8.3,' (KG/HA)',/,t20,                   'AM"
                        "MONIA VOLATILIZATION =  ',f8.3,' (KG/HA)',/,t20,               'AMMONIA NITRIFICATION = ',f8.3,'"
                        " (KG/HA)',/,t20,                 'NO3 EVAP-LAYER 2 TO 1 = ',f8.3)", wshd_raino3, basno3i, basno3f, basorgni, basorgnf, basminpi, basminpf,
                  basorgpi, basorgpf, wshd_fno3, wshd_fnh3, wshd_forgn, wshd_fminp, wshd_forgp, wshd_yldn, wshd_yldp,
                  wshd_voln, wshd_nitn, sno3up);
}

}  // namespace

// Writes only the title and column headings of a year; the values come from writea, which sends
// its yearly basin line to the same report unit. This call therefore has to come before writea for
// the headings to stand above the numbers.
void std3() {
    const int unit = output::report_unit();
    if (unit == 0) return;
    output::write_plain_title(unit);
    io::write_fmt(unit, "('Annual Summary for Watershed in year ',i4,                       ' of simulation',/)", curyr);
    // The tab positions are fitted to the row format of writea, i5 followed by 15 fields of f7.2.
    // The first value ends in column 12, where PREC (t9) ends, and the second in column 19, where
    // SURQ (t16) ends. Changing a width on one side shifts the numbers away from their headings.
    io::write_fmt(unit, "(' UNIT',t36,'PERCO',t44,'TILE',t71,'WATER',t80,'SED',t87,     'NO3',t94,'NO3',t101,'NO3',t108,'"
                        "NO3',t119,'N',t127,              'P       P',                                                   "
                        "   /,' TIME',t9,'PREC',t16,'SURQ',t23,'LATQ',t31,'GWQ',t37,          'LATE',t47,'Q',t52,'SW',t59"
                        ",'ET',t66,'PET',t71,'YIELD',t78,       'YIELD',t86,'SURQ',t93,'LATQ',t100,'PERC',t107,'CROP',t11"
                        "3,       'ORGANIC',t121,'SOLUBLE',t129,'ORGANIC',/,t9,'(mm)',t16,'(mm)'    ,t23,'(mm)',t30,'(mm)"
                        "',t37,'(mm)',t44,'(mm)',t51,'(mm)',t58,      '(mm)',t65,'(mm)',t72,'(mm)',t77,'(t/ha)',t85,     "
                        "               '-----------------(kg nutrient/ha)------------------')");
}

// Writes the closing summary section by section, the order of the calls being the order on paper.
// It changes none of the stored results, but reads them as they are, so the closing of the
// averages must come first. A report unit of 0 skips the whole summary.
void stdaa() {
    const int unit = output::report_unit();
    if (unit == 0) return;

    output::write_plain_title(unit);
    io::write_fmt(unit, "(t5,'FINAL VALUES'/)");

    write_irrigation_table(unit);
    write_crop_page(unit);
    write_hru_statistics(unit);
    write_monthly_basin_values(unit);

    // Continues below the monthly table without a title. The four values follow the labels: water,
    // temperature, nitrogen, phosphorus.
    io::write_fmt(unit, "(/,t5,' AVE ANNUAL BASIN STRESS DAYS',/,t15,                   ' WATER STRESS DAYS = ',f8.2,/,t1"
                        "5,                               ' TEMPERATURE STRESS DAYS = ',f8.2,/,t15,                      "
                        "   ' NITROGEN STRESS DAYS = ',f8.2,/,t15,                            ' PHOSPHORUS STRESS DAYS = "
                        "',f8.2)", wshd_wstrs, wshd_tstrs, wshd_nstrs, wshd_pstrs);

    write_water_balance(unit);

    // The sum of ipot serves purely as a test of whether impounded water belongs in the report;
    // its size is not printed. The four lines appear once for the basin, however many HRUs
    // contribute.
    std::int32_t potholes = 0;
    for (int j = 1; j <= nhru; ++j) potholes += ipot(j);
    // Has to stay between the water balance and the nutrients: it has no title of its own and adds
    // to the water balance page, while write_nutrients starts a new one.
    if (potholes >= 1) io::write_fmt(unit, "(t15,'OUTFLOW FROM IMPOUNDED WATER =  ',f8.3,' (MM)',/,t15,    'EVAPORATION FROM IMPOUNDED WATER"
                                           " =  ',f8.3,' (MM)',/,t15,        'SEEPAGE INTO SOIL FROM IMPOUNDED WATER = ',f8.3,' (MM)',/,t15 "
                                           "   ,'RAINFALL ON IMPOUNDED WATER = ',f8.3,' (MM)')", spadyo, spadyev, spadysp, spadyrfv);

    write_nutrients(unit);

    // Ten bacteria values in pairs, P before LP; the two INCORP lines print sbactlchp and
    // sbactlchlp. The closing slash follows a field that is used, so it takes effect and ends the
    // report with an empty line.
    io::write_fmt(unit, "(/,t20,'DIE-GRO P Q =  ',f8.1,' (No/HA)',/,t20,                'DIE-GRO LP Q =  ',f8.1,' (No/HA)"
                        "',/,t20,                         'DIE-GRO P SED = ',f8.1,' (No/HA)',/,t20,                      "
                        "   'DIE-GRO LP SED = ',f8.1,' (No/HA)',/,t20,                        'BACT P RUNOFF = ',f8.1,' ("
                        "No/HA)',/,t20,                         'BACT LP RUNOFF = ',f8.1,' (No/HA)',/,t20,               "
                        "         'BACT P SEDIMENT = ',f8.1,' (No/HA)',/,t20,                       'BACT LP SEDIMENT = '"
                        ",f8.1,' (No/HA)',/,t20,                      'BACT P INCORP = ',f8.1,' (No/HA)',/,t20,          "
                        "               'BACT LP INCORP = ',f8.1,' (No/HA)',/)", sdiegropq, sdiegrolpq, sdiegrops, sdiegrolps, sbactrop, sbactrolp, sbactsedp,
                  sbactsedlp, sbactlchp, sbactlchlp);
}

}  // namespace tavisk

// C linkage keeps these symbol names unmangled, and the trailing underscore is the form many
// Fortran compilers give to external procedures. Callers bind to the exact names, so renaming the
// C++ functions is harmless to them but renaming these is not.
extern "C" TAVISK_EXPORT void std3_() { tavisk::std3(); }
extern "C" TAVISK_EXPORT void stdaa_() { tavisk::stdaa(); }
