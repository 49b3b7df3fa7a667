// The forecast file: the weather statistics of each forecast region, which
// replace the statistics of the region's subbasins on the forecast start day.
#include <cstdint>
#include <span>
#include <string>

#include "input/checked_records.hpp"
#include "input/input.hpp"
#include "input/input_errors.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;
using input_errors::refuse_record;
using input_records::skip_heading;

namespace {

constexpr int forecast_unit = 109;
// Twelve monthly values, January to December, in fields of 6 columns; digits
// without a decimal point carry two implied decimals.
constexpr const char* monthly_format = "(12f6.2)";

// A record of twelve monthly values into a region's row of a table.
template <class Element>
void read_months(Element element) {
    float months[12] = {};
    io::read_fmt(forecast_unit, monthly_format, std::span<float>(months));
    for (int month = 1; month <= 12; ++month) element(month) = months[month - 1];
}

}  // namespace

void readfcst() {
    std::int32_t blocks = 0;
    skip_heading(forecast_unit);
    io::read_fmt(forecast_unit, "(i6)", blocks);

    for (int block = 1; block <= blocks; ++block) {
        skip_heading(forecast_unit);
        std::int32_t region = 0;
        io::read_fmt(forecast_unit, "(i6)", region);
        if (region <= 0) region = 1;
        // The tables hold one slot per region number that the counting pass
        // found; any other number has no slot.
        if (region > ftmpmx.extent(2))
            refuse_record(forecast_unit, "forecast region " + std::to_string(region) +
                                             " in columns 1-6 lies outside 1 to " + std::to_string(ftmpmx.extent(2)) +
                                             ", the regions the forecast tables hold");
        i = region;

        float precipitation[12] = {};
        float wet_days[12] = {};
        read_months([&](int month) -> float& { return ftmpmx(month, region); });
        read_months([&](int month) -> float& { return ftmpmn(month, region); });
        read_months([&](int month) -> float& { return ftmpstdmx(month, region); });
        read_months([&](int month) -> float& { return ftmpstdmn(month, region); });
        io::read_fmt(forecast_unit, monthly_format, std::span<float>(precipitation));
        read_months([&](int month) -> float& { return fpcp_stat(month, 2, region); });
        read_months([&](int month) -> float& { return fpcp_stat(month, 3, region); });
        read_months([&](int month) -> float& { return fpr_w(1, month, region); });
        read_months([&](int month) -> float& { return fpr_w(2, month, region); });
        io::read_fmt(forecast_unit, monthly_format, std::span<float>(wet_days));

        for (int month = 1; month <= 12; ++month) {
            // Days of the month in a 366-day year: February counts 29.
            const float month_days = static_cast<float>(ndays(month + 1) - ndays(month));
            const float dry_to_wet = fpr_w(1, month, region);
            const float wet_to_wet = fpr_w(2, month, region);
            float expected_wet_days = 0.0f;
            if (dry_to_wet > 0.0f && dry_to_wet < wet_to_wet) {
                // Wet days of a two-state Markov chain with these transitions.
                expected_wet_days = month_days * dry_to_wet / (1.0f - wet_to_wet + dry_to_wet);
                if (expected_wet_days <= 0.0f) expected_wet_days = 0.001f;
            } else {
                // Probabilities that do not describe a wet spell that persists
                // are replaced by ones derived from the days with precipitation.
                expected_wet_days = wet_days[month - 1];
                if (expected_wet_days < 0.1f) expected_wet_days = 0.1f;
                fpr_w(1, month, region) = 0.75f * expected_wet_days / month_days;
                fpr_w(2, month, region) = 0.25f + fpr_w(1, month, region);
            }
            fpr_w(3, month, region) = expected_wet_days / month_days;
            fpcp_stat(month, 1, region) = precipitation[month - 1] / expected_wet_days;
            if (fpcp_stat(month, 3, region) < 0.2f) fpcp_stat(month, 3, region) = 0.2f;
        }
    }
    io::close(forecast_unit);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readfcst_() { tavisk::readfcst(); }
