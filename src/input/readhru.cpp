// The general file of an HRU: area share, slope, overland and lateral flow,
// evaporation factors, pothole and drainage parameters.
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

constexpr int hru_unit = 108;

// Reads the next optional record into `target`: false at the end of the file;
// a record that does not read as a number leaves the target as it was.
bool read_optional(float& target) {
    float value = target;
    const int status = io::read_list_status(hru_unit, value);
    if (status < 0) return false;
    if (status == 0) target = value;
    else input_errors::note_passed_over(hru_unit);
    return true;
}

bool skip_optional() {
    Text<1> ignored;
    return io::read_fmt_status(hru_unit, "(a)", ignored) >= 0;
}

}  // namespace

void readhru() {
    const int hru = ihru;
    skip_heading(hru_unit);
    io::read_list(hru_unit, hru_fr(hru));
    io::read_list(hru_unit, slsubbsn(hru));
    io::read_list(hru_unit, hru_slp(hru));
    io::read_list(hru_unit, ov_n(hru));
    io::read_list(hru_unit, lat_ttime(hru));
    io::read_list(hru_unit, lat_sed(hru));
    io::read_list(hru_unit, slsoil(hru));

    // From record 9 on every record is optional; the end of the file keeps
    // what the HRU had.
    float esco_read = 0.0f;
    float epco_read = 0.0f;
    const bool pothole = ipot(hru) == hru;
    long pot_fr_line = 0;
    [&] {
        if (!read_optional(canmx(hru))) return;
        if (!read_optional(esco_read)) return;
        if (!read_optional(epco_read)) return;
        if (!read_optional(rsdin(hru))) return;
        if (!read_optional(erorgn(hru))) return;
        if (!read_optional(erorgp(hru))) return;
        if (!read_optional(pot_fr(hru))) return;
        pot_fr_line = io::record_number(hru_unit);
        if (!read_optional(fld_fr(hru))) return;
        if (!read_optional(rip_fr(hru))) return;
        if (!skip_optional()) return;
        if (pothole) {
            if (!read_optional(pot_tile(hru))) return;
            if (!read_optional(pot_volx(hru))) return;
            if (!read_optional(pot_vol(hru))) return;
            if (!read_optional(pot_nsed(hru))) return;
            if (!read_optional(pot_no3l(hru))) return;
        } else {
            for (int record = 19; record <= 23; ++record)
                if (!skip_optional()) return;
        }
        if (!read_optional(dep_imp(hru))) return;
        if (!read_optional(tdrain(hru))) return;
        if (!read_optional(gdrain(hru))) return;
        if (!read_optional(ddrain(hru))) return;
        if (!read_optional(evpot(hru))) return;
        (void)read_optional(dis_stream(hru));
    }();

    // The share of the HRU's surface runoff that its pothole takes (its sign
    // is not used): more than all of it would leave the HRU negative runoff.
    if (pot_fr_line > 0 && std::fabs(pot_fr(hru)) > 1.0f) {
        char share[32];
        std::snprintf(share, sizeof share, "%g", static_cast<double>(pot_fr(hru)));
        input_errors::stop_at_record(hru_unit,
                                     std::string("the share of the surface runoff draining into the pothole POT_FR is ") +
                                         share + ": it must lie within -1 and 1",
                                     pot_fr_line);
    }

    // The compensation factors of the basin file hold unless the HRU gives its own.
    if (esco_read > 0.0001f) esco(hru) = esco_read;
    if (epco_read > 0.0001f) epco(hru) = epco_read;

    if (dep_imp(hru) <= 0.0f) dep_imp(hru) = depimp_bsn;
    if (ddrain(hru) <= 0.0f) ddrain(hru) = 1000.0f;
    if (tdrain(hru) <= 0.0f) tdrain(hru) = 24.0f;
    if (gdrain(hru) <= 0.0f) gdrain(hru) = 96.0f;
    if (hru_fr(hru) <= 0.0f) hru_fr(hru) = 0.0000001f;
    if (slsubbsn(hru) <= 0.0f) slsubbsn(hru) = 50.0f;
    if (hru_slp(hru) <= 0.0001f) hru_slp(hru) = 0.0001f;
    if (hru_slp(hru) >= 1.0f) hru_slp(hru) = 1.0f;
    if (slsoil(hru) <= 0.0f) slsoil(hru) = slsubbsn(hru);
    if (esco(hru) <= 0.0f) esco(hru) = 0.95f;
    if (!(0.0f < epco(hru) && epco(hru) <= 1.0f)) epco(hru) = 1.0f;
    if (evpot(hru) <= 0.0f) evpot(hru) = 0.5f;
    if (dis_stream(hru) <= 0.0f) dis_stream(hru) = 35.0f;

    // USLE topographic factor from slope length and steepness.
    const float slope = hru_slp(hru);
    const float s = std::sin(std::atan(slope));
    const float exponent = 0.6f * (1.0f - std::exp(-35.835f * slope));
    usle_ls(hru) = std::pow(slsubbsn(hru) / 22.128f, exponent) * (65.41f * s * s + 4.56f * s + 0.065f);

    hru_km(hru) = sub_km(i) * hru_fr(hru);
    hru_ha(hru) = 100.0f * hru_km(hru);
    lat_sed(hru) = lat_sed(hru) * 0.001f;

    // Pothole storages from mm over the HRU to m3.
    const float mm_to_m3 = 10.0f * hru_ha(hru);
    pot_vol(hru) = pot_vol(hru) * mm_to_m3;
    pot_volx(hru) = pot_volx(hru) * mm_to_m3;
    pot_tile(hru) = pot_tile(hru) * mm_to_m3;

    io::close(hru_unit);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readhru_() { tavisk::readhru(); }
