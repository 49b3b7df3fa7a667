#pragma once
// The basin value record: 112 numbered values that summarise the whole
// watershed at four period levels (wshddayo, wshdmono, wshdyro, wshdaao), and
// the scalar basin totals kept beside it. The land phase and the reservoir
// command add into the day record by these names; the period closes roll the
// record up and convert it with the rules of the item table; the standard
// report and the closing balances read items by these names. No writer uses a
// bare item number.
#include <array>
#include <cstdint>

#include "state/parm.hpp"

namespace tavisk::basin {

// ---- Item numbers (index of wshddayo, wshdmono, wshdyro, wshdaao) ----
// Land-phase items are added per HRU after the warm-up years, only in the first
// scenario and outside a forecast period; "weighted" items are multiplied by
// the HRU's share of the watershed (hru_dafr) before they are added.
inline constexpr int precipitation = 1;              // subp, weighted, mm
inline constexpr int surface_runoff = 3;             // qday + tloss, weighted, mm (what the tributaries lose included)
inline constexpr int lateral_flow = 4;               // latq, weighted, mm
inline constexpr int percolation = 5;                // sepbtm, weighted, mm: water leaving the bottom of the profile
inline constexpr int water_yield = 6;                // qdr, weighted, mm
inline constexpr int evapotranspiration = 7;         // etday, weighted, mm
inline constexpr int max_temperature = 8;            // tmx, weighted, degC; a mean after the month and year closes
inline constexpr int min_temperature = 9;            // tmn, weighted, degC; as max_temperature
inline constexpr int reservoir_sediment_settled = 11;  // reservoir command: ressedc, t (t/ha average annual)
inline constexpr int sediment_yield = 12;            // sedyld, not weighted, t during the day, t/ha after the day's end
inline constexpr int pond_sediment_in = 13;          // pndsedin, not weighted, t
inline constexpr int pond_sediment_out = 14;         // pndsedo, t
inline constexpr int pond_sediment_settled = 15;     // pndsedc, t
inline constexpr int wetland_sediment_in = 16;       // wetsedi, t
inline constexpr int wetland_sediment_out = 17;      // wetsedo, t
inline constexpr int wetland_sediment_settled = 18;  // wetsedc, t
inline constexpr int pond_evaporation = 19;          // pndev, not weighted, m3 (mm average annual)
inline constexpr int pond_seepage = 20;              // pndsep, m3
inline constexpr int pond_precipitation = 21;        // pndpcp, m3
inline constexpr int pond_inflow = 22;               // pndflwi, m3
inline constexpr int pond_outflow = 23;              // pndflwo, m3
inline constexpr int wetland_evaporation = 24;       // wetev, m3
inline constexpr int wetland_seepage = 25;           // wetsep, m3
inline constexpr int wetland_precipitation = 26;     // wetpcp, m3
inline constexpr int wetland_inflow = 27;            // wetflwi, m3
inline constexpr int wetland_outflow = 28;           // wetflwo, m3
inline constexpr int pond_water_kept = 33;           // pndflwi - pndflwo, not weighted, m3
inline constexpr int reservoir_water_kept = 34;      // reservoir command: resflwi - resflwo, m3
inline constexpr int soil_water = 35;                // sol_sw, weighted, mm: a state; only the day record is read
inline constexpr int snowmelt = 36;                  // snomlt, weighted, mm
inline constexpr int sublimation = 37;               // snoev, weighted, mm
inline constexpr int transmission_loss = 38;         // tloss, weighted, mm: tributary channel losses
inline constexpr int snowfall = 39;                  // snofall, weighted, mm
inline constexpr int organic_n = 40;                 // sedorgn, weighted, kg N/ha
inline constexpr int organic_p = 41;                 // sedorgp, weighted, kg P/ha
inline constexpr int surface_runoff_no3 = 42;        // surqno3, weighted, kg N/ha
inline constexpr int surface_runoff_solp = 43;       // surqsolp, weighted, kg P/ha
inline constexpr int plant_n_uptake = 44;            // nplnt, weighted, kg N/ha
inline constexpr int lateral_flow_no3 = 45;          // latno3, weighted, kg N/ha
inline constexpr int leached_no3 = 46;               // percn, weighted, kg N/ha
inline constexpr int groundwater_flow = 104;         // gw_q, weighted, mm
inline constexpr int revap = 105;                    // revapday, weighted, mm
inline constexpr int deep_aquifer_recharge = 106;    // gwseep, weighted, mm
inline constexpr int aquifer_recharge = 107;         // rchrg, weighted, mm
inline constexpr int potential_et = 108;             // pet_day, weighted, mm
inline constexpr int tile_flow = 109;                // qtile, weighted, mm
inline constexpr int groundwater_no3 = 110;          // no3gw, weighted, kg N/ha

inline constexpr int item_count = 112;

// ---- The item table ----

// Who adds into the day record, and how.
enum class Adder : std::uint8_t {
    unused,          // nothing: the item stays 0 at every level
    land_weighted,   // the land phase, HRU value times hru_dafr
    land_unweighted, // the land phase, the HRU value as it stands (t or m3)
    reservoir,       // the reservoir command, in every scenario after the warm-up years
};

// How the month and year closes treat the item.
enum class Period : std::uint8_t {
    sum,    // the month and year records hold the period's total
    mean,   // divided by the days of the month at the month close and by 12 at the year close
    state,  // running sums of a state that nothing reads; reports take the day record
};

// Conversion at the average-annual close, after the division by the years.
enum class AverageAnnual : std::uint8_t {
    as_is,
    per_area,         // t over the watershed area da_ha: t/ha
    per_ten_area,     // m3 over 10 * da_ha: mm
};

struct Item {
    int number;
    Adder adder;
    Period period;
    AverageAnnual average_annual;
    const char* meaning;
    const char* unit;                 // unit of the day, month and year records
    const char* unit_average_annual;  // unit of wshdaao
};

namespace detail {

constexpr Item unused_item(int number) {
    // Items 29 to 32 are divided with the pond and wetland volumes; they stay 0.
    const AverageAnnual conversion =
        number >= 29 && number <= 32 ? AverageAnnual::per_ten_area : AverageAnnual::as_is;
    return {number, Adder::unused, Period::sum, conversion, "not used (stays 0)", "", ""};
}

constexpr std::array<Item, item_count> make_items() {
    std::array<Item, item_count> table{};
    for (int n = 1; n <= item_count; ++n) table[static_cast<std::size_t>(n - 1)] = unused_item(n);
    const auto set = [&table](Item item) { table[static_cast<std::size_t>(item.number - 1)] = item; };
    using A = Adder;
    using P = Period;
    using C = AverageAnnual;
    set({precipitation, A::land_weighted, P::sum, C::as_is, "precipitation", "mm", "mm"});
    set({surface_runoff, A::land_weighted, P::sum, C::as_is, "surface runoff, tributary losses included", "mm", "mm"});
    set({lateral_flow, A::land_weighted, P::sum, C::as_is, "lateral flow reaching the channels", "mm", "mm"});
    set({percolation, A::land_weighted, P::sum, C::as_is, "percolation out of the soil profile", "mm", "mm"});
    set({water_yield, A::land_weighted, P::sum, C::as_is, "water yield", "mm", "mm"});
    set({evapotranspiration, A::land_weighted, P::sum, C::as_is, "actual evapotranspiration", "mm", "mm"});
    set({max_temperature, A::land_weighted, P::mean, C::as_is, "maximum air temperature", "degC", "degC"});
    set({min_temperature, A::land_weighted, P::mean, C::as_is, "minimum air temperature", "degC", "degC"});
    set({reservoir_sediment_settled, A::reservoir, P::sum, C::per_area, "sediment deposited in reservoirs", "t", "t/ha"});
    set({sediment_yield, A::land_unweighted, P::sum, C::as_is, "sediment yield of the HRUs",
         "t during the day, t/ha after the day's end", "t/ha"});
    set({pond_sediment_in, A::land_unweighted, P::sum, C::per_area, "sediment entering ponds", "t", "t/ha"});
    set({pond_sediment_out, A::land_unweighted, P::sum, C::per_area, "sediment leaving ponds", "t", "t/ha"});
    set({pond_sediment_settled, A::land_unweighted, P::sum, C::per_area, "sediment settled in ponds", "t", "t/ha"});
    set({wetland_sediment_in, A::land_unweighted, P::sum, C::per_area, "sediment entering wetlands", "t", "t/ha"});
    set({wetland_sediment_out, A::land_unweighted, P::sum, C::per_area, "sediment leaving wetlands", "t", "t/ha"});
    set({wetland_sediment_settled, A::land_unweighted, P::sum, C::per_area, "sediment settled in wetlands", "t",
         "t/ha"});
    set({pond_evaporation, A::land_unweighted, P::sum, C::per_ten_area, "evaporation from ponds", "m3", "mm"});
    set({pond_seepage, A::land_unweighted, P::sum, C::per_ten_area, "seepage from ponds", "m3", "mm"});
    set({pond_precipitation, A::land_unweighted, P::sum, C::per_ten_area, "precipitation on ponds", "m3", "mm"});
    set({pond_inflow, A::land_unweighted, P::sum, C::per_ten_area, "inflow to ponds", "m3", "mm"});
    set({pond_outflow, A::land_unweighted, P::sum, C::per_ten_area, "outflow from ponds", "m3", "mm"});
    set({wetland_evaporation, A::land_unweighted, P::sum, C::per_ten_area, "evaporation from wetlands", "m3", "mm"});
    set({wetland_seepage, A::land_unweighted, P::sum, C::per_ten_area, "seepage from wetlands", "m3", "mm"});
    set({wetland_precipitation, A::land_unweighted, P::sum, C::per_ten_area, "precipitation on wetlands", "m3", "mm"});
    set({wetland_inflow, A::land_unweighted, P::sum, C::per_ten_area, "inflow to wetlands", "m3", "mm"});
    set({wetland_outflow, A::land_unweighted, P::sum, C::per_ten_area, "outflow from wetlands", "m3", "mm"});
    set({pond_water_kept, A::land_unweighted, P::sum, C::per_ten_area, "water kept back by ponds", "m3", "mm"});
    set({reservoir_water_kept, A::reservoir, P::sum, C::per_ten_area, "water kept back by reservoirs", "m3", "mm"});
    set({soil_water, A::land_weighted, P::state, C::as_is, "soil water in the profile above wilting point",
         "mm (day record); sums of daily values above it", "sum of daily values, never read"});
    set({snowmelt, A::land_weighted, P::sum, C::as_is, "snowmelt", "mm", "mm"});
    set({sublimation, A::land_weighted, P::sum, C::as_is, "sublimation of snow", "mm", "mm"});
    set({transmission_loss, A::land_weighted, P::sum, C::as_is, "transmission losses of the tributary channels", "mm",
         "mm"});
    set({snowfall, A::land_weighted, P::sum, C::as_is, "snowfall", "mm", "mm"});
    set({organic_n, A::land_weighted, P::sum, C::as_is, "organic N carried with sediment", "kg N/ha", "kg N/ha"});
    set({organic_p, A::land_weighted, P::sum, C::as_is, "organic P carried with sediment", "kg P/ha", "kg P/ha"});
    set({surface_runoff_no3, A::land_weighted, P::sum, C::as_is, "nitrate in surface runoff", "kg N/ha", "kg N/ha"});
    set({surface_runoff_solp, A::land_weighted, P::sum, C::as_is, "soluble P in surface runoff", "kg P/ha",
         "kg P/ha"});
    set({plant_n_uptake, A::land_weighted, P::sum, C::as_is, "plant uptake of N", "kg N/ha", "kg N/ha"});
    set({lateral_flow_no3, A::land_weighted, P::sum, C::as_is, "nitrate in lateral flow", "kg N/ha", "kg N/ha"});
    set({leached_no3, A::land_weighted, P::sum, C::as_is, "nitrate leached below the soil profile", "kg N/ha",
         "kg N/ha"});
    set({groundwater_flow, A::land_weighted, P::sum, C::as_is, "groundwater flow from the shallow aquifer", "mm",
         "mm"});
    set({revap, A::land_weighted, P::sum, C::as_is, "revap from the shallow aquifer to soil and plants", "mm", "mm"});
    set({deep_aquifer_recharge, A::land_weighted, P::sum, C::as_is, "recharge of the deep aquifer", "mm", "mm"});
    set({aquifer_recharge, A::land_weighted, P::sum, C::as_is, "total aquifer recharge", "mm", "mm"});
    set({potential_et, A::land_weighted, P::sum, C::as_is, "potential evapotranspiration", "mm", "mm"});
    set({tile_flow, A::land_weighted, P::sum, C::as_is, "tile drainage flow", "mm", "mm"});
    set({groundwater_no3, A::land_weighted, P::sum, C::as_is, "nitrate in groundwater flow", "kg N/ha", "kg N/ha"});
    return table;
}

}  // namespace detail

// Every item 1..112, indexed by item number - 1.
inline constexpr std::array<Item, item_count> items = detail::make_items();

constexpr const Item& item(int number) { return items[static_cast<std::size_t>(number - 1)]; }

// The items of the basin line of the standard report, in the order of its
// heading: precipitation, surface runoff, lateral flow, groundwater flow,
// percolation, tile flow, soil water, evapotranspiration, potential
// evapotranspiration, water yield, sediment yield, nitrate in surface runoff,
// in lateral flow, leached, taken up by crops, organic N, soluble P, organic P.
inline constexpr std::array<int, 18> report_line_items = {
    precipitation,     surface_runoff,     lateral_flow,      groundwater_flow, percolation,
    tile_flow,         soil_water,         evapotranspiration, potential_et,    water_yield,
    sediment_yield,    surface_runoff_no3, lateral_flow_no3,  leached_no3,      plant_n_uptake,
    organic_n,         surface_runoff_solp, organic_p};

// Columns 1 to 8 of the monthly basin table wshd_aamon: rain, snowfall,
// surface runoff, lateral flow, water yield, evapotranspiration (mm),
// sediment yield (t/ha), potential evapotranspiration (mm).
inline constexpr std::array<int, 8> monthly_table_items = {precipitation, snowfall,           surface_runoff,
                                                           lateral_flow,  water_yield,        evapotranspiration,
                                                           sediment_yield, potential_et};

// ---- The scalar basin totals ----

// How the average-annual close treats a scalar total.
enum class TotalRule : std::uint8_t {
    per_year,     // an area-weighted sum after the warm-up years, divided by the simulated years
    start_state,  // a soil content at the start of the run, set at set-up, never divided
    end_state,    // a soil content at the end of the run, formed at the close, never divided
};

struct Total {
    float* value;  // the store scalar
    const char* name;
    TotalRule rule;
    const char* meaning;
    const char* unit;
};

// Every scalar basin total, in the order of its meaning. The land phase adds
// the per_year totals after the warm-up years in every scenario.
inline const std::array<Total, 50>& totals() {
    using namespace tavisk::parm;
    using R = TotalRule;
    static const std::array<Total, 50> table = {{
        {&wshd_plch, "wshd_plch", R::per_year, "soluble P leached from the first soil layer to the second", "kg P/ha"},
        {&wshd_pup, "wshd_pup", R::per_year, "plant uptake of P", "kg P/ha"},
        {&wshd_pal, "wshd_pal", R::per_year, "P flow between solution and active mineral pools", "kg P/ha"},
        {&wshd_pas, "wshd_pas", R::per_year, "P flow between active and stable mineral pools", "kg P/ha"},
        {&wshd_ftotn, "wshd_ftotn", R::per_year, "total N in applied fertiliser and manure", "kg N/ha"},
        {&wshd_ftotp, "wshd_ftotp", R::per_year, "total P in applied fertiliser and manure", "kg P/ha"},
        {&wshd_fixn, "wshd_fixn", R::per_year, "N fixed by legumes", "kg N/ha"},
        {&wshd_dnit, "wshd_dnit", R::per_year, "N lost by denitrification", "kg N/ha"},
        {&wshd_hmn, "wshd_hmn", R::per_year, "N mineralised from active humus", "kg N/ha"},
        {&wshd_rwn, "wshd_rwn", R::per_year, "N moved from active to stable organic N", "kg N/ha"},
        {&wshd_hmp, "wshd_hmp", R::per_year, "P mineralised from humus", "kg P/ha"},
        {&wshd_rmn, "wshd_rmn", R::per_year, "N mineralised from fresh residue", "kg N/ha"},
        {&wshd_rmp, "wshd_rmp", R::per_year, "P mineralised from fresh residue", "kg P/ha"},
        {&wshd_raino3, "wshd_raino3", R::per_year, "nitrate added with rain", "kg N/ha"},
        {&wshd_fno3, "wshd_fno3", R::per_year, "nitrate in applied fertiliser and manure", "kg N/ha"},
        {&wshd_fnh3, "wshd_fnh3", R::per_year, "ammonium in applied fertiliser and manure", "kg N/ha"},
        {&wshd_forgn, "wshd_forgn", R::per_year, "organic N in applied fertiliser and manure", "kg N/ha"},
        {&wshd_fminp, "wshd_fminp", R::per_year, "mineral P in applied fertiliser and manure", "kg P/ha"},
        {&wshd_forgp, "wshd_forgp", R::per_year, "organic P in applied fertiliser and manure", "kg P/ha"},
        {&wshd_yldn, "wshd_yldn", R::per_year, "N removed with harvested yield", "kg N/ha"},
        {&wshd_yldp, "wshd_yldp", R::per_year, "P removed with harvested yield", "kg P/ha"},
        {&wshd_voln, "wshd_voln", R::per_year, "ammonium volatilised", "kg N/ha"},
        {&wshd_nitn, "wshd_nitn", R::per_year, "ammonium nitrified", "kg N/ha"},
        {&sno3up, "sno3up", R::per_year, "nitrate moved up from soil layer 2 to layer 1 with soil evaporation",
         "kg N/ha"},
        {&wshd_wstrs, "wshd_wstrs", R::per_year, "water stress: sum of (1 - stress factor) per day", "days"},
        {&wshd_tstrs, "wshd_tstrs", R::per_year, "temperature stress: sum of (1 - stress factor) per day", "days"},
        {&wshd_nstrs, "wshd_nstrs", R::per_year, "nitrogen stress: sum of (1 - stress factor) per day", "days"},
        {&wshd_pstrs, "wshd_pstrs", R::per_year, "phosphorus stress: sum of (1 - stress factor) per day", "days"},
        {&spadyo, "spadyo", R::per_year, "pothole outflow", "mm"},
        {&spadyev, "spadyev", R::per_year, "pothole evaporation", "mm"},
        {&spadysp, "spadysp", R::per_year, "pothole seepage into the soil", "mm"},
        {&spadyrfv, "spadyrfv", R::per_year, "rainfall on potholes", "mm"},
        {&sdiegropq, "sdiegropq", R::per_year, "die-off and regrowth of persistent bacteria in soil solution",
         "counts/ha"},
        {&sdiegrolpq, "sdiegrolpq", R::per_year, "die-off and regrowth of less-persistent bacteria in soil solution",
         "counts/ha"},
        {&sdiegrops, "sdiegrops", R::per_year, "die-off and regrowth of persistent bacteria sorbed to soil",
         "counts/ha"},
        {&sdiegrolps, "sdiegrolps", R::per_year, "die-off and regrowth of less-persistent bacteria sorbed to soil",
         "counts/ha"},
        {&sbactrop, "sbactrop", R::per_year, "persistent bacteria in surface runoff", "counts/ha"},
        {&sbactrolp, "sbactrolp", R::per_year, "less-persistent bacteria in surface runoff", "counts/ha"},
        {&sbactsedp, "sbactsedp", R::per_year, "persistent bacteria carried with sediment", "counts/ha"},
        {&sbactsedlp, "sbactsedlp", R::per_year, "less-persistent bacteria carried with sediment", "counts/ha"},
        {&sbactlchp, "sbactlchp", R::per_year, "persistent bacteria moved into the soil with percolation",
         "counts/ha"},
        {&sbactlchlp, "sbactlchlp", R::per_year, "less-persistent bacteria moved into the soil with percolation",
         "counts/ha"},
        {&basno3i, "basno3i", R::start_state, "soil nitrate at the start of the run", "kg N/ha"},
        {&basorgni, "basorgni", R::start_state, "soil organic N at the start of the run", "kg N/ha"},
        {&basminpi, "basminpi", R::start_state, "soil mineral P at the start of the run", "kg P/ha"},
        {&basorgpi, "basorgpi", R::start_state, "soil organic P at the start of the run", "kg P/ha"},
        {&basno3f, "basno3f", R::end_state, "soil nitrate at the end of the run", "kg N/ha"},
        {&basorgnf, "basorgnf", R::end_state, "soil organic N at the end of the run", "kg N/ha"},
        {&basminpf, "basminpf", R::end_state, "soil mineral P at the end of the run", "kg P/ha"},
        {&basorgpf, "basorgpf", R::end_state, "soil organic P at the end of the run", "kg P/ha"},
    }};
    return table;
}

}  // namespace tavisk::basin
