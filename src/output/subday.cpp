// The subbasin table "output.sub": one row per subbasin and day, month, year
// or the whole run with the chosen values of its area-weighted water balance
// and its sediment and nutrient yields, in every scenario.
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

constexpr int subbasin_unit = 9996;
constexpr int value_count = 21;

constexpr std::string_view row_format = "('BIGSUB',i4,1x,i8,1x,i4,e10.5,18f10.3,1x,e10.5,2f10.3)";
constexpr std::string_view average_format = "('BIGSUB',i4,1x,i8,1x,f4.1,e10.5,18f10.3,1x,e10.5,2f10.3)";

// How a value of the month, year and average-annual rows comes from the
// period sums: the item's total, the subbasin's soil water of the last
// simulated day, or nothing (the loads of chlorophyll a, CBOD and oxygen are
// day values only).
enum class Rule : std::uint8_t { total, state, none };

struct Column {
    float (*day)(int sb);  // the value in the daily row
    std::int16_t item;     // the item of submono, subyro and subaao
    Rule rule;
};

// Value k of the table is column k - 1; the headings are those of hedb.
const std::array<Column, value_count> columns = {{
    {[](int sb) { return sub_subp(sb); }, 1, Rule::total},    // 1 precipitation, mm
    {[](int sb) { return sub_snom(sb); }, 2, Rule::total},    // 2 snowmelt, mm
    {[](int sb) { return sub_pet(sb); }, 5, Rule::total},     // 3 potential ET, mm
    {[](int sb) { return sub_etday(sb); }, 6, Rule::total},   // 4 actual ET, mm
    {[](int sb) { return sub_sw(sb); }, 0, Rule::state},      // 5 soil water, mm
    {[](int sb) { return sub_sep(sb); }, 13, Rule::total},    // 6 percolation, mm
    {[](int sb) { return sub_qd(sb); }, 3, Rule::total},      // 7 surface runoff, mm
    {[](int sb) { return sub_gwq(sb); }, 12, Rule::total},    // 8 groundwater flow, mm
    {[](int sb) { return sub_wyld(sb); }, 4, Rule::total},    // 9 water yield, mm
    // The day's sediment is a sum in t over the HRUs: per hectare of the
    // subbasin. A subbasin of no area (no HRUs, or a basin area not yet
    // known) yields nothing rather than an infinity.
    {[](int sb) {
         const float area = sub_fr(sb) * da_ha;
         return area > 0.0f ? sub_sedy(sb) / area : 0.0f;
     },
     7, Rule::total},                                          // 10 sediment yield, t/ha
    {[](int sb) { return sub_yorgn(sb); }, 8, Rule::total},   // 11 organic N, kg/ha
    {[](int sb) { return sub_yorgp(sb); }, 9, Rule::total},   // 12 organic P, kg/ha
    {[](int sb) { return sub_no3(sb); }, 10, Rule::total},    // 13 nitrate in surface runoff, kg N/ha
    {[](int sb) { return sub_solp(sb); }, 11, Rule::total},   // 14 soluble P, kg/ha
    {[](int sb) { return sub_sedpa(sb) + sub_sedps(sb); }, 14, Rule::total},  // 15 mineral P with sediment, kg/ha
    {[](int sb) { return sub_latq(sb); }, 15, Rule::total},   // 16 lateral flow, mm
    {[](int sb) { return sub_latno3(sb); }, 16, Rule::total}, // 17 nitrate in lateral flow, kg N/ha
    {[](int sb) { return sub_gwno3(sb); }, 17, Rule::total},  // 18 nitrate in groundwater flow, kg N/ha
    {[](int sb) { return sub_chl(sb); }, 0, Rule::none},      // 19 chlorophyll a in surface runoff, kg
    {[](int sb) { return sub_cbod(sb); }, 0, Rule::none},     // 20 CBOD in the water yield, kg
    {[](int sb) { return sub_dox(sb); }, 0, Rule::none},      // 21 dissolved oxygen in the water yield, kg
}};

float period_value(int code, int sb, const FArray<float, 2>& sums) {
    const Column& column = columns[static_cast<std::size_t>(code - 1)];
    switch (column.rule) {
    case Rule::total: return sums(column.item, sb);
    case Rule::state: return column.day(sb);
    case Rule::none: return 0.0f;
    }
    return 0.0f;
}

void write_row(int sb, Period period, const FArray<float, 2>* sums, float years) {
    const output::SelectedCodes selected = output::selected_codes(ipdvab, itotb);
    std::array<float, value_count> printed{};
    for (int n = 0; n < selected.count && n < value_count; ++n) {
        const int code = selected.code[static_cast<std::size_t>(n)];
        if (code < 1 || code > value_count) continue;  // the reader refuses such codes
        printed[static_cast<std::size_t>(n)] = period == Period::day ? columns[static_cast<std::size_t>(code - 1)].day(sb)
                                                                     : period_value(code, sb, *sums);
    }
    const int count = std::min(selected.count, value_count);
    const std::span<const float> shown(printed.data(), static_cast<std::size_t>(count));
    if (period == Period::average_annual) {
        io::write_fmt(subbasin_unit, average_format, sb, subgis(sb), years, sub_km(sb), shown);
        return;
    }
    const std::int32_t when = period == Period::day ? iida : period == Period::month ? mo_chk : iyr;
    io::write_fmt(subbasin_unit, row_format, sb, subgis(sb), when, sub_km(sb), shown);
}

void write_every_subbasin(Period period, const FArray<float, 2>& sums, float years) {
    for (int sb = 1; sb <= subtot; ++sb) write_row(sb, period, &sums, years);
}

}  // namespace

// The subbasin whose HRUs the land phase has just finished: the subbasin
// command's own number, which also holds for a subbasin without HRUs (where
// the current HRU still belongs to the subbasin before).
void subday() {
    if (inum1 >= 1 && inum1 <= subtot) write_row(inum1, Period::day, nullptr, 0.0f);
}
void submon() { write_every_subbasin(Period::month, submono, 0.0f); }
void subyr() { write_every_subbasin(Period::year, subyro, 0.0f); }
void subaa(float& years) { write_every_subbasin(Period::average_annual, subaao, years); }

}  // namespace tavisk

extern "C" TAVISK_EXPORT void subday_() { tavisk::subday(); }
extern "C" TAVISK_EXPORT void submon_() { tavisk::submon(); }
extern "C" TAVISK_EXPORT void subyr_() { tavisk::subyr(); }
extern "C" TAVISK_EXPORT void subaa_(float* years) { tavisk::subaa(*years); }
