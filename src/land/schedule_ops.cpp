// Conservation practices and parameter changes of an HRU that take effect on
// a calendar date: terraces, tile drains, contouring, filter strips, strip
// cropping, fire, grassed waterways and plant-parameter updates.
#include <cmath>
#include <cstdint>

#include "land/land.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/units.hpp"
#include "services/services.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace {

// Kinds of support practice, rows of `support_factor`.
constexpr std::int32_t terrace_kind = 1;
constexpr std::int32_t contour_kind = 2;
constexpr std::int32_t strip_kind = 3;

// A support practice puts its factor in force for its kind: a repeat of the
// kind replaces the kind's factor, different kinds work together and their
// factors multiply. The factor of the management file stands for the HRU's
// practice until a scheduled one takes its place. The product of the USLE
// factors is formed again from its parts, so that no factor is divided out
// that was not multiplied in.
void put_support_factor_in_force(HruIndex j, std::int32_t kind, float factor) {
    support_factor(kind, j) = factor;
    float product = 1.0f;
    for (std::int32_t k = terrace_kind; k <= strip_kind; ++k)
        if (support_factor(k, j) >= 0.0f) product *= support_factor(k, j);
    usle_p(j) = product;
    usle_mult(j) = rock(j) * usle_k(j) * usle_p(j) * usle_ls(j) * 11.8f;
}

void apply_practice(std::int32_t p, HruIndex j) {
    switch (mgt_ops(p, j)) {
    case 1: {  // terrace
        const float s = std::sin(std::atan(hru_slp(j)));
        const float m = 0.6f * (1.0f - std::exp(-35.835f * hru_slp(j)));
        usle_ls(j) = std::pow(terr_sl(p, j) / 22.128f, m) * (65.41f * s * s + 4.56f * s + 0.065f);
        put_support_factor_in_force(j, terrace_kind, terr_p(p, j));
        if (terr_cn(p, j) > 0.000001f) curno(terr_cn(p, j), j);
        break;
    }
    case 2:  // tile drain
        ddrain(j) = drain_d(p, j);
        gdrain(j) = drain_g(p, j);
        tdrain(j) = drain_t(p, j);
        dep_imp(j) = drain_idep(p, j);
        break;
    case 3:  // contour farming
        put_support_factor_in_force(j, contour_kind, cont_p(p, j));
        curno(cont_cn(p, j), j);
        break;
    case 4:  // filter strip
        filterw(j) = filt_w(p, j);
        break;
    case 5: {  // strip cropping
        curno(strip_cn(p, j), j);
        put_support_factor_in_force(j, strip_kind, strip_p(p, j));
        // The strips slow the overland flow: in the time of concentration
        // their overland flow time replaces the one in force, the HRU's own
        // or that of earlier strips. The HRU's own stays as it is: the
        // runoff's oxygen and the grassed waterway read it. A flat HRU
        // (slope 0) has no overland flow time by this formula and keeps the
        // one in force.
        if (hru_slp(j) > 0.0f) {
            const float overland = 0.0556f * std::pow(slsubbsn(j) * strip_n(p, j), 0.6f) / std::pow(hru_slp(j), 0.3f);
            const float in_force = strip_overland_time(j) >= 0.0f ? strip_overland_time(j) : t_ov(j);
            tconc(j) = tconc(j) - in_force + overland;
            strip_overland_time(j) = overland;
        }
        break;
    }
    case 6:  // fire
        curno(fire_cn(p, j), j);
        break;
    case 7: {  // grassed waterway
        ngrwat(j) = ngrwat(j) + 1;
        grwat_i(j) = gwati(p, j);
        grwat_a(j) = gwata(p, j);
        grwat_n(j) = gwatn(p, j);
        grwat_l(j) = gwatl(p, j);
        grwat_w(j) = gwatw(p, j);
        grwat_d(j) = gwatd(p, j);
        grwat_veg(j) = gwatveg(p, j);
        grwat_s(j) = gwats(p, j);
        grwat_spcon(j) = gwatspcon(p, j);
        // Channel flow time of the waterway; one without drainage area or
        // slope has none.
        const float below = std::pow(gwata(p, j), 0.125f) * std::pow(gwats(p, j), 0.375f);
        tc_gwat(j) = t_ov(j) + (below > 0.0f ? 0.62f * gwatl(p, j) * std::pow(gwatn(p, j), 0.6f) / below : 0.0f);
        detail::waterway_geometry(j);
        break;
    }
    case 8: {  // plant-parameter update of a crop of the crop table
        const auto crop = static_cast<std::int32_t>(cropno_upd(p, j));
        if (crop >= 1 && crop <= mcrdb) {
            blai(crop) = laimx_upd(p, j);
            hvsti(crop) = hi_upd(p, j);
        }
        break;
    }
    default:  // no practice: the pointer moves on
        break;
    }
}

// A practice dated before the day being simulated can no longer be applied.
bool in_the_past(std::int32_t p, HruIndex j) {
    return iopyr(p, j) < iyr || (iopyr(p, j) == iyr && iopday(p, j) < iida);
}

void report_skipped(std::int32_t p, HruIndex j) {
    if (!io::is_open(1)) return;
    io::write_fmt(1,
                  "('Scheduled practice ',i2,' of HRU ',i6,' (code ',i3,', day ',i3,' of year ',i5,') lies before the"
                  " simulated day and is skipped')",
                  p, j, mgt_ops(p, j), iopday(p, j), iopyr(p, j));
}

}  // namespace

void schedule_ops() {
    const HruIndex j(ihru);
    const std::int32_t last = iopday.extent(1);
    iops = ioper(j);
    while (ioper(j) <= last) {
        const std::int32_t p = ioper(j);
        // Slots after the HRU's last practice hold no date, year or code.
        if (iopday(p, j) == 0 && iopyr(p, j) == 0 && mgt_ops(p, j) == 0) break;
        if (in_the_past(p, j)) {
            report_skipped(p, j);
        } else if (iopday(p, j) == iida && iopyr(p, j) == iyr) {
            apply_practice(p, j);
        } else {
            break;  // a later date: it and the entries behind it wait
        }
        ioper(j) = p + 1;
        iops = ioper(j);
    }
}

namespace detail {

float waterway_side_slope(std::int32_t j) {
    const float width = grwat_w(j);
    const float depth = grwat_d(j);
    // Side slopes of 2 horizontal per vertical, unless the waterway is too
    // narrow: then the bottom is half the top width.
    if (width - 4.0f * depth > 0.0f || depth <= 0.0f) return 2.0f;
    return 0.25f * width / depth;
}

void waterway_geometry(std::int32_t j) {
    const std::int32_t column = waterway_column(j);
    if (column < 1 || column > phi.extent(2)) return;
    for (std::int32_t item = 1; item <= 13; ++item) phi(item, column) = 0.0f;

    const float width = grwat_w(j);
    const float depth = grwat_d(j);
    const float side = waterway_side_slope(j);
    float bottom = width - 2.0f * 2.0f * depth;
    if (bottom <= 0.0f) bottom = 0.5f * width;
    phi(6, column) = bottom;
    phi(7, column) = depth;

    const auto radius = [](float area, float perimeter) { return perimeter > 0.0f ? area / perimeter : 0.0f; };
    const auto storage_time = [](float length, float celerity) {
        return celerity > 0.0f ? length / celerity / 3.6f : 0.0f;
    };

    float area = bottom * depth + side * depth * depth;
    float perimeter = bottom + 2.0f * depth * std::sqrt(1.0f + side * side);
    phi(1, column) = area;
    phi(5, column) = qman(area, radius(area, perimeter), grwat_n(j), grwat_s(j));
    phi(8, column) = qman(1.0f, radius(area, perimeter), grwat_n(j), grwat_s(j));
    phi(9, column) = phi(8, column) * 5.0f / 3.0f;
    phi(10, column) = storage_time(grwat_l(j), phi(9, column));

    const float shallow = 0.1f * depth;
    area = bottom * shallow + side * shallow * shallow;
    perimeter = bottom + 2.0f * shallow * std::sqrt(1.0f + side * side);
    phi(11, column) = qman(1.0f, radius(area, perimeter), grwat_n(j), grwat_s(j));
    phi(12, column) = 5.0f * phi(11, column) / 3.0f;
    phi(13, column) = storage_time(grwat_l(j), phi(12, column));
}

}  // namespace detail

}  // namespace tavisk

extern "C" TAVISK_EXPORT void schedule_ops_() { tavisk::schedule_ops(); }
