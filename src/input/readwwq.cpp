// The watershed water-quality file: the basin-wide constants of the in-stream
// algae, nutrient and oxygen kinetics.
#include "input/checked_records.hpp"
#include "input/input.hpp"
#include "platform/export.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;
using input_records::CheckedRecords;

namespace {

constexpr int watershed_quality_unit = 101;

void default_not_positive(float& value, float fallback) {
    if (value <= 0.0f) value = fallback;
}

}  // namespace

void readwwq() {
    // Every record is optional; without a file (a blank name in the basin
    // file) every constant takes its default.
    const bool named = watershed_quality_file_opened();
    if (named) {
        CheckedRecords records(watershed_quality_unit);
        records.heading();
        records.values(lao);
        records.values(igropt);
        records.values(ai0);
        records.values(ai1);
        records.values(ai2);
        records.values(ai3);
        records.values(ai4);
        records.values(ai5);
        records.values(ai6);
        records.values(mumax);
        records.values(rhoq);
        records.values(tfact);
        records.values(k_l);
        records.values(k_n);
        records.values(k_p);
        records.values(lambda0);
        records.values(lambda1);
        records.values(lambda2);
        records.values(p_n);
        records.values(chla_subco);
    }

    if (igropt <= 0) igropt = 2;
    default_not_positive(ai0, 50.0f);
    default_not_positive(ai1, 0.08f);
    default_not_positive(ai2, 0.015f);
    default_not_positive(ai3, 1.6f);
    default_not_positive(ai4, 2.0f);
    default_not_positive(ai5, 3.5f);
    default_not_positive(ai6, 1.07f);
    default_not_positive(mumax, 2.0f);
    default_not_positive(rhoq, 0.3f);
    default_not_positive(tfact, 0.3f);
    default_not_positive(k_l, 0.75f);
    default_not_positive(k_n, 0.02f);
    default_not_positive(k_p, 0.025f);
    default_not_positive(lambda0, 1.0f);
    default_not_positive(lambda1, 0.03f);
    default_not_positive(lambda2, 0.054f);
    default_not_positive(p_n, 0.5f);
    default_not_positive(chla_subco, 1.0f);

    // The light constant is given in kJ/(m2 min); the algal growth routine
    // works in MJ/(m2 h).
    k_l = k_l * 0.001f * 60.0f;
    // The kinetics model one way of averaging light only.
    lao = 2;
    // Hourly routing takes the growth and respiration rates per hour.
    if (ievent == 3) {
        mumax = mumax / 24.0f;
        rhoq = rhoq / 24.0f;
    }

    if (named) io::close(watershed_quality_unit);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readwwq_() { tavisk::readwwq(); }
