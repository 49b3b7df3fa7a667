// Fertiliser, manure, pesticide and bacteria put on an HRU, grazing and street
// sweeping: scheduled, automatic and continuous applications on the current
// HRU ihru.
#include <cmath>
#include <cstdint>

#include "land/land.hpp"
#include "platform/export.hpp"
#include "platform/hru_column.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// How organic matter of a fertiliser is split between the fresh and the
// stable pools.
enum class Organic { half_fresh, all_fresh };

// Places fertiliser mass `mass` (kg/ha) of fertiliser `f` in layer 1 (share
// `surface`) and layer 2 (the rest) of HRU j. `mineral_p` is the fraction of
// the mass that goes to soluble P.
void place_fertiliser(HruIndex j, std::int32_t f, float mass, float surface, Organic organic, float mineral_p) {
    const std::int32_t layers = sol_nly(j) >= 2 ? 2 : 1;
    for (std::int32_t l = 1; l <= layers; ++l) {
        // A one-layer profile takes everything in its only layer.
        const float share = layers == 1 ? 1.0f : (l == 1 ? surface : 1.0f - surface);
        const float part = share * mass;
        sol_no3(l, j) = sol_no3(l, j) + part * fminn(f) * (1.0f - fnh3n(f));
        sol_nh3(l, j) = sol_nh3(l, j) + part * fminn(f) * fnh3n(f);
        if (organic == Organic::half_fresh) {
            sol_fon(l, j) = sol_fon(l, j) + 0.5f * part * forgn(f);
            sol_aorgn(l, j) = sol_aorgn(l, j) + 0.5f * part * forgn(f);
        } else {
            sol_fon(l, j) = sol_fon(l, j) + part * forgn(f);
        }
        sol_solp(l, j) = sol_solp(l, j) + part * mineral_p;
        if (organic == Organic::half_fresh) {
            sol_fop(l, j) = sol_fop(l, j) + 0.5f * part * forgp(f);
            sol_orgp(l, j) = sol_orgp(l, j) + 0.5f * part * forgp(f);
        } else {
            sol_fop(l, j) = sol_fop(l, j) + part * forgp(f);
        }
    }
}

// Bacteria of a manure or fertiliser mass spread over the canopy and the soil
// surface. The new bacteria are added to the pools; what the pools held
// before stays as it was.
void spread_bacteria(HruIndex j, std::int32_t f, float mass) {
    const float cover = detail::ground_cover_share(laiday(j));
    const float t = bact_swf * mass / 1000.0f;
    const float persistent = bactpdb(f) * t * 100.0f;
    const float less_persistent = bactlpdb(f) * t * 100.0f;
    bactp_plt(j) = bactp_plt(j) + cover * persistent;
    bactlp_plt(j) = bactlp_plt(j) + cover * less_persistent;
    bactpq(j) = bactpq(j) + (1.0f - cover) * persistent * bactkddb(f);
    bactlpq(j) = bactlpq(j) + (1.0f - cover) * less_persistent * bactkddb(f);
    bactps(j) = bactps(j) + (1.0f - cover) * persistent * (1.0f - bactkddb(f));
    bactlps(j) = bactlps(j) + (1.0f - cover) * less_persistent * (1.0f - bactkddb(f));
}

// Bacteria of an automatic application go straight into the soil.
void bacteria_into_soil(std::int32_t j, std::int32_t f, float mass) {
    bactpq(j) = bactpq(j) + bactkddb(f) * bactpdb(f) * mass;
    bactlpq(j) = bactlpq(j) + bactkddb(f) * bactlpdb(f) * mass;
    bactps(j) = bactps(j) + (1.0f - bactkddb(f)) * bactpdb(f) * mass;
    bactlps(j) = bactlps(j) + (1.0f - bactkddb(f)) * bactlpdb(f) * mass;
}

// The basin's fertiliser sums after the warm-up years.
void add_basin_fertiliser(HruIndex j, std::int32_t f, float mass, float mineral_p, bool with_total_p) {
    if (curyr <= nyskip) return;
    const float w = hru_dafr(j);
    wshd_ftotn = wshd_ftotn + (fminn(f) + forgn(f)) * mass * w;
    wshd_forgn = wshd_forgn + forgn(f) * mass * w;
    wshd_fno3 = wshd_fno3 + (1.0f - fnh3n(f)) * fminn(f) * mass * w;
    wshd_fnh3 = wshd_fnh3 + fnh3n(f) * fminn(f) * mass * w;
    if (with_total_p) wshd_ftotp = wshd_ftotp + (fminp(f) + forgp(f)) * mass * w;
    wshd_fminp = wshd_fminp + mineral_p * mass * w;
    wshd_forgp = wshd_forgp + forgp(f) * mass * w;
}

bool is_fertiliser(std::int32_t f) { return f >= 1 && f <= mfdb; }
bool is_pesticide(std::int32_t p) { return p >= 1 && p <= mpdb && nope(p) >= 1 && nope(p) <= mpst; }

// The members of one operation that lasts several days.
struct Period {
    std::int32_t& running;         // 1 while a period runs
    std::int32_t& day_count;       // days of the period so far, today included
    std::int32_t* interval_count;  // days since the last application (nullptr: every day)
    std::int32_t& pointer;         // schedule slot of the period
};

// Today's step of a multi-day period whose slot gives the start date,
// heat-unit threshold and interval (each read from the schedule only on the
// days it is needed). Returns whether today is an application day.
template <class StartDate, class Threshold, class Interval>
bool period_step(Period period, StartDate start_date_of, Threshold threshold_of, Interval interval_of) {
    if (period.running == 0) {
        const std::int32_t start_date = start_date_of();
        if (!((start_date >= 1 && iida >= start_date) || phuacc(ihru) > threshold_of())) return false;
        period.running = 1;
        period.day_count = 1;
        if (period.interval_count != nullptr) *period.interval_count = 1;
        return true;
    }
    period.day_count = period.day_count + 1;
    if (period.interval_count == nullptr) return true;
    // The interval of the slot can change under a running period at the year
    // end (the new year's slot is read): a count that has passed it applies.
    if (*period.interval_count >= interval_of()) {
        *period.interval_count = 1;
        return true;
    }
    *period.interval_count = *period.interval_count + 1;
    return false;
}

// The end of a period after the day's application. A period whose day count
// exceeds the day of the year started in an earlier year: the pointer was set
// back to 1 at the year start, and that slot of the new year has not run yet,
// so the pointer stays. The length is read from the slot in force; a count
// that has passed it ends the period too.
template <class Length>
void period_end(Period period, Length length_of) {
    if (period.running == 0 || period.day_count < length_of()) return;
    const bool started_this_year = period.day_count <= iida;
    period.running = 0;
    period.day_count = 0;
    if (period.interval_count != nullptr) *period.interval_count = 0;
    if (started_this_year) period.pointer = period.pointer + 1;
}

}  // namespace

namespace detail {

float ground_cover_share(float lai) {
    const float share = (1.99532f - std::erfc(1.333f * lai - 2.0f)) / 2.1f;
    return share < 0.0f ? 0.0f : share;
}

}  // namespace detail

void fert() {
    const HruIndex j(ihru);
    const std::int32_t year = nro(j);
    const std::int32_t slot = nfert(j);
    const std::int32_t f = ifrttyp(year, slot, j);
    nfert(j) = slot + 1;
    if (!is_fertiliser(f)) return;  // an empty slot: nothing to apply
    const float mass = frt_kg(year, slot, j);

    place_fertiliser(j, f, mass, frt_surface(year, slot, j), Organic::half_fresh, fminp(f));
    spread_bacteria(j, f, mass);
    fertn = fertn + mass * (fminn(f) + forgn(f));
    fertp = fertp + mass * (fminp(f) + forgp(f));
    add_basin_fertiliser(j, f, mass, fminp(f), true);
}

void anfert() {
    const HruIndex j(ihru);
    if (!(strsn(j) < auto_nstrs(j))) return;
    const std::int32_t f = iafrttyp(j);
    // A fertiliser without mineral nitrogen cannot meet a nitrogen demand:
    // nothing is placed, and nothing is charged to the year's allowance.
    if (!is_fertiliser(f) || fminn(f) <= 0.0001f) return;

    float soil_n = 0.0f;
    for (std::int32_t l = 1; l <= sol_nly(j); ++l) soil_n = soil_n + sol_no3(l, j) + sol_nh3(l, j);

    float n = tnylda(nro(j), icr(j), j) - soil_n - plantn(j);
    if (n > auto_napp(j)) n = auto_napp(j);
    if (n < 0.0f) n = 0.0f;

    const float before = anano3(j);
    anano3(j) = anano3(j) + n;
    if (anano3(j) >= auto_nyr(j)) {
        n = auto_nyr(j) - before;
        if (n < 0.0f) n = 0.0f;
        anano3(j) = auto_nyr(j);
    }
    if (n <= 0.000001f) return;

    const float mass = n / fminn(f);
    bacteria_into_soil(j, f, mass);
    const float mineral_p = strsp(j) > 0.75f ? fminp(f) : fminn(f) / 7.0f;
    place_fertiliser(j, f, mass, afrt_surface(j), Organic::half_fresh, mineral_p);
    auton = auton + (fminn(f) + forgn(f)) * mass;
    autop = autop + (forgp(f) + mineral_p) * mass;
    add_basin_fertiliser(j, f, mass, mineral_p, false);
}

void confert() {
    const HruIndex j(ihru);
    const std::int32_t year = nro(j);
    Period period{icfrt(j), ndcfrt(j), &iday_fert(j), ncf(j)};
    // A pointer past the schedule's slots has no entry to start.
    if (icfrt(j) == 0 && ncf(j) > icfert.extent(2)) return;
    const std::int32_t slot = ncf(j);
    if (period_step(
            period, [&] { return icfert(year, slot, j); }, [&] { return phucf(year, slot, j); },
            [&] { return ifrt_freq(year, slot, j); })) {
        const std::int32_t f = cfrt_id(year, slot, j);
        const float mass = cfrt_kg(year, slot, j);
        if (mass > 0.0f && is_fertiliser(f)) {
            place_fertiliser(j, f, mass, 1.0f, Organic::all_fresh, fminp(f));
            spread_bacteria(j, f, mass);
            cfertn = cfertn + mass * (fminn(f) + forgn(f));
            cfertp = cfertp + mass * (fminp(f) + forgp(f));
            add_basin_fertiliser(j, f, mass, fminp(f), true);
        }
    }
    period_end(period, [&] { return fert_days(year, slot, j); });
}

void conapply() {
    const HruIndex j(ihru);
    const std::int32_t year = nro(j);
    Period period{icpst(j), ndcpst(j), &iday_pest(j), ncpest(j)};
    if (icpst(j) == 0 && ncpest(j) > icpest.extent(2)) return;
    const std::int32_t slot = ncpest(j);
    if (period_step(
            period, [&] { return icpest(year, slot, j); }, [&] { return phucp(year, slot, j); },
            [&] { return ipst_freq(year, slot, j); })) {
        const std::int32_t p = cpst_id(year, slot, j);
        if (is_pesticide(p)) {
            const std::int32_t k = nope(p);
            const float amount = cpst_kg(year, slot, j) * ap_ef(p);
            const float cover = detail::ground_cover_share(laiday(j));
            plt_pst(k, j) = plt_pst(k, j) + cover * amount;
            sol_pst(k, j, 1) = sol_pst(k, j, 1) + (1.0f - cover) * amount;
            if (curyr > nyskip) wshd_pstap(k) = wshd_pstap(k) + amount * hru_dafr(j);
        }
    }
    period_end(period, [&] { return pest_days(year, slot, j); });
}

void graze() {
    const HruIndex j(ihru);
    const std::int32_t year = nro(j);
    Period period{igrz(j), ndeat(j), nullptr, ngr(j)};
    if (igrz(j) == 0 && ngr(j) > igraz.extent(2)) return;
    const std::int32_t slot = ngr(j);
    if (period_step(
            period, [&] { return igraz(year, slot, j); }, [&] { return phug(year, slot, j); }, [] { return 1; })) {
        const float b0 = bio_ms(j);
        const float bmin = bio_min(j);
        if (b0 > bmin) {
            // Eating.
            float b1 = b0 - bio_eat(year, slot, j);
            if (b1 < bmin) b1 = bmin;
            plantn(j) = std::fmax(0.0f, plantn(j) - (b0 - b1) * pltfr_n(j));
            plantp(j) = std::fmax(0.0f, plantp(j) - (b0 - b1) * pltfr_p(j));

            // Trampling into the surface residue.
            float b2 = b1 - bio_trmp(year, slot, j);
            if (b2 >= bmin) {
                sol_rsd(1, j) = sol_rsd(1, j) + bio_trmp(year, slot, j);
            } else {
                sol_rsd(1, j) = sol_rsd(1, j) + b1 - bmin;
                b2 = bmin;
            }
            if (sol_rsd(1, j) < 0.0f) sol_rsd(1, j) = 0.0f;
            if (b2 < 0.0f) b2 = 0.0f;
            bio_ms(j) = b2;

            // The trampled biomass takes its nutrients from the plant into the
            // fresh organic pools; a plant holding less than its share gives
            // what it holds, so no nutrient is made up.
            const float trampled = b1 - b2;
            const float n_out = std::fmin(plantn(j), pltfr_n(j) * trampled);
            const float p_out = std::fmin(plantp(j), pltfr_p(j) * trampled);
            if (trampled > 0.0f) {
                plantn(j) = plantn(j) - std::fmax(0.0f, n_out);
                plantp(j) = plantp(j) - std::fmax(0.0f, p_out);
                sol_fon(1, j) = sol_fon(1, j) + std::fmax(0.0f, n_out);
                sol_fop(1, j) = sol_fop(1, j) + std::fmax(0.0f, p_out);
            }

            // Manure.
            const std::int32_t f = manure_id(year, slot, j);
            const float manure = manure_kg(year, slot, j);
            const bool has_manure = manure > 0.0f && is_fertiliser(f);
            if (has_manure) {
                place_fertiliser(j, f, manure, 1.0f, Organic::all_fresh, fminp(f));
                spread_bacteria(j, f, manure);
            }

            if (b0 <= 1.0f) {
                laiday(j) = 0.05f;
                phuacc(j) = 0.0f;
            } else {
                laiday(j) = laiday(j) * b2 / b0;
                phuacc(j) = phuacc(j) * b2 / b0;
            }

            if (has_manure) {
                grazn = grazn + manure * (forgn(f) + fminn(f));
                grazp = grazp + manure * (fminp(f) + forgp(f));
            }
            if (curyr > nyskip) {
                if (has_manure) add_basin_fertiliser(j, f, manure, fminp(f), true);
                yldkg(year, 1, j) = yldkg(year, 1, j) + b0 - b2;
            }
        }
    }
    period_end(period, [&] { return grz_days(year, slot, j); });
}

void apply() {
    const HruIndex j(ihru);
    const std::int32_t year = nro(j);
    const std::int32_t slot = npest(j);
    // Every application of the year has been made: a further pesticide
    // operation (the heat units of a day that make every operation due at
    // once) finds no slot of the schedule to read.
    if (slot < 1 || slot > ipest.extent(2)) return;
    const std::int32_t p = ipest(year, slot, j);
    npest(j) = slot + 1;
    if (!is_pesticide(p)) return;  // an empty slot
    const std::int32_t k = nope(p);
    const float amount = pst_kg(year, slot, j) * ap_ef(p);
    const float depth = pst_dep(year, slot, j);

    if (depth <= 0.000001f) {
        const float cover = detail::ground_cover_share(laiday(j));
        plt_pst(k, j) = plt_pst(k, j) + cover * amount;
        sol_pst(k, j, 1) = sol_pst(k, j, 1) + (1.0f - cover) * amount;
    } else {
        // Injected: into the layer whose bottom the depth reaches, and into
        // the deepest layer when the depth lies below the profile.
        std::int32_t layer = sol_nly(j) >= 1 ? sol_nly(j) : 1;
        for (std::int32_t l = 1; l <= sol_nly(j); ++l) {
            if (depth <= sol_z(l, j)) {
                layer = l;
                break;
            }
        }
        sol_pst(k, j, layer) = sol_pst(k, j, layer) + amount;
    }
    if (curyr > nyskip) wshd_pstap(k) = wshd_pstap(k) + amount * hru_dafr(j);
}

void sweep() {
    const HruIndex j(ihru);
    const std::int32_t u = urblu(j);
    const std::int32_t slot = nsweep(j);
    const float efficiency = fr_curb(nro(j), slot, j) * sweepeff(nro(j), slot, j);
    nsweep(j) = slot + 1;
    if (u < 1 || u > mudb) return;

    const float before = detail::urban_build_up(dirtmx(u), thalf(u), twash(j));
    float after = before * (1.0f - efficiency);
    if (after < 0.000001f) after = 0.0f;
    twash(j) = detail::urban_build_up_time(dirtmx(u), thalf(u), after, twash(j));
}

namespace detail {

float urban_build_up(float most, float half_time, float days) {
    // Nothing has built up at time 0; with a half time of 0 the build-up is
    // complete at once.
    const float sum = days + half_time;
    if (days <= 0.0f || sum <= 0.0f) return 0.0f;
    return most * days / sum;
}

float urban_build_up_time(float most, float half_time, float solids, float days) {
    // Solids at (or above) the largest build-up match no finite time: the
    // build-up time stays where it was (the solids did not decrease).
    if (most - solids <= 0.000001f * most || most <= 0.0f) return days;
    return half_time * solids / (most - solids);
}

}  // namespace detail

}  // namespace tavisk

extern "C" TAVISK_EXPORT void fert_() { tavisk::fert(); }
extern "C" TAVISK_EXPORT void anfert_() { tavisk::anfert(); }
extern "C" TAVISK_EXPORT void confert_() { tavisk::confert(); }
extern "C" TAVISK_EXPORT void conapply_() { tavisk::conapply(); }
extern "C" TAVISK_EXPORT void graze_() { tavisk::graze(); }
extern "C" TAVISK_EXPORT void apply_() { tavisk::apply(); }
extern "C" TAVISK_EXPORT void sweep_() { tavisk::sweep(); }
