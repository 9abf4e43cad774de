// 8u Prewitt and Sobel passes: every kernel against its twin at the exact
// footprint, the four filters in every layout through the test-side driver
// against the 3x3 masks laid on bordered pictures (clamped to 0..255), and
// the hand-worked saturations.
#include <gtest/gtest.h>

#include <string>

#include "imgfilter/deriv3x3_8u.h"
#include "support/imgfilter_columns.h"
#include "support/imgfilter_drivers.h"
#include "support/imgfilter_ref.h"
#include "support/imgfilter_sweeps.h"

namespace {

using qxvtest::BorderedPicture;
using qxvtest::Mask3x3;

using Filter = qxvtest::GradientFilter;
// The index l into this table also selects entries in the kernel arrays below, so they must keep
// its order: C1, C3, C4, AC4.
constexpr const qxvtest::FilterLayout* kLayouts = qxvtest::kFilterLayouts;
// The hand-worked cases index this table by number: 0 Prewitt horizontal, 1 Sobel horizontal, 2
// Prewitt vertical, 3 Sobel vertical.
constexpr const Filter* kFilters = qxvtest::kGradientFilters;

// Diff rows and Sum rows need separate structs because their kernels have different function
// types. runFilter feeds Diff rows unsigned column sums, and Sum and Smooth rows signed column
// differences.
struct RowKernels {
  const char* name;
  ownDiff3x3RowKernel_8u *kernel[4], *twin[4];
};
struct SumKernels {
  const char* name;
  ownSum3x3RowKernel_8u *kernel[4], *twin[4];
};

// One index picks the name, the channel count and both kernels, so an entry out of order would be
// run with another layout's channel count.
const RowKernels kDiff = {"ownqxviDiff3x3Row_8u",
                          {ownqxviDiff3x3Row_8u_C1, ownqxviDiff3x3Row_8u_C3, ownqxviDiff3x3Row_8u_C4,
                           ownqxviDiff3x3Row_8u_AC4},
                          {ownqxviDiff3x3Row_8u_C1_scalar, ownqxviDiff3x3Row_8u_C3_scalar,
                           ownqxviDiff3x3Row_8u_C4_scalar, ownqxviDiff3x3Row_8u_AC4_scalar}};
const SumKernels kSum = {"ownqxviSum3x3Row_8u",
                         {ownqxviSum3x3Row_8u_C1, ownqxviSum3x3Row_8u_C3, ownqxviSum3x3Row_8u_C4,
                          ownqxviSum3x3Row_8u_AC4},
                         {ownqxviSum3x3Row_8u_C1_scalar, ownqxviSum3x3Row_8u_C3_scalar, ownqxviSum3x3Row_8u_C4_scalar,
                          ownqxviSum3x3Row_8u_AC4_scalar}};
// Smooth weights the three differences 1 2 1 for Sobel, where kSum adds them evenly for Prewitt.
// Both share a kernel type, so runFilter can choose between them with one expression.
const SumKernels kSmooth = {"ownqxviSmooth3x3Row_8u",
                            {ownqxviSmooth3x3Row_8u_C1, ownqxviSmooth3x3Row_8u_C3, ownqxviSmooth3x3Row_8u_C4,
                             ownqxviSmooth3x3Row_8u_AC4},
                            {ownqxviSmooth3x3Row_8u_C1_scalar, ownqxviSmooth3x3Row_8u_C3_scalar,
                             ownqxviSmooth3x3Row_8u_C4_scalar, ownqxviSmooth3x3Row_8u_AC4_scalar}};

TEST(Deriv3x3_8u, KernelsMatchTheirTwins) {
  QXV_SEEDED_RNG(rng);
  // The column pass takes no channel count, so it is swept once here, outside the layout loop.
  EXPECT_TRUE(qxvtest::sweepColumnKernel("ownqxviDeriv3x3Column_8u16s", ownqxviDeriv3x3Column_8u16s_scalar,
                                         ownqxviDeriv3x3Column_8u16s, rng));
  for (int l = 0; l < 4; ++l) {
    const qxvtest::FilterLayout& lay = kLayouts[l];
    EXPECT_TRUE(qxvtest::sweepRowKernel(std::string(kDiff.name) + "_" + lay.name, lay.n, kDiff.twin[l],
                                        kDiff.kernel[l], rng));
    for (const SumKernels* k : {&kSum, &kSmooth})
      EXPECT_TRUE(
          qxvtest::sweepRowKernel(std::string(k->name) + "_" + lay.name, lay.n, k->twin[l], k->kernel[l], rng));
  }
}


// Runs filter f in layout l on a picture through the driver.
void runFilter(const Filter& f, int l, const uint8_t* src, int32_t ss, uint8_t* dst, int32_t ds, int w, int h) {
  const int n = kLayouts[l].n;
  // Column code 2 marks the vertical filters. They take bottom minus top first, which can be
  // negative, so the buffer is int16_t, and row code 1 then selects the even sum over the 1 2 1
  // sum.
  if (f.column == 2) {
    ownSum3x3RowKernel_8u* row = (f.row == 1 ? kSum : kSmooth).kernel[l];
    qxvtest::filter3x3<int16_t>(src, ss, dst, ds, w, h, n, ownqxviDeriv3x3Column_8u16s, row);
  } else {
    // The horizontal filters add down the columns first, which cannot go below zero, so the buffer
    // is uint16_t: at most 3 x 255 = 765 for the box and 1020 for 1 2 1. The Diff row then
    // subtracts right from left.
    qxvtest::filter3x3<uint16_t>(src, ss, dst, ds, w, h, n, f.column == 0 ? qxvtest::boxColumn8u : qxvtest::gaussColumn8u,
                                 kDiff.kernel[l]);
  }
}

TEST(Deriv3x3_8u, FiltersMatchTheirMasks) {
  QXV_SEEDED_RNG(rng);
  for (const Filter& f : qxvtest::kGradientFilters)
    for (int l = 0; l < 4; ++l)
      EXPECT_TRUE((qxvtest::checkFilter<uint8_t, uint8_t>(
          std::string(f.name) + " " + kLayouts[l].name, kLayouts[l].n, kLayouts[l].alpha, 0, 255,
          [&](const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int w, int h) { runFilter(f, l, s, ss, d, ds, w, h); },
          [&](const BorderedPicture<uint8_t>& p, int x, int y, int c) {
            // The raw mask sum runs from -1020 to 1020 for Sobel, so the model has to clamp before
            // it can be compared with 8-bit output.
            return qxvtest::clampTo8u(qxvtest::maskSum3x3(p, x, y, c, f.mask));
          },
          rng)));
}

// One pixel of one channel over a hand-made 3x3 neighbourhood (rows top
// first), through every layout's kernels.
TEST(Deriv3x3_8u, HandWorkedNeighbourhoods) {
  struct Case {
    const char* what;
    int filter;
    int s[3][3];
    int want;
  };
  // The values 9, 40 and 200 sit where the mask weight is zero and must not affect the result. In
  // the last case the 1 2 1 row turns the differences 9, 18 and 27 into 9 + 36 + 27 = 72.
  const Case cases[] = {
      {"constant region, Prewitt horizontal", 0, {{77, 77, 77}, {77, 77, 77}, {77, 77, 77}}, 0},
      {"constant region, Sobel horizontal", 1, {{77, 77, 77}, {77, 77, 77}, {77, 77, 77}}, 0},
      {"constant region, Prewitt vertical", 2, {{77, 77, 77}, {77, 77, 77}, {77, 77, 77}}, 0},
      {"constant region, Sobel vertical", 3, {{77, 77, 77}, {77, 77, 77}, {77, 77, 77}}, 0},
      {"left 255, right 0: 765 clamps to 255", 0, {{255, 9, 0}, {255, 9, 0}, {255, 9, 0}}, 255},
      {"left 0, right 255: -765 becomes 0", 0, {{0, 9, 255}, {0, 9, 255}, {0, 9, 255}}, 0},
      {"Sobel horizontal 1020 clamps", 1, {{255, 0, 0}, {255, 0, 0}, {255, 0, 0}}, 255},
      {"Sobel horizontal 2*3 - 2*1 = 4", 1, {{0, 0, 0}, {3, 0, 1}, {0, 0, 0}}, 4},
      {"top 0, bottom 255: Sobel vertical 1020 clamps", 3, {{0, 0, 0}, {40, 40, 40}, {255, 255, 255}}, 255},
      {"top 255, bottom 0: Sobel vertical gives 0", 3, {{255, 255, 255}, {40, 40, 40}, {0, 0, 0}}, 0},
      {"Prewitt vertical: (10 + 20 + 30) - (1 + 2 + 3)", 2, {{1, 2, 3}, {200, 200, 200}, {10, 20, 30}}, 54},
      {"Sobel vertical: 10 + 40 + 30 - (1 + 4 + 3)", 3, {{1, 2, 3}, {9, 9, 9}, {10, 20, 30}}, 72},
  };
  for (const Case& c : cases) {
    for (int l = 0; l < 4; ++l) {
      const int n = kLayouts[l].n;
      BorderedPicture<uint8_t> pic(1, 1, n);
      // The picture is one pixel, so its eight neighbours all come from the border, and
      // coordinates -1..1 shift to indices 0..2. The other channels stay 0, so a kernel that mixed
      // channels would give a wrong value in channel 0.
      pic.fill([&](int x, int y, int ch) { return ch == 0 ? c.s[y + 1][x + 1] : 0; });
      // 0x7F is not an expected result of any case, so an output that was not written shows up as
      // a failure.
      uint8_t dst[4] = {0x7F, 0x7F, 0x7F, 0x7F};
      runFilter(kFilters[c.filter], l, pic.origin(), pic.step(), dst, 4, 1, 1);
      EXPECT_EQ(dst[0], c.want) << c.what << " " << kLayouts[l].name;
      // In the alpha layout the fourth destination sample has to keep its old value.
      if (kLayouts[l].alpha) {
        EXPECT_EQ(dst[3], 0x7F) << c.what << ": alpha";
      }
    }
  }
}

// The Deriv column is bottom minus top whatever the middle row holds.
TEST(Deriv3x3_8u, DerivColumnIgnoresTheMiddleRow) {
  for (const int mid : {0, 17, 255}) {
    // The three rows lie back to back in one array, so a step of 4 bytes moves from top to middle
    // to bottom.
    const uint8_t rows[3][4] = {{200, 0, 255, 10}, {uint8_t(mid), uint8_t(mid), uint8_t(mid), uint8_t(mid)},
                                {10, 255, 0, 10}};
    alignas(16) int16_t buf[8] = {};
    ownqxviDeriv3x3Column_8u16s(rows[0], buf, 4, 4);
    // 10 - 200 = -190. The next two columns reach the extremes +255 and -255, which shows that the
    // 16-bit result keeps its sign and is not clamped to a byte.
    EXPECT_EQ(buf[0], -190);
    EXPECT_EQ(buf[1], 255);
    EXPECT_EQ(buf[2], -255);
    EXPECT_EQ(buf[3], 0);
  }
}

}  // namespace
