// One scenario: the year loop, the day loop inside it and the year-end
// processing of every HRU.
#include <algorithm>
#include <cstdint>
#include <string>

#include "land/land.hpp"
#include "output/output.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/stop.hpp"
#include "services/services.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"
#include "weather/weather.hpp"

namespace tavisk {
using namespace tavisk::parm;

namespace {
constexpr int stdio_unit = 9999;
// Class of the crop database for trees, which age from year to year.
constexpr int trees = 7;
// Days of the rolling window of the water-table process.
constexpr int window_days = 30;
}  // namespace

namespace detail {

void simulated_days(std::int32_t year_of_run, std::int32_t& first_day, std::int32_t& last_day) {
    first_day = year_of_run == 1 && idaf > 0 ? idaf : 1;
    last_day = year_of_run == nbyr && idal > 0 ? idal : 366 - leapyr;
}

void forecast_switch() {
    ffcst = 1;
    // Each forecast scenario draws its own weather: the cycling code differs
    // by the scenario number.
    igen += iscen;
    pcpsim = 2;
    tmpsim = 2;
    rhsim = 2;
    slrsim = 2;
    wndsim = 2;
    gcycl();
    for (std::int32_t sub = 1; sub <= subtot; ++sub) {
        const std::int32_t region = fcst_reg(sub) < 1 ? 1 : fcst_reg(sub);
        if (region > ftmpmx.extent(2))
            stop_run("tavisk: subbasin " + std::to_string(sub) + " takes the weather statistics of forecast region " +
                         std::to_string(region) + ", but the forecast tables hold regions 1 to " +
                         std::to_string(ftmpmx.extent(2)) + " only",
                     2);
        for (int month = 1; month <= 12; ++month) {
            tmpmx(month, sub) = ftmpmx(month, region);
            tmpmn(month, sub) = ftmpmn(month, region);
            tmpstdmx(month, sub) = ftmpstdmx(month, region);
            tmpstdmn(month, sub) = ftmpstdmn(month, region);
            for (int kind = 1; kind <= 3; ++kind) pcp_stat(month, kind, sub) = fpcp_stat(month, kind, region);
            // The fraction of wet days (third kind) stays the subbasin's own.
            pr_w(1, month, sub) = fpr_w(1, month, region);
            pr_w(2, month, sub) = fpr_w(2, month, region);
        }
    }
}

void year_end_of_hrus() {
    for (std::int32_t j = 1; j <= nhru; ++j) {
        if (biomix(j) > 0.001f) tillmix(j, biomix(j));

        const std::int32_t old_year = nro(j);
        const std::int32_t old_slot = icr(j);
        const std::int32_t plant = idplt(old_year, old_slot, j);
        if (plant > 0 && idc(plant) == trees) curyr_mat(j) = std::min(curyr_mat(j) + 1, mat_yrs(plant));

        nro(j) += 1;
        if (nro(j) > nrot(j)) nro(j) = 1;
        icr(j) = 1;
        ncut(j) = 1;
        ntil(j) = 1;
        icnop(j) = 1;

        const std::int32_t new_year = nro(j);
        if (igro(j) == 1) {
            // North of the equator the growing season restarts with the
            // calendar year; south of it a plant growing at the year end is
            // in the middle of its season and keeps its heat units.
            if (sub_lat(hru_sub(j)) > 0.0f) {
                phuacc(j) = 0.0f;
                laimxfr(j) = 0.0f;
                hvstiadj(j) = 0.0f;
            }
            phu_plt(new_year, 1, j) = phu_plt(old_year, old_slot, j);
            idplt(new_year, 1, j) = idplt(old_year, old_slot, j);
            hi_targ(new_year, 1, j) = hi_targ(old_year, old_slot, j);
            ncrops(old_year, old_slot, j) += 1;
        }

        // Running mean of the nitrogen in the yield of each crop slot.
        const float years = static_cast<float>(curyr);
        for (std::int32_t slot = 1; slot <= mcr; ++slot)
            tnylda(new_year, slot, j) = (tnylda(new_year, slot, j) * years + tnyld(new_year, slot, j)) / (years + 1.0f);
    }
}

}  // namespace detail

void simulate() {
    for (std::int32_t year = 1; year <= nbyr; ++year) {
        curyr = year;
        io::write_fmt(stdio_unit, "(1x,' Executing year ',i4)", curyr);
        sim_inityr();
        std3();

        leapyr = detail::leap_year_flag(iyr);
        std::int32_t last_day = 0;
        detail::simulated_days(curyr, id1, last_day);
        iida = id1;
        xmon();

        std::int32_t day = id1;
        for (; day <= last_day; ++day) {
            i = day;
            sim_initday();
            if (iyr == fcstyr && i == fcstday) detail::forecast_switch();
            nd_30 += 1;
            if (nd_30 > window_days) nd_30 = 1;
            dtot += 1.0f;
            if (curyr > nyskip) ndmo(i_mo) += 1;

            clicon();
            command();

            if (curyr > nyskip) {
                writed();
                if (isol == 1) soil_write();
                iida = i + 1;
                xmon();
                writem();
            } else {
                iida = i + 1;
                xmon();
            }
            // A run asked to end (by a signal) stops between two days, when
            // the day's rows are written whole.
            if (stop_requested() != 0)
                stop_on_request("day " + std::to_string(i) + " of " + std::to_string(iyr));
        }
        i = day;

        detail::year_end_of_hrus();
        iyr += 1;
    }
    curyr = std::max(nbyr, 0) + 1;
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void simulate_() { tavisk::simulate(); }
