// MPEG-4 deringing: the threshold and smoothing kernels against their scalar
// twins at the exact footprints (the 16x16 and two 8x8 blocks; the 10x10
// area around the block), the exports against the Annex's equations on
// macroblocks of chosen ranges and on smooth, noisy and two-level blocks for
// every quantiser, the worked examples and the check orders.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "mpeg4/mpeg4_dering.h"
#include "qxvmd.h"
#include "support/mpeg4_post_ref.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::Rng;
namespace ref = qxvtest::mpeg4ref;

// Both kernels are driven through one adapter. The argument index in the adapter follows the order
// of args: luma, two chroma blocks, then the six int32 results. Changing one order without the
// other would hand a kernel the wrong buffer or step.
TEST(Mpeg4Dering, ThresholdKernelMatchesScalarTwin) {
  QXV_SEEDED_RNG(rng);
  auto run = [](ownDeringThresholdKernel* k) {
    return [k](const TwinCall& c) {
      k(c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), c.p<uint8_t>(2), c.s(2), c.p<int32_t>(3));
    };
  };
  // Full range; narrow ranges below 16, in 16..63, and mixed.
  const std::pair<int, int> ranges[] = {{0, 255}, {100, 110}, {90, 140}, {0, 40}};
  for (auto [lo, hi] : ranges) {
    // The inputs have the exact block sizes, 16x16 and 8x8, and the output has room for exactly
    // six thresholds, so an access outside these footprints does not belong to the kernel's
    // contract.
    const std::vector<TwinArg> args = {twinIn<uint8_t>(16, 16).values(lo, hi), twinIn<uint8_t>(8, 8).values(lo, hi),
                                       twinIn<uint8_t>(8, 8).values(lo, hi), twinOut<int32_t>(6).packed()};
    EXPECT_TRUE(SweepTwins("Threshold " + std::to_string(lo) + ".." + std::to_string(hi), args,
                           run(ownqxviFilterDeringingThreshold_MPEG4_8u_scalar),
                           run(ownqxviFilterDeringingThreshold_MPEG4_8u), rng));
  }
}

// The area is exactly rows and columns -1..8; fills narrow around the
// threshold make windows on one side as well as straddling ones.
TEST(Mpeg4Dering, SmoothKernelMatchesScalarTwin) {
  QXV_SEEDED_RNG(rng);
  struct Band {
    int lo, hi;
    std::vector<int> thresholds;
  };
  // Each band pairs a sample range with thresholds below, inside and above it. For 120..140, 121
  // leaves nearly all samples on the upper side, 128 and 135 split most windows, and 141 puts
  // every sample below. The first band adds thresholds no byte can reach, down to INT_MIN and up
  // to INT_MAX.
  const Band fills[] = {{0, 255, {INT_MIN, -1, 0, 1, 128, 255, 256, 257, INT_MAX}},
                        {120, 140, {121, 128, 135, 140, 141}},
                        {0, 30, {0, 10, 31}},
                        {230, 255, {230, 250, 256}}};
  for (const Band& f : fills)
    for (int t : f.thresholds)
      for (int md = 0; md <= 15; ++md) {
        // The limit and threshold are captured by value, so the same pair goes to the scalar and
        // the SIMD kernel and the two calls can differ only in the kernel pointer.
        auto run = [md, t](ownDeringSmoothKernel* k) {
          return [k, md, t](const TwinCall& c) {
            // The source argument is the whole 10x10 area, while the kernel expects the first
            // sample of the inner 8x8 block. One step plus one gives that sample and leaves the
            // border at row and column -1 readable.
            k(c.p<uint8_t>(0) + c.s(0) + 1, c.s(0), c.p<uint8_t>(1), c.s(1), md, t);
          };
        };
        // Two limits get the full sweep, and the other fourteen run with random fills to keep the
        // triple loop affordable. Limit 15 is the largest the kernel is given here and the one QP
        // 31 leads to in SmoothExamples.
        const bool full = md == 7 || md == 15;
        ASSERT_TRUE(SweepTwins("Smooth maxDiff " + std::to_string(md) + " threshold " + std::to_string(t),
                               {twinIn<uint8_t>(10, 10).values(f.lo, f.hi), twinOut<uint8_t>(8, 8)},
                               run(ownqxviFilterDeringingSmooth8x8_MPEG4_8u_scalar),
                               run(ownqxviFilterDeringingSmooth8x8_MPEG4_8u), rng,
                               full ? TwinOptions{Coverage::Full} : TwinOptions{Coverage::Quick, {Fill::Random}}));
      }
}

// A macroblock laid out as the export reads it, from six blocks.
struct Macroblock {
  // The steps exceed the row widths of 16 and 8 by three bytes. A reader that took the width for
  // the step would pick up the zero padding and shifted rows, which changes the ranges it finds.
  static constexpr int32_t yStep = 19, cStep = 11;
  std::vector<uint8_t> y = std::vector<uint8_t>(yStep * 16), cb = std::vector<uint8_t>(cStep * 8),
                       cr = std::vector<uint8_t>(cStep * 8);
  explicit Macroblock(const std::array<ref::Block, 6>& b) {
    // Bit 1 of k selects the lower pair of luma blocks and bit 0 the right-hand one. Sample 63 of
    // block 3 lands at row 15, column 15, which is 15 * 19 + 15 = 300 in a plane of 304 bytes.
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i < 64; ++i)
        y[static_cast<size_t>((8 * (k >> 1) + i / 8) * yStep + 8 * (k & 1) + i % 8)] = static_cast<uint8_t>(b[k][i]);
    // Blocks 4 and 5 are Cb and Cr. The thresholds come back in this same order, so got[4] belongs
    // to cb and got[5] to cr.
    for (int i = 0; i < 64; ++i) {
      cb[static_cast<size_t>(i / 8 * cStep + i % 8)] = static_cast<uint8_t>(b[4][i]);
      cr[static_cast<size_t>(i / 8 * cStep + i % 8)] = static_cast<uint8_t>(b[5][i]);
    }
  }
};

// A block of values base..base+range with both ends present.
ref::Block rangedBlock(Rng& rng, int base, int range) {
  ref::Block b;
  // The caller must keep base + range at 255 or less, because the model sees these ints while
  // Macroblock narrows them to bytes for the export.
  for (int& v : b) v = base + static_cast<int>(rng.range(0, range));
  b[static_cast<size_t>(rng.range(0, 63))] = base;
  b[static_cast<size_t>(rng.range(0, 31)) * 2 + 1] = base + range;
  return b;
}

TEST(Mpeg4Dering, ThresholdsMatchModel) {
  QXV_SEEDED_RNG(rng);
  // The fixed rows place luma ranges on both sides of 16, 32 and 64, where the rules change, and
  // include ties for the largest range. Random ranges would seldom hit these exact values.
  const std::array<int, 4> lumaRanges[] = {{70, 20, 40, 10}, {15, 3, 0, 9},  {64, 10, 64, 31}, {16, 0, 0, 0},
                                           {63, 5, 10, 31},  {80, 90, 90, 2}, {255, 0, 32, 31}, {0, 0, 0, 0}};
  for (int n = 0; n < 200; ++n) {
    // The first eight macroblocks take the table rows in order, so the bound 8 must match the
    // table's length. The rest draw four luma ranges of 0 to 100, which reach past 64 often enough
    // to exercise the replacement of small-range thresholds.
    const auto lr = n < 8 ? lumaRanges[n] : std::array<int, 4>{static_cast<int>(rng.range(0, 100)),
                                                                static_cast<int>(rng.range(0, 100)),
                                                                static_cast<int>(rng.range(0, 100)),
                                                                static_cast<int>(rng.range(0, 100))};
    std::array<ref::Block, 6> b;
    for (int k = 0; k < 6; ++k) {
      // Chroma ranges run over the full 0..255, since chroma thresholds do not depend on the luma
      // rules or on each other.
      const int r = k < 4 ? lr[static_cast<size_t>(k)] : static_cast<int>(rng.range(0, 255));
      // The base is drawn after the range so that the top value still fits in a byte: a range of
      // 255 forces base 0, and a range of 70 allows bases up to 185.
      b[static_cast<size_t>(k)] = rangedBlock(rng, static_cast<int>(rng.range(0, 255 - r)), r);
    }
    Macroblock mb(b);
    int32_t got[6];
    ASSERT_EQ(qxviFilterDeringingThreshold_MPEG4_8u_P3R(mb.y.data(), mb.yStep, mb.cb.data(), mb.cStep, mb.cr.data(),
                                                        mb.cStep, got),
              qxvStatusOk);
    const auto want = ref::deringThresholds(b);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k], want[static_cast<size_t>(k)]) << "macroblock " << n << " block " << k;
  }
}

// The worked examples: luma ranges 70, 20, 40, 10 give blocks 1 and 3 the
// threshold of block 0; ranges 15, 3, 0, 9 zero the luma thresholds; two
// largest ranges of 64: the first supplies it. Chroma keeps its own.
TEST(Mpeg4Dering, ThresholdExamples) {
  // One differing sample is enough to set the range and the midpoint. It sits in the last
  // position, so a search that stops short of sample 63 sees a range of zero.
  auto flat2 = [](int lo, int hi) {
    ref::Block b;
    b.fill(lo);
    b[63] = hi;
    return b;
  };
  struct Example {
    std::array<ref::Block, 6> blocks;
    std::array<int32_t, 6> want;
  };
  // A threshold is the rounded midpoint (min + max + 1) >> 1. Block 0 of the first example spans
  // 10..80 and gives 91 >> 1 = 45. Block 2 spans 40, is not small enough to be replaced, and keeps
  // 41 >> 1 = 20.
  const Example examples[] = {
      {{flat2(10, 80), flat2(100, 120), flat2(0, 40), flat2(200, 210), flat2(3, 6), flat2(250, 255)},
       {45, 45, 20, 45, 5, 253}},
      {{flat2(10, 25), flat2(100, 103), flat2(7, 7), flat2(200, 209), flat2(3, 6), flat2(0, 255)},
       {0, 0, 0, 0, 5, 128}},
      {{flat2(0, 10), flat2(100, 164), flat2(20, 84), flat2(200, 210), flat2(0, 0), flat2(9, 9)},
       {132, 132, 52, 132, 0, 9}},
  };
  for (const Example& x : examples) {
    Macroblock mb(x.blocks);
    int32_t got[6];
    ASSERT_EQ(qxviFilterDeringingThreshold_MPEG4_8u_P3R(mb.y.data(), mb.yStep, mb.cb.data(), mb.cStep, mb.cr.data(),
                                                        mb.cStep, got),
              qxvStatusOk);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k], x.want[static_cast<size_t>(k)]) << k;
    // The model is held to the same literal values as the export, so a shared mistake in
    // ThresholdsMatchModel would still show up here.
    EXPECT_EQ(ref::deringThresholds(x.blocks), (std::array<int, 6>{x.want[0], x.want[1], x.want[2], x.want[3],
                                                                  x.want[4], x.want[5]}));
  }
}

// Areas: random, smooth gradients, noisy near-flat, and two-level blocks
// around the threshold; every quantiser, thresholds inside and outside the
// sample range. The export writes exactly the 8x8 destination.
TEST(Mpeg4Dering, SmoothMatchesModel) {
  QXV_SEEDED_RNG(rng);
  // The two steps differ from each other and from the widths 10 and 8, so swapping them or using a
  // width instead moves samples and fails the comparison.
  const int32_t srcStep = 13, dstStep = 11;
  for (int n = 0; n < 120; ++n) {
    ref::Area a;
    const int kind = n % 4, base = static_cast<int>(rng.range(0, 215));
    for (int i = 0; i < 100; ++i) {
      const int y = i / 10, x = i % 10;
      a[static_cast<size_t>(i)] = kind == 0   ? static_cast<int>(rng.range(0, 255))
                                  : kind == 1 ? std::min(255, base + 3 * x + 2 * y)
                                  : kind == 2 ? base + static_cast<int>(rng.range(0, 40))
                                              : (x + y > 9 ? base + 40 : base) + static_cast<int>(rng.range(0, 3));
    }
    // One area serves all 31 quantisers, while the threshold, the destination fill and the
    // expected result are made anew for each.
    for (int qp = 1; qp <= 31; ++qp) {
      // Multiples of 5 use a threshold that makes the whole area one-sided: 0 for QP 5, 15 and 25,
      // and 256 for QP 10, 20 and 30. The others fall near the area's own values, so that windows
      // both straddle the threshold and lie on one side of it.
      const int t = qp % 5 == 0 ? (qp % 2 ? 0 : 256) : base + static_cast<int>(rng.range(-5, 45));
      std::vector<uint8_t> src(static_cast<size_t>(srcStep) * 10), dst(static_cast<size_t>(dstStep) * 10);
      for (int i = 0; i < 100; ++i) src[static_cast<size_t>(i / 10 * srcStep + i % 10)] = static_cast<uint8_t>(a[static_cast<size_t>(i)]);
      // The destination starts with random bytes, and want copies them before the call. Comparing
      // whole buffers then also checks the row above, the row below and the columns beside the
      // block.
      for (auto& v : dst) v = static_cast<uint8_t>(rng.range(0, 255));
      std::vector<uint8_t> want = dst;
      uint8_t* pd = dst.data() + dstStep + 1;
      ref::Block d;
      // QP 1 is a plain copy, so the expected block is taken from the inner samples without asking
      // the model. Sample 0 comes from area index 11 and sample 63 from index 88.
      if (qp == 1) {
        for (int i = 0; i < 64; ++i) d[static_cast<size_t>(i)] = a[static_cast<size_t>(10 * (i / 8 + 1) + i % 8 + 1)];
      } else {
        d = ref::deringSmooth(a, qp, t);
      }
      for (int i = 0; i < 64; ++i)
        want[static_cast<size_t>(dstStep + 1 + i / 8 * dstStep + i % 8)] = static_cast<uint8_t>(d[static_cast<size_t>(i)]);
      // Both pointers address the first sample of an 8x8 block. The source still needs one
      // readable sample on every side, which the 10-row buffer supplies.
      ASSERT_EQ(qxviFilterDeringingSmooth8x8_MPEG4_8u_C1R(src.data() + srcStep + 1, srcStep, pd, dstStep, qp, t),
                qxvStatusOk);
      ASSERT_EQ(dst, want) << "area " << n << " QP " << qp << " threshold " << t;
    }
  }
}

TEST(Mpeg4Dering, SmoothExamples) {
  const int32_t step = 10;
  auto run = [&](const std::vector<uint8_t>& src, int qp, int t) {
    std::vector<uint8_t> dst(64);
    EXPECT_EQ(qxviFilterDeringingSmooth8x8_MPEG4_8u_C1R(src.data() + step + 1, step, dst.data(), 8, qp, t),
              qxvStatusOk);
    return dst;
  };
  auto block = [&](const std::vector<uint8_t>& src) {
    std::vector<uint8_t> b(64);
    // This extracts the inner block of the 10x10 source in the packed layout that run returns, so
    // results can be compared as whole vectors.
    for (int i = 0; i < 64; ++i) b[static_cast<size_t>(i)] = src[static_cast<size_t>((i / 8 + 1) * step + i % 8 + 1)];
    return b;
  };
  // A checkerboard of 100 and 156 around 128 straddles the threshold in
  // every window: copied unchanged at any quantiser.
  std::vector<uint8_t> checker(100);
  for (int i = 0; i < 100; ++i) checker[static_cast<size_t>(i)] = (i / 10 + i % 10) % 2 ? 156 : 100;
  for (int qp : {2, 17, 31}) EXPECT_EQ(run(checker, qp, 128), block(checker)) << qp;
  // Thresholds 0 and 256 (and beyond) filter everywhere: every window of
  // the checkerboard sums to 2048, filtered value 128, limited to +-maxDiff:
  // QP 31 moves each sample by 15.
  for (int t : {0, 256, INT_MIN, INT_MAX}) {
    const auto d = run(checker, 31, t);
    const auto s = block(checker);
    // The filtered value 128 is 28 away from either level, well beyond the limit of 15, so the
    // results are 156 - 15 = 141 and 100 + 15 = 115.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(d[static_cast<size_t>(i)], s[static_cast<size_t>(i)] == 156 ? 141 : 115) << t;
  }
  // QP 1 copies whatever the threshold; QP 2 and 3 change a sample by at
  // most 1.
  std::vector<uint8_t> noisy(100);
  for (int i = 0; i < 100; ++i) noisy[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 73 % 256);
  EXPECT_EQ(run(noisy, 1, 0), block(noisy));
  for (int qp : {2, 3}) {
    // Threshold 256 puts every window on one side. Filtering therefore happens everywhere, and it
    // is the limit, not an unfiltered copy, that keeps the change within 1.
    const auto d = run(noisy, qp, 256), s = block(noisy);
    for (int i = 0; i < 64; ++i) EXPECT_LE(std::abs(d[static_cast<size_t>(i)] - s[static_cast<size_t>(i)]), 1) << i;
  }
}

TEST(Mpeg4Dering, CheckOrder) {
  uint8_t y[256] = {}, c[64] = {}, src[100] = {}, dst[64];
  // The value -7 marks entries nobody has written. Each of the four pointers is then null in turn,
  // and the marks must survive all four calls before the valid call is made.
  int32_t thr[6] = {-7, -7, -7, -7, -7, -7};
  EXPECT_EQ(qxviFilterDeringingThreshold_MPEG4_8u_P3R(nullptr, 16, c, 8, c, 8, thr), qxvStatusMissingPointer);
  EXPECT_EQ(qxviFilterDeringingThreshold_MPEG4_8u_P3R(y, 16, nullptr, 8, c, 8, thr), qxvStatusMissingPointer);
  EXPECT_EQ(qxviFilterDeringingThreshold_MPEG4_8u_P3R(y, 16, c, 8, nullptr, 8, thr), qxvStatusMissingPointer);
  EXPECT_EQ(qxviFilterDeringingThreshold_MPEG4_8u_P3R(y, 16, c, 8, c, 8, nullptr), qxvStatusMissingPointer);
  for (int32_t v : thr) EXPECT_EQ(v, -7);
  EXPECT_EQ(qxviFilterDeringingThreshold_MPEG4_8u_P3R(y, 16, c, 8, c, 8, thr), qxvStatusOk);

  struct Row {
    bool nullSrc, nullDst;
    int32_t qp;
    qxvStatus want;
  };
  // Rows with two faults fix the order of the checks: a null pointer together with QP 0 must
  // report the pointer. The last two rows accept both ends of the quantiser range.
  const Row rows[] = {{true, false, 0, qxvStatusMissingPointer}, {false, true, 0, qxvStatusMissingPointer},
                      {true, true, 5, qxvStatusMissingPointer},  {false, false, 0, qxvStatusBadQuantiser},
                      {false, false, 32, qxvStatusBadQuantiser}, {false, false, INT_MIN, qxvStatusBadQuantiser},
                      {false, false, 1, qxvStatusOk},            {false, false, 31, qxvStatusOk}};
  for (const Row& r : rows) {
    // The marker is restored for each row, so the unchanged-output check does not depend on which
    // rows ran earlier or wrote to dst.
    for (auto& v : dst) v = 0xA5;
    // Offset 11 is one row and one column into the 10x10 source, which leaves the border that the
    // smoothing window reads around the block.
    EXPECT_EQ(qxviFilterDeringingSmooth8x8_MPEG4_8u_C1R(r.nullSrc ? nullptr : src + 11, 10, r.nullDst ? nullptr : dst,
                                                        8, r.qp, 128),
              r.want)
        << r.qp;
    if (r.want != qxvStatusOk) {
      for (uint8_t v : dst) ASSERT_EQ(v, 0xA5) << r.qp;
    }
  }
}

}  // namespace
