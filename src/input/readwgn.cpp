// The weather-statistics file of a subbasin: the monthly statistics of the
// weather station that the generator draws from, and what follows from them
// for the subbasin (wet days, rainfall correction, peak half-hour fraction,
// day length, heat units) and for its HRUs (soil temperature, initial soil
// water, dormancy).
#include <cmath>
#include <cstdint>

#include "input/input.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/text.hpp"
#include "platform/units.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

constexpr int wgn_unit = 103;

// Draws taken per month to work out the correction that makes the mean of the
// generated skewed-normal amounts equal the mean wet-day rainfall.
constexpr int correction_draws = 1000;

// Twelve monthly values of one line, January to December.
void read_months(float* january, std::ptrdiff_t stride) {
    io::read_fmt(wgn_unit, "(12f6.2)", io::Strided<float>{january, 12, stride});
}

// The standard normal deviates of the correction draws, month after month.
// They depend only on the starting seed, which every subbasin shares, so they
// are drawn once and reused while the seed stays the same. The cache lies
// outside the store on purpose and outlives its release and later calls of
// the entry routine: being a function of the seed alone, and drawn anew
// whenever the seed differs, it can never hand a run another run's values.
const float* correction_deviates(int start_seed) {
    static float deviates[12 * correction_draws];
    static bool drawn = false;
    static int drawn_from = 0;
    if (!drawn || drawn_from != start_seed) {
        int seed = start_seed;
        float previous_uniform = aunif(seed);
        for (float& deviate : deviates) {
            const float uniform = aunif(seed);
            deviate = dstn1(previous_uniform, uniform);
            previous_uniform = uniform;
        }
        drawn = true;
        drawn_from = start_seed;
    }
    return deviates;
}

// Fraction of a wet day's rain that falls in its peak half hour, from the
// largest half-hour rainfall of the month (smoothed over three months) on the
// record of `years` years.
float peak_half_hour_fraction(float smoothed_peak, float mean_wet_day, float wet_days, float years) {
    if (mean_wet_day <= 0.0001f) return 0.95f;
    const float exceedance = 0.5f / years;
    const float log_ratio = std::log(exceedance / wet_days);
    // When the half-hour maximum is exceeded once per wet day of the record
    // (log ratio 0), the fraction has no finite value; the lower limit is the
    // value it takes on that side, as it is for a month without a peak.
    if (log_ratio == 0.0f) return 0.1f;
    float fraction = adj_pkr * (1.0f - std::exp(smoothed_peak / log_ratio / mean_wet_day));
    if (fraction < 0.1f) fraction = 0.1f;
    if (fraction > 0.95f) fraction = 0.95f;
    return fraction;
}

}  // namespace

void readwgn() {
    const int sub = i;

    Text<80> heading;
    io::read_fmt(wgn_unit, "(a)", heading);
    io::read_fmt(wgn_unit, "(12x,f7.2)", wlat(sub));
    io::read_fmt(wgn_unit, "(12x,f7.2)", welev(sub));
    float record_years = 0.0f;
    io::read_fmt(wgn_unit, "(12x,f7.2)", record_years);

    float month_pcp[12];
    float wet_days[12];
    float half_hour_max[12];
    read_months(&tmpmx(1, sub), 1);
    read_months(&tmpmn(1, sub), 1);
    read_months(&tmpstdmx(1, sub), 1);
    read_months(&tmpstdmn(1, sub), 1);
    read_months(month_pcp, 1);
    read_months(&pcp_stat(1, 2, sub), 1);
    read_months(&pcp_stat(1, 3, sub), 1);
    read_months(&pr_w(1, 1, sub), 3);
    read_months(&pr_w(2, 1, sub), 3);
    read_months(wet_days, 1);
    read_months(half_hour_max, 1);
    read_months(&solarav(1, sub), 1);
    read_months(&dewpt(1, sub), 1);
    read_months(&wndav(1, sub), 1);

    // Latitude: the station's when the subbasin file gives none.
    if (sub_lat(sub) < 0.0001f) sub_lat(sub) = wlat(sub);
    const float latitude = sub_lat(sub) / 57.296f;
    latsin(sub) = std::sin(latitude);
    latcos(sub) = std::cos(latitude);
    // Shortest day of the year, h: 0 inside the polar circle.
    const float tangent_term = 0.4348f * std::fabs(std::tan(latitude));
    daylmn(sub) = tangent_term >= 1.0f ? 0.0f : 7.6394f * std::acos(tangent_term);

    // Dormancy threshold, h above the shortest day length: the basin's value,
    // or one that grows with the distance from the equator.
    float dormancy;
    if (dorm_hr >= -1.0e-6f) {
        dormancy = dorm_hr;
    } else {
        const float abs_latitude = std::fabs(sub_lat(sub));
        if (abs_latitude > 40.0f)
            dormancy = 1.0f;
        else if (abs_latitude < 20.0f)
            dormancy = -1.0f;
        else
            dormancy = (abs_latitude - 20.0f) / 20.0f;
    }

    // The largest half-hour rainfall, smoothed over the month and its two
    // neighbours (December and January adjacent).
    float smoothed_peak[12];
    for (int month = 0; month < 12; ++month) {
        const int before = (month + 11) % 12;
        const int after = (month + 1) % 12;
        smoothed_peak[month] = (half_hour_max[before] + half_hour_max[month] + half_hour_max[after]) / 3.0f;
    }

    float sum_tmpmx = 0.0f;
    float sum_tmpmn = 0.0f;
    float year_pcp = 0.0f;
    pcpdays(sub) = 0.0f;
    for (int month = 1; month <= 12; ++month) {
        const float days = static_cast<float>(ndays(month + 1) - ndays(month));
        sum_tmpmx += tmpmx(month, sub);
        sum_tmpmn += tmpmn(month, sub);
        const float mean_temperature = (tmpmx(month, sub) + tmpmn(month, sub)) / 2.0f;
        if (mean_temperature > 0.0f) phutot(sub) += mean_temperature * days;

        float& wet_after_dry = pr_w(1, month, sub);
        float& wet_after_wet = pr_w(2, month, sub);
        float& month_wet_days = wet_days[month - 1];
        if (!(wet_after_wet > wet_after_dry && wet_after_dry > 0.0f)) {
            // Probabilities that make no Markov chain: rebuilt from the number
            // of wet days, with a wet day more likely after a wet one.
            float rebuilt;
            if (month_wet_days < 0.1f) {
                month_wet_days = 0.1f;
                rebuilt = 0.075f;
            } else {
                rebuilt = 0.75f * month_wet_days;
            }
            wet_after_dry = rebuilt / days;
            wet_after_wet = rebuilt / days + 0.25f;
        } else {
            // The wet days of the month follow from the chain's steady state.
            // A pair with a wet-after-wet probability of 1 + the wet-after-dry
            // one has no steady state (the denominator is 0); it counts, like
            // every pair beyond it, as giving no wet days.
            const float denominator = 1.0f - wet_after_wet + wet_after_dry;
            month_wet_days = denominator != 0.0f ? wet_after_dry * days / denominator : 0.0f;
            if (month_wet_days <= 0.0f) month_wet_days = 0.001f;
        }
        pr_w(3, month, sub) = month_wet_days / days;
        pcp_stat(month, 1, sub) = month_pcp[month - 1] / month_wet_days;
        if (pcp_stat(month, 3, sub) < 0.2f) pcp_stat(month, 3, sub) = 0.2f;
        year_pcp += month_pcp[month - 1];
        pcpdays(sub) += month_wet_days;
    }
    tmp_an(sub) = (sum_tmpmx + sum_tmpmn) / 24.0f;

    // Month of the first simulated day; its mean temperature starts the soil.
    int first_month = 1;
    if (idaf > 31) {
        first_month = 12;
        for (int month = 2; month <= 12; ++month) {
            if (idaf < ndays(month + 1)) {
                first_month = month;
                break;
            }
        }
    }
    const float start_temperature = (tmpmx(first_month, sub) + tmpmn(first_month, sub)) / 2.0f;

    // Every HRU starts its rainfall-amount stream from the same seed, so the
    // correction is worked out on a copy of that common seed (HRU 1's, which
    // always exists) and the generator's own sequence is left as it is.
    const float* deviates = idist == 0 ? correction_deviates(rndseed(idg(3), 1)) : nullptr;
    if (record_years < 1.0f) record_years = 10.0f;
    for (int month = 1; month <= 12; ++month) {
        const float mean_wet_day = pcp_stat(month, 1, sub);
        if (idist == 0) {
            const float skew = pcp_stat(month, 3, sub);
            const float skew_sixth = skew / 6.0f;
            const float deviation = pcp_stat(month, 2, sub);
            const float* month_deviates = deviates + (month - 1) * correction_draws;
            float amount_sum = 0.0f;
            for (int draw = 0; draw < correction_draws; ++draw) {
                const float shifted = (month_deviates[draw] - skew_sixth) * skew_sixth + 1.0f;
                const float cube = shifted * shifted * shifted;
                float amount = (cube - 1.0f) * 2.0f / skew * deviation + mean_wet_day;
                if (amount < 0.01f) amount = 0.01f;
                amount_sum += amount;
            }
            pcf(month, sub) = amount_sum > 0.0f ? 1000.0f * mean_wet_day / amount_sum : 1.0f;
        }
        amp_r(month, sub) =
            peak_half_hour_fraction(smoothed_peak[month - 1], mean_wet_day, wet_days[month - 1], record_years);
    }

    // Rainfall region of the urban build-up regressions.
    if (year_pcp > 508.0f) ireg(sub) = 2;
    if (year_pcp > 1016.0f) ireg(sub) = 3;

    // Initial soil water as a fraction of field capacity: the basin's, or one
    // that grows with the yearly rainfall.
    const float start_water =
        ffcb > 0.0f ? ffcb : year_pcp / (year_pcp + std::exp(9.043f - 0.002135f * year_pcp));

    for (int k = 1; k <= hrutot(sub); ++k) {
        ihru = nhru + k;
        for (int layer = 1; layer <= sol_nly(ihru); ++layer) sol_tmp(layer, ihru) = start_temperature;
        ffc(ihru) = start_water;
        dormhr(ihru) = dormancy;
    }
    ihru = nhru + hrutot(sub);

    io::close(wgn_unit);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readwgn_() { tavisk::readwgn(); }
