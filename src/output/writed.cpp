// The day and month levels of the output: the day's rows that neither the land
// phase nor routing writes, the day's basin and pesticide sums added into the
// month (writed), and the month close (writem): the monthly rows, the
// calendar-month sums, the month added into the year and cleared.
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "output/basin_values.hpp"
#include "output/output.hpp"
#include "output/period_rows.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "state/parm.hpp"

namespace tavisk {
using namespace tavisk::parm;

namespace {

constexpr int soil_storage_unit = 129;
constexpr int velocity_unit = 141;
// Reaches whose velocity and depth fit on one line of "tempvel.out".
constexpr int reaches_per_velocity_line = 250;

// Sediment of the day record, t, over the basin area: t/ha. A basin of no
// area (no subbasin read) has no yield per hectare.
float per_basin_hectare(float tonnes) { return da_ha > 0.0f ? tonnes / da_ha : 0.0f; }

// The soil water of each layer of every HRU, mm, under the layer numbers of
// the heading.
void write_soil_storage() {
    for (std::int32_t j = 1; j <= nhru; ++j) {
        const std::int32_t layers = std::max<std::int32_t>(0, std::min(sol_nly(j), sol_st.extent(1)));
        if (layers == 0) {
            io::write_fmt(soil_storage_unit, "(2i5,500e12.4)", iida, j);
            continue;
        }
        io::write_fmt(soil_storage_unit, "(2i5,500e12.4)", iida, j, io::Strided<float>{&sol_st(1, j), static_cast<std::size_t>(layers), 1});
    }
}

// Velocity and depth of every reach, one pair per reach. A basin of more than
// 250 reaches goes on in lines of 250 pairs each, indented past the day and
// year so that the pairs stay in their columns.
void write_velocity_row() {
    static output::RowItems items;
    std::int32_t reach = 1;
    bool first_line = true;
    do {
        items.clear();
        if (first_line) {
            items.add(io::item(iida));
            items.add(io::item(iyr));
        }
        for (int n = 0; n < reaches_per_velocity_line && reach <= nrch; ++n, ++reach) {
            items.add(io::item(vel_chan(reach)));
            items.add(io::item(dep_chan(reach)));
        }
        io::write_format_items(velocity_unit, first_line ? "(2i5,500f12.4)" : "(10x,500f12.4)", items.span());
        first_line = false;
    } while (reach <= nrch);
}

// The day's basin line: the eighteen values of the report heading, with the
// sediment in t/ha.
void write_daily_basin_line(int unit) {
    std::array<float, basin::report_line_items.size()> values{};
    for (std::size_t n = 0; n < values.size(); ++n) {
        const int number = basin::report_line_items[n];
        values[n] = number == basin::sediment_yield ? per_basin_hectare(wshddayo(number)) : wshddayo(number);
    }
    io::write_fmt(unit, "(i5,13f7.2,2f5.2,1x,4f8.2)", iida, std::span<const float>(values));
}

// The month's basin line: the month's sums, with the soil water of the
// month's last day the record collected.
void write_monthly_basin_line(int unit) {
    std::array<float, basin::report_line_items.size()> values{};
    for (std::size_t n = 0; n < values.size(); ++n) {
        const int number = basin::report_line_items[n];
        values[n] = number == basin::soil_water ? output::period_end_soil_water() : wshdmono(number);
    }
    io::write_fmt(unit, "(i5,15f7.2,1x,4f8.2)", mo_chk, std::span<const float>(values));
}

bool pesticide_rows_wanted() { return iprp == 1 && npmx > 0; }

}  // namespace

void writed() {
    if (isto > 0) write_soil_storage();

    // A forecast day leaves the basin record empty: it has no basin line.
    const bool collected = output::basin_days_collected(iyr, i, i) > 0;
    if (collected) output::last_collected_soil_water() = wshddayo(basin::soil_water);

    if (iprint == 1) {
        const int unit = output::report_unit();
        if (unit != 0 && collected) write_daily_basin_line(unit);
        if (pesticide_rows_wanted()) {
            static output::RowItems items;
            for (std::int32_t j = 1; j <= nhru; ++j)
                if (hrupest(j) == 1) output::write_pesticide_row(items, j, iida, hrupstd);
        }
        rchday();
        rseday();
    }

    write_velocity_row();

    wshddayo(basin::sediment_yield) = per_basin_hectare(wshddayo(basin::sediment_yield));

    output::add_into(wshdmono, wshddayo);
    output::add_into(wpstmono, wpstdayo);
    output::add_into(hrupstm, hrupstd);
}

void writem() {
    if (mo_chk == i_mo && !output::last_day_of_run()) return;

    // Days simulated in the closing month: the first year starts on idaf, the
    // last one ends on idal.
    const std::int32_t month = mo_chk;
    const std::int32_t first = std::max(id1, output::month_first_day(month, leapyr));
    idlast = std::max<std::int32_t>(1, i - first + 1);

    // The basin means are over the days the basin record collected, which
    // the forecast days are not; a month of forecast days alone has no
    // basin line.
    const std::int32_t collected = output::basin_days_collected(iyr, first, i);
    if (collected > 0)
        for (const basin::Item& entry : basin::items)
            if (entry.period == basin::Period::mean) wshdmono(entry.number) /= static_cast<float>(collected);

    if (iprint != 2) {
        const int unit = output::report_unit();
        if (unit != 0 && collected > 0) write_monthly_basin_line(unit);
        if (iprint == 0) {
            if (pesticide_rows_wanted()) {
                static output::RowItems items;
                for (std::int32_t j = 1; j <= nhru; ++j)
                    if (hrupest(j) == 1) output::write_pesticide_row(items, j, mo_chk, hrupstm);
            }
            const output::ReservoirDestination to = output::reservoir_destination();
            if (to.unit != 0)
                for (std::int32_t j = 1; j <= nres; ++j)
                    if (iyres(j) < iyr || (iyres(j) == iyr && mores(j) <= mo_chk))
                        output::write_reservoir_row(to, j, mo_chk, resoutm, static_cast<float>(idlast));
            hrumon();
            impndmon();
            submon();
            rchmon(idlast);
            rsedmon(idlast);
        }
    }

    for (std::size_t column = 0; column < basin::monthly_table_items.size(); ++column)
        wshd_aamon(month, static_cast<int>(column) + 1) += wshdmono(basin::monthly_table_items[column]);

    output::add_into(wshdyro, wshdmono);
    output::add_into(wpstyro, wpstmono);
    output::add_into(hruyro, hrumono);
    output::add_into(wtryr, wtrmon);
    output::add_into(subyro, submono);
    output::add_into(rchyro, rchmono);
    output::add_into(resouty, resoutm);
    output::add_into(hrupsty, hrupstm);

    for (FArray<float, 1>* sums : {&wshdmono}) sums->fill(0.0f);
    for (FArray<float, 2>* sums :
         std::initializer_list<FArray<float, 2>*>{&wpstmono, &hrumono, &wtrmon, &submono, &rchmono, &resoutm})
        sums->fill(0.0f);
    hrupstm.fill(0.0f);

    writea();
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void writed_() { tavisk::writed(); }
extern "C" TAVISK_EXPORT void writem_() { tavisk::writem(); }
