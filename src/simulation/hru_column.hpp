#pragma once
// One HRU's column of a store array indexed (element, hru), such as the soil
// layers or the days of a running window: the HRU and the last element used
// are index-checked once, when the view is made, so that a loop over the
// elements 1..count reads and writes them without a check per element. An
// index outside the array stops the run as a checked read of the store does.
#include <cstdint>

#include "platform/farray.hpp"

namespace tavisk {

template <class T>
class HruColumn {
public:
    HruColumn(FArray<T, 2>& array, std::int32_t count, std::int32_t hru) : data_(array.column(hru).data()) {
        if (count >= 1) static_cast<void>(array(count, hru));
    }
    // Element 1 to `count` of the view.
    T& operator()(std::int32_t element) const { return data_[element - 1]; }

private:
    T* data_;
};

template <class T>
HruColumn(FArray<T, 2>&, std::int32_t, std::int32_t) -> HruColumn<T>;

}  // namespace tavisk
