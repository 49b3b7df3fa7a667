#pragma once
// One column of a store array indexed (element, owner): an HRU's soil layers
// or days of a running window, a subbasin's elevation bands, a location's
// hydrograph columns. The owner and the last element used are index-checked
// once, when the view is made, so that a loop over the elements 1..count
// reads and writes them without a check per element. An index outside the
// array stops the run as a checked read of the store does.
#include <cstdint>

#include "platform/farray.hpp"

namespace tavisk {

template <class T>
class HruColumn {
public:
    HruColumn(FArray<T, 2>& array, std::int32_t count, std::int32_t owner) : data_(array.column(owner).data()) {
        if (count >= 1) static_cast<void>(array(count, owner));
    }
    // Element 1 to `count` of the view.
    T& operator()(std::int32_t element) const { return data_[element - 1]; }

private:
    T* data_;
};

template <class T>
HruColumn(FArray<T, 2>&, std::int32_t, std::int32_t) -> HruColumn<T>;

// One row of a store array indexed (owner, element), such as an HRU's hours
// of the day: its elements lie one extent of the first index apart. Checked
// once, as a column is.
template <class T>
class HruRow {
public:
    HruRow(FArray<T, 2>& array, std::int32_t count, std::int32_t owner)
        : data_(array.data()), stride_(array.extent(1)) {
        // An empty row is never read.
        if (count >= 1) data_ = &array(owner, count) - static_cast<std::int64_t>(count - 1) * stride_;
    }
    // Element 1 to `count` of the view.
    T& operator()(std::int32_t element) const { return data_[static_cast<std::int64_t>(element - 1) * stride_]; }

private:
    T* data_;
    std::int64_t stride_;
};

template <class T>
HruRow(FArray<T, 2>&, std::int32_t, std::int32_t) -> HruRow<T>;

}  // namespace tavisk
