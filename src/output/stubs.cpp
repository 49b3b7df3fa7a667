// Output writers that this build does not have yet.
#include "output/output.hpp"
#include "platform/stub.hpp"

namespace tavisk {

void std1() { not_built("std1"); }
void std2() { not_built("std2"); }
void std3() { not_built("std3"); }
void headout() { not_built("headout"); }
void writed() { not_built("writed"); }
void soil_write() { not_built("soil_write"); }
void writem() { not_built("writem"); }
void finalbal() { not_built("finalbal"); }
void writeaa() { not_built("writeaa"); }
void pestw() { not_built("pestw"); }
void closefiles() { not_built("closefiles"); }
void hruday() { not_built("hruday"); }
void impndday() { not_built("impndday"); }
void subday() { not_built("subday"); }

}  // namespace tavisk
