// The year level of the output: at a year's end (or the run's last day) the
// yearly basin line, the year-end channel dimensions, the yearly pesticide
// and reservoir rows and tables; then the year is added into the
// average-annual sums and cleared.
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

constexpr int channel_unit = 16;

// Reservoir items that hold sums of daily rates or concentrations: the
// inflow and outflow rates, the sediment concentration, the two pesticide
// concentrations and the six nutrient concentrations.
constexpr std::array<int, 11> reservoir_daily_mean_items = {1, 2, 5, 15, 16, 36, 37, 38, 39, 40, 41};

void write_yearly_basin_line(int unit) {
    std::array<float, basin::report_line_items.size()> values{};
    for (std::size_t n = 0; n < values.size(); ++n) {
        const int number = basin::report_line_items[n];
        values[n] = number == basin::soil_water ? output::period_end_soil_water() : wshdyro(number);
    }
    // The format's closing slashes follow its unused fourth f8.2, where the
    // output stops: the line is followed by no empty line.
    io::write_fmt(unit, "(/i5,15f7.2,1x,4f8.2//)", iyr, std::span<const float>(values));
}

void write_channel_dimensions() {
    io::write_fmt(channel_unit,
                  "(/,' Year End',i5,' Channel Dimensions ',/,' Reach',                '    Depth (m)','  Width (m)','  "
                  "Slope (m/m)')",
                  iyr);
    for (std::int32_t j = 1; j <= nrch; ++j) io::write_fmt(channel_unit, "(i4,3f12.4)", j, ch_d(j), ch_w(2, j), ch_s(2, j));
}

}  // namespace

void writea() {
    if (i_mo > mo_chk && !output::last_day_of_run()) return;

    // The yearly temperatures are means of the monthly means: divided by the
    // months of this year in which the basin record collected days, which a
    // first year from idaf, a last year to idal or a forecast period holds
    // fewer of than twelve. A year of forecast days alone has no basin line.
    const std::int32_t first_month = output::month_of_day(id1, leapyr);
    std::int32_t months = 0;
    for (std::int32_t month = first_month; month <= mo_chk; ++month) {
        const std::int32_t from = std::max(id1, output::month_first_day(month, leapyr));
        const std::int32_t to = std::min(i, output::month_last_day(month, leapyr));
        if (output::basin_days_collected(iyr, from, to) > 0) ++months;
    }
    if (months > 0)
        for (const basin::Item& entry : basin::items)
            if (entry.period == basin::Period::mean) wshdyro(entry.number) /= static_cast<float>(months);

    const int unit = output::report_unit();
    if (unit != 0 && months > 0) write_yearly_basin_line(unit);

    if (ideg == 1) write_channel_dimensions();

    if (iprint != 1) {
        if (iprp == 1 && npmx >= 1) {
            static output::RowItems items;
            for (std::int32_t j = 1; j <= nhru; ++j)
                if (hrupest(j) == 1) output::write_pesticide_row(items, j, 0, hrupsty);
        }
        hruyr();
        impndyr();
        subyr();
        rchyr();
        rsedyr();

        idlast = std::max<std::int32_t>(1, i - id1 + 1);
        const output::ReservoirDestination to = output::reservoir_destination();
        for (std::int32_t j = 1; j <= nres; ++j) {
            for (const int item : reservoir_daily_mean_items) resouty(item, j) /= static_cast<float>(idlast);
            if (to.unit != 0 && iyres(j) <= iyr) output::write_reservoir_row(to, j, iyr, resouty, 1.0f);
        }
    }

    for (std::int32_t j = 1; j <= nhru; ++j) {
        bio_aams(j) += bio_yrms(j);
        lai_aamx(j) += lai_yrmx(j);
        yldaa(j) += yldanu(j);
    }
    output::add_into(wshdaao, wshdyro);
    output::add_into(wpstaao, wpstyro);
    output::add_into(hruaao, hruyro);
    output::add_into(wtraa, wtryr);
    output::add_into(subaao, subyro);
    output::add_into(rchaao, rchyro);
    output::add_into(resouta, resouty);
    output::add_into(hrupsta, hrupsty);

    wshdyro.fill(0.0f);
    for (FArray<float, 2>* sums :
         std::initializer_list<FArray<float, 2>*>{&wpstyro, &hruyro, &wtryr, &subyro, &rchyro, &resouty})
        sums->fill(0.0f);
    hrupsty.fill(0.0f);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void writea_() { tavisk::writea(); }
