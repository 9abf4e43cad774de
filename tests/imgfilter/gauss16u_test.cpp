// Whole-region 16u Gauss kernels: every kernel against its scalar twin,
// against the 3x3 binomial and 5x5 Gauss-571 masks on bordered pictures, the
// vector and scalar rounding over every possible sum, and the boundary
// cases.
#include "imgfilter/gauss16u.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "imgfilter/region16u_simd.h"
#include "support/imgfilter5x5_ref.h"
#include "support/region16u_checks.h"
#include "support/rng.h"

namespace {

using qxvtest::Region16uKernel;
using qxvtest::roundDiv;

// The numbers after the two functions are the channel count, the alpha flag and how far the mask
// reaches from the centre: 1 for 3x3 and 2 for 5x5.
const Region16uKernel kGauss3[] = {
    {"Gauss3x3_16u_C1", ownqxviGauss3x3_16u_C1, ownqxviGauss3x3_16u_C1_scalar, 1, false, 1},
    {"Gauss3x3_16u_C3", ownqxviGauss3x3_16u_C3, ownqxviGauss3x3_16u_C3_scalar, 3, false, 1},
    {"Gauss3x3_16u_C4", ownqxviGauss3x3_16u_C4, ownqxviGauss3x3_16u_C4_scalar, 4, false, 1},
    {"Gauss3x3_16u_AC4", ownqxviGauss3x3_16u_AC4, ownqxviGauss3x3_16u_AC4_scalar, 4, true, 1},
};
const Region16uKernel kGauss5[] = {
    {"Gauss5x5_16u_C1", ownqxviGauss5x5_16u_C1, ownqxviGauss5x5_16u_C1_scalar, 1, false, 2},
    {"Gauss5x5_16u_C3", ownqxviGauss5x5_16u_C3, ownqxviGauss5x5_16u_C3_scalar, 3, false, 2},
    {"Gauss5x5_16u_C4", ownqxviGauss5x5_16u_C4, ownqxviGauss5x5_16u_C4_scalar, 4, false, 2},
    {"Gauss5x5_16u_AC4", ownqxviGauss5x5_16u_AC4, ownqxviGauss5x5_16u_AC4_scalar, 4, true, 2},
};

TEST(Gauss16uTwins, Gauss3x3) {
  QXV_SEEDED_RNG(rng);
  for (const auto& k : kGauss3) EXPECT_TRUE(qxvtest::sweepRegion16u(k, rng));
}
TEST(Gauss16uTwins, Gauss5x5) {
  QXV_SEEDED_RNG(rng);
  for (const auto& k : kGauss5) EXPECT_TRUE(qxvtest::sweepRegion16u(k, rng));
}

TEST(Gauss16uFilters, AgainstTheMasks) {
  QXV_SEEDED_RNG(rng);
  // The outer product of 1 2 1 with itself adds up to 16, the divisor used below, so a flat
  // picture comes back unchanged.
  const auto binomial = qxvtest::outerMask({1, 2, 1}, {1, 2, 1});
  for (const auto& k : kGauss3)
    EXPECT_TRUE(qxvtest::checkRegion16u(
        k, binomial, [](int64_t s) { return roundDiv(s, 16); }, rng));
  // The divisor must again equal the sum of the mask. As 571 is odd, no sum lies exactly halfway
  // between two results, so ties arise only in the 3x3 filter.
  for (const auto& k : kGauss5)
    EXPECT_TRUE(qxvtest::checkRegion16u(
        k, qxvtest::gauss571Mask(), [](int64_t s) { return roundDiv(s, 571); }, rng));
}

// Both roundings, vector and scalar, over every sum: 0 .. 16 * 65535 and
// 0 .. 571 * 65535.
TEST(Gauss16uRounding, EverySum) {
  // Each upper bound is the sum of a flat 65535 picture, the largest a kernel can meet. The larger
  // one, 571 x 65535 = 37420485, still fits in 32 bits.
  EXPECT_TRUE(qxvtest::region16uEverySum<ownRegion16uFilter::Gauss3x3>(16 * 65535, 16));
  EXPECT_TRUE(qxvtest::region16uEverySum<ownRegion16uFilter::Gauss5x5>(571 * 65535, 571));
}

TEST(Gauss16uEdges, Cases) {
  // After the kernel come mask reach, channels, surrounding value, centre value and expected
  // result. The binomial centre weighs 4, so centres 2, 6 and 10 give the ties 0.5, 1.5 and 2.5,
  // which go to the even results 0, 2 and 2. The Gauss-571 centre weighs 127: 381 / 571 is about
  // 0.67 and gives 1, while 254 / 571 is about 0.44 and gives 0.
  qxvtest::checkRegion16uCases({
      {"binomial c = 2 (S 8)", ownqxviGauss3x3_16u_C1, 1, 1, 0, 2, 0},
      {"binomial c = 6 (S 24)", ownqxviGauss3x3_16u_C1, 1, 1, 0, 6, 2},
      {"binomial c = 10 (S 40)", ownqxviGauss3x3_16u_C1, 1, 1, 0, 10, 2},
      {"binomial c = 10 AC4", ownqxviGauss3x3_16u_AC4, 1, 4, 0, 10, 2},
      {"binomial constant 65535", ownqxviGauss3x3_16u_C3, 1, 3, 65535, 65535, 65535},
      {"Gauss-571 c = 3 (S 381)", ownqxviGauss5x5_16u_C1, 2, 1, 0, 3, 1},
      {"Gauss-571 c = 2 (S 254)", ownqxviGauss5x5_16u_C1, 2, 1, 0, 2, 0},
      {"Gauss-571 constant 65535", ownqxviGauss5x5_16u_C4, 2, 4, 65535, 65535, 65535},
      {"Gauss-571 constant 1234", ownqxviGauss5x5_16u_AC4, 2, 4, 1234, 1234, 1234},
  });
}

}  // namespace
