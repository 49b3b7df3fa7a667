// Water and sediment balance of a reservoir for one day: precipitation on
// the surface, evaporation and seepage, the outflow by the reservoir's method
// within its monthly limits, consumptive use, and the settling of sediment
// towards the normal concentration.
#include <algorithm>
#include <cmath>
#include <string>

#include "input/input_errors.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/text.hpp"
#include "platform/units.hpp"
#include "routing/routing.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

constexpr int daily_outflow_base = 350;
constexpr int warning_unit = 1;  // "input.std"

// Surface area, ha, of reservoir j holding a volume, m3. An empty reservoir
// has no surface (and no power of 0 that a negative exponent would make
// infinite).
float surface_area(int j, float volume) { return volume > 0.0f ? br1(j) * std::pow(volume, br2(j)) : 0.0f; }

bool in_flood_season(int j, int month) {
    const int first = iflod1r(j);
    const int last = iflod2r(j);
    if (first < last) return month > first && month < last;
    return month > first || month < last;
}

// The day's mean outflow from the measured daily file, m3/s. The field is
// read as "(f8.2)", so a value written without a decimal point takes its last
// two digits as decimals; that is kept for the files written for it, but each
// such field is reported in "input.std" since it is most often a slip.
float measured_daily_outflow(int j) {
    const int unit = daily_outflow_base + j;
    Text<8> field;
    io::read_fmt(unit, "(a8)", field);
    float value = 0.0f;
    if (io::read_internal(std::string_view(field.chars, 8), "(f8.2)", value) != io::iostat_ok)
        input_errors::refuse_record(unit, "expected the day's outflow, m3/s, as a real number in columns 1-8");
    // The field is read from a text, as the classic runtime reads it: "NaN"
    // and "Inf" read as such.
    if (!std::isfinite(value))
        input_errors::refuse_record(unit, "expected the day's outflow, m3/s, as a finite number in columns 1-8");
    bool blank = true;
    bool point = false;
    for (char c : field.chars) {
        if (c != ' ') blank = false;
        if (c == '.') point = true;
    }
    if (!blank && !point) {
        const std::string line = std::to_string(io::record_number(unit));
        io::write_list(warning_unit, "WARNING: " + io::file_name(unit) + " line " + line + ": outflow \"" +
                                         std::string(field.chars, 8) + "\" has no decimal point and reads as " +
                                         io::write_internal("(f10.2)", value) + " m3/s");
    }
    return value;
}

}  // namespace

void res() {
    const int j = inum1;
    const float start_volume = res_vol(j);
    const float start_concentration = res_sed(j);
    ressa = surface_area(j, start_volume);

    resev = evrsv(j) * 10.0f * pet_day * ressa;
    ressep = res_k(j) * ressa * 240.0f;
    respcp = ressa * sub_subp(res_sub(j)) * 10.0f;

    float v = respcp + start_volume + resflwi - resev - ressep;
    res_vol(j) = v;

    resflwo = 0.0f;
    switch (iresco(j)) {
        case 0: {  // uncontrolled spillways
            if (v > res_pvol(j)) {
                float controlled = 0.0f;
                if (v > res_evol(j)) {
                    resflwo = v - res_evol(j);
                    controlled = res_evol(j) - res_pvol(j);
                } else {
                    controlled = v - res_pvol(j);
                }
                resflwo += std::min(controlled, res_rr(j));
            }
            break;
        }
        case 1:  // measured monthly outflow
            resflwo = res_out(j, i_mo, curyr);
            break;
        case 2: {  // target storage
            float target = starg(i_mo, j);
            if (target <= 0.0f) {
                if (in_flood_season(j, i_mo)) {
                    target = res_evol(j);
                } else {
                    const int s = res_sub(j);
                    const float f = sub_sw(s) / sub_sumfc(s);
                    const float g = (std::isnan(f) || f > 1.0f) ? 0.0f : (1.0f - f) * 0.5f;
                    target = res_pvol(j) + (res_evol(j) - res_pvol(j)) * g;
                }
            }
            if (v > target) resflwo = (v - target) / static_cast<float>(ndtargr(j));
            break;
        }
        case 3:  // measured daily outflow
            resflwo = 86400.0f * measured_daily_outflow(j);
            break;
        case 4: {  // target as a share of the principal volume
            const float target = starg_fps(j);
            if (v > target) resflwo = (v - target) / static_cast<float>(ndtargr(j));
            resflwo = std::max(resflwo, oflowmn_fps(j));
            break;
        }
        default: break;
    }

    if (v < 0.001f) {
        // The reservoir runs dry: the deficit comes off the seepage, then
        // the evaporation. Nothing is left to release, and the water leaves
        // by the air and the bottom only: the sediment it held and the day's
        // inflow sediment stay on the bottom, counted as deposited.
        ressep += v;
        res_vol(j) = 0.0f;
        if (ressep < 0.0f) {
            resev += ressep;
            ressep = 0.0f;
        }
        res_sed(j) = 0.0f;
        resflwo = 0.0f;
        ressedc = start_volume * start_concentration + ressedi;
    } else {
        if (ressedi < 0.000001f) ressedi = 0.0f;
        float c = std::max(0.0f, (start_volume * start_concentration + ressedi) / v);
        resflwo = std::max(resflwo, oflowmn(i_mo, j));
        if (resflwo > oflowmx(i_mo, j) && oflowmx(i_mo, j) > 0.0f) resflwo = oflowmx(i_mo, j);
        const float before_release = v;
        v -= resflwo;
        if (v < 0.0f) {
            resflwo = before_release;
            v = 0.0f;
        }
        float use = wuresn(i_mo, j);
        v -= use;
        if (v < 0.0f) {
            use += v;
            v = 0.0f;
        }
        resflwo += use * wurtnf(j);
        // What consumptive use does not return leaves the reservoir besides
        // its outflow; the closing balance takes it out.
        wshd_res_withdrawn += use * (1.0f - wurtnf(j));
        res_vol(j) = v;

        if (c < 0.000001f) c = 0.0f;
        if (c > res_nsed(j)) c = (c - res_nsed(j)) * sed_stlr(j) + res_nsed(j);
        res_sed(j) = c;
        ressedo = resflwo * c;
        ressedc = start_volume * start_concentration + ressedi - ressedo - c * v;
    }
    ressa = surface_area(j, res_vol(j));
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void res_() { tavisk::res(); }
