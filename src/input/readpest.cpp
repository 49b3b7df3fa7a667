// The pesticide database: sorption, wash-off, half-lives, application
// efficiency and solubility of every pesticide, with their daily decay
// factors.
#include <cmath>
#include <cstdint>

#include "input/checked_records.hpp"
#include "input/input.hpp"
#include "platform/export.hpp"
#include "platform/io.hpp"
#include "platform/units.hpp"
#include "state/parm.hpp"

namespace tavisk {

using namespace tavisk::parm;
using input_records::check_database_number;
using input_records::DatabaseRecords;

namespace {

constexpr int pesticide_unit = 106;

// Share of a pesticide left after one day of first-order decay with the given
// half-life in days; 0 for no half-life given.
float daily_decay(float half_life) { return half_life > 0.0f ? std::exp(-0.693f / half_life) : 0.0f; }

}  // namespace

void readpest() {
    DatabaseRecords records(pesticide_unit);
    for (;;) {
        std::int32_t number = 0;
        Text<17> name;
        float sorption = 0.0f;
        float wash_off = 0.0f;
        float half_life_foliage = 0.0f;
        float half_life_soil = 0.0f;
        float application_efficiency = 0.0f;
        float solubility = 0.0f;
        if (!records.fixed("(i3,a17,f10.1,f5.2,f8.1,f8.1,f5.2,f11.3)",
                           "a pesticide record holds its number in columns 1-3 and six numbers in columns 21-67",
                           number, name, sorption, wash_off, half_life_foliage, half_life_soil,
                           application_efficiency, solubility))
            break;
        // A blank number ends the table.
        if (number == 0) break;
        check_database_number(pesticide_unit, 0, number, skoc.extent(1), pname.capacity, "pesticide");
        pname(number) = name;
        skoc(number) = sorption;
        pst_wof(number) = wash_off;
        hlife_f(number) = half_life_foliage;
        hlife_s(number) = half_life_soil;
        ap_ef(number) = application_efficiency;
        pst_wsol(number) = solubility;
        decay_f(number) = daily_decay(hlife_f(number));
        decay_s(number) = daily_decay(hlife_s(number));
        // The solubility of the pesticide that is routed through the stream
        // network, in the units of the routing.
        if (number == irtpest) pest_sol = pst_wsol(number) * 1000.0f;
    }
    io::close(pesticide_unit);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readpest_() { tavisk::readpest(); }
