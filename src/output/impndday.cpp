// The impoundment table "output.wtr": for every HRU with a pothole, or whose
// subbasin sends at least 1 % of its area to the pond or the wetland, one row
// per day, month, year or the whole run with the water and sediment budget,
// volume and water quality of pond and wetland, the budget of the pothole
// and the HRU's runoff and evapotranspiration parts. Written in every
// scenario; no selection.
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

constexpr int pond_unit = 4;
constexpr int value_count = 40;

constexpr std::string_view row_format =
    "(a4,i5,1x,i8,1x,i4,1x,i4,1x,i4,8f10.3,1e10.4,13f10.3,1e10.4       ,13f10.3,1e10.4,5f10.3)";
constexpr std::string_view average_format =
    "(a4,i5,1x,i8,1x,i4,1x,i4,1x,f4.1,8f10.3,1e10.4,13f10.3,            1e10.4,13f10.3,1e10.4,5f10.3)";

// Where a value of the period rows comes from: an item of the impoundment
// sums (wtrmon, wtryr, wtraa), an item of the HRU sums (hrumono, hruyro,
// hruaao), or the state when the row is written (also in the daily row).
enum class Source : std::uint8_t { impoundment, hru, state };

struct Column {
    float (*day)(int j);  // the value in the daily row (and the state of a period row)
    std::int16_t item;
    Source source;
};

// Depth over the HRU, mm, of a volume of water, m3; mass per hectare of the
// HRU, t/ha. The reader refuses an HRU of no area; the guard keeps a
// hand-made store from printing an infinity.
float depth(float volume, int j) { return hru_ha(j) > 0.0f ? volume / (10.0f * hru_ha(j)) : 0.0f; }
float per_hectare(float mass, int j) { return hru_ha(j) > 0.0f ? mass / hru_ha(j) : 0.0f; }

// Concentration in mg/L of a mass in kg dissolved in a volume in m3; an
// impoundment of 1 m3 or less shows none.
float concentration(float mass, float volume) { return volume > 1.0f ? mass * 1000.0f / volume : 0.0f; }

float pond_no3(int j) { return pnd_no3(j) + pnd_no3s(j) + pnd_no3g(j); }
float pond_minp(int j) { return pnd_solp(j) + pnd_psed(j) + pnd_solpg(j); }
float wetland_no3(int j) { return wet_no3(j) + wet_no3s(j) + wet_no3g(j); }
float wetland_minp(int j) { return wet_solp(j) + wet_solpg(j) + wet_psed(j); }

// Value k of the table is column k - 1; the headings are those of hedwtr.
const std::array<Column, value_count> columns = {{
    {[](int j) { return depth(pndpcp, j); }, 3, Source::impoundment},      // 1 precipitation on the pond, mm
    {[](int j) { return depth(pndflwi, j); }, 4, Source::impoundment},     // 2 inflow to the pond, mm
    {[](int j) { return per_hectare(pndsedin, j); }, 5, Source::impoundment},  // 3 sediment in, t/ha
    {[](int j) { return depth(pndev, j); }, 1, Source::impoundment},       // 4 evaporation, mm
    {[](int j) { return depth(pndsep, j); }, 2, Source::impoundment},      // 5 seepage, mm
    {[](int j) { return depth(pndflwo, j); }, 6, Source::impoundment},     // 6 outflow, mm
    {[](int j) { return per_hectare(pndsedo, j); }, 7, Source::impoundment},   // 7 sediment out, t/ha
    {[](int j) { return pnd_vol(j); }, 0, Source::state},                  // 8 pond volume, m3
    {[](int j) { return concentration(pnd_orgn(j), pnd_vol(j)); }, 0, Source::state},  // 9 organic N, mg/L
    {[](int j) { return concentration(pond_no3(j), pnd_vol(j)); }, 0, Source::state},  // 10 nitrate, mg/L
    {[](int j) { return concentration(pnd_orgp(j), pnd_vol(j)); }, 0, Source::state},  // 11 organic P, mg/L
    {[](int j) { return concentration(pond_minp(j), pnd_vol(j)); }, 0, Source::state}, // 12 mineral P, mg/L
    {[](int j) { return concentration(pnd_chla(j), pnd_vol(j)); }, 0, Source::state},  // 13 chlorophyll a, mg/L
    {[](int j) { return pnd_seci(j); }, 0, Source::state},                 // 14 Secchi depth, m
    {[](int j) { return depth(wetpcp, j); }, 8, Source::impoundment},      // 15 precipitation on the wetland, mm
    {[](int j) { return depth(wetflwi, j); }, 9, Source::impoundment},     // 16 inflow, mm
    {[](int j) { return per_hectare(wetsedi, j); }, 10, Source::impoundment},  // 17 sediment in, t/ha
    {[](int j) { return depth(wetev, j); }, 11, Source::impoundment},      // 18 evaporation, mm
    {[](int j) { return depth(wetsep, j); }, 12, Source::impoundment},     // 19 seepage, mm
    {[](int j) { return depth(wetflwo, j); }, 13, Source::impoundment},    // 20 outflow, mm
    {[](int j) { return per_hectare(wetsedo, j); }, 14, Source::impoundment},  // 21 sediment out, t/ha
    {[](int j) { return wet_vol(j); }, 0, Source::state},                  // 22 wetland volume, m3
    {[](int j) { return concentration(wet_orgn(j), wet_vol(j)); }, 0, Source::state},     // 23 organic N, mg/L
    {[](int j) { return concentration(wetland_no3(j), wet_vol(j)); }, 0, Source::state},  // 24 nitrate, mg/L
    {[](int j) { return concentration(wet_orgp(j), wet_vol(j)); }, 0, Source::state},     // 25 organic P, mg/L
    {[](int j) { return concentration(wetland_minp(j), wet_vol(j)); }, 0, Source::state}, // 26 mineral P, mg/L
    {[](int j) { return concentration(wet_chla(j), wet_vol(j)); }, 0, Source::state},     // 27 chlorophyll a, mg/L
    {[](int j) { return wet_seci(j); }, 0, Source::state},                 // 28 Secchi depth, m
    // The land phase keeps the pothole's precipitation, evaporation,
    // seepage and outflow of the day as depths over the HRU already.
    {[](int) { return potpcpmm; }, 15, Source::impoundment},               // 29 precipitation on the pothole, mm
    {[](int j) { return depth(potflwi(j), j); }, 19, Source::impoundment}, // 30 inflow, mm
    {[](int j) { return per_hectare(potsedi(j), j); }, 20, Source::impoundment},  // 31 sediment in, t/ha
    {[](int) { return potevmm; }, 16, Source::impoundment},                // 32 evaporation, mm
    {[](int) { return potsepmm; }, 17, Source::impoundment},               // 33 seepage, mm
    {[](int) { return potflwo; }, 18, Source::impoundment},                // 34 outflow, mm
    {[](int j) { return per_hectare(potsedo, j); }, 21, Source::impoundment},  // 35 sediment out, t/ha
    {[](int j) { return pot_vol(j); }, 0, Source::state},                  // 36 pothole volume, m3
    {[](int j) { return potsa(j); }, 0, Source::state},                    // 37 pothole surface, ha
    {[](int) { return qday + tloss; }, 4, Source::hru},                    // 38 surface runoff plus loss, mm
    {[](int) { return ep_day; }, 15, Source::hru},                         // 39 plant transpiration, mm
    {[](int) { return es_day; }, 16, Source::hru},                         // 40 soil evaporation, mm
}};

// A pothole HRU, or one whose subbasin drains at least 1 % of its area into
// the pond or the wetland.
bool has_impoundment(int j) { return ipot(j) == j || wet_fr(j) >= 0.01f || pnd_fr(j) >= 0.01f; }

void write_row(int j, Period period, const FArray<float, 2>* impoundment_sums, const FArray<float, 2>* hru_sums,
               float years) {
    if (!has_impoundment(j)) return;
    std::array<float, value_count> v{};
    for (int k = 1; k <= value_count; ++k) {
        const Column& column = columns[static_cast<std::size_t>(k - 1)];
        float value = 0.0f;
        if (period == Period::day || column.source == Source::state)
            value = column.day(j);
        else if (column.source == Source::impoundment)
            value = (*impoundment_sums)(column.item, j);
        else
            value = (*hru_sums)(column.item, j);
        v[static_cast<std::size_t>(k - 1)] = value;
    }
    const std::span<const float> shown(v.data(), v.size());
    const std::string_view cover = output::land_cover(j, "BARR");
    const std::int32_t subbasin = period == Period::day ? inum1 : hru_sub(j);
    if (period == Period::average_annual) {
        io::write_fmt(pond_unit, average_format, cover, j, hrugis(j), subbasin, nmgt(j), years, hru_km(j), shown);
        return;
    }
    const std::int32_t when = period == Period::day ? iida : period == Period::month ? mo_chk : iyr;
    io::write_fmt(pond_unit, row_format, cover, j, hrugis(j), subbasin, nmgt(j), when, hru_km(j), shown);
}

void write_every_hru(Period period, const FArray<float, 2>& impoundment_sums, const FArray<float, 2>& hru_sums,
                     float years) {
    for (int j = 1; j <= nhru; ++j) write_row(j, period, &impoundment_sums, &hru_sums, years);
}

}  // namespace

void impndday() { write_row(ihru, Period::day, nullptr, nullptr, 0.0f); }
void impndmon() { write_every_hru(Period::month, wtrmon, hrumono, 0.0f); }
void impndyr() { write_every_hru(Period::year, wtryr, hruyro, 0.0f); }
void impndaa(float& years) { write_every_hru(Period::average_annual, wtraa, hruaao, years); }

}  // namespace tavisk

extern "C" TAVISK_EXPORT void impndday_() { tavisk::impndday(); }
extern "C" TAVISK_EXPORT void impndmon_() { tavisk::impndmon(); }
extern "C" TAVISK_EXPORT void impndyr_() { tavisk::impndyr(); }
extern "C" TAVISK_EXPORT void impndaa_(float* years) { tavisk::impndaa(*years); }
