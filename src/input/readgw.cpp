// The groundwater file of an HRU: initial aquifer storages, groundwater flow
// parameters, nitrate and phosphorus of the aquifer.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "input/checked_records.hpp"
#include "input/input.hpp"
#include "input/input_errors.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/text.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;
using input_records::skip_heading;

namespace {

constexpr int gw_unit = 110;

// A real value as a message shows it.
std::string number_text(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Reads the next optional record into `target`: false at the end of the file;
// a record that does not read as a number leaves the target as it was.
bool read_optional(float& target) {
    float value = target;
    const int status = io::read_list_status(gw_unit, value);
    if (status < 0) return false;
    if (status == 0) target = value;
    else input_errors::note_passed_over(gw_unit);
    return true;
}

}  // namespace

void readgw() {
    const int hru = ihru;
    skip_heading(gw_unit);
    io::read_list(gw_unit, shallst(hru));
    io::read_list(gw_unit, deepst(hru));
    io::read_list(gw_unit, delay(hru));
    io::read_list(gw_unit, alpha_bf(hru));
    // A negative recession constant would grow the baseflow of a day beyond
    // the recharge and drive it negative.
    if (alpha_bf(hru) < 0.0f)
        input_errors::stop_at_record(gw_unit, "the baseflow recession constant ALPHA_BF is " + number_text(alpha_bf(hru)) +
                                                  ": it must not be negative");
    io::read_list(gw_unit, gwqmn(hru));
    io::read_list(gw_unit, gw_revap(hru));
    io::read_list(gw_unit, revapmn(hru));
    io::read_list(gw_unit, rchrg_dp(hru));
    // The deep share of the recharge; the shallow aquifer takes the rest,
    // which a share outside 0 to 1 would make negative or larger than the
    // recharge.
    if (!(0.0f <= rchrg_dp(hru) && rchrg_dp(hru) <= 1.0f))
        input_errors::stop_at_record(gw_unit, "the deep percolation fraction RCHRG_DP is " + number_text(rchrg_dp(hru)) +
                                                  ": it must lie within 0 and 1");

    float no3_halflife = 0.0f;
    if (read_optional(gwht(hru)) && read_optional(gw_spyld(hru)) && read_optional(shallst_n(hru)) &&
        read_optional(gwminp(hru)))
        (void)read_optional(no3_halflife);

    if (deepst(hru) <= 0.0f) deepst(hru) = 1000.0f;
    if (delay(hru) <= 0.000001f) delay(hru) = 1.0f;
    if (no3_halflife <= 0.0f) no3_halflife = 365.0f;

    // Daily recession, delay and nitrate decay factors.
    alpha_bfe(hru) = std::exp(-alpha_bf(hru));
    gw_delaye(hru) = std::exp(-1.0f / (delay(hru) + 0.000001f));
    gw_nloss(hru) = std::exp(-0.693f / no3_halflife);

    // The bank storage of the subbasin's reach takes the revap coefficient of
    // the HRU read last.
    ch_revap(i) = gw_revap(hru);

    // Nitrate of the shallow aquifer from mg/L to kg N/ha.
    shallst_n(hru) = shallst_n(hru) * shallst(hru) / 100.0f;

    io::close(gw_unit);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readgw_() { tavisk::readgw(); }
