#pragma once
// One column of a store array indexed (element, owner): an HRU's soil layers
// or days of a running window, a subbasin's elevation bands, a location's
// hydrograph columns. The owner and the last element used are index-checked
// once, when the view is made, so that a loop over the elements 1..count
// reads and writes them without a check per element. An index outside the
// array stops the run as a checked read of the store does.
#include <cstdint>
#include <initializer_list>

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

// Asks the processor to fetch the column of `owner` (the next HRU, say)
// into its cache ahead of use. The HRUs of a day run one after the other and
// each reads its own column of many layer arrays, so the column of the next
// one is otherwise a wait on main memory. An owner outside the array is
// left alone.
template <class T>
void prefetch_column(FArray<T, 2>& array, std::int32_t owner) {
    const std::int32_t count = array.extent(1);
    if (owner < 1 || owner > array.extent(2) || count < 1) return;
    // Two or three prefetches cover the columns fetched this way. The
    // addresses are taken through the array's own elements: from a pointer
    // worked out by hand the compiler may drop the prefetches altogether.
    __builtin_prefetch(&array(1, owner));
    if (count > 16) __builtin_prefetch(&array(count / 2, owner));
    __builtin_prefetch(&array(count, owner));
}

// The columns of the HRU after `hru` in each of the arrays, fetched ahead.
inline void prefetch_next_hru(std::int32_t hru, std::initializer_list<FArray<float, 2>*> arrays) {
    for (FArray<float, 2>* array : arrays) prefetch_column(*array, hru + 1);
}

// The element (i, owner) or (i, k, owner) of an array fetched ahead; an
// index outside the array is left alone.
template <class T>
void prefetch_element(FArray<T, 2>& array, std::int32_t i, std::int32_t owner) {
    if (i < 1 || i > array.extent(1) || owner < 1 || owner > array.extent(2)) return;
    __builtin_prefetch(&array(i, owner));
}
template <class T>
void prefetch_element(FArray<T, 3>& array, std::int32_t i, std::int32_t k, std::int32_t owner) {
    if (i < 1 || i > array.extent(1) || k < 1 || k > array.extent(2) || owner < 1 || owner > array.extent(3)) return;
    __builtin_prefetch(&array(i, k, owner));
}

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
