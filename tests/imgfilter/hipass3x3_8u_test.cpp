// 8-bit high-pass and sharpen centre rows: every kernel against its twin at
// the exact footprint, the filters in every layout through the test-side
// driver (box column pass, centre row) against the masks laid on bordered
// pictures, and the hand-worked limits and sharpen ties.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "imgfilter/hipass3x3_8u.h"
#include "support/imgfilter_columns.h"
#include "support/imgfilter_drivers.h"
#include "support/imgfilter_ref.h"
#include "support/imgfilter_sweeps.h"

namespace {

using qxvtest::BorderedPicture;
using qxvtest::kFilterLayouts;

// All four tables follow the order of kFilterLayouts, since the tests use one index l for the
// kernel, its twin, the channel count and the alpha flag. The widening kernels 8u16s and 8s16s are
// tested for one channel only and so are named directly where they are used.
ownHipass3x3RowKernel_8u* const kHipass[4] = {ownqxviHipass3x3Row_8u_C1, ownqxviHipass3x3Row_8u_C3,
                                              ownqxviHipass3x3Row_8u_C4, ownqxviHipass3x3Row_8u_AC4};
ownHipass3x3RowKernel_8u* const kHipassTwin[4] = {ownqxviHipass3x3Row_8u_C1_scalar, ownqxviHipass3x3Row_8u_C3_scalar,
                                                  ownqxviHipass3x3Row_8u_C4_scalar,
                                                  ownqxviHipass3x3Row_8u_AC4_scalar};
ownHipass3x3RowKernel_8u* const kSharpen[4] = {ownqxviSharpen3x3Row_8u_C1, ownqxviSharpen3x3Row_8u_C3,
                                               ownqxviSharpen3x3Row_8u_C4, ownqxviSharpen3x3Row_8u_AC4};
ownHipass3x3RowKernel_8u* const kSharpenTwin[4] = {
    ownqxviSharpen3x3Row_8u_C1_scalar, ownqxviSharpen3x3Row_8u_C3_scalar, ownqxviSharpen3x3Row_8u_C4_scalar,
    ownqxviSharpen3x3Row_8u_AC4_scalar};

// 9c - S and 17c - S: the masks -1 everywhere with 8 or 16 at the centre.
int64_t hipassSum(const BorderedPicture<uint8_t>& p, int x, int y, int c) {
  // The result lies in -2040..2040 for 8-bit samples. It is returned unclamped because the 8u
  // filter clamps it while the 8u16s filter must deliver it as it is.
  return qxvtest::maskSum3x3(p, x, y, c, qxvtest::kHipass3x3Mask);
}
int64_t sharpenSum(const BorderedPicture<uint8_t>& p, int x, int y, int c) {
  // Ranges from -2040 to 4080, still before the division by 8; a flat picture of value v gives 8 *
  // v.
  return qxvtest::maskSum3x3(p, x, y, c, qxvtest::kSharpen3x3Mask);
}

TEST(Hipass3x3_8u, KernelsMatchTheirTwins) {
  QXV_SEEDED_RNG(rng);
  for (int l = 0; l < 4; ++l) {
    const std::string lay = std::string("_") + kFilterLayouts[l].name;
    const int n = kFilterLayouts[l].n;
    EXPECT_TRUE(qxvtest::sweepCentreKernel("ownqxviHipass3x3Row_8u" + lay, n, kHipassTwin[l], kHipass[l], rng));
    EXPECT_TRUE(qxvtest::sweepCentreKernel("ownqxviSharpen3x3Row_8u" + lay, n, kSharpenTwin[l], kSharpen[l], rng));
  }
  // These two change the sample type on output, so they do not fit the table type above.
  EXPECT_TRUE(qxvtest::sweepCentreKernel("ownqxviHipass3x3Row_8u16s_C1", 1, ownqxviHipass3x3Row_8u16s_C1_scalar,
                                         ownqxviHipass3x3Row_8u16s_C1, rng));
  EXPECT_TRUE(qxvtest::sweepCentreKernel("ownqxviHipass3x3Row_8s16s_C1", 1, ownqxviHipass3x3Row_8s16s_C1_scalar,
                                         ownqxviHipass3x3Row_8s16s_C1, rng));
}

void runHipass(ownHipass3x3RowKernel_8u* k, int n, const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int w,
               int h) {
  // The sharpen kernels go through here too, as the signature is the same. The column pass writes
  // uint16_t box sums, and k then reads them together with the centre source row.
  qxvtest::filter3x3Centre<uint16_t>(s, ss, d, ds, w, h, n, qxvtest::boxColumn8u, k);
}

TEST(Hipass3x3_8u, FiltersMatchTheirMasks) {
  QXV_SEEDED_RNG(rng);
  for (int l = 0; l < 4; ++l) {
    const qxvtest::FilterLayout& lay = kFilterLayouts[l];
    EXPECT_TRUE((qxvtest::checkFilter<uint8_t, uint8_t>(
        std::string("Hipass ") + lay.name, lay.n, lay.alpha, 0, 255,
        [&](const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int w, int h) {
          runHipass(kHipass[l], lay.n, s, ss, d, ds, w, h);
        },
        [&](const BorderedPicture<uint8_t>& p, int x, int y, int c) { return qxvtest::clampTo8u(hipassSum(p, x, y, c)); },
        rng)));
    EXPECT_TRUE((qxvtest::checkFilter<uint8_t, uint8_t>(
        std::string("Sharpen ") + lay.name, lay.n, lay.alpha, 0, 255,
        [&](const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int w, int h) {
          runHipass(kSharpen[l], lay.n, s, ss, d, ds, w, h);
        },
        [&](const BorderedPicture<uint8_t>& p, int x, int y, int c) {
          // A negative sum is set to 0 before rounding. The final clamp would give the same 0, so
          // this only keeps the tie rule to non-negative values; at the top, 4080 / 8 = 510 is cut
          // to 255.
          return qxvtest::clampTo8u(qxvtest::divRoundHalfEven(std::max<int64_t>(0, sharpenSum(p, x, y, c)), 8));
        },
        rng)));
  }
  // No clamp in the expected value here: every possible sum fits int16_t, so the output must equal
  // the mask sum exactly, sign included.
  EXPECT_TRUE((qxvtest::checkFilter<uint8_t, int16_t>(
      "Hipass 8u16s", 1, false, 0, 255,
      [&](const uint8_t* s, int32_t ss, int16_t* d, int32_t ds, int w, int h) {
        qxvtest::filter3x3Centre<uint16_t>(s, ss, d, ds, w, h, 1, qxvtest::boxColumn8u, ownqxviHipass3x3Row_8u16s_C1);
      },
      [&](const BorderedPicture<uint8_t>& p, int x, int y, int c) { return hipassSum(p, x, y, c); }, rng)));
  EXPECT_TRUE((qxvtest::checkFilter<int8_t, int16_t>(
      "Hipass 8s16s", 1, false, -128, 127,
      [&](const int8_t* s, int32_t ss, int16_t* d, int32_t ds, int w, int h) {
        // The signed source needs its own column pass and int16_t sums, where the 8u filters use
        // uint16_t; the extremes are again -2040 and 2040.
        qxvtest::filter3x3Centre<int16_t>(s, ss, d, ds, w, h, 1, qxvtest::boxColumn8s, ownqxviHipass3x3Row_8s16s_C1);
      },
      [&](const BorderedPicture<int8_t>& p, int x, int y, int c) {
        return qxvtest::maskSum3x3(p, x, y, c, qxvtest::kHipass3x3Mask);
      },
      rng)));
}

// One pixel: the centre, its eight neighbours (all `around`, the top-left
// one plus `extra`), through every layout.
struct Case {
  const char* what;
  int centre, around, extra, want;
};

// Runs every case through the first `layouts` entries of kFilterLayouts. Passing 1 limits a kernel
// without multi-channel forms to C1, and the alpha check then never applies. The callable receives
// the layout index, the source origin and step, and a four-element destination, and must write one
// pixel.
template <class Src, class Dst, class Run>
void checkCases(const char* name, const Case* cases, size_t count, int layouts, Run&& run) {
  for (size_t i = 0; i < count; ++i) {
    const Case& c = cases[i];
    for (int l = 0; l < layouts; ++l) {
      const int n = kFilterLayouts[l].n;
      BorderedPicture<Src> pic(1, 1, n);
      pic.fill([&](int x, int y, int ch) {
        // On a 1x1 picture the neighbours all come from the border. Extra is added to the top-left
        // one alone, so a case can move the sum by any amount rather than in steps of 8; the other
        // channels stay 0.
        return ch ? 0 : x == 0 && y == 0 ? c.centre : c.around + (x < 0 && y < 0 ? c.extra : 0);
      });
      // 0x7F fits both output types and is not among the expected values, so it exposes an output
      // that was never written and marks the alpha element that must be kept.
      Dst dst[4] = {0x7F, 0x7F, 0x7F, 0x7F};
      run(l, pic.origin(), pic.step(), dst);
      EXPECT_EQ(dst[0], c.want) << name << ": " << c.what << " " << kFilterLayouts[l].name;
      if (kFilterLayouts[l].alpha) {
        EXPECT_EQ(dst[3], 0x7F) << name << ": " << c.what << ": alpha";
      }
    }
  }
}

TEST(Hipass3x3_8u, HandWorkedNeighbourhoods) {
  // The last case traces as 8 * 20 = 160 minus 7 * 19 + 24 = 157, giving 3. The two extreme cases
  // reach both ends of the clamp.
  const Case hipass[] = {
      {"flat 10", 10, 10, 0, 0},
      {"centre 255, neighbours 0: 2040 clamps", 255, 0, 0, 255},
      {"centre 0, neighbours 255: -2040 becomes 0", 0, 255, 0, 0},
      {"8 x 20 - (8 x 19 + 5)", 20, 19, 5, 3},
  };
  // Here t is 16 * centre minus the neighbour sum. The ties go to the even side from both
  // directions: t = 4 is 0.5 and gives 0, t = 12 is 1.5 and gives 2, t = 20 is 2.5 and gives 2.
  // For centre 100, t = 1600 - 724 = 876, and 109.5 goes up to the even 110.
  const Case sharpen[] = {
      {"flat 10", 10, 10, 0, 10},
      {"centre 1, neighbours 12: t = 4 gives 0", 1, 0, 12, 0},
      {"centre 1, neighbours 4: t = 12 gives 2", 1, 0, 4, 2},
      {"centre 1, neighbours 16: t = 1 gives 0", 1, 0, 16, 0},
      {"centre 1, neighbours 200: t stops at 0", 1, 0, 200, 0},
      {"centre 2, neighbours 12: t = 20 gives 2", 2, 0, 12, 2},
      {"centre 255, neighbours 0 gives 255", 255, 0, 0, 255},
      {"centre 100, neighbours 8 x 90 + 4: 876 / 8 = 109.5 gives 110", 100, 90, 4, 110},
  };
  // Binds a kernel table and returns the callable checkCases expects. The pointer k is captured by
  // value, so the returned lambda does not refer to the ended call.
  auto run = [](ownHipass3x3RowKernel_8u* const* k) {
    return [k](int l, const uint8_t* s, int32_t ss, uint8_t* d) { runHipass(k[l], kFilterLayouts[l].n, s, ss, d, 4, 1, 1); };
  };
  checkCases<uint8_t, uint8_t>("Hipass", hipass, std::size(hipass), 4, run(kHipass));
  checkCases<uint8_t, uint8_t>("Sharpen", sharpen, std::size(sharpen), 4, run(kSharpen));
  const Case to16s[] = {{"centre 255, neighbours 0", 255, 0, 0, 2040}, {"centre 0, neighbours 255", 0, 255, 0, -2040}};
  // The destination step is 8 here, not 4, because it counts bytes and the output is four int16_t
  // samples.
  checkCases<uint8_t, int16_t>("Hipass 8u16s", to16s, std::size(to16s), 1, [](int, const uint8_t* s, int32_t ss, int16_t* d) {
    qxvtest::filter3x3Centre<uint16_t>(s, ss, d, 8, 1, 1, 1, qxvtest::boxColumn8u, ownqxviHipass3x3Row_8u16s_C1);
  });
  // For signed input, 8 * -128 - 8 * 127 = -2040; reading the samples as unsigned would turn -128
  // into 128 and give 8.
  const Case from8s[] = {{"centre -128, neighbours 127", -128, 127, 0, -2040},
                         {"centre 127, neighbours -128", 127, -128, 0, 2040}};
  checkCases<int8_t, int16_t>("Hipass 8s16s", from8s, std::size(from8s), 1, [](int, const int8_t* s, int32_t ss, int16_t* d) {
    qxvtest::filter3x3Centre<int16_t>(s, ss, d, 8, 1, 1, 1, qxvtest::boxColumn8s, ownqxviHipass3x3Row_8s16s_C1);
  });
}

}  // namespace
