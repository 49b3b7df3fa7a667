// The subbasin and HRU readers on the demo project: counted, created and
// read as a run does it, each subbasin with its HRUs, weather statistics,
// pond and water use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "input/input.hpp"
#include "input_fixture.hpp"
#include "platform/units.hpp"
#include "simulation/simulation.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {
namespace {

using namespace tavisk::parm;

class SubbasinDemoTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        copy_folder(demo_project());

        getallo();
        allocate_parms();
        read_project_databases();
        nhru = 0;
        for (int sub = 1; sub <= 3; ++sub) {
            i = sub;
            io::open_input(101, "sub" + std::to_string(sub) + ".sub");
            readsub();
            nhru = nhru + hrutot(sub);
        }
    }
};

TEST_F(SubbasinDemoTest, HrusFillTheCountedStoreAndTheirSubbasins) {
    EXPECT_EQ(nhru, 8);
    EXPECT_EQ(nhru, mhru);
    EXPECT_FLOAT_EQ(da_km, 28.0f);
    for (int sub = 1; sub <= 3; ++sub) {
        float share = 0.0f;
        float area = 0.0f;
        for (int hru = hru1(sub); hru < hru1(sub) + hrutot(sub); ++hru) {
            EXPECT_EQ(hru_sub(hru), sub);
            share += hru_fr(hru);
            area += hru_km(hru);
        }
        EXPECT_NEAR(share, 1.0f, 1e-5) << sub;
        EXPECT_NEAR(area, sub_km(sub), 1e-4) << sub;
    }
}

TEST_F(SubbasinDemoTest, SoilLayersFitTheCountAndDeepenDownward) {
    for (int hru = 1; hru <= nhru; ++hru) {
        EXPECT_GE(sol_nly(hru), 2);
        EXPECT_LE(sol_nly(hru), mlyr);
        EXPECT_LE(sol_z(1, hru), 10.1f);
        for (int layer = 2; layer <= sol_nly(hru); ++layer) EXPECT_GT(sol_z(layer, hru), sol_z(layer - 1, hru));
        EXPECT_GT(sol_zmx(hru), 0.0f);
    }
}

TEST_F(SubbasinDemoTest, PesticidesInUseAreTheOnesTheCountFlagged) {
    const auto flags = pstflg.elements();
    const int flagged = static_cast<int>(std::count(flags.begin(), flags.end(), 1));
    EXPECT_EQ(npmx - 1, flagged);
    for (int slot = 1; slot < npmx; ++slot) {
        EXPECT_EQ(pstflg(npno(slot)), 1);
        EXPECT_EQ(nope(npno(slot)), slot);
    }
}

TEST_F(SubbasinDemoTest, ScheduleAndPracticesOfTheDemoHrus) {
    // HRU 1, s1crop: maize in year 1, soya bean in year 2; the rotation wraps.
    EXPECT_EQ(nrot(1), 2);
    EXPECT_EQ(idplt(1, 2, 1), 1);
    EXPECT_EQ(iplant(1, 2, 1), 121);
    EXPECT_EQ(ihv(1, 2, 1), 283);
    EXPECT_EQ(idplt(2, 1, 1), 1);
    EXPECT_EQ(idplt(1, 1, 1), 2);
    EXPECT_EQ(idtill(1, 2, 1), 3);
    // HRU 6, s3urban: build-up and wash-off on the town's land type (40 %
    // impervious).
    EXPECT_EQ(iurban(6), 2);
    EXPECT_NEAR(cn2(6), 74.0f + (98.0f - 74.0f) * 0.4f, 1e-4);
    // HRU 7, s3crop: contour farming, then a filter strip.
    EXPECT_EQ(iops, 2);
    EXPECT_EQ(mgt_ops(1, 7), 3);
    EXPECT_EQ(iopyr(2, 7), 2016);
    EXPECT_FLOAT_EQ(filt_w(2, 7), 10.0f);
    EXPECT_FLOAT_EQ(wlat(3), 47.18f);  // subbasin 3's weather statistics
}

}  // namespace
}  // namespace tavisk::testing
