// 5x5 high-pass centre-row kernels: every kernel against its scalar twin,
// every filter through the test-side running-sum loop against the mask (24
// at the centre, -1 elsewhere) with the result's clamp or saturation, and
// the boundary cases.
#include "imgfilter/hipass5x5.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "postproc/boxfilter.h"
#include "support/imgfilter5x5_ref.h"
#include "support/imgfilter_drivers5x5.h"
#include "support/imgfilter_twins5x5.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::BorderedPicture;
using qxvtest::clampTo;
using qxvtest::countName;
using qxvtest::filterCountOptions;
using qxvtest::filterCounts;
using qxvtest::Rng;
using qxvtest::spanOf;

// The last two fields separate C4 from AC4: both have four interleaved channels, but only the
// entry flagged true must leave every fourth output element alone. These kernels take the source
// row at the window's centre and a row of five-high column sums, and produce 25 * c - S, with S
// the sum over the whole window, which equals a weight of 24 at the centre and -1 elsewhere.
const qxvtest::FilterKernel<ownHipass5x5Row8uKernel> k8u[] = {
    {"Hipass5x5Row_8u_C1", ownqxviHipass5x5Row_8u_C1, ownqxviHipass5x5Row_8u_C1_scalar, 1, false},
    {"Hipass5x5Row_8u_C3", ownqxviHipass5x5Row_8u_C3, ownqxviHipass5x5Row_8u_C3_scalar, 3, false},
    {"Hipass5x5Row_8u_C4", ownqxviHipass5x5Row_8u_C4, ownqxviHipass5x5Row_8u_C4_scalar, 4, false},
    {"Hipass5x5Row_8u_AC4", ownqxviHipass5x5Row_8u_AC4, ownqxviHipass5x5Row_8u_AC4_scalar, 4, true},
};
const qxvtest::FilterKernel<ownHipass5x5Row16sKernel> k16s[] = {
    {"Hipass5x5Row_32s16s_C1", ownqxviHipass5x5Row_32s16s_C1, ownqxviHipass5x5Row_32s16s_C1_scalar, 1, false},
    {"Hipass5x5Row_32s16s_C3", ownqxviHipass5x5Row_32s16s_C3, ownqxviHipass5x5Row_32s16s_C3_scalar, 3, false},
    {"Hipass5x5Row_32s16s_C4", ownqxviHipass5x5Row_32s16s_C4, ownqxviHipass5x5Row_32s16s_C4_scalar, 4, false},
    {"Hipass5x5Row_32s16s_AC4", ownqxviHipass5x5Row_32s16s_AC4, ownqxviHipass5x5Row_32s16s_AC4_scalar, 4, true},
};

// Any buffer contents (also sums no column kernel produces), any centre
// samples; the buffer span ends exactly where the kernels stop reading.
template <class T, class E, class K>
void sweep(const qxvtest::FilterKernel<K>& k, Rng& rng) {
  for (int32_t n : filterCounts()) {
    // A kernel reads n centre samples but more column sums, since the last output still needs the
    // columns to its right; the reach depends on the channel count because neighbours of one
    // channel lie ch elements apart.
    const std::vector<TwinArg> args{twinIn<T>(spanOf(n)), twinIn<E>(spanOf(ownHipass5x5BufferReach<T>(n, k.ch))),
                                    k.keepAlpha ? twinInOut<T>(spanOf(n)) : twinOut<T>(spanOf(n))};
    auto run = [n](K* f) { return [f, n](const TwinCall& c) { f(c.p<T>(0), c.p<E>(1), c.p<T>(2), n); }; };
    // ASSERT_TRUE returns from this function only: the first failing count ends the sweep of this
    // kernel, and the test goes on with the next one.
    ASSERT_TRUE(SweepTwins(countName(k.name, n), args, run(k.scalar), run(k.simd), rng, filterCountOptions(n)));
  }
}

TEST(Hipass5x5Twins, CentreRowKernels) {
  QXV_SEEDED_RNG(rng);
  for (const auto& k : k8u) sweep<uint8_t, uint16_t>(k, rng);
  for (const auto& k : k16s) sweep<int16_t, int32_t>(k, rng);
}

// ---------------------------------------------------------------------------
// Filters through the running-sum loop over the 5x5 box filter's initial
// column and column update kernels (the SSSE3 ones with the SSSE3 row
// kernels, the scalar twins with the twins).

struct ColumnKernels {
  // Init makes the column sums for the first output row, and update moves them down for each later
  // one. One pair of function types covers both sample widths.
  ownLowpassColumnInitKernel* init;
  ownLowpassColumnUpdateKernel* update;
};
template <class T>
ColumnKernels columnKernels(bool simd) {
  // The choice rests on the sample size alone, so an int8_t instantiation would get the unsigned
  // 8u kernels.
  if constexpr (sizeof(T) == 1)
    return simd ? ColumnKernels{ownqxviLowpass5x5ColumnInit_8u, ownqxviLowpass5x5ColumnUpdate_8u}
                : ColumnKernels{ownqxviLowpass5x5ColumnInit_8u_scalar, ownqxviLowpass5x5ColumnUpdate_8u_scalar};
  else
    return simd ? ColumnKernels{ownqxviLowpass5x5ColumnInit_16s, ownqxviLowpass5x5ColumnUpdate_16s}
                : ColumnKernels{ownqxviLowpass5x5ColumnInit_16s_scalar, ownqxviLowpass5x5ColumnUpdate_16s_scalar};
}

template <class T, class B, class K>
::testing::AssertionResult checkFilter(const qxvtest::FilterKernel<K>& k, K* f, Rng& rng) {
  // The sizes include a single pixel, where the border supplies everything but the centre, and
  // widths such as 17 that are no multiple of a vector length.
  for (auto [w, h] : {std::pair{1, 1}, std::pair{6, 4}, std::pair{17, 9}, std::pair{40, 3}})
    for (int fill = 0; fill < 4; ++fill) {
      // The border of 2 is the reach of a 5x5 window beyond the picture.
      BorderedPicture<T> src(w, h, k.ch, 2);
      qxvtest::fillPicture(src, fill, rng);
      const auto sums = qxvtest::maskSums(qxvtest::hipass5x5Mask(), src.origin(), src.step(), w, h, k.ch);
      std::vector<T> out(static_cast<size_t>(w) * h * k.ch);
      // Random start values let the alpha check compare with something known and make an element
      // the filter skips very likely to show up.
      for (T& v : out) v = rng.value<T>(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
      const std::vector<T> before = out;
      // The kernel's own identity selects the column kernels, so f must be one of the two pointers
      // in k; any other would silently run with the scalar columns.
      const ColumnKernels ck = columnKernels<T>(f == k.simd);
      // The output is packed, so its step is just the row in bytes, for example 17 * 3 * 2 = 102
      // for width 17, C3, 16s. The sums can then be compared by the same flat index i.
      qxvtest::runRunningSum5x5<B>(ck.init, ck.update, f, src.origin(), src.step(), out.data(),
                                   static_cast<int32_t>(w * k.ch * sizeof(T)), w, h, k.ch);
      for (size_t i = 0; i < out.size(); ++i) {
        const bool alpha = k.keepAlpha && (i % (static_cast<size_t>(w) * k.ch)) % 4 == 3;
        // The reference sum is clamped only here, in 64 bits; for 16s it can reach 24 * 65535 =
        // 1572840.
        const int64_t want =
            alpha ? before[i] : (sizeof(T) == 1 ? clampTo(sums[i], 0, 255) : clampTo(sums[i], -32768, 32767));
        if (out[i] != want)
          return ::testing::AssertionFailure() << k.name << " " << w << "x" << h << " fill " << fill << " element " << i
                                               << ": " << int64_t{out[i]} << ", expected " << want;
      }
    }
  return ::testing::AssertionSuccess();
}

TEST(Hipass5x5Filters, AgainstTheMask) {
  QXV_SEEDED_RNG(rng);
  for (const auto& k : k8u)
    for (auto* f : {k.simd, k.scalar}) EXPECT_TRUE((checkFilter<uint8_t, uint16_t>(k, f, rng)));
  for (const auto& k : k16s)
    for (auto* f : {k.simd, k.scalar}) EXPECT_TRUE((checkFilter<int16_t, int32_t>(k, f, rng)));
}

// ---------------------------------------------------------------------------
// Boundary cases: one sample in a constant picture, 5x5 outputs around it.

template <class T, class B, class K>
std::vector<T> impulse(K* f, T background, T value) {
  const int w = 5, h = 5;
  BorderedPicture<T> src(w, h, 1, 2);
  // The fill must cover the border as well, since outputs near the edge read two samples outside
  // the picture.
  src.plane.fill(background);
  // From the middle of a 5x5 picture the sample lies inside all 25 windows: as the centre of one,
  // and as a neighbour in the other 24.
  src.at(2, 2) = value;
  std::vector<T> out(w * h);
  const ColumnKernels ck = columnKernels<T>(true);
  qxvtest::runRunningSum5x5<B>(ck.init, ck.update, f, src.origin(), src.step(), out.data(),
                               static_cast<int32_t>(w * sizeof(T)), w, h, 1);
  return out;
}

TEST(Hipass5x5Edges, SingleSample) {
  struct Case {
    const char* what;
    int background, value, atCentre, around;
  };
  // The centre output is 24 * (value - background) and the others are background - value, before
  // the clamp. For 255 in black that is 6120 and -255, so 255 and 0; for black in 255 the two
  // change places.
  for (const Case& c : {Case{"255 in black", 0, 255, 255, 0}, Case{"black in 255", 255, 0, 0, 255},
                        Case{"constant 77", 77, 77, 0, 0}}) {
    const auto out = impulse<uint8_t, uint16_t>(ownqxviHipass5x5Row_8u_C1, static_cast<uint8_t>(c.background),
                                                static_cast<uint8_t>(c.value));
    // Index 12 is row 2, column 2 of the 5x5 output.
    for (int i = 0; i < 25; ++i) EXPECT_EQ(out[i], i == 12 ? c.atCentre : c.around) << c.what << " at " << i;
  }
  // In 16 bits the negative surround survives, and 24 * 32767 = 786408 saturates to 32767.
  for (const Case& c : {Case{"1000 in 0", 0, 1000, 24000, -1000}, Case{"32767 in 0", 0, 32767, 32767, -32767},
                        Case{"constant -32768", -32768, -32768, 0, 0}}) {
    const auto out = impulse<int16_t, int32_t>(ownqxviHipass5x5Row_32s16s_C1, static_cast<int16_t>(c.background),
                                               static_cast<int16_t>(c.value));
    for (int i = 0; i < 25; ++i) EXPECT_EQ(out[i], i == 12 ? c.atCentre : c.around) << c.what << " at " << i;
  }
}

// AC4 with count 8: elements 3 and 7 keep their values.
TEST(Hipass5x5Edges, AlphaKept) {
  // Two pixels of four channels need 8 + 4 * 4 = 24 column sums, because the five-wide window
  // reaches four pixels further. All are zero, so S drops out and each colour output is 25 times
  // its centre sample.
  uint16_t buf8[8 + 16] = {};
  int32_t buf16[8 + 16] = {};
  const uint8_t c8[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const int16_t c16[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t d8[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  int16_t d16[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  ownqxviHipass5x5Row_8u_AC4(c8, buf8, d8, 8);
  ownqxviHipass5x5Row_32s16s_AC4(c16, buf16, d16, 8);
  for (int x = 0; x < 8; ++x) {
    // The largest colour value is 25 * 7 = 175, so the 8u clamp does not interfere, and 9 is not a
    // multiple of 25, so a kept element cannot be confused with a computed one.
    EXPECT_EQ(d8[x], x % 4 == 3 ? 9 : 25 * (x + 1)) << x;
    EXPECT_EQ(d16[x], x % 4 == 3 ? 9 : 25 * (x + 1)) << x;
  }
}

}  // namespace
