// The leap-year rule of the calendar: the year loop and the reader of the
// master control file both count a year's days by it.
#include <cstdint>

#include "services/services.hpp"

namespace tavisk {

namespace detail {

std::int32_t leap_year_flag(std::int32_t year) { return year % 4 == 0 ? 0 : 1; }

}  // namespace detail

}  // namespace tavisk
