// 5x5 Sobel and second-derivative passes: every kernel against its scalar
// twin, every filter pair through the row-first driver against the 2-D mask
// applied to a bordered picture, and the boundary cases.
#include "imgfilter/sobel5x5.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "support/imgfilter5x5_ref.h"
#include "support/imgfilter_drivers5x5.h"
#include "support/imgfilter_twins5x5.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::BorderedPicture;
using qxvtest::countName;
using qxvtest::filterCountOptions;
using qxvtest::filterCounts;
using qxvtest::groupsOf;
using qxvtest::Rng;
using qxvtest::spanOf;

// Pair::row indexes this table and kRows8s alike, so both must keep the order Diff, Smooth,
// SecondDeriv. Reordering one of them would pair a kernel with another kernel's horizontal weights
// in checkPairs.
const qxvtest::FilterKernel<ownSobel5x5Row8uKernel> kRows8u[] = {
    {"Diff5x5Row_8u16s_C1", ownqxviDiff5x5Row_8u16s_C1, ownqxviDiff5x5Row_8u16s_C1_scalar},
    {"Smooth5x5Row_8u16s_C1", ownqxviSmooth5x5Row_8u16s_C1, ownqxviSmooth5x5Row_8u16s_C1_scalar},
    {"SecondDeriv5x5Row_8u16s_C1", ownqxviSecondDeriv5x5Row_8u16s_C1, ownqxviSecondDeriv5x5Row_8u16s_C1_scalar},
};
const qxvtest::FilterKernel<ownSobel5x5Row8sKernel> kRows8s[] = {
    {"Diff5x5Row_8s16s_C1", ownqxviDiff5x5Row_8s16s_C1, ownqxviDiff5x5Row_8s16s_C1_scalar},
    {"Smooth5x5Row_8s16s_C1", ownqxviSmooth5x5Row_8s16s_C1, ownqxviSmooth5x5Row_8s16s_C1_scalar},
    {"SecondDeriv5x5Row_8s16s_C1", ownqxviSecondDeriv5x5Row_8s16s_C1, ownqxviSecondDeriv5x5Row_8s16s_C1_scalar},
};
struct Column {
  qxvtest::FilterKernel<ownFiveRowColumn16sKernel> k;
  // Weights of the five rows from top to bottom. They form the vertical factor of the 2-D mask,
  // and a zero here also makes the twin test pass a null pointer for that row.
  std::vector<int> mask;
};
// Pair::column refers to these entries by position: 0 smooths, 1 is the first derivative and 2 the
// second.
const Column kColumns[] = {
    {{"Smooth5x5Column_16s", ownqxviSmooth5x5Column_16s, ownqxviSmooth5x5Column_16s_scalar}, {1, 4, 6, 4, 1}},
    {{"Deriv5x5Column_16s", ownqxviDeriv5x5Column_16s, ownqxviDeriv5x5Column_16s_scalar}, {-1, -2, 0, 2, 1}},
    {{"SecondDeriv5x5Column_16s", ownqxviSecondDeriv5x5Column_16s, ownqxviSecondDeriv5x5Column_16s_scalar},
     {1, 0, -2, 0, 1}},
};

template <class T, class K>
void sweepRows(const qxvtest::FilterKernel<K>& k, Rng& rng) {
  for (int32_t n : filterCounts()) {
    // Five taps make n results depend on n + 4 samples. The output is sized in whole groups of
    // eight and aligned to 16, because a row kernel may store a full group even when n is smaller.
    const std::vector<TwinArg> args{twinIn<T>(spanOf(n + 4)), twinOut<int16_t>(groupsOf(n, 8)).aligned(16)};
    auto run = [n](K* f) { return [f, n](const TwinCall& c) { f(c.p<T>(0), c.p<int16_t>(1), n); }; };
    ASSERT_TRUE(SweepTwins(countName(k.name, n), args, run(k.scalar), run(k.simd), rng, filterCountOptions(n)));
  }
}

TEST(Sobel5x5Twins, SourceRowKernels) {
  QXV_SEEDED_RNG(rng);
  for (const auto& k : kRows8u) sweepRows<uint8_t>(k, rng);
  for (const auto& k : kRows8s) sweepRows<int8_t>(k, rng);
}

// Only the rows of non-zero weight are given; the others are null.
TEST(Sobel5x5Twins, FiveRowColumnKernels) {
  QXV_SEEDED_RNG(rng);
  for (const auto& col : kColumns)
    for (int32_t n : filterCounts()) {
      std::vector<TwinArg> args;
      // Maps a row to its argument index, or to -1 when its weight is zero. For weights -1, -2, 0,
      // 2, 1 the rows 0, 1, 3, 4 become arguments 0, 1, 2, 3, row 2 stays -1 and the destination
      // is argument 4.
      std::vector<int> argOfRow(5, -1);
      for (int k = 0; k < 5; ++k)
        if (col.mask[k] != 0) {
          argOfRow[k] = static_cast<int>(args.size());
          args.push_back(twinIn<int16_t>(groupsOf(n, 8)).aligned(16));
        }
      const size_t dstArg = args.size();
      // Unlike the row kernels' output, this one has just the n elements and no alignment request,
      // so storing a whole group past the count would overrun it.
      args.push_back(twinOut<int16_t>(spanOf(n)));
      auto run = [&, n](ownFiveRowColumn16sKernel* f) {
        // The map and the destination index are captured by value, so the returned callable does
        // not depend on references to them.
        return [f, n, argOfRow, dstArg](const TwinCall& c) {
          const int16_t* r[5];
          for (int k = 0; k < 5; ++k) r[k] = argOfRow[k] < 0 ? nullptr : c.p<int16_t>(argOfRow[k]);
          f(r[0], r[1], r[2], r[3], r[4], c.p<int16_t>(dstArg), n);
        };
      };
      ASSERT_TRUE(
          SweepTwins(countName(col.k.name, n), args, run(col.k.scalar), run(col.k.simd), rng, filterCountOptions(n)));
    }
}

// ---------------------------------------------------------------------------
// Filters: row pass, then column pass, against the outer-product mask.

struct Pair {
  int row;     // index into the row tables
  int column;  // index into kColumns
  // Horizontal weights of the row kernel named by `row`. They must describe that kernel, since the
  // expected picture is built from their outer product with the column's mask.
  std::vector<int> h;
};
const Pair kPairs[] = {
    {0, 0, {1, 2, 0, -2, -1}},  // across columns, left minus right
    {1, 1, {1, 4, 6, 4, 1}},    // across rows, bottom minus top
    {2, 0, {1, 0, -2, 0, 1}},   // second derivative across columns
    {1, 2, {1, 4, 6, 4, 1}},    // second derivative across rows
    {0, 1, {1, 2, 0, -2, -1}},  // mixed
};

template <class T, class RowK>
void checkPairs(const qxvtest::FilterKernel<RowK>* rows, Rng& rng) {
  // The mask sums can be compared without any saturation, because the pairs listed stay within 16
  // bits. The largest magnitude is 12240: a first derivative reaches 3 * 255 = 765 and smoothing
  // multiplies that by 16. Smoothing in both directions could reach 256 * 255 = 65280, which would
  // not fit.
  for (const Pair& p : kPairs)
    for (auto [w, h] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{37, 9}, std::pair{64, 6}})
      for (int fill = 0; fill < 3; ++fill) {
        // One channel with a border of 2, as the five taps reach two samples beyond the picture on
        // each side in both directions.
        BorderedPicture<T> src(w, h, 1, 2);
        const T lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
        if (fill == 0) src.plane.fillRandom(rng, lo, hi);
        if (fill == 1) src.plane.fillExtremes(rng, lo, hi);
        if (fill == 2) src.plane.fill(hi);
        const auto expect =
            qxvtest::maskSums(qxvtest::outerMask(kColumns[p.column].mask, p.h), src.origin(), src.step(), w, h, 1);
        for (bool simd : {true, false}) {
          // The prefill 0x5A5A is 23130, above the 12240 these filters can reach, so an element
          // left unwritten cannot pass for a result.
          std::vector<int16_t> out(static_cast<size_t>(w) * h, 0x5A5A);
          const auto& rk = rows[p.row];
          const auto& ck = kColumns[p.column].k;
          qxvtest::runRowFirst5x5<int16_t>(simd ? rk.simd : rk.scalar, simd ? ck.simd : ck.scalar, src.origin(),
                                           src.step(), out.data(), static_cast<int32_t>(w * sizeof(int16_t)), w, h);
          for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], expect[i]) << rk.name << " + " << ck.name << " " << w << "x" << h << " fill " << fill
                                         << (simd ? " ssse3" : " scalar") << " at " << i;
        }
      }
}

TEST(Sobel5x5Filters, PairsAgainstTheMask) {
  QXV_SEEDED_RNG(rng);
  checkPairs<uint8_t>(kRows8u, rng);
  checkPairs<int8_t>(kRows8s, rng);
}

// ---------------------------------------------------------------------------
// Boundary cases.

TEST(Sobel5x5Edges, RowResults) {
  alignas(16) int16_t ring[16];
  // Eight results need 8 + 4 = 12 samples.
  const uint8_t white[12] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  struct Case {
    const char* what;
    ownSobel5x5Row8uKernel* k;
    int16_t expect;
  };
  // The smoothing weights add up to 1 + 4 + 6 + 4 + 1 = 16, hence 16 * 255 = 4080. The two
  // derivative masks add up to 0, so a constant row cancels.
  for (const Case& c :
       {Case{"Smooth of 255", ownqxviSmooth5x5Row_8u16s_C1, 4080}, Case{"Diff of 255", ownqxviDiff5x5Row_8u16s_C1, 0},
        Case{"SecondDeriv of 255", ownqxviSecondDeriv5x5Row_8u16s_C1, 0}}) {
    c.k(white, ring, 8);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(ring[x], c.expect) << c.what << " at " << x;
  }
  // The largest result the signed Diff can give: 127 + 2 * 127 + 2 * 128 + 128 = 765. Subtracting
  // -128 needs the samples widened before the arithmetic.
  const int8_t ramp[5] = {127, 127, 0, -128, -128};
  for (auto* k : {ownqxviDiff5x5Row_8s16s_C1, ownqxviDiff5x5Row_8s16s_C1_scalar}) {
    k(ramp, ring, 1);
    EXPECT_EQ(ring[0], 765);
  }
}

// Rows above output row 4 are 0, rows from it on 255: the vertical
// derivative reads 12240 at row 4 and 4080 at row 2.
TEST(Sobel5x5Edges, HorizontalStep) {
  const int w = 9, h = 8;
  BorderedPicture<uint8_t> src(w, h, 1, 2);
  for (int y = -2; y < h + 2; ++y)
    for (int x = -2; x < w + 2; ++x) src.at(x, y) = y >= 4 ? 255 : 0;
  std::vector<int16_t> out(w * h);
  // Smoothing turns a white row into 4080. Row 4 then takes rows 5 and 6 with weights 2 and 1,
  // giving 3 * 4080 = 12240; row 2 reaches just row 4 with weight 1; row 0 ends at row 2 and sees
  // no white.
  qxvtest::runRowFirst5x5<int16_t>(ownqxviSmooth5x5Row_8u16s_C1, ownqxviDeriv5x5Column_16s, src.origin(), src.step(),
                                   out.data(), w * 2, w, h);
  for (int x = 0; x < w; ++x) {
    EXPECT_EQ(out[4 * w + x], 12240);
    EXPECT_EQ(out[2 * w + x], 4080);
    EXPECT_EQ(out[0 * w + x], 0);
  }
}

// A count of 1 writes one destination element; the ring row gets a whole
// group of eight.
TEST(Sobel5x5Edges, CountOne) {
  alignas(16) int16_t rows[5][8] = {{1}, {2}, {3}, {4}, {5}};
  int16_t dst[3] = {7, 7, 7};
  // The destination starts one element into the array, so it has a sentinel 7 on either side and
  // is not tied to the alignment of the source rows.
  ownqxviSmooth5x5Column_16s(rows[0], rows[1], rows[2], rows[3], rows[4], dst + 1, 1);
  EXPECT_EQ(dst[0], 7);
  EXPECT_EQ(dst[1], 1 + 8 + 18 + 16 + 5);
  EXPECT_EQ(dst[2], 7);
}

}  // namespace
