// The urban database: impervious fractions, build-up and wash-off of solids
// and their nutrient concentrations for every urban land type.
#include <cstdint>
#include <span>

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

constexpr int urban_unit = 108;

// An impervious fraction must leave the land type some pervious area and
// some impervious area.
float bounded_fraction(float fraction) {
    // Only values at or beyond the ends are moved, so this is no clamp to 0.05-0.99: 0 becomes
    // 0.05, while 0.02 stays 0.02.
    if (fraction <= 0.0f) return 0.05f;
    if (fraction >= 1.0f) return 0.99f;
    return fraction;
}

}  // namespace

void readurban() {
    DatabaseRecords records(urban_unit);
    for (;;) {
        std::int32_t number = 0;
        Text<4> name;
        float impervious = 0.0f;
        float connected_impervious = 0.0f;
        float second[8] = {};

        if (!records.fixed("(i3,1x,a4,56x,2f8.3)",
                           "the first record of an urban type holds its number in columns 1-3 and two fractions "
                           "in columns 65-80",
                           number, name, impervious, connected_impervious))
            break;
        // The position is taken between the two reads, so that the number check made after the
        // second one can still refer to the record that holds the number.
        const long first_line = io::record_number(urban_unit);
        // Each land type takes two records, and both are read before the number is looked at. A
        // type whose second record cannot be read is dropped whole, since nothing has been stored
        // yet.
        if (!records.fixed("(4x,7f8.3,f6.1)", "the second record of an urban type holds eight numbers in columns 5-66",
                           std::span<float>(second)))
            break;
        // A blank number ends the table.
        if (number == 0) break;
        // The number is the subscript of every array filled below, so the check has to come first.
        check_database_number(urban_unit, first_line, number, fimp.extent(1), urbname.capacity, "urban");
        urbname(number) = name;
        fimp(number) = bounded_fraction(impervious);
        // The two fractions are bounded separately, without being compared with each other.
        fcimp(number) = bounded_fraction(connected_impervious);
        curbden(number) = second[0];
        urbcoef(number) = second[1];
        dirtmx(number) = second[2];
        thalf(number) = second[3];
        tnconc(number) = second[4];
        tpconc(number) = second[5];
        tno3conc(number) = second[6];
        urbcn2(number) = second[7];
        // Zero or negative input is replaced in these three only; a thalf of 0 becomes 1. The
        // other values of the second record stay as read, zeros included.
        if (thalf(number) <= 0.0f) thalf(number) = 1.0f;
        if (dirtmx(number) <= 0.0f) dirtmx(number) = 1000.0f;
        if (urbcn2(number) <= 0.0f) urbcn2(number) = 98.0f;
    }
    io::close(urban_unit);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readurban_() { tavisk::readurban(); }
