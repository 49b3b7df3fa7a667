// The stream water-quality file: in-stream nutrient, algae and oxygen rate
// constants of reach `i` and the parameters of the routed pesticide.
#include "input/checked_records.hpp"
#include "input/input.hpp"
#include "platform/export.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;
using input_records::CheckedRecords;

namespace {

// readsub opens a subbasin's pond file under this same unit number, so the two files cannot be
// connected at the same time.
constexpr int stream_quality_unit = 104;

// The threshold itself counts as not given, and so does everything below it, negatives included.
// With a threshold of 0, a 0 written in the file is therefore replaced just like a blank one.
void default_at_most(float& value, float threshold, float fallback) {
    if (value <= threshold) value = fallback;
}

}  // namespace

// The reach is taken from the shared `i`, which the caller must set beforehand. The steps depend
// on their order: read, fill in defaults, convert to hourly rates, close.
void readswq() {
    const int reach = i;

    // Every record is optional.
    CheckedRecords records(stream_quality_unit);
    // Values are recognised by position alone, so the order of these calls is the layout of the
    // file.
    records.heading();
    records.heading();
    records.values(rs1(reach));
    records.values(rs2(reach));
    records.values(rs3(reach));
    records.values(rs4(reach));
    records.values(rs5(reach));
    records.values(rs6(reach));
    records.values(rs7(reach));
    records.values(rk1(reach));
    records.values(rk2(reach));
    records.values(rk3(reach));
    records.values(rk4(reach));
    records.values(rk5(reach));
    records.values(rk6(reach));
    records.values(bc1(reach));
    records.values(bc2(reach));
    records.values(bc3(reach));
    records.values(bc4(reach));
    // One more heading stands between the nutrient and oxygen constants and the pesticide values;
    // without this call the pesticide values would be read one record too early.
    records.heading();
    records.values(chpst_rea(reach));
    records.values(chpst_vol(reach));
    records.values(chpst_koc(reach));
    records.values(chpst_stl(reach));
    records.values(chpst_rsp(reach));
    records.values(chpst_mix(reach));
    records.values(sedpst_conc(reach));
    records.values(sedpst_rea(reach));
    records.values(sedpst_bry(reach));
    records.values(sedpst_act(reach));

    // The defaults are daily values and must be in place before the division by 24 below. An rk1
    // of 0 becomes 1.71 here and, under hourly routing, 0.07125.
    default_at_most(rs1(reach), 0.0f, 1.0f);
    default_at_most(rs2(reach), 0.0f, 0.05f);
    default_at_most(rs3(reach), 0.0f, 0.5f);
    default_at_most(rs4(reach), 0.0f, 0.05f);
    default_at_most(rs5(reach), 0.0f, 0.05f);
    default_at_most(rs6(reach), 0.0f, 2.5f);
    default_at_most(rs7(reach), 0.0f, 2.5f);
    default_at_most(rk1(reach), 0.0f, 1.71f);
    default_at_most(rk2(reach), 0.0f, 50.0f);
    // rk3 has no default: a reach without CBOD settling keeps 0.
    default_at_most(rk4(reach), 0.0f, 2.0f);
    default_at_most(rk5(reach), 0.0f, 2.0f);
    default_at_most(rk6(reach), 0.0f, 1.71f);
    default_at_most(bc1(reach), 0.0f, 0.55f);
    default_at_most(bc2(reach), 0.0f, 1.1f);
    default_at_most(bc3(reach), 0.0f, 0.21f);
    default_at_most(bc4(reach), 0.0f, 0.35f);
    // The pesticide values use a small positive threshold, so 0.0000005 counts as not given too.
    default_at_most(chpst_rea(reach), 0.000001f, 0.007f);
    default_at_most(chpst_vol(reach), 0.000001f, 0.01f);
    // A fallback of 0 only clears negative or negligible input.
    default_at_most(chpst_koc(reach), 0.000001f, 0.0f);
    default_at_most(chpst_stl(reach), 0.000001f, 1.0f);
    default_at_most(chpst_rsp(reach), 0.000001f, 0.002f);
    default_at_most(chpst_mix(reach), 0.000001f, 0.001f);
    default_at_most(sedpst_conc(reach), 0.000001f, 0.0f);
    default_at_most(sedpst_rea(reach), 0.000001f, 0.05f);
    default_at_most(sedpst_bry(reach), 0.000001f, 0.002f);
    default_at_most(sedpst_act(reach), 0.000001f, 0.030f);

    // Hourly routing applies the transformation rates hour by hour.
    if (ievent > 2) {
        // rs6, rs7, rk5, rk6 and the pesticide values are not divided and keep their daily
        // figures.
        rs1(reach) = rs1(reach) / 24.0f;
        rs2(reach) = rs2(reach) / 24.0f;
        rs3(reach) = rs3(reach) / 24.0f;
        rs4(reach) = rs4(reach) / 24.0f;
        rs5(reach) = rs5(reach) / 24.0f;
        rk1(reach) = rk1(reach) / 24.0f;
        rk2(reach) = rk2(reach) / 24.0f;
        rk3(reach) = rk3(reach) / 24.0f;
        rk4(reach) = rk4(reach) / 24.0f;
        bc1(reach) = bc1(reach) / 24.0f;
        bc2(reach) = bc2(reach) / 24.0f;
        bc3(reach) = bc3(reach) / 24.0f;
        bc4(reach) = bc4(reach) / 24.0f;
    }

    io::close(stream_quality_unit);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readswq_() { tavisk::readswq(); }
