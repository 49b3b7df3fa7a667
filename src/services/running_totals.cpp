// The running totals of a storage location: the command interpreter adds the
// location a command fills and the subbasin hand-over the one it fills.
#include <cstdint>

#include "services/services.hpp"
#include "state/parm.hpp"

namespace tavisk {
using namespace tavisk::parm;

namespace detail {

void add_running_totals(std::int32_t location) {
    // Water, sediment, organic N, organic P, nitrate and mineral P of columns
    // 2 to 7, then soluble and sorbed pesticide of columns 11 and 12.
    for (int total = 1; total <= 6; ++total) shyd(total, location) += varoute(total + 1, location);
    shyd(7, location) += varoute(11, location);
    shyd(8, location) += varoute(12, location);
}

}  // namespace detail

}  // namespace tavisk
