// The driver of the derived initialisation: the routed pesticide by its place
// among the pesticides in use, and the count of pesticides in use.
#include <gtest/gtest.h>

#include "input/input.hpp"
#include "scratch_project.hpp"
#include "state/parm.hpp"

namespace {

using namespace tavisk::parm;

class ReadInpt : public tavisk::testing::scratch::ScratchProject {
protected:
    void SetUp() override {
        ScratchProject::SetUp();
        nhru = 0;
        subtot = 0;
        da_km = 1.0f;
        pstflg(3) = 1;
        pstflg(7) = 1;
        pstflg(12) = 1;
        nope(7) = 2;
    }
};

TEST_F(ReadInpt, RoutedPesticideAndPesticidesInUse) {
    const std::pair<int, int> cases[] = {{7, 2}, {0, 0}, {5, 0}, {301, 0}};
    for (const auto& [routed, slot] : cases) {
        SCOPED_TRACE(routed);
        irtpest = routed;
        tavisk::readinpt();
        EXPECT_EQ(irtpest, slot);
        EXPECT_EQ(npmx, 3);
    }
}

}  // namespace
