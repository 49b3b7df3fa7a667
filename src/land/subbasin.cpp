// The day of every HRU of a subbasin: the start of the HRU's day, the
// open-water shortcut, the management counters and heat-unit triggers, the
// land processes in their fixed order, and the plant phase.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "land/land.hpp"
#include "platform/export.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// The schedule of each operation kind holds mapp entries per rotation year,
// one more than the most entries of any year, so that a counter that has run
// past its last entry meets an empty one. A counter that a process has moved
// further still reads as an empty entry (no date, a heat-unit fraction that
// is never reached, released) instead of leaving the array.
bool entry_exists(std::int32_t entry) { return entry >= 1 && entry <= mapp; }

std::int32_t date_of(const HruArray<std::int32_t, 3>& dates, std::int32_t entry, HruIndex j) {
    return entry_exists(entry) ? dates(nro(j), entry, j) : 0;
}
float fraction_of(const HruArray<float, 3>& fractions, std::int32_t entry, HruIndex j) {
    return entry_exists(entry) ? fractions(nro(j), entry, j) : 300.0f;
}

// The heat-unit clock of the HRU: base-zero heat units of the year while no
// plant grows, the plant's share of its heat units to maturity while one does.
float heat_units(HruIndex j) { return igro(j) == 0 ? phubase(j) : phuacc(j); }

// An HRU is open water when its first planting is a plant that makes no
// biomass from radiation and it has a management rotation.
bool open_water(HruIndex j) {
    const std::int32_t plant = idplt(1, 1, j);
    return plant >= 1 && bio_e(plant) <= 1.0e-6f && nrot(j) >= 1;
}

// Evaporation of open water: 0.7 of a Priestley-Taylor potential
// evapotranspiration with the albedo of water.
void open_water_day(HruIndex j) {
    albday = 0.08f;
    const float tk = tmpav(j) + 273.15f;
    // Slope of the saturation vapour pressure curve, kPa/K.
    const float slope = std::exp(21.255f - 5304.0f / tk) * 5304.0f / (tk * tk);
    // Net radiation of water (albedo 0.08) over the latent heat of
    // vaporisation 2.44 MJ/kg gives mm of water.
    pet_day = 1.28f * (0.92f * hru_ra(j) / 2.44f) * slope / (slope + 0.68f);
    etday = 0.7f * pet_day;
}

}  // namespace

namespace detail {

// Retention of the plant-evapotranspiration curve-number methods. The
// curve numbers keep the condition-I curve number below 100, so smx is
// above 0 for every HRU whose curve numbers were set; an HRU without
// curve numbers (smx 0) keeps its retention.
void curve_number_retention(std::int32_t j) {
    if ((icn != 1 && icn != 2) || smx(j) <= 0.0f) return;
    const float r = sci(j);
    const float s = smx(j);
    const float c = cncoef_sub(hru_sub(j));
    if (icn == 1) {
        sci(j) = r + std::exp(-c * r / s) * pet_day - precipday + qday;
    } else {
        sci(j) = std::min(r + std::exp(-c * r / s) * pet_day - precipday + qday + latq(j) + sepbtm(j) + qtile,
                          smxco * s);
    }
}

// Impound/release entries: by date, or else by heat units; at most one step
// a day.
void impound_release_counter(std::int32_t hru) {
    const HruIndex j(hru);
    if (date_of(irelease, nrelease(j), j) == iida) {
        nrelease(j) += 1;
    } else {
        const float fraction = fraction_of(phuimp, nrelease(j), j);
        if (fraction > 0.0001f && heat_units(j) > fraction) nrelease(j) += 1;
    }
}

// Water yield of the HRU: lateral, surface, groundwater and tile flow, and
// the surface-runoff share of it.
void water_yield(std::int32_t j) {
    qdr(j) = std::max(0.0f, latq(j) + qday + gw_q(j) + qtile);
    qdfr = qdr(j) > 0.0f ? qday / qdr(j) : 0.0f;
}

}  // namespace detail

namespace {

void land_day(HruIndex j) {
    // Auto-irrigation and auto-fertilisation entries: today's date, then the
    // heat units of the plant against the entry reached, so either counter
    // may move twice in a day.
    if (date_of(iairr, nair(j), j) == iida) nair(j) += 1;
    if (phuacc(j) > fraction_of(phuai, nair(j), j)) nair(j) += 1;
    if (date_of(iafer, nafert(j), j) == iida) nafert(j) += 1;
    if (phuacc(j) > fraction_of(phuaf, nafert(j), j)) nafert(j) += 1;

    schedule_ops();
    albedo();
    solt();

    // A pothole that holds water, or that impounds, takes the rain itself:
    // no runoff, snow, erosion or infiltration on the HRU that day.
    const std::int32_t impound_state = entry_exists(nrelease(j)) ? imp_trig(nro(j), nrelease(j), j) : 1;
    if (pot_vol(j) < 0.001f && impound_state == 1) {
        surface();
        inflpcp = std::max(0.0f, precipday - surfq(j));
    }

    percmain();
    etpot();
    if (pot_vol(j) < 1.0e-6f) etact();
    wattable();

    detail::curve_number_retention(j);

    // Scheduled fertiliser: every entry dated today, in entry order (each
    // application moves nfert on), then one by heat units.
    while (date_of(ifert, nfert(j), j) == iida) fert();
    if (heat_units(j) > fraction_of(phun, nfert(j), j)) fert();

    confert();
    conapply();
    graze();

    crpmd();
    etday = ep_day + es_day + canev;

    nminrl();
    nitvol();
    pminrl();
    gwmod();

    // Scheduled pesticide: every entry dated today, then one by heat units;
    // an entry with fraction 0 is applied by date only.
    while (date_of(ipst, npest(j), j) == iida) apply();
    {
        const float fraction = fraction_of(phupst, npest(j), j);
        if (fraction > 0.0f && heat_units(j) > fraction) apply();
    }

    // Rain of 2.54 mm (0.1 inch) or more washes pesticide off the foliage.
    if (precipday >= 2.54f) washp();
    decay();
    pestlch();

    // Loads carried by the day's sediment, at the HRU level.
    if (surfq(j) > 0.0f && peakr > 1.0e-6f && precipday > 0.0f) {
        enrsb(0);
        if (sedyld(j) > 0.0f) pesty(0);
        orgn(0);
        psed(0);
    }

    nrain();
    nlch();
    solp();
    subwq();
    bacteria();
    if (iurban(j) > 0) urban();
    // The HRU that holds a pothole runs it whatever share of its own runoff
    // it names: while the pothole holds water the surface processes above do
    // not run, and the day's rain would otherwise go nowhere.
    if (pot_fr(j) > 0.0f || ipot(j) == j) pothole();

    detail::impound_release_counter(j);

    latsed();
    gwnutr();
    gw_no3();
    surfstor();
    substor();
    if (filterw(j) > 0.0f) {
        filter();
        buffer();
    }

    detail::water_yield(j);

    wetlan();
    hrupond();

    // Irrigation from the shallow or deep aquifer or from outside the basin;
    // irrigation from a reach or reservoir is applied by the routing.
    if (irrsc(j) > 2) {
        const std::int32_t date = date_of(iir, nirr(j), j);
        if (date == iida) {
            irrsub();
        } else if (date < 1 && phuacc(j) > fraction_of(phuirr, nirr(j), j)) {
            irrsub();
        }
        if (entry_exists(nair(j)) && auto_wstr(nro(j), nair(j), j) > 0.0f) autoirr();
    }

    watuse();
    watbal();
}

// The value of a counter of HRU j, or 0 for an HRU outside the array: the
// look-ahead never stops a run.
std::int32_t held(const FArray<std::int32_t, 1>& counter, std::int32_t j) {
    return static_cast<std::uint32_t>(j - 1) < static_cast<std::uint32_t>(counter.extent(1)) ? counter.data()[j - 1] : 0;
}

// A column of a rank-2 HRU array worth fetching ahead: one per soil layer,
// per pesticide, or of at most 12 values (months, elevation bands); not the
// saved copies of the start state, which only a rerun reads.
constexpr bool short_hru_column(std::string_view name, std::string_view extents) {
    constexpr std::string_view last = ", mhru)";
    if (name.starts_with("orig_") || extents.size() < last.size() + 2 || !extents.ends_with(last)) return false;
    const std::string_view first = extents.substr(1, extents.size() - last.size() - 1);
    if (first == "mlyr" || first == "mpst") return true;
    if (first.empty() || first.size() > 2) return false;
    int value = 0;
    for (char c : first) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= 12;
}

constexpr bool one_value_per_hru(std::string_view extents) { return extents == "(mhru)"; }

// The lines of the HRU arrays fetched ahead, worked out once for the store's
// arrays as they are: the first element of each short column (an HRU's
// layers, pesticides, months or bands) and of each array of one value per
// HRU, with the distance from one HRU to the next. Made again whenever an
// array of the store is created, released or exchanged.
struct LookAhead {
    // An HRU's elements follow the previous HRU's: `bytes` is also the
    // distance from one HRU to the next.
    struct Lines {
        std::uintptr_t first;  // address of the first element
        std::uintptr_t bytes;  // bytes of one HRU's elements
    };
    std::uint64_t generation = ~std::uint64_t{0};
    std::vector<Lines> columns;
    std::vector<Lines> values;
    std::int32_t hrus = 0;  // HRUs that every listed array holds
    // Whether the schedule arrays of each group (see visit_schedules) are
    // created with the extents of the group's first array.
    bool schedules_alike = false;
};

LookAhead look_ahead;

template <bool Short, bool PerHru, class Array>
void list_hru_lines(const Array& array) {
    constexpr std::uintptr_t size = sizeof(typename Array::value_type);
    if constexpr (Short && Array::rank == 2) {
        if (array.allocated() && array.extent(1) >= 1 && array.extent(2) >= 1) {
            const std::uintptr_t bytes = static_cast<std::uintptr_t>(array.extent(1)) * size;
            look_ahead.columns.push_back({reinterpret_cast<std::uintptr_t>(array.data()), bytes});
            look_ahead.hrus = std::min(look_ahead.hrus, array.extent(2));
        }
    }
    if constexpr (PerHru && Array::rank == 1) {
        if (array.allocated() && array.extent(1) >= 1) {
            look_ahead.values.push_back({reinterpret_cast<std::uintptr_t>(array.data()), size});
            look_ahead.hrus = std::min(look_ahead.hrus, array.extent(1));
        }
    }
}

// The schedule arrays that the day of HRU j reads, by the entry each group
// reads: visit(entry, arrays...). An HRU outside the counters reads entry 0,
// which no schedule holds.
template <class Visit>
void visit_schedules(std::int32_t j, Visit&& visit) {
    const std::int32_t crop = held(icr, j);
    const bool irrigated_from_source = held(irrsc, j) > 2;
    visit(held(nair, j), iairr, phuai);
    visit(held(nafert, j), iafer, phuaf);
    visit(held(nfert, j), ifert, phun);
    visit(held(npest, j), ipst, phupst);
    visit(held(nrelease, j), irelease, phuimp, imp_trig);
    visit(held(ncf, j), icfert, phucf, ifrt_freq, fert_days);
    visit(held(ncpest, j), icpest, phucp, ipst_freq, pest_days);
    visit(held(ngr, j), igraz, phug);
    visit(crop + 1, iplant, phup);
    visit(crop, idplt, phu_plt, bio_targ, ihv, phuh, ikill, phuk);
    visit(held(ncut, j), ihvo, phuho);
    visit(held(ntil, j), iop, phut);
    visit(irrigated_from_source ? held(nirr, j) : 0, iir, phuirr);
    visit(irrigated_from_source ? held(nair, j) : 0, auto_wstr);
}

bool schedules_alike() {
    bool all = true;
    visit_schedules(0, [&all](std::int32_t, const auto& lead, const auto&... rest) {
        all = all && lead.allocated() &&
              ((rest.allocated() && rest.extent(1) == lead.extent(1) && rest.extent(2) == lead.extent(2) &&
                rest.extent(3) == lead.extent(3)) &&
               ...);
    });
    return all;
}

void list_look_ahead() {
    look_ahead.columns.clear();
    look_ahead.values.clear();
    // An array not created is left out.
    look_ahead.hrus = std::numeric_limits<std::int32_t>::max();
#define PARM_ARRAY(type, rank, name, group, extents, start_routine, start_value) \
    list_hru_lines<short_hru_column(#name, #extents), one_value_per_hru(#extents)>(name);
#include "state/tables/store.def"
    look_ahead.schedules_alike = schedules_alike();
    look_ahead.generation = farray_detail::layout_generation;
}

// Every line that a short column of HRU j touches.
void prefetch_hru_columns(std::int32_t j) {
    if (j < 1 || j > look_ahead.hrus) return;
    constexpr std::uintptr_t line = 64;
    const auto offset = static_cast<std::uintptr_t>(j - 1);
    for (const LookAhead::Lines& column : look_ahead.columns) {
        const std::uintptr_t first = column.first + offset * column.bytes;
        const std::uintptr_t last = first + column.bytes - 1;
        // A column of a line or less lies on the lines of its two ends.
        farray_detail::fetch_address(first);
        farray_detail::fetch_address(last);
        if (column.bytes > line)
            for (std::uintptr_t p = (first & ~(line - 1)) + line; p < (last & ~(line - 1)); p += line)
                farray_detail::fetch_address(p);
    }
}

// The day of an HRU reads, besides values of one element per HRU, a few
// lines of each of some sixty arrays that hold several values per HRU: its
// schedule entries, its dated practices, its month's water use, its soil
// layers and its monthly sums. The pass over all HRUs of the day before has
// pushed them out of the caches; asking for the lines of the next HRU while
// this one runs hides most of the wait on memory. A hint only: nothing is
// read into the store or changed.
void prefetch_next_hru(std::int32_t j) {
    if (look_ahead.schedules_alike) {
        // The arrays of a group have one shape (rotation years, entries,
        // HRUs): the place of the group's entry is worked out once, from its
        // first array, and -1 stands for a place outside them.
        const std::int32_t year = held(nro, j);
        auto place = [j](const auto& lead, std::int32_t rotation_year, std::int32_t entry) -> std::int64_t {
            const std::int32_t years = lead.extent(1);
            const std::int32_t entries = lead.extent(2);
            if (static_cast<std::uint32_t>(rotation_year - 1) >= static_cast<std::uint32_t>(years) ||
                static_cast<std::uint32_t>(entry - 1) >= static_cast<std::uint32_t>(entries) ||
                static_cast<std::uint32_t>(j - 1) >= static_cast<std::uint32_t>(lead.extent(3)))
                return -1;
            return (static_cast<std::int64_t>(j - 1) * entries + (entry - 1)) * years + (rotation_year - 1);
        };
        // The element at a place of each of the arrays, when it is inside.
        auto fetch = [](std::int64_t at, const auto&... arrays) {
            if (at >= 0) (farray_detail::fetch_address(reinterpret_cast<std::uintptr_t>(arrays.data() + at)), ...);
        };
        // The plant of the first rotation year, whatever the year.
        fetch(place(idplt, 1, 1), idplt);
        visit_schedules(j, [&](std::int32_t entry, const auto& lead, const auto&... rest) {
            fetch(place(lead, year, entry), lead, rest...);
        });
    }
    // Dated practices and the month's water use.
    const std::int32_t practice = held(ioper, j);
    iopday.prefetch(practice, j);
    iopyr.prefetch(practice, j);
    mgt_ops.prefetch(practice, j);
    wupnd.prefetch(i_mo, j);
    wushal.prefetch(i_mo, j);
    wudeep.prefetch(i_mo, j);
    // The soil layers, pesticides, elevation bands and other short columns of
    // the HRU, from the store tables.
    prefetch_hru_columns(j);
    // The monthly sums, the 30-day windows of the climatic water table and
    // the loads of the routed pesticide.
    hrumono.prefetch_column(j, 67);
    wtrmon.prefetch_column(j, 21);
    rfqeo_30d.prefetch_column(j, 30);
    eo_30d.prefetch_column(j, 30);
    if (irtpest > 0)
        for (int column : {1, 2, 4}) hrupstd.prefetch(irtpest, column, j);
}

// The arrays of one value per HRU (338 of the store) hold 16 HRUs to a cache
// line, a new line of each every 16 HRUs: every 16th HRU asks for the lines
// of the HRUs 16 to 31 places on, two of each array whatever its alignment.
// A hint only, as above.
void prefetch_hru_values(std::int32_t j) {
    if (j < 1 || j + 15 > look_ahead.hrus) return;
    const auto first = static_cast<std::uintptr_t>(j - 1);
    const auto last = static_cast<std::uintptr_t>(j + 14);
    for (const LookAhead::Lines& value : look_ahead.values) {
        farray_detail::fetch_address(value.first + first * value.bytes);
        farray_detail::fetch_address(value.first + last * value.bytes);
    }
}

}  // namespace

namespace detail {
bool look_ahead_reads_schedules() {
    if (look_ahead.generation != farray_detail::layout_generation) list_look_ahead();
    return look_ahead.schedules_alike;
}
}  // namespace detail

void varinit() {
    const HruIndex j(ihru);

    precipday = subp(j);
    swprev = sol_sw(j);
    snoprev = sno_hru(j);
    shallstp = shallst(j);
    deepstp = deepst(j);
    {
        // The HRU's 24 hourly rains, row j of hhsubp: both ends of the row and
        // of hhprecip checked once, then copied with the row's stride.
        const float* from = &hhsubp(j, 1);
        static_cast<void>(hhsubp(j, 24));
        float* to = &hhprecip(1);
        static_cast<void>(hhprecip(24));
        const std::int64_t stride = hhsubp.extent(1);
        for (int hour = 0; hour < 24; ++hour) to[hour] = from[hour * stride];
    }
    precipdt(1) = 0.0f;
    for (int step = 1; step <= nstep; ++step) precipdt(step + 1) = rainsub(j, step);

    hhqday.fill(0.0f);
    lat_pst.fill(0.0f);
    pstsol.fill(0.0f);

    // Plant growth and evapotranspiration.
    bioday = ep_day = ep_max = uno3d = fixn = sol_rd = 0.0f;
    pet_day = etday = es_day = canev = albday = vpd = 0.0f;
    // Water movement.
    qday = qdfr = qtile = inflpcp = latlyr = lyrtile = sepday = revapday = gwseep = tloss = sw_excess = voltot = crk =
        0.0f;
    snofall = snomlt = snoev = al5 = peakr = 0.0f;
    // Erosion.
    usle = usle_ei = enratio = 0.0f;
    // Nutrients applied and transformed.
    fertn = fertp = auton = autop = cfertn = cfertp = grazn = grazp = no3pcp = 0.0f;
    hmntl = hmptl = rmn2tl = rmp1tl = rmptl = roctl = rwntl = wdntl = 0.0f;
    // Bacteria.
    bactrop = bactrolp = bactsedp = bactsedlp = bactlchp = bactlchlp = 0.0f;
    // Ponds, wetlands and potholes.
    pndev = pndsep = pndpcp = pndflwi = pndflwo = pndsedin = pndsedo = pndsedc = 0.0f;
    wetev = wetsep = wetpcp = wetflwi = wetflwo = wetsedi = wetsedo = wetsedc = 0.0f;
    potevmm = potsepmm = potpcpmm = potflwo = potsedo = twlpnd = twlwet = 0.0f;
    bsprev = bssprev = soxy = 0.0f;
}

void crpmd() {
    const HruIndex j(ihru);
    const std::int32_t s = hru_sub(j);

    // Base-zero heat units as a fraction of the subbasin's yearly total.
    if (tmpav(j) > 0.0f && phutot(s) > 0.01f) phubase(j) += tmpav(j) / phutot(s);

    sol_cov(j) = std::max(0.0f, 0.8f * bio_ms(j) + sol_rsd(1, j));

    if (nrot(j) > 0) operatn();

    if (igro(j) == 1) {
        swu();
        // The water uptake may end the plant's growth.
        if (igro(j) == 1) grow();
    }
}

void subbasin() {
    const std::int32_t s = inum1;
    ihru = hru1(s);
    if (hrutot(s) <= 0) {
        // A subbasin without HRUs hands over an empty load.
        detail::hand_over_empty_subbasin();
        return;
    }
    if (look_ahead.generation != farray_detail::layout_generation) list_look_ahead();
    for (iihru = 1; iihru <= hrutot(s); ++iihru) {
        const HruIndex j(ihru);
        prefetch_next_hru(j + 1);
        if (j % 16 == 0) prefetch_hru_values(j + 16);
        varinit();
        if (open_water(j)) {
            open_water_day(j);
        } else {
            land_day(j);
        }
        sumv();
        virtual_();
        ihru += 1;
    }
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void subbasin_() { tavisk::subbasin(); }
extern "C" TAVISK_EXPORT void varinit_() { tavisk::varinit(); }
extern "C" TAVISK_EXPORT void crpmd_() { tavisk::crpmd(); }
