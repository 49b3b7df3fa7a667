// Calibration output point (command 16): every simulated day after the
// warm-up years, the loads of one storage location as flow and
// concentrations, or as monthly or yearly means, appended to "autocalN.out".
#include <cstdint>
#include <span>

#include "analysis/analysis.hpp"
#include "analysis/control_checks.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "state/parm.hpp"

namespace tavisk {
using namespace tavisk::parm;

namespace {

constexpr std::int32_t last_output_point = 70;

// The 22 values of a daily or hourly record from the 33 columns c of a
// storage location (c[0] is column 1) that carried water q (m3) in
// `seconds`. Bacteria columns hold concentrations in the daily storage:
// `bacteria` points at those two concentrations.
void record_values(const float* c, float seconds, float least_water, const float* bacteria, float* v) {
    const float q = c[1];
    if (q <= least_water) {
        for (int k = 0; k < 22; ++k) v[k] = 0.0f;
        return;
    }
    v[0] = q / seconds;
    v[1] = c[2] * 1000000.0f / q;
    v[2] = c[3] * 1000.0f / q;
    v[3] = c[4] * 1000.0f / q;
    v[4] = c[5] * 1000.0f / q;
    v[5] = c[13] * 1000.0f / q;
    v[6] = c[14] * 1000.0f / q;
    v[7] = c[6] * 1000.0f / q;
    v[8] = c[15] * 1000.0f / q;
    v[9] = c[16] * 1000.0f / q;
    v[10] = c[12] * 1000000.0f / q;
    v[11] = c[10] / (1000.0f * q);
    v[12] = c[11] / (1000.0f * q);
    v[13] = bacteria[0];
    v[14] = bacteria[1];
    v[15] = c[19] * 1000.0f / q;
    v[16] = c[20] * 1000.0f / q;
    v[17] = c[21] * 1000.0f / q;
    v[18] = c[0];
    v[19] = v[2] + v[5];
    v[20] = v[19] + v[4] + v[6];
    v[21] = v[3] + v[7];
}

// Columns of the storage summed into slots 1 to 13 of the period sums.
constexpr int period_columns[13] = {2, 3, 4, 5, 6, 14, 15, 7, 16, 17, 13, 11, 12};

// Adds the day to the period sums of point n and, on the last day of the
// period, writes the record of means and starts the sums again.
void close_period(FArray<float, 2>& sums, FArray<std::int32_t, 1>& days, std::int32_t n, std::int32_t last_day,
                  const char* letter, bool monthly) {
    const float* c = &varoute(1, ihout);
    days(n) += 1;
    for (int s = 1; s <= 13; ++s) sums(n, s) += c[period_columns[s - 1] - 1];
    idlast = last_day;
    if (iida != idlast || days(n) < 1) return;
    float mean[16];
    const float count = static_cast<float>(days(n));
    for (int s = 1; s <= 16; ++s) mean[s - 1] = sums(n, s) / count;
    // The mean daily volume as a mean flow.
    mean[0] = mean[0] / 3600.0f / 24.0f;
    mean[13] = mean[2] + mean[5];
    mean[14] = mean[13] + mean[4] + mean[6];
    mean[15] = mean[3] + mean[7];
    const int unit = output_point_unit(n);
    const Text<1> kind(letter);
    if (monthly)
        io::write_fmt(unit, "(1x,i4,1x,a1,1x,i2,3x,22e11.3)", iyr, kind, i_mo, std::span<const float>(mean, 16));
    else
        io::write_fmt(unit, "(1x,i4,1x,a1,6x,22e11.3)", iyr, kind, std::span<const float>(mean, 16));
    for (int s = 1; s <= 16; ++s) sums(n, s) = 0.0f;
    days(n) = 0;
}

}  // namespace

void autocal() {
    if (curyr <= nyskip) return;
    const std::int32_t n = inum1;
    if (n < 1 || n > last_output_point) return;
    const int unit = output_point_unit(n);
    switch (inum2) {
        case 0: {
            float v[22];
            const float* c = &varoute(1, ihout);
            record_values(c, 86400.0f, 0.1f, c + 17, v);
            io::write_fmt(unit, "(1x,i4,2x,i3,3x,22e11.3)", iyr, iida, std::span<const float>(v, 22));
            break;
        }
        case 1: {
            if (ievent != 3) break;
            // The hours carry bacteria as a share of the day's value; the
            // concentration of the water is the day's.
            const float* bacteria = &varoute(18, ihout);
            for (std::int32_t h = 1; h <= 24; ++h) {
                float v[22];
                record_values(&hhvaroute(1, ihout, h), 3600.0f, 0.01f, bacteria, v);
                const std::int32_t hour = h - 1;
                io::write_fmt(unit, "(1x,i4,2x,i3,1x,i2,22e11.3)", iyr, iida, hour, std::span<const float>(v, 22));
            }
            break;
        }
        case 3: {
            // Month mo_chk ends on ndays(mo_chk + 1) of a leap year, a day
            // earlier from February on in other years.
            std::int32_t last_day = ndays(mo_chk + 1);
            if (mo_chk >= 2 && leapyr == 1) last_day -= 1;
            close_period(variimon, itelmon, n, last_day, "m", true);
            break;
        }
        case 2: close_period(variiyr, itelyr, n, leapyr == 1 ? 365 : 366, "y", false); break;
        default: break;
    }
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void autocal_() { tavisk::autocal(); }
