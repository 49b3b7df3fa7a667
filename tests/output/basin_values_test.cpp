// The table of the basin value record: numbering, who adds each item, how the
// closes convert it, and the scalar totals beside it.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "output/basin_values.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {
namespace {

namespace basin = tavisk::basin;

// Both ends are included, so range(29, 32) gives 29, 30, 31 and 32; a first above last gives an
// empty set.
std::set<int> range(int first, int last) {
    std::set<int> numbers;
    for (int n = first; n <= last; ++n) numbers.insert(n);
    return numbers;
}

// The numbers start at 1 while the array starts at 0. Checking each entry's own number catches a
// row inserted, dropped or swapped in the table, which would shift the items after it.
TEST(BasinValueRecord, ItemsAreNumberedOneTo112) {
    ASSERT_EQ(basin::items.size(), 112u);
    for (int n = 1; n <= 112; ++n) EXPECT_EQ(basin::item(n).number, n);
}

TEST(BasinValueRecord, WhoAddsEachItemAndHowItIsConverted) {
    // With the two ranges added below, 65 of the 112 numbers are unused: 4 + 4 + 57.
    std::set<int> unused = {2, 10, 111, 112};
    for (const int n : range(29, 32)) unused.insert(n);
    for (const int n : range(47, 103)) unused.insert(n);
    const std::set<int> reservoir = {11, 34};
    std::set<int> unweighted = range(12, 28);
    unweighted.insert(33);
    std::set<int> per_area = {11};
    for (const int n : range(13, 18)) per_area.insert(n);
    // The conversion is checked apart from the adder, so this range may overlap the sets above:
    // items 29 to 32 are unused and item 34 belongs to the reservoirs, yet all five must be
    // per_ten_area.
    const std::set<int> per_ten_area = range(19, 34);

    for (const basin::Item& item : basin::items) {
        const int n = item.number;
        // The three sets share no number, so the order of these tests does not matter. What is
        // left, such as 1, 35 or 110, must be land_weighted.
        const basin::Adder expected_adder = unused.count(n)       ? basin::Adder::unused
                                            : reservoir.count(n)  ? basin::Adder::reservoir
                                            : unweighted.count(n) ? basin::Adder::land_unweighted
                                                                  : basin::Adder::land_weighted;
        EXPECT_EQ(item.adder, expected_adder) << "item " << n;
        const basin::AverageAnnual expected_conversion = per_area.count(n)       ? basin::AverageAnnual::per_area
                                                         : per_ten_area.count(n) ? basin::AverageAnnual::per_ten_area
                                                                                 : basin::AverageAnnual::as_is;
        EXPECT_EQ(item.average_annual, expected_conversion) << "item " << n;
        const basin::Period expected_period = n == 8 || n == 9 ? basin::Period::mean
                                              : n == 35        ? basin::Period::state
                                                               : basin::Period::sum;
        EXPECT_EQ(item.period, expected_period) << "item " << n;
    }
}

// Comparing vectors checks the order as well as the members, so moving an item within either list
// fails here.
TEST(BasinValueRecord, NamesOfTheReportLineAndTheMonthlyTable) {
    EXPECT_EQ(std::vector<int>(basin::report_line_items.begin(), basin::report_line_items.end()),
              (std::vector<int>{1, 3, 4, 104, 5, 109, 35, 7, 108, 6, 12, 42, 45, 46, 44, 40, 43, 41}));
    EXPECT_EQ(std::vector<int>(basin::monthly_table_items.begin(), basin::monthly_table_items.end()),
              (std::vector<int>{1, 39, 3, 4, 6, 7, 12, 108}));
    EXPECT_EQ(basin::sediment_yield, 12);
    EXPECT_EQ(basin::reservoir_water_kept, 34);
    EXPECT_EQ(basin::groundwater_no3, 110);
}

TEST(BasinValueRecord, ScalarTotals) {
    // Holds addresses, not values: insert reports false when two entries point to the same
    // variable, which would then be handled twice by any loop over the totals.
    std::set<const float*> seen;
    int start = 0;
    int end = 0;
    for (const basin::Total& total : basin::totals()) {
        EXPECT_TRUE(seen.insert(total.value).second) << total.name;
        if (total.rule == basin::TotalRule::start_state) ++start;
        if (total.rule == basin::TotalRule::end_state) ++end;
    }
    EXPECT_EQ(basin::totals().size(), 50u);
    // With four start and four end states among 50 entries, the other 42 follow other rules.
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 4);
    EXPECT_EQ(basin::totals().front().value, &parm::wshd_plch);
}

}  // namespace
}  // namespace tavisk::testing
