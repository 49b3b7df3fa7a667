// The reservoir command: one reservoir for one day, from the inflow location
// through irrigation withdrawals, the water and sediment balance and the
// outflow, to the outflow location, the seepage to the shallow aquifer, the
// month and basin sums and the daily reservoir row.
#include <array>
#include <span>

#include "platform/export.hpp"
#include "platform/io.hpp"
#include "routing/routing.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

constexpr int reservoir_rows_unit = 8;          // "output.rsv"
constexpr int reservoir_rows_second_unit = 22;  // "output2.rsv"

// Concentration, mg/L, of a nutrient mass in kg in the reservoir's water.
float concentration(float mass, int j) { return mass * 1000.0f / (res_vol(j) + 0.1f); }

// Array position is the item number: element n - 1 is added to item n of resoutm, so an entry
// inserted or moved shifts every later monthly item. The flows appear twice, as a mean rate in
// m3/s (86400 m3 in the day gives 1) and as the day's volume. Concentrations and stored sediment
// are summed day by day like the flows, so their items are sums of daily states, not averages.
void add_month_sums(int j) {
    const int in = inum2;
    const std::array<float, 41> day{
        resflwi / 86400.0f,
        resflwo / 86400.0f,
        ressedi,
        ressedo,
        1000000.0f * res_sed(j),
        respesti,
        reactw,
        volatpst,
        setlpst,
        resuspst,
        -difus,
        reactb,
        bury,
        solpesto + sorpesto,
        lkpst_conc(j),
        lkspst_conc(j),
        resev,
        ressep,
        respcp,
        resflwi,
        resflwo,
        varoute(4, in),
        resorgno,
        varoute(5, in),
        resorgpo,
        varoute(6, in),
        resno3o,
        varoute(15, in),
        resno2o,
        varoute(14, in),
        resnh3o,
        varoute(7, in),
        ressolpo,
        varoute(13, in),
        reschlao,
        concentration(res_orgp(j), j),
        concentration(res_solp(j), j),
        concentration(res_orgn(j), j),
        concentration(res_no3(j), j),
        concentration(res_no2(j), j),
        concentration(res_nh3(j), j),
    };
    for (int n = 1; n <= 41; ++n) resoutm(n, j) += day[n - 1];
}

// The order of this row differs from that of add_month_sums, so an item number of one does not
// hold for the other. Before the reservoir operates the row is still written, with the inflow as
// received and the outflows at the zeros set by resinit.
void write_row(int j) {
    const int in = inum2;
    const std::array<float, 41> row{
        res_vol(j),
        resflwi / 86400.0f,
        resflwo / 86400.0f,
        respcp,
        resev,
        ressep,
        ressedi,
        ressedo,
        1000000.0f * res_sed(j),
        varoute(4, in),
        resorgno,
        concentration(res_orgn(j), j),
        varoute(5, in),
        resorgpo,
        concentration(res_orgp(j), j),
        varoute(6, in),
        resno3o,
        concentration(res_no3(j), j),
        varoute(15, in),
        resno2o,
        concentration(res_no2(j), j),
        varoute(14, in),
        resnh3o,
        concentration(res_nh3(j), j),
        varoute(7, in),
        ressolpo,
        concentration(res_solp(j), j),
        varoute(13, in),
        reschlao,
        res_seci(j),
        respesti,
        reactw,
        volatpst,
        setlpst,
        resuspst,
        difus,
        reactb,
        bury,
        solpesto + sorpesto,
        lkpst_conc(j),
        lkspst_conc(j),
    };
    const std::span<const float> values(row);
    // With isproj 1 the row goes to the second unit whatever iscen is; isproj 0 and 2 need iscen
    // 1, and 2 adds the year at the end. Other combinations write nothing. The repeat count 41 in
    // each format has to match the length of the row.
    if (iscen == 1 && isproj == 0) {
        io::write_fmt(reservoir_rows_unit, "('RES   ',i8,1x,i4,41e12.4)", j, iida, values);
    } else if (isproj == 1) {
        io::write_fmt(reservoir_rows_second_unit, "('RES   ',i8,1x,i4,41e12.4)", j, iida, values);
    } else if (iscen == 1 && isproj == 2) {
        io::write_fmt(reservoir_rows_unit, "('RES   ',i8,1x,i4,41e12.4,1x,i4)", j, iida, values, iyr);
    }
}

}  // namespace

// The day's values are shared by all reservoirs, so they are cleared before each one; otherwise a
// reservoir would start with the amounts of the one before it. The outflow column is cleared
// before the inflow column is read, so ihout and inum2 must differ or the inflow would be lost.
void resinit() {
    const int j = inum1;
    for (int c = 1; c <= mvaro; ++c) varoute(c, ihout) = 0.0f;
    resflwi = 0.0f;
    resflwo = 0.0f;
    respcp = 0.0f;
    resev = 0.0f;
    ressep = 0.0f;
    ressa = 0.0f;
    ressedi = 0.0f;
    ressedo = 0.0f;
    ressedc = 0.0f;
    solpesti = 0.0f;
    sorpesti = 0.0f;
    resorgno = 0.0f;
    resorgpo = 0.0f;
    resno3o = 0.0f;
    ressolpo = 0.0f;
    reschlao = 0.0f;
    resnh3o = 0.0f;
    resno2o = 0.0f;
    solpesto = 0.0f;
    sorpesto = 0.0f;
    respesti = 0.0f;
    reactw = 0.0f;
    volatpst = 0.0f;
    setlpst = 0.0f;
    resuspst = 0.0f;
    difus = 0.0f;
    reactb = 0.0f;
    bury = 0.0f;
    pet_day = sub_pet(res_sub(j));
    resflwi = varoute(2, inum2);
    // The trace is removed in the inflow location itself, so ressedi and the later copy for a
    // reservoir not yet operating both see zero.
    if (varoute(3, inum2) < 0.000001f) varoute(3, inum2) = 0.0f;
    ressedi = varoute(3, inum2);
    solpesti = varoute(11, inum2);
    sorpesti = varoute(12, inum2);
}

// After resinit the day takes one of two paths: an operating reservoir is simulated and its
// results are written to the outflow column, otherwise the inflow is handed on unchanged. The
// nutrient and pesticide steps use the day's water and sediment balance, so they must follow res.
void routres() {
    const int j = inum1;
    const int in = inum2;
    const int out = ihout;
    resinit();

    // Operation starts with month mores of year iyres: with mores 4, month 3 of that year is still
    // passed through and month 4 is simulated. Later years pass the first test whatever the month.
    const bool operating = iyres(j) < iyr || (iyres(j) == iyr && i_mo >= mores(j));
    if (operating) {
        irr_res();
        res();
        resnut();
        lakeq();

        // Seepage through the bottom reaches the shallow aquifer of the HRUs
        // of the reservoir's subbasin as one depth over the subbasin, mm.
        const int s = res_sub(j);
        const float area = sub_fr(s) * da_ha;
        if (ressep > 0.0f && area > 0.0f) {
            // One mm over one ha is 10 m3, so 5000 m3 of seepage under a subbasin of 100 ha adds 5
            // mm to each of its HRUs. The test on the area keeps this from dividing by zero.
            const float depth = ressep / (area * 10.0f);
            for (int k = hru1(s); k <= hru1(s) + hrutot(s) - 1; ++k) shallst(k) += depth;
        }

        // Columns not assigned here or in the loop below, such as 8 to 10, 16 and 17, keep the
        // zero from resinit.
        varoute(1, out) = 0.0f;
        varoute(2, out) = resflwo;
        varoute(3, out) = ressedo;
        varoute(4, out) = resorgno;
        varoute(5, out) = resorgpo;
        varoute(6, out) = resno3o;
        varoute(7, out) = ressolpo;
        varoute(11, out) = solpesto;
        varoute(12, out) = sorpesto;
        varoute(13, out) = reschlao;
        varoute(14, out) = resnh3o;
        varoute(15, out) = resno2o;
        for (int c = 18; c <= 22; ++c) varoute(c, out) = varoute(c, in);
        if (ievent == 3) {
            // The reservoir is computed as one daily step, so its outflow is spread evenly: 2400
            // m3 in the day gives 100 m3 in each hour. Clearing the hour first keeps old values
            // out of the columns that are not filled.
            for (int h = 1; h <= 24; ++h) {
                for (int c = 1; c <= mvaro; ++c) hhvaroute(c, out, h) = 0.0f;
                for (int c : {2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15}) hhvaroute(c, out, h) = varoute(c, out) / 24.0f;
                for (int c = 18; c <= 22; ++c) hhvaroute(c, out, h) = varoute(c, in) / 24.0f;
            }
        }
    } else {
        for (int c = 1; c <= mvaro; ++c) varoute(c, out) = varoute(c, in);
        // The hours are copied one by one, so the inflow keeps its own course over the day instead
        // of an even spread.
        if (ievent == 3)
            for (int h = 1; h <= 24; ++h)
                for (int c = 1; c <= mvaro; ++c) hhvaroute(c, out, h) = hhvaroute(c, in, h);
    }

    // The first nyskip years are simulated but not recorded: with nyskip 2, sums and rows begin in
    // year 3.
    if (curyr > nyskip) {
        if (operating) {
            add_month_sums(j);
            wshddayo(11) += ressedc;
            wshddayo(34) += resflwi - resflwo;
        }
        if (iprint == 1) write_row(j);
    }
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void routres_() { tavisk::routres(); }
extern "C" TAVISK_EXPORT void resinit_() { tavisk::resinit(); }
