// Heap sorts of the calibration search: an index that orders a key, the
// rows of a population reordered by that index, and integers in place. The
// order of equal keys is the one the heap sort gives, which decides which of
// two points of equal criterion the search treats as the better one.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/analysis.hpp"
#include "platform/export.hpp"

namespace tavisk {
namespace {

// The heap sort on positions 1..n of `values`, compared through `key_of`;
// the same steps serve the index sort and the integer sort.
template <class T, class Key>
void heap_sort(std::int32_t n, T* values, Key key_of) {
    if (n < 2) return;
    auto at = [values](std::int32_t position) -> T& { return values[position - 1]; };
    std::int32_t l = n / 2 + 1;
    std::int32_t r = n;
    for (;;) {
        T t;
        if (l > 1) {
            --l;
            t = at(l);
        } else {
            t = at(r);
            at(r) = at(1);
            --r;
            if (r == 1) {
                at(1) = t;
                return;
            }
        }
        const auto q = key_of(t);
        std::int32_t parent = l;
        std::int32_t child = 2 * l;
        while (child <= r) {
            if (child < r && key_of(at(child)) < key_of(at(child + 1))) ++child;
            if (q < key_of(at(child))) {
                at(parent) = at(child);
                parent = child;
                child = 2 * child;
            } else {
                break;
            }
        }
        at(parent) = t;
    }
}

}  // namespace

void indexx(std::int32_t n, const double* key, std::int32_t* idx) {
    for (std::int32_t k = 1; k <= n; ++k) idx[k - 1] = k;
    heap_sort(n, idx, [key](std::int32_t position) { return key[position - 1]; });
}

void sort1(std::int32_t n, std::int32_t* ia) {
    heap_sort(n, ia, [](std::int32_t value) { return value; });
}

void sort3(std::int32_t n, std::int32_t m, double* x, double* key, double* f, std::int32_t* id, std::int32_t p) {
    if (n < 1) return;
    std::vector<std::int32_t> order(static_cast<std::size_t>(n));
    indexx(n, key, order.data());
    std::vector<double> work(static_cast<std::size_t>(n));
    // Column c of an n-row table starts at c * n.
    auto reorder = [&](double* column) {
        for (std::int32_t k = 0; k < n; ++k) work[static_cast<std::size_t>(k)] = column[order[static_cast<std::size_t>(k)] - 1];
        for (std::int32_t k = 0; k < n; ++k) column[k] = work[static_cast<std::size_t>(k)];
    };
    reorder(key);
    for (std::int32_t c = 0; c < m; ++c) reorder(x + static_cast<std::ptrdiff_t>(c) * n);
    for (std::int32_t c = 0; c < p; ++c) reorder(f + static_cast<std::ptrdiff_t>(c) * n);
    std::vector<std::int32_t> ids(static_cast<std::size_t>(n));
    for (std::int32_t k = 0; k < n; ++k) ids[static_cast<std::size_t>(k)] = id[order[static_cast<std::size_t>(k)] - 1];
    for (std::int32_t k = 0; k < n; ++k) id[k] = ids[static_cast<std::size_t>(k)];
}

}  // namespace tavisk

extern "C" {
TAVISK_EXPORT void indexx_(std::int32_t* n, double* key, std::int32_t* idx) { tavisk::indexx(*n, key, idx); }
TAVISK_EXPORT void sort1_(std::int32_t* n, std::int32_t* ia) { tavisk::sort1(*n, ia); }
TAVISK_EXPORT void sort3_(std::int32_t* n, std::int32_t* m, double* x, double* key, double* f, std::int32_t* id,
                          std::int32_t* p) {
    tavisk::sort3(*n, *m, x, key, f, id, *p);
}
}
