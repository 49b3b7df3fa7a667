#pragma once
// Checks shared by the readers of the objective and response tables.
#include <cstddef>
#include <cstdint>

namespace tavisk {

enum class DefinitionKind { objective, response };

// Unit of the file of output point n ("autocalN.out") and of its observed data.
constexpr int output_point_unit(std::int32_t n) { return 8000 + n; }
constexpr int observed_unit(std::int32_t n) { return 9000 + n; }

// Stops the run on the record last read from `unit` when the definition
// (variable column, measure, load flag, output point) names a column outside
// 1 to 22, a measure the methods do not have, or an output point that the
// configuration does not hold.
void check_definition(int unit, const std::int32_t* def, DefinitionKind kind);

// Stops the run on the record last read from `unit` when a parameter entry
// of "changepar.dat" names a soil layer that no soil of the project has, or
// an object outside the family its code changes. The entry's objects are
// objects[0], objects[stride], ...
void check_parameter_entry(int unit, std::int32_t entry, std::int32_t code, std::int32_t object_count,
                           const std::int32_t* objects, std::ptrdiff_t stride);

}  // namespace tavisk
