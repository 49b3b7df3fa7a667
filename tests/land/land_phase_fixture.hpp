#pragma once
// A small land phase for tests of the HRU day and the hand-over: subbasin 1
// of two HRUs (60 % and 40 % of it) in a watershed of 1000 ha, of which the
// subbasin holds half, its command writing to storage location 5; subbasin 2
// of one HRU, writing to location 6. Every weight is a number that a hand
// calculation can follow.
#include <gtest/gtest.h>

#include <cmath>

#include "../input/input_fixture.hpp"
#include "land/land.hpp"
#include "state/parm.hpp"

namespace tavisk::testing {

class LandPhaseTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        count_project(demo_counts());
        allocate_parms();
        using namespace tavisk::parm;
        da_ha = 1000.0f;
        nhru = 3;
        hru1(1) = 1;
        hrutot(1) = 2;
        hru1(2) = 3;
        hrutot(2) = 1;
        sub_fr(1) = 0.5f;
        subfr_nowtr(1) = 0.5f;
        sub_fr(2) = 0.25f;
        subfr_nowtr(2) = 0.25f;
        const float fraction[] = {0.6f, 0.4f, 1.0f};
        const int subbasin_of[] = {1, 1, 2};
        for (int j = 1; j <= 3; ++j) {
            hru_sub(j) = subbasin_of[j - 1];
            hru_fr(j) = fraction[j - 1];
            hru_dafr(j) = fraction[j - 1] * sub_fr(hru_sub(j));
            hru_ha(j) = hru_dafr(j) * da_ha;
            hru_km(j) = hru_ha(j) / 100.0f;
        }
        curyr = 2;
        nyskip = 1;
        iscen = 1;
        iprint = 0;
        ievent = 0;
        iphr = 0;  // no start value: the master control file sets it
        // The HRU's bacteria of the day, which the start of the HRU day clears.
        bactrop = bactrolp = bactsedp = bactsedlp = bactlchp = bactlchlp = 0.0f;
        iida = 120;
        nd_30 = 1;  // the day loop moves the 30-day window before the first day
        i_mo = 4;   // day 120 of 2001 is 30 April
        mo_chk = 4;
        // The schedule pointers as every year start sets them.
        for (FArray<std::int32_t, 1>* counter : {&npest, &ncpest, &nfert, &nrelease, &nsweep, &nirr, &ngr, &ncf, &nair, &nafert})
            counter->fill(1);
        i = 120;
        iyr = 2001;
    }

    // Runs the hand-over of HRU j as the k-th of its subbasin's HRUs.
    static void hand_over(int subbasin_number, int location, int j, int k) {
        using namespace tavisk::parm;
        inum1 = subbasin_number;
        ihout = location;
        ihru = j;
        iihru = k;
        virtual_();
    }

    static bool all_finite_at(int location) {
        using namespace tavisk::parm;
        for (int column = 1; column <= 33; ++column)
            if (!std::isfinite(varoute(column, location))) return false;
        for (int hour = 1; hour <= 24; ++hour)
            for (int column = 1; column <= 33; ++column)
                if (!std::isfinite(hhvaroute(column, location, hour))) return false;
        return true;
    }
};

}  // namespace tavisk::testing
