// Readers that the run calls and that this build does not have yet.
#include "input/input.hpp"
#include "platform/stub.hpp"

namespace tavisk {

void readinpt() { not_built("readinpt"); }
void openwth() { not_built("openwth"); }
void readwgn() { not_built("readwgn"); }

}  // namespace tavisk
