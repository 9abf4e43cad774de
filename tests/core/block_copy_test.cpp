// Full- and half-sample block copies: the exports against the half-sample
// formulas over guarded layouts, the named kernels other families call, and
// the rounding edge cases. (Every table slot against its scalar twin: see
// block_tables_test.cpp.)
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/block_copy.h"
#include "qxvmd.h"
#include "support/block_ref.h"
#include "support/compare.h"

namespace {

using namespace qxvtest;
using namespace qxvtest::blockref;

using CopyHPEntry = qxvStatus (*)(const qxv8u*, qxv32s, qxv8u*, qxv32s, qxv32s, qxv32s);

struct CopySize {
  const char* name;
  int w, h;
  CopyHPEntry entry;
};

// Each row runs through all CopyHP parameterised tests, so a further size needs only a row here
// and its export.
const CopySize kCopySizes[] = {
    {"16x16", 16, 16, qxviCopy16x16HP_8u_C1R},
    {"16x8", 16, 8, qxviCopy16x8HP_8u_C1R},
    {"8x4", 8, 4, qxviCopy8x4HP_8u_C1R},
    {"8x8", 8, 8, qxviCopy8x8HP_8u_C1R},
};

// The source shape follows the effective position, since positions 1 to 3 read neighbours beyond
// the block. Tests with out-of-range arguments must pass the reduced position, or the layout would
// not match what the model reads.
std::vector<TwinArg> copyShapes(int w, int h, int hpelPos) { return {hpelSource(w, h, hpelPos), out8u(w, h)}; }

BlockCall modelCall(int w, int h, int hpelPos, int roundControl) {
  return [=](const TwinCall& a) { copyHP(w, h, a.ptr[0], a.step[0], a.ptr[1], a.step[1], hpelPos, roundControl); };
}

// Passes the mode arguments on unreduced, so the export itself has to cut them down to a slot. The
// status is checked with EXPECT, which records a failure and lets the sweep go on.
BlockCall entryCall(CopyHPEntry entry, int hpelPos, int roundControl) {
  return [=](const TwinCall& a) {
    EXPECT_EQ(entry(a.ptr[0], a.step[0], a.ptr[1], a.step[1], hpelPos, roundControl), qxvStatusOk);
  };
}

// Lets GoogleTest show the size name instead of the raw bytes of the struct.
void PrintTo(const CopySize& s, std::ostream* os) { *os << s.name; }

class CopyHP : public ::testing::TestWithParam<CopySize> {};

TEST_P(CopyHP, EveryPositionAndRoundingFollowsTheFormula) {
  QXV_SEEDED_RNG(rng);
  const CopySize& s = GetParam();
  for (int hpelPos = 0; hpelPos < 4; ++hpelPos)
    for (int rc = 0; rc < 2; ++rc)
      EXPECT_TRUE(SweepTwins("", copyShapes(s.w, s.h, hpelPos), modelCall(s.w, s.h, hpelPos, rc),
                             entryCall(s.entry, hpelPos, rc), rng, TwinOptions{Coverage::Quick}))
          << "hpelPos " << hpelPos << ", roundControl " << rc;
}

// Only bits 0 and 1 of hpelPos and bit 0 of roundControl select the slot.
TEST_P(CopyHP, ModeArgumentsKeepOnlyTheirLowBits) {
  QXV_SEEDED_RNG(rng);
  const CopySize& s = GetParam();
  struct Mode {
    int hpelPos, roundControl, asPos, asRound;
  };
  // In two's complement -1 has all low bits set and becomes position 3 with roundControl 1; -2
  // becomes position 2, INT_MIN position 0 and INT_MAX position 3. The as fields hold these
  // reduced values for the model.
  const Mode modes[] = {{4, 0, 0, 0},  {5, 1, 1, 1},       {6, 2, 2, 0},       {7, 3, 3, 1},
                        {-1, -1, 3, 1}, {-2, INT_MIN, 2, 0}, {INT_MIN, 5, 0, 1}, {INT_MAX, INT_MAX, 3, 1}};
  for (const Mode& m : modes)
    EXPECT_TRUE(SweepTwins("", copyShapes(s.w, s.h, m.asPos), modelCall(s.w, s.h, m.asPos, m.asRound),
                           entryCall(s.entry, m.hpelPos, m.roundControl), rng, TwinOptions{Coverage::Quick}))
        << "hpelPos " << m.hpelPos << ", roundControl " << m.roundControl;
}

// One quad of neighbours a, b (right), c (below), d (below right) placed at
// each corner of the block; the sample there takes the rounded average.
TEST_P(CopyHP, RoundingOfEachPositionAtTheBlockCorners) {
  QXV_SEEDED_RNG(rng);
  const CopySize& s = GetParam();
  struct Case {
    int hpelPos, roundControl, a, b, c, d, expected;
  };
  // With roundControl 0 two samples give (a + b + 1) >> 1 and four give (sum + 2) >> 2;
  // roundControl 1 lowers the added constant by one. So 0 and 1 give 1 or 0, and a sum of 2 over
  // four samples gives 1 or 0, but a sum of 3 gives 1 either way. The 9s sit in neighbours which
  // the position must ignore.
  const Case cases[] = {
      {0, 0, 7, 0, 0, 0, 7},       {0, 1, 7, 0, 0, 0, 7},       {1, 0, 0, 1, 9, 9, 1},       {1, 1, 0, 1, 9, 9, 0},
      {1, 0, 254, 255, 0, 0, 255}, {1, 1, 254, 255, 0, 0, 254}, {2, 0, 0, 9, 1, 9, 1},       {2, 1, 0, 9, 1, 9, 0},
      {3, 0, 0, 0, 0, 2, 1},       {3, 1, 0, 0, 0, 2, 0},       {3, 0, 0, 1, 1, 1, 1},       {3, 1, 0, 1, 1, 1, 1},
      {3, 0, 0, 0, 1, 1, 1},       {3, 1, 0, 0, 1, 1, 0},       {3, 1, 255, 255, 255, 254, 255}, {3, 0, 0, 0, 0, 1, 0},
  };
  // At s.w - 1 the right neighbours fall into the extra column of the source, and at s.h - 1 the
  // lower ones into its extra row, so the corners cover reads both inside and beyond the block.
  for (const Case& c : cases)
    for (int x0 : {0, s.w - 1})
      for (int y0 : {0, s.h - 1}) {
        GuardedPlane<uint8_t> src(s.w + 1, s.h + 1, s.w + 1, Placement::guardAfter());
        GuardedPlane<uint8_t> dst(s.w, s.h, s.w, Placement::guardAfter());
        // The random fill must come before the quad is placed, or it would overwrite it.
        src.fillRandom(rng, 0, 255);
        src.at(x0, y0) = static_cast<uint8_t>(c.a);
        src.at(x0 + 1, y0) = static_cast<uint8_t>(c.b);
        src.at(x0, y0 + 1) = static_cast<uint8_t>(c.c);
        src.at(x0 + 1, y0 + 1) = static_cast<uint8_t>(c.d);
        ASSERT_EQ(s.entry(src.origin(), src.step(), dst.origin(), dst.step(), c.hpelPos, c.roundControl), qxvStatusOk);
        EXPECT_EQ(dst.at(x0, y0), c.expected) << "hpelPos " << c.hpelPos << ", roundControl " << c.roundControl
                                              << ", quad " << c.a << " " << c.b << " " << c.c << " " << c.d
                                              << " at (" << x0 << ", " << y0 << ")";
      }
}

TEST_P(CopyHP, ConstantSourcesGiveThemselvesInEverySlot) {
  const CopySize& s = GetParam();
  for (int v : {0, 255})
    for (int slot = 0; slot < 8; ++slot) {
      GuardedPlane<uint8_t> src(s.w + 1, s.h + 1, -40, Placement::guardBefore());
      GuardedPlane<uint8_t> dst(s.w, s.h, 33, Placement::guardAfter());
      src.fill(static_cast<uint8_t>(v));
      // 77 differs from both source values, so a sample that the copy fails to write is noticed.
      dst.fill(77);
      ASSERT_EQ(s.entry(src.origin(), src.step(), dst.origin(), dst.step(), slot >> 1, slot & 1), qxvStatusOk);
      // Rounding must not push a constant off its value: at 255 the four-sample sum is (1020 + 2)
      // >> 2 = 255.
      dst.forEach([&](int x, int y, uint8_t d) { ASSERT_EQ(d, v) << "slot " << slot << " at " << x << "," << y; });
    }
}

INSTANTIATE_TEST_SUITE_P(Block, CopyHP, ::testing::ValuesIn(kCopySizes),
                         [](const auto& info) { return std::string("Size") + info.param.name; });

// The right neighbour column takes part in the last column only.
TEST(CopyHP16x16, HorizontalPositionAveragesTheColumnRightOfTheBlock) {
  for (int rc = 0; rc < 2; ++rc) {
    // The source has a seventeenth column but no seventeenth row, as the horizontal position needs
    // no row below the block.
    GuardedPlane<uint8_t> src(17, 16, 17, Placement::guardAfter());
    GuardedPlane<uint8_t> dst(16, 16, 16, Placement::guardAfter());
    src.forEach([](int x, int, uint8_t& v) { v = x == 16 ? 255 : 0; });
    ASSERT_EQ(qxviCopy16x16HP_8u_C1R(src.origin(), 17, dst.origin(), 16, 1, rc), qxvStatusOk);
    dst.forEach([&](int x, int y, uint8_t d) {
      // Only column 15 mixes a 0 with the 255 to its right: (0 + 255 + 1) >> 1 is 128, or 127 with
      // roundControl 1. A 255 leaking into an earlier column would break the zeros.
      ASSERT_EQ(d, x == 15 ? (rc ? 127 : 128) : 0) << "roundControl " << rc << " at " << x << "," << y;
    });
  }
}

// With a negative step the row below in step order lies above in memory.
TEST(CopyHP16x16, NegativeStepTakesTheVerticalNeighbourAboveInMemory) {
  GuardedPlane<uint8_t> src(16, 17, -16, Placement::guardBefore());
  GuardedPlane<uint8_t> dst(16, 16, 16);
  // Rows rise by 10 in step order, so averaging row y with row y + 1 gives exactly 10 * y + 5.
  // Taking the neighbour from the other side would give 10 * y - 5.
  src.forEach([](int, int y, uint8_t& v) { v = static_cast<uint8_t>(10 * y); });
  ASSERT_EQ(qxviCopy16x16HP_8u_C1R(src.origin(), -16, dst.origin(), 16, 2, 0), qxvStatusOk);
  dst.forEach([](int x, int y, uint8_t d) { ASSERT_EQ(d, 10 * y + 5) << x << "," << y; });
  EXPECT_TRUE(src.intact());
}

TEST(CopyHP, ShorterBlocksAreTheTopRowsOfTheTallerOnes) {
  QXV_SEEDED_RNG(rng);
  struct Pair {
    CopyHPEntry shortEntry, tallEntry;
    int w;
  };
  for (const auto& [shortEntry, tallEntry, w] :
       {Pair{qxviCopy16x8HP_8u_C1R, qxviCopy16x16HP_8u_C1R, 16}, Pair{qxviCopy8x4HP_8u_C1R, qxviCopy8x8HP_8u_C1R, 8}}) {
    for (int slot = 0; slot < 8; ++slot) {
      // Both entries read the same source with the same mode, and the shorter one must still use
      // the real row below its last one, not stop at its own edge.
      GuardedPlane<uint8_t> src(w + 1, 2 * w + 1, 37);
      GuardedPlane<uint8_t> tall(w, w, 24), top(w, w / 2, 24);
      src.fillRandom(rng, 0, 255);
      tallEntry(src.origin(), 37, tall.origin(), 24, slot >> 1, slot & 1);
      shortEntry(src.origin(), 37, top.origin(), 24, slot >> 1, slot & 1);
      // Only the upper w / 2 rows are compared, since the taller block goes on below them.
      EXPECT_TRUE(SamePlane(tall.origin(), 24, top.origin(), 24, w, w / 2)) << "width " << w << " slot " << slot;
    }
  }
}

TEST(Copy, FullSampleEntriesCopyTheBlock) {
  QXV_SEEDED_RNG(rng);
  using Entry = qxvStatus (*)(const qxv8u*, qxv32s, qxv8u*, qxv32s);
  const std::pair<Entry, int> entries[] = {{qxviCopy8x8_8u_C1R, 8}, {qxviCopy16x16_8u_C1R, 16}};
  // The init capture entry = entry in the lambda is needed because C++17 does not allow a
  // structured binding to be captured by name.
  for (const auto& [entry, n] : entries)
    EXPECT_TRUE(SweepTwins(
        "", {in8u(n, n), out8u(n, n)}, modelCall(n, n, 0, 0),
        [entry = entry](const TwinCall& a) { EXPECT_EQ(entry(a.ptr[0], a.step[0], a.ptr[1], a.step[1]), qxvStatusOk); },
        rng, TwinOptions{Coverage::Full}))
        << n << "x" << n;
}

// The kernels other families call by name: each computes its own position
// and rounding.
TEST(CopyKernels, EachNamedKernelComputesItsPositionAndRounding) {
  QXV_SEEDED_RNG(rng);
  struct Named {
    const char* name;
    ownCopyKernel* kernel;
    int w, h, hpelPos, roundControl;
  };
// Each use expands to the seven kernels of one size. The suffixes X, Y and XY stand for positions
// 1, 2 and 3, and the digit after them is the roundControl; the plain kernel is listed with 0,
// which has no effect at position 0.
#define OWN_NAMED(size, W, H)                                                                                \
  {"ownqxviCopy" #size "_8u", ownqxviCopy##size##_8u, W, H, 0, 0},                                           \
      {"ownqxviCopy" #size "HPX0_8u", ownqxviCopy##size##HPX0_8u, W, H, 1, 0},                               \
      {"ownqxviCopy" #size "HPX1_8u", ownqxviCopy##size##HPX1_8u, W, H, 1, 1},                               \
      {"ownqxviCopy" #size "HPY0_8u", ownqxviCopy##size##HPY0_8u, W, H, 2, 0},                               \
      {"ownqxviCopy" #size "HPY1_8u", ownqxviCopy##size##HPY1_8u, W, H, 2, 1},                               \
      {"ownqxviCopy" #size "HPXY0_8u", ownqxviCopy##size##HPXY0_8u, W, H, 3, 0},                             \
      {"ownqxviCopy" #size "HPXY1_8u", ownqxviCopy##size##HPXY1_8u, W, H, 3, 1}
  const Named kernels[] = {OWN_NAMED(16x16, 16, 16), OWN_NAMED(16x8, 16, 8), OWN_NAMED(8x4, 8, 4),
                           OWN_NAMED(8x8, 8, 8)};
#undef OWN_NAMED
  // All kernels run in a single test, so the name streamed after the check is what tells a failing
  // one apart.
  for (const Named& k : kernels)
    EXPECT_TRUE(SweepTwins("", copyShapes(k.w, k.h, k.hpelPos), modelCall(k.w, k.h, k.hpelPos, k.roundControl),
                           twoPlaneCall(k.kernel), rng, TwinOptions{Coverage::Quick}))
        << k.name;
}

}  // namespace
