// Analysis methods that this build does not have yet.
#include "analysis/analysis.hpp"
#include "platform/stub.hpp"

namespace tavisk {

void sensmain(std::int32_t&, std::int32_t&, std::int32_t&) { not_built("sensmain"); }
void parasol(std::int32_t&, std::int32_t&, std::int32_t&) { not_built("parasol"); }
void rerunfile(std::int32_t&, std::int32_t&, std::int32_t&) { not_built("rerunfile"); }
void batchmain(std::int32_t&) { not_built("batchmain"); }
void rerunps(std::int32_t&, std::int32_t&, std::int32_t&) { not_built("rerunps"); }
void sunglasses(std::int32_t&, std::int32_t&, std::int32_t&) { not_built("sunglasses"); }
void sunglasrerun(std::int32_t&, std::int32_t&, std::int32_t&) { not_built("sunglasrerun"); }

// The in-memory rerun that the search's trial points need.
void rerun(const double*, std::int32_t, const std::int32_t*, const std::int32_t*, const std::int32_t*, std::int32_t,
           const std::int32_t*, std::int32_t) {
    not_built("rerun");
}

}  // namespace tavisk
