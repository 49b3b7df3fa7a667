// The save command, which writes the water and constituent amounts of a
// storage location to a file every day (daily or hourly rows that the point
// source commands of another project read back), and the save-concentration
// command, which writes its flow and concentrations, or monthly and yearly
// means of flow and daily loads.
#include <array>
#include <span>

#include "platform/export.hpp"
#include "platform/io.hpp"
#include "routing/routing.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

constexpr int save_base = 40;           // unit 40 + n of save file n
constexpr int concentration_base = 50;  // unit 50 + n of save-concentration file n
constexpr int hourly_runoff_unit = 83;   // "hourq.out"
constexpr int sediment_table_unit = 84;  // "output.sed"
constexpr int moved_concentration_base = 7900;

// The columns of a saved row, in the order of the point-source loads, then
// the temperature.
constexpr std::array<int, 19> saved_columns = {2, 3, 4, 5, 6, 14, 15, 7, 16, 17, 13, 11, 12, 18, 19, 20, 21, 22, 1};
// The columns summed into the monthly and yearly means.
constexpr std::array<int, 13> period_columns = {2, 3, 4, 5, 6, 14, 15, 7, 16, 17, 13, 11, 12};

// The 19 values of a daily or hourly concentration row from the amounts of a
// location: `value(c)` the amount of column c, `water` the water of the step,
// `seconds` the step's length, `smallest` the least water that has
// concentrations, `hour_step` whether the bacteria are amounts of an hour.
template <class Column>
std::array<float, 19> concentrations(Column value, float seconds, float smallest, bool hour_step) {
    std::array<float, 19> row{};
    const float water = value(2);
    if (water <= smallest) return row;
    row[0] = water / seconds;
    row[1] = value(3) * 1000000.0f / water;
    const int mg_per_litre[8] = {4, 5, 6, 14, 15, 7, 16, 17};
    for (int k = 0; k < 8; ++k) row[2 + k] = value(mg_per_litre[k]) * 1000.0f / water;
    row[10] = value(13) * 1000000.0f / water;
    row[11] = value(11) / (water * 1000.0f);
    row[12] = value(12) / (water * 1000.0f);
    if (hour_step) {
        row[13] = value(18) / (water * 1000.0f);
        row[14] = value(19) / (water * 1000.0f);
    } else {
        row[13] = value(18);
        row[14] = value(19);
    }
    for (int k = 0; k < 3; ++k) row[15 + k] = value(20 + k) * 1000.0f / water;
    row[18] = value(1);
    return row;
}

// Closes a monthly or yearly period: the means of the daily values, the flow
// in m3/s and the nitrogen and phosphorus totals, then the row.
void write_period(int unit, FArray<float, 2>& sums, FArray<std::int32_t, 1>& days, std::int32_t n, bool yearly) {
    const float count = static_cast<float>(days(n));
    for (int item = 1; item <= 16; ++item) sums(n, item) = sums(n, item) / count;
    sums(n, 1) = sums(n, 1) / 3600.0f / 24.0f;
    sums(n, 14) = sums(n, 3) + sums(n, 6);
    sums(n, 15) = sums(n, 3) + sums(n, 6) + sums(n, 5) + sums(n, 7);
    sums(n, 16) = sums(n, 4) + sums(n, 8);
    std::array<float, 16> row{};
    for (int item = 1; item <= 16; ++item) row[item - 1] = sums(n, item);
    if (yearly)
        io::write_fmt(unit, "(1x,i4,1x,a1,6x,22e11.3)", iyr, "y", std::span<const float>(row));
    else
        io::write_fmt(unit, "(1x,i4,1x,a1,1x,i2,3x,22e11.3)", iyr, "m", i_mo, std::span<const float>(row));
    for (int item = 1; item <= 16; ++item) sums(n, item) = 0.0f;
    days(n) = 0;
}

void add_day(FArray<float, 2>& sums, FArray<std::int32_t, 1>& days, std::int32_t n) {
    days(n) += 1;
    for (int item = 1; item <= 13; ++item) sums(n, item) += varoute(period_columns[item - 1], ihout);
}

}  // namespace

void save() {
    const std::int32_t n = inum1;
    if (n < 1 || n > 10) return;
    const int unit = save_base + n;
    std::array<float, 19> row{};
    if (ievent == 3 && inum2 == 1) {
        for (int hour = 1; hour <= 24; ++hour) {
            for (int k = 0; k < 19; ++k) row[k] = hhvaroute(saved_columns[k], ihout, hour);
            const std::span<const float> amounts(row.data(), 18);
            if (inum3 == 0)
                io::write_fmt(unit, "(1x,i3,1x,i4,1x,i2,1x,18(e11.5,1x),f11.1)", iida, iyr, hour - 1, amounts, row[18]);
            else
                io::write_fmt(unit, "(18(e11.5,\",\"),f11.1)", amounts, row[18]);
        }
        return;
    }
    for (int k = 0; k < 19; ++k) row[k] = varoute(saved_columns[k], ihout);
    const std::span<const float> amounts(row.data(), 18);
    if (inum3 == 0)
        io::write_fmt(unit, "(1x,i3,1x,i4,4x,18(e11.5,1x),f11.1)", iida, iyr, amounts, row[18]);
    else
        io::write_fmt(unit, "(18(e11.5,\",\"),f11.1)", amounts, row[18]);
}

int concentration_unit(int n) {
    const int unit = concentration_base + n;
    if (unit == hourly_runoff_unit || unit == sediment_table_unit) return moved_concentration_base + n;
    return unit;
}

void saveconc() {
    if (curyr <= nyskip) return;
    const std::int32_t n = inum1;
    if (n < 1 || n > 50) return;
    const int unit = concentration_unit(n);

    switch (inum2) {
        case 0: {
            if (ievent == 3) {
                // The day from its hours: the amounts summed, the temperature
                // weighted by the water of each hour.
                for (int column = 1; column <= mvaro; ++column) varoute(column, ihout) = 0.0f;
                for (int hour = 1; hour <= 24; ++hour) varoute(2, ihout) += hhvaroute(2, ihout, hour);
                if (varoute(2, ihout) > 0.1f) {
                    for (int hour = 1; hour <= 24; ++hour) {
                        for (int column = 3; column <= mvaro; ++column)
                            varoute(column, ihout) += hhvaroute(column, ihout, hour);
                        varoute(1, ihout) += hhvaroute(1, ihout, hour) * hhvaroute(2, ihout, hour);
                    }
                    varoute(1, ihout) = varoute(1, ihout) / varoute(2, ihout);
                }
            }
            const auto row =
                concentrations([](int column) { return varoute(column, ihout); }, 86400.0f, 0.1f, false);
            io::write_fmt(unit, "(1x,i4,2x,i3,3x,a2,19(1x,e10.3))", iyr, iida, "00", std::span<const float>(row));
            break;
        }
        case 1:
            if (ievent != 3) break;
            for (int hour = 1; hour <= 24; ++hour) {
                const auto row = concentrations([hour](int column) { return hhvaroute(column, ihout, hour); },
                                                3600.0f, 0.01f, true);
                io::write_fmt(unit, "(1x,i4,2x,i3,1x,i2,19(1x,e10.3))", iyr, iida, hour - 1,
                              std::span<const float>(row));
            }
            break;
        case 2:
            add_day(variiyrs, itelyrs, n);
            idlast = leapyr == 1 ? 365 : 366;
            if (iida == idlast && itelyrs(n) >= 1) write_period(unit, variiyrs, itelyrs, n, true);
            break;
        case 3:
            add_day(variimons, itelmons, n);
            idlast = ndays(mo_chk + 1);
            if (leapyr == 1 && mo_chk >= 2) idlast -= 1;
            if (iida == idlast && itelmons(n) >= 1) write_period(unit, variimons, itelmons, n, false);
            break;
        default: break;
    }
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void save_() { tavisk::save(); }
extern "C" TAVISK_EXPORT void saveconc_() { tavisk::saveconc(); }
