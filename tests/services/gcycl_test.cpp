#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "services/services.hpp"
#include "state/parm.hpp"

using namespace tavisk;

namespace {

constexpr int fixed_seeds[9] = {748932582, 1985072130, 1631331038, 67377721, 366304404,
                                1094585182, 1767585417, 1980520317, 392682216};

// The arrays of the random-number state for a few HRUs.
class RandomState : public ::testing::Test {
protected:
    static constexpr int hrus = 3;
    void SetUp() override {
        parm::idg.allocate("test", "idg", 9);
        parm::rndseed.allocate("test", "rndseed", 10, hrus);
        parm::rnd2.allocate("test", "rnd2", hrus);
        parm::rnd3.allocate("test", "rnd3", hrus);
        parm::rnd8.allocate("test", "rnd8", hrus);
        parm::rnd9.allocate("test", "rnd9", hrus);
        parm::mhru = hrus;
    }
    void TearDown() override {
        parm::idg.deallocate();
        parm::rndseed.deallocate();
        parm::rnd2.deallocate();
        parm::rnd3.deallocate();
        parm::rnd8.deallocate();
        parm::rnd9.deallocate();
        parm::igen = 0;
    }
};

}  // namespace

// Park and Miller's check of the minimal-standard generator: from seed 1 the
// 10,000th seed is 1043618065.
TEST(Aunif, MatchesThePublishedMinimalStandardSequence) {
    int seed = 1;
    EXPECT_EQ(aunif(seed), static_cast<float>(16807.0 * 4.656612875e-10));
    EXPECT_EQ(seed, 16807);
    for (int draw = 2; draw <= 10000; ++draw) aunif(seed);
    EXPECT_EQ(seed, 1043618065);

    seed = 748932582;
    aunif(seed);
    EXPECT_EQ(seed, 908250607);
}

TEST(Aunif, StaysInsideTheModulusAtItsEdges) {
    for (int start : {1, 127773, 127774, 2147483646}) {
        int seed = start;
        const float u = aunif(seed);
        EXPECT_GE(seed, 1) << start;
        EXPECT_LE(seed, 2147483646) << start;
        EXPECT_GT(u, 0.0f) << start;
        EXPECT_LE(u, 1.0f) << start;
    }
}

TEST_F(RandomState, WithoutCyclingEveryHruStartsFromTheFixedSeeds) {
    parm::igen = 0;
    gcycl();
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(parm::idg(k), k);
    for (int hru = 1; hru <= hrus; ++hru) {
        int seeds[9];
        std::copy(std::begin(fixed_seeds), std::end(fixed_seeds), seeds);
        // Rows 2, 3, 8 and 9 have given their first draw.
        const float first2 = aunif(seeds[1]);
        const float first3 = aunif(seeds[2]);
        const float first8 = aunif(seeds[7]);
        const float first9 = aunif(seeds[8]);
        for (int row = 1; row <= 9; ++row) EXPECT_EQ(parm::rndseed(row, hru), seeds[row - 1]) << row;
        EXPECT_EQ(parm::rndseed(10, hru), fixed_seeds[5]);
        EXPECT_EQ(parm::rnd2(hru), first2);
        EXPECT_EQ(parm::rnd3(hru), first3);
        EXPECT_EQ(parm::rnd8(hru), first8);
        EXPECT_EQ(parm::rnd9(hru), first9);
    }
}

TEST_F(RandomState, CyclingShufflesThePurposesAndRepeatsForTheSameCode) {
    for (int code : {1, 7, -3}) {
        parm::igen = code;
        gcycl();
        int map[9];
        for (int k = 1; k <= 9; ++k) map[k - 1] = parm::idg(k);
        int sorted[9];
        std::copy(std::begin(map), std::end(map), sorted);
        std::sort(std::begin(sorted), std::end(sorted));
        for (int k = 1; k <= 9; ++k) EXPECT_EQ(sorted[k - 1], k) << "igen " << code;

        // Every HRU holds the same seeds, row 10 the seed of the peak-rain row.
        for (int hru = 2; hru <= hrus; ++hru)
            for (int row = 1; row <= 10; ++row) EXPECT_EQ(parm::rndseed(row, hru), parm::rndseed(row, 1));
        const int seed10 = parm::rndseed(10, 1);
        const float draw2 = parm::rnd2(1);

        // The scenario restore rebuilds the same state from the same code.
        parm::rndseed.fill(0);
        parm::rnd2.fill(0.0f);
        gcycl();
        for (int k = 1; k <= 9; ++k) EXPECT_EQ(parm::idg(k), map[k - 1]);
        EXPECT_EQ(parm::rndseed(10, 1), seed10);
        EXPECT_EQ(parm::rnd2(1), draw2);
    }
    // A cycling code moves the seeds away from the fixed ones.
    parm::igen = 1;
    gcycl();
    EXPECT_NE(parm::rndseed(1, 1), fixed_seeds[0]);
}

// A uniform that rounds to exactly 1.0 in single precision must not take the
// shuffle to slot k + 1 (idg(10) for k = 9).
TEST(PurposeShuffle, SlotStaysWithinTheUnshuffledPart) {
    const float below_one = std::nextafter(1.0f, 0.0f);
    for (int k = 1; k <= 9; ++k) {
        for (float u : {1.0e-9f, 0.5f, below_one, 1.0f}) {
            const int slot = detail::purpose_slot(k, u);
            EXPECT_GE(slot, 1) << k << " " << u;
            EXPECT_LE(slot, k) << k << " " << u;
        }
        EXPECT_EQ(detail::purpose_slot(k, 1.0f), k);
    }
    EXPECT_EQ(detail::purpose_slot(9, 0.5f), 5);
}
