#pragma once
#include <string_view>

namespace tavisk {

// A routine that this build does not have yet stops the run with its name.
[[noreturn]] void not_built(std::string_view routine);

}  // namespace tavisk
