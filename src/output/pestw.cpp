// The average-annual pesticide summary at the end of the standard report:
// per pesticide in use, the basin's yearly budget and what is left on the
// plants and in the soil at the end of the run.
#include <cstdint>

#include "output/output.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "state/parm.hpp"

namespace tavisk {
using namespace tavisk::parm;

namespace {

// kg/ha to mg/ha.
constexpr float mg_per_kg = 1000000.0f;

}  // namespace

void pestw() {
    if (npmx < 1) return;
    const int unit = output::report_unit();
    for (int k = 1; k <= npmx; ++k) {
        // The scaled totals stay in the store: nothing later in the scenario
        // reads them, and the next scenario starts from zeroed totals.
        wpstaao(k, 3) = wpstaao(k, 3) * mg_per_kg;
        wpstaao(k, 4) = wpstaao(k, 4) * mg_per_kg;
        wshd_pstap(k) = wshd_pstap(k) * mg_per_kg;
        wshd_pstdg(k) = wshd_pstdg(k) * mg_per_kg;
        if (unit != 0)
            io::write_fmt(unit,
                          "(/,'AVERAGE ANNUAL PESTICIDE SUMMARY DATA, PESTICIDE #',i3,    ': ',a16,/,t20,'APPLIED = ',f15.4,' mg/ha',/,t20,'DECAYED = ',    f15.4,' mg/ha',/,t20,                                             'IN SURFACE RUNOFF ENTERING STREAM (DISSOLVED) = ',f15.4,         ' mg/ha',/,t20,'IN SURFACE RUNOFF ENTERING STREAM (SORBED) = '    ,f15.4,' mg/ha',/,t20, 'LEACHED OUT OF SOIL PROFILE = ',f15.4,    ' mg/ha',/,t20,'IN LATERAL FLOW ENTERING STREAM = ',f15.4,        ' mg/ha')",
                          npno(k), pname(npno(k)), wshd_pstap(k), wshd_pstdg(k), wpstaao(k, 1), wpstaao(k, 2),
                          wpstaao(k, 3), wpstaao(k, 4));

        // What is left at the end of the run, as a basin average: only HRUs
        // that carry pesticides count.
        float ground = 0.0f;
        float plant = 0.0f;
        for (int j = 1; j <= nhru; ++j) {
            if (hrupest(j) != 1) continue;
            for (int layer = 1; layer <= sol_nly(j); ++layer) ground += sol_pst(k, j, layer) * hru_dafr(j);
            plant += plt_pst(k, j) * hru_dafr(j);
        }
        ground = ground * mg_per_kg;
        plant = plant * mg_per_kg;
        if (unit != 0)
            io::write_fmt(unit,
                          "(/,t20,'FINAL AMOUNT OF PESTICIDE ON PLANT = ',f15.4,          ' mg/ha',/,t20,'FINAL AMOUNT OF PESTICIDE IN GROUND = ',f15.4,    ' mg/ha')",
                          plant, ground);
    }
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void pestw_() { tavisk::pestw(); }
