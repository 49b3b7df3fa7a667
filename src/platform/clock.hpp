#pragma once
#include <cstdint>

namespace tavisk {

// The local date and time, as eight values: year, month, day, difference from
// UTC in minutes, hour, minute, second, milliseconds.
void date_and_time_values(std::int32_t values[8]);

}  // namespace tavisk
