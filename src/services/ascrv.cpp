// The S-shaped curve y = x / (x + exp(a - b x)) through two points: the shape
// of leaf-area development, nutrient uptake, snow cover and the curve-number
// retention curve.
#include <cmath>

#include "platform/export.hpp"
#include "services/services.hpp"

namespace tavisk {

void ascrv(float y1, float y2, float x1, float x2, float& a, float& b) {
    const float p = std::log(x1 / y1 - x1);
    const float q = std::log(x2 / y2 - x2);
    b = (p - q) / (x2 - x1);
    a = p + x1 * b;
}

}  // namespace tavisk

extern "C" TAVISK_EXPORT void ascrv_(float* y1, float* y2, float* x1, float* x2, float* a, float* b) {
    tavisk::ascrv(*y1, *y2, *x1, *x2, *a, *b);
}
