// The storage coefficient that a soil name carries for the water-balance
// runoff method: the soil reader checks it and the runoff uses it.
#include <cmath>
#include <string_view>

#include "platform/io.hpp"
#include "services/services.hpp"

namespace tavisk {

namespace detail {

bool storage_coefficient(const char (&name)[16], float& value) {
    float read = 0.0f;
    if (io::read_internal(std::string_view(name + 4, 4), "(f4.2)", read) != 0) return false;
    if (!std::isfinite(read)) return false;
    value = read;
    return true;
}

}  // namespace detail

}  // namespace tavisk
