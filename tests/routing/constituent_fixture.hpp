#pragma once
// A created store in a scratch folder, for the tests of the constituent and
// point-source routines
// on hand-made storage locations and reach and reservoir state.
#include "../input/input_fixture.hpp"
#include "routing/routing.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {

class ConstituentTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        Counts counts;
        counts.morve = 1;
        counts.nsave = 2;
        counts.mrecd = 2;
        count_project(counts);
        allocate_parms();
        using namespace tavisk::parm;
        // Reach 1 of subbasin 1 (first HRU 1) takes its inflow from location
        // 2 and writes location 3.
        inum1 = 1;
        inum2 = 2;
        ihout = 3;
        rnum1 = 0.0f;
        hru1(1) = 1;
        ievent = 0;
    }
};

}  // namespace tavisk::testing
