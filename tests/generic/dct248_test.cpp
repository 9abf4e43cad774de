// DV 2-4-8 DCTs: the worked examples, the three transforms against models
// written from their equations, accuracy against the real-number
// definition, the round trip, the reduced inverse against 2x2 means, the
// twins and the checks.
#include "generic/dct248.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "qxvmd.h"
#include "support/generic_dct_ref.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
namespace gd = qxvtest::gdct;

// Rows alternate between 200 and 40. The DC comes out as 8 times the mean, 8 * 120 = 960, and
// b[32] as 8 times half the difference between the two row sets, 8 * 80 = 640. Running the inverse
// on the same buffer must restore the block exactly.
TEST(Dct248, WorkedExamples) {
  int16_t b[64];
  for (int i = 0; i < 64; ++i) b[i] = (i / 8) % 2 ? 40 : 200;
  ASSERT_EQ(qxviDCT2x4x8Frw_16s_C1I(b), qxvStatusOk);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(b[i], i == 0 ? 960 : i == 32 ? 640 : 0) << i;
  ASSERT_EQ(qxviDCT2x4x8Inv_16s_C1I(b), qxvStatusOk);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(b[i], (i / 8) % 2 ? 40 : 200) << i;

  std::fill(b, b + 64, int16_t(0));
  // A lone b[32] reaches the samples as 320 / 8 = 40, added on even rows and subtracted on odd
  // ones.
  b[32] = 320;
  ASSERT_EQ(qxviDCT2x4x8Inv_16s_C1I(b), qxvStatusOk);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(b[i], (i / 8) % 2 ? -40 : 40) << i;

  std::fill(b, b + 64, int16_t(0));
  // DC 4 stands for half a sample step (4 / 8), so this pins the rounding of the inverse: the half
  // goes up to 1.
  b[0] = 4;
  ASSERT_EQ(qxviDCT2x4x8Inv_16s_C1I(b), qxvStatusOk);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(b[i], 1) << i;

  // Flat blocks cover DCs from -2048 to 2040 in steps of 8. Each must transform to a lone 8 * v
  // and come back without any rounding loss.
  for (int v = -256; v <= 255; ++v) {
    std::fill(b, b + 64, int16_t(v));
    ASSERT_EQ(qxviDCT2x4x8Frw_16s_C1I(b), qxvStatusOk);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(b[i], i ? 0 : 8 * v) << "flat " << v << " at " << i;
    ASSERT_EQ(qxviDCT2x4x8Inv_16s_C1I(b), qxvStatusOk);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(b[i], v) << "lone DC " << 8 * v << " at " << i;
  }
}

// The reduced inverse does not round like the full one: a lone DC of 8 * v yields v - 1, so 8
// gives 0 and 2040 gives 254.
TEST(Dct248, ReducedInverseExamples) {
  for (int v = 1; v <= 255; ++v) {
    int16_t b[64];
    // The ramp leaves nonzero values in rows 4..7 (184 at index 32, 1331 at index 63), which must
    // not influence the result.
    for (int i = 0; i < 64; ++i) b[i] = static_cast<int16_t>(i * 37 - 1000);
    b[0] = static_cast<int16_t>(8 * v);
    for (int i = 1; i < 32; ++i) b[i] = 0;  // rows 4..7 keep their values
    int16_t keep[64];
    std::copy(b, b + 64, keep);
    ASSERT_EQ(qxviDCT8x4x2To4x4Inv_DV_16s_C1I(b), qxvStatusOk);
    for (int i = 0; i < 16; ++i) ASSERT_EQ(b[i], v - 1) << "DC " << 8 * v << " at " << i;
    // The 4x4 result is packed into the first 16 values. Beyond it the buffer must stay as it was:
    // zeros up to index 31, then the ramp.
    for (int i = 16; i < 64; ++i) ASSERT_EQ(b[i], keep[i]) << i;
  }
}

TEST(Dct248, TransformsMatchTheModels) {
  QXV_SEEDED_RNG(rng);
  for (int rep = 0; rep < 600; ++rep) {
    const int16_t lim = rep % 3 == 0 ? 32767 : rep % 3 == 1 ? 2047 : 255;
    int16_t in[64];
    // Only the full-range case gets one extra value at the low end, reaching -32768; the other
    // limits stay symmetric.
    rng.fill(in, 64, int16_t(-lim - (lim == 32767)), lim);
    int16_t got[64], want[64];
    std::copy(in, in + 64, got);
    std::copy(in, in + 64, want);
    ASSERT_EQ(qxviDCT2x4x8Frw_16s_C1I(got), qxvStatusOk);
    gd::dv248Fwd(want);
    ASSERT_TRUE(std::equal(got, got + 64, want)) << "forward, rep " << rep;
    // Every transform works in place, so each one restarts from the same random input instead of
    // from the previous output. The inverses thus also see values no forward transform need
    // produce.
    std::copy(in, in + 64, got);
    std::copy(in, in + 64, want);
    ASSERT_EQ(qxviDCT2x4x8Inv_16s_C1I(got), qxvStatusOk);
    gd::dv248Inv(want);
    ASSERT_TRUE(std::equal(got, got + 64, want)) << "inverse, rep " << rep;
    std::copy(in, in + 64, got);
    std::copy(in, in + 64, want);
    ASSERT_EQ(qxviDCT8x4x2To4x4Inv_DV_16s_C1I(got), qxvStatusOk);
    gd::dv248Reduced(want);
    ASSERT_TRUE(std::equal(got, got + 64, want)) << "reduced, rep " << rep;
  }
}

// Recorded figures: forward against the real-number definition, forward then
// inverse on data spanning at most 300, and the reduced inverse against the
// 2x2 means of the samples.
TEST(Dct248, AccuracyRoundTripAndReducedMeans) {
  QXV_SEEDED_RNG(rng);
  double worst = 0, lowMean = 1e9, highMean = -1e9;
  int worstRound = 0;
  for (int rep = 0; rep < 3000; ++rep) {
    // Samples within -256..255, spanning at most 300 in one block.
    const int span = static_cast<int>(rng.range(0, 300));
    // The span is drawn first so that lo + span cannot pass 255; a span of 300 leaves lo between
    // -256 and -45.
    const int lo = static_cast<int>(rng.range(-256, 255 - span));
    int16_t s[64], c[64];
    for (int16_t& v : s) v = static_cast<int16_t>(rng.range(lo, lo + span));
    std::copy(s, s + 64, c);
    ASSERT_EQ(qxviDCT2x4x8Frw_16s_C1I(c), qxvStatusOk);
    double in[64], exact[64];
    for (int i = 0; i < 64; ++i) in[i] = s[i];
    gd::realDv248Fwd(in, exact);
    for (int i = 0; i < 64; ++i) worst = std::max(worst, std::fabs(c[i] - exact[i]));
    int16_t r[64];
    // The reduced inverse overwrites its input, so it gets a copy; c is still needed for the full
    // inverse below.
    std::copy(c, c + 64, r);
    ASSERT_EQ(qxviDCT8x4x2To4x4Inv_DV_16s_C1I(r), qxvStatusOk);
    for (int z = 0; z < 4; ++z)
      for (int j = 0; j < 4; ++j) {
        // Output (z, j) is compared with rows 2z and 2z + 1, columns 2j and 2j + 1. For z = 1, j =
        // 2 these are samples 20, 21, 28 and 29.
        const double mean =
            (s[16 * z + 2 * j] + s[16 * z + 2 * j + 1] + s[16 * z + 8 + 2 * j] + s[16 * z + 8 + 2 * j + 1]) / 4.0;
        lowMean = std::min(lowMean, r[4 * z + j] - mean);
        highMean = std::max(highMean, r[4 * z + j] - mean);
      }
    ASSERT_EQ(qxviDCT2x4x8Inv_16s_C1I(c), qxvStatusOk);
    for (int i = 0; i < 64; ++i) worstRound = std::max(worstRound, std::abs(c[i] - s[i]));
  }
  std::printf("2-4-8 forward vs definition: max |error| %.3f; round trip (span <= 300): max %d; reduced - 2x2 mean: "
              "%.2f..%+.2f\n",
              worst, worstRound, lowMean, highMean);
  // Only the forward error and the round trip have bounds; the reduced inverse's deviation from
  // the means is just printed.
  EXPECT_LT(worst, 1.0);
  EXPECT_LE(worstRound, 2);
}

TEST(Dct248, KernelsMatchScalarTwins) {
  QXV_SEEDED_RNG(rng);
  // The kernels take a single in-place pointer, so one wrapper serves both inverses and their
  // scalar twins.
  auto run = [](ownDct248Kernel* k) { return [k](const TwinCall& c) { k(c.p<int16_t>(0)); }; };
  for (int64_t lim : {255, 4095, 32767}) {
    const std::string r = " +-" + std::to_string(lim);
    EXPECT_TRUE(SweepTwins("DCT2x4x8Inv" + r, {twinInOut<int16_t>(64).packed().values(-lim, lim).mixed(64)},
                           run(ownqxviDCT2x4x8Inv_16s_scalar), run(ownqxviDCT2x4x8Inv_16s), rng));
    // The reduced inverse's footprint is its first 32 values.
    EXPECT_TRUE(SweepTwins("DCT8x4x2To4x4Inv" + r, {twinInOut<int16_t>(32).packed().values(-lim, lim).mixed(64)},
                           run(ownqxviDCT8x4x2To4x4Inv_DV_16s_scalar), run(ownqxviDCT8x4x2To4x4Inv_DV_16s), rng));
  }
}

TEST(Dct248, NullPointerIsRefused) {
  EXPECT_EQ(qxviDCT2x4x8Frw_16s_C1I(nullptr), qxvStatusMissingPointer);
  EXPECT_EQ(qxviDCT2x4x8Inv_16s_C1I(nullptr), qxvStatusMissingPointer);
  EXPECT_EQ(qxviDCT8x4x2To4x4Inv_DV_16s_C1I(nullptr), qxvStatusMissingPointer);
}

}  // namespace
