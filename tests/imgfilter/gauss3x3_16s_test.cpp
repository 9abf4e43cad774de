// 16s Gauss rows: every kernel against its twin at the exact footprint, the
// filter in every layout through the test-side driver against the mask
// 1 2 1 / 2 4 2 / 1 2 1 / 16 rounded half to even, every weighted sum, and
// the hand-worked ties with negative and extreme centres.
#include <gtest/gtest.h>

#include <string>

#include "imgfilter/gauss3x3_16s.h"
#include "support/imgfilter_columns.h"
#include "support/imgfilter_drivers.h"
#include "support/imgfilter_ref.h"
#include "support/imgfilter_sweeps.h"

namespace {

using qxvtest::BorderedPicture;
using qxvtest::kFilterLayouts;

// Both arrays follow the order of kFilterLayouts, because one index picks the layout's name,
// channel count, kernel and twin.
ownGauss3x3RowKernel_32s16s* const kRows[4] = {ownqxviGauss3x3Row_32s16s_C1, ownqxviGauss3x3Row_32s16s_C3,
                                               ownqxviGauss3x3Row_32s16s_C4, ownqxviGauss3x3Row_32s16s_AC4};
ownGauss3x3RowKernel_32s16s* const kTwins[4] = {
    ownqxviGauss3x3Row_32s16s_C1_scalar, ownqxviGauss3x3Row_32s16s_C3_scalar, ownqxviGauss3x3Row_32s16s_C4_scalar,
    ownqxviGauss3x3Row_32s16s_AC4_scalar};

void runGauss(int l, const int16_t* src, int32_t ss, int16_t* dst, int32_t ds, int w, int h) {
  // The buffer is uint32_t because the row kernel expects column sums of samples shifted up by
  // 32768. A flat -32768 column then gives 0 and a flat 32767 column gives 4 x 65535 = 262140,
  // which no longer fits 16 bits.
  qxvtest::filter3x3<uint32_t>(src, ss, dst, ds, w, h, kFilterLayouts[l].n, qxvtest::gaussColumn16s, kRows[l]);
}

TEST(Gauss3x3_16s, KernelsMatchTheirTwins) {
  QXV_SEEDED_RNG(rng);
  for (int l = 0; l < 4; ++l)
    EXPECT_TRUE(qxvtest::sweepRowKernel(std::string("ownqxviGauss3x3Row_32s16s_") + kFilterLayouts[l].name,
                                        kFilterLayouts[l].n, kTwins[l], kRows[l], rng));
}

TEST(Gauss3x3_16s, FilterMatchesTheMask) {
  QXV_SEEDED_RNG(rng);
  for (int l = 0; l < 4; ++l)
    EXPECT_TRUE((qxvtest::checkFilter<int16_t, int16_t>(
        std::string("Gauss ") + kFilterLayouts[l].name, kFilterLayouts[l].n, kFilterLayouts[l].alpha, -32768, 32767,
        [&](const int16_t* s, int32_t ss, int16_t* d, int32_t ds, int w, int h) { runGauss(l, s, ss, d, ds, w, h); },
        [&](const BorderedPicture<int16_t>& p, int x, int y, int c) {
          // The model needs no clamp: the weights are positive and add up to 16, so the result is
          // a mean and stays within the range of the samples.
          return qxvtest::divRoundHalfEven(qxvtest::maskSum3x3(p, x, y, c, qxvtest::kGauss3x3Mask), 16);
        },
        rng)));
}

// Every weighted sum S = -16 x 32768 .. 16 x 32767, as biased column sums
// (S + 16 x 32768 spread over b0 + 2*b1 + b2, each at most 4 x 65535),
// gives S / 16 rounded half to even.
TEST(Gauss3x3_16s, EveryWeightedSumRoundsHalfToEven) {
  qxvtest::AlignedScratch<uint32_t> buf(4);
  for (int64_t S = -16 * 32768; S <= 16 * 32767; ++S) {
    // The split satisfies b0 + 2*b1 + b2 = s. For S = -8, s is 524280, b1 is 131070 and the rest
    // of 262140 halves into 131070 twice; the kernel must then return -0.5 rounded to 0. At the
    // top end all three sums reach exactly 262140.
    const int64_t s = S + 16 * 32768, b1 = s / 4, rest = s - 2 * b1;
    buf.data()[0] = static_cast<uint32_t>(rest / 2);
    buf.data()[1] = static_cast<uint32_t>(b1);
    // Subtracting the first half, instead of halving again, keeps the odd unit: s = 5 gives b1 = 1
    // and a rest of 3, split into 1 and 2.
    buf.data()[2] = static_cast<uint32_t>(rest - rest / 2);
    int16_t out = 0;
    ownqxviGauss3x3Row_32s16s_C1(buf.data(), &out, 1);
    // ASSERT stops at the first wrong sum, so a broken kernel does not print up to a million
    // failures.
    ASSERT_EQ(out, qxvtest::divRoundHalfEven(S, 16)) << "weighted sum " << S;
  }
}

TEST(Gauss3x3_16s, HandWorkedNeighbourhoods) {
  struct Case {
    const char* what;
    int centre, around, want;
  };
  // With zeros around it, the centre counts for 4 / 16 of the result. The ties separate
  // half-to-even from other roundings: -2.5 would become -3 if halves went away from zero, and
  // -1.5 would become -1 if they were cut off.
  const Case cases[] = {
      {"flat -32768", -32768, -32768, -32768},
      {"flat 32767", 32767, 32767, 32767},
      {"flat -1000", -1000, -1000, -1000},
      {"centre -2: -0.5 rounds to 0", -2, 0, 0},
      {"centre -6: -1.5 rounds to -2", -6, 0, -2},
      {"centre -10: -2.5 rounds to -2", -10, 0, -2},
      {"centre 10: 2.5 rounds to 2", 10, 0, 2},
      {"centre 32767: 8191.75 gives 8192", 32767, 0, 8192},
      {"centre -32768 gives -8192", -32768, 0, -8192},
  };
  for (const Case& c : cases)
    for (int l = 0; l < 4; ++l) {
      BorderedPicture<int16_t> pic(1, 1, kFilterLayouts[l].n);
      pic.fill([&](int x, int y, int ch) { return ch ? 0 : (x == 0 && y == 0 ? c.centre : c.around); });
      // -5 is not an expected result of any case, so it reveals an output that was not written
      // and, below, an alpha sample that was.
      int16_t dst[4] = {-5, -5, -5, -5};
      // The destination step of 8 bytes is the size of the four int16_t in dst.
      runGauss(l, pic.origin(), pic.step(), dst, 8, 1, 1);
      EXPECT_EQ(dst[0], c.want) << c.what << " " << kFilterLayouts[l].name;
      if (kFilterLayouts[l].alpha) {
        EXPECT_EQ(dst[3], -5) << c.what << ": alpha";
      }
    }
}

}  // namespace
