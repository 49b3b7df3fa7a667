// Analysis methods that this build does not have yet.
#include "analysis/analysis.hpp"
#include "platform/stub.hpp"

namespace tavisk {

void sensmain(std::int32_t&, std::int32_t&, std::int32_t&) { not_built("sensmain"); }
void rerunfile(std::int32_t&, std::int32_t&, std::int32_t&) { not_built("rerunfile"); }
void batchmain(std::int32_t&) { not_built("batchmain"); }

// Called by the ParaSol, SUNGLASSES and Monte-Carlo batch drivers.
void rerun(const double*, std::int32_t, const std::int32_t*, const std::int32_t*, const std::int32_t*, std::int32_t,
           const std::int32_t*, std::int32_t) {
    not_built("rerun");
}
void parasolopt(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                std::int32_t, std::int32_t, std::int32_t, std::int32_t, double, std::int32_t&, std::int32_t,
                std::int32_t&, const std::int32_t*, const double*, const std::int32_t*, const std::int32_t*,
                const std::int32_t*, double*, const std::int32_t*, double&, const std::int32_t*, double*,
                const std::int32_t*, const double*, std::int32_t, std::int32_t, std::int32_t) {
    not_built("parasolopt");
}
void parasolunc(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const double*,
                const Text<10>*, std::int32_t&, double*, const std::int32_t*, std::int32_t, std::int32_t) {
    not_built("parasolunc");
}
void batchin(double*, std::int32_t&, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t&, double*,
             std::int32_t*, std::int32_t*, double*, std::int32_t&, std::int32_t*) {
    not_built("batchin");
}

}  // namespace tavisk
