#include <gtest/gtest.h>

#include <span>

#include "platform/farray.hpp"
#include "platform/stop.hpp"
#include "platform/text.hpp"

using namespace tavisk;

namespace {

template <class F>
std::string stop_message(F&& f) {
    try {
        f();
    } catch (const RunStopped& s) {
        return s.message() + "|" + std::to_string(s.status());
    }
    return "no stop";
}

}  // namespace

TEST(FArray, FirstIndexFastestAndContiguous) {
    FArray<float, 3> a;
    a.allocate("test", "a", 2, 3, 4);
    EXPECT_EQ(a.size(), 24u);
    a(2, 3, 4) = 7.0f;
    a(1, 2, 1) = 3.0f;
    EXPECT_EQ(a.data()[23], 7.0f);
    EXPECT_EQ(a.data()[2], 3.0f);
    EXPECT_EQ(a.extent(1), 2);
    EXPECT_EQ(a.extent(3), 4);
}

TEST(FArray, ExtentBelowOneGivesCreatedEmptyArray) {
    FArray<int, 2> a;
    a.allocate("test", "nsave_sized", 0, 5);
    EXPECT_TRUE(a.allocated());
    EXPECT_EQ(a.size(), 0u);
    EXPECT_NE(stop_message([&] { a(1, 1) = 1; }).find("no elements"), std::string::npos);
    a.deallocate();
    EXPECT_FALSE(a.allocated());
}

TEST(FArray, IndexOutOfRangeNamesArrayIndexAndRange) {
    FArray<float, 2> sol_z;
    sol_z.allocate("test", "sol_z", 10, 3);
    EXPECT_EQ(stop_message([&] { sol_z(11, 1) = 0.0f; }), "tavisk: internal fault: index 11 of array 'sol_z' (dimension 1) is outside its range 1 to 10|2");
    EXPECT_EQ(stop_message([&] { (void)sol_z(1, 0); }), "tavisk: internal fault: index 0 of array 'sol_z' (dimension 2) is outside its range 1 to 3|2");
}

TEST(FArray, ColumnOfRowsIsCheckedOnceAtBothEnds) {
    FArray<float, 2> hrumono;
    hrumono.allocate("test", "hrumono", 70, 3);
    hrumono(1, 2) = 1.5f;
    hrumono(67, 2) = 2.5f;
    const std::span<float> column = hrumono.column(2, 67);
    ASSERT_EQ(column.size(), 67u);
    EXPECT_EQ(column[0], 1.5f);
    EXPECT_EQ(column[66], 2.5f);
    column[66] += 1.0f;
    EXPECT_EQ(hrumono(67, 2), 3.5f);
    // A column longer than the first extent, or outside the second, stops
    // the run as a single read would.
    EXPECT_EQ(stop_message([&] { (void)hrumono.column(2, 71); }),
              "tavisk: internal fault: index 71 of array 'hrumono' (dimension 1) is outside its range 1 to 70|2");
    EXPECT_EQ(stop_message([&] { (void)hrumono.column(4, 67); }),
              "tavisk: internal fault: index 4 of array 'hrumono' (dimension 2) is outside its range 1 to 3|2");
}

TEST(FArray, PrefetchOutsideTheExtentsIsNoStopAndChangesNothing) {
    FArray<int, 3> iairr;
    iairr.allocate("test", "iairr", 2, 4, 3);
    iairr(2, 4, 3) = 9;
    FArray<float, 2> sol_no3;
    sol_no3.allocate("test", "sol_no3", 10, 3);
    FArray<float, 2> none;
    none.allocate("test", "none", 0, 3);
    FArray<float, 1> latq;
    latq.allocate("test", "latq", 3);
    for (int k : {-1, 0, 1, 3, 4, 1 << 30}) {
        latq.prefetch(k);
        iairr.prefetch(2, 4, k);
        iairr.prefetch(k, k, 3);
        sol_no3.prefetch(k, 2);
        sol_no3.prefetch_column(k, 10);
        sol_no3.prefetch_column(2, k);
        none.prefetch_column(2, k);
    }
    EXPECT_EQ(iairr(2, 4, 3), 9);
    EXPECT_EQ(sol_no3(10, 3), 0.0f);
}

TEST(FArray, CreationAndReleaseFailures) {
    FArray<int, 1> ifirsthr;
    ifirsthr.allocate("allocate_parms", "ifirsthr", 3);
    EXPECT_EQ(stop_message([&] { ifirsthr.allocate("allocate_parms", "ifirsthr", 3); }),
              "allocate_parms: creating array 'ifirsthr'\nAttempting to allocate already allocated array 'ifirsthr'|2");
    ifirsthr.deallocate("deallocate_parms");
    EXPECT_EQ(stop_message([&] { ifirsthr.deallocate("deallocate_parms"); }),
              "deallocate_parms: releasing array 'ifirsthr'\nAttempt to DEALLOCATE unallocated 'ifirsthr'|2");
    FArray<float, 2> cnop;
    const std::int64_t twice = 2 * static_cast<std::int64_t>(2000000000);
    EXPECT_EQ(stop_message([&] { cnop.allocate("allocate_parms", "cnop", 3, twice); }),
              "Attempt to allocate negative amount of memory. Possible integer overflow|2");
    EXPECT_FALSE(cnop.allocated());
}

TEST(Text, PadsCutsAndComparesWithoutTrailingBlanks) {
    Text<4> t = "ab";
    EXPECT_EQ(t.view(), "ab  ");
    t = "abcdefg";
    EXPECT_EQ(t.view(), "abcd");
    Text<8> u = "abcd";
    EXPECT_TRUE(t == u);
    EXPECT_TRUE(u == "abcd   ");
    Text<13> name = "  File.CIO";
    lower_left_justify(name);
    EXPECT_EQ(name.view(), "file.cio     ");
}
