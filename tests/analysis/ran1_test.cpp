// The generators of the calibration search: the uniform sequence and its
// restart, and the normal deviates drawn from it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "analysis/analysis.hpp"
#include "state/shared_blocks.hpp"

namespace tavisk::testing {
namespace {

TEST(Ran1, TheDefaultSeedGivesItsSequence) {
    // Worked from the three congruential generators and the shuffle table
    // for seed -1969 (the default seed 1969 of the search).
    const double expected[] = {0.05181817569521983, 0.8342829614076017, 0.7999213187699618, 0.8204231477847665,
                               0.49258062739707725};
    std::int32_t seed = -1969;
    for (double value : expected) EXPECT_DOUBLE_EQ(ran1(seed), value);
    EXPECT_EQ(seed, 1) << "a negative seed is set to 1 once the generator starts";
}

TEST(Ran1, ANegativeSeedStartsTheSequenceAgain) {
    std::int32_t seed = -1;
    const double first[] = {ran1(seed), ran1(seed), ran1(seed)};
    EXPECT_DOUBLE_EQ(first[0], 0.3900425093484263);
    EXPECT_DOUBLE_EQ(first[1], 0.1711484132940249);
    EXPECT_DOUBLE_EQ(first[2], 0.6423839028188294);
    for (int k = 0; k < 1000; ++k) ran1(seed);
    seed = -1;
    for (double value : first) EXPECT_DOUBLE_EQ(ran1(seed), value);
}

TEST(Ran1, ValuesLieBetweenZeroAndOne) {
    for (std::int32_t start : {-1, -1969, -123456789}) {
        std::int32_t seed = start;
        double low = 1.0, high = 0.0;
        for (int k = 0; k < 20000; ++k) {
            const double u = ran1(seed);
            low = std::fmin(low, u);
            high = std::fmax(high, u);
        }
        EXPECT_GT(low, 0.0) << start;
        EXPECT_LT(high, 1.0) << start;
    }
}

TEST(Gasdev, HasMeanZeroAndVarianceOne) {
    std::int32_t seed = -1969;
    gasblk_.pending_deviate = 0;
    const int n = 100000;
    double sum = 0.0, squares = 0.0;
    for (int k = 0; k < n; ++k) {
        const double z = gasdev(seed);
        sum += z;
        squares += z * z;
    }
    const double mean = sum / n;
    const double variance = squares / n - mean * mean;
    // Four standard errors: 1/sqrt(n) for the mean, sqrt(2/n) for the variance.
    EXPECT_NEAR(mean, 0.0, 4.0 / std::sqrt(n));
    EXPECT_NEAR(variance, 1.0, 4.0 * std::sqrt(2.0 / n));
}

TEST(Gasdev, ReturnsThePairInTwoCallsFlaggedInTheSharedBlock) {
    std::int32_t seed = -7;
    gasblk_.pending_deviate = 0;
    const double second = gasdev(seed);
    EXPECT_EQ(gasblk_.pending_deviate, 1);
    const double first = gasdev(seed);
    EXPECT_EQ(gasblk_.pending_deviate, 0);
    // The pair is (y1, y2) times the same factor, drawn from the first
    // uniform numbers of seed -7 that fall inside the unit circle.
    std::int32_t check = -7;
    double y1 = 0.0, y2 = 0.0, s = 2.0;
    while (s >= 1.0) {
        y1 = 2.0 * ran1(check) - 1.0;
        y2 = 2.0 * ran1(check) - 1.0;
        s = y1 * y1 + y2 * y2;
    }
    EXPECT_NEAR(first / second, y1 / y2, 1e-12);
    EXPECT_NEAR(first * first + second * second, -2.0 * std::log(s), 1e-12);
}

}  // namespace
}  // namespace tavisk::testing
