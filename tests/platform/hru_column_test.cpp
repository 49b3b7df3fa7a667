#include <gtest/gtest.h>

#include <string>

#include "platform/farray.hpp"
#include "platform/hru_column.hpp"
#include "platform/stop.hpp"

using namespace tavisk;

namespace {

template <class F>
std::string stop_message(F&& f) {
    try {
        f();
    } catch (const RunStopped& s) {
        return s.message();
    }
    return "no stop";
}

}  // namespace

// A view reaches the same elements as the checked reads of the store: the
// layers of one HRU of a (layer, hru) array, the hours of one HRU of an
// (hru, hour) array.
TEST(HruViews, ReachTheElementsOfTheirHru) {
    FArray<float, 2> sol_no3;
    sol_no3.allocate("test", "sol_no3", 4, 3);
    for (int hru = 1; hru <= 3; ++hru)
        for (int layer = 1; layer <= 4; ++layer) sol_no3(layer, hru) = static_cast<float>(10 * hru + layer);
    const HruColumn layers(sol_no3, 4, 2);
    EXPECT_EQ(layers(1), 21.0f);
    EXPECT_EQ(layers(4), 24.0f);
    layers(3) = -1.0f;
    EXPECT_EQ(sol_no3(3, 2), -1.0f);
    EXPECT_EQ(sol_no3(3, 3), 33.0f);

    FArray<float, 2> frad;
    frad.allocate("test", "frad", 5, 24);
    for (int hru = 1; hru <= 5; ++hru)
        for (int hour = 1; hour <= 24; ++hour) frad(hru, hour) = static_cast<float>(100 * hru + hour);
    const HruRow hours(frad, 24, 4);
    EXPECT_EQ(hours(1), 401.0f);
    EXPECT_EQ(hours(24), 424.0f);
    hours(12) = 0.5f;
    EXPECT_EQ(frad(4, 12), 0.5f);
    EXPECT_EQ(frad(5, 12), 512.0f);
}

// A view of more elements than the array holds, or of an HRU outside it,
// stops the run with the message of a checked read of the store.
TEST(HruViews, OutOfRangeStopsTheRunWhenMade) {
    FArray<float, 2> sol_z;
    sol_z.allocate("test", "sol_z", 10, 3);
    EXPECT_EQ(stop_message([&] { HruColumn view(sol_z, 11, 1); }),
              "tavisk: internal fault: index 11 of array 'sol_z' (dimension 1) is outside its range 1 to 10");
    EXPECT_EQ(stop_message([&] { HruColumn view(sol_z, 2, 4); }),
              "tavisk: internal fault: index 4 of array 'sol_z' (dimension 2) is outside its range 1 to 3");
    EXPECT_EQ(stop_message([&] { HruColumn view(sol_z, 0, 3); }), "no stop");

    FArray<float, 2> hhsubp;
    hhsubp.allocate("test", "hhsubp", 5, 24);
    EXPECT_EQ(stop_message([&] { HruRow view(hhsubp, 25, 1); }),
              "tavisk: internal fault: index 25 of array 'hhsubp' (dimension 2) is outside its range 1 to 24");
    EXPECT_EQ(stop_message([&] { HruRow view(hhsubp, 24, 6); }),
              "tavisk: internal fault: index 6 of array 'hhsubp' (dimension 1) is outside its range 1 to 5");
}

