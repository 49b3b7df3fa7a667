/*
 * Checks the one-based arrays, the arrays tied to a shared count and the fixed-length texts,
 * mostly through literal expected values. Faulty calls run inside a helper that turns the thrown
 * stop into text, so a test can compare message and status together and then carry on with the
 * same arrays. The counted-array test is one long sequence on shared state: its outcomes depend on
 * which arrays of the count exist at that moment, so its steps cannot be reordered.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>

#include "platform/farray.hpp"
#include "platform/stop.hpp"
#include "platform/text.hpp"

using namespace tavisk;

namespace {

// Returns the message and the status joined by a bar, which is why expected texts end in "|2".
// Only RunStopped is caught; another exception type passes through to the test framework.
template <class F>
std::string stop_message(F&& f) {
    try {
        f();
    } catch (const RunStopped& s) {
        return s.message() + "|" + std::to_string(s.status());
    }
    // Reached when f returns normally, so a missing stop shows up as a text mismatch.
    return "no stop";
}

}  // namespace

TEST(FArray, FirstIndexFastestAndContiguous) {
    FArray<float, 3> a;
    a.allocate("test", "a", 2, 3, 4);
    EXPECT_EQ(a.size(), 24u);
    a(2, 3, 4) = 7.0f;
    a(1, 2, 1) = 3.0f;
    // With extents 2, 3, 4 the offset of (2, 3, 4) is 1 + 2*2 + 3*6 = 23, the last of the 24
    // elements; (1, 2, 1) gives 0 + 1*2 + 0 = 2.
    EXPECT_EQ(a.data()[23], 7.0f);
    EXPECT_EQ(a.data()[2], 3.0f);
    EXPECT_EQ(a.extent(1), 2);
    EXPECT_EQ(a.extent(3), 4);
}

TEST(FArray, ExtentBelowOneGivesCreatedEmptyArray) {
    FArray<int, 2> a;
    // An extent of 0 is accepted: the array counts as allocated with size 0, and must still be
    // released.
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
    // The arguments are the column first, then the number of rows. The span is zero-based over the
    // array's own storage, so column[66] is hrumono(67, 2) and writes show in both.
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
    // The values lie below, inside and just past the extents; the last is so large that
    // multiplying it by the extent of 10 exceeds a 32-bit int.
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
    // Creating again stops even though the extents are the same; the array has to be released
    // first.
    EXPECT_EQ(stop_message([&] { ifirsthr.allocate("allocate_parms", "ifirsthr", 3); }),
              "allocate_parms: creating array 'ifirsthr'\nAttempting to allocate already allocated array 'ifirsthr'|2");
    ifirsthr.deallocate("deallocate_parms");
    EXPECT_EQ(stop_message([&] { ifirsthr.deallocate("deallocate_parms"); }),
              "deallocate_parms: releasing array 'ifirsthr'\nAttempt to DEALLOCATE unallocated 'ifirsthr'|2");
    FArray<float, 2> cnop;
    // The cast comes before the multiplication because 4000000000 does not fit a 32-bit int. The
    // request must stop and leave the array unallocated.
    const std::int64_t twice = 2 * static_cast<std::int64_t>(2000000000);
    EXPECT_EQ(stop_message([&] { cnop.allocate("allocate_parms", "cnop", 3, twice); }),
              "Attempt to allocate negative amount of memory. Possible integer overflow|2");
    EXPECT_FALSE(cnop.allocated());
}

namespace {
// The index type and the arrays below all refer to this one object, so they share its state. Its
// two texts appear in the messages as the count's name and the word for an index.
CountedExtent test_units{"munit", "unit"};
using UnitIndex = CountedIndex<test_units>;
}  // namespace

// Arrays of a count read at an index checked once against their common
// extent, and no index of theirs can be made outside every one of them.
TEST(CountedArrays, IndexIsCheckedOnceAgainstEveryArrayOfTheCount) {
    // The last template argument is the dimension that runs over the count: here the first, and
    // for the next two arrays the second. That extent is 3 in all of them.
    CountedArray<float, 1, test_units, 1> value{"value"};
    CountedArray<float, 2, test_units, 2> layers{"layers"};
    CountedArray<float, 3, test_units, 2> by_unit{"by_unit"};
    EXPECT_EQ(stop_message([] { UnitIndex h(1); }),
              "tavisk: internal fault: unit 1 is used before every array of munit is created|2");
    value.allocate("test", "value", 3);
    layers.allocate("test", "layers", 4, 3);
    // Two of the three arrays exist now, but by_unit is already declared and not created, so an
    // index is still refused.
    EXPECT_EQ(stop_message([] { UnitIndex h(1); }),
              "tavisk: internal fault: unit 1 is used before every array of munit is created|2");
    by_unit.allocate("test", "by_unit", 2, 3, 5);

    for (int unit = 1; unit <= 3; ++unit) {
        value(unit) = static_cast<float>(unit);
        for (int layer = 1; layer <= 4; ++layer) layers(layer, unit) = static_cast<float>(10 * unit + layer);
        for (int k = 1; k <= 5; ++k) by_unit(2, unit, k) = static_cast<float>(100 * unit + k);
    }
    // Can only be made once all three arrays exist.
    const UnitIndex h(3);
    EXPECT_EQ(value(h), 3.0f);
    EXPECT_EQ(layers(4, h), 34.0f);
    EXPECT_EQ(by_unit(2, h, 5), 305.0f);
    // The column is zero-based, so [1] is layer 2 of unit 3: 10*3 + 2 = 32.
    EXPECT_EQ(layers.column(h)[1], 32.0f);
    layers(2, h) = -1.0f;
    EXPECT_EQ(layers(2, 3), -1.0f);
    EXPECT_EQ(layers(2, 2), 22.0f);

    for (int bad : {0, 4, -1}) {
        EXPECT_EQ(stop_message([&] { UnitIndex index(bad); }),
                  "tavisk: internal fault: unit " + std::to_string(bad) +
                      " is outside the range 1 to 3 of the arrays of munit|2");
    }
    // The other indices of a read stay checked.
    EXPECT_EQ(stop_message([&] { layers(5, h) = 0.0f; }),
              "tavisk: internal fault: index 5 of array 'layers' (dimension 1) is outside its range 1 to 4|2");
    EXPECT_EQ(stop_message([&] { by_unit(2, h, 6) = 0.0f; }),
              "tavisk: internal fault: index 6 of array 'by_unit' (dimension 3) is outside its range 1 to 5|2");

    // An array of another extent cannot join the count; a released one makes
    // every index of the count unusable until it is created again.
    CountedArray<float, 1, test_units, 1> other{"other"};
    EXPECT_EQ(stop_message([&] { other.allocate("test", "other", 4); }),
              "tavisk: internal fault: array 'other' is created with 4 elements for munit, the other arrays of munit "
              "with 3|2");
    EXPECT_FALSE(other.allocated());
    other.allocate("test", "other", 3);
    EXPECT_EQ(stop_message([] { UnitIndex index(2); }), "no stop");
    value.deallocate();
    EXPECT_EQ(stop_message([] { UnitIndex index(2); }),
              "tavisk: internal fault: unit 2 is used before every array of munit is created|2");
    value.allocate("test", "value", 3);
    EXPECT_EQ(stop_message([] { UnitIndex index(2); }), "no stop");
    // Moving an array out of the count releases it there.
    FArray<float, 1> moved(std::move(static_cast<FArray<float, 1>&>(value)));
    // The cast to the base type selects the plain array's move constructor. The elements go to
    // moved with their extent of 3, and value no longer counts as created.
    EXPECT_EQ(moved.extent(1), 3);
    EXPECT_EQ(stop_message([] { UnitIndex index(2); }),
              "tavisk: internal fault: unit 2 is used before every array of munit is created|2");
}

TEST(Text, PadsCutsAndComparesWithoutTrailingBlanks) {
    Text<4> t = "ab";
    EXPECT_EQ(t.view(), "ab  ");
    t = "abcdefg";
    EXPECT_EQ(t.view(), "abcd");
    Text<8> u = "abcd";
    // The lengths 4 and 8 differ, yet the texts are equal because trailing blanks are ignored.
    EXPECT_TRUE(t == u);
    EXPECT_TRUE(u == "abcd   ");
    Text<13> name = "  File.CIO";
    lower_left_justify(name);
    // The leading blanks are dropped, letters lowered and the end refilled: 8 characters plus 5
    // blanks make 13.
    EXPECT_EQ(name.view(), "file.cio     ");
}

// A list of element addresses made once (the look-ahead of the HRU day) is
// made again when the layout count moves: every creation, release and
// exchange of an array's elements moves it, and reads and writes do not.
TEST(FArray, EveryChangeOfWhereElementsLieMovesTheLayoutCount) {
    FArray<float, 2> a("a");
    FArray<float, 2> b("b");
    auto moves = [](auto&& change) {
        const std::uint64_t before = farray_detail::layout_generation;
        change();
        // Tests only that the count differs, so a change may move it by more than one.
        return farray_detail::layout_generation != before;
    };
    EXPECT_TRUE(moves([&] { a.allocate(10, 3); }));
    EXPECT_TRUE(moves([&] { b.allocate(4, 2); }));
    EXPECT_FALSE(moves([&] {
        a(10, 3) = 1.0f;
        a.fill(2.0f);
        a.prefetch_column(2, 10);
        static_cast<void>(a.column(1));
    }));
    EXPECT_TRUE(moves([&] { a = std::move(b); }));
    // The temporary c takes over the elements of a and releases them when the lambda ends.
    EXPECT_TRUE(moves([&] { FArray<float, 2> c(std::move(a)); }));
    EXPECT_TRUE(moves([&] { b.deallocate(); }));
}
