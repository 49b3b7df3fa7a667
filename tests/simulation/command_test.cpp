// The command interpreter: stored order, the handler of each code and the
// running totals of the storage locations.
#include <gtest/gtest.h>

#include <string>

#include "../input/input_fixture.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

class CommandTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        count_project(demo_counts());
        allocate_parms();
    }
    void set_entry(int entry, int code) {
        icodes(entry) = code;
        ihouts(entry) = 3;
        inum1s(entry) = 4;
        inum2s(entry) = 5;
        inum3s(entry) = 6;
        rnum1s(entry) = 0.5f;
        inum4s(entry) = 7;
        inum5s(entry) = 8;
    }
};

TEST_F(CommandTest, CodeZeroEndsTheList) {
    set_entry(1, 0);
    set_entry(2, 2);
    command();
    EXPECT_EQ(icode, 0);
}

TEST_F(CommandTest, CodesWithoutAHandlerArePassedOver) {
    set_entry(1, 15);
    set_entry(2, 17);
    set_entry(3, -1);
    set_entry(4, 0);
    command();
    EXPECT_EQ(icode, 0);
    EXPECT_EQ(shyd(1, 3), 0.0f);
}

TEST_F(CommandTest, EachCodeRunsItsHandler) {
    const struct {
        int code;
        const char* handler;
    } cases[] = {{1, "subbasin"}, {2, "route"},    {3, "routres"},    {4, "transfer"},  {5, "addh"},
                 {6, "rechour"},  {7, "recmon"},   {8, "recyear"},    {9, "save"},      {10, "recday"},
                 {11, "reccnst"}, {12, "structure"}, {13, "orve_day"}, {14, "saveconc"}, {16, "autocal"}};
    for (const auto& c : cases) {
        set_entry(1, 15);
        set_entry(2, c.code);
        const std::string message = message_if_stopped([] { command(); });
        // A handler this build lacks stops the run by its name, with the
        // command in the scalars where the handler finds it.
        if (!is_not_built_message(message)) continue;
        EXPECT_TRUE(not_built_message(message, c.handler)) << message;
        EXPECT_EQ(icode, c.code);
        EXPECT_EQ(ihout, 3);
        EXPECT_EQ(inum1, 4);
        EXPECT_EQ(inum2, 5);
        EXPECT_EQ(inum3, 6);
        EXPECT_EQ(rnum1, 0.5f);
        EXPECT_EQ(inum4, 7);
        EXPECT_EQ(inum5, 8);
    }
}

TEST_F(CommandTest, RunningTotalsOfALocation) {
    for (int column = 1; column <= 33; ++column) varoute(column, 3) = static_cast<float>(column);
    detail::add_running_totals(3);
    detail::add_running_totals(3);
    // Water, sediment, organic N, organic P, nitrate, mineral P, soluble and
    // sorbed pesticide: columns 2 to 7, 11 and 12.
    const float expected[] = {2, 3, 4, 5, 6, 7, 11, 12};
    for (int total = 1; total <= 8; ++total) EXPECT_EQ(shyd(total, 3), 2.0f * expected[total - 1]) << total;
    EXPECT_EQ(shyd(1, 2), 0.0f);
}

}  // namespace
}  // namespace tavisk::testing
