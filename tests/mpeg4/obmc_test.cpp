// Overlapped block motion compensation: the 4x8 copy slots and the
// weighting kernels against their scalar twins, the weight tables against
// H.263's matrices, the three exports against a model of the standard's
// weighted prediction (random and extreme references, negative and mixed
// vectors, reads confined to the union of the vectors' areas under guard
// pages), the equal-vector, flat and whole-block-mirroring properties, and
// the check order.
#include "mpeg4/obmc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/block_ref.h"
#include "support/mpeg4_pred_ref.h"
#include "support/twins.h"

namespace {

using namespace qxvtest;
using namespace qxvtest::blockref;
using mpeg4ref::ObmcVectors;

using ObmcEntry = qxvStatus (*)(const qxv8u*, qxv32s, qxv8u*, qxv32s, const qxvMotionVector16*,
                                const qxvMotionVector16*, const qxvMotionVector16*, const qxvMotionVector16*,
                                const qxvMotionVector16*, qxv32s);

struct ObmcFn {
  const char* name;
  int n;
  bool quarter;
  ObmcEntry entry;
};
const ObmcFn kFns[] = {
    {"8x8HP", 8, false, qxviOBMC8x8HP_MPEG4_8u_C1R},
    {"16x16HP", 16, false, qxviOBMC16x16HP_MPEG4_8u_C1R},
    {"8x8QP", 8, true, qxviOBMC8x8QP_MPEG4_8u_C1R},
};
void PrintTo(const ObmcFn& f, std::ostream* os) { *os << f.name; }

qxvStatus callEntry(const ObmcFn& f, const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                    const ObmcVectors& v, int r) {
  qxvMotionVector16 mv[5];
  for (int k = 0; k < 5; ++k) mv[k] = {static_cast<qxv16s>(v.mv[k][0]), static_cast<qxv16s>(v.mv[k][1])};
  return f.entry(src, srcStep, dst, dstStep, &mv[0], &mv[1], &mv[2], &mv[3], &mv[4], r);
}

// The union of the reference areas the vectors address, relative to the
// block's top-left corner: each vector's part of the block (the whole block
// for the current vector and for every quarter-sample vector) at its whole
// offset, plus a column and a row where its fraction needs them.
struct Area {
  int x0, y0, x1, y1;  // inclusive
};
Area readArea(const ObmcFn& f, const ObmcVectors& v) {
  Area a{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
  const int s = f.quarter ? 2 : 1, n = f.n, h = n / 2;
  for (int k = 0; k < 5; ++k) {
    int px0 = 0, py0 = 0, px1 = n - 1, py1 = n - 1;
    if (!f.quarter) {
      if (k == 1) px1 = h - 1;
      if (k == 2) px0 = h;
      if (k == 3) py1 = h - 1;
      if (k == 4) py0 = h;
    }
    const int dx = v.mv[k][0], dy = v.mv[k][1], mask = (1 << s) - 1;
    const int wx = (dx - (dx & mask)) / (1 << s), wy = (dy - (dy & mask)) / (1 << s);
    a.x0 = std::min(a.x0, px0 + wx);
    a.y0 = std::min(a.y0, py0 + wy);
    a.x1 = std::max(a.x1, px1 + wx + ((dx & mask) ? 1 : 0));
    a.y1 = std::max(a.y1, py1 + wy + ((dy & mask) ? 1 : 0));
  }
  return a;
}

// Vector sets: current, left, right, above, below.
std::vector<ObmcVectors> vectorSets() {
  std::vector<ObmcVectors> sets = {
      {{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},           {{{1, 1}, {-1, 0}, {3, -2}, {0, -3}, {-5, 7}}},
      {{{-3, -5}, {-3, -5}, {2, 1}, {-3, -5}, {1, 2}}},     {{{6, -7}, {-9, 3}, {11, 10}, {-2, -13}, {5, 9}}},
      {{{-1, -1}, {-2, -2}, {-3, -3}, {-4, -4}, {-5, -5}}}, {{{2, 3}, {2, 3}, {2, 3}, {2, 3}, {2, 3}}},
  };
  Rng rng(0x0BC);
  for (int i = 0; i < 6; ++i) {
    ObmcVectors v;
    for (auto& mv : v.mv) mv[0] = rng.value<int>(-14, 14), mv[1] = rng.value<int>(-14, 14);
    sets.push_back(v);
  }
  return sets;
}

class Obmc : public ::testing::TestWithParam<ObmcFn> {};

TEST_P(Obmc, ExportFollowsTheWeightedPredictionOfTheStandard) {
  QXV_SEEDED_RNG(rng);
  const ObmcFn& f = GetParam();
  for (const ObmcVectors& v : vectorSets())
    for (int r = 0; r < 2; ++r) {
      const Area a = readArea(f, v);
      auto at = [a](const TwinCall& c) { return c.ptr[0] - a.x0 - static_cast<ptrdiff_t>(a.y0) * c.step[0]; };
      EXPECT_TRUE(SweepTwins(
          "", {in8u(a.x1 - a.x0 + 1, a.y1 - a.y0 + 1), out8u(f.n, f.n)},
          [&](const TwinCall& c) { mpeg4ref::obmc(f.n, f.quarter, at(c), c.step[0], c.ptr[1], c.step[1], v, r); },
          [&](const TwinCall& c) { EXPECT_EQ(callEntry(f, at(c), c.step[0], c.ptr[1], c.step[1], v, r), qxvStatusOk); },
          rng, TwinOptions{Coverage::Quick}))
          << f.name << " vectors (" << v.mv[0][0] << "," << v.mv[0][1] << ") (" << v.mv[1][0] << "," << v.mv[1][1]
          << ") (" << v.mv[2][0] << "," << v.mv[2][1] << ") (" << v.mv[3][0] << "," << v.mv[3][1] << ") (" << v.mv[4][0]
          << "," << v.mv[4][1] << ") roundControl " << r;
    }
}

// A plane of 48 x 48 random samples with the block at (16, 16).
struct Picture {
  static constexpr int kSize = 48, kAt = 16 * kSize + 16;
  std::vector<uint8_t> s = std::vector<uint8_t>(kSize * kSize);
  explicit Picture(Rng& rng) {
    for (auto& b : s) b = rng.value<uint8_t>(0, 255);
  }
  const uint8_t* block() const { return s.data() + kAt; }
};

// Five equal vectors: the output is the plain prediction (8 Pc + 4) >> 3 =
// Pc, that is the half-sample copy (code bit 0 horizontal) or the
// quarter-sample copy.
TEST_P(Obmc, FiveEqualVectorsGiveThePlainPrediction) {
  QXV_SEEDED_RNG(rng);
  const ObmcFn& f = GetParam();
  Picture pic(rng);
  for (int dy = -5; dy <= 5; ++dy)
    for (int dx = -5; dx <= 5; ++dx)
      for (int r = 0; r < 2; ++r) {
        ObmcVectors v;
        for (auto& mv : v.mv) mv[0] = dx, mv[1] = dy;
        uint8_t out[256], plain[256];
        ASSERT_EQ(callEntry(f, pic.block(), Picture::kSize, out, 16, v, r), qxvStatusOk);
        if (f.quarter) {
          ASSERT_EQ(qxviCopy8x8QP_MPEG4_8u_C1R(pic.block() + (dx >> 2) + (dy >> 2) * Picture::kSize, Picture::kSize,
                                               plain, 16, (dx & 3) + 4 * (dy & 3), r),
                    qxvStatusOk);
        } else {
          auto copy = f.n == 8 ? qxviCopy8x8HP_8u_C1R : qxviCopy16x16HP_8u_C1R;
          ASSERT_EQ(copy(pic.block() + (dx >> 1) + (dy >> 1) * Picture::kSize, Picture::kSize, plain, 16,
                         (dx & 1) + 2 * (dy & 1), r),
                    qxvStatusOk);
        }
        for (int y = 0; y < f.n; ++y)
          ASSERT_EQ(std::memcmp(out + 16 * y, plain + 16 * y, static_cast<size_t>(f.n)), 0)
              << "vector (" << dx << "," << dy << ") r " << r << " row " << y;
      }
}

TEST_P(Obmc, FlatReferenceGivesFlatOutput) {
  const ObmcFn& f = GetParam();
  for (int value : {0, 77, 255}) {
    std::vector<uint8_t> plane(48 * 48, static_cast<uint8_t>(value));
    for (const ObmcVectors& v : vectorSets()) {
      uint8_t out[256];
      ASSERT_EQ(callEntry(f, plane.data() + 16 * 48 + 16, 48, out, 16, v, 1), qxvStatusOk);
      for (int y = 0; y < f.n; ++y)
        for (int x = 0; x < f.n; ++x) ASSERT_EQ(out[16 * y + x], value);
    }
  }
}

// -8 for a null source or destination, then for any null vector; nothing
// is written.
TEST_P(Obmc, ChecksInArgumentOrder) {
  const ObmcFn& f = GetParam();
  std::vector<uint8_t> plane(48 * 48, 9);
  qxvMotionVector16 mv{1, 1};
  struct Case {
    const char* what;
    int nullArg;  // 0 pSrc, 1 pDst, 2.. the vectors in argument order
  };
  const Case cases[] = {{"pSrc", 0},     {"pDst", 1},     {"pMVCur", 2},  {"pMVLeft", 3},
                        {"pMVRight", 4}, {"pMVAbove", 5}, {"pMVBelow", 6}};
  for (const Case& c : cases) {
    std::vector<uint8_t> out(256, 0xA5);
    const qxvMotionVector16* p[5];
    for (int k = 0; k < 5; ++k) p[k] = c.nullArg == 2 + k ? nullptr : &mv;
    EXPECT_EQ(f.entry(c.nullArg == 0 ? nullptr : plane.data() + 16 * 48 + 16, 48, c.nullArg == 1 ? nullptr : out.data(),
                      16, p[0], p[1], p[2], p[3], p[4], 0),
              qxvStatusMissingPointer)
        << c.what;
    for (uint8_t b : out) ASSERT_EQ(b, 0xA5) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(MPEG4, Obmc, ::testing::ValuesIn(kFns),
                         [](const auto& info) { return std::string("OBMC") + info.param.name; });

// The quarter-sample neighbours' halves come from whole 8x8 predictions: a
// left vector with a horizontal half fraction reaches, through the filter,
// columns 4..7 of its block; a 4-column prediction mirrored at column 4
// gives a different result.
TEST(ObmcQP, NeighbourHalvesCarryWholeBlockMirroring) {
  QXV_SEEDED_RNG(rng);
  Picture pic(rng);
  const ObmcVectors v = {{{0, 0}, {2, 0}, {0, 0}, {0, 0}, {0, 0}}};
  uint8_t out[64], whole[64], halves[64];
  ASSERT_EQ(callEntry(kFns[2], pic.block(), Picture::kSize, out, 8, v, 0), qxvStatusOk);
  mpeg4ref::obmc(8, true, pic.block(), Picture::kSize, whole, 8, v, 0);
  mpeg4ref::obmc(8, true, pic.block(), Picture::kSize, halves, 8, v, 0, true);
  EXPECT_EQ(std::memcmp(out, whole, 64), 0);
  EXPECT_NE(std::memcmp(out, halves, 64), 0);
}

// roundControl 3 acts as 1 in all three functions.
TEST(ObmcRounding, OnlyBitZeroOfRoundControlCounts) {
  QXV_SEEDED_RNG(rng);
  Picture pic(rng);
  const ObmcVectors v = {{{1, 3}, {-1, 1}, {3, -3}, {1, 1}, {-3, -1}}};
  for (const ObmcFn& f : kFns) {
    uint8_t a[256], b[256];
    ASSERT_EQ(callEntry(f, pic.block(), Picture::kSize, a, 16, v, 3), qxvStatusOk);
    ASSERT_EQ(callEntry(f, pic.block(), Picture::kSize, b, 16, v, 1), qxvStatusOk);
    for (int y = 0; y < f.n; ++y) ASSERT_EQ(std::memcmp(a + 16 * y, b + 16 * y, static_cast<size_t>(f.n)), 0) << f.name;
  }
}

TEST(ObmcTables, WeightsAreTheStandardsMatrices) {
  for (int k = 0; k < 3; ++k)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        if (y < 8 && x < 8) {
          ASSERT_EQ(ObmcWeights8x8_MPEG4.w[k][y][x], mpeg4ref::obmcWeight(k, x, y));
        }
        ASSERT_EQ(ObmcWeights16x16_MPEG4.w[k][y][x], mpeg4ref::obmcWeight(k, x / 2, y / 2));
      }
  // Current weight of the 16x16 block: 4 at rows and columns 0..1, 6 at 4..11.
  EXPECT_EQ(ObmcWeights16x16_MPEG4.w[0][1][1], 4);
  EXPECT_EQ(ObmcWeights16x16_MPEG4.w[0][4][11], 6);
  EXPECT_EQ(ObmcWeights16x16_MPEG4.w[0][11][4], 6);
}

TEST(ObmcTables, CopySlotsMatchTheirTwins) {
  QXV_SEEDED_RNG(rng);
  for (int slot = 0; slot < 8; ++slot)
    EXPECT_TRUE(SweepTwins("", {hpelSource(4, 8, slot >> 1), out8u(4, 8)}, twoPlaneCall(CopyHPTable_4x8_scalar[slot]),
                           twoPlaneCall(CopyHPTable_4x8[slot]), rng, TwinOptions{Coverage::Full}))
        << "CopyHPTable_4x8 slot " << slot;
  // The other sizes slot in the block copies' own tables.
  EXPECT_EQ(ObmcCopyTable_MPEG4.current16x16, CopyHPTable_16x16);
  EXPECT_EQ(ObmcCopyTable_MPEG4.halves8x8, CopyHPTable_8x8);
  EXPECT_EQ(ObmcCopyTable_MPEG4.current8x8, CopyHPTable_8x8);
  EXPECT_EQ(ObmcCopyTable_MPEG4.halves16x8, CopyHPTable_16x8);
  EXPECT_EQ(ObmcCopyTable_MPEG4.halves4x8, CopyHPTable_4x8);
  EXPECT_EQ(ObmcCopyTable_MPEG4.halves8x4, CopyHPTable_8x4);
}

TEST(ObmcTables, WeightingKernelsMatchTheirTwins) {
  QXV_SEEDED_RNG(rng);
  struct Kernel {
    const char* name;
    int n;
    ownOBMCWeightKernel *simd, *scalar;
  };
  const Kernel kernels[] = {
      {"OBMCWeight8x8", 8, ownqxviOBMCWeight8x8_MPEG4, ownqxviOBMCWeight8x8_MPEG4_scalar},
      {"OBMCWeight16x16", 16, ownqxviOBMCWeight16x16_MPEG4, ownqxviOBMCWeight16x16_MPEG4_scalar},
  };
  for (const Kernel& k : kernels) {
    auto call = [](ownOBMCWeightKernel* fn) {
      return [fn](const TwinCall& c) { fn(c.ptr[0], c.ptr[1], c.ptr[2], c.ptr[3], c.step[3]); };
    };
    const TwinArg work = in8u(k.n * k.n, 1);
    EXPECT_TRUE(SweepTwins("", {work, work, work, out8u(k.n, k.n)}, call(k.scalar), call(k.simd), rng,
                           TwinOptions{Coverage::Full}))
        << k.name;
  }
}

}  // namespace
