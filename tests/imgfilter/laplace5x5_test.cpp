// 5x5 Laplace passes: every kernel against its scalar twin, every filter
// (three-mask row kernel, then five-row column kernel, through the test-side
// ring driver) against the 2-D mask applied to a bordered picture with the
// result's clamp or saturation, and the boundary cases.
#include "imgfilter/laplace5x5.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/imgfilter5x5_ref.h"
#include "support/imgfilter_drivers5x5.h"
#include "support/imgfilter_twins5x5.h"
#include "support/rng.h"

namespace {

using qxvtest::BorderedPicture;
using qxvtest::clampTo;
using qxvtest::Rng;

// The order matters: AgainstTheMask picks entries by index, [0] as the one-channel kernel and [2]
// as the four-channel one that also feeds the AC4 column.
const qxvtest::FilterKernel<ownLaplace5x5Row8uKernel> kRows8u[] = {
    {"Laplace5x5Row_8u16s_C1", ownqxviLaplace5x5Row_8u16s_C1, ownqxviLaplace5x5Row_8u16s_C1_scalar, 1},
    {"Laplace5x5Row_8u16s_C3", ownqxviLaplace5x5Row_8u16s_C3, ownqxviLaplace5x5Row_8u16s_C3_scalar, 3},
    {"Laplace5x5Row_8u16s_C4", ownqxviLaplace5x5Row_8u16s_C4, ownqxviLaplace5x5Row_8u16s_C4_scalar, 4},
};
const qxvtest::FilterKernel<ownLaplace5x5Row8sKernel> kRow8s = {"Laplace5x5Row_8s16s_C1", ownqxviLaplace5x5Row_8s16s_C1,
                                                                ownqxviLaplace5x5Row_8s16s_C1_scalar, 1};
// 16-bit sources need 32-bit intermediates: the centre weight alone gives 20 * 32767 = 655340,
// while for 8-bit sources 20 * 255 = 5100 still fits int16_t.
const qxvtest::FilterKernel<ownLaplace5x5Row16sKernel> kRows16s[] = {
    {"Laplace5x5Row_16s32s_C1", ownqxviLaplace5x5Row_16s32s_C1, ownqxviLaplace5x5Row_16s32s_C1_scalar, 1},
    {"Laplace5x5Row_16s32s_C3", ownqxviLaplace5x5Row_16s32s_C3, ownqxviLaplace5x5Row_16s32s_C3_scalar, 3},
    {"Laplace5x5Row_16s32s_C4", ownqxviLaplace5x5Row_16s32s_C4, ownqxviLaplace5x5Row_16s32s_C4_scalar, 4},
};
// For column kernels the last field is a marker, not a layout: 1 means a plain run of elements,
// whatever the channel count of the picture, and 4 means AC4. checkBoth reads it to decide whether
// alpha must be kept.
const qxvtest::FilterKernel<ownLaplace5x5Column8uKernel> kCol8u = {
    "Laplace5x5Column_16s8u", ownqxviLaplace5x5Column_16s8u, ownqxviLaplace5x5Column_16s8u_scalar, 1};
const qxvtest::FilterKernel<ownLaplace5x5Column8uKernel> kCol8uAC4 = {
    "Laplace5x5Column_16s8u_AC4", ownqxviLaplace5x5Column_16s8u_AC4, ownqxviLaplace5x5Column_16s8u_AC4_scalar, 4};
const qxvtest::FilterKernel<ownLaplace5x5Column16sKernel> kCol16s = {
    "Laplace5x5Column_16s", ownqxviLaplace5x5Column_16s, ownqxviLaplace5x5Column_16s_scalar, 1};
const qxvtest::FilterKernel<ownLaplace5x5Column32sKernel> kCol32s = {
    "Laplace5x5Column_32s16s", ownqxviLaplace5x5Column_32s16s, ownqxviLaplace5x5Column_32s16s_scalar, 1};
const qxvtest::FilterKernel<ownLaplace5x5Column32sKernel> kCol32sAC4 = {
    "Laplace5x5Column_32s16s_AC4", ownqxviLaplace5x5Column_32s16s_AC4, ownqxviLaplace5x5Column_32s16s_AC4_scalar, 4};

// The template arguments are the source type and the type of the three intermediate rows. The
// extra parentheses in each EXPECT_TRUE keep the comma between them from splitting the macro
// argument.
TEST(Laplace5x5Twins, ThreeMaskRowKernels) {
  QXV_SEEDED_RNG(rng);
  for (const auto& k : kRows8u)
    EXPECT_TRUE((qxvtest::sweepThreeMaskRow<uint8_t, int16_t>(k.name, k.simd, k.scalar, k.ch, rng)));
  EXPECT_TRUE((qxvtest::sweepThreeMaskRow<int8_t, int16_t>(kRow8s.name, kRow8s.simd, kRow8s.scalar, 1, rng)));
  for (const auto& k : kRows16s)
    EXPECT_TRUE((qxvtest::sweepThreeMaskRow<int16_t, int32_t>(k.name, k.simd, k.scalar, k.ch, rng)));
}

// The flag before rng is true for the AC4 kernels, whose destination alpha elements have to
// survive the call.
TEST(Laplace5x5Twins, FiveRowColumnKernels) {
  QXV_SEEDED_RNG(rng);
  EXPECT_TRUE((qxvtest::sweepFiveRowColumn<int16_t, uint8_t>(kCol8u.name, kCol8u.simd, kCol8u.scalar, false, rng)));
  EXPECT_TRUE(
      (qxvtest::sweepFiveRowColumn<int16_t, uint8_t>(kCol8uAC4.name, kCol8uAC4.simd, kCol8uAC4.scalar, true, rng)));
  EXPECT_TRUE((qxvtest::sweepFiveRowColumn<int16_t, int16_t>(kCol16s.name, kCol16s.simd, kCol16s.scalar, false, rng)));
  EXPECT_TRUE((qxvtest::sweepFiveRowColumn<int32_t, int16_t>(kCol32s.name, kCol32s.simd, kCol32s.scalar, false, rng)));
  EXPECT_TRUE(
      (qxvtest::sweepFiveRowColumn<int32_t, int16_t>(kCol32sAC4.name, kCol32sAC4.simd, kCol32sAC4.scalar, true, rng)));
}

// ---------------------------------------------------------------------------
// Filters against the mask.

auto clamp8u = [](int64_t s) { return clampTo(s, 0, 255); };
// No clamp is expected from 8-bit sources into 16 bits, so a kernel that saturated or wrapped on
// the way would show up as a difference.
auto exact = [](int64_t s) { return s; };
auto sat16 = [](int64_t s) { return clampTo(s, -32768, 32767); };

// E is the intermediate element, T the source and D the destination; callers name these three, and
// the kernel and expectation types are deduced. Testing the SIMD pair and the scalar pair
// separately against the mask catches an error that both twins share, which the twin sweeps cannot
// see.
template <class E, class T, class D, class R, class C, class X>
void checkBoth(const qxvtest::FilterKernel<R>& row, const qxvtest::FilterKernel<C>& col, int ch, X expect, Rng& rng) {
  // Taken from the column kernel, not from ch: a C4 row kernel followed by a plain column kernel
  // writes all four channels.
  const bool keepAlpha = col.ch == 4;
  const std::string name = std::string(row.name) + " + " + col.name;
  EXPECT_TRUE((qxvtest::checkThreeMaskFilter<E, T, D>(name + " ssse3", qxvtest::laplace5x5Mask(), row.simd, col.simd,
                                                      ch, keepAlpha, expect, rng)));
  EXPECT_TRUE((qxvtest::checkThreeMaskFilter<E, T, D>(name + " scalar", qxvtest::laplace5x5Mask(), row.scalar,
                                                      col.scalar, ch, keepAlpha, expect, rng)));
}

TEST(Laplace5x5Filters, AgainstTheMask) {
  QXV_SEEDED_RNG(rng);
  for (const auto& row : kRows8u) checkBoth<int16_t, uint8_t, uint8_t>(row, kCol8u, row.ch, clamp8u, rng);
  // Same C4 row kernel as in the loop above, now with the column kernel that leaves every fourth
  // element alone.
  checkBoth<int16_t, uint8_t, uint8_t>(kRows8u[2], kCol8uAC4, 4, clamp8u, rng);
  checkBoth<int16_t, uint8_t, int16_t>(kRows8u[0], kCol16s, 1, exact, rng);
  checkBoth<int16_t, int8_t, int16_t>(kRow8s, kCol16s, 1, exact, rng);
  for (const auto& row : kRows16s) checkBoth<int32_t, int16_t, int16_t>(row, kCol32s, row.ch, sat16, rng);
  checkBoth<int32_t, int16_t, int16_t>(kRows16s[2], kCol32sAC4, 4, sat16, rng);
}

// ---------------------------------------------------------------------------
// Boundary cases: one sample in an empty picture.

TEST(Laplace5x5Edges, SingleSample) {
  // Indices into the 5x5 result, row by row: 12 = 2 * 5 + 2 is the centre, 10 = 2 * 5 + 0 lies two
  // columns to its left and 2 = 0 * 5 + 2 two rows above it.
  const int centre = 12, twoAlongRow = 10, twoAlongColumn = 2;
  const auto to8u = qxvtest::threeMaskImpulse<int16_t, uint8_t, uint8_t>(
      ownqxviLaplace5x5Row_8u16s_C1, ownqxviLaplace5x5Column_16s8u, uint8_t{0}, uint8_t{255});
  EXPECT_EQ(to8u[centre], 255);  // 20 * 255 clamped
  // The sum here is -4 * 255 = -1020, clamped to 0. A zero weight would give the same, so the
  // 16-bit run below checks the unclamped value.
  EXPECT_EQ(to8u[twoAlongRow], 0);
  EXPECT_EQ(to8u[twoAlongColumn], 0);
  const auto to16s = qxvtest::threeMaskImpulse<int16_t, uint8_t, int16_t>(
      ownqxviLaplace5x5Row_8u16s_C1, ownqxviLaplace5x5Column_16s, uint8_t{0}, uint8_t{255});
  EXPECT_EQ(to16s[centre], 5100);
  EXPECT_EQ(to16s[twoAlongRow], -1020);
  EXPECT_EQ(to16s[twoAlongColumn], -1020);
  // Both extremes overflow at the centre: 20 * 32767 = 655340 saturates to 32767 and 20 * -32768 =
  // -655360 to -32768.
  const auto hi = qxvtest::threeMaskImpulse<int32_t, int16_t, int16_t>(
      ownqxviLaplace5x5Row_16s32s_C1, ownqxviLaplace5x5Column_32s16s, int16_t{0}, int16_t{32767});
  EXPECT_EQ(hi[centre], 32767);
  const auto lo = qxvtest::threeMaskImpulse<int32_t, int16_t, int16_t>(
      ownqxviLaplace5x5Row_16s32s_C1, ownqxviLaplace5x5Column_32s16s, int16_t{0}, int16_t{-32768});
  EXPECT_EQ(lo[centre], -32768);
  EXPECT_EQ(lo[twoAlongRow], 32767);  // -4 * -32768 saturated
  EXPECT_EQ(lo[twoAlongColumn], 32767);
}

// Background and sample are equal, so the weights must cancel to zero. The signed destination
// matters: an 8-bit one would clamp a negative remainder to 0 and hide it.
TEST(Laplace5x5Edges, ConstantGivesZero) {
  for (int v : {0, 1, 128, 255}) {
    const auto out = qxvtest::threeMaskImpulse<int16_t, uint8_t, int16_t>(
        ownqxviLaplace5x5Row_8u16s_C1, ownqxviLaplace5x5Column_16s, static_cast<uint8_t>(v), static_cast<uint8_t>(v));
    for (int16_t o : out) EXPECT_EQ(o, 0) << v;
  }
}

// AC4 with count 8: elements 3 and 7 keep their values, the others are
// written (rows summing to 300 and -7).
TEST(Laplace5x5Edges, AlphaKept) {
  // Eight int16_t fill 16 bytes and eight int32_t fill 32, so aligning the array aligns each of
  // its five rows.
  alignas(16) int16_t r16[5][8];
  alignas(16) int32_t r32[5][8];
  // r16 sums to 5 * 60 = 300 in all elements. r32 does so in the first pixel, while the second has
  // -7 in row 0 and 0 in the other rows, so its sum is -7.
  for (int k = 0; k < 5; ++k)
    for (int x = 0; x < 8; ++x) r16[k][x] = 60, r32[k][x] = x < 4 ? 60 : -7 * (k == 0);
  // Distinct starting values show that an alpha element kept its own content: 4 and 8 must come
  // back.
  uint8_t d8[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  int16_t d16[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ownqxviLaplace5x5Column_16s8u_AC4(r16[0], r16[1], r16[2], r16[3], r16[4], d8, 8);
  ownqxviLaplace5x5Column_32s16s_AC4(r32[0], r32[1], r32[2], r32[3], r32[4], d16, 8);
  // 300 exceeds 255 and is clamped in the 8-bit result, but fits the 16-bit one unchanged, as does
  // -7.
  const uint8_t want8[8] = {255, 255, 255, 4, 255, 255, 255, 8};
  const int16_t want16[8] = {300, 300, 300, 4, -7, -7, -7, 8};
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(d8[x], want8[x]) << x;
    EXPECT_EQ(d16[x], want16[x]) << x;
  }
}

}  // namespace
