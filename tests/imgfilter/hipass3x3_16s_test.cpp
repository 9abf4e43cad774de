// 16s high-pass and sharpen centre rows: every kernel against its twin at
// the exact footprint, the filters in every layout through the test-side
// driver (biased box column pass, centre row) against the masks laid on
// bordered pictures, and the hand-worked saturations and sharpen ties.
#include <gtest/gtest.h>

#include <string>

#include "imgfilter/hipass3x3_16s.h"
#include "support/imgfilter_columns.h"
#include "support/imgfilter_drivers.h"
#include "support/imgfilter_ref.h"
#include "support/imgfilter_sweeps.h"

namespace {

using qxvtest::BorderedPicture;
using qxvtest::kFilterLayouts;

// The four tables here run in the order of kFilterLayouts (C1, C3, C4, AC4), and the tests index
// tables and layouts with the same l. A kernel out of place would be run with another layout's
// channel count and alpha rule.
ownHipass3x3RowKernel_32s16s* const kHipass[4] = {ownqxviHipass3x3Row_32s16s_C1, ownqxviHipass3x3Row_32s16s_C3,
                                                  ownqxviHipass3x3Row_32s16s_C4, ownqxviHipass3x3Row_32s16s_AC4};
ownHipass3x3RowKernel_32s16s* const kHipassTwin[4] = {
    ownqxviHipass3x3Row_32s16s_C1_scalar, ownqxviHipass3x3Row_32s16s_C3_scalar, ownqxviHipass3x3Row_32s16s_C4_scalar,
    ownqxviHipass3x3Row_32s16s_AC4_scalar};
ownHipass3x3RowKernel_32s16s* const kSharpen[4] = {ownqxviSharpen3x3Row_32s16s_C1, ownqxviSharpen3x3Row_32s16s_C3,
                                                   ownqxviSharpen3x3Row_32s16s_C4, ownqxviSharpen3x3Row_32s16s_AC4};
ownHipass3x3RowKernel_32s16s* const kSharpenTwin[4] = {
    ownqxviSharpen3x3Row_32s16s_C1_scalar, ownqxviSharpen3x3Row_32s16s_C3_scalar,
    ownqxviSharpen3x3Row_32s16s_C4_scalar, ownqxviSharpen3x3Row_32s16s_AC4_scalar};

// Serves both kernel families, as they share one signature: the column pass leaves box sums in
// uint32_t, and the kernel combines them with the centre row of the source. Steps are in bytes.
void run(ownHipass3x3RowKernel_32s16s* k, int n, const int16_t* s, int32_t ss, int16_t* d, int32_t ds, int w, int h) {
  qxvtest::filter3x3Centre<uint32_t>(s, ss, d, ds, w, h, n, qxvtest::boxColumn16s, k);
}

TEST(Hipass3x3_16s, KernelsMatchTheirTwins) {
  QXV_SEEDED_RNG(rng);
  for (int l = 0; l < 4; ++l) {
    const std::string lay = std::string("_") + kFilterLayouts[l].name;
    const int n = kFilterLayouts[l].n;
    // The twin goes before the kernel in the argument list.
    EXPECT_TRUE(qxvtest::sweepCentreKernel("ownqxviHipass3x3Row_32s16s" + lay, n, kHipassTwin[l], kHipass[l], rng));
    EXPECT_TRUE(
        qxvtest::sweepCentreKernel("ownqxviSharpen3x3Row_32s16s" + lay, n, kSharpenTwin[l], kSharpen[l], rng));
  }
}

TEST(Hipass3x3_16s, FiltersMatchTheirMasks) {
  QXV_SEEDED_RNG(rng);
  for (int l = 0; l < 4; ++l) {
    const qxvtest::FilterLayout& lay = kFilterLayouts[l];
    EXPECT_TRUE((qxvtest::checkFilter<int16_t, int16_t>(
        std::string("Hipass ") + lay.name, lay.n, lay.alpha, -32768, 32767,
        [&](const int16_t* s, int32_t ss, int16_t* d, int32_t ds, int w, int h) {
          run(kHipass[l], lay.n, s, ss, d, ds, w, h);
        },
        [&](const BorderedPicture<int16_t>& p, int x, int y, int c) {
          // The exact mask sum can reach 8 * 32767 + 8 * 32768 = 524280, far outside 16 bits, so
          // it is formed wide and saturated last.
          return qxvtest::saturateTo16s(qxvtest::maskSum3x3(p, x, y, c, qxvtest::kHipass3x3Mask));
        },
        rng)));
    EXPECT_TRUE((qxvtest::checkFilter<int16_t, int16_t>(
        std::string("Sharpen ") + lay.name, lay.n, lay.alpha, -32768, 32767,
        [&](const int16_t* s, int32_t ss, int16_t* d, int32_t ds, int w, int h) {
          run(kSharpen[l], lay.n, s, ss, d, ds, w, h);
        },
        [&](const BorderedPicture<int16_t>& p, int x, int y, int c) {
          // Division by 8 comes before saturation. The sharpen sum of a flat 32767 is 262136, and
          // saturating that first would give 4096 instead of 32767.
          return qxvtest::saturateTo16s(
              qxvtest::divRoundHalfEven(qxvtest::maskSum3x3(p, x, y, c, qxvtest::kSharpen3x3Mask), 8));
        },
        rng)));
  }
}

TEST(Hipass3x3_16s, HandWorkedNeighbourhoods) {
  struct Case {
    const char* what;
    bool sharpen;
    int centre, around, extra, want;
  };
  // With centre 0 and flat neighbours 0, the sharpen sum T is simply minus extra, which gives
  // direct control over the ties: 12 makes T = -12, and -1.5 goes to the even -2, while 20 makes T
  // = -20, and -2.5 also goes to -2. Both signs are listed because rounding half away from zero
  // would give -3 there, and rounding half up would give -1 for T = -12.
  const Case cases[] = {
      {"Hipass, flat -1000", false, -1000, -1000, 0, 0},
      {"Hipass, centre 32767, neighbours -32768: saturates", false, 32767, -32768, 0, 32767},
      {"Hipass, centre -32768, neighbours 32767: saturates low", false, -32768, 32767, 0, -32768},
      {"Hipass, 8 x 5 - 8 x 4 - 3", false, 5, 4, 3, 5},
      {"Sharpen, flat -1000", true, -1000, -1000, 0, -1000},
      {"Sharpen, flat 32767", true, 32767, 32767, 0, 32767},
      {"Sharpen, centre 0, neighbours 4: T = -4 gives 0", true, 0, 0, 4, 0},
      {"Sharpen, centre 0, neighbours 12: T = -12 gives -2", true, 0, 0, 12, -2},
      {"Sharpen, centre 0, neighbours -12: T = 12 gives 2", true, 0, 0, -12, 2},
      {"Sharpen, centre 0, neighbours -20: T = 20 gives 2", true, 0, 0, -20, 2},
      {"Sharpen, centre 0, neighbours 20: T = -20 gives -2", true, 0, 0, 20, -2},
      {"Sharpen, centre 32767, neighbours -32768: saturates", true, 32767, -32768, 0, 32767},
  };
  for (const Case& c : cases)
    for (int l = 0; l < 4; ++l) {
      // A 1x1 picture takes all eight neighbours from the border, so the fill below sets the whole
      // 3x3 window.
      BorderedPicture<int16_t> pic(1, 1, kFilterLayouts[l].n);
      pic.fill([&](int x, int y, int ch) {
        // Only the top-left neighbour falls in x < 0 && y < 0 within the window, so extra enters
        // the sum once. It allows sums that are not multiples of 8: centre 5, around 4 and extra 3
        // give 40 - 35 = 5. Channels other than the first stay 0.
        return ch ? 0 : x == 0 && y == 0 ? c.centre : c.around + (x < 0 && y < 0 ? c.extra : 0);
      });
      // -5 is none of the expected results, so an output that was never written cannot pass, and
      // the alpha element can be seen to keep it.
      int16_t dst[4] = {-5, -5, -5, -5};
      // The destination step of 8 is four int16_t samples in bytes.
      run((c.sharpen ? kSharpen : kHipass)[l], kFilterLayouts[l].n, pic.origin(), pic.step(), dst, 8, 1, 1);
      EXPECT_EQ(dst[0], c.want) << c.what << " " << kFilterLayouts[l].name;
      if (kFilterLayouts[l].alpha) {
        EXPECT_EQ(dst[3], -5) << c.what << ": alpha";
      }
    }
}

}  // namespace
