// The reach table "output.rch" ("output2.rch" in both runs of project option
// 1) and the sediment table "output.sed": one row per reach and day, month,
// year or the whole run, with the chosen values of the reach's day record or
// period sums, and the sediment carried in and out by particle class.
#include <algorithm>
#include <array>
#include <cmath>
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

constexpr int reach_unit = 7;
constexpr int reach2_unit = 20;
constexpr int sediment_unit = 84;
constexpr int value_count = 42;
constexpr int sediment_values = 12;

constexpr std::string_view row_format = "('REACH ',i4,1x,i8,1x,i5,43e12.4)";
constexpr std::string_view average_format = "('REACH ',i4,1x,i8,1x,f5.1,43e12.4)";
// Project option 2 gives "('REACH ',i4,1x,i8,1x,i5,43e12.4,1x,i4)" and its
// average-annual form; the year follows the last printed value (see
// YearFormats), so a short selection does not hand the year to a real field.
output::YearFormats<value_count> year_formats("('REACH ',i4,1x,i8,1x,i5,e12.4", "e12.4");
output::YearFormats<value_count> average_year_formats("('REACH ',i4,1x,i8,1x,f5.1,e12.4", "e12.4");
constexpr std::string_view sediment_format = "('REACH ',i4,1x,i8,1x,i5,13e12.4)";
constexpr std::string_view sediment_average_format = "('REACH ',i4,1x,i8,1x,f5.1,13e12.4)";

// How a value of the period rows comes from the period sums: the item's
// total, the item's total over the days simulated in the month (a mean rate
// or concentration), or the bed pesticide of the last day's record.
enum class Rule : std::uint8_t { total, daily_mean, last_day };

struct Column {
    std::int16_t item;  // the item of rchmono, rchyro and rchaao; the daily row prints rchdy item k
    Rule rule;
};

// Value k of the table is column k - 1; the headings are those of hedr.
// Bacteria (38, 39) are concentrations summed over the period, as the
// stored outputs have always shown them.
constexpr std::array<Column, value_count> columns = {{
    {1, Rule::daily_mean},   // 1 flow in, m3/s
    {2, Rule::daily_mean},   // 2 flow out, m3/s
    {10, Rule::daily_mean},  // 3 evaporation, m3/s
    {11, Rule::daily_mean},  // 4 transmission loss, m3/s
    {3, Rule::total},        // 5 sediment in, t
    {4, Rule::total},        // 6 sediment out, t
    {5, Rule::daily_mean},   // 7 sediment concentration, mg/L
    {6, Rule::total},  {7, Rule::total},    // 8, 9 organic N in, out, kg
    {8, Rule::total},  {9, Rule::total},    // 10, 11 organic P in, out, kg
    {15, Rule::total}, {16, Rule::total},   // 12, 13 nitrate in, out, kg N
    {32, Rule::total}, {33, Rule::total},   // 14, 15 ammonium in, out, kg N
    {34, Rule::total}, {35, Rule::total},   // 16, 17 nitrite in, out, kg N
    {17, Rule::total}, {18, Rule::total},   // 18, 19 mineral P in, out, kg
    {30, Rule::total}, {31, Rule::total},   // 20, 21 chlorophyll a in, out, kg
    {36, Rule::total}, {37, Rule::total},   // 22, 23 CBOD in, out, kg
    {38, Rule::total}, {39, Rule::total},   // 24, 25 dissolved oxygen in, out, kg
    {19, Rule::total}, {20, Rule::total},   // 26, 27 soluble pesticide in, out, mg
    {21, Rule::total}, {22, Rule::total},   // 28, 29 sorbed pesticide in, out, mg
    {23, Rule::total}, {24, Rule::total},   // 30, 31 pesticide reacted in the water, volatilised, mg
    {25, Rule::total}, {26, Rule::total},   // 32, 33 pesticide settled, resuspended, mg
    {27, Rule::total}, {28, Rule::total},   // 34, 35 pesticide diffused into the bed, reacted there, mg
    {29, Rule::total},                      // 36 pesticide buried, mg
    {37, Rule::last_day},                   // 37 pesticide in the bed sediment, mg
    {40, Rule::total}, {41, Rule::total},   // 38, 39 persistent and less persistent bacteria out
    {12, Rule::total}, {13, Rule::total}, {14, Rule::total},  // 40 to 42 conservative metals out, kg
}};

// The sediment classes: in and out of the whole load, then sand, silt, clay,
// small and large aggregates, t. Day record items, then period-sum items.
constexpr std::array<std::int16_t, sediment_values> sediment_day_items = {5, 6, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52};
constexpr std::array<std::int16_t, sediment_values> sediment_sum_items = {3, 4, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51};

// A flow printed as its base-10 logarithm: 1 m3/s or less prints 0.
float logarithmic_flow(float flow) { return flow > 1.0f ? std::log10(flow) : 0.0f; }

// One reach row. `sums` are the period sums (none for a day), `days` the
// divisor of the daily means (1 where the sums are divided already),
// `years` the period field of an average-annual row.
void write_reach_row(const output::Destination& destination, int j, Period period, const FArray<float, 2>* sums,
                     float days, float years) {
    std::array<float, value_count + 1> v{};
    for (int k = 1; k <= value_count; ++k) {
        const Column& column = columns[static_cast<std::size_t>(k - 1)];
        float value = 0.0f;
        if (period == Period::day || column.rule == Rule::last_day)
            value = rchdy(k, j);
        else if (column.rule == Rule::daily_mean)
            value = (*sums)(column.item, j) / days;
        else
            value = (*sums)(column.item, j);
        v[static_cast<std::size_t>(k)] = value;
    }
    if (ilog > 0) {
        v[1] = logarithmic_flow(v[1]);
        v[2] = logarithmic_flow(v[2]);
    }

    const output::SelectedCodes selected = output::selected_codes(ipdvar, itotr);
    const int count = std::min(selected.count, value_count);
    std::array<float, value_count> printed{};
    for (int n = 0; n < count; ++n) {
        const int code = selected.code[static_cast<std::size_t>(n)];
        if (code >= 1 && code <= value_count) printed[static_cast<std::size_t>(n)] = v[static_cast<std::size_t>(code)];
    }
    const std::span<const float> shown(printed.data(), static_cast<std::size_t>(count));
    const int unit = destination.unit;
    if (period == Period::average_annual) {
        if (destination.with_year)
            io::write_fmt(unit, average_year_formats.text(count), j, subgis(j), years, rch_dakm(j), shown, iyr);
        else
            io::write_fmt(unit, average_format, j, subgis(j), years, rch_dakm(j), shown);
        return;
    }
    const std::int32_t when = period == Period::day ? iida : period == Period::month ? mo_chk : iyr;
    if (destination.with_year)
        io::write_fmt(unit, year_formats.text(count), j, subgis(j), when, rch_dakm(j), shown, iyr);
    else
        io::write_fmt(unit, row_format, j, subgis(j), when, rch_dakm(j), shown);
}

void write_reach_rows(Period period, const FArray<float, 2>* sums, float days, float years) {
    const output::Destination destination = output::scenario_destination(reach_unit, reach2_unit);
    if (destination.unit == 0) return;
    for (int j = 1; j <= subtot; ++j) write_reach_row(destination, j, period, sums, days, years);
}

void write_sediment_rows(Period period, const FArray<float, 2>* sums, float years) {
    std::array<float, sediment_values> s{};
    for (int j = 1; j <= subtot; ++j) {
        for (std::size_t n = 0; n < s.size(); ++n)
            s[n] = period == Period::day ? rchdy(sediment_day_items[n], j) : (*sums)(sediment_sum_items[n], j);
        const std::span<const float> shown(s.data(), s.size());
        if (period == Period::average_annual) {
            io::write_fmt(sediment_unit, sediment_average_format, j, subgis(j), years, rch_dakm(j), shown);
            continue;
        }
        const std::int32_t when = period == Period::day ? iida : period == Period::month ? mo_chk : iyr;
        io::write_fmt(sediment_unit, sediment_format, j, subgis(j), when, rch_dakm(j), shown);
    }
}

}  // namespace

void rchday() { write_reach_rows(Period::day, nullptr, 1.0f, 0.0f); }

// The month's mean rates and concentration are the sums over the days
// simulated in the month; rchmono keeps its sums.
void rchmon(std::int32_t& days) {
    write_reach_rows(Period::month, &rchmono, static_cast<float>(std::max(days, 1)), 0.0f);
}

// The year's rates and concentration are printed as means over the days
// simulated in the year; rchyro keeps its sums, so that the average annual
// adds days and not yearly means (a partial year would weigh as a whole one).
void rchyr() {
    idlast = i + 1 - id1;
    const float days = static_cast<float>(std::max(idlast, 1));  // at least the year's last day
    write_reach_rows(Period::year, &rchyro, days, 0.0f);
}

// The sums of the run, already divided by the years, hold the rates of
// simulated_days() / years days a year: the mean rate is the mean over the
// days simulated.
void rchaa(float& years) {
    const float days = static_cast<float>(simulated_days());
    const float days_per_year = years > 0.0f && days > 0.0f ? days / years : 1.0f;
    write_reach_rows(Period::average_annual, &rchaao, days_per_year, years);
}

void rseday() { write_sediment_rows(Period::day, nullptr, 0.0f); }
void rsedmon(std::int32_t&) { write_sediment_rows(Period::month, &rchmono, 0.0f); }
void rsedyr() { write_sediment_rows(Period::year, &rchyro, 0.0f); }
void rsedaa(float& years) { write_sediment_rows(Period::average_annual, &rchaao, years); }

}  // namespace tavisk

extern "C" TAVISK_EXPORT void rchday_() { tavisk::rchday(); }
extern "C" TAVISK_EXPORT void rchmon_(std::int32_t* days) { tavisk::rchmon(*days); }
extern "C" TAVISK_EXPORT void rchyr_() { tavisk::rchyr(); }
extern "C" TAVISK_EXPORT void rchaa_(float* years) { tavisk::rchaa(*years); }
extern "C" TAVISK_EXPORT void rseday_() { tavisk::rseday(); }
extern "C" TAVISK_EXPORT void rsedmon_(std::int32_t* days) { tavisk::rsedmon(*days); }
extern "C" TAVISK_EXPORT void rsedyr_() { tavisk::rsedyr(); }
extern "C" TAVISK_EXPORT void rsedaa_(float* years) { tavisk::rsedaa(*years); }
