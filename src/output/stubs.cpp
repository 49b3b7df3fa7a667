// Output writers that this build does not have yet.
#include "output/output.hpp"
#include "platform/stub.hpp"

namespace tavisk {

void pestw() { not_built("pestw"); }
void hruday() { not_built("hruday"); }
void impndday() { not_built("impndday"); }
void subday() { not_built("subday"); }

// The period tables of the HRUs, ponds, subbasins, reaches and sediment.
void hrumon() { not_built("hrumon"); }
void hruyr() { not_built("hruyr"); }
void hruaa(float&) { not_built("hruaa"); }
void impndmon() { not_built("impndmon"); }
void impndyr() { not_built("impndyr"); }
void impndaa(float&) { not_built("impndaa"); }
void submon() { not_built("submon"); }
void subyr() { not_built("subyr"); }
void subaa(float&) { not_built("subaa"); }
void rchday() { not_built("rchday"); }
void rchmon(std::int32_t&) { not_built("rchmon"); }
void rchyr() { not_built("rchyr"); }
void rchaa(float&) { not_built("rchaa"); }
void rseday() { not_built("rseday"); }
void rsedmon(std::int32_t&) { not_built("rsedmon"); }
void rsedyr() { not_built("rsedyr"); }
void rsedaa(float&) { not_built("rsedaa"); }

}  // namespace tavisk
