// 8u Gauss rows: every kernel against its twin at the exact footprint, the
// filter in every layout through the test-side driver against the mask
// 1 2 1 / 2 4 2 / 1 2 1 / 16 rounded half to even, every weighted sum, and
// the hand-worked ties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imgfilter/gauss3x3_8u.h"
#include "support/imgfilter_columns.h"
#include "support/imgfilter_drivers.h"
#include "support/imgfilter_ref.h"
#include "support/imgfilter_sweeps.h"

namespace {

using qxvtest::BorderedPicture;
using qxvtest::kFilterLayouts;

ownGauss3x3RowKernel_8u* const kRows[4] = {ownqxviGauss3x3Row_8u_C1, ownqxviGauss3x3Row_8u_C3,
                                           ownqxviGauss3x3Row_8u_C4, ownqxviGauss3x3Row_8u_AC4};
ownGauss3x3RowKernel_8u* const kTwins[4] = {ownqxviGauss3x3Row_8u_C1_scalar, ownqxviGauss3x3Row_8u_C3_scalar,
                                            ownqxviGauss3x3Row_8u_C4_scalar, ownqxviGauss3x3Row_8u_AC4_scalar};

void runGauss(int l, const uint8_t* src, int32_t ss, uint8_t* dst, int32_t ds, int w, int h) {
  qxvtest::filter3x3<uint16_t>(src, ss, dst, ds, w, h, kFilterLayouts[l].n, qxvtest::gaussColumn8u, kRows[l]);
}

TEST(Gauss3x3_8u, KernelsMatchTheirTwins) {
  QXV_SEEDED_RNG(rng);
  for (int l = 0; l < 4; ++l)
    EXPECT_TRUE(qxvtest::sweepRowKernel(std::string("ownqxviGauss3x3Row_8u_") + kFilterLayouts[l].name,
                                        kFilterLayouts[l].n, kTwins[l], kRows[l], rng));
}

TEST(Gauss3x3_8u, FilterMatchesTheMask) {
  QXV_SEEDED_RNG(rng);
  for (int l = 0; l < 4; ++l)
    EXPECT_TRUE((qxvtest::checkFilter<uint8_t, uint8_t>(
        std::string("Gauss ") + kFilterLayouts[l].name, kFilterLayouts[l].n, kFilterLayouts[l].alpha, 0, 255,
        [&](const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int w, int h) { runGauss(l, s, ss, d, ds, w, h); },
        [&](const BorderedPicture<uint8_t>& p, int x, int y, int c) {
          return qxvtest::divRoundHalfEven(qxvtest::maskSum3x3(p, x, y, c, qxvtest::kGauss3x3Mask), 16);
        },
        rng)));
}

// Every weighted sum s = 0..4080 (spread over three column sums of at most
// 1020) gives s / 16 rounded half to even.
TEST(Gauss3x3_8u, EveryWeightedSumRoundsHalfToEven) {
  constexpr int kSums = 4081;
  qxvtest::AlignedScratch<uint16_t> buf(8);
  // One output per sum, from b0, b1 and b2 with b0 + 2*b1 + b2 = s.
  for (int s = 0; s < kSums; ++s) {
    const int b1 = s / 4, rest = s - 2 * b1;
    buf.data()[0] = static_cast<uint16_t>(rest / 2);
    buf.data()[1] = static_cast<uint16_t>(b1);
    buf.data()[2] = static_cast<uint16_t>(rest - rest / 2);
    uint8_t out = 0;
    ownqxviGauss3x3Row_8u_C1(buf.data(), &out, 1);
    ASSERT_EQ(out, qxvtest::divRoundHalfEven(s, 16)) << "sum " << s;
  }
}

TEST(Gauss3x3_8u, HandWorkedNeighbourhoods) {
  struct Case {
    const char* what;
    int centre, around, want;
  };
  const Case cases[] = {
      {"flat 200", 200, 200, 200}, {"flat 0", 0, 0, 0},          {"flat 255", 255, 255, 255},
      {"centre 2: 0.5 rounds to 0", 2, 0, 0}, {"centre 6: 1.5 rounds to 2", 6, 0, 2},
      {"centre 10: 2.5 rounds to 2", 10, 0, 2}, {"centre 255: 63.75 gives 64", 255, 0, 64},
      {"centre 0, neighbours 255: (12 x 255) / 16 = 191.25", 0, 255, 191},
  };
  for (const Case& c : cases)
    for (int l = 0; l < 4; ++l) {
      BorderedPicture<uint8_t> pic(1, 1, kFilterLayouts[l].n);
      pic.fill([&](int x, int y, int ch) { return ch ? 0 : (x == 0 && y == 0 ? c.centre : c.around); });
      uint8_t dst[4] = {0x7F, 0x7F, 0x7F, 0x7F};
      runGauss(l, pic.origin(), pic.step(), dst, 4, 1, 1);
      EXPECT_EQ(dst[0], c.want) << c.what << " " << kFilterLayouts[l].name;
      if (kFilterLayouts[l].alpha) {
        EXPECT_EQ(dst[3], 0x7F) << c.what << ": alpha";
      }
    }
}

}  // namespace
