#pragma once
// In a scratch folder, a store of the small demo project with hand-made storage locations, reaches
// and a reservoir, and the scalars of the routing commands set as a plain
// daily run in its second year: no warm-up, no printing, no water quality.
#include <gtest/gtest.h>

#include <cmath>

#include "routing/routing.hpp"
#include "state/parm.hpp"
#include "services/services.hpp"
#include "../input/input_fixture.hpp"

namespace tavisk::testing {

class RoutingTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        count_project(demo_counts());
        allocate_parms();
        using namespace tavisk::parm;
        ievent = 0;
        irte = 0;
        iwq = 0;
        ideg = 0;
        curyr = 2;
        nyskip = 0;
        id1 = 1;
        i = 100;
        iida = 100;
        i_mo = 4;
        iyr = 2001;
        iprint = 0;
        iscen = 1;
        isproj = 0;
        // The day's outflows that the reach and reservoir commands clear
        // before their routines run: a test of one routine starts there too.
        sedrch = ressedo = resflwo = rtwtr = 0.0f;
        nhru = 12;
        da_ha = 4000.0f;
        prf = 1.0f;
        spcon = 0.0001f;
        spexp = 1.0f;
        vcrit = 0.0f;
        evrch = 0.6f;
        thbact = 1.07f;  // the basin file's default temperature factor of bacteria die-off
        trnsrch = 0.0f;
        msk_co1 = 0.75f;
        msk_co2 = 0.25f;
        msk_x = 0.2f;
        rnum1 = 0.0f;
        mvaro = 33;
        // Three subbasins of four HRUs of 250 ha each.
        for (int s = 1; s <= 3; ++s) {
            sub_fr(s) = 0.25f;
            hru1(s) = 4 * (s - 1) + 1;
            hrutot(s) = 4;
            for (int k = hru1(s); k < hru1(s) + 4; ++k) {
                hru_sub(k) = s;
                hru_ha(k) = 250.0f;
                nro(k) = 1;
                nirr(k) = 1;
                nair(k) = 1;
            }
        }
        for (int j = 1; j <= 3; ++j) reach(j);
    }

    // A 10 m wide, 1 m deep, 2 km reach of slope 0.001 and roughness 0.05,
    // without bed losses, bank flow or evaporation.
    static void reach(int j) {
        using namespace tavisk::parm;
        ch_w(2, j) = 10.0f;
        ch_d(j) = 1.0f;
        ch_s(2, j) = 0.001f;
        ch_n(2, j) = 0.05f;
        ch_l2(j) = 2.0f;
        ch_k(2, j) = 0.0f;
        ch_wdr(j) = 10.0f;
        ch_cov(j) = 1.0f;
        ch_erod(j) = 0.5f;
        for (int m = 1; m <= 12; ++m) ch_erodmo(j, m) = 0.5f;
        ch_di(j) = ch_d(j);
        ch_li(j) = ch_l2(j);
        ch_si(j) = ch_s(2, j);
        alpha_bnke(j) = 1.0f;
        sub_pet(j) = 0.0f;
        ttcoef(j);
    }

    // The reach command for reach j from location `in` to location `out`.
    static void command_scalars(int j, int in, int out, float spread = 0.0f) {
        using namespace tavisk::parm;
        inum1 = j;
        inum2 = in;
        ihout = out;
        rnum1 = spread;
    }
};

}  // namespace tavisk::testing
