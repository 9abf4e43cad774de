// VC-1 forward transforms: the bases against their definition as scaled
// inverse bases; every kernel against its scalar twin inside guarded
// buffers; the exports against a model of the scaled bases over the whole
// 16-bit range; the constant-block and ramp values, the wrap and the clamp
// worked by hand; the round trip through the inverse transforms; the
// pointer checks.
#include "vc1/fwd_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/rng.h"
#include "support/twins.h"
#include "support/vc1_blocks.h"
#include "support/vc1_transform_ref.h"

namespace {

using namespace qxvtest::twinargs;

using qxvtest::Placement;
using qxvtest::Rng;
namespace ref = qxvtest::vc1ref;

// Steps are in bytes, so a tight row of 16-bit values needs a step of 2 * w. ir transforms a block
// in place and r goes from a source to a separate destination; simd and twin share one signature,
// so the same adapters can drive both.
struct Size {
  const char* name;
  int w, h;
  qxvStatus (*ir)(qxv16s*, qxv32s);
  qxvStatus (*r)(const qxv16s*, qxv32s, qxv16s*, qxv32s);
  qxvStatus (*inverse)(const qxv16s*, qxv32s, qxv16s*, qxv32s, qxvRegionSize);
  ownFwdTransformVC1Kernel *simd, *twin;
};

// The order matters: HandWorkedCoefficients uses one index for this table and for the dc column of
// a case, and takes entry 3 as the 8x8 block. A size inserted earlier would pair expected values
// with the wrong transform.
const Size kSizes[] = {
    {"4x4", 4, 4, qxviTransform4x4Fwd_VC1_16s_C1IR, qxviTransform4x4Fwd_VC1_16s_C1R,
     qxviTransform4x4Inv_VC1_16s_C1R, ownqxviTransform4x4Fwd_VC1, ownqxviTransform4x4Fwd_VC1_scalar},
    {"4x8", 4, 8, qxviTransform4x8Fwd_VC1_16s_C1IR, qxviTransform4x8Fwd_VC1_16s_C1R,
     qxviTransform4x8Inv_VC1_16s_C1R, ownqxviTransform4x8Fwd_VC1, ownqxviTransform4x8Fwd_VC1_scalar},
    {"8x4", 8, 4, qxviTransform8x4Fwd_VC1_16s_C1IR, qxviTransform8x4Fwd_VC1_16s_C1R,
     qxviTransform8x4Inv_VC1_16s_C1R, ownqxviTransform8x4Fwd_VC1, ownqxviTransform8x4Fwd_VC1_scalar},
    {"8x8", 8, 8, qxviTransform8x8Fwd_VC1_16s_C1IR, qxviTransform8x8Fwd_VC1_16s_C1R,
     qxviTransform8x8Inv_VC1_16s_C1R, ownqxviTransform8x8Fwd_VC1, ownqxviTransform8x8Fwd_VC1_scalar},
};

::testing::AssertionResult runsTo(const Size& s, const std::vector<int16_t>& x, const std::vector<int64_t>& want,
                                  int32_t srcStep, int32_t dstStep, Placement pl) {
  // Both export forms, r and ir, are handed over with one expected block, so a caller states the
  // coefficients once for the two of them.
  return qxvtest::Vc1RunsTo(s.name, s.w, s.h, x.data(), want.data(), s.r, s.ir, srcStep, dstStep, pl);
}

TEST(FwdTransformVC1, BasesAreTheScaledInverseBases) {
  for (int k = 0; k < 4; ++k)
    for (int n = 0; n < 4; ++n) EXPECT_EQ(ForwardBasis4_VC1[k][n], ref::forwardBasis(4, k, n)) << k << "," << n;
  for (int k = 0; k < 8; ++k)
    for (int n = 0; n < 8; ++n) EXPECT_EQ(ForwardBasis8_VC1[k][n], ref::forwardBasis(8, k, n)) << k << "," << n;
}

TEST(FwdTransformVC1, KernelsMatchScalarTwins) {
  QXV_SEEDED_RNG(rng);
  for (const Size& s : kSizes) {
    // Buffer 0 is the source and buffer 1 the destination, each with its own step, in the order of
    // the args list below.
    auto sep = [](ownFwdTransformVC1Kernel* k) {
      return [k](const TwinCall& c) { k(c.p<int16_t>(0), c.s(0), c.p<int16_t>(1), c.s(1)); };
    };
    // Buffer 0 is passed as both source and destination with the same step, so a kernel that
    // stores a coefficient before it has read the samples it still needs differs from its twin
    // here.
    auto inPlace = [](ownFwdTransformVC1Kernel* k) {
      return [k](const TwinCall& c) { k(c.p<int16_t>(0), c.s(0), c.p<int16_t>(0), c.s(0)); };
    };
    // 255 is the residual range; 32767 drives the sums into the clamp and the wrap, so that pass
    // gets the full coverage and the narrow one the quick sweep.
    for (const int64_t lim : {255, 32767}) {
      const std::vector<TwinArg> args = {twinIn<int16_t>(s.w, s.h).unalignedElements().values(-lim, lim),
                                         twinOut<int16_t>(s.w, s.h).unalignedElements()};
      ASSERT_TRUE(SweepTwins(std::string(s.name) + " up to " + std::to_string(lim), args, sep(s.twin), sep(s.simd),
                             rng, TwinOptions(lim == 32767 ? Coverage::Full : Coverage::Quick)));
    }
    const std::vector<TwinArg> inout = {twinInOut<int16_t>(s.w, s.h).unalignedElements()};
    ASSERT_TRUE(SweepTwins(std::string(s.name) + " in place", inout, inPlace(s.twin), inPlace(s.simd), rng,
                           TwinOptions(Coverage::Quick)));
  }
}

// Residual-like blocks, blocks of the whole 16-bit range and of its extremes.
TEST(FwdTransformVC1, ExportsMatchTheModel) {
  QXV_SEEDED_RNG(rng);
  // Steps in bytes, all even because the elements are 16 bits wide. Negative ones walk the block
  // from its last row upwards, and values such as 18, 22 and -26 leave rows that do not start on a
  // multiple of 8 bytes.
  const int32_t steps[] = {8, 16, 32, -16, -32, 18, 22, -26, 48};
  for (const Size& s : kSizes)
    for (int rep = 0; rep < 240; ++rep) {
      std::vector<int16_t> x(static_cast<size_t>(s.w * s.h));
      const int kind = rep % 3;
      // Kind 0 draws residuals, kind 1 the whole 16-bit range, and kind 2 only the two extremes,
      // which push the row and column sums furthest.
      for (int16_t& v : x)
        v = kind == 0 ? rng.value<int16_t>(-255, 255)
                      : kind == 1 ? rng.value<int16_t>(-32768, 32767) : (rng.coin() ? int16_t{32767} : int16_t{-32768});
      std::vector<int64_t> in(x.begin(), x.end()), want(x.size());
      ref::forwardTransform(s.w, s.h, in.data(), want.data());
      int32_t ss = steps[rng.range(0, 8)], ds = steps[rng.range(0, 8)];
      // A row must not overlap the next one. Among the listed steps only 8 is too short, and only
      // for blocks 8 wide, where it becomes 16; the sign is kept so the direction of the walk
      // stays as drawn.
      if (std::abs(ss) < 2 * s.w) ss = ss < 0 ? -2 * s.w : 2 * s.w;
      if (std::abs(ds) < 2 * s.w) ds = ds < 0 ? -2 * s.w : 2 * s.w;
      // The placement alternates with period 2 and the kind with period 3, so each of the six
      // pairs comes up 40 times in 240 rounds.
      ASSERT_TRUE(runsTo(s, x, want, ss, ds, qxvtest::kGuardPlacements[rep % 2])) << "kind " << kind;
    }
}

// Constant blocks give one coefficient at (0, 0); the ramp 0..7 in every row
// of an 8x8 block gives row 0 only. Beyond -255..255: 4-point rows clamp,
// 8-point sums wrap (a constant 16384 gives 174760 x 16384 + 2048 in an
// 8-point row, which wraps to a negative sum).
TEST(FwdTransformVC1, HandWorkedCoefficients) {
  struct Case {
    int16_t value;
    int dc[4];  // 4x4, 4x8, 8x4, 8x8
  };
  // Within -255..255 the value is divided by the inverse DC gain and rounded: 17 * 17 / 1024 for
  // 4x4, 17 * 12 / 1024 for the mixed sizes, 12 * 12 / 1024 for 8x8. So 100 gives 354.3, 502.0 and
  // 711.1. With 8-point rows 16384 ends negative after the wrap, while 32767 goes round further:
  // 174760 x 32767 = 5726360920, less 4294967296, is 1431393624, positive again.
  const Case cases[] = {{100, {354, 502, 502, 711}},       {255, {904, 1280, 1280, 1813}},
                        {-255, {-904, -1280, -1280, -1813}}, {1, {4, 5, 5, 7}},
                        {0, {0, 0, 0, 0}},                   {16384, {3855, 1365, -3855, -1365}},
                        {32767, {3855, 1365, 3855, 1365}},   {-32768, {-3855, -1365, -3855, -1365}}};
  for (const Case& c : cases)
    for (int i = 0; i < 4; ++i) {
      const Size& s = kSizes[i];
      const std::vector<int16_t> x(static_cast<size_t>(s.w * s.h), c.value);
      std::vector<int64_t> want(x.size(), 0);
      want[0] = c.dc[i];
      // The first run uses tight rows; the second reads bottom-up and writes with a step of 18,
      // which leaves a gap after each row, and has its guard on the other side.
      EXPECT_TRUE(runsTo(s, x, want, 2 * s.w, 2 * s.w, Placement::guardAfter())) << "constant " << c.value;
      EXPECT_TRUE(runsTo(s, x, want, -32, 18, Placement::guardBefore())) << "constant " << c.value;
    }
  std::vector<int16_t> ramp(64);
  for (int i = 0; i < 64; ++i) ramp[static_cast<size_t>(i)] = static_cast<int16_t>(i % 8);
  std::vector<int64_t> want(64, 0);
  // The mean 3.5 gives 3.5 x 64 / 9 = 24.9, stored as 25. The ramp is odd about its middle, so the
  // even coefficients after the first are zero.
  const int64_t row0[8] = {25, -16, 0, -2, 0, -1, 0, -1};
  std::copy(row0, row0 + 8, want.begin());
  EXPECT_TRUE(runsTo(kSizes[3], ramp, want, 16, 16, Placement::aligned(0)));
}

// Forward, then inverse: the residual comes back within 1 (2 for 8x8).
TEST(FwdTransformVC1, RoundTripsThroughTheInverse) {
  QXV_SEEDED_RNG(rng);
  for (const Size& s : kSizes) {
    const int bound = s.w == 8 && s.h == 8 ? 2 : 1;
    int worst = 0;
    for (int rep = 0; rep < 1500; ++rep) {
      int16_t x[64], c[64], r[64];
      // Odd rounds use the full residual range; even rounds use a small amplitude, where rounding
      // weighs most against the signal.
      const int amp = rep % 2 ? 255 : static_cast<int>(rng.range(1, 40));
      for (int i = 0; i < s.w * s.h; ++i) x[i] = rng.value<int16_t>(static_cast<int16_t>(-amp), static_cast<int16_t>(amp));
      ASSERT_EQ(s.r(x, 2 * s.w, c, 2 * s.w), qxvStatusOk);
      ASSERT_EQ(s.inverse(c, 2 * s.w, r, 2 * s.w, {s.w, s.h}), qxvStatusOk);
      // The worst error is gathered over all rounds and compared once per size, so a failure
      // reports the actual maximum and not just the first sample out of bounds.
      for (int i = 0; i < s.w * s.h; ++i) worst = std::max(worst, std::abs(r[i] - x[i]));
    }
    EXPECT_LE(worst, bound) << s.name;
  }
  // A 4x4 constant 100: DC 354, and 100 back everywhere.
  int16_t x[16], c[16], r[16];
  std::fill(x, x + 16, int16_t{100});
  ASSERT_EQ(qxviTransform4x4Fwd_VC1_16s_C1R(x, 8, c, 8), qxvStatusOk);
  EXPECT_EQ(c[0], 354);
  // The region given is 1 x 1, unlike the block size passed in the loop above, and all sixteen
  // values are still expected to be written.
  ASSERT_EQ(qxviTransform4x4Inv_VC1_16s_C1R(c, 8, r, 8, {1, 1}), qxvStatusOk);
  for (int16_t v : r) EXPECT_EQ(v, 100);
}

TEST(FwdTransformVC1, ChecksPointersInOrder) {
  for (const Size& s : kSizes) {
    int16_t src[64], dst[64];
    // The arrays are refilled for each size because the accepted calls at the end overwrite both;
    // 0x1234 marks a destination that no call has touched.
    for (int i = 0; i < 64; ++i) src[i] = static_cast<int16_t>(i - 30), dst[i] = 0x1234;
    EXPECT_EQ(s.r(nullptr, 16, dst, 16), qxvStatusMissingPointer) << s.name;
    EXPECT_EQ(s.r(src, 16, nullptr, 16), qxvStatusMissingPointer) << s.name;
    EXPECT_EQ(s.r(nullptr, 16, nullptr, 16), qxvStatusMissingPointer) << s.name;
    EXPECT_EQ(s.ir(nullptr, 16), qxvStatusMissingPointer) << s.name;
    // This must come before the accepted calls: it shows that none of the refused ones wrote
    // anything.
    for (int16_t v : dst) EXPECT_EQ(v, 0x1234) << s.name;
    // A step of -16 bytes is 8 values back, so starting at element 56 the eighth row lands on
    // element 0 and the walk stays inside the array.
    EXPECT_EQ(s.r(src, 16, dst + 56, -16), qxvStatusOk) << s.name;  // steps are never tested
    EXPECT_EQ(s.ir(src + 56, -16), qxvStatusOk) << s.name;
  }
}

}  // namespace
