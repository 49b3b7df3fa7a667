// The HRU table "output.hru" ("output2.hru" in both runs of project option 1):
// one row per chosen HRU and day, month, year or the whole run, with the
// chosen values of its water balance, weather, erosion, nutrient cycle, plant
// growth, bacteria and water table.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "output/output.hpp"
#include "output/table_rows.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "state/parm.hpp"

namespace tavisk {
using namespace tavisk::parm;

namespace {

using output::Period;

constexpr int hru_unit = 3;
constexpr int hru2_unit = 21;
constexpr int value_count = 70;

constexpr std::string_view row_format =
    "(a4,i5,1x,i8,1x,i4,1x,i4,1x,i4,e10.5,66f10.3,1x,           e10.5,1x,e10.5,2e10.3)";
constexpr std::string_view average_format =
    "(a4,i5,1x,i8,1x,i4,1x,i4,1x,f4.1,e10.5,68f10.3,1x,         e10.5,1x,e10.5,2e10.3)";
// Project option 2 gives "(a4,i5,1x,i8,1x,i4,1x,i4,1x,i4,e10.5,70f10.3,1x,i4)"
// and its average-annual form; the year follows the last printed value
// (see YearFormats), so a short selection does not hand the year to a real
// field.
output::YearFormats<value_count> year_formats("(a4,i5,1x,i8,1x,i4,1x,i4,1x,i4,e10.5", "f10.3");
output::YearFormats<value_count> average_year_formats("(a4,i5,1x,i8,1x,i4,1x,i4,1x,f4.1,e10.5", "f10.3");

// How a value of the month, year and average-annual rows comes from the
// period sums: the item's total, the item's total over the days simulated in
// the period (a daily mean), the HRU's state when the row is written, nothing (the
// water-table depths), or the growth values whose source differs by period.
enum class Rule : std::uint8_t { total, daily_mean, state, none, growth };

struct Column {
    float (*day)(int j);  // the value in the daily row
    std::int16_t item;    // the item of hrumono, hruyro and hruaao
    Rule rule;
};

// Value k of the table is column k - 1; the headings are those of heds.
const std::array<Column, value_count> columns = {{
    {[](int j) { return subp(j); }, 1, Rule::total},             // 1 precipitation, mm
    {[](int) { return snofall; }, 2, Rule::total},               // 2 snowfall, mm of water
    {[](int) { return snomlt; }, 3, Rule::total},                // 3 snowmelt, mm
    {[](int j) { return aird(j); }, 22, Rule::total},            // 4 irrigation applied, mm
    {[](int) { return pet_day; }, 25, Rule::total},              // 5 potential ET, mm
    {[](int) { return etday; }, 12, Rule::total},                // 6 actual ET, mm
    {[](int j) { return sol_cnsw(j); }, 21, Rule::daily_mean},   // 7 soil water of the curve number, mm
    {[](int j) { return sol_sw(j); }, 0, Rule::state},           // 8 soil water at the end of the day, mm
    {[](int j) { return sepbtm(j); }, 11, Rule::total},          // 9 percolation below the profile, mm
    {[](int j) { return rchrg(j); }, 9, Rule::total},            // 10 recharge to the aquifers, mm
    {[](int) { return gwseep; }, 8, Rule::total},                // 11 recharge to the deep aquifer, mm
    {[](int) { return revapday; }, 7, Rule::total},              // 12 revap, mm
    {[](int j) { return shallirr(j); }, 23, Rule::total},        // 13 irrigation from the shallow aquifer, mm
    {[](int j) { return deepirr(j); }, 24, Rule::total},         // 14 irrigation from the deep aquifer, mm
    {[](int j) { return shallst(j); }, 0, Rule::state},          // 15 shallow aquifer storage, mm
    {[](int j) { return deepst(j); }, 0, Rule::state},           // 16 deep aquifer storage, mm
    {[](int j) { return surfq(j); }, 19, Rule::total},           // 17 surface runoff generated, mm
    {[](int) { return qday + tloss; }, 4, Rule::total},          // 18 surface runoff to the channel plus loss, mm
    {[](int) { return tloss; }, 13, Rule::total},                // 19 transmission loss, mm
    {[](int j) { return latq(j); }, 5, Rule::total},             // 20 lateral flow, mm
    {[](int j) { return gw_q(j); }, 6, Rule::total},             // 21 groundwater flow, mm
    {[](int j) { return qdr(j); }, 10, Rule::total},             // 22 water yield, mm
    {[](int j) { return cnday(j); }, 20, Rule::daily_mean},      // 23 curve number
    {[](int j) { return tmpav(j); }, 57, Rule::daily_mean},      // 24 mean air temperature, deg C
    {[](int j) { return tmx(j); }, 55, Rule::daily_mean},        // 25 maximum air temperature, deg C
    {[](int j) { return tmn(j); }, 56, Rule::daily_mean},        // 26 minimum air temperature, deg C
    {[](int j) { return sol_tmp(2, j); }, 30, Rule::daily_mean}, // 27 temperature of soil layer 2, deg C
    {[](int j) { return hru_ra(j); }, 58, Rule::daily_mean},     // 28 solar radiation, MJ/m2
    // The reader refuses an HRU of no area; the guard keeps a hand-made
    // store from printing an infinity.
    {[](int j) { return hru_ha(j) > 0.0f ? sedyld(j) / hru_ha(j) : 0.0f; }, 14, Rule::total},  // 29 sediment yield, t/ha
    {[](int) { return usle; }, 61, Rule::total},                 // 30 USLE soil loss, t/ha
    {[](int) { return fertn; }, 45, Rule::total},                // 31 N of scheduled fertiliser, kg/ha
    {[](int) { return fertp; }, 46, Rule::total},                // 32 P of scheduled fertiliser, kg/ha
    {[](int) { return auton; }, 28, Rule::total},                // 33 N of automatic fertiliser, kg/ha
    {[](int) { return autop; }, 29, Rule::total},                // 34 P of automatic fertiliser, kg/ha
    {[](int) { return grazn; }, 26, Rule::total},                // 35 N of grazing manure, kg/ha
    {[](int) { return grazp; }, 27, Rule::total},                // 36 P of grazing manure, kg/ha
    {[](int) { return cfertn; }, 17, Rule::total},               // 37 N of continuous fertiliser, kg/ha
    {[](int) { return cfertp; }, 18, Rule::total},               // 38 P of continuous fertiliser, kg/ha
    {[](int) { return no3pcp; }, 54, Rule::total},               // 39 nitrate in rain, kg N/ha
    {[](int) { return fixn; }, 47, Rule::total},                 // 40 N fixed, kg/ha
    {[](int) { return rmn2tl; }, 52, Rule::total},               // 41 N mineralised from fresh residue, kg/ha
    {[](int) { return hmntl; }, 49, Rule::total},                // 42 N mineralised from active humus, kg/ha
    {[](int) { return rwntl; }, 50, Rule::total},                // 43 N from active to stable humus, kg/ha
    {[](int) { return rmptl; }, 53, Rule::total},                // 44 P mineralised from fresh residue, kg/ha
    {[](int) { return hmptl; }, 51, Rule::total},                // 45 P mineralised from humus, kg/ha
    {[](int) { return rmp1tl; }, 43, Rule::total},               // 46 P between labile and active mineral, kg/ha
    {[](int) { return roctl; }, 44, Rule::total},                // 47 P between active and stable mineral, kg/ha
    {[](int) { return wdntl; }, 48, Rule::total},                // 48 denitrification, kg N/ha
    {[](int j) { return nplnt(j); }, 40, Rule::total},           // 49 plant N uptake, kg/ha
    {[](int j) { return pplnt(j); }, 42, Rule::total},           // 50 plant P uptake, kg/ha
    {[](int j) { return sedorgn(j); }, 35, Rule::total},         // 51 organic N with sediment, kg/ha
    {[](int j) { return sedorgp(j); }, 36, Rule::total},         // 52 organic P with sediment, kg/ha
    {[](int j) { return sedminpa(j) + sedminps(j); }, 67, Rule::total},  // 53 mineral P with sediment, kg/ha
    {[](int j) { return surqno3(j); }, 37, Rule::total},         // 54 nitrate in surface runoff, kg N/ha
    {[](int j) { return latno3(j); }, 38, Rule::total},          // 55 nitrate in lateral and tile flow, kg N/ha
    {[](int j) { return percn(j); }, 41, Rule::total},           // 56 nitrate leached, kg N/ha
    {[](int j) { return no3gw(j); }, 65, Rule::total},           // 57 nitrate in groundwater flow, kg N/ha
    {[](int j) { return surqsolp(j); }, 39, Rule::total},        // 58 soluble P in surface runoff, kg/ha
    {[](int j) { return minpgw(j); }, 66, Rule::total},          // 59 soluble P in groundwater flow, kg/ha
    // Stresses: the daily row shows the day's stress, a period row the
    // stress days of the period.
    {[](int j) { return 1.0f - strsw(j); }, 31, Rule::total},    // 60 water stress
    {[](int j) { return 1.0f - strstmp(j); }, 32, Rule::total},  // 61 temperature stress
    {[](int j) { return 1.0f - strsn(j); }, 33, Rule::total},    // 62 nitrogen stress
    {[](int j) { return 1.0f - strsp(j); }, 34, Rule::total},    // 63 phosphorus stress
    {[](int j) { return bio_ms(j); }, 0, Rule::growth},          // 64 biomass: kg/ha in the daily row, t/ha after
    {[](int j) { return laiday(j); }, 0, Rule::growth},          // 65 leaf area index
    {[](int) { return 0.0f; }, 0, Rule::growth},                 // 66 yield, t/ha
    {[](int) { return bactrop + bactsedp; }, 63, Rule::total},   // 67 persistent bacteria in runoff and sediment
    {[](int) { return bactrolp + bactsedlp; }, 64, Rule::total}, // 68 less persistent bacteria
    {[](int j) { return wtab(j); }, 0, Rule::none},              // 69 water table from the climate index, m
    {[](int) { return wtabelo; }, 0, Rule::none},                // 70 water table from the soil water, m
}};

// The divisor of the daily means (codes 7 and 23 to 28): the days simulated
// in the period, so that a first month from idaf, a last one to idal and the
// years that hold them give the mean of the days they cover. The month close
// leaves the month's days in idlast; the year runs from id1 to the day just
// simulated. The average annual divides the sums per year by 365.4 days.
float period_days(Period period) {
    switch (period) {
    case Period::month: return static_cast<float>(std::max<std::int32_t>(idlast, 1));
    case Period::year: return static_cast<float>(std::max<std::int32_t>(i - id1 + 1, 1));
    default: return 365.4f;
    }
}

// Biomass, leaf area and yield of a period row (codes 64 to 66).
float growth_value(int code, int j, Period period) {
    switch (period) {
    case Period::month:
        if (code == 64) return bio_ms(j) / 1000.0f;
        if (code == 65) return laiday(j);
        return (1.0f - rwt(j)) * bio_ms(j) / 1000.0f * hvstiadj(j);
    case Period::year:
        if (code == 64) return bio_yrms(j);
        if (code == 65) return lai_yrmx(j);
        return yldanu(j);
    default:
        if (code == 64) return bio_aams(j);
        if (code == 65) return lai_aamx(j);
        return yldaa(j);
    }
}

float period_value(int code, int j, Period period, const FArray<float, 2>& sums, float days) {
    const Column& column = columns[static_cast<std::size_t>(code - 1)];
    switch (column.rule) {
    case Rule::total: return sums(column.item, j);
    case Rule::daily_mean: return sums(column.item, j) / days;
    case Rule::state: return column.day(j);
    case Rule::none: return 0.0f;
    case Rule::growth: return growth_value(code, j, period);
    }
    return 0.0f;
}

// HRU j is printed when it stands in the HRU list. The list of every HRU
// holds j at place j; a chosen list has at most 20 numbers.
bool chosen(int j) {
    const int listed = std::min<int>(itoth, ipdhru.extent(1));
    if (j <= listed && ipdhru(j) == j) return true;
    for (int k = 1; k <= listed && k <= 20; ++k)
        if (ipdhru(k) == j) return true;
    return false;
}

// One row of HRU j. `sums` are the period's sums (unused in a daily row);
// `years` the period field of an average-annual row.
void write_row(int j, Period period, const FArray<float, 2>* sums, float years) {
    const output::Destination destination = output::scenario_destination(hru_unit, hru2_unit);
    if (destination.unit == 0 || !chosen(j)) return;

    const output::SelectedCodes selected = output::selected_codes(ipdvas, itots);
    std::array<float, value_count> printed{};
    const float days = period == Period::day ? 1.0f : period_days(period);
    for (int n = 0; n < selected.count; ++n) {
        const int code = selected.code[static_cast<std::size_t>(n)];
        if (code < 1 || code > value_count) continue;  // the reader refuses such codes
        printed[static_cast<std::size_t>(n)] =
            period == Period::day ? columns[static_cast<std::size_t>(code - 1)].day(j)
                                  : period_value(code, j, period, *sums, days);
    }
    const std::span<const float> shown(printed.data(), static_cast<std::size_t>(selected.count));
    const std::string_view cover = output::land_cover(j, "NOCR");
    const std::int32_t subbasin = period == Period::day ? inum1 : hru_sub(j);
    const float area = hru_km(j);

    if (period == Period::average_annual) {
        if (destination.with_year)
            io::write_fmt(destination.unit, average_year_formats.text(selected.count), cover, j, hrugis(j), subbasin,
                          nmgt(j), years, area, shown, iyr);
        else
            io::write_fmt(destination.unit, average_format, cover, j, hrugis(j), subbasin, nmgt(j), years, area, shown);
        return;
    }
    const std::int32_t when = period == Period::day ? iida : period == Period::month ? mo_chk : iyr;
    if (destination.with_year)
        io::write_fmt(destination.unit, year_formats.text(selected.count), cover, j, hrugis(j), subbasin, nmgt(j), when,
                      area, shown, iyr);
    else
        io::write_fmt(destination.unit, row_format, cover, j, hrugis(j), subbasin, nmgt(j), when, area, shown);
}

void write_every_hru(Period period, const FArray<float, 2>& sums, float years) {
    for (int j = 1; j <= nhru; ++j) write_row(j, period, &sums, years);
}

}  // namespace

void hruday() { write_row(ihru, Period::day, nullptr, 0.0f); }
void hrumon() { write_every_hru(Period::month, hrumono, 0.0f); }
void hruyr() { write_every_hru(Period::year, hruyro, 0.0f); }
void hruaa(float& years) { write_every_hru(Period::average_annual, hruaao, years); }

}  // namespace tavisk

extern "C" TAVISK_EXPORT void hruday_() { tavisk::hruday(); }
extern "C" TAVISK_EXPORT void hrumon_() { tavisk::hrumon(); }
extern "C" TAVISK_EXPORT void hruyr_() { tavisk::hruyr(); }
extern "C" TAVISK_EXPORT void hruaa_(float* years) { tavisk::hruaa(*years); }
