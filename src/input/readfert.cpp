// The fertiliser database: nutrient fractions and bacteria content of every
// fertiliser and manure.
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

// Fills parallel tables of fertiliser properties from fixed-column records, all indexed by the
// number each record carries, so gaps and any order in the file do not shift entries. readfert
// opens no file itself and expects its unit to be connected already.
constexpr int fertiliser_unit = 107;

}  // namespace

void readfert() {
    DatabaseRecords records(fertiliser_unit);
    for (;;) {
        // Declared inside the loop so that every record starts from zeros and nothing carries over
        // from the one before.
        std::int32_t number = 0;
        Text<8> name;
        float mineral_n = 0.0f;
        float mineral_p = 0.0f;
        float organic_n = 0.0f;
        float organic_p = 0.0f;
        float ammonium_share = 0.0f;
        float persistent_bacteria = 0.0f;
        float less_persistent_bacteria = 0.0f;
        float bacteria_to_solution = 0.0f;
        // The name fills columns 6-13. Digits without a decimal point take three implied decimals
        // in the six f8.3 fields, so 250 reads as 0.250, but none in the two bacteria fields.
        if (!records.fixed("(i4,1x,a8,6f8.3,2f11.0)",
                           "a fertiliser record holds its number in columns 1-4 and eight numbers in columns 14-83",
                           number, name, mineral_n, mineral_p, organic_n, organic_p, ammonium_share,
                           persistent_bacteria, less_persistent_bacteria, bacteria_to_solution))
            break;
        // A blank number ends the table.
        if (number == 0) break;
        // The number becomes the index of every store below, so it is checked first against the
        // extent of the nutrient table and the capacity of the name table. A negative number does
        // not end the loop and arrives here too.
        check_database_number(fertiliser_unit, 0, number, fminn.extent(1), fertnm.capacity, "fertiliser");
        fertnm(number) = name;
        fminn(number) = mineral_n;
        fminp(number) = mineral_p;
        forgn(number) = organic_n;
        forgp(number) = organic_p;
        fnh3n(number) = ammonium_share;
        bactpdb(number) = persistent_bacteria;
        bactlpdb(number) = less_persistent_bacteria;
        bactkddb(number) = bacteria_to_solution;
    }
    // Both ways out of the loop, a failed fetch and a zero number, arrive here, so the unit is
    // released either way.
    io::close(fertiliser_unit);
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void readfert_() { tavisk::readfert(); }
