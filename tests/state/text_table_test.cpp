// The fixed-capacity text tables and the start values through the registry.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "platform/stop.hpp"
#include "state/parm.hpp"
#include "state/store_registry.hpp"
#include "store_fixture.hpp"

namespace {

using namespace tavisk::parm;

TEST(TextTable, EntriesFromOneToTheCapacity) {
    snam(1) = "1ABC0.25";
    // The literal has 30 characters; the entry keeps the first 16, which the check through view()
    // below expects.
    snam(15000) = "last soil name that is too long";
    // view() returns an entry at full width with its padding, so this equality with 8 characters
    // must disregard trailing blanks.
    EXPECT_EQ(snam(1), "1ABC0.25");
    EXPECT_EQ(snam(15000).view(), "last soil name t");
    EXPECT_TRUE(snam(2).is_blank());
    cpnm(5000) = "CORN";
    EXPECT_EQ(cpnm(5000), "CORN");
    // The tables outlive a test, and the next test expects snam(15000) to be blank.
    snam.blank();
    cpnm.blank();
    EXPECT_TRUE(snam(1).is_blank());
    EXPECT_TRUE(cpnm(5000).is_blank());
}

TEST(TextTable, EntryOutsideTheCapacityStopsTheRun) {
    struct Case {
        std::function<void()> action;
        std::string message;
    };
    // Reads stop as well as writes, because the index is checked on access, before any assignment.
    // The smallest int matters because computing index - 1 in int would overflow.
    const Case cases[] = {
        {[] { snam(15001) = "x"; }, "entry 15001 of table 'snam' is outside its capacity 1 to 15000"},
        {[] { kirr(0) = "x"; }, "entry 0 of table 'kirr' is outside its capacity 1 to 15000"},
        {[] { (void)pname(301); }, "entry 301 of table 'pname' is outside its capacity 1 to 300"},
        {[] { rfile(19) = "pcp19.pcp"; }, "entry 19 of table 'rfile' is outside its capacity 1 to 18"},
        {[] { (void)title(-1); }, "entry -1 of table 'title' is outside its capacity 1 to 60"},
        {[] { (void)tfile(std::numeric_limits<int>::min()); },
         "entry -2147483648 of table 'tfile' is outside its capacity 1 to 18"},
    };
    for (const Case& k : cases) {
        try {
            k.action();
            ADD_FAILURE() << "no stop for: " << k.message;
        } catch (const tavisk::RunStopped& stopped) {
            EXPECT_EQ(stopped.message(), k.message);
            EXPECT_EQ(stopped.status(), 2);
        }
    }
    // Nothing next to the table was written.
    EXPECT_TRUE(snam(15000).is_blank());
    EXPECT_TRUE(hydgrp(1).is_blank());
}

using StartValue = tavisk::testing::StoreTest;

TEST_F(StartValue, SetsEveryElementOrCharacter) {
    tavisk::testing::count_project(tavisk::testing::demo_counts());
    tavisk::allocate_parms();
    // The return type is a plain value, so each call yields a copy: changing its start_value
    // leaves the registry as it was, while the variable it refers to is still the real one.
    auto entry = [](const char* name) { return *tavisk::store::find(name); };

    tavisk::store::Entry wtab_entry = entry("wtab");
    wtab_entry.start_value = 0.8f;
    // One element is set apart from the rest, so a fill that skips it fails the loop below.
    wtab(3) = 5.0f;
    tavisk::store::set_start_value(wtab_entry);
    for (float v : wtab.elements()) EXPECT_EQ(v, 0.8f);

    tavisk::store::Entry ipst_entry = entry("ipst");
    ipst_entry.start_value = 400;
    tavisk::store::set_start_value(ipst_entry);
    EXPECT_EQ(ipst(1, 1, 1), 400);
    // The last corner, at the extents set by the counts, shows that the fill reaches the end of
    // the array.
    EXPECT_EQ(ipst(mnr, mapp, mhru), 400);

    recmonps(2) = "abc";
    tavisk::store::set_start_value(entry("recmonps"));
    EXPECT_TRUE(recmonps(2).is_blank());

    tavisk::store::Entry dorm_entry = entry("dorm_hr");
    dorm_entry.start_value = -1.0f;
    tavisk::store::set_start_value(dorm_entry);
    EXPECT_EQ(dorm_hr, -1.0f);

    atmofile = "dep.dat";
    fertnm(200) = "urea";
    tavisk::store::set_start_value(entry("atmofile"));
    tavisk::store::set_start_value(entry("fertnm"));
    EXPECT_TRUE(atmofile.is_blank());
    EXPECT_TRUE(fertnm(200).is_blank());
    // Deallocation follows, but this scalar is put back by hand so that -1 does not carry over.
    dorm_hr = 0.0f;
    tavisk::deallocate_parms();
}

}  // namespace
