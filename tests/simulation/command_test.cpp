// The command interpreter: stored order, the handler of each code and the
// running totals of the storage locations.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "../input/input_fixture.hpp"
#include "platform/units.hpp"
#include "state/store_registry.hpp"
#include "services/services.hpp"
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

class CommandHandlerTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        Counts counts = demo_counts();
        counts.mtran = 1;
        counts.morve = 1;
        counts.nsave = 1;
        counts.nauto = 1;
        count_project(counts);
        allocate_parms();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.path());
        // One simulated day: 10 April 2001, no warm-up, daily routing.
        iyr = 2001;
        i = iida = id1 = 100;
        i_mo = mo_chk = 4;
        curyr = 1;
        nbyr = 1;
        nyskip = 0;
        leapyr = 1;
        iscen = 1;
        for (int m = 1; m <= 13; ++m) ndays(m) = std::array<int, 13>{0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}[m - 1];
        for (int s = 1; s <= msub; ++s) {
            hru1(s) = 3 * (s - 1) + 1;
            hrutot(s) = 0;  // subbasins without land: an empty hand-over
            sub_fr(s) = 0.25f;
        }
        for (int j = 1; j <= mhru; ++j) hru_sub(j) = (j - 1) / 3 + 1;
        da_ha = 1000.0f;
        // Reach 1: a channel of 10 km, 10 m wide and 1 m deep.
        ch_l2(1) = 10.0f;
        ch_w(2, 1) = 10.0f;
        ch_d(1) = 1.0f;
        ch_s(2, 1) = 0.001f;
        ch_n(2, 1) = 0.04f;
        ch_k(2, 1) = 0.0f;
        ttcoef(1);
        res_sub(1) = 1;
        iyres(1) = 1990;
        res_vol(1) = 1000.0f;
        res_pvol(1) = 1000.0f;
        res_evol(1) = 2000.0f;
        res_psa(1) = 10.0f;
        res_esa(1) = 20.0f;
        // Transfer 1: half the water of reach 1, in every month.
        mo_transb(1) = 1;
        mo_transe(1) = 12;
        ih_tran(1) = 6;
        rchstor(1) = 500.0f;
        // The files that the point-source and inlet commands of file 1 read,
        // and those that the save and output-point commands of file 1 write.
        std::string hours;
        for (int h = 1; h <= 24; ++h) hours += "100 2001 " + std::to_string(h) + " 3600 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n";
        folder_.write("hourly.dat", hours);
        folder_.write("daily.dat", "100 2001 86400 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n");
        folder_.write("orve.dat", "100 2001 86400 1 1 1 1 1\n");
        io::open_input(201, "hourly.dat");
        io::open_input(556, "daily.dat");
        io::open_input(113, "orve.dat");
        for (int unit : {41, 51, 8001}) io::open_output(unit, "unit" + std::to_string(unit) + ".out");
        for (int n = 1; n <= 1; ++n) ifirsthr(n) = ifirstr(n) = ifirsto(n) = 1;
        flomon(1, 1, 4) = 10.0f;
        floyr(1, 1) = 10.0f;
        flocnst(1) = 10.0f;
        // Something in every location, so that a handler that rewrites one shows.
        for (int l = 1; l <= mhyd; ++l)
            for (int c = 1; c <= 33; ++c) varoute(c, l) = 3.0f;
    }
    void TearDown() override {
        io::close_all();
        std::filesystem::current_path(previous_);
        StoreTest::TearDown();
    }
    void set_entry(int entry, int code, int location, int arg1, int arg2, int arg3, float real1, int arg4, int arg5) {
        icodes(entry) = code;
        ihouts(entry) = location;
        inum1s(entry) = arg1;
        inum2s(entry) = arg2;
        inum3s(entry) = arg3;
        rnum1s(entry) = real1;
        inum4s(entry) = arg4;
        inum5s(entry) = arg5;
    }
    ScratchFolder folder_{"tavisk-command"};
    std::filesystem::path previous_;
};

TEST_F(CommandHandlerTest, EachCodeRunsItsHandler) {
    // Every code runs its own handler with the command in the scalars, and
    // the handler leaves its trace: the location it writes, a store value
    // it changes, or a line in the file of its number.
    const struct {
        int code;
        const char* handler;
        int location, arg1, arg2, arg3;
        float real1;
        int arg4, arg5;
    } cases[] = {{1, "subbasin", 3, 1, 0, 0, 0.0f, 0, 0},   {2, "route", 3, 1, 5, 0, 0.0f, 0, 0},
                 {3, "routres", 3, 1, 5, 0, 0.0f, 0, 0},    {4, "transfer", 1, 1, 0, 0, 0.5f, 1, 1},
                 {5, "addh", 3, 4, 5, 0, 0.0f, 0, 0},       {6, "rechour", 3, 1, 0, 0, 0.0f, 0, 0},
                 {7, "recmon", 3, 1, 0, 0, 0.0f, 0, 0},     {8, "recyear", 3, 1, 0, 0, 0.0f, 0, 0},
                 {9, "save", 3, 1, 0, 0, 0.0f, 0, 0},       {10, "recday", 3, 1, 0, 0, 0.0f, 0, 0},
                 {11, "reccnst", 3, 1, 0, 0, 0.0f, 0, 0},   {12, "structure", 3, 4, 0, 0, 0.0f, 0, 0},
                 {13, "orve_day", 3, 1, 0, 0, 0.0f, 0, 0},  {14, "saveconc", 3, 1, 0, 0, 0.0f, 0, 0},
                 {16, "autocal", 3, 1, 0, 0, 0.0f, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handler);
        set_entry(1, 15, 0, 0, 0, 0, 0.0f, 0, 0);
        set_entry(2, c.code, c.location, c.arg1, c.arg2, c.arg3, c.real1, c.arg4, c.arg5);
        set_entry(3, 0, 0, 0, 0, 0, 0.0f, 0, 0);
        const auto before = store_fingerprint();
        const std::string message = message_if_stopped([] { command(); });
        EXPECT_TRUE(message.empty()) << message;
        EXPECT_EQ(icode, 0);
        io::flush_all();
        bool wrote = false;
        for (int unit : {41, 51, 8001}) wrote = wrote || !folder_.read("unit" + std::to_string(unit) + ".out").empty();
        EXPECT_TRUE(wrote || store_fingerprint() != before) << "the handler left no trace";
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
