// Analysis methods that this build does not have yet.
#include "analysis/analysis.hpp"
#include "platform/stub.hpp"

namespace tavisk {

void parasol(std::int32_t&, std::int32_t&, std::int32_t&) { not_built("parasol"); }
void rerunps(std::int32_t&, std::int32_t&, std::int32_t&) { not_built("rerunps"); }
void sunglasses(std::int32_t&, std::int32_t&, std::int32_t&) { not_built("sunglasses"); }
void sunglasrerun(std::int32_t&, std::int32_t&, std::int32_t&) { not_built("sunglasrerun"); }

}  // namespace tavisk
