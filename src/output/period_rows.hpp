#pragma once
// What the daily, monthly and yearly closes share: the calendar of a month,
// the item lists of rows whose length depends on the project, and the
// reservoir row of a month or a year.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "output/basin_values.hpp"
#include "platform/io.hpp"
#include "state/parm.hpp"

namespace tavisk::output {

// First day of year of month m (1..12): ndays holds the days before each
// month of a 366-day year; from March on a common year (leap = 1) starts the
// month one day earlier.
inline std::int32_t month_first_day(std::int32_t month, std::int32_t leap) {
    return parm::ndays(month) + 1 - (month >= 3 ? leap : 0);
}
// Last day of year of month m.
inline std::int32_t month_last_day(std::int32_t month, std::int32_t leap) {
    return month == 12 ? 366 - leap : month_first_day(month + 1, leap) - 1;
}
inline std::int32_t month_length(std::int32_t month, std::int32_t leap) {
    return month_last_day(month, leap) - month_first_day(month, leap) + 1;
}
// Month of a day of year (days past the year's end count as December).
inline std::int32_t month_of_day(std::int32_t day, std::int32_t leap) {
    std::int32_t month = 1;
    while (month < 12 && day >= month_first_day(month + 1, leap)) ++month;
    return month;
}
// Adds a period's sums into the next period's, element by element.
template <class T, int Rank>
void add_into(FArray<T, Rank>& to, const FArray<T, Rank>& from) {
    const std::span<T> target = to.elements();
    const std::span<const T> source = from.elements();
    for (std::size_t n = 0; n < target.size(); ++n) target[n] += source[n];
}

// 0 in a leap year, 1 otherwise: every fourth calendar year is a leap year.
inline std::int32_t leap_flag(std::int32_t year) { return year % 4 == 0 ? 0 : 1; }

// The last simulated day of the run: the month and year closes end there
// whatever the calendar says.
inline bool last_day_of_run() { return parm::curyr == parm::nbyr && parm::i == parm::idal; }

// The days first..last of calendar year `year` (up to the day just
// simulated) on which the land phase added into the basin value record: in
// the first scenario (both runs of project option 1) and before the forecast
// day, from which it sums into the forecast table instead (sumv). Whether the
// forecast day has come is the scenario's forecast flag.
inline std::int32_t basin_days_collected(std::int32_t year, std::int32_t first, std::int32_t last) {
    using namespace tavisk::parm;
    if (last < first) return 0;
    if (iscen != 1 && isproj != 1) return 0;
    if (ffcst != 1 || year < fcstyr) return last - first + 1;
    if (year > fcstyr) return 0;
    const std::int32_t collected_last = std::min(last, fcstday - 1);
    return collected_last >= first ? collected_last - first + 1 : 0;
}

// The basin soil water (mm) at the end of the last day the basin record
// collected: the state that the monthly and yearly basin lines show when
// their period ends in the forecast days, on which the day record holds none.
inline float& last_collected_soil_water() {
    static float soil_water = 0.0f;
    return soil_water;
}
// The soil water a period line shows: that of the day just simulated when the
// record collected it, else that of the last day it did.
inline float period_end_soil_water() {
    using namespace tavisk::parm;
    return basin_days_collected(iyr, i, i) > 0 ? wshddayo(basin::soil_water) : last_collected_soil_water();
}

// The items of one row whose length grows with the project (HRUs with
// pesticides, reaches). The list keeps its room from row to row, so that only
// the first rows of a run make it grow.
class RowItems {
public:
    void clear() { count_ = 0; }
    void add(const io::Item& value) {
        if (count_ == items_.size()) items_.resize(items_.size() * 2 + 16);
        items_[count_++] = value;
    }
    std::span<const io::Item> span() const { return {items_.data(), count_}; }

private:
    std::vector<io::Item> items_;
    std::size_t count_ = 0;
};

// Unit and layout of the reservoir rows of the running scenario: the first
// run writes "output.rsv" (with the calendar year as a last column under
// project option 2), both runs of project option 1 write "output2.rsv", and a
// later forecast cycle writes none.
struct ReservoirDestination {
    int unit = 0;
    bool with_year = false;
};
inline ReservoirDestination reservoir_destination() {
    if (parm::isproj == 1) return {22, false};
    if (parm::iscen == 1 && parm::isproj == 0) return {8, false};
    if (parm::iscen == 1 && parm::isproj == 2) return {8, true};
    return {};
}

// One reservoir row of a month or a year from the period sums `sums` (41 by
// reservoir) of reservoir j: `period` is the month or the calendar year, and
// the sums of daily rates and concentrations are divided by `days` (1 when
// they hold means already). The stored sums are left as they are.
inline void write_reservoir_row(const ReservoirDestination& to, std::int32_t j, std::int32_t period,
                                const FArray<float, 2>& sums, float days) {
    const auto sum = [&](int item) { return sums(item, j); };
    const auto mean = [&](int item) { return sums(item, j) / days; };
    const std::array<float, 41> values = {
        parm::res_vol(j), mean(1),  mean(2),  sum(19),  sum(17),  sum(18),  sum(3),   sum(4),   mean(5),
        sum(22),          sum(23),  mean(38), sum(24),  sum(25),  mean(36), sum(26),  sum(27),  mean(39),
        sum(28),          sum(29),  mean(40), sum(30),  sum(31),  mean(41), sum(32),  sum(33),  mean(37),
        sum(34),          sum(35),  parm::res_seci(j),  sum(6),   sum(7),   sum(8),   sum(9),   sum(10),
        sum(11),          sum(12),  sum(13),  sum(14),  mean(15), mean(16)};
    const std::span<const float> row(values);
    if (to.with_year)
        io::write_fmt(to.unit, "('RES   ',i8,1x,i4,41e12.4,1x,i4)", j, period, row, parm::iyr);
    else
        io::write_fmt(to.unit, "('RES   ',i8,1x,i4,41e12.4)", j, period, row);
}

// The pesticide row of HRU j for a day, a month or a year: `loads` holds
// the HRU loads (pesticide, kind, HRU), of which kinds 1 (dissolved) and 2
// (sorbed) are printed, in mg. A row is written only when the two sum to
// more than 0 over the pesticides. `period` is the day or the month; the
// yearly rows (`period` 0) leave its columns blank.
inline void write_pesticide_row(RowItems& items, std::int32_t j, std::int32_t period,
                                const FArray<float, 3>& loads) {
    float total = 0.0f;
    for (std::int32_t k = 1; k <= parm::npmx; ++k) total += loads(k, 1, j) + loads(k, 2, j);
    if (total <= 0.0f) return;
    items.clear();
    items.add(io::item(j));
    items.add(io::item(parm::iyr));
    if (period > 0) items.add(io::item(period));
    for (std::int32_t k = 1; k <= parm::npmx; ++k) {
        items.add(io::item(loads(k, 1, j)));
        items.add(io::item(loads(k, 2, j)));
    }
    if (period > 0)
        io::write_format_items(9995, "(1x,i4,1x,i4,1x,i3,1x,250(e16.4,1x))", items.span());
    else
        io::write_format_items(9995, "(1x,i4,1x,i4,4x,1x,250(e16.4,1x))", items.span());
}

}  // namespace tavisk::output
