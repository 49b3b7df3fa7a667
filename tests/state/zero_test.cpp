// Start values of the store: the five start-value routines and the arrays
// that the creation sets to 0.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>

#include "state/parm.hpp"
#include "state/scenario.hpp"
#include "state/store_registry.hpp"
#include "store_fixture.hpp"

namespace {

using namespace tavisk::parm;
using tavisk::store::Entry;
using tavisk::store::StartRoutine;
using tavisk::testing::count_project;
using tavisk::testing::demo_counts;

using StartValues = tavisk::testing::StoreTest;

void all_five() {
    tavisk::zero0();
    tavisk::zero1();
    tavisk::zero2a();
    tavisk::zero2b();
    tavisk::zeroini();
}

bool on_a_list(const Entry& e) {
    return e.start_routine != StartRoutine::none && e.start_routine != StartRoutine::creation;
}

// Overwrites every element or character of a variable with something that is
// no start value.
void spoil(const Entry& e) {
    switch (e.kind) {
        case tavisk::store::Kind::scalar: std::memset(e.object, 0x5a, 4); return;
        case tavisk::store::Kind::text:
        case tavisk::store::Kind::table:
            for (char& c : e.characters()) c = '#';
            return;
        case tavisk::store::Kind::array: break;
    }
    tavisk::store::visit_array(e, [](auto& array) {
        if (array.size() == 0) return;
        std::memset(static_cast<void*>(array.data()), 0x5a, array.size() * sizeof(*array.data()));
    });
}

// Whether every element or character of a variable holds its start value; the
// number of elements that do not.
std::size_t elements_off_start(const Entry& e) {
    std::size_t off = 0;
    switch (e.kind) {
        case tavisk::store::Kind::scalar:
            if (e.element == tavisk::store::Element::real)
                off = *static_cast<float*>(e.object) != e.start_value;
            else
                off = *static_cast<std::int32_t*>(e.object) != static_cast<std::int32_t>(e.start_value);
            return off;
        case tavisk::store::Kind::text:
        case tavisk::store::Kind::table:
            for (char c : e.characters()) off += c != ' ';
            return off;
        case tavisk::store::Kind::array: break;
    }
    tavisk::store::visit_array(e, [&](auto& array) {
        using T = typename std::remove_reference_t<decltype(array)>::value_type;
        for (const T& v : array.elements()) {
            if constexpr (std::is_same_v<T, tavisk::Text<10>>)
                off += !v.is_blank();
            else
                off += v != static_cast<T>(e.start_value);
        }
    });
    return off;
}

}  // namespace

TEST(StartValueLists, EachListHasItsLengthAndNoNameIsOnTwoLists) {
    std::map<StartRoutine, int> length;
    std::map<std::string, int> lists_naming;
    for (const Entry& e : tavisk::store::entries()) {
        if (e.start_routine == StartRoutine::none) continue;
        ++length[e.start_routine];
        ++lists_naming[e.name];
    }
    // Besides the lists as the store was first laid out, the values that a
    // short basin, watershed water-quality, reach or lake file leaves unread
    // start again on every reading: 10 optional reach values (zero0), the
    // two lake pesticide masses (zero2a) and 8 optional basin-wide scalars
    // (zeroini); the monthly channel erodibility left the creation list. The
    // marks of crop entries without growth curves start at 0 too (zero0), and
    // so do the 7 run sums of the reach sediment and reservoir nutrients and
    // the 18 of the reach nitrogen and phosphorus, and the support factor of
    // each kind of scheduled practice and the strips' overland flow time
    // (both -1: none in force).
    EXPECT_EQ(length[StartRoutine::zero0], 314 + 10 + 1 + 7 + 18 + 2);
    EXPECT_EQ(length[StartRoutine::zero1], 252);
    EXPECT_EQ(length[StartRoutine::zero2a], 144 + 2);
    EXPECT_EQ(length[StartRoutine::zero2b], 129);
    EXPECT_EQ(length[StartRoutine::zeroini], 205 + 8 + 5);
    EXPECT_EQ(length[StartRoutine::creation], 28 - 1);
    for (const auto& [name, lists] : lists_naming) EXPECT_EQ(lists, 1) << name;
    // The arrays created after the start values have none.
    for (const char* name : {"edc", "sol_availst", "sol_totpor", "values", "pstflg"})
        EXPECT_EQ(tavisk::store::find(name)->start_routine, StartRoutine::none) << name;
}

// The values other than 0 and blanks, as 32-bit values (0.8 is the float
// nearest to it), in every element.
TEST_F(StartValues, ValuesOtherThanZeroInEveryElement) {
    tavisk::testing::Counts c = demo_counts();
    c.mhru = 1; c.msub = 1; c.mch = 1; c.mnr = 1; c.mapp = 1; c.mcr = 1; c.mgr = 1; c.mcut = 1; c.mrg = 1;
    count_project(c);
    tavisk::allocate_parms();
    struct Case {
        const char* name;
        float value;
    };
    const Case cases[] = {
        {"wtab", 0.8f},    {"auto_nstrs", -1.0f}, {"dorm_hr", -1.0f}, {"irr_eff", 1.0f},  {"irr_efm", 1.0f},
        {"ipst", 400.0f},  {"icnop", 1.0f},       {"icr", 1.0f},      {"ioper", 1.0f},    {"ncut", 1.0f},
        {"npcp", 1.0f},    {"nro", 1.0f},         {"ntil", 1.0f},     {"ireg", 1.0f},     {"ifirstpcp", 1.0f},
        {"ifirstt", 1.0f}, {"ifirsthr", 1.0f},    {"ifirstr", 1.0f},  {"ifirsto", 1.0f},  {"phuh", 300.0f},
        {"phuho", 300.0f}, {"phug", 300.0f},      {"phut", 300.0f},   {"imp_trig", 1.0f}, {"pcf", 1.0f},
        {"ifirsth", 1.0f}, {"ifirstpet", 1.0f},   {"ifirsts", 1.0f},  {"ifirstw", 1.0f},  {"npmx", 1.0f},
    };
    for (const Case& k : cases) {
        const Entry* e = tavisk::store::find(k.name);
        ASSERT_NE(e, nullptr) << k.name;
        EXPECT_EQ(e->start_value, k.value) << k.name;
        EXPECT_EQ(elements_off_start(*e), 0u) << k.name;
    }
    EXPECT_EQ(std::bit_cast<std::uint32_t>(wtab(1)), 0x3F4CCCCDu);
    EXPECT_EQ(ipst(1, 1, 1), 400);
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(tmpmx(m, 1), 0.0f);
    const int month_starts[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
    for (int m = 1; m <= 13; ++m) EXPECT_EQ(ndays(m), month_starts[m - 1]);
    // Tables are blank in every entry whatever the project holds.
    EXPECT_TRUE(snam(15000).is_blank());
    EXPECT_TRUE(kirr(15000).is_blank());
    EXPECT_TRUE(hydgrp(15000).is_blank());
    EXPECT_TRUE(urbname(1000).is_blank());
    EXPECT_EQ(atmofile.view(), std::string(13, ' '));
    tavisk::deallocate_parms();
}

// A rerun: whatever the last run left and whatever the counts hold now, the
// five routines bring every variable of their lists back to its start value
// over the extents of its creation (all 2 x mapp slots of cnop, all 20 of
// ipdhru, all 2 x mhru columns of phi).
TEST_F(StartValues, RerunResetsEveryListedVariableOverItsCreatedExtents) {
    count_project(demo_counts());
    tavisk::allocate_parms();
    for (const Entry& e : tavisk::store::entries())
        if (on_a_list(e)) spoil(e);
    mhru = 1;
    mapp = 1;
    mnr = 1;
    msub = 1;
    all_five();
    for (const Entry& e : tavisk::store::entries()) {
        if (!on_a_list(e) || std::string(e.name) == "ndays") continue;
        EXPECT_EQ(elements_off_start(e), 0u) << e.name;
    }
    EXPECT_EQ(cnop.extent(2), 6);
    EXPECT_EQ(ndays(13), 366);
    tavisk::testing::set_counts(demo_counts());
    tavisk::deallocate_parms();
}

// The arrays read before anything writes them are 0 after the creation only;
// a rerun keeps what the last run left in them, and in the date and time of
// the call and the arrays of the water-balance runoff method.
TEST_F(StartValues, CreationArraysAreZeroOnceAndRerunsKeepThem) {
    count_project(demo_counts());
    tavisk::allocate_parms();
    for (const Entry& e : tavisk::store::entries()) {
        if (e.start_routine != StartRoutine::creation) continue;
        EXPECT_EQ(elements_off_start(e), 0u) << e.name;
    }
    wattemp.fill(12.5f);
    eo_30d.fill(3.0f);
    rammo_sub.fill(0.4f);
    edc.fill(5.0f);
    sol_totpor.fill(6.0f);
    const int year = values(1);
    const int second = values(7);
    all_five();
    EXPECT_EQ(wattemp(1), 12.5f);
    EXPECT_EQ(eo_30d(30, mhru), 3.0f);
    EXPECT_EQ(rammo_sub(msub), 0.4f);
    EXPECT_EQ(edc(1), 5.0f);
    EXPECT_EQ(sol_totpor(mhru), 6.0f);
    EXPECT_EQ(values(1), year);
    EXPECT_EQ(values(7), second);
    tavisk::deallocate_parms();
}
