#pragma once
// A created store holding one subbasin of two HRUs of 10 ha with a
// three-layer soil, after the warm-up years, for the tests of the land-phase
// operations. HRU 1 is the current HRU.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "../state/store_fixture.hpp"
#include "platform/stop.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {

class LandOpsTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        Counts c;
        c.mhru = 2;
        c.msub = 1;
        c.mch = 1;
        c.mlyr = 3;
        c.mnr = 2;
        c.mcr = 2;
        c.mapp = 4;
        c.mgr = 2;
        c.mpst = 2;
        c.mpdb = 10;
        c.mfdb = 5;
        c.mudb = 2;
        c.mcrdb = 5;
        count_project(c);
        tavisk::allocate_parms();

        using namespace tavisk::parm;
        nhru = 2;
        subtot = 1;
        hru1(1) = 1;
        hrutot(1) = 2;
        curyr = 2;
        nyskip = 0;
        iyr = 2001;
        iida = 100;
        i_mo = 4;
        ihru = 1;
        inum1 = 1;
        for (int j = 1; j <= 2; ++j) {
            hru_sub(j) = 1;
            hru_ha(j) = 10.0f;
            hru_km(j) = 0.1f;
            hru_dafr(j) = 0.5f;
            hru_fr(j) = 0.5f;
            nro(j) = 1;
            nfert(j) = npest(j) = ncf(j) = ncpest(j) = ngr(j) = nsweep(j) = nirr(j) = nair(j) = nrelease(j) = 1;
            icr(j) = 1;
            sol_nly(j) = 3;
            const float bottoms[3] = {10.0f, 300.0f, 1000.0f};
            const float capacity[3] = {2.0f, 50.0f, 120.0f};
            for (int l = 1; l <= 3; ++l) {
                sol_z(l, j) = bottoms[l - 1];
                sol_fc(l, j) = capacity[l - 1];
                sol_st(l, j) = 0.5f * capacity[l - 1];
                sol_por(l, j) = 0.45f;
                sol_k(l, j) = 10.0f;
            }
            sol_sumfc(j) = 172.0f;
            sol_sw(j) = 86.0f;
        }
    }
    static float profile_water(int j) {
        float sum = 0.0f;
        for (int l = 1; l <= tavisk::parm::sol_nly(j); ++l) sum += tavisk::parm::sol_st(l, j);
        return sum;
    }
};

// The message of a run that `body` stops; a failure when it returns.
inline std::string stopped_with(const std::function<void()>& body) {
    try {
        body();
    } catch (const RunStopped& stopped) {
        EXPECT_NE(stopped.status(), 0);
        return stopped.message();
    }
    ADD_FAILURE() << "the call returned without stopping the run";
    return std::string();
}

}  // namespace tavisk::testing
