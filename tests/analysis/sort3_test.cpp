// The heap sorts of the search: the index, the rows carried with it, and
// the integers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "analysis/analysis.hpp"

namespace tavisk::testing {
namespace {

TEST(Indexx, OrdersTheKeyAscending) {
    const std::vector<double> key = {3.0, 1.0, 2.0, -4.0, 1.5};
    std::vector<std::int32_t> idx(5);
    indexx(5, key.data(), idx.data());
    EXPECT_EQ(idx, (std::vector<std::int32_t>{4, 2, 5, 3, 1}));
    std::vector<std::int32_t> one(1, 0);
    indexx(1, key.data(), one.data());
    EXPECT_EQ(one[0], 1);
}

TEST(Indexx, EqualKeysTakeTheHeapOrder) {
    // Three equal keys: no sift moves anything, so the steps only swap the
    // root with the end of the heap (worked through them by hand).
    const std::vector<double> key = {1.0, 1.0, 1.0};
    std::vector<std::int32_t> idx(3);
    indexx(3, key.data(), idx.data());
    EXPECT_EQ(idx, (std::vector<std::int32_t>{2, 3, 1}));
}

TEST(Sort3, CarriesEveryColumnAndTheRunNumbers) {
    // Three points of two parameters and one objective (tables of 3 rows).
    std::vector<double> x = {10, 20, 30, 11, 21, 31};
    std::vector<double> key = {0.3, 0.1, 0.2};
    std::vector<double> f = {3, 1, 2};
    std::vector<std::int32_t> id = {7, 8, 9};
    sort3(3, 2, x.data(), key.data(), f.data(), id.data(), 1);
    EXPECT_EQ(key, (std::vector<double>{0.1, 0.2, 0.3}));
    EXPECT_EQ(x, (std::vector<double>{20, 30, 10, 21, 31, 11}));
    EXPECT_EQ(f, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(id, (std::vector<std::int32_t>{8, 9, 7}));
}

TEST(Sort1, SortsIntegersInPlace) {
    std::vector<std::int32_t> a = {5, 3, 9, 1, 3, 7, 2};
    sort1(7, a.data());
    EXPECT_EQ(a, (std::vector<std::int32_t>{1, 2, 3, 3, 5, 7, 9}));
}

}  // namespace
}  // namespace tavisk::testing
