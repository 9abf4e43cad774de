// Whole-region 16u box kernels: every kernel against its scalar twin (the
// float ones under round to nearest and under truncation), against the box
// masks on bordered pictures, the vector and scalar rounding over every
// possible sum, and the boundary cases, including the float kernels'
// dependence on the caller's rounding mode.
#include "imgfilter/lowpass16u.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>

#include "imgfilter/region16u_simd.h"
#include "support/imgfilter5x5_ref.h"
#include "support/region16u_checks.h"
#include "support/rng.h"

namespace {

using qxvtest::Region16uKernel;
using qxvtest::roundDiv;

// The last three values of a row are the channel count, a flag set just for AC4, and 1 or 2 for
// the box's reach on either side of the centre. That reach has to agree with the boxMask argument
// used in AgainstTheMasks.
const Region16uKernel kBox3[] = {
    {"Lowpass3x3_16u_C1", ownqxviLowpass3x3_16u_C1, ownqxviLowpass3x3_16u_C1_scalar, 1, false, 1},
    {"Lowpass3x3_16u_C3", ownqxviLowpass3x3_16u_C3, ownqxviLowpass3x3_16u_C3_scalar, 3, false, 1},
    {"Lowpass3x3_16u_AC4", ownqxviLowpass3x3_16u_AC4, ownqxviLowpass3x3_16u_AC4_scalar, 4, true, 1},
};
const Region16uKernel kBox5[] = {
    {"Lowpass5x5_16u_C1", ownqxviLowpass5x5_16u_C1, ownqxviLowpass5x5_16u_C1_scalar, 1, false, 2},
    {"Lowpass5x5_16u_C3", ownqxviLowpass5x5_16u_C3, ownqxviLowpass5x5_16u_C3_scalar, 3, false, 2},
    {"Lowpass5x5_16u_AC4", ownqxviLowpass5x5_16u_AC4, ownqxviLowpass5x5_16u_AC4_scalar, 4, true, 2},
};

TEST(Lowpass16uTwins, Box3x3) {
  QXV_SEEDED_RNG(rng);
  for (const auto& k : kBox3) EXPECT_TRUE(qxvtest::sweepRegion16u(k, rng));
}
TEST(Lowpass16uTwins, Box5x5) {
  QXV_SEEDED_RNG(rng);
  // Kernel and twin run under the same mode, so a twin that rounds in its own fixed way would part
  // from a kernel that follows the caller's mode. The 3x3 sweep has no such loop.
  for (int mode : {FE_TONEAREST, FE_TOWARDZERO, FE_UPWARD}) {
    qxvtest::RoundingModeScope m(mode);
    for (const auto& k : kBox5) EXPECT_TRUE(qxvtest::sweepRegion16u(k, rng)) << "rounding mode " << mode;
  }
}

TEST(Lowpass16uFilters, AgainstTheMasks) {
  QXV_SEEDED_RNG(rng);
  // The divisors 9 and 25 are odd, so a quotient never lies exactly halfway between two integers
  // and round to nearest has one answer: 4 / 9 gives 0 and 5 / 9 gives 1, with no tie rule
  // involved.
  for (const auto& k : kBox3)
    EXPECT_TRUE(qxvtest::checkRegion16u(
        k, qxvtest::boxMask(1), [](int64_t s) { return roundDiv(s, 9); }, rng));
  for (const auto& k : kBox5)
    EXPECT_TRUE(qxvtest::checkRegion16u(
        k, qxvtest::boxMask(2), [](int64_t s) { return roundDiv(s, 25); }, rng));
}

TEST(Lowpass16uRounding, EverySum) {
  // The largest sums are 9 * 65535 = 589815 and 25 * 65535 = 1638375. Both need more than 16 bits,
  // and both lie below 2^24, so a float holds each sum exactly before it is divided.
  EXPECT_TRUE(qxvtest::region16uEverySum<ownRegion16uFilter::Box3x3>(9 * 65535, 9));
  EXPECT_TRUE(qxvtest::region16uEverySum<ownRegion16uFilter::Box5x5>(25 * 65535, 25));
  EXPECT_TRUE(qxvtest::region16uEverySum<ownRegion16uFilter::Box5x5Float>(25 * 65535, 25));
}

TEST(Lowpass16uEdges, Cases) {
  // The last three numbers are background, centre sample and expected result. On a background of 0
  // the window sum is the centre sample itself: 12 / 25 = 0.48 gives 0 and 13 / 25 = 0.52 gives 1.
  // The constant cases must return 65535 without wrapping.
  qxvtest::checkRegion16uCases({
      {"3x3 sum 4", ownqxviLowpass3x3_16u_C1, 1, 1, 0, 4, 0},
      {"3x3 sum 5", ownqxviLowpass3x3_16u_C1, 1, 1, 0, 5, 1},
      {"3x3 sum 5, C3", ownqxviLowpass3x3_16u_C3, 1, 3, 0, 5, 1},
      {"3x3 sum 5, AC4", ownqxviLowpass3x3_16u_AC4, 1, 4, 0, 5, 1},
      {"5x5 sum 12", ownqxviLowpass5x5_16u_C1, 2, 1, 0, 12, 0},
      {"5x5 sum 13", ownqxviLowpass5x5_16u_C1, 2, 1, 0, 13, 1},
      {"5x5 sum 12, C3", ownqxviLowpass5x5_16u_C3, 2, 3, 0, 12, 0},
      {"5x5 sum 13, C3", ownqxviLowpass5x5_16u_C3, 2, 3, 0, 13, 1},
      {"5x5 sum 13, AC4", ownqxviLowpass5x5_16u_AC4, 2, 4, 0, 13, 1},
      {"3x3 constant 65535", ownqxviLowpass3x3_16u_AC4, 1, 4, 65535, 65535, 65535},
      {"5x5 constant 65535", ownqxviLowpass5x5_16u_C1, 2, 1, 65535, 65535, 65535},
      {"5x5 constant 65535, C3", ownqxviLowpass5x5_16u_C3, 2, 3, 65535, 65535, 65535},
  });
}

// S = 24 under truncation: the float kernels (C1, AC4) give 0, the integer
// three-channel kernel 1, as all three do under round to nearest.
TEST(Lowpass16uEdges, TruncatingMode) {
  struct Case {
    ownRegion16uKernel* k;
    int ch, nearest, truncating;
  };
  for (const Case& c : {Case{ownqxviLowpass5x5_16u_C1, 1, 1, 0}, Case{ownqxviLowpass5x5_16u_C1_scalar, 1, 1, 0},
                        Case{ownqxviLowpass5x5_16u_AC4, 4, 1, 0}, Case{ownqxviLowpass5x5_16u_AC4_scalar, 4, 1, 0},
                        Case{ownqxviLowpass5x5_16u_C3, 3, 1, 1}}) {
    // 24 / 25 = 0.96, which rounds to 1 and truncates to 0. This check has to come before the mode
    // changes, and on later passes it relies on the scope below having put the earlier mode back.
    EXPECT_EQ(qxvtest::region16uImpulse(c.k, 2, 0, 24, c.ch), c.nearest) << c.ch;
    qxvtest::RoundingModeScope m(FE_TOWARDZERO);
    EXPECT_EQ(qxvtest::region16uImpulse(c.k, 2, 0, 24, c.ch), c.truncating) << c.ch;
  }
}

}  // namespace
