// 16s Prewitt and Sobel passes: every kernel against its twin at the exact
// footprint, the four filters in every layout through the test-side driver
// against the 3x3 masks laid on bordered pictures (saturated to 16 bits),
// and the hand-worked saturations and bias cases.
#include <gtest/gtest.h>

#include <string>

#include "imgfilter/deriv3x3_16s.h"
#include "support/imgfilter_columns.h"
#include "support/imgfilter_drivers.h"
#include "support/imgfilter_ref.h"
#include "support/imgfilter_sweeps.h"

namespace {

using qxvtest::BorderedPicture;
using qxvtest::Mask3x3;

using Filter = qxvtest::GradientFilter;
// The index l into this table also selects from the kernel tables below, so their entries must
// keep the same order: C1, C3, C4, AC4.
constexpr const qxvtest::FilterLayout* kLayouts = qxvtest::kFilterLayouts;
// The hand-worked cases select filters by position: 0 Prewitt horizontal, 1 Sobel horizontal, 2
// Prewitt vertical, 3 Sobel vertical. Reordering the table would pair those cases with the wrong
// filter.
constexpr const Filter* kFilters = qxvtest::kGradientFilters;

ownDiff3x3RowKernel_32s16s* const kDiff[4] = {ownqxviDiff3x3Row_32s16s_C1, ownqxviDiff3x3Row_32s16s_C3,
                                              ownqxviDiff3x3Row_32s16s_C4, ownqxviDiff3x3Row_32s16s_AC4};
ownDiff3x3RowKernel_32s16s* const kDiffTwin[4] = {
    ownqxviDiff3x3Row_32s16s_C1_scalar, ownqxviDiff3x3Row_32s16s_C3_scalar, ownqxviDiff3x3Row_32s16s_C4_scalar,
    ownqxviDiff3x3Row_32s16s_AC4_scalar};
ownSum3x3RowKernel_32s16s* const kSum[4] = {ownqxviSum3x3Row_32s16s_C1, ownqxviSum3x3Row_32s16s_C3,
                                            ownqxviSum3x3Row_32s16s_C4, ownqxviSum3x3Row_32s16s_AC4};
ownSum3x3RowKernel_32s16s* const kSumTwin[4] = {ownqxviSum3x3Row_32s16s_C1_scalar, ownqxviSum3x3Row_32s16s_C3_scalar,
                                                ownqxviSum3x3Row_32s16s_C4_scalar,
                                                ownqxviSum3x3Row_32s16s_AC4_scalar};
// The smoothing kernels share the signature of the sum kernels, which lets runFilter choose
// between the two tables with one expression.
ownSum3x3RowKernel_32s16s* const kSmooth[4] = {ownqxviSmooth3x3Row_32s16s_C1, ownqxviSmooth3x3Row_32s16s_C3,
                                               ownqxviSmooth3x3Row_32s16s_C4, ownqxviSmooth3x3Row_32s16s_AC4};
ownSum3x3RowKernel_32s16s* const kSmoothTwin[4] = {
    ownqxviSmooth3x3Row_32s16s_C1_scalar, ownqxviSmooth3x3Row_32s16s_C3_scalar,
    ownqxviSmooth3x3Row_32s16s_C4_scalar, ownqxviSmooth3x3Row_32s16s_AC4_scalar};

TEST(Deriv3x3_16s, KernelsMatchTheirTwins) {
  QXV_SEEDED_RNG(rng);
  // The column pass works on plain samples without regard to channels, so one sweep covers it,
  // while the row kernels are swept once per layout.
  EXPECT_TRUE(qxvtest::sweepColumnKernel("ownqxviDeriv3x3Column_16s32s", ownqxviDeriv3x3Column_16s32s_scalar,
                                         ownqxviDeriv3x3Column_16s32s, rng));
  for (int l = 0; l < 4; ++l) {
    const std::string lay = std::string("_") + kLayouts[l].name;
    const int n = kLayouts[l].n;
    EXPECT_TRUE(qxvtest::sweepRowKernel("ownqxviDiff3x3Row_32s16s" + lay, n, kDiffTwin[l], kDiff[l], rng));
    EXPECT_TRUE(qxvtest::sweepRowKernel("ownqxviSum3x3Row_32s16s" + lay, n, kSumTwin[l], kSum[l], rng));
    EXPECT_TRUE(qxvtest::sweepRowKernel("ownqxviSmooth3x3Row_32s16s" + lay, n, kSmoothTwin[l], kSmooth[l], rng));
  }
}


// Builds a filter from a column pass and a row pass. Column code 2 is the vertical derivative,
// followed by a plain sum (Prewitt) or a smoothing row (Sobel). Otherwise a box (code 0) or Gauss
// column is followed by the row difference. The intermediate type changes with the column:
// derivatives are signed, whereas the box and Gauss sums are held unsigned, and an equal bias on
// the left and right sums cancels in the difference.
void runFilter(const Filter& f, int l, const int16_t* src, int32_t ss, int16_t* dst, int32_t ds, int w, int h) {
  const int n = kLayouts[l].n;
  if (f.column == 2)
    qxvtest::filter3x3<int32_t>(src, ss, dst, ds, w, h, n, ownqxviDeriv3x3Column_16s32s,
                                (f.row == 1 ? kSum : kSmooth)[l]);
  else
    qxvtest::filter3x3<uint32_t>(src, ss, dst, ds, w, h, n,
                                 f.column == 0 ? qxvtest::boxColumn16s : qxvtest::gaussColumn16s, kDiff[l]);
}

TEST(Deriv3x3_16s, FiltersMatchTheirMasks) {
  QXV_SEEDED_RNG(rng);
  for (const Filter& f : qxvtest::kGradientFilters)
    for (int l = 0; l < 4; ++l)
      EXPECT_TRUE((qxvtest::checkFilter<int16_t, int16_t>(
          std::string(f.name) + " " + kLayouts[l].name, kLayouts[l].n, kLayouts[l].alpha, -32768, 32767,
          [&](const int16_t* s, int32_t ss, int16_t* d, int32_t ds, int w, int h) { runFilter(f, l, s, ss, d, ds, w, h); },
          [&](const BorderedPicture<int16_t>& p, int x, int y, int c) {
            // The clamp is applied once, to the complete mask sum. A Sobel sum can reach 4 * 65535
            // = 262140, so a kernel that saturated partial sums would disagree with this model.
            return qxvtest::saturateTo16s(qxvtest::maskSum3x3(p, x, y, c, f.mask));
          },
          rng)));
}

TEST(Deriv3x3_16s, HandWorkedNeighbourhoods) {
  constexpr int L = -32768, H = 32767;
  struct Case {
    const char* what;
    int filter;
    // Rows run top to bottom and columns left to right, with the output pixel at s[1][1].
    int s[3][3];
    int want;
  };
  // Horizontal filters take left minus right: columns 3 + 100 + 0 = 103 and 5 + 1 + 7 = 13 give
  // 90. Vertical filters take bottom minus top: in the last case the column differences are -11,
  // 18 and -33, and weights 1, 2, 1 give -11 + 36 - 33 = -8.
  const Case cases[] = {
      {"constant region, Prewitt horizontal", 0, {{-9, -9, -9}, {-9, -9, -9}, {-9, -9, -9}}, 0},
      {"constant region, Sobel horizontal", 1, {{-9, -9, -9}, {-9, -9, -9}, {-9, -9, -9}}, 0},
      {"constant region, Prewitt vertical", 2, {{-9, -9, -9}, {-9, -9, -9}, {-9, -9, -9}}, 0},
      {"constant region, Sobel vertical", 3, {{-9, -9, -9}, {-9, -9, -9}, {-9, -9, -9}}, 0},
      {"-32768 everywhere: biased sums 0, Prewitt horizontal 0", 0, {{L, L, L}, {L, L, L}, {L, L, L}}, 0},
      {"Sobel horizontal 4 x 65535 saturates", 1, {{H, 0, L}, {H, 0, L}, {H, 0, L}}, H},
      {"its mirror saturates low", 1, {{L, 0, H}, {L, 0, H}, {L, 0, H}}, L},
      {"Prewitt horizontal 3 - 5 + 100 - 1 + 0 - 7", 0, {{3, 0, 5}, {100, 0, 1}, {0, 0, 7}}, 90},
      {"Sobel vertical 4 x 65535 saturates", 3, {{L, L, L}, {0, 0, 0}, {H, H, H}}, H},
      {"Prewitt vertical -3 x 65535 saturates low", 2, {{H, H, H}, {0, 0, 0}, {L, L, L}}, L},
      {"Sobel vertical -1 - 4 + 3 ... exact", 3, {{1, 2, 3}, {H, L, H}, {-10, 20, -30}}, -10 + 40 - 30 - 1 - 4 - 3},
  };
  for (const Case& c : cases)
    for (int l = 0; l < 4; ++l) {
      BorderedPicture<int16_t> pic(1, 1, kLayouts[l].n);
      // A one-pixel picture with its border supplies the whole neighbourhood. Coordinates start at
      // -1, hence the + 1, and channels other than 0 are zero.
      pic.fill([&](int x, int y, int ch) { return ch == 0 ? c.s[y + 1][x + 1] : 0; });
      // The preset -5 makes an unwanted write to the fourth channel visible where the layout
      // leaves alpha alone.
      int16_t dst[4] = {-5, -5, -5, -5};
      runFilter(kFilters[c.filter], l, pic.origin(), pic.step(), dst, 8, 1, 1);
      EXPECT_EQ(dst[0], c.want) << c.what << " " << kLayouts[l].name;
      if (kLayouts[l].alpha) {
        EXPECT_EQ(dst[3], -5) << c.what << ": alpha";
      }
    }
}

// Bottom minus top, exact over the whole range, whatever the middle row holds.
TEST(Deriv3x3_16s, DerivColumnIsExactAndIgnoresTheMiddleRow) {
  for (const int16_t mid : {int16_t(-32768), int16_t(0), int16_t(32767)}) {
    const int16_t rows[3][4] = {{-32768, 32767, 200, -1}, {mid, mid, mid, mid}, {32767, -32768, 10, -1}};
    alignas(16) int32_t buf[4] = {};
    // The step of 8 bytes is one row of four int16_t samples. The extreme difference 32767 -
    // (-32768) = 65535 does not fit in 16 bits, so the results must be held in 32.
    ownqxviDeriv3x3Column_16s32s(rows[0], buf, 4, 8);
    EXPECT_EQ(buf[0], 65535);
    EXPECT_EQ(buf[1], -65535);
    EXPECT_EQ(buf[2], -190);
    EXPECT_EQ(buf[3], 0);
  }
}

}  // namespace
