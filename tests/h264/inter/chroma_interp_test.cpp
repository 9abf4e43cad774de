// 8-bit chroma interpolation: the table layout, every reachable slot and its
// scalar twin against the standard's equations (8.4.2.2.2) at all 64
// eighth-sample positions and every height the block entries pass, at the
// exact source area in guarded memory; SIMD against twin over the twin
// harness and at every source alignment of a 64-byte line; hand-worked
// values; the plain entry's heights and its check order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "h264/inter/chroma_area.h"
#include "h264/inter/luma_area.h"
#include "qxvmd.h"
#include "support/compare.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace chromatest;
using lumatest::holds;
using qxvtest::kGuardPlacements;
using qxvtest::Rng;

constexpr int kSlots = 12;  // widths 2, 4 and 8; slots 12-15 serve no valid width

TEST(ChromaTable, SlotLayout) {
  struct Case {
    int width, dx, dy, slot;
  };
  const Case cases[] = {{2, 0, 0, 0}, {2, 5, 0, 1}, {2, 0, 1, 2}, {2, 7, 7, 3},  {4, 0, 0, 4},  {4, 3, 0, 5},
                        {4, 0, 6, 6}, {4, 1, 2, 7}, {8, 0, 0, 8}, {8, 4, 0, 9},  {8, 0, 4, 10}, {8, 4, 4, 11},
                        {12, 1, 0, 13}, {14, 1, 1, 15}, {6, 2, 0, 5}, {0, 0, 3, 2}};
  for (const Case& c : cases) EXPECT_EQ(ownChromaSlot(c.width, c.dx, c.dy), c.slot) << c.width << " " << c.dx << c.dy;
  EXPECT_EQ(ChromaInterpolateTable_H264_8u[0], &ownqxviChromaCopy2xN_H264_8u);
  EXPECT_EQ(ChromaInterpolateTable_H264_8u[7], &ownqxviChromaHorVer4xN_H264_8u);
  EXPECT_EQ(ChromaInterpolateTable_H264_8u[9], &ownqxviChromaHor8xN_H264_8u);
  EXPECT_EQ(ChromaInterpolateTable_H264_8u[10], &ownqxviChromaVer8xN_H264_8u);
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(ChromaInterpolateTable_H264_8u[12 + s], ChromaInterpolateTable_H264_8u[8 + s]) << s;
    EXPECT_EQ(ChromaInterpolateTable_H264_8u_scalar[12 + s], ChromaInterpolateTable_H264_8u_scalar[8 + s]) << s;
  }
}

// Both tables, every reachable slot, all 64 positions, heights 2..16, against
// the standard on the exact source area (guard page at either end, or a
// random alignment), with exact, wider, odd and negative steps.
TEST(ChromaKernels, EverySlotMatchesTheStandard) {
  QXV_SEEDED_RNG(rng);
  for (int slot = 0; slot < kSlots; ++slot)
    for (const auto& [dx, dy] : positionsOf(slot & 3))
      for (int h = 2; h <= 16; h += 2) {
        const int w = slotWidth(slot), rowBytes = w + (dx != 0);
        const int steps[] = {rowBytes, 16, 64, 37, -rowBytes, -16, -29};
        const int step = steps[rng.range(0, 6)];
        const int pick = static_cast<int>(rng.range(0, 2));
        const Placement pl = pick < 2 ? kGuardPlacements[pick] : Placement::aligned(static_cast<int>(rng.range(0, 63)));
        const GuardedPlane<uint8_t> src = sourceArea<uint8_t>(w, h, dx, dy, step, pl);
        if (rng.coin())
          src.fillRandom(rng, 0, 255);
        else
          src.fillExtremes(rng, 0, 255);
        const std::vector<uint8_t> want = expectedBlock(src, w, h, dx, dy);
        const std::string what = slotName(slot) + " dx " + std::to_string(dx) + " dy " + std::to_string(dy) +
                                 " height " + std::to_string(h) + " step " + std::to_string(step) + ", " +
                                 pl.describe();
        for (const auto* table : {&ChromaInterpolateTable_H264_8u, &ChromaInterpolateTable_H264_8u_scalar}) {
          const int dstStep = rng.coin() ? -w : w + static_cast<int>(rng.range(0, 9));
          GuardedPlane<uint8_t> out(w, h, dstStep, kGuardPlacements[rng.coin()]);
          out.fillRandom(rng, 0, 255);
          runKernel((*table)[slot], src.origin(), step, out.origin(), dstStep, dx, dy, h);
          EXPECT_TRUE(holds(out, want, what + (table == &ChromaInterpolateTable_H264_8u ? "" : " (twin)")));
        }
      }
}

// SIMD against the scalar twin over the twin harness: every step set, guard
// placement, alignment 0..15 and fill, at the exact source area.
TEST(ChromaKernels, EverySlotMatchesItsScalarTwin) {
  QXV_SEEDED_RNG(rng);
  for (int slot = 0; slot < kSlots; ++slot)
    for (int h : {2, 4, 6, 8, 16}) {
      const int w = slotWidth(slot), kind = slot & 3;
      const int dx = kind & 1 ? static_cast<int>(rng.range(1, 7)) : 0, dy = kind & 2 ? static_cast<int>(rng.range(1, 7)) : 0;
      const std::vector<qxvtest::TwinArg> args = {qxvtest::twinIn<uint8_t>(w + (dx != 0), h + (dy != 0)),
                                                  qxvtest::twinOut<uint8_t>(w, h)};
      auto call = [&](ownInterpolateKernel* k) {
        return [=](const qxvtest::TwinCall& c) { runKernel(k, c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), dx, dy, h); };
      };
      EXPECT_TRUE(qxvtest::SweepTwins(slotName(slot) + " dx " + std::to_string(dx) + " dy " + std::to_string(dy) +
                                          " height " + std::to_string(h),
                                      args, call(ChromaInterpolateTable_H264_8u_scalar[slot]),
                                      call(ChromaInterpolateTable_H264_8u[slot]), rng,
                                      qxvtest::TwinOptions{h == 8 ? qxvtest::Coverage::Full : qxvtest::Coverage::Quick,
                                                           {}, 0}));
    }
}

// The line test: the first row at every offset 0..63 of a 64-byte line (so
// both load paths run), with steps that keep every row at that offset and
// steps that do not, positive and negative; and rows of odd steps ending
// right at a guard page, which the aligned loads of the split path must not
// touch. Each at the heights that both paths unroll (2, 4, 8) and at a
// random one.
TEST(ChromaKernels, EverySourceAlignmentMatchesTheScalarTwin) {
  QXV_SEEDED_RNG(rng);
  const int steps[] = {64, 72, 80, 257, -64, -72, -257, 128, 61, -35};
  for (int slot = 0; slot < kSlots; ++slot)
    for (int align = 0; align < 64 + 8; ++align)
      for (const int h : {2, 4, 8, 2 * static_cast<int>(rng.range(1, 8))}) {
        const int w = slotWidth(slot), kind = slot & 3;
        const int dx = kind & 1 ? static_cast<int>(rng.range(1, 7)) : 0;
        const int dy = kind & 2 ? static_cast<int>(rng.range(1, 7)) : 0;
        const int step = steps[(align + slot) % 10];
        const Placement pl = align < 64 ? Placement::aligned(align) : kGuardPlacements[align & 1];
        const GuardedPlane<uint8_t> src = sourceArea<uint8_t>(w, h, dx, dy, step, pl);
        src.fillRandom(rng, 0, 255);
        GuardedPlane<uint8_t> want(w, h, w), got(w, h, w);
        runKernel(ChromaInterpolateTable_H264_8u_scalar[slot], src.origin(), step, want.origin(), w, dx, dy, h);
        runKernel(ChromaInterpolateTable_H264_8u[slot], src.origin(), step, got.origin(), w, dx, dy, h);
        EXPECT_TRUE(qxvtest::SamePlane(want, got))
            << slotName(slot) << " dx " << dx << " dy " << dy << ", source " << pl.describe() << ", step " << step
            << ", height " << h;
      }
}

// Hand-worked values at output (0, 0): the rounding of both forms, ties
// rounding up, and the largest weights; flat planes at every position.
TEST(ChromaInterpolate, BoundaryValues) {
  QXV_SEEDED_RNG(rng);
  struct Case {
    const char* what;
    int dx, dy;
    uint8_t a, b, c, d;  // S(0, 0), S(1, 0), S(0, 1), S(1, 1)
    int want;
  };
  const Case cases[] = {
      {"dx 4 between 10 and 21: (40 + 84 + 4) >> 3", 4, 0, 10, 21, 0, 0, 16},
      {"dx 4 between 0 and 1: the tie rounds up", 4, 0, 0, 1, 0, 0, 1},
      {"dx 3 between 0 and 1", 3, 0, 0, 1, 0, 0, 0},
      {"dy 4 between 10 and 21", 0, 4, 10, 0, 21, 0, 16},
      {"dy 7 between 255 and 0", 0, 7, 255, 0, 0, 0, 32},
      {"dx 2 dy 6 on 10, 20, 30, 40: (120 + 80 + 1080 + 480 + 32) >> 6", 2, 6, 10, 20, 30, 40, 28},
      {"dx 4 dy 4, A = 2: 32 + 32 is a tie, rounds up", 4, 4, 2, 0, 0, 0, 1},
      {"dx 4 dy 4, A = 1", 4, 4, 1, 0, 0, 0, 0},
      {"dx 7 dy 7, D = 255: (49 x 255 + 32) >> 6", 7, 7, 0, 0, 0, 255, 195},
      {"dx 1 dy 1, A = 255", 1, 1, 255, 0, 0, 0, 195},
      {"dx 7 dy 1 on 255s", 7, 1, 255, 255, 255, 255, 255},
  };
  for (const Case& c : cases)
    for (int w : {2, 4, 8})
      for (const auto* table : {&ChromaInterpolateTable_H264_8u, &ChromaInterpolateTable_H264_8u_scalar}) {
        const int slot = ownChromaSlot(w, c.dx, c.dy);
        GuardedPlane<uint8_t> src(w + 1, 5, 16), out(w, 4, w);
        src.fillRandom(rng, 0, 255);
        src.at(0, 0) = c.a, src.at(1, 0) = c.b, src.at(0, 1) = c.c, src.at(1, 1) = c.d;
        runKernel((*table)[slot], src.origin(), 16, out.origin(), w, c.dx, c.dy, 4);
        EXPECT_EQ(out.at(0, 0), c.want) << c.what << ", " << slotName(slot);
      }
  for (int v : {0, 1, 128, 255})
    for (int slot = 0; slot < kSlots; ++slot)
      for (const auto& [dx, dy] : positionsOf(slot & 3)) {
        const int w = slotWidth(slot);
        GuardedPlane<uint8_t> src(w + 1, 17, w + 1), out(w, 16, w);
        src.fill(static_cast<uint8_t>(v));
        runKernel(ChromaInterpolateTable_H264_8u[slot], src.origin(), w + 1, out.origin(), w, dx, dy, 16);
        EXPECT_TRUE(holds(out, std::vector<uint8_t>(w * 16, static_cast<uint8_t>(v)), slotName(slot)))
            << "flat " << v << " dx " << dx << " dy " << dy;
      }
}

// The plain entry serves every positive even height of widths 2, 4 and 8,
// at every position, with positive and negative steps.
TEST(ChromaInterpolate, PlainEntryServesEveryEvenHeight) {
  QXV_SEEDED_RNG(rng);
  for (int h : {2, 4, 6, 8, 10, 14, 16, 18, 34, 100})
    for (int w : {2, 4, 8})
      for (int kind = 0; kind < 4; ++kind) {
        const int dx = kind & 1 ? static_cast<int>(rng.range(1, 7)) : 0, dy = kind & 2 ? static_cast<int>(rng.range(1, 7)) : 0;
        const int step = rng.coin() ? 24 : -19;
        const GuardedPlane<uint8_t> src = sourceArea<uint8_t>(w, h, dx, dy, step, kGuardPlacements[kind & 1]);
        src.fillRandom(rng, 0, 255);
        GuardedPlane<uint8_t> out(w, h, -w - 3, kGuardPlacements[(kind >> 1) & 1]);
        out.fillRandom(rng, 0, 255);
        ASSERT_EQ(qxviInterpolateChroma_H264_8u_C1R(src.origin(), step, out.origin(), out.step(), dx, dy, {w, h}),
                  qxvStatusOk);
        EXPECT_TRUE(holds(out, expectedBlock(src, w, h, dx, dy),
                          std::to_string(w) + "x" + std::to_string(h) + " dx " + std::to_string(dx) + " dy " +
                              std::to_string(dy)));
      }
}

TEST(ChromaInterpolate, ChecksInOrder) {
  QXV_SEEDED_RNG(rng);
  const lumatest::EntryCase cases[] = {
      {"null source", true, false, 0, 0, 4, 4, qxvStatusMissingPointer},
      {"null destination", false, true, 0, 0, 4, 4, qxvStatusMissingPointer},
      {"null destination before a bad size and fraction", false, true, 9, 0, 16, 3, qxvStatusMissingPointer},
      {"dx 8", false, false, 8, 0, 4, 4, qxvStatusInvalidArgument},
      {"dx -1", false, false, -1, 0, 4, 4, qxvStatusInvalidArgument},
      {"dy 8", false, false, 0, 8, 4, 4, qxvStatusInvalidArgument},
      {"dx 9 with width 16: fractions first", false, false, 9, 0, 16, 4, qxvStatusInvalidArgument},
      {"width 16", false, false, 1, 0, 16, 4, qxvStatusBadDimensions},
      {"width 6", false, false, 1, 1, 6, 4, qxvStatusBadDimensions},
      {"width 12", false, false, 0, 1, 12, 4, qxvStatusBadDimensions},
      {"width 14", false, false, 0, 0, 14, 4, qxvStatusBadDimensions},
      {"width 0", false, false, 0, 0, 0, 4, qxvStatusBadDimensions},
      {"height 3", false, false, 0, 0, 4, 3, qxvStatusBadDimensions},
      {"height 0", false, false, 2, 2, 8, 0, qxvStatusBadDimensions},
      {"height -2", false, false, 2, 2, 8, -2, qxvStatusBadDimensions},
      {"2x8", false, false, 3, 3, 2, 8, qxvStatusOk},
      {"2x6", false, false, 3, 0, 2, 6, qxvStatusOk},
      {"8x2", false, false, 3, 5, 8, 2, qxvStatusOk},
      {"8x6", false, false, 0, 5, 8, 6, qxvStatusOk},
      {"4x16", false, false, 7, 7, 4, 16, qxvStatusOk},
      {"8x36", false, false, 1, 7, 8, 36, qxvStatusOk},
  };
  lumatest::expectStatuses(cases, rng, [](const uint8_t* s, uint8_t* d, const lumatest::EntryCase& c) {
    return qxviInterpolateChroma_H264_8u_C1R(s, 48, d, 16, c.dx, c.dy, {c.w, c.h});
  });
}

}  // namespace
