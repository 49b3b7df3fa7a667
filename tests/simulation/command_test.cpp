// The command interpreter: stored order, the handler of each code and the
// running totals of the storage locations.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "../input/input_fixture.hpp"
#include "platform/units.hpp"
#include "state/store_registry.hpp"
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

// A fingerprint of each store variable's bytes, by name, without the command
// scalars that the interpreter itself sets for every entry.
std::map<std::string, std::size_t> store_fingerprint() {
    static const std::set<std::string> command_scalars = {"icode", "ihout", "inum1", "inum2", "inum3",
                                                          "rnum1", "inum4", "inum5"};
    std::map<std::string, std::size_t> prints;
    for (const store::Entry& e : store::entries()) {
        if (command_scalars.count(e.name) != 0) continue;
        std::string_view bytes;
        if (e.kind == store::Kind::array) {
            if (!store::array_allocated(e)) continue;
            store::visit_array(e, [&](auto& array) {
                const auto elements = array.elements();
                bytes = std::string_view(reinterpret_cast<const char*>(elements.data()), elements.size_bytes());
            });
        } else if (e.kind == store::Kind::scalar) {
            bytes = std::string_view(static_cast<const char*>(e.object), 4);
        } else {
            const std::span<char> chars = e.characters();
            bytes = std::string_view(chars.data(), chars.size());
        }
        prints[e.name] = std::hash<std::string_view>{}(bytes);
    }
    return prints;
}

class CommandHandlerTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.path());
    }
    void TearDown() override {
        io::close_all();
        std::filesystem::current_path(previous_);
        CommandTest::TearDown();
    }
    ScratchFolder folder_{"tavisk-command"};
    std::filesystem::path previous_;
};

TEST_F(CommandHandlerTest, EachCodeRunsItsHandler) {
    // Every code runs its own handler with the command in the scalars. A
    // handler this build lacks stops the run by its name; a built one must
    // leave a trace: a store value it changed, or a line in one of the files
    // that the commands of file number 4 write.
    const struct {
        int code;
        const char* handler;
    } cases[] = {{1, "subbasin"}, {2, "route"},    {3, "routres"},    {4, "transfer"},  {5, "addh"},
                 {6, "rechour"},  {7, "recmon"},   {8, "recyear"},    {9, "save"},      {10, "recday"},
                 {11, "reccnst"}, {12, "structure"}, {13, "orve_day"}, {14, "saveconc"}, {16, "autocal"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handler);
        for (int unit : {44, 54, 8004}) io::open_output(unit, "unit" + std::to_string(unit) + ".out");
        set_entry(1, 15);
        set_entry(2, c.code);
        set_entry(3, 0);
        const auto before = store_fingerprint();
        const std::string message = message_if_stopped([] { command(); });
        if (is_not_built_message(message)) {
            EXPECT_TRUE(not_built_message(message, c.handler)) << message;
            EXPECT_EQ(icode, c.code);
            EXPECT_EQ(ihout, 3);
            EXPECT_EQ(inum1, 4);
            EXPECT_EQ(inum2, 5);
            EXPECT_EQ(inum3, 6);
            EXPECT_EQ(rnum1, 0.5f);
            EXPECT_EQ(inum4, 7);
            EXPECT_EQ(inum5, 8);
        } else {
            EXPECT_TRUE(message.empty()) << message;
            io::flush_all();
            bool wrote = false;
            for (int unit : {44, 54, 8004})
                wrote = wrote || !folder_.read("unit" + std::to_string(unit) + ".out").empty();
            EXPECT_TRUE(wrote || store_fingerprint() != before) << "the handler left no trace";
        }
        io::close_all();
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
