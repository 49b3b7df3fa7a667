// Creation and release of the store.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "platform/stop.hpp"
#include "state/parm.hpp"
#include "state/store_registry.hpp"
#include "store_fixture.hpp"

// These are the entry points with C linkage. Only the death tests at the end call them; the other
// tests use the tavisk:: forms, whose failures arrive as a RunStopped that can be caught and
// inspected in-process.
extern "C" void allocate_parms_();
extern "C" void deallocate_parms_();

namespace {

using namespace tavisk::parm;
using tavisk::RunStopped;
using tavisk::testing::Counts;
using tavisk::testing::count_project;
using tavisk::testing::demo_counts;

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer by this macro, Clang through __has_feature. The feature test sits in
// a nested #if because a preprocessor without __has_feature cannot parse the call, even behind a
// defined() check on the same line.
constexpr bool under_address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool under_address_sanitizer = true;
#else
constexpr bool under_address_sanitizer = false;
#endif
#else
constexpr bool under_address_sanitizer = false;
#endif

// The stopped run of `action`; fails the test when the run does not stop.
RunStopped stopped_run(const std::function<void()>& action) {
    // Only RunStopped is caught, so another exception type still reaches the test framework as a
    // failure of its own.
    try {
        action();
    } catch (const RunStopped& stopped) {
        return stopped;
    }
    // ADD_FAILURE records the failure without returning, which a function with a result needs. The
    // status 0 that follows then also fails the caller's check for 1 or 2.
    ADD_FAILURE() << "the run did not stop";
    return RunStopped("", 0);
}

// Adds one for each allocated entry in creation order. The flags array pstflg, which the counting
// pass creates, is among them, so a store whose creation failed after that pass still counts 1.
int arrays_created() {
    int n = 0;
    for (const tavisk::store::Entry* e : tavisk::store::creation_order()) n += tavisk::store::array_allocated(*e);
    return n;
}

using AllocateParms = tavisk::testing::StoreTest;

TEST_F(AllocateParms, CreatesEveryArrayAndSetsTheFixedWidths) {
    // A value that no width can have, so the checks below pass only if allocate_parms itself
    // assigned the five widths.
    mvaro = mhruo = mrcho = msubo = mstdo = -7;
    count_project(demo_counts());
    tavisk::allocate_parms();
    EXPECT_EQ(arrays_created(), 1050);
    EXPECT_EQ(mvaro, 33);
    EXPECT_EQ(mhruo, 70);
    EXPECT_EQ(mrcho, 54);
    EXPECT_EQ(msubo, 21);
    EXPECT_EQ(mstdo, 112);
    tavisk::deallocate_parms();
    EXPECT_EQ(arrays_created(), 0);
}

// Extents of each form, from a project with counts that are all different.
TEST_F(AllocateParms, ExtentsFollowTheCounts) {
    Counts c = demo_counts();
    c.mhru = 13; c.msub = 5; c.mch = 6; c.mres = 2; c.mhyd = 17; c.mlyr = 9; c.mnr = 3; c.mapp = 4; c.mcr = 5;
    c.mpst = 7; c.myr = 8; c.mstep = 25; c.mrecm = 2; c.mfcst = 3; c.mpdb = 11;
    count_project(c);
    tavisk::allocate_parms();
    struct Case {
        const char* name;
        std::vector<int> extents;
    };
    // Expected extents are written as plain numbers, not recomputed from the counts. For example,
    // cnop has 3 = mnr, 8 = 2 * 4 and 13 = mhru, while precipdt has 25 + 1 = 26. The 33 of varoute
    // and the 70 of hrumono are the fixed widths mvaro and mhruo.
    const Case cases[] = {
        {"cnop", {3, 8, 13}},          // twice mapp
        {"phi", {13, 26}},             // twice mhru (no more reaches than HRUs)
        {"precipdt", {26}},            // mstep + 1
        {"ipdhru", {20}},              // at least 20
        {"rainsub", {13, 25}},
        {"sol_no3", {9, 13}},
        {"sol_pst", {7, 13, 9}},
        {"varoute", {33, 17}},
        {"hhvaroute", {33, 17, 24}},
        {"res_out", {2, 12, 8}},
        {"flomon", {2, 8, 12}},
        {"fpcp_stat", {12, 3, 3}},
        {"pr_w", {3, 12, 5}},
        {"ch_w", {2, 6}},
        {"rchdy", {54, 5}},
        {"hrumono", {70, 13}},
        {"wshddayo", {112}},
        {"recmonps", {17}},
        {"iopday", {20, 13}},
        {"mo_transb", {100}},
        {"values", {8}},
        {"ndays", {13}},
        {"pstflg", {11}},
        {"edc", {13}},
    };
    for (const Case& k : cases) {
        const tavisk::store::Entry* e = tavisk::store::find(k.name);
        ASSERT_NE(e, nullptr) << k.name;
        // The rank must match before the loop below runs, since the loop goes up to the entry's
        // rank and would otherwise read past the end of the expected extents.
        ASSERT_EQ(e->rank, static_cast<int>(k.extents.size())) << k.name;
        // Arrays differ in element type and rank, so the visitor hands the concrete array to a
        // generic lambda. Dimensions count from 1, the expected vector from 0.
        tavisk::store::visit_array(*e, [&](const auto& array) {
            for (int d = 1; d <= e->rank; ++d) EXPECT_EQ(array.extent(d), k.extents[d - 1]) << k.name << " dim " << d;
        });
    }
    tavisk::deallocate_parms();

    // More reaches than HRUs: a reach column for each reach, then one per HRU.
    c.mch = 20;
    // The counting pass is repeated before each creation because the release also took pstflg, and
    // a later release stops when that array is missing.
    count_project(c);
    tavisk::allocate_parms();
    EXPECT_EQ(phi.extent(2), 20 + 13);
    // Columns 1 to 20 belong to the reaches, so the first HRU's waterway follows at 21.
    EXPECT_EQ(tavisk::parm::waterway_column(1), 21);
    tavisk::deallocate_parms();
    c.mch = 6;

    // With more than 20 HRUs the HRU selection list has one entry per HRU.
    c.mhru = 31;
    count_project(c);
    tavisk::allocate_parms();
    EXPECT_EQ(ipdhru.extent(1), 31);
    tavisk::deallocate_parms();
}

TEST_F(AllocateParms, ZeroCountsGiveCreatedArraysWithoutElements) {
    Counts c = demo_counts();
    c.nsave = 0;
    c.morve = 0;
    c.nauto = 0;
    count_project(c);
    tavisk::allocate_parms();
    for (const char* name : {"variimons", "variiyrs", "itelmons", "itelyrs", "variimon", "variiyr", "itelmon",
                             "itelyr", "ifirsto", "idapo", "iypo", "flodayo", "minpdayo"}) {
        const tavisk::store::Entry* e = tavisk::store::find(name);
        ASSERT_NE(e, nullptr) << name;
        // Being created and having elements are separate states: an array of extent 0 must still
        // count as allocated, or the release below would stop at it.
        EXPECT_TRUE(tavisk::store::array_allocated(*e)) << name;
        EXPECT_EQ(tavisk::store::array_elements(*e), 0u) << name;
    }
    // A zero in one dimension leaves the other extents as they were worked out.
    EXPECT_EQ(variimons.extent(2), 16);
    EXPECT_NO_THROW(tavisk::deallocate_parms());
    EXPECT_EQ(arrays_created(), 0);
}

TEST_F(AllocateParms, RecordsTheDateAndTimeOfTheCall) {
    count_project(demo_counts());
    std::int32_t before[8];
    std::int32_t after[8];
    tavisk::date_and_time_values(before);
    tavisk::allocate_parms();
    tavisk::date_and_time_values(after);
    // Turns hour, minute and second into seconds of the day: 13:05:09 gives (13 * 60 + 5) * 60 + 9
    // = 47109. Milliseconds are left out, so calls within the same second compare equal.
    auto seconds = [](const std::int32_t v[8]) { return (v[4] * 60 + v[5]) * 60 + v[6]; };
    const std::int32_t stored[8] = {values(1), values(2), values(3), values(4),
                                    values(5), values(6), values(7), values(8)};
    // If the day changes between the two readings, the seconds start again from 0 and the stored
    // date may match either side, so neither comparison would hold.
    if (before[2] == after[2]) {  // not across midnight
        for (int k = 0; k < 4; ++k) EXPECT_EQ(stored[k], before[k]) << "value " << k + 1;
        EXPECT_GE(seconds(stored), seconds(before));
        EXPECT_LE(seconds(stored), seconds(after));
    }
    EXPECT_GE(stored[7], 0);
    EXPECT_LE(stored[7], 999);
    tavisk::deallocate_parms();
}

TEST_F(AllocateParms, CreateReleaseAndCreateAgainInOneProcess) {
    count_project(demo_counts());
    tavisk::allocate_parms();
    // One scalar and one array element are marked, because release must keep the first and the
    // next creation must not bring back the second.
    sftmp = 1.5f;
    sol_no3(12, 12) = 4.0f;
    tavisk::deallocate_parms();
    // Release leaves no array, pstflg and the water-balance arrays included,
    // and touches no scalar: the counts of the call that ended remain.
    EXPECT_EQ(arrays_created(), 0);
    EXPECT_FALSE(pstflg.allocated());
    EXPECT_FALSE(edc.allocated());
    EXPECT_EQ(mhru, 12);
    EXPECT_EQ(mvaro, 33);
    EXPECT_EQ(sftmp, 1.5f);

    Counts bigger = demo_counts();
    bigger.mhru = 40;
    count_project(bigger);
    tavisk::allocate_parms();
    EXPECT_EQ(arrays_created(), 1050);
    EXPECT_EQ(sol_no3.extent(2), 40);
    EXPECT_EQ(sol_no3(12, 12), 0.0f);  // a fresh block
    tavisk::deallocate_parms();
}

TEST_F(AllocateParms, SecondCreationWithoutReleaseStopsAtTheFirstArray) {
    count_project(demo_counts());
    tavisk::allocate_parms();
    sol_no3(1, 1) = 2.0f;
    // The stop comes at the first array in creation order, before this call has created anything,
    // so its failure has nothing of its own to undo and must not release the existing store.
    const RunStopped stopped = stopped_run([] { tavisk::allocate_parms(); });
    EXPECT_EQ(stopped.status(), 2);
    EXPECT_NE(stopped.message().find("allocate_parms"), std::string::npos) << stopped.message();
    EXPECT_NE(stopped.message().find("Attempting to allocate already allocated array 'ifirsthr'"), std::string::npos)
        << stopped.message();
    // The store that exists is left as it was.
    EXPECT_EQ(arrays_created(), 1050);
    EXPECT_EQ(sol_no3(1, 1), 2.0f);
    tavisk::deallocate_parms();
}

TEST_F(AllocateParms, ReleaseWithoutCreationStops) {
    const RunStopped never_created = stopped_run([] { tavisk::deallocate_parms(); });
    EXPECT_EQ(never_created.status(), 2);
    EXPECT_NE(never_created.message().find("deallocate_parms"), std::string::npos);
    EXPECT_NE(never_created.message().find("Attempt to DEALLOCATE unallocated 'ifirsthr'"), std::string::npos)
        << never_created.message();

    // Without pstflg, everything else is released and the stop names it.
    tavisk::testing::set_counts(demo_counts());
    // Only the counts were set here, without the counting pass, so this creation succeeds but
    // pstflg does not exist.
    tavisk::allocate_parms();
    const RunStopped no_flags = stopped_run([] { tavisk::deallocate_parms(); });
    EXPECT_EQ(no_flags.status(), 2);
    EXPECT_NE(no_flags.message().find("Attempt to DEALLOCATE unallocated 'pstflg'"), std::string::npos)
        << no_flags.message();
    EXPECT_EQ(arrays_created(), 0);
}

// Extents worked out as twice a count or a count plus 1 that leave the 32-bit
// range: the overflow failure, never a wrapped extent.
TEST_F(AllocateParms, ExtentOverflowStopsTheRun) {
    const std::string overflow = "Attempt to allocate negative amount of memory. Possible integer overflow";
    Counts c = demo_counts();
    c.mnr = 0;  // keeps the other schedule arrays empty
    // Twice 2^30 is 2^31, one more than the largest 32-bit value, and would wrap to a negative
    // extent. With mnr at 0 cnop would have no elements anyway, so the stop must come from the
    // extent and not from the size of the request.
    c.mapp = 1 << 30;
    count_project(c);
    const RunStopped stopped = stopped_run([] { tavisk::allocate_parms(); });
    EXPECT_EQ(stopped.status(), 2);
    EXPECT_EQ(stopped.message(), overflow);
    // Nothing of the failed creation survives; the counting pass's flags remain.
    EXPECT_FALSE(ifirsthr.allocated());
    EXPECT_FALSE(cnop.allocated());
    EXPECT_EQ(arrays_created(), 1);
    EXPECT_TRUE(pstflg.allocated());
    // deallocate_parms cannot tidy up here: it would stop at ifirsthr, which the failed creation
    // left unallocated.
    tavisk::testing::release_everything();

    // The other derived extents, one array at a time (their neighbours would
    // need gigabytes at such counts).
    struct Case {
        const char* name;
        // Points at the global count itself, so each case changes a single count on top of the
        // demo project's.
        std::int32_t* count;
        std::int32_t value;
    };
    const Case cases[] = {
        {"phi", &mhru, 1 << 30},
        {"precipdt", &mstep, std::numeric_limits<std::int32_t>::max()},
    };
    for (const Case& k : cases) {
        // Puts all counts back first, so that the huge value of the previous case does not carry
        // over into this one.
        tavisk::testing::set_counts(demo_counts());
        *k.count = k.value;
        const tavisk::store::Entry* e = tavisk::store::find(k.name);
        const RunStopped one = stopped_run([&] { e->create("allocate_parms"); });
        EXPECT_EQ(one.status(), 2) << k.name;
        EXPECT_EQ(one.message(), overflow) << k.name;
        EXPECT_FALSE(tavisk::store::array_allocated(*e)) << k.name;
    }
}

TEST_F(AllocateParms, NoStorageStopsWithOutOfMemory) {
    if (under_address_sanitizer) GTEST_SKIP() << "the sanitizer's allocator ends the process instead";
    // The soil-layer arrays ask for petabytes; the groups before them are small.
    Counts c = demo_counts();
    // 2^22 HRUs times 2^31 - 1 layers is about 9 * 10^15 elements. Each extent alone, even twice
    // the HRU count, still fits 32 bits, so the failure is one of memory, with status 1, and not
    // the overflow with status 2.
    c.mhru = 1 << 22;
    c.mlyr = std::numeric_limits<std::int32_t>::max();
    count_project(c);
    const RunStopped stopped = stopped_run([] { tavisk::allocate_parms(); });
    EXPECT_EQ(stopped.status(), 1);
    const std::string& m = stopped.message();
    // The expected ending has 14 characters. On a shorter message the subtraction below would wrap
    // and substr would throw.
    ASSERT_GE(m.size(), 14u);
    EXPECT_EQ(m.substr(m.size() - 14), "\nOut of memory") << m;
    EXPECT_EQ(m.find("conv_wt"), std::string::npos) << "the message names no array: " << m;
    EXPECT_FALSE(ifirsthr.allocated());
    EXPECT_EQ(arrays_created(), 1);  // pstflg
}

// The exported routines end the process with the message and status.
using AllocateParmsDeathTest = tavisk::testing::StoreTest;

TEST_F(AllocateParmsDeathTest, ExportedRoutinesEndTheProcessOnFailure) {
    // Each EXPECT_EXIT statement runs in a child process, so the stores created there never reach
    // the parent. That is why the release after this block still finds nothing allocated.
    EXPECT_EXIT(
        {
            count_project(demo_counts());
            allocate_parms_();
            allocate_parms_();
        },
        ::testing::ExitedWithCode(2), "Attempting to allocate already allocated array 'ifirsthr'");
    EXPECT_EXIT(deallocate_parms_(), ::testing::ExitedWithCode(2), "Attempt to DEALLOCATE unallocated 'ifirsthr'");
    EXPECT_EXIT(
        {
            Counts c = demo_counts();
            c.mnr = 0;
            c.mapp = 1 << 30;
            count_project(c);
            allocate_parms_();
        },
        ::testing::ExitedWithCode(2), "Possible integer overflow");
    if (!under_address_sanitizer) {
        EXPECT_EXIT(
            {
                Counts c = demo_counts();
                c.mhru = 1 << 22;
                c.mlyr = std::numeric_limits<std::int32_t>::max();
                count_project(c);
                allocate_parms_();
            },
            ::testing::ExitedWithCode(1), "Out of memory");
    }
    // On success the routines return, and a death-test statement that returns counts as a failure,
    // hence the explicit exit. The empty pattern accepts whatever was printed.
    EXPECT_EXIT(
        {
            count_project(demo_counts());
            allocate_parms_();
            deallocate_parms_();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
