// Area fractions and drainage areas down the command list.
#include <gtest/gtest.h>

#include "input/input.hpp"
#include "scratch_project.hpp"
#include "state/parm.hpp"

namespace {

using namespace tavisk::parm;
using tavisk::testing::Counts;

class RteInit : public tavisk::testing::scratch::ScratchProject {
protected:
    void Adjust(Counts& c) override {
        c.mhru = 4;
        c.msub = 4;
        c.mch = 3;
        c.mhyd = 12;
        c.mcrdb = 3;
    }
    void command(int slot, int code, int out, int first = 0, int second = 0, float real = 0.0f) {
        icodes(slot) = code;
        ihouts(slot) = out;
        inum1s(slot) = first;
        inum2s(slot) = second;
        rnum1s(slot) = real;
    }
};

TEST_F(RteInit, FractionsAndDrainageAreas) {
    subtot = 3;
    nhru = 4;
    da_km = 20.0f;
    sub_km(1) = 10.0f;
    sub_km(2) = 5.0f;
    sub_km(3) = 5.0f;
    const float areas[] = {6.0f, 4.0f, 5.0f, 5.0f};
    const int subs[] = {1, 1, 2, 3};
    for (int h = 1; h <= 4; ++h) {
        hru_km(h) = areas[h - 1];
        hru_sub(h) = subs[h - 1];
    }
    // HRU 1 and 4 grow crops, HRU 2 is open water, HRU 3 has no plant.
    bio_e(1) = 30.0f;
    bio_e(2) = 0.0f;
    idplt(1, 1, 1) = 1;
    idplt(1, 1, 2) = 2;
    idplt(1, 1, 4) = 1;

    command(1, 1, 1, 1);
    command(2, 1, 2, 2);
    command(3, 1, 3, 3);
    command(4, 5, 4, 1, 5);           // adds the point source read below it
    command(5, 11, 5, 1, 0, 25.0f);   // constant point source of 25 km2
    command(6, 2, 6, 1, 4);           // reach 1 with the sum as inflow
    command(7, 5, 7, 6, 2);
    command(8, 2, 8, 2, 7);
    command(9, 3, 9, 1, 8);           // reservoir
    command(10, 0, 0);
    command(11, 7, 11, 1, 0, 99.0f);  // after the end of the list: not used
    tavisk::rteinit();

    EXPECT_FLOAT_EQ(da_ha, 2000.0f);
    EXPECT_FLOAT_EQ(sub_fr(1), 0.5f);
    EXPECT_FLOAT_EQ(sub_fr(2), 0.25f);
    EXPECT_FLOAT_EQ(hru_dafr(1), 0.3f);
    EXPECT_FLOAT_EQ(hru_dafr(4), 0.25f);
    EXPECT_FLOAT_EQ(subfr_nowtr(1), 0.3f);  // without the open water of HRU 2
    EXPECT_FLOAT_EQ(subfr_nowtr(2), 0.0f);
    EXPECT_FLOAT_EQ(subfr_nowtr(3), 0.25f);

    const float expected[] = {10.0f, 5.0f, 5.0f, 35.0f, 25.0f, 35.0f, 40.0f, 40.0f, 40.0f, 0.0f, 0.0f};
    for (int location = 1; location <= 11; ++location)
        EXPECT_FLOAT_EQ(hyd_dakm(location), expected[location - 1]) << location;
    // Subbasin and reach numbers share the slots: reach 1 overwrites
    // subbasin 1's area with its own.
    EXPECT_FLOAT_EQ(rch_dakm(1), 35.0f);
    EXPECT_FLOAT_EQ(rch_dakm(2), 40.0f);
    EXPECT_FLOAT_EQ(rch_dakm(3), 5.0f);
}

// Subbasin and reach numbers above the number of HRUs (a subbasin without
// HRUs, more reaches than HRUs) still have their drainage area.
class RteInitFewHrus : public RteInit {
protected:
    void Adjust(Counts& c) override {
        RteInit::Adjust(c);
        c.mhru = 1;
        c.msub = 4;
        c.mch = 6;
    }
};

TEST_F(RteInitFewHrus, NumbersBeyondTheHrus) {
    subtot = 3;
    nhru = 1;
    da_km = 3.0f;
    sub_km.fill(1.0f);
    hru_km(1) = 1.0f;
    hru_sub(1) = 1;
    command(1, 1, 1, 1);
    command(2, 1, 2, 2);
    command(3, 1, 3, 3);
    command(4, 2, 4, 5, 3);
    command(5, 0, 0);
    tavisk::rteinit();
    EXPECT_FLOAT_EQ(rch_dakm(3), 1.0f);
    EXPECT_FLOAT_EQ(rch_dakm(5), 1.0f);
}

}  // namespace
