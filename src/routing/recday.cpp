// Point sources and inlets: the loads that enter the basin from outside the
// simulated land, read day by day (daily and hourly files, the sparse daily
// loads of the ORVE field-scale model) or taken from the monthly, yearly and
// constant tables read at set-up, into the command's storage location.
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "routing/routing.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

constexpr int hourly_base = 200;  // unit 200 + n of hourly file n
constexpr int daily_base = 555;   // unit 555 + n of daily file n
constexpr int orve_base = 112;    // unit 112 + n of ORVE file n
constexpr int input_std = 1;      // "input.std"

// The storage column of each of the 18 loads, in the order of the files and
// tables.
constexpr std::array<int, 18> load_columns = {2, 3, 4, 5, 6, 14, 15, 7, 16, 17, 13, 11, 12, 18, 19, 20, 21, 22};
// The columns of the ORVE loads: water, sediment, organic N, organic P,
// nitrate, mineral P.
constexpr std::array<int, 6> orve_columns = {2, 3, 4, 5, 6, 7};

void clear_location() {
    for (int column = 1; column <= mvaro; ++column) varoute(column, ihout) = 0.0f;
    if (ievent == 3)
        for (int hour = 1; hour <= 24; ++hour)
            for (int column = 1; column <= mvaro; ++column) hhvaroute(column, ihout, hour) = 0.0f;
}

// Hourly routing: each hour carries one 24th of every daily amount written,
// the bacteria included.
template <std::size_t N>
void spread_over_hours(const std::array<int, N>& columns) {
    if (ievent != 3) return;
    for (int hour = 1; hour <= 24; ++hour)
        for (const int column : columns) hhvaroute(column, ihout, hour) = varoute(column, ihout) / 24.0f;
}

void put_loads(const std::array<float, 18>& loads) {
    for (int k = 0; k < 18; ++k) varoute(load_columns[k], ihout) = loads[k];
}

// The loads of a file are read by their position in it. A record dated
// other than the day it serves means a missing or extra record earlier in
// the file: every later load is shifted. Written once per file.
void check_date(int unit, std::int32_t day, std::int32_t year, FArray<std::int32_t, 1>& warned, std::int32_t n) {
    if (day + year <= 0 || (day == i && year == iyr) || warned(n) != 0) return;
    warned(n) = 1;
    const std::string message = "WARNING: " + io::file_name(unit) + " line " +
                                std::to_string(io::record_number(unit)) + ": the record of day " + std::to_string(day) +
                                " of " + std::to_string(year) + " is read for day " + std::to_string(i) + " of " +
                                std::to_string(iyr) + "; the loads of this file are taken in the order of its records";
    io::write_fmt(input_std, "(a)", message);
}

// The held ORVE record of file n: the next one of the file, or, past its
// end, a date that never comes.
void read_orve_record(std::int32_t n) {
    const int unit = orve_base + n;
    const int status = io::read_list_status(unit, idapo(n), iypo(n), flodayo(n), seddayo(n), orgndayo(n),
                                            orgpdayo(n), no3dayo(n), minpdayo(n));
    if (status == io::iostat_end) {
        idapo(n) = 0;
        iypo(n) = std::numeric_limits<std::int32_t>::max();
        flodayo(n) = seddayo(n) = orgndayo(n) = orgpdayo(n) = no3dayo(n) = minpdayo(n) = 0.0f;
        return;
    }
    if (status != io::iostat_ok)
        stop_run("tavisk: " + io::file_name(unit) + " line " + std::to_string(io::record_number(unit)) +
                     ": expected the day of year, the year and six loads",
                 2);
}

// Whether the held record of ORVE file n is dated before today.
bool orve_record_past(std::int32_t n) { return iypo(n) < iyr || (iypo(n) == iyr && idapo(n) < i); }

}  // namespace

void recday() {
    clear_location();
    const std::int32_t n = inum1;
    const int unit = daily_base + n;
    std::int32_t day = 0, year = 0;
    std::array<float, 18> loads{};
    if (ifirstr(n) == 1) {
        ifirstr(n) = 0;
        // Forward to the first simulated day, or to an undated record.
        do {
            io::read_list(unit, day, year, std::span<float>(loads));
        } while (!(year == iyr && day == id1) && day + year > 0);
    } else {
        io::read_list(unit, day, year, std::span<float>(loads));
        check_date(unit, day, year, warned_daily, n);
    }
    put_loads(loads);
    spread_over_hours(load_columns);
}

void rechour() {
    clear_location();
    const std::int32_t n = inum1;
    const int unit = hourly_base + n;
    std::int32_t day = 0, year = 0, hour_read = 0;
    std::array<float, 18> loads{};
    for (int hour = 1; hour <= 24; ++hour) {
        if (hour == 1 && ifirsthr(n) == 1) {
            ifirsthr(n) = 0;
            do {
                io::read_list(unit, day, year, hour_read, std::span<float>(loads));
            } while (!(year == iyr && day == id1) && day + year > 0);
        } else {
            io::read_list(unit, day, year, hour_read, std::span<float>(loads));
            check_date(unit, day, year, warned_hourly, n);
        }
        // Record k of the day is hour k, whatever hour it names.
        for (int k = 0; k < 18; ++k) {
            const int column = load_columns[k];
            hhvaroute(column, ihout, hour) = loads[k];
            varoute(column, ihout) += loads[k];
        }
    }
}

void recmon() {
    clear_location();
    const std::int32_t n = inum1;
    const std::int32_t y = curyr;
    const std::int32_t m = i_mo;
    put_loads({flomon(n, y, m), sedmon(n, y, m), orgnmon(n, y, m), orgpmon(n, y, m), no3mon(n, y, m),
               nh3mon(n, y, m), no2mon(n, y, m), minpmon(n, y, m), cbodmon(n, y, m), disoxmon(n, y, m),
               chlamon(n, y, m), solpstmon(n, y, m), srbpstmon(n, y, m), bactpmon(n, y, m), bactlpmon(n, y, m),
               cmtl1mon(n, y, m), cmtl2mon(n, y, m), cmtl3mon(n, y, m)});
    spread_over_hours(load_columns);
}

void recyear() {
    clear_location();
    const std::int32_t n = inum1;
    const std::int32_t y = curyr;
    put_loads({floyr(n, y), sedyr(n, y), orgnyr(n, y), orgpyr(n, y), no3yr(n, y), nh3yr(n, y), no2yr(n, y),
               minpyr(n, y), cbodyr(n, y), disoxyr(n, y), chlayr(n, y), solpstyr(n, y), srbpstyr(n, y),
               bactpyr(n, y), bactlpyr(n, y), cmtl1yr(n, y), cmtl2yr(n, y), cmtl3yr(n, y)});
    spread_over_hours(load_columns);
}

void reccnst() {
    clear_location();
    const std::int32_t n = inum1;
    put_loads({flocnst(n), sedcnst(n), orgncnst(n), orgpcnst(n), no3cnst(n), nh3cnst(n), no2cnst(n), minpcnst(n),
               cbodcnst(n), disoxcnst(n), chlacnst(n), solpstcnst(n), srbpstcnst(n), bactpcnst(n), bactlpcnst(n),
               cmtl1cnst(n), cmtl2cnst(n), cmtl3cnst(n)});
    spread_over_hours(load_columns);
}

void orve_day() {
    clear_location();
    const std::int32_t n = inum1;
    if (ifirsto(n) == 1) {
        ifirsto(n) = 0;
        read_orve_record(n);
    }
    // The file holds only the days with loads. Records older than today
    // (before the first simulated day, or out of order) serve no day.
    while (orve_record_past(n)) read_orve_record(n);
    if (iypo(n) == iyr && idapo(n) == i) {
        varoute(2, ihout) = flodayo(n);
        varoute(3, ihout) = seddayo(n);
        varoute(4, ihout) = orgndayo(n);
        varoute(5, ihout) = orgpdayo(n);
        varoute(6, ihout) = no3dayo(n);
        varoute(7, ihout) = minpdayo(n);
        read_orve_record(n);
    }
    spread_over_hours(orve_columns);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void recday_() { tavisk::recday(); }
extern "C" TAVISK_EXPORT void rechour_() { tavisk::rechour(); }
extern "C" TAVISK_EXPORT void recmon_() { tavisk::recmon(); }
extern "C" TAVISK_EXPORT void recyear_() { tavisk::recyear(); }
extern "C" TAVISK_EXPORT void reccnst_() { tavisk::reccnst(); }
extern "C" TAVISK_EXPORT void orve_day_() { tavisk::orve_day(); }
