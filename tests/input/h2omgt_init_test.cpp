// Withdrawals shared out by HRU area and the default irrigation diversion.
#include <gtest/gtest.h>

#include "input/input.hpp"
#include "scratch_project.hpp"
#include "state/parm.hpp"

namespace {

using namespace tavisk::parm;

class H2oMgtInit : public tavisk::testing::scratch::ScratchProject {};

TEST_F(H2oMgtInit, SharesAndDiversions) {
    nhru = 4;
    // A diversion of zero, or one as near it as 0.0000005, is expected to become the 120 held in
    // sol_sumfc, while -5 and 3 must stay as given.
    const float diversions[] = {0.0f, -5.0f, 0.0000005f, 3.0f};
    const float expected[] = {120.0f, -5.0f, 120.0f, 3.0f};
    for (int h = 1; h <= 4; ++h) {
        // The fractions run from 0.25 to 1 and sum to 2.5, so the expected shares hold only if
        // each is applied as it stands, not normalised.
        hru_fr(h) = 0.25f * h;
        sol_sumfc(h) = 120.0f;
        divmax(h) = diversions[h - 1];
        for (int m = 1; m <= 12; ++m) {
            wupnd(m, h) = 2.0f * m;
            wushal(m, h) = 4.0f;
            wudeep(m, h) = 8.0f;
        }
    }
    tavisk::h2omgt_init();
    for (int h = 1; h <= 4; ++h) {
        SCOPED_TRACE(h);
        EXPECT_FLOAT_EQ(divmax(h), expected[h - 1]);
        // For HRU 3, month 6 starts at 12 and ends at 12 * 0.75 = 9.
        EXPECT_FLOAT_EQ(wupnd(6, h), 12.0f * 0.25f * h);
        EXPECT_FLOAT_EQ(wushal(1, h), h * 1.0f);
        EXPECT_FLOAT_EQ(wudeep(12, h), h * 2.0f);
    }
    EXPECT_FLOAT_EQ(wupnd(1, 5), 0.0f);  // beyond the HRUs read
}

}  // namespace
