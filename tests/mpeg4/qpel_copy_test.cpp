// MPEG-4 quarter-sample copies: both kernels against their scalar twin at
// every position and rounding over guarded planes at the exact footprint
// (all step sets, guard placements, source offsets 0..15, every fill), the
// three exports against a model of the standard's interpolation, the
// worked examples of the mirroring, rounding and clamping rules, and the
// exports' checks.
#include "mpeg4/qpel_copy.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "qxvmd.h"
#include "support/block_ref.h"
#include "support/mpeg4_pred_ref.h"
#include "support/twins.h"

namespace {

using namespace qxvtest;
using namespace qxvtest::blockref;

using CopyQPEntry = qxvStatus (*)(const qxv8u*, qxv32s, qxv8u*, qxv32s, qxv32s, qxv32s);

struct QPSize {
  const char* name;
  int w, h;
  CopyQPEntry entry;
};
const QPSize kSizes[] = {
    {"8x8", 8, 8, qxviCopy8x8QP_MPEG4_8u_C1R},
    {"16x8", 16, 8, qxviCopy16x8QP_MPEG4_8u_C1R},
    {"16x16", 16, 16, qxviCopy16x16QP_MPEG4_8u_C1R},
};
void PrintTo(const QPSize& s, std::ostream* os) { *os << s.name; }

// Source footprint of position quarterPos: one more column when fx != 0, one
// more row when fy != 0.
std::vector<TwinArg> shapes(int w, int h, int quarterPos) {
  return {in8u(w + ((quarterPos & 3) ? 1 : 0), h + ((quarterPos & 12) ? 1 : 0)), out8u(w, h)};
}

BlockCall kernelCall(bool scalar, int w, int h, int pos, int r) {
  if (w == 8) {
    ownCopyQP8x8Kernel* k = scalar ? ownqxviCopyQP8x8_MPEG4_scalar : ownqxviCopyQP8x8_MPEG4;
    return [=](const TwinCall& a) { k(a.ptr[0], a.step[0], a.ptr[1], a.step[1], pos, r); };
  }
  ownCopyQP16xNKernel* k = scalar ? ownqxviCopyQP16xN_MPEG4_scalar : ownqxviCopyQP16xN_MPEG4;
  return [=](const TwinCall& a) { k(a.ptr[0], a.step[0], a.ptr[1], a.step[1], pos, r, h); };
}

BlockCall modelCall(int w, int h, int pos, int r) {
  return [=](const TwinCall& a) {
    mpeg4ref::copyQP(w, h, a.ptr[0], a.step[0], a.ptr[1], a.step[1], pos & 3, (pos >> 2) & 3, r);
  };
}

BlockCall entryCall(CopyQPEntry entry, int pos, int r) {
  return [=](const TwinCall& a) { EXPECT_EQ(entry(a.ptr[0], a.step[0], a.ptr[1], a.step[1], pos, r), qxvStatusOk); };
}

class CopyQP : public ::testing::TestWithParam<QPSize> {};

TEST_P(CopyQP, KernelMatchesItsTwinAtEveryPositionAndRounding) {
  QXV_SEEDED_RNG(rng);
  const QPSize& s = GetParam();
  for (int pos = 1; pos < 16; ++pos)
    for (int r = 0; r < 2; ++r)
      EXPECT_TRUE(SweepTwins("", shapes(s.w, s.h, pos), kernelCall(true, s.w, s.h, pos, r),
                             kernelCall(false, s.w, s.h, pos, r), rng, TwinOptions{Coverage::Full}))
          << s.name << " quarterPos " << pos << " roundControl " << r;
}

TEST_P(CopyQP, ExportFollowsTheStandardsInterpolation) {
  QXV_SEEDED_RNG(rng);
  const QPSize& s = GetParam();
  for (int pos = 0; pos < 16; ++pos)
    for (int r = 0; r < 2; ++r)
      EXPECT_TRUE(SweepTwins("", shapes(s.w, s.h, pos), modelCall(s.w, s.h, pos, r), entryCall(s.entry, pos, r), rng,
                             TwinOptions{Coverage::Quick}))
          << s.name << " quarterPos " << pos << " roundControl " << r;
}

// Only bits 0..3 of quarterPos and bit 0 of roundControl count.
TEST_P(CopyQP, ModeArgumentsKeepOnlyTheirLowBits) {
  QXV_SEEDED_RNG(rng);
  const QPSize& s = GetParam();
  struct Mode {
    int pos, r, asPos, asR;
  };
  const Mode modes[] = {{16, 1, 0, 0},  {18, 0, 2, 0}, {-1, -1, 15, 1}, {INT_MIN, 3, 0, 1}, {INT_MAX, INT_MIN, 15, 0},
                        {0x35, 2, 5, 0}};
  for (const Mode& m : modes)
    EXPECT_TRUE(SweepTwins("", shapes(s.w, s.h, m.asPos), modelCall(s.w, s.h, m.asPos, m.asR),
                           entryCall(s.entry, m.pos, m.r), rng, TwinOptions{Coverage::Quick}))
        << s.name << " quarterPos " << m.pos << " roundControl " << m.r;
}

// A flat block stays flat at every position and rounding (the taps sum to
// 32); values past the read area have no effect.
TEST_P(CopyQP, FlatBlocksStayFlat) {
  const QPSize& s = GetParam();
  for (int v : {0, 1, 128, 254, 255})
    for (int pos = 0; pos < 16; ++pos)
      for (int r = 0; r < 2; ++r) {
        std::vector<uint8_t> src(40 * 40, static_cast<uint8_t>(255 - v)), dst(16 * 16, 0);
        for (int y = 0; y <= s.h; ++y) std::memset(&src[(y + 4) * 40 + 4], v, static_cast<size_t>(s.w + 1));
        ASSERT_EQ(s.entry(&src[4 * 40 + 4], 40, dst.data(), 16, pos, r), qxvStatusOk);
        for (int y = 0; y < s.h; ++y)
          for (int x = 0; x < s.w; ++x)
            ASSERT_EQ(dst[y * 16 + x], v) << "value " << v << " quarterPos " << pos << " r " << r;
      }
}

TEST_P(CopyQP, NullPointersReturnMissingPointerAndWriteNothing) {
  const QPSize& s = GetParam();
  std::vector<uint8_t> src(17 * 17, 7), dst(16 * 16, 0xA5);
  struct Case {
    bool nullSrc, nullDst;
  };
  for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}})
    for (int pos : {0, 5}) {
      EXPECT_EQ(s.entry(c.nullSrc ? nullptr : src.data(), 17, c.nullDst ? nullptr : dst.data(), 16, pos, 0),
                qxvStatusMissingPointer);
      for (uint8_t b : dst) ASSERT_EQ(b, 0xA5);
    }
}

INSTANTIATE_TEST_SUITE_P(MPEG4, CopyQP, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string("Block") + info.param.name; });

// A quarter position between a full sample 10 and a half value 11 gives 11
// with r = 0 and 10 with r = 1. Rows of 10 at column 0 and 12 elsewhere: at
// x = 0 the taps see mirrored columns 2 1 0 0 1 2 3 4 = 12 12 10 10 12 12 12 12,
// F = 356, and (356 + 16 - r) >> 5 = 11 for both r; fx = 1 averages with 10.
TEST(CopyQPExamples, RoundingControlAtQuarterAverages) {
  std::vector<uint8_t> plane(9 * 9, 12);
  for (int y = 0; y < 9; ++y) plane[y * 9] = 10;
  uint8_t dst[8 * 8];
  for (int r = 0; r < 2; ++r) {
    ASSERT_EQ(qxviCopy8x8QP_MPEG4_8u_C1R(plane.data(), 9, dst, 8, 1, r), qxvStatusOk);
    EXPECT_EQ(dst[0], r == 0 ? 11 : 10);
  }
}

// 16-wide, fx = 2, fy = 0: columns 0..15 hold 0 and column 16 holds 255;
// column 17 counts as 255 and columns 18, 19 as 0, so column 15 gives
// (20*255 - 6*255 + 16) >> 5 = 112 whatever lies in memory past column 16.
TEST(CopyQPExamples, RightEdgeMirrorsAboutColumnSixteen) {
  for (int beyond : {0, 255}) {
    std::vector<uint8_t> src(16 * 24, static_cast<uint8_t>(beyond));
    for (int y = 0; y < 16; ++y) {
      std::memset(&src[y * 24], 0, 16);
      src[y * 24 + 16] = 255;
    }
    uint8_t dst[16 * 16];
    ASSERT_EQ(qxviCopy16x16QP_MPEG4_8u_C1R(src.data(), 24, dst, 16, 2, 0), qxvStatusOk);
    for (int y = 0; y < 16; ++y) {
      EXPECT_EQ(dst[y * 16 + 15], 112) << "row " << y;
      EXPECT_EQ(dst[y * 16 + 12], 0) << "row " << y;
    }
  }
}

// 16x8 with fy != 0 mirrors at row 8: rows -1 and 9.. of the same picture
// never matter.
TEST(CopyQPExamples, SixteenByEightMirrorsAtRowEight) {
  std::vector<uint8_t> picture(24 * 16);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 37 + 11);
  uint8_t a[16 * 8], b[16 * 8];
  for (int pos : {4, 8, 12, 6, 15}) {
    std::vector<uint8_t> other = picture;
    for (int x = 0; x < 24; ++x) {
      other[3 * 24 + x] ^= 0xFF;                                // row -1
      for (int y = 13; y < 16; ++y) other[y * 24 + x] ^= 0x5A;  // rows 9..11
    }
    ASSERT_EQ(qxviCopy16x8QP_MPEG4_8u_C1R(&picture[4 * 24 + 2], 24, a, 16, pos, 0), qxvStatusOk);
    ASSERT_EQ(qxviCopy16x8QP_MPEG4_8u_C1R(&other[4 * 24 + 2], 24, b, 16, pos, 0), qxvStatusOk);
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << "quarterPos " << pos;
  }
}

// A bright column among dark ones drives the horizontal half value below 0
// (columns whose -6 taps hit it); the vertical pass then filters the clamped
// 0, not the negative value. Vertical half of an all-zero column is 0.
TEST(CopyQPExamples, FirstPassIsClampedBeforeTheSecond) {
  std::vector<uint8_t> src(9 * 9, 0);
  for (int y = 0; y < 9; ++y) src[y * 9 + 6] = 255;
  uint8_t h[64], hv[64];
  ASSERT_EQ(qxviCopy8x8QP_MPEG4_8u_C1R(src.data(), 9, h, 8, 2, 0), qxvStatusOk);
  ASSERT_EQ(qxviCopy8x8QP_MPEG4_8u_C1R(src.data(), 9, hv, 8, 10, 0), qxvStatusOk);
  // x = 4: taps at 1..8 hit column 6 with -6: F = -1530, clamped to 0.
  EXPECT_EQ(h[4], 0);
  for (int y = 0; y < 8; ++y) EXPECT_EQ(hv[y * 8 + 4], 0) << "row " << y;
}

}  // namespace
