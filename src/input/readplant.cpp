// The crop database: growth parameters of every crop and land cover, and the
// shape coefficients of the S-curves of leaf-area development and nutrient
// uptake that plant growth uses.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "input/checked_records.hpp"
#include "input/input.hpp"
#include "input/input_errors.hpp"
#include "platform/export.hpp"
#include "platform/intrinsics.hpp"
#include "platform/io.hpp"
#include "platform/units.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;
using input_records::check_database_number;
using input_records::DatabaseRecords;

namespace {

constexpr int crop_unit = 104;
constexpr int input_summary_unit = 1;  // "input.std"

// A crop whose points give no curve: a shared database may hold such an
// entry for a crop that no project plants, so the entry is kept with its
// curve coefficients at 0 and a warning; a project that plants it stops at
// the planting (see crop_without_curves).
void refuse_curves(int slot, long line, const std::string& reason) {
    const std::string where = io::file_name(crop_unit) + " line " + std::to_string(line);
    if (crop_nocurve(slot) == 0) crop_nocurve(slot) = static_cast<std::int32_t>(line);
    if (io::is_open(input_summary_unit))
        io::write_fmt(input_summary_unit, "(a)",
                      "WARNING: " + where + ": " + reason +
                          "; its growth curves are set to 0 and a project that plants it stops");
}
// Ambient CO2 concentration, ppmv, of the radiation-use efficiency bio_e.
constexpr float ambient_co2 = 330.0f;

// True when the S-curve y = x / (x + exp(a - b x)) passes through both
// points: each needs x above 0 and y strictly between 0 and 1, and the two x
// must differ.
bool curve_exists(float x1, float y1, float x2, float y2) {
    return x1 > 0.0f && x2 > 0.0f && x1 != x2 && y1 > 0.0f && y1 < 1.0f && y2 > 0.0f && y2 < 1.0f;
}

std::string format_number(float x) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(x));
    return text;
}

std::string format_point(float x, float y) { return "(" + format_number(x) + ", " + format_number(y) + ")"; }

std::string crop_label(int number, const Text<4>& code) {
    return "crop " + std::to_string(number) + " (" + std::string(code.trimmed()) + ")";
}

// The nutrient fractions of a crop's biomass at emergence (1), half maturity
// (2) and maturity (3) fall as the crop matures. The fraction is modelled as
// (f1 - f3) (1 - x / (x + exp(a - b x))) + f3 of the heat-unit fraction x, with
// the curve through 1 - (f2 - f3)/(f1 - f3) at half maturity and close to 1 at
// maturity. The fractions are nudged apart as little as needed first.
bool fit_uptake_curve(FArray<float, 2>& fractions, int slot, FArray<float, 1>& shape1, FArray<float, 1>& shape2,
                      long line, const std::string& label, const char* nutrient) {
    if (fractions(1, slot) - fractions(2, slot) < 0.0001f) fractions(2, slot) = fractions(1, slot) - 0.0001f;
    if (fractions(2, slot) - fractions(3, slot) < 0.0001f) fractions(3, slot) = 0.75f * fractions(3, slot);
    const float span = fractions(1, slot) - fractions(3, slot);
    shape1(slot) = 0.0f;
    shape2(slot) = 0.0f;
    // Equal fractions at emergence and maturity (all three 0, say) need no
    // curve: the span it scales is 0, so the fraction is f3 all season.
    if (span == 0.0f) return true;
    const float y_half = 1.0f - (fractions(2, slot) - fractions(3, slot)) / span;
    const float y_mature = 1.0f - 0.00001f / span;
    if (!curve_exists(0.5f, y_half, 1.0f, y_mature)) {
        refuse_curves(slot, line,
                      label + ": the " + nutrient + " fractions " + format_number(fractions(1, slot)) + ", " +
                          format_number(fractions(2, slot)) + " and " + format_number(fractions(3, slot)) +
                          " (emergence, half maturity, maturity) do not fall from emergence to maturity");
        return false;
    }
    ascrv(y_half, y_mature, 0.5f, 1.0f, shape1(slot), shape2(slot));
    return true;
}

}  // namespace

void readplant() {
    DatabaseRecords records(crop_unit);
    for (;;) {
        std::int32_t number = 0;
        Text<4> code;
        std::int32_t land_class = 0;
        float growth[10] = {};
        float temperatures_and_nutrients[10] = {};
        float stress_and_cover[10] = {};
        float trees[5] = {};

        if (!records.values("the first record of a crop entry does not hold a crop number, a code and a "
                            "land-cover class",
                            number, code, land_class))
            break;
        const long first_line = io::record_number(crop_unit);
        if (!records.values("the second record of a crop entry does not hold 10 numbers", std::span<float>(growth)))
            break;
        const long growth_line = io::record_number(crop_unit);
        if (!records.values("the third record of a crop entry does not hold 10 numbers",
                            std::span<float>(temperatures_and_nutrients)))
            break;
        const long nutrient_line = io::record_number(crop_unit);
        if (!records.values("the fourth record of a crop entry does not hold 10 numbers",
                            std::span<float>(stress_and_cover)))
            break;
        if (!records.fixed("(5f8.3)", "the fifth record of a crop entry does not hold 5 numbers in columns 1-40",
                           std::span<float>(trees)))
            break;

        if (number < 1) break;
        check_database_number(crop_unit, first_line, number, bio_e.extent(1), cpnm.capacity, "crop");
        const int slot = number;
        const std::string label = crop_label(number, code);

        cpnm(slot) = code;
        idc(slot) = land_class;
        bio_e(slot) = growth[0];
        hvsti(slot) = growth[1];
        blai(slot) = growth[2];
        const float season_1 = growth[3];
        const float leaf_area_1 = growth[4];
        const float season_2 = growth[5];
        const float leaf_area_2 = growth[6];
        dlai(slot) = growth[7];
        chtmx(slot) = growth[8];
        rdmx(slot) = growth[9];
        t_opt(slot) = temperatures_and_nutrients[0];
        t_base(slot) = temperatures_and_nutrients[1];
        cnyld(slot) = temperatures_and_nutrients[2];
        cpyld(slot) = temperatures_and_nutrients[3];
        for (int stage = 1; stage <= 3; ++stage) {
            pltnfr(stage, slot) = temperatures_and_nutrients[3 + stage];
            pltpfr(stage, slot) = temperatures_and_nutrients[6 + stage];
        }
        wsyf(slot) = stress_and_cover[0];
        float minimum_c = stress_and_cover[1];
        gsi(slot) = stress_and_cover[2];
        const float deficit_point = stress_and_cover[3];
        const float conductance_fraction = stress_and_cover[4];
        wavp(slot) = stress_and_cover[5];
        float elevated_co2 = stress_and_cover[6];
        const float elevated_efficiency = stress_and_cover[7];
        rsdco_pl(slot) = stress_and_cover[8];
        alai_min(slot) = stress_and_cover[9];
        bio_leaf(slot) = trees[0];
        mat_yrs(slot) = ifix(trees[1]);
        bmx_trees(slot) = trees[2] * 1000.0f;
        ext_coef(slot) = trees[3];
        bm_dieoff(slot) = trees[4];

        if (bm_dieoff(slot) <= 0.000001f) bm_dieoff(slot) = 0.1f;
        if (ext_coef(slot) < 0.000001f) ext_coef(slot) = 0.65f;
        if (rsdco_pl(slot) < 0.000001f) rsdco_pl(slot) = rsdco;
        if (minimum_c <= 0.0f) minimum_c = 0.0f;
        if (minimum_c >= 1.0f) minimum_c = 1.0f;
        if (blai(slot) <= 0.0f) blai(slot) = 0.0f;
        if (blai(slot) >= 10.0f) blai(slot) = 10.0f;

        // A record number given twice keeps the later entry whole, its curves
        // included.
        crop_nocurve(slot) = 0;
        leaf1(slot) = 0.0f;
        leaf2(slot) = 0.0f;
        wac21(slot) = 0.0f;
        wac22(slot) = 0.0f;
        cvm(slot) = 0.0f;
        bio_n1(slot) = 0.0f;
        bio_n2(slot) = 0.0f;
        bio_p1(slot) = 0.0f;
        bio_p2(slot) = 0.0f;
        vpd2(slot) = 0.0f;

        // Open water and covers without biomass growth need no growth curves.
        if (bio_e(slot) <= 0.0f || code == "WATR") continue;

        const bool leaf_curve = curve_exists(season_1, leaf_area_1, season_2, leaf_area_2);
        if (leaf_curve)
            ascrv(leaf_area_1, leaf_area_2, season_1, season_2, leaf1(slot), leaf2(slot));
        else
            refuse_curves(slot, growth_line,
                          label + ": the leaf-area points " + format_point(season_1, leaf_area_1) + " and " +
                              format_point(season_2, leaf_area_2) +
                              " define no leaf-area curve: the season fractions must differ and be above 0, the "
                              "leaf-area fractions above 0 and below 1");

        // Radiation-use efficiency against CO2, through the ambient and the
        // elevated concentration; an elevated point equal to the ambient one
        // stands for a doubled concentration. The coefficients serve no
        // process, so an elevated point that gives no curve (a blank one)
        // leaves them 0.
        if (elevated_co2 == ambient_co2) elevated_co2 = 2.0f * ambient_co2;
        const float ambient_fraction = bio_e(slot) * 0.01f;
        const float elevated_fraction = elevated_efficiency * 0.01f;
        if (curve_exists(ambient_co2, ambient_fraction, elevated_co2, elevated_fraction))
            ascrv(ambient_fraction, elevated_fraction, ambient_co2, elevated_co2, wac21(slot), wac22(slot));

        // The cover factor of the soil-loss equation is carried as its logarithm.
        if (minimum_c < 0.0001f) minimum_c = 0.001f;
        cvm(slot) = std::log(minimum_c);

        if (fit_uptake_curve(pltnfr, slot, bio_n1, bio_n2, nutrient_line, label, "nitrogen"))
            (void)fit_uptake_curve(pltpfr, slot, bio_p1, bio_p2, nutrient_line, label, "phosphorus");
        // A crop that lacks one curve gets none: all its coefficients at 0.
        if (crop_nocurve(slot) != 0) {
            leaf1(slot) = leaf2(slot) = 0.0f;
            bio_n1(slot) = bio_n2(slot) = 0.0f;
            bio_p1(slot) = bio_p2(slot) = 0.0f;
        }

        // Stomatal conductance declines linearly above a vapour pressure
        // deficit of 1 kPa, to the given fraction at the given deficit. A
        // point at 1 kPa itself gives no slope: the conductance then does not
        // decline.
        const float deficit_above_one = deficit_point - 1.0f;
        if (deficit_above_one != 0.0f) vpd2(slot) = (1.0f - conductance_fraction) / deficit_above_one;
    }
    io::close(crop_unit);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readplant_() { tavisk::readplant(); }
