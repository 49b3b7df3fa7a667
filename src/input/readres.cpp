// The reservoir file of reservoir `i`: spillway geometry, initial storage and
// sediment, the outflow method with its monthly limits, targets and
// withdrawals, and the measured outflows of methods 1 and 3.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <span>
#include <string>

#include "input/checked_records.hpp"
#include "input/input.hpp"
#include "input/input_errors.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;
using input_records::CheckedRecords;
using input_records::skip_heading;

namespace {

constexpr int reservoir_unit = 105;
constexpr int monthly_outflow_unit = 101;
constexpr int daily_outflow_base = 350;
constexpr float seconds_per_day = 86400.0f;

// Six monthly values of a reservoir's row (months `first` to `first` + 5).
void read_half_year(CheckedRecords& records, FArray<float, 2>& table, int first, int reservoir) {
    float months[6];
    for (int month = 0; month < 6; ++month) months[month] = table(first + month, reservoir);
    records.values(std::span<float>(months));
    for (int month = 0; month < 6; ++month) table(first + month, reservoir) = months[month];
}

// Measured mean outflows of each month, m3/s, one record of twelve a year from
// the first simulated year on, into m3 per day.
void read_monthly_outflows(int reservoir) {
    skip_heading(monthly_outflow_unit);
    const int years = std::min<int>(nbyr + 2, res_out.extent(3));
    for (int year = 1; year <= years; ++year) {
        // A value the record does not reach stays unset, so that a record cut
        // short by the end of the file keeps, converted, the months it gives.
        float months[12];
        std::fill(std::begin(months), std::end(months), std::numeric_limits<float>::quiet_NaN());
        const int status = io::read_list_status(monthly_outflow_unit, std::span<float>(months));
        if (status > 0) {
            input_errors::note_passed_over(monthly_outflow_unit);
            continue;
        }
        for (int month = 1; month <= 12; ++month)
            if (!std::isnan(months[month - 1])) res_out(reservoir, month, year) = months[month - 1] * seconds_per_day;
        if (status == io::iostat_end) break;
    }
    io::close(monthly_outflow_unit);
}

// Where each reservoir read since the configuration started gave its
// subbasin: file and line.
struct SubbasinRecord {
    std::string file;
    long line;
};
std::map<int, SubbasinRecord> subbasin_records;

}  // namespace

namespace detail {

// The reservoir takes its rain, evaporation and air temperature from its
// subbasin and gives it its seepage: the subbasin must be one that the
// configuration holds, or the reservoir would work on an empty subbasin slot.
void require_reservoir_subbasins(int subbasins) {
    for (const auto& [reservoir, record] : subbasin_records)
        if (res_sub(reservoir) > subbasins)
            stop_run("tavisk: " + record.file + " line " + std::to_string(record.line) +
                         ": the subbasin of the reservoir RES_SUB is " + std::to_string(res_sub(reservoir)) +
                         ", but the configuration has " + std::to_string(subbasins) + " subbasins",
                     2);
}

void forget_reservoir_subbasins() { subbasin_records.clear(); }

}  // namespace detail

void readres() {
    const int reservoir = i;
    float particle_size = 0.0f;
    Text<13> monthly_file;
    Text<13> daily_file;

    // Every record is optional.
    CheckedRecords records(reservoir_unit);
    records.heading();
    records.values(res_sub(reservoir));
    const long subbasin_line = io::record_number(reservoir_unit);
    records.values(mores(reservoir));
    records.values(iyres(reservoir));
    records.values(res_esa(reservoir));
    records.values(res_evol(reservoir));
    records.values(res_psa(reservoir));
    records.values(res_pvol(reservoir));
    records.values(res_vol(reservoir));
    const long volume_line = io::record_number(reservoir_unit);
    // A lake cannot start with less than no water: its surface area, a power
    // of the volume, would have no value.
    if (!records.ended() && res_vol(reservoir) < 0.0f) {
        char volume[32];
        std::snprintf(volume, sizeof volume, "%g", static_cast<double>(res_vol(reservoir)));
        input_errors::stop_at_record(reservoir_unit,
                                     std::string("the initial volume RES_VOL is ") + volume +
                                         " (10^4 m3): it must not be negative",
                                     volume_line);
    }
    records.values(res_sed(reservoir));
    records.values(res_nsed(reservoir));
    records.values(particle_size);
    records.values(res_k(reservoir));
    records.values(iresco(reservoir));
    const long method_line = io::record_number(reservoir_unit);
    // Outflow methods 0 to 4; any other would release nothing but the
    // minimum outflow, and the reservoir would store its water above the
    // emergency spillway without end.
    if (!records.ended() && (iresco(reservoir) < 0 || iresco(reservoir) > 4))
        input_errors::stop_at_record(reservoir_unit,
                                     "the outflow method IRESCO is " + std::to_string(iresco(reservoir)) +
                                         ": it must be 0 (uncontrolled spillway), 1 (measured monthly outflow), 2 "
                                         "(monthly target storage), 3 (measured daily outflow) or 4 (target as a "
                                         "fraction of the principal volume)",
                                     method_line);
    records.heading();
    read_half_year(records, oflowmx, 1, reservoir);
    records.heading();
    read_half_year(records, oflowmx, 7, reservoir);
    records.heading();
    read_half_year(records, oflowmn, 1, reservoir);
    records.heading();
    read_half_year(records, oflowmn, 7, reservoir);
    records.values(res_rr(reservoir));
    records.fixed("(a)", monthly_file);
    if (records.last_status() == 0) input_errors::warn_if_name_cut(reservoir_unit, 1, monthly_file);
    records.values(iflod1r(reservoir));
    records.values(iflod2r(reservoir));
    records.values(ndtargr(reservoir));
    records.heading();
    read_half_year(records, starg, 1, reservoir);
    records.heading();
    read_half_year(records, starg, 7, reservoir);
    records.fixed("(a)", daily_file);
    if (records.last_status() == 0) input_errors::warn_if_name_cut(reservoir_unit, 1, daily_file);
    records.heading();
    read_half_year(records, wuresn, 1, reservoir);
    records.heading();
    read_half_year(records, wuresn, 7, reservoir);
    records.values(wurtnf(reservoir));
    // The share of the consumptive use that returns to the outflow: outside 0
    // to 1 the use would take more than it withdraws, or return water that
    // was never taken.
    if (!records.ended() && !(0.0f <= wurtnf(reservoir) && wurtnf(reservoir) <= 1.0f)) {
        char share[32];
        std::snprintf(share, sizeof share, "%g", static_cast<double>(wurtnf(reservoir)));
        input_errors::stop_at_record(reservoir_unit,
                                     std::string("the returning share of the consumptive use WURTNF is ") + share +
                                         ": it must lie within 0 and 1");
    }
    records.values(evrsv(reservoir));
    records.values(oflowmn_fps(reservoir));
    records.values(starg_fps(reservoir));

    if (res_sub(reservoir) < 1) res_sub(reservoir) = 1;
    // Checked once the configuration has numbered all its subbasins.
    subbasin_records[reservoir] = {io::file_name(reservoir_unit), subbasin_line};
    if (ndtargr(reservoir) < 1) ndtargr(reservoir) = 15;
    // Median particle size of the sediment, micrometres.
    if (particle_size <= 0.0f) particle_size = 10.0f;

    // Spillway volumes, still in 10^4 m3: a reservoir without spillway
    // volumes gets a large principal volume, and the emergency spillway lies
    // above the principal one.
    if (res_pvol(reservoir) + res_evol(reservoir) <= 0.0f) {
        if (res_pvol(reservoir) <= 0.0f) res_pvol(reservoir) = 60000.0f;
    } else if (res_pvol(reservoir) <= 0.0f) {
        res_pvol(reservoir) = 0.9f * res_evol(reservoir);
    }
    if (res_evol(reservoir) <= 0.0f) res_evol(reservoir) = 1.11f * res_pvol(reservoir);
    // Surface areas, ha, from the principal volume in 10^4 m3.
    if (res_psa(reservoir) <= 0.0f) res_psa(reservoir) = 0.08f * res_pvol(reservoir);
    if (res_esa(reservoir) <= 0.0f) res_esa(reservoir) = 1.5f * res_psa(reservoir);
    // The initial storage lies at most a tenth of the way from the principal
    // to the emergency spillway.
    const float highest_start = res_pvol(reservoir) + 0.1f * (res_evol(reservoir) - res_pvol(reservoir));
    if (res_vol(reservoir) > highest_start) res_vol(reservoir) = highest_start;
    if (evrsv(reservoir) <= 0.0f) evrsv(reservoir) = 0.6f;

    // Volumes from 10^4 m3 to m3, flow rates from m3/s to m3 per day and
    // sediment concentrations from mg/L to t/m3.
    res_evol(reservoir) = res_evol(reservoir) * 10000.0f;
    res_pvol(reservoir) = res_pvol(reservoir) * 10000.0f;
    res_vol(reservoir) = res_vol(reservoir) * 10000.0f;
    res_rr(reservoir) = res_rr(reservoir) * seconds_per_day;
    res_sed(reservoir) = res_sed(reservoir) * 0.000001f;
    res_nsed(reservoir) = res_nsed(reservoir) * 0.000001f;
    for (int month = 1; month <= 12; ++month) {
        wuresn(month, reservoir) = wuresn(month, reservoir) * 10000.0f;
        starg(month, reservoir) = starg(month, reservoir) * 10000.0f;
        oflowmx(month, reservoir) = oflowmx(month, reservoir) * seconds_per_day;
        oflowmn(month, reservoir) = oflowmn(month, reservoir) * seconds_per_day;
    }

    // Outflow method 4 gives its target storage and minimum outflow as
    // fractions of the principal volume.
    if (starg_fps(reservoir) < 0.000001f) starg_fps(reservoir) = 1.0f;
    starg_fps(reservoir) = starg_fps(reservoir) * res_pvol(reservoir);
    oflowmn_fps(reservoir) = oflowmn_fps(reservoir) * res_pvol(reservoir);

    // Method 3 reads its measured outflow day by day from a file that stays
    // open for the run.
    if (iresco(reservoir) == 3) {
        caps(daily_file);
        detail::require_unit_without_inlet(daily_outflow_base + reservoir, daily_file.trimmed(),
                                           "the measured outflow file");
        io::open_input(daily_outflow_base + reservoir, daily_file.trimmed());
        skip_heading(daily_outflow_base + reservoir);
    }

    wshd_resfr = wshd_resfr + 1.0f;
    wshd_resv = wshd_resv + res_vol(reservoir);
    wshd_ressed = wshd_ressed + res_vol(reservoir) * res_sed(reservoir);

    // Surface area (ha) = br1 * volume (m3) ^ br2, through the two spillway
    // levels; the exponent stays at most 0.9.
    if (!(res_esa(reservoir) - res_psa(reservoir) > 0.0f) || !(res_evol(reservoir) - res_pvol(reservoir) > 0.0f)) {
        br2(reservoir) = 0.9f;
        br1(reservoir) = res_psa(reservoir) / std::pow(res_pvol(reservoir), 0.9f);
    } else {
        float volume_span = std::log10(res_evol(reservoir)) - std::log10(res_pvol(reservoir));
        if (volume_span <= 0.0001f) volume_span = 0.001f;
        br2(reservoir) = (std::log10(res_esa(reservoir)) - std::log10(res_psa(reservoir))) / volume_span;
        if (br2(reservoir) > 0.9f) {
            br2(reservoir) = 0.9f;
            br1(reservoir) = res_psa(reservoir) / std::pow(res_pvol(reservoir), 0.9f);
        } else {
            br1(reservoir) = res_esa(reservoir) / std::pow(res_evol(reservoir), br2(reservoir));
        }
    }

    sed_stlr(reservoir) = std::exp(-0.184f * particle_size);

    if (iresco(reservoir) == 1) {
        caps(monthly_file);
        io::open_input(monthly_outflow_unit, monthly_file.trimmed());
        read_monthly_outflows(reservoir);
    }

    io::close(reservoir_unit);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readres_() { tavisk::readres(); }
