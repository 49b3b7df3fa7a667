// The end of a scenario's output: the number of simulated years after the
// warm-up, the average-annual values (sums divided by it) and the values the
// standard report derives from them, the average-annual tables and pesticide
// rows, one total line per configuration command in "hyd.out", the report's
// final summary and the forecast summary in "kolv.qst".
#include <algorithm>
#include <array>
#include <cstdint>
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

constexpr int pesticide_unit = 9995;
constexpr int command_totals_unit = 11123;
constexpr int forecast_unit = 18;
constexpr int transfer_command = 4;

template <class T, int Rank>
void divide(FArray<T, Rank>& sums, float years) {
    for (T& value : sums.elements()) value /= years;
}

// Calendar year of year n of the run: the year loop has moved iyr past the
// last simulated year when the scenario ends.
std::int32_t calendar_year(std::int32_t n) { return iyr - nbyr + n - 1; }

// The days of year `n` of the run: from idaf in the first year and to idal
// in the last, else the whole of its calendar year.
struct RunYear {
    std::int32_t year;    // calendar year
    std::int32_t leap;    // 0 in a leap year
    std::int32_t length;  // days of the calendar year
    std::int32_t first;
    std::int32_t last;
};
RunYear run_year(std::int32_t n) {
    RunYear y;
    y.year = calendar_year(n);
    y.leap = output::leap_flag(y.year);
    y.length = 366 - y.leap;
    y.first = n == 1 && idaf > 0 ? idaf : 1;
    y.last = n == nbyr && idal > 0 ? idal : y.length;
    return y;
}

// Months in which the basin record collected days after the warm-up, month
// by month, as fractions of each month: a February of a common year counts
// whole with its 28 days, a month of forecast days not at all.
std::array<float, 12> months_collected() {
    std::array<float, 12> count{};
    for (std::int32_t n = nyskip + 1; n <= nbyr; ++n) {
        const RunYear y = run_year(n);
        for (std::int32_t m = 1; m <= 12; ++m) {
            const std::int32_t from = std::max(y.first, output::month_first_day(m, y.leap));
            const std::int32_t to = std::min(y.last, output::month_last_day(m, y.leap));
            const std::int32_t days = output::basin_days_collected(y.year, from, to);
            if (days > 0)
                count[static_cast<std::size_t>(m - 1)] +=
                    static_cast<float>(days) / static_cast<float>(output::month_length(m, y.leap));
        }
    }
    return count;
}

// The years the land-phase items of the basin record cover: the days it
// collected after the warm-up, as fractions of their calendar years. Without
// a forecast period these are the simulated years of the first scenario.
float basin_years() {
    float years = 0.0f;
    for (std::int32_t n = nyskip + 1; n <= nbyr; ++n) {
        const RunYear y = run_year(n);
        const std::int32_t days = output::basin_days_collected(y.year, y.first, y.last);
        years += static_cast<float>(days) / static_cast<float>(y.length);
    }
    return years;
}

// One line per configuration command with the running totals of its output
// location. A transfer keeps the type of its source where the location
// stands, and a command without a location has none to show: its line ends
// after the command's own fields.
void write_command_totals() {
    for (std::int32_t k = 1; k <= icodes.extent(1) && icodes(k) > 0; ++k) {
        const std::int32_t h = ihouts(k);
        const bool location = icodes(k) != transfer_command && h >= 1 && h <= shyd.extent(2);
        if (!location) {
            io::write_fmt(command_totals_unit, "(6i8,2(5x,a),8e12.4)", icodes(k), h, inum1s(k), inum2s(k), inum3s(k));
            continue;
        }
        io::write_fmt(command_totals_unit, "(6i8,2(5x,a),8e12.4)", icodes(k), h, inum1s(k), inum2s(k), inum3s(k),
                      subed(h), recmonps(h), reccnstps(h), io::Strided<float>{&shyd(1, h), 8, 1});
    }
}

}  // namespace

std::int32_t simulated_days() {
    std::int32_t days = 0;
    for (std::int32_t n = nyskip + 1; n <= nbyr; ++n) {
        const RunYear y = run_year(n);
        if (y.last >= y.first) days += y.last - y.first + 1;
    }
    return days;
}

float simulated_years() {
    float years = 0.0f;
    for (std::int32_t n = nyskip + 1; n <= nbyr; ++n) {
        // The length of each year is that of its own calendar year.
        const float length = static_cast<float>(366 - output::leap_flag(calendar_year(n)));
        const bool first = n == 1 && idaf > 0;
        const bool last = n == nbyr && idal > 0;
        if (first && last)
            years += static_cast<float>(idal - idaf + 1) / length;
        else if (first)
            years += (length - static_cast<float>(idaf - 1)) / length;
        else if (last)
            years += static_cast<float>(idal) / length;
        else
            years += 1.0f;
    }
    return years;
}

void writeaa() {
    float years = simulated_years();
    if (years <= 0.0f) return;

    for (FArray<float, 2>* sums : {&hruaao, &wtraa}) divide(*sums, years);
    for (FArray<float, 1>* sums : {&bio_aams, &lai_aamx, &yldaa}) divide(*sums, years);
    for (std::int32_t& count : irn.elements()) count = static_cast<std::int32_t>(static_cast<float>(count) / years);
    divide(aairr, years);

    for (std::int32_t j = 1; j <= nhru; ++j)
        for (std::int32_t k = 1; k <= nrot(j); ++k)
            for (std::int32_t l = 1; l <= mcr; ++l) {
                // A crop never harvested has no yield: the small term keeps
                // the mean at 0.
                const float harvests = static_cast<float>(ncrops(k, l, j)) + 1.0e-6f;
                yldn(k, l, j) = yldkg(k, l, j) / harvests;
                bio_aahv(k, l, j) = bio_hv(k, l, j) / harvests;
            }

    divide(hrupsta, years);
    divide(sumix, years);
    for (FArray<float, 2>* sums : {&rchaao, &subaao, &resouta}) divide(*sums, years);

    // The basin reservoir budget: evaporation, seepage, rainfall, inflow,
    // inflow sediment, outflow, outflow sediment.
    constexpr std::array<int, 7> budget_items = {17, 18, 19, 20, 3, 21, 4};
    for (std::int32_t j = 1; j <= nres; ++j)
        for (std::size_t n = 0; n < budget_items.size(); ++n) resdata(static_cast<int>(n) + 1) += resouta(budget_items[n], j);
    // A basin of no area holds no reservoir depth.
    if (da_ha > 0.0f) {
        for (const int n : {1, 2, 3, 4, 6}) resdata(n) /= 10.0f * da_ha;
        for (const int n : {5, 7}) resdata(n) /= da_ha;
    }

    // The reservoir items are added on every day; the land-phase items only
    // on the days the record collected. A scenario that collected none keeps
    // its zeros.
    const float record_years = basin_years();
    for (const basin::Item& entry : basin::items) {
        const float divisor = entry.adder == basin::Adder::reservoir ? years : record_years;
        if (divisor > 0.0f) wshdaao(entry.number) /= divisor;
    }
    divide(wpstaao, years);
    if (da_ha > 0.0f)
        for (const basin::Item& entry : basin::items) {
            if (entry.average_annual == basin::AverageAnnual::per_area) wshdaao(entry.number) /= da_ha;
            if (entry.average_annual == basin::AverageAnnual::per_ten_area) wshdaao(entry.number) /= 10.0f * da_ha;
        }
    divide(wshd_pstap, years);
    divide(wshd_pstdg, years);

    // Mean values of each calendar month over the months the record collected.
    const std::array<float, 12> months = months_collected();
    for (std::int32_t m = 1; m <= 12; ++m) {
        const float r = months[static_cast<std::size_t>(m - 1)];
        if (r > 0.0f)
            for (std::int32_t column = 1; column <= 8; ++column) wshd_aamon(m, column) /= r;
    }

    for (const basin::Total& total : basin::totals())
        if (total.rule == basin::TotalRule::per_year) *total.value /= years;

    // Soil nutrients of the basin at the end of the run, kg/ha.
    for (std::int32_t j = 1; j <= nhru; ++j) {
        if (sol_nly(j) < 1) continue;
        float no3 = 0.0f;
        float organic_n = 0.0f;
        float mineral_p = 0.0f;
        float organic_p = 0.0f;
        for (std::int32_t layer = 1; layer <= sol_nly(j); ++layer) {
            no3 += sol_no3(layer, j);
            organic_n += sol_aorgn(layer, j) + sol_orgn(layer, j) + sol_fon(layer, j);
            mineral_p += sol_solp(layer, j) + sol_actp(layer, j) + sol_stap(layer, j);
            organic_p += sol_fop(layer, j) + sol_orgp(layer, j);
        }
        basno3f += hru_dafr(j) * no3;
        basorgnf += hru_dafr(j) * organic_n;
        basminpf += hru_dafr(j) * mineral_p;
        basorgpf += hru_dafr(j) * organic_p;
    }

    if (iprint != 1) {
        hruaa(years);
        impndaa(years);
        rchaa(years);
        rsedaa(years);
        subaa(years);
    }

    if (iprp == 1) {
        io::write_fmt(pesticide_unit, "(a)", "Average Annual Loadings");
        static output::RowItems items;
        for (std::int32_t j = 1; j <= nhru; ++j) {
            if (hrupest(j) != 1) continue;
            items.clear();
            items.add(io::item(j));
            items.add(io::item(years));
            for (std::int32_t k = 1; k <= npmx; ++k) {
                items.add(io::item(hrupsta(k, 1, j)));
                items.add(io::item(hrupsta(k, 2, j)));
            }
            io::write_format_items(pesticide_unit, "(1x,i4,1x,f4.0,4x,1x,250(e16.4,1x))", items.span());
        }
    }

    write_command_totals();

    stdaa();

    if (ffcst == 1 && fcstcnt > 0)
        io::write_list(forecast_unit, iscen, io::Strided<float>{&fcstaao(1), 16, 1});
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void writeaa_() { tavisk::writeaa(); }
