// Analysis routines that this build does not have yet.
#include "analysis/analysis.hpp"
#include "platform/stub.hpp"

namespace tavisk {

void automet() { not_built("automet"); }
void autocal() { not_built("autocal"); }

}  // namespace tavisk
