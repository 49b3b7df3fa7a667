// The tillage database: mixing efficiency and depth of every implement.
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

constexpr int tillage_unit = 105;

}  // namespace

void readtill() {
    // The unit must already be connected to the tillage file, as nothing here opens it.
    DatabaseRecords records(tillage_unit);
    for (;;) {
        // Fresh variables on each pass keep one implement's values from carrying over into the
        // next.
        std::int32_t number = 0;
        Text<8> name;
        float mixing_efficiency = 0.0f;
        float mixing_depth = 0.0f;
        // The skips in the format put the name in columns 9-16, between the number and the
        // efficiency.
        if (!records.fixed("(i4,4x,a8,8x,f8.3,8x,f8.3)",
                           "a tillage record holds its number in columns 1-4, its mixing efficiency in columns "
                           "25-32 and its depth in columns 41-48",
                           number, name, mixing_efficiency, mixing_depth))
            break;
        // A blank number ends the table.
        if (number == 0) break;
        // The number becomes the subscript of the three arrays below, so it is checked before
        // anything is stored.
        check_database_number(tillage_unit, 0, number, effmix.extent(1), tillnm.capacity, "tillage");
        tillnm(number) = name;
        effmix(number) = mixing_efficiency;
        deptil(number) = mixing_depth;
    }
    // Both ways out of the loop, a failed read and a blank number, arrive here.
    io::close(tillage_unit);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readtill_() { tavisk::readtill(); }
