// Field deinterlacers (edge-directed, triangle, median with threshold): the
// exports against whole-picture models over sizes, parities, border and band
// modes in guarded planes that hold exactly the rows each mode reads or
// writes (out-of-region rows included), hand-worked ties and weights, the
// checks in order, and the row kernels against their twins.
#include "postproc/deinterlace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/deinterlace_ref.h"
#include "support/guarded.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::GuardedPlane;
namespace ref = qxvtest::deintref;

// Widths 1 and 2 have no column with a neighbour on both sides, so the edge filter only copies
// there, and 3 is the first width with an inner column. The rest sit on and around multiples of
// 16, where a vector loop hands over to its tail.
const int kWidths[] = {1, 2, 3, 16, 17, 18, 33, 50};

// Row `first` of a TwinCall argument (rows of the footprint counted from
// the region's row `first`, e.g. -1 for a footprint starting at row -1).
template <class T>
T* regionRow0(const TwinCall& c, size_t i, int first) {
  // With `first` = -1 this moves one step forward from the start of the footprint, with 0 it stays
  // put. The cast makes the product signed and pointer-wide, so negative rows and negative steps
  // both work.
  return c.p<T>(i) - static_cast<ptrdiff_t>(first) * c.s(i);
}

std::string caseName(const char* what, int w, int h, const std::string& more) {
  return std::string(what) + " " + std::to_string(w) + "x" + std::to_string(h) + " " + more;
}

// The model and the export run as twins on the same footprint. Both callables must shift the
// source by the same `first`, or they would filter different rows and the comparison would mean
// nothing.
TEST(DeinterlaceEdgeDetect, MatchesTheModel) {
  QXV_SEEDED_RNG(rng);
  for (int w : kWidths)
    for (int h = 1; h <= 6; ++h)
      for (int top = 0; top < 2; ++top)
        for (int border : {0, 1, -7}) {
          // Rows read: 0..H (top) or -1..H - 1 without the border copy,
          // 0..H - 1 with it.
          const int first = border == 0 && top == 0 ? -1 : 0;
          // Without the border copy each output row needs a pair of source rows, so both parities
          // read h + 1 rows and differ only in where they start. For h = 1 and top 0 these are
          // rows -1 and 0. The border value -7 shares the footprint of 1, since any nonzero value
          // counts as set.
          const int srcRows = border == 0 ? h + 1 : h;
          // The model has no status of its own. Returning qxvStatusOk gives it the same shape as
          // the export's call, which must succeed for all these sizes.
          auto model = [&](const TwinCall& c) {
            ref::edgeDetect({regionRow0<const uint8_t>(c, 0, first), c.s(0)}, {c.p<uint8_t>(1), c.s(1)}, w, h, top,
                            border);
            return qxvStatusOk;
          };
          auto entry = [&](const TwinCall& c) {
            return qxviDeinterlaceEdgeDetect_8u_C1R(regionRow0<const uint8_t>(c, 0, first), c.s(0), c.p<uint8_t>(1),
                                                    c.s(1), {w, h}, top, border);
          };
          ASSERT_TRUE(SweepTwins(caseName("EdgeDetect", w, h, "top " + std::to_string(top) + " border " +
                                                                  std::to_string(border)),
                                 {twinIn<uint8_t>(w, srcRows), twinOut<uint8_t>(w, h)}, model, entry, rng,
                                 TwinOptions(Coverage::Quick)));
        }
}

// Hand-worked ties at column 1 of a 3-wide picture and inside a wide row
// (vector columns): d1 = d2 < dv takes the second diagonal; a diagonal tied
// with the vertical takes the vertical.
TEST(DeinterlaceEdgeDetect, TieRules) {
  // `u` is the row above and `l` the row below the output sample. In the first case the vertical
  // differs by |50 - 90| = 40 and the diagonals by |10 - 14| = 4 and |40 - 44| = 4, so the second
  // diagonal wins with (40 + 44) / 2 = 42, where the first would give 12. The last case ties all
  // three at 255 and shows the mean rounding up: 127.5 becomes 128.
  const struct {
    const char* what;
    uint8_t u[3], l[3];
    uint8_t want;
  } kCases[] = {
      {"diagonals tie below the vertical", {10, 50, 40}, {44, 90, 14}, 42},
      {"first diagonal ties the vertical", {10, 50, 200}, {100, 54, 14}, 52},
      {"second diagonal ties the vertical", {0, 50, 100}, {104, 54, 255}, 52},
      {"first diagonal strictly least", {10, 50, 200}, {100, 90, 12}, 11},
      {"second diagonal strictly least", {10, 50, 40}, {42, 90, 200}, 41},
      {"all three tie", {7, 7, 7}, {7, 7, 7}, 7},
      {"opposed extremes", {0, 255, 0}, {255, 0, 255}, 128},
  };
  for (const auto& c : kCases)
    for (int w : {3, 40}) {
      // Width 3 has the single inner column 1. Width 40 tries columns 1, 8, 15, 22, 29 and 36, so
      // the pattern falls at different offsets within a block of 16.
      for (int at = 1; at + 1 < w; at += (w == 3 ? 1 : 7)) {
        std::vector<uint8_t> src(static_cast<size_t>(2 * w), 0), dst(static_cast<size_t>(w), 0);
        for (int k = 0; k < 3; ++k) {
          src[static_cast<size_t>(at - 1 + k)] = c.u[k];
          src[static_cast<size_t>(w + at - 1 + k)] = c.l[k];
        }
        // Height 1 with srcIsTop 1 and no border copy reads exactly rows 0 and 1, which is all
        // that `src` holds.
        ASSERT_EQ(qxviDeinterlaceEdgeDetect_8u_C1R(src.data(), w, dst.data(), w, {w, 1}, 1, 0), qxvStatusOk);
        EXPECT_EQ(dst[static_cast<size_t>(at)], c.want) << c.what << ", width " << w << ", column " << at;
      }
    }
}

// W 1 and 2 copy the source row of the same index; H 1 with the border copy
// copies one row.
TEST(DeinterlaceEdgeDetect, NarrowAndSingleRow) {
  const uint8_t src[3][2] = {{1, 2}, {3, 4}, {5, 6}};
  uint8_t dst[2][2] = {{0, 0}, {0, 0}};
  // The call starts at the middle row because parity 0 without the border copy may read row -1.
  // The rows all differ, so a copy taken from the row above would show up as 1, 2 instead of 3, 4.
  ASSERT_EQ(qxviDeinterlaceEdgeDetect_8u_C1R(&src[1][0], 2, &dst[0][0], 2, {2, 2}, 0, 0), qxvStatusOk);
  EXPECT_EQ(dst[0][0], 3);
  EXPECT_EQ(dst[0][1], 4);
  EXPECT_EQ(dst[1][0], 5);
  EXPECT_EQ(dst[1][1], 6);
  uint8_t one[2] = {0, 0};
  // This starts at the last row of `src`, so there is no row below to read. The border copy is
  // what makes that legal.
  ASSERT_EQ(qxviDeinterlaceEdgeDetect_8u_C1R(&src[2][0], 2, one, 2, {1, 1}, 1, 1), qxvStatusOk);
  EXPECT_EQ(one[0], 5);
  // The second byte lies beyond width 1 and must stay untouched.
  EXPECT_EQ(one[1], 0);
}

// Heights start at 3 because the export refuses anything smaller with qxvStatusBadDimensions.
TEST(DeinterlaceFilterTriangle, MatchesTheModel) {
  QXV_SEEDED_RNG(rng);
  const uint32_t kWeights[] = {0, 1, 127, 128, 129, 255, 256, 257, 0x80000000u, 0xFFFFFFFFu};
  for (int w : kWidths)
    for (int h = 3; h <= 6; ++h)
      for (int band : {1, 4, 16, 0, 2, -1}) {
        // One weight is drawn per size and band instead of sweeping them all. The bound 9 is the
        // last index of kWeights and must follow when the list changes.
        const uint32_t cw = kWeights[rng.range(0, 9)];
        // For h = 3 these two bands need source rows -2..2 (5 rows) and destination rows -1..2 (4
        // rows). The shifts in both callables and the row counts given to the sweep all depend on
        // this flag and must agree.
        const bool above = band == 4 || band == 16;  // reads rows -2, -1 and writes row -1
        auto model = [&](const TwinCall& c) {
          ref::filterTriangle({regionRow0<const uint8_t>(c, 0, above ? -2 : 0), c.s(0)},
                              {regionRow0<uint8_t>(c, 1, above ? -1 : 0), c.s(1)}, w, h, cw, band);
          return qxvStatusOk;
        };
        auto entry = [&](const TwinCall& c) {
          return qxviDeinterlaceFilterTriangle_8u_C1R(regionRow0<const uint8_t>(c, 0, above ? -2 : 0), c.s(0),
                                                      regionRow0<uint8_t>(c, 1, above ? -1 : 0), c.s(1), {w, h}, cw,
                                                      band);
        };
        ASSERT_TRUE(SweepTwins(caseName("FilterTriangle", w, h, "band " + std::to_string(band) + " weight " +
                                                                    std::to_string(cw)),
                               {twinIn<uint8_t>(w, above ? h + 2 : h), twinOut<uint8_t>(w, above ? h + 1 : h)}, model,
                               entry, rng, TwinOptions(Coverage::Quick)));
      }
}

// Weights by centre weight: 128 gives 64/128/64, 256 copies the centre, 0
// averages the outer rows; an odd centre weight sums to 255 (255 of 255
// becomes 254); anything above 256 acts as 256.
TEST(DeinterlaceFilterTriangle, Weights) {
  // Each side gets (256 - centre) / 2 rounded down, and the weighted sum is divided by 256 without
  // rounding. Weight 129 gives 63/129/63, so white becomes 255 * 255 / 256 = 254, and 0/255/0 at
  // weight 128 gives 127 rather than 128. The two weights with the top bit set would fail if
  // compared as signed numbers.
  const struct {
    uint32_t cw;
    uint8_t a, b, c, want;
  } kCases[] = {{128, 10, 20, 30, 20},  {128, 0, 255, 0, 127},   {256, 9, 200, 7, 200},  {0, 10, 250, 31, 20},
                {0, 255, 0, 255, 255},  {1, 255, 255, 255, 254}, {255, 255, 255, 255, 254},
                {257, 1, 99, 3, 99},    {0x80000000u, 1, 99, 3, 99}, {0xFFFFFFFFu, 255, 17, 255, 17},
                {129, 255, 255, 255, 254}};
  for (const auto& k : kCases)
    for (int w : {1, 37}) {
      std::vector<uint8_t> src(static_cast<size_t>(3 * w)), dst(static_cast<size_t>(3 * w), 0);
      for (int x = 0; x < w; ++x) src[size_t(x)] = k.a, src[size_t(w + x)] = k.b, src[size_t(2 * w + x)] = k.c;
      // Band 0 stays within rows 0..2. Only row 1 is filtered, and the outer rows must come out as
      // plain copies.
      ASSERT_EQ(qxviDeinterlaceFilterTriangle_8u_C1R(src.data(), w, dst.data(), w, {w, 3}, k.cw, 0), qxvStatusOk);
      for (int x = 0; x < w; ++x) {
        EXPECT_EQ(dst[size_t(w + x)], k.want) << "centre weight " << k.cw << " width " << w;
        EXPECT_EQ(dst[size_t(x)], k.a);
        EXPECT_EQ(dst[size_t(2 * w + x)], k.c);
      }
    }
}

TEST(DeinterlaceMedianThreshold, MatchesTheModel) {
  QXV_SEEDED_RNG(rng);
  // The values outside 0..255 check that the comparison with a sample difference neither wraps nor
  // narrows the threshold.
  const int32_t kThresholds[] = {0, 1, 2, 17, 254, 255, 256, -1, -300, 1000, INT32_MIN, INT32_MAX};
  for (int w : kWidths)
    for (int h = 2; h <= 6; ++h)
      for (uint32_t parity = 0; parity < 2; ++parity)
        for (uint32_t border : {0u, 1u, 0x100u}) {
          const int32_t t = kThresholds[rng.range(0, 11)];
          // Rows read: a rebuilt row 0 reads row -1, a rebuilt row H - 1
          // reads row H (without the border copy).
          const int first = border == 0 && parity == 0 ? -1 : 0;
          // The last row is rebuilt only when its parity matches. For h = 3, parity 0 rebuilds
          // rows 0 and 2 and reads rows -1..3, while parity 1 rebuilds row 1 and reads rows 0..2.
          const int last = border == 0 && (h - 1) % 2 == static_cast<int>(parity) ? h : h - 1;
          auto model = [&](const TwinCall& c) {
            // The model takes the border as a plain yes or no. The value 0x100 is nonzero with a
            // zero low byte, so an export that tested only that byte would disagree here.
            ref::medianThreshold({regionRow0<const uint8_t>(c, 0, first), c.s(0)}, {c.p<uint8_t>(1), c.s(1)}, w, h, t,
                                 static_cast<int>(parity), border != 0);
            return qxvStatusOk;
          };
          auto entry = [&](const TwinCall& c) {
            return qxviDeinterlaceMedianThreshold_8u_C1R(regionRow0<const uint8_t>(c, 0, first), c.s(0),
                                                         c.p<uint8_t>(1), c.s(1), {w, h}, t, parity, border);
          };
          ASSERT_TRUE(SweepTwins(caseName("MedianThreshold", w, h, "parity " + std::to_string(parity) + " border " +
                                                                       std::to_string(border) + " threshold " +
                                                                       std::to_string(t)),
                                 {twinIn<uint8_t>(w, last - first + 1), twinOut<uint8_t>(w, h)}, model, entry, rng,
                                 TwinOptions(Coverage::Quick)));
        }
}

// Threshold 0 always takes the median; 255 keeps a sample unless it is 255
// from the median; odd H with rebuilt parity 1 copies row H - 1.
TEST(DeinterlaceMedianThreshold, Thresholds) {
  // The middle sample `v` is replaced by the median of the three when it differs from it by at
  // least `t`. For 200, 30, 201 the median is 200 and the difference 170, so threshold 171 keeps
  // 30 and threshold 170 gives 200.
  const struct {
    int32_t t;
    uint8_t a, v, c, want;
  } kCases[] = {{0, 10, 10, 10, 10}, {0, 10, 200, 30, 30}, {1, 10, 11, 30, 11}, {1, 10, 200, 30, 30},
                {255, 0, 255, 0, 0}, {255, 0, 254, 0, 254}, {256, 0, 255, 0, 255}, {-5, 1, 2, 3, 2},
                {-5, 1, 9, 3, 3},    {171, 200, 30, 201, 30}, {170, 200, 30, 201, 200}};
  for (const auto& k : kCases)
    for (int w : {1, 35}) {
      std::vector<uint8_t> src(static_cast<size_t>(3 * w)), dst(static_cast<size_t>(3 * w), 0);
      for (int x = 0; x < w; ++x) src[size_t(x)] = k.a, src[size_t(w + x)] = k.v, src[size_t(2 * w + x)] = k.c;
      ASSERT_EQ(qxviDeinterlaceMedianThreshold_8u_C1R(src.data(), w, dst.data(), w, {w, 3}, k.t, 1, 0), qxvStatusOk);
      for (int x = 0; x < w; ++x) {
        EXPECT_EQ(dst[size_t(w + x)], k.want) << "threshold " << k.t << " width " << w;
        EXPECT_EQ(dst[size_t(x)], k.a) << "row 0 kept";
        EXPECT_EQ(dst[size_t(2 * w + x)], k.c) << "row H - 1 kept";
      }
    }
}

// Checks in order; a failed check writes nothing.
TEST(Deinterlace, ChecksInOrder) {
  uint8_t s[128] = {}, d[128];
  // Several cases carry more than one fault, so the expected status fixes which check comes first.
  // The median with a null destination, height 1 and parity 3 must report the pointer.
  const struct {
    const char* what;
    int fn;  // 0 edge, 1 triangle, 2 median
    bool nullSrc, nullDst;
    int w, h;
    int32_t mode;  // srcIsTop / band / rebuiltParity
    qxvStatus want;
  } kCases[] = {
      {"edge null source", 0, true, false, 4, 4, 1, qxvStatusMissingPointer},
      {"edge null destination before size", 0, false, true, 0, 4, 1, qxvStatusMissingPointer},
      {"edge width 0", 0, false, false, 0, 4, 1, qxvStatusBadDimensions},
      {"edge height 0 before parity", 0, false, false, 4, 0, 5, qxvStatusBadDimensions},
      {"edge srcIsTop 2", 0, false, false, 4, 4, 2, qxvStatusInvalidArgument},
      {"edge srcIsTop -1", 0, false, false, 4, 4, -1, qxvStatusInvalidArgument},
      {"triangle null source", 1, true, false, 4, 4, 0, qxvStatusMissingPointer},
      {"triangle null destination", 1, false, true, 0, 0, 0, qxvStatusMissingPointer},
      {"triangle height 2", 1, false, false, 4, 2, 0, qxvStatusBadDimensions},
      {"triangle width 0", 1, false, false, 0, 3, 0, qxvStatusBadDimensions},
      {"median null source", 2, true, false, 4, 4, 0, qxvStatusMissingPointer},
      {"median null destination", 2, false, true, 4, 1, 3, qxvStatusMissingPointer},
      {"median width 0", 2, false, false, 0, 4, 0, qxvStatusBadDimensions},
      {"median height 1 before parity", 2, false, false, 4, 1, 3, qxvStatusBadDimensions},
      {"median parity 2", 2, false, false, 4, 4, 2, qxvStatusInvalidArgument},
      {"median parity 0xFFFFFFFF", 2, false, false, 4, 4, -1, qxvStatusInvalidArgument},
  };
  for (const auto& c : kCases) {
    std::fill(std::begin(d), std::end(d), uint8_t{0x5A});
    // The 32 bytes in front leave room for four rows of step 8, so a stray write above the region
    // still lands inside `d` and is caught below.
    const uint8_t* src = c.nullSrc ? nullptr : s + 32;
    uint8_t* dst = c.nullDst ? nullptr : d + 32;
    // No case expects qxvStatusOk, so an entry whose `fn` matches none of the branches fails
    // instead of passing unnoticed.
    qxvStatus got = qxvStatusOk;
    if (c.fn == 0) got = qxviDeinterlaceEdgeDetect_8u_C1R(src, 8, dst, 8, {c.w, c.h}, c.mode, 0);
    if (c.fn == 1) got = qxviDeinterlaceFilterTriangle_8u_C1R(src, 8, dst, 8, {c.w, c.h}, 128, c.mode);
    if (c.fn == 2)
      got = qxviDeinterlaceMedianThreshold_8u_C1R(src, 8, dst, 8, {c.w, c.h}, 10, static_cast<uint32_t>(c.mode), 0);
    EXPECT_EQ(got, c.want) << c.what;
    for (uint8_t v : d) ASSERT_EQ(v, 0x5A) << c.what;
  }
}

// The row kernels against their twins: every width class, steps, guards,
// alignments and fills.
TEST(Deinterlace, KernelsMatchTheirTwins) {
  QXV_SEEDED_RNG(rng);
  // The edge filter has w - 2 inner columns, so 17, 18 and 19 give 15, 16 and 17 of them, and 34
  // gives 32.
  for (int w : {1, 2, 3, 17, 18, 19, 31, 34, 47, 64, 100})
    for (int rows : {1, 3}) {
      const std::string size = std::to_string(w) + "x" + std::to_string(rows);
      for (int fromLower = 0; fromLower < 2; ++fromLower) {
        auto call = [&](ownDeinterlaceEdgeRowsKernel* k) {
          // The inner lambda must capture by value: `k` is a parameter of the outer one and is
          // gone by the time the sweep makes the call. The same holds for the two lambdas below.
          return [=](const TwinCall& c) { k(c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), w, rows, fromLower); };
        };
        EXPECT_TRUE(SweepTwins("EdgeRows " + size, {twinIn<uint8_t>(w, rows + 1), twinOut<uint8_t>(w, rows)},
                               call(ownqxviDeinterlaceEdgeRows_8u_scalar), call(ownqxviDeinterlaceEdgeRows_8u), rng));
      }
      for (uint32_t cw : {0u, 1u, 128u, 200u, 256u}) {
        auto call = [&](ownDeinterlaceTriangleRowsKernel* k) {
          return [=](const TwinCall& c) {
            // The kernel is given its first centre row and reads one row above and one below,
            // hence the start at row 1 of rows + 2. The weights are split before the call, so both
            // twins receive the same pair.
            k(c.p<uint8_t>(0) + c.s(0), c.s(0), c.p<uint8_t>(1), c.s(1), w, rows, ownDeinterlaceSideWeight(cw),
              ownDeinterlaceCentreWeight(cw));
          };
        };
        EXPECT_TRUE(SweepTwins("TriangleRows " + size + " weight " + std::to_string(cw),
                               {twinIn<uint8_t>(w, rows + 2), twinOut<uint8_t>(w, rows)},
                               call(ownqxviDeinterlaceTriangleRows_8u_scalar), call(ownqxviDeinterlaceTriangleRows_8u),
                               rng, TwinOptions(Coverage::Quick)));
      }
      for (int32_t t : {0, 1, 9, 255, 256, -4, INT32_MAX}) {
        // Output rows 0, 2, ...: a destination of 2 rows - 1 rows.
        auto call = [&](ownDeinterlaceMedianRowsKernel* k) {
          // Each output row reads a centre row and its two neighbours, and centres lie two rows
          // apart. Three output rows therefore use 7 source rows with centres 1, 3 and 5, and land
          // in rows 0, 2 and 4 of a 5-row destination. The rows between are not the kernel's to
          // write, so the destination is passed as in-out.
          return [=](const TwinCall& c) { k(c.p<uint8_t>(0) + c.s(0), c.s(0), c.p<uint8_t>(1), c.s(1), w, rows, t); };
        };
        EXPECT_TRUE(SweepTwins("MedianRows " + size + " threshold " + std::to_string(t),
                               {twinIn<uint8_t>(w, 2 * rows + 1), twinInOut<uint8_t>(w, 2 * rows - 1)},
                               call(ownqxviDeinterlaceMedianRows_8u_scalar), call(ownqxviDeinterlaceMedianRows_8u), rng,
                               TwinOptions(Coverage::Quick)));
      }
    }
}

}  // namespace
