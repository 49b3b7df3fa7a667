// Output writers that this build does not have yet.
#include "output/output.hpp"
#include "platform/stub.hpp"

namespace tavisk {

void writed() { not_built("writed"); }
void soil_write() { not_built("soil_write"); }
void writem() { not_built("writem"); }
void finalbal() { not_built("finalbal"); }
void writeaa() { not_built("writeaa"); }

}  // namespace tavisk
