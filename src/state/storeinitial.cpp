// The scenario save: the state reached after the inputs are read, kept in the
// saved copies of the store so that the restore can start every further
// scenario from it.
#include <cstring>
#include <vector>

#include "platform/export.hpp"
#include "state/parm.hpp"
#include "state/scenario.hpp"

namespace tavisk {

using namespace tavisk::parm;

namespace scenario {
namespace {

template <class T, int Rank>
std::span<std::byte> bytes_of(FArray<T, Rank>& array) {
    return std::as_writable_bytes(array.elements());
}
template <class T>
    requires(!requires { T::rank; })
std::span<std::byte> bytes_of(T& scalar) {
    return std::as_writable_bytes(std::span<T, 1>(&scalar, 1));
}
// Copies keep every bit, reals included.
template <class T>
void copy_bits(T& to, const T& from) {
    std::memcpy(&to, &from, sizeof(T));
}

// An array and its saved copy of the same type and extents.
#define SAVED_ARRAY(variable, copy, step)                                  \
    SavedValue {                                                           \
        #variable, #copy, step, [] { copy.copy_from(variable); },          \
            [] { variable.copy_from(copy); }, [] { return bytes_of(variable); }, \
            [] { return bytes_of(copy); }                                  \
    }
// A scalar and its slot in one of the arrays of saved scalars.
#define SAVED_SLOT(variable, copy, slot, step)                                           \
    SavedValue {                                                                         \
        #variable, #copy "(" #slot ")", step, [] { copy_bits(copy(slot), variable); },   \
            [] { copy_bits(variable, copy(slot)); }, [] { return bytes_of(variable); },  \
            [] { return bytes_of(copy(slot)); }                                          \
    }
// A scalar and its saved scalar.
#define SAVED_SCALAR(variable, copy, step)                                                  \
    SavedValue {                                                                            \
        #variable, #copy, step, [] { copy_bits(copy, variable); }, [] { copy_bits(variable, copy); }, \
            [] { return bytes_of(variable); }, [] { return bytes_of(copy); }                \
    }

// The saved copies of the values that the store has no saved copy of: bytes
// held by the save itself, sized at each save to the array as created.
template <auto& Variable>
std::vector<std::byte>& held_copy() {
    static std::vector<std::byte> copy;
    return copy;
}
template <auto& Variable>
void hold() {
    const std::span<std::byte> bytes = bytes_of(Variable);
    held_copy<Variable>().assign(bytes.begin(), bytes.end());
}
template <auto& Variable>
void put_back() {
    const std::span<std::byte> bytes = bytes_of(Variable);
    const std::vector<std::byte>& copy = held_copy<Variable>();
    // Without a save since the arrays were created (or with arrays of other
    // extents than saved) there is nothing of this array to put back.
    if (copy.size() != bytes.size() || bytes.empty()) return;
    std::memcpy(bytes.data(), copy.data(), bytes.size());
}
template <auto& Variable>
std::span<std::byte> held_bytes() {
    return std::span<std::byte>(held_copy<Variable>());
}

// An array whose saved copy the save holds.
#define SAVED_HELD(variable, step)                                                                        \
    SavedValue {                                                                                          \
        #variable, "held copy of " #variable, step, hold<variable>, put_back<variable>,                   \
            [] { return bytes_of(variable); }, held_bytes<variable>                                       \
    }

// In the order of the save; the restore puts each value back in the step
// given (the calendar and basin totals in step 2, the weather sources in 3,
// the weather statistics and the cycling code in 4, snow in 5, plants in 6,
// the mixing and the scheduled practices in 7, soil and pesticides in 8, the
// carried day-to-day values in 10, aquifers in 11, impoundments in 12, the
// reach bed and water in 14 and the reservoirs in 15).
const SavedValue saved[] = {
    SAVED_SLOT(iyr, ivar_orig, 1, 2),
    SAVED_SLOT(pcpsim, ivar_orig, 2, 3),
    SAVED_SLOT(tmpsim, ivar_orig, 3, 3),
    SAVED_SLOT(rhsim, ivar_orig, 4, 3),
    SAVED_SLOT(slrsim, ivar_orig, 5, 3),
    SAVED_SLOT(wndsim, ivar_orig, 6, 3),
    SAVED_ARRAY(tmpmx, otmpmx, 4),
    SAVED_ARRAY(tmpmn, otmpmn, 4),
    SAVED_ARRAY(tmpstdmx, otmpstdmx, 4),
    SAVED_ARRAY(tmpstdmn, otmpstdmn, 4),
    SAVED_ARRAY(pcp_stat, opcp_stat, 4),
    SAVED_ARRAY(pr_w, opr_w, 4),
    SAVED_SCALAR(igen, ogen, 4),
    SAVED_SLOT(wshd_sw, rvar_orig, 1, 2),
    SAVED_SLOT(wshd_pndv, rvar_orig, 2, 2),
    SAVED_SLOT(wshd_resv, rvar_orig, 3, 2),
    SAVED_SLOT(wshd_ressed, rvar_orig, 4, 2),
    SAVED_ARRAY(snoeb, orig_snoeb, 5),
    SAVED_ARRAY(sno_hru, orig_snohru, 5),
    SAVED_ARRAY(igro, orig_igro, 6),
    SAVED_ARRAY(laiday, orig_alai, 6),
    SAVED_ARRAY(bio_ms, orig_bioms, 6),
    SAVED_ARRAY(phu_plt, orig_phu, 6),
    SAVED_ARRAY(phuacc, orig_phuacc, 6),
    SAVED_ARRAY(tnylda, orig_tnylda, 6),
    SAVED_ARRAY(sumix, orig_sumix, 7),
    SAVED_ARRAY(plt_pst, orig_pltpst, 8),
    SAVED_ARRAY(sol_pst, orig_solpst, 8),
    SAVED_ARRAY(sol_no3, orig_solno3, 8),
    SAVED_ARRAY(sol_orgn, orig_solorgn, 8),
    SAVED_ARRAY(sol_orgp, orig_solorgp, 8),
    SAVED_ARRAY(sol_solp, orig_solsolp, 8),
    SAVED_ARRAY(sol_tmp, orig_soltmp, 8),
    SAVED_ARRAY(sol_rsd, orig_solrsd, 8),
    SAVED_ARRAY(sol_cov, orig_solcov, 8),
    SAVED_ARRAY(sol_fop, orig_solfop, 8),
    SAVED_ARRAY(sol_fon, orig_solfon, 8),
    SAVED_ARRAY(sol_aorgn, orig_solaorgn, 8),
    SAVED_ARRAY(sol_actp, orig_solactp, 8),
    SAVED_ARRAY(sol_stap, orig_solstap, 8),
    SAVED_ARRAY(sol_st, orig_solst, 8),
    SAVED_ARRAY(sol_sw, orig_solsw, 8),
    SAVED_ARRAY(volcr, orig_volcr, 8),
    SAVED_ARRAY(shallst, orig_shallst, 11),
    SAVED_ARRAY(deepst, orig_deepst, 11),
    SAVED_ARRAY(pot_vol, orig_potvol, 12),
    SAVED_ARRAY(pot_sed, orig_potsed, 12),
    SAVED_ARRAY(pot_no3, orig_potno3, 12),
    SAVED_ARRAY(pnd_vol, orig_pndvol, 12),
    SAVED_ARRAY(pnd_sed, orig_pndsed, 12),
    SAVED_ARRAY(pnd_no3, orig_pndno3, 12),
    SAVED_ARRAY(pnd_solp, orig_pndsolp, 12),
    SAVED_ARRAY(pnd_orgp, orig_pndorgp, 12),
    SAVED_ARRAY(pnd_orgn, orig_pndorgn, 12),
    SAVED_ARRAY(wet_vol, orig_wetvol, 12),
    SAVED_ARRAY(wet_sed, orig_wetsed, 12),
    SAVED_ARRAY(wet_no3, orig_wetno3, 12),
    SAVED_ARRAY(wet_orgn, orig_wetorgn, 12),
    SAVED_ARRAY(wet_orgp, orig_wetorgp, 12),
    SAVED_ARRAY(wet_solp, orig_wetsolp, 12),
    SAVED_ARRAY(sedpst_conc, orig_sedpstconc, 14),
    SAVED_ARRAY(res_vol, orig_resvol, 15),
    SAVED_ARRAY(res_sed, orig_ressed, 15),
    SAVED_ARRAY(lkpst_conc, orig_lkpstconc, 15),
    SAVED_ARRAY(lkspst_conc, orig_lkspstconc, 15),
    SAVED_ARRAY(res_solp, orig_ressolp, 15),
    SAVED_ARRAY(res_orgp, orig_resorgp, 15),
    SAVED_ARRAY(res_no3, orig_resno3, 15),
    SAVED_ARRAY(res_no2, orig_resno2, 15),
    SAVED_ARRAY(res_nh3, orig_resnh3, 15),
    SAVED_ARRAY(res_orgn, orig_resorgn, 15),
    // The pesticide masses with their concentrations: a lake starts each
    // scenario with the pesticide it was read with.
    SAVED_ARRAY(lkpst_mass, orig_lkpstmass, 15),
    SAVED_ARRAY(lkspst_mass, orig_lkspstmass, 15),
    // The crop slots that a rotation carries into its next year, the age of
    // the trees, and the crop parameters that a plant-parameter update
    // changes: a further scenario grows the plants it was read with.
    SAVED_HELD(idplt, 6),
    SAVED_HELD(hi_targ, 6),
    SAVED_HELD(curyr_mat, 6),
    SAVED_HELD(blai, 6),
    SAVED_HELD(hvsti, 6),
    // The scheduled practices: the pointer to the next one, and what the
    // terraces, tile drains, contouring, filter strips, strip cropping and
    // grassed waterways set, so that each scenario applies them afresh.
    SAVED_HELD(ioper, 7),
    SAVED_HELD(usle_ls, 7),
    SAVED_HELD(usle_mult, 7),
    SAVED_HELD(usle_p, 7),
    SAVED_HELD(support_factor, 7),
    SAVED_HELD(strip_overland_time, 7),
    SAVED_HELD(ddrain, 7),
    SAVED_HELD(gdrain, 7),
    SAVED_HELD(tdrain, 7),
    SAVED_HELD(dep_imp, 7),
    SAVED_HELD(filterw, 7),
    SAVED_HELD(tconc, 7),
    SAVED_HELD(t_ov, 7),
    SAVED_HELD(ngrwat, 7),
    SAVED_HELD(grwat_i, 7),
    SAVED_HELD(grwat_a, 7),
    SAVED_HELD(grwat_n, 7),
    SAVED_HELD(grwat_l, 7),
    SAVED_HELD(grwat_w, 7),
    SAVED_HELD(grwat_d, 7),
    SAVED_HELD(grwat_veg, 7),
    SAVED_HELD(grwat_s, 7),
    SAVED_HELD(grwat_spcon, 7),
    SAVED_HELD(tc_gwat, 7),
    // Values carried from one day to the next: the water table and its
    // 30-day climate memory, the impoundment seepage that enters the next
    // day's recharge, and the nitrate of the recharge and the shallow aquifer.
    SAVED_HELD(wtab, 10),
    SAVED_HELD(rfqeo_30d, 10),
    SAVED_HELD(eo_30d, 10),
    SAVED_HELD(impound_seepage, 10),
    SAVED_HELD(rchrg_n, 10),
    SAVED_HELD(nd_30, 10),
    // The continuous pesticide applications: none runs at the first day.
    SAVED_HELD(icpst, 10),
    SAVED_HELD(iday_pest, 10),
    SAVED_HELD(ndcpst, 10),
    SAVED_HELD(shallst_n, 11),
    // The reach water temperature carried by the daily water-quality variant,
    // and the bacteria of the reservoirs.
    SAVED_HELD(wattemp, 14),
    SAVED_HELD(res_bactp, 15),
    SAVED_HELD(res_bactlp, 15),
};

#undef SAVED_ARRAY
#undef SAVED_SLOT
#undef SAVED_SCALAR
#undef SAVED_HELD

}  // namespace

std::span<const SavedValue> saved_values() { return std::span<const SavedValue>(saved); }

void restore_saved_values(int step) {
    for (const SavedValue& value : saved)
        if (value.restore_step == step) value.restore();
}

}  // namespace scenario

void storeinitial() {
    for (const scenario::SavedValue& value : scenario::saved_values()) value.save();
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void storeinitial_() { tavisk::storeinitial(); }
