// Analysis methods that this build does not have yet.
#include "analysis/analysis.hpp"
#include "platform/stub.hpp"

namespace tavisk {

// The SCE-UA search and the ParaSol uncertainty step, which the ParaSol and
// SUNGLASSES drivers call.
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

// The in-memory rerun that the search's trial points need.
void rerun(const double*, std::int32_t, const std::int32_t*, const std::int32_t*, const std::int32_t*, std::int32_t,
           const std::int32_t*, std::int32_t) {
    not_built("rerun");
}

}  // namespace tavisk
