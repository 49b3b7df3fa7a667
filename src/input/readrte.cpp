// The reach file: geometry, roughness, bed conductivity, erodibility and bank
// storage of the main channel of reach `i`.
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "input/checked_records.hpp"
#include "input/input.hpp"
#include "input/input_errors.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;
using input_records::CheckedRecords;
using input_records::skip_heading;

namespace {

constexpr int reach_unit = 103;

}  // namespace

namespace detail {

void require_channel_material_fraction(int unit, float value, std::string_view field, std::string_view nutrient) {
    if (!(value > 1.0f)) return;
    char shown[32];
    std::snprintf(shown, sizeof shown, "%g", static_cast<double>(value));
    const std::string n(nutrient);
    input_errors::stop_at_record(unit, std::string(field) + " is " + shown + ": the organic " + n +
                                           " content of eroded channel material is a mass fraction (kg of " + n +
                                           " per kg of material, so 1000 mg/kg is 0.001) and cannot be above 1");
}

}  // namespace detail

void readrte() {
    const int reach = i;

    // Records 1 to 8 must be present.
    skip_heading(reach_unit);
    io::read_list(reach_unit, ch_w(2, reach));
    // The channel's cross-section and travel times divide by its width and
    // depth: a reach without them cannot be routed.
    if (!(ch_w(2, reach) > 0.0f)) input_errors::stop_at_record(reach_unit, "the channel width CH_W2 must be above 0");
    io::read_list(reach_unit, ch_d(reach));
    if (!(ch_d(reach) > 0.0f)) input_errors::stop_at_record(reach_unit, "the channel depth CH_D must be above 0");
    io::read_list(reach_unit, ch_s(2, reach));
    io::read_list(reach_unit, ch_l2(reach));
    io::read_list(reach_unit, ch_n(2, reach));
    io::read_list(reach_unit, ch_k(2, reach));
    io::read_list(reach_unit, ch_erod(reach));

    CheckedRecords optional(reach_unit);
    optional.values(ch_cov(reach));
    optional.values(ch_wdr(reach));
    optional.values(alpha_bnk(reach));
    optional.values(icanal(reach));
    optional.values(ch_onco(reach));
    detail::require_channel_material_fraction(reach_unit, ch_onco(reach), "CH_ONCO", "N");
    optional.values(ch_opco(reach));
    detail::require_channel_material_fraction(reach_unit, ch_opco(reach), "CH_OPCO", "P");
    optional.values(ch_san(reach));
    optional.values(ch_sil(reach));
    optional.values(ch_cla(reach));
    optional.values(ch_veg(reach));
    optional.values(ch_rcur(reach));
    optional.values(ch_ss(reach));
    optional.values(ch_fpr(reach));
    optional.values(ch_eqn(reach));
    optional.values(ch_crht(reach));
    // A file that ends before the monthly record has no monthly values.
    float erodibility_by_month[12] = {};
    optional.fixed("(12f6.2)", std::span<float>(erodibility_by_month));
    for (int month = 1; month <= 12; ++month) ch_erodmo(reach, month) = erodibility_by_month[month - 1];

    if (ch_erod(reach) <= 0.0f) ch_erod(reach) = 0.0f;
    if (ch_erod(reach) >= 1.0f) ch_erod(reach) = 1.0f;
    if (ch_s(2, reach) <= 0.0f) ch_s(2, reach) = 0.0001f;
    if (ch_n(2, reach) <= 0.01f) ch_n(2, reach) = 0.01f;
    if (ch_n(2, reach) >= 0.70f) ch_n(2, reach) = 0.70f;
    if (ch_l2(reach) <= 0.0f) ch_l2(reach) = 0.001f;
    if (ch_wdr(reach) <= 0.0f) ch_wdr(reach) = 3.5f;
    // Without monthly values the channel erodes alike in every month.
    float erodibility_sum = 0.0f;
    for (int month = 1; month <= 12; ++month) erodibility_sum += ch_erodmo(reach, month);
    if (erodibility_sum < 0.000001f)
        for (int month = 1; month <= 12; ++month) ch_erodmo(reach, month) = ch_erod(reach);
    if (ch_onco(reach) <= 0.0f) ch_onco(reach) = ch_onco_bsn;
    if (ch_opco(reach) <= 0.0f) ch_opco(reach) = ch_opco_bsn;

    // The channel as read bounds its down-cutting and is put back between
    // scenarios.
    ch_di(reach) = ch_d(reach);
    ch_li(reach) = ch_l2(reach);
    ch_si(reach) = ch_s(2, reach);
    ch_wi(reach) = ch_w(2, reach);

    io::close(reach_unit);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readrte_() { tavisk::readrte(); }
