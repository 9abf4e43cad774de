// DV dequantisers: the three exports against models in 64-bit arithmetic
// with the 16-bit wraps and saturation applied explicitly, over every input
// value and a sweep of table values; the worked examples; the kernels
// against their scalar twins at every alignment; the null checks.
#include "dv/dv_quant.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::Rng;

// Floor of a / 2^n for any sign.
int64_t floorShift(int64_t a, int n) {
  // Division replaces the right shift so that the rounding shows: C++ division truncates towards
  // zero, so a negative value is negated and rounded up, then negated back. With a = -7 and n = 1,
  // d is 2 and -((7 + 1) / 2) gives -4, the floor of -3.5.
  const int64_t d = int64_t{1} << n;
  return a >= 0 ? a / d : -((-a + d - 1) / d);
}
// The value modulo 2^16 taken into -32768..32767.
int64_t wrap16(int64_t v) {
  // The remainder of a negative value is zero or negative in C++, so 65536 is added before the
  // second reduction. 51000 becomes -14536, and -1 passes through 65535 back to -1.
  int64_t m = ((v % 65536) + 65536) % 65536;
  return m >= 32768 ? m - 65536 : m;
}
int64_t sat16(int64_t v) { return v < -32768 ? -32768 : (v > 32767 ? 32767 : v); }

// The wrap comes after the multiplication by 4, so only the largest product overflows: -32768 *
// -32768 shifts down to 16384, times 4 is 65536, which wraps to 0.
int64_t modelQuantInv(int64_t x, int64_t t) { return wrap16(floorShift(x * t, 16) * 4); }
// Only the first product is wrapped to 16 bits; the second keeps full width until its shift. For x
// 16320, q 16, w 32767: 2040 * 16 = 32640, then 32640 * 32767 >> 16 = 16319.
int64_t modelWeight(int64_t x, int64_t q, int64_t w) { return floorShift(wrap16(floorShift(x, 3) * q) * w, 16); }
int64_t modelWeight100(int i, int64_t x, int64_t q, int64_t w) {
  // Element 0, the DC, uses neither the step nor the weight: -128 becomes -4.
  if (i == 0) return floorShift(x, 5);
  // The step product wraps but the final result saturates, and the two must not be swapped. For x
  // 16320, 255 * 200 = 51000 wraps to -14536, and weight 1 gives -455; with step 100 and weight
  // 32767 the result clamps to 32767.
  return sat16(floorShift(wrap16(floorShift(x, 6) * q) * w, 5));
}

const std::vector<int16_t> kTableValues = {0, 1, -1, 256, 16384, 32767, -32768, 200, -200, 12345, -7};

// Every x in -32768..32767, 64 per block, against each table value (the
// same value in every entry, then random entries).
TEST(DVQuant, EveryInputAgainstModel) {
  QXV_SEEDED_RNG(rng);
  std::vector<int16_t> tableValues = kTableValues;
  for (int k = 0; k < 5; ++k) tableValues.push_back(static_cast<int16_t>(rng.range(-32768, 32767)));
  // The last weight, t itself, pairs each table value with its own copy, which brings in the
  // extremes squared.
  for (int16_t t : tableValues)
    for (int16_t u : {int16_t{1}, int16_t{-1}, int16_t{32767}, t}) {
      alignas(16) int16_t a[64], b[64], c[64], tab[64], tab2[64];
      for (int i = 0; i < 64; ++i) tab[i] = t, tab2[i] = u;
      // A 32-bit counter is needed because the end value 32768 does not fit int16_t. Element 0
      // receives only multiples of 64 here; the random blocks below give it other values.
      for (int32_t base = -32768; base < 32768; base += 64) {
        for (int i = 0; i < 64; ++i) a[i] = b[i] = c[i] = static_cast<int16_t>(base + i);
        ASSERT_EQ(qxviQuantInv_DV_16s_C1I(a, tab), qxvStatusOk);
        ASSERT_EQ(qxviQuantWeightBlockInv_DV_16s_C1I(b, tab, tab2), qxvStatusOk);
        // The DV100 form takes the weight table first and one scalar step for the whole block, so
        // t plays the step and tab2 the weights.
        ASSERT_EQ(qxviQuantWeightBlockInv_DV100_16s_C1I(c, tab2, t), qxvStatusOk);
        for (int i = 0; i < 64; ++i) {
          const int64_t x = base + i;
          ASSERT_EQ(a[i], modelQuantInv(x, t)) << "x " << x << " t " << t;
          ASSERT_EQ(b[i], modelWeight(x, t, u)) << "x " << x << " q " << t << " w " << u;
          ASSERT_EQ(c[i], modelWeight100(i, x, t, u)) << "x " << x << " q " << t << " w " << u;
        }
      }
    }
  // Random tables per element, random blocks, and steps beyond 16 bits.
  for (int n = 0; n < 200; ++n) {
    int16_t a[64], b[64], c[64], q[64], w[64], x[64];
    for (int i = 0; i < 64; ++i) {
      // The exports overwrite their block, so x keeps the input for the models.
      x[i] = a[i] = b[i] = c[i] = static_cast<int16_t>(rng.range(-32768, 32767));
      q[i] = static_cast<int16_t>(rng.range(-32768, 32767));
      w[i] = static_cast<int16_t>(rng.range(-32768, 32767));
    }
    const int32_t step = static_cast<int32_t>(rng.range(INT32_MIN, INT32_MAX));
    ASSERT_EQ(qxviQuantInv_DV_16s_C1I(a, q), qxvStatusOk);
    ASSERT_EQ(qxviQuantWeightBlockInv_DV_16s_C1I(b, q, w), qxvStatusOk);
    ASSERT_EQ(qxviQuantWeightBlockInv_DV100_16s_C1I(c, w, step), qxvStatusOk);
    // The step counts modulo 2^16, so 65537 acts as 1. The model wraps the step product anyway,
    // which makes this reduction harmless to the expected value.
    const int64_t q16 = wrap16(step);
    for (int i = 0; i < 64; ++i) {
      ASSERT_EQ(a[i], modelQuantInv(x[i], q[i]));
      ASSERT_EQ(b[i], modelWeight(x[i], q[i], w[i]));
      ASSERT_EQ(c[i], modelWeight100(i, x[i], q16, w[i])) << "step " << step;
    }
  }
}

// The worked examples, each on element 1 (and element 0 for the DV100 DC).
TEST(DVQuant, WorkedExamples) {
  // For form 2, q is the scalar step; form 0 ignores w.
  struct Case {
    int form;  // 0 QuantInv, 1 weighting, 2 DV100
    int16_t x, q, w;
    int element;
    int16_t want;
  };
  const Case cases[] = {
      {0, 64, 32767, 0, 1, 124},     {0, -64, 32767, 0, 1, -128}, {0, 64, 256, 0, 1, 0},
      {0, -64, 256, 0, 1, -4},       {0, -32768, -32768, 0, 1, 0}, {1, -1, 1, 32767, 1, -1},
      {1, 64, 4, 16384, 1, 8},       {1, 16320, 16, 32767, 1, 16319}, {2, -128, 5, 7, 0, -4},
      {2, 16320, 100, 32767, 1, 32767}, {2, 16320, 200, 1, 1, -455}, {2, 63, 32767, 32767, 1, 0},
  };
  for (const Case& c : cases) {
    int16_t blk[64] = {}, q[64], w[64];
    for (int i = 0; i < 64; ++i) q[i] = c.q, w[i] = c.w;
    blk[c.element] = c.x;
    const qxvStatus st = c.form == 0   ? qxviQuantInv_DV_16s_C1I(blk, q)
                         : c.form == 1 ? qxviQuantWeightBlockInv_DV_16s_C1I(blk, q, w)
                                       : qxviQuantWeightBlockInv_DV100_16s_C1I(blk, w, c.q);
    ASSERT_EQ(st, qxvStatusOk);
    EXPECT_EQ(blk[c.element], c.want) << "form " << c.form << " x " << c.x << " q " << c.q << " w " << c.w;
  }
}

TEST(DVQuant, KernelsMatchTwins) {
  QXV_SEEDED_RNG(rng);
  const auto block = twinInOut<int16_t>(64).packed();
  const auto table = twinIn<int16_t>(64).packed();
  ASSERT_TRUE(SweepTwins(
      "QuantInv_DV", {block, table}, [](const TwinCall& c) { ownqxviQuantInv_DV_scalar(c.p<int16_t>(0), c.p<int16_t>(1)); },
      [](const TwinCall& c) { ownqxviQuantInv_DV(c.p<int16_t>(0), c.p<int16_t>(1)); }, rng));
  ASSERT_TRUE(SweepTwins(
      "QuantWeightBlockInv_DV", {block, table, table},
      [](const TwinCall& c) {
        ownqxviQuantWeightBlockInv_DV_scalar(c.p<int16_t>(0), c.p<int16_t>(1), c.p<int16_t>(2));
      },
      [](const TwinCall& c) { ownqxviQuantWeightBlockInv_DV(c.p<int16_t>(0), c.p<int16_t>(1), c.p<int16_t>(2)); },
      rng));
  // The step is a scalar rather than a swept buffer, so each value gets its own sweep, with q in
  // the label to identify a failure.
  for (int16_t q : {int16_t{0}, int16_t{1}, int16_t{200}, int16_t{32767}, int16_t{-32768}})
    ASSERT_TRUE(SweepTwins(
        "QuantWeightBlockInv_DV100 q " + std::to_string(q), {block, table},
        [q](const TwinCall& c) { ownqxviQuantWeightBlockInv_DV100_scalar(c.p<int16_t>(0), c.p<int16_t>(1), q); },
        [q](const TwinCall& c) { ownqxviQuantWeightBlockInv_DV100(c.p<int16_t>(0), c.p<int16_t>(1), q); }, rng));
}

// Each null pointer gives -8 with the block unchanged.
TEST(DVQuant, NullPointers) {
  int16_t blk[64], t[64] = {};
  // Nonzero, distinct values make a write visible: with the zero table, dequantising would change
  // every element.
  for (int i = 0; i < 64; ++i) blk[i] = static_cast<int16_t>(1000 + i);
  const std::vector<int16_t> before(blk, blk + 64);
  EXPECT_EQ(qxviQuantInv_DV_16s_C1I(nullptr, t), qxvStatusMissingPointer);
  EXPECT_EQ(qxviQuantInv_DV_16s_C1I(blk, nullptr), qxvStatusMissingPointer);
  EXPECT_EQ(qxviQuantWeightBlockInv_DV_16s_C1I(nullptr, t, t), qxvStatusMissingPointer);
  EXPECT_EQ(qxviQuantWeightBlockInv_DV_16s_C1I(blk, nullptr, t), qxvStatusMissingPointer);
  EXPECT_EQ(qxviQuantWeightBlockInv_DV_16s_C1I(blk, t, nullptr), qxvStatusMissingPointer);
  EXPECT_EQ(qxviQuantWeightBlockInv_DV100_16s_C1I(nullptr, t, 1), qxvStatusMissingPointer);
  EXPECT_EQ(qxviQuantWeightBlockInv_DV100_16s_C1I(blk, nullptr, 1), qxvStatusMissingPointer);
  // One comparison after all the calls is enough, since a write by an earlier call would still
  // show here.
  EXPECT_EQ(std::vector<int16_t>(blk, blk + 64), before);
}

}  // namespace
