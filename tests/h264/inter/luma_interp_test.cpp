// 8-bit luma interpolation: the table layout, every reachable slot and its
// scalar twin against the standard's equations (8.4.2.2.1) at the exact
// source area, SIMD against twin over the twin harness and at every source
// alignment of a 64-byte line, hand-worked boundary values, the plain
// entry's bands and its check order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "h264/inter/luma_area.h"
#include "qxvmd.h"
#include "support/twins.h"

namespace {

using namespace lumatest;
using qxvtest::kGuardPlacements;

constexpr int kSlots = 48;  // widths 4, 8 and 16; slots 48-63 serve no valid width

int slotWidth(int slot) { return 4 << (slot >> 4); }

TEST(LumaTable, SlotLayout) {
  struct Case {
    int width, dx, dy, slot;
  };
  const Case cases[] = {{4, 0, 0, 0},   {4, 1, 0, 1},   {4, 0, 1, 4},   {4, 3, 3, 15},  {8, 0, 0, 16},
                        {8, 2, 1, 22},  {8, 1, 2, 25},  {16, 0, 0, 32}, {16, 2, 1, 38}, {16, 3, 2, 43},
                        {16, 3, 3, 47}, {24, 1, 0, 49}, {28, 0, 3, 60}, {12, 2, 2, 26}, {0, 2, 0, 2}};
  for (const Case& c : cases) EXPECT_EQ(ownLumaSlot(c.width, c.dx, c.dy), c.slot) << c.width << " " << c.dx << c.dy;
  EXPECT_EQ(LumaInterpolateTable_H264_8u[0], &ownqxviCopyLuma4xN_H264_8u);
  EXPECT_EQ(LumaInterpolateTable_H264_8u[16], &ownqxviCopyLuma8xN_H264_8u);
  EXPECT_EQ(LumaInterpolateTable_H264_8u[32], &ownqxviCopyLuma16xN_H264_8u);
  EXPECT_EQ(LumaInterpolateTable_H264_8u[6], &ownqxviInterpolateLuma4xN_21_H264_8u);
  for (int s = 0; s < 16; ++s) {
    EXPECT_EQ(LumaInterpolateTable_H264_8u[48 + s], LumaInterpolateTable_H264_8u[32 + s]) << s;
    EXPECT_EQ(LumaInterpolateTable_H264_8u_scalar[48 + s], LumaInterpolateTable_H264_8u_scalar[32 + s]) << s;
  }
}

// Both tables, every reachable slot and height, against the standard on the
// exact source area (guard page at either end, or random alignments), with
// positive, negative and odd steps.
TEST(LumaKernels, EverySlotMatchesTheStandard) {
  QXV_SEEDED_RNG(rng);
  for (int slot = 0; slot < kSlots; ++slot)
    for (int h = 4; h <= 16; h += 4)
      for (int rep = 0; rep < 4; ++rep) {
        const int w = slotWidth(slot), dx = slot & 3, dy = (slot >> 2) & 3;
        const int64_t steps[] = {w + 5, 64, 41, -(w + 5), -48, -37};
        const int64_t step = steps[rng.range(0, 5)];
        const int32_t dstStep = rep & 1 ? -w : w + static_cast<int32_t>(rng.range(0, 20));
        const Placement pl = rep < 2 ? kGuardPlacements[rep] : Placement::aligned(static_cast<int>(rng.range(0, 63)));
        SourceArea area(w, h, dx, dy, step, pl);
        area.fill(rng, rep == 3 ? Fill::Extreme : Fill::Random);
        const std::vector<uint8_t> want = expectedBlock(area, w, h, dx, dy);
        const std::string what = slotName(slot) + " height " + std::to_string(h) + " step " + std::to_string(step) +
                                 ", " + pl.describe();
        for (const auto* table : {&LumaInterpolateTable_H264_8u, &LumaInterpolateTable_H264_8u_scalar}) {
          GuardedPlane<uint8_t> out(w, h, dstStep, kGuardPlacements[rep & 1]);
          out.fillRandom(rng, 0, 255);
          runKernel((*table)[slot], area.src(), step, out.origin(), dstStep, h);
          EXPECT_TRUE(holds(out, want, what + (table == &LumaInterpolateTable_H264_8u ? "" : " (twin)")));
        }
      }
}

// SIMD against the scalar twin over the twin harness: every step set, guard
// placement, alignment 0..15 and fill, at the rectangle of the position.
TEST(LumaKernels, EverySlotMatchesItsScalarTwin) {
  QXV_SEEDED_RNG(rng);
  for (int slot = 0; slot < kSlots; ++slot)
    for (int h = 4; h <= 16; h += 4) {
      const int w = slotWidth(slot), fx = (slot & 3) != 0, fy = ((slot >> 2) & 3) != 0;
      const std::vector<qxvtest::TwinArg> args = {qxvtest::twinIn<uint8_t>(w + 5 * fx, h + 5 * fy),
                                                  qxvtest::twinOut<uint8_t>(w, h)};
      auto call = [&](ownInterpolateKernel* k) {
        return [=](const qxvtest::TwinCall& c) {
          runKernel(k, c.p<uint8_t>(0) + 2 * fy * c.s(0) + 2 * fx, c.s(0), c.p<uint8_t>(1), c.s(1), h);
        };
      };
      EXPECT_TRUE(qxvtest::SweepTwins(slotName(slot) + " height " + std::to_string(h), args,
                                      call(LumaInterpolateTable_H264_8u_scalar[slot]),
                                      call(LumaInterpolateTable_H264_8u[slot]), rng,
                                      qxvtest::TwinOptions{h == 8 ? qxvtest::Coverage::Full : qxvtest::Coverage::Quick,
                                                           {}, 0}));
    }
}

// The line tests: the first row at every offset 0..63 of a 64-byte line
// (so the direct path runs, and the line-crossing paths: aligned words for
// the steps that are multiples of 16, the copy for the others), with steps
// that keep every row at that offset and steps that do not, positive and
// negative, at the exact source area.
TEST(LumaKernels, EverySourceAlignmentMatchesTheScalarTwin) {
  QXV_SEEDED_RNG(rng);
  const int64_t steps[] = {64, 72, 80, 257, -64, -72, -257, 128};
  for (int slot = 0; slot < kSlots; ++slot)
    for (int align = 0; align < 64; ++align)
      for (int k = 0; k < 2; ++k) {
        const int w = slotWidth(slot), dx = slot & 3, dy = (slot >> 2) & 3;
        const int h = 4 << ((align + k) % 3);
        const int64_t step = steps[(align + slot + 4 * k) % 8];
        SourceArea area(w, h, dx, dy, step, Placement::aligned(align));
        area.fill(rng, Fill::Random);
        GuardedPlane<uint8_t> want(w, h, w), got(w, h, w);
        runKernel(LumaInterpolateTable_H264_8u_scalar[slot], area.src(), step, want.origin(), w, h);
        runKernel(LumaInterpolateTable_H264_8u[slot], area.src(), step, got.origin(), w, h);
        EXPECT_TRUE(qxvtest::SamePlane(want, got))
            << slotName(slot) << " source at " << align << " mod 64, step " << step << ", height " << h;
      }
}

// Hand-worked values: flat planes, the half-sample clip at both ends, the
// quarter average of a clipped half sample, and the centre values whose
// 16-bit intermediate saturates.
TEST(LumaInterpolate, BoundaryValues) {
  QXV_SEEDED_RNG(rng);
  struct Row {
    uint8_t s[6];  // columns -2 .. 3 of the row
  };
  const Row up = {{0, 0, 200, 255, 0, 0}};        // b1 = 9100: b = 284 before the clip
  const Row low = {{255, 255, 0, 0, 255, 255}};   // b1 = -2040: b = -64 before the clip
  const Row hi42 = {{255, 0, 255, 255, 0, 255}};  // b1 = 42 x 255
  const Row lo10 = {{0, 255, 0, 0, 255, 0}};      // b1 = -10 x 255
  struct Case {
    const char* what;
    int dx, dy;
    Row rows[6];  // rows -2 .. 3 (a horizontal case uses row 0 only)
    int want;     // output (0, 0)
  };
  const Case cases[] = {
      {"b clips 284 to 255", 2, 0, {{}, {}, up, {}, {}, {}}, 255},
      {"a averages G = 200 with the clipped 255", 1, 0, {{}, {}, up, {}, {}, {}}, 228},
      {"c averages H = 255 with 255", 3, 0, {{}, {}, up, {}, {}, {}}, 255},
      {"b clips -64 to 0", 2, 0, {{}, {}, low, {}, {}, {}}, 0},
      {"a averages G = 0 with the clipped 0", 1, 0, {{}, {}, low, {}, {}, {}}, 0},
      {"j of b1 = 42, -10, 42, 42, -10, 42 (x 255)", 2, 2, {hi42, lo10, hi42, hi42, lo10, hi42}, 255},
      {"f", 2, 1, {hi42, lo10, hi42, hi42, lo10, hi42}, 255},
      {"q", 2, 3, {hi42, lo10, hi42, hi42, lo10, hi42}, 255},
      {"i", 1, 2, {hi42, lo10, hi42, hi42, lo10, hi42}, 255},
      {"k", 3, 2, {hi42, lo10, hi42, hi42, lo10, hi42}, 255},
      {"j of the negated arrangement", 2, 2, {lo10, hi42, lo10, lo10, hi42, lo10}, 0},
      {"f, negated", 2, 1, {lo10, hi42, lo10, lo10, hi42, lo10}, 0},
      {"q, negated", 2, 3, {lo10, hi42, lo10, lo10, hi42, lo10}, 0},
      {"i, negated", 1, 2, {lo10, hi42, lo10, lo10, hi42, lo10}, 0},
      {"k, negated", 3, 2, {lo10, hi42, lo10, lo10, hi42, lo10}, 0},
  };
  for (const Case& c : cases)
    for (int slot : {ownLumaSlot(4, c.dx, c.dy), ownLumaSlot(8, c.dx, c.dy), ownLumaSlot(16, c.dx, c.dy)})
      for (const auto* table : {&LumaInterpolateTable_H264_8u, &LumaInterpolateTable_H264_8u_scalar}) {
        const int w = slotWidth(slot), h = 4;
        GuardedPlane<uint8_t> src(w + 5, h + 5, 32);
        src.fillRandom(rng, 0, 255);
        for (int r = 0; r < 6; ++r)
          for (int k = 0; k < 6; ++k) src.at(k, r) = c.dy || r == 2 ? c.rows[r].s[k] : src.at(k, r);
        GuardedPlane<uint8_t> out(w, h, w);
        runKernel((*table)[slot], src.row(2) + 2, 32, out.origin(), w, h);
        EXPECT_EQ(out.at(0, 0), c.want) << c.what << ", " << slotName(slot);
      }
  // A flat plane predicts its value at every position.
  for (int v : {0, 77, 255})
    for (int slot = 0; slot < kSlots; ++slot) {
      const int w = slotWidth(slot);
      GuardedPlane<uint8_t> src(w + 5, 21, w + 5), out(w, 16, w);
      src.fill(static_cast<uint8_t>(v));
      runKernel(LumaInterpolateTable_H264_8u[slot], src.row(2) + 2, w + 5, out.origin(), w, 16);
      EXPECT_TRUE(holds(out, std::vector<uint8_t>(w * 16, static_cast<uint8_t>(v)), slotName(slot)))
          << "flat " << v;
    }
}

// The plain entry: any positive multiple of 4 rows (in bands of 16), every
// width and position, positive and negative steps.
TEST(LumaInterpolate, PlainEntryServesEveryHeight) {
  QXV_SEEDED_RNG(rng);
  for (int h : {4, 12, 16, 20, 28, 36, 64})
    for (int w : {4, 8, 16})
      for (int pos = 0; pos < 16; ++pos) {
        const int dx = pos & 3, dy = pos >> 2;
        const int64_t step = rng.coin() ? 48 : -40;
        SourceArea area(w, h, dx, dy, step, kGuardPlacements[pos & 1]);
        area.fill(rng, Fill::Random);
        GuardedPlane<uint8_t> out(w, h, -w - 3, kGuardPlacements[(pos >> 1) & 1]);
        out.fillRandom(rng, 0, 255);
        ASSERT_EQ(qxviInterpolateLuma_H264_8u_C1R(area.src(), static_cast<int32_t>(step), out.origin(), out.step(), dx,
                                                  dy, {w, h}),
                  qxvStatusOk);
        EXPECT_TRUE(holds(out, expectedBlock(area, w, h, dx, dy),
                          std::to_string(w) + "x" + std::to_string(h) + " dx " + std::to_string(dx) + " dy " +
                              std::to_string(dy)));
      }
}

TEST(LumaInterpolate, ChecksInOrder) {
  QXV_SEEDED_RNG(rng);
  const EntryCase cases[] = {
      {"null source", true, false, 0, 0, 4, 4, qxvStatusMissingPointer},
      {"null destination", false, true, 0, 0, 4, 4, qxvStatusMissingPointer},
      {"null source before a bad size and fraction", true, false, 9, 0, 6, 3, qxvStatusMissingPointer},
      {"dx 4", false, false, 4, 0, 4, 4, qxvStatusInvalidArgument},
      {"dy -1", false, false, 0, -1, 4, 4, qxvStatusInvalidArgument},
      {"fraction before size", false, false, 0, 7, 6, 0, qxvStatusInvalidArgument},
      {"width 6", false, false, 0, 0, 6, 4, qxvStatusBadDimensions},
      {"width 32", false, false, 1, 1, 32, 4, qxvStatusBadDimensions},
      {"width 12 (passes a bit test, no kernel serves it)", false, false, 1, 0, 12, 4, qxvStatusBadDimensions},
      {"width 0", false, false, 0, 0, 0, 4, qxvStatusBadDimensions},
      {"width 24", false, false, 2, 2, 24, 4, qxvStatusBadDimensions},
      {"height 0", false, false, 2, 2, 8, 0, qxvStatusBadDimensions},
      {"height -4", false, false, 2, 2, 8, -4, qxvStatusBadDimensions},
      {"height 6", false, false, 2, 2, 8, 6, qxvStatusBadDimensions},
      {"height 12", false, false, 2, 2, 8, 12, qxvStatusOk},
      {"16x16", false, false, 3, 3, 16, 16, qxvStatusOk},
      {"16x36 (two bands)", false, false, 1, 2, 16, 36, qxvStatusOk},
  };
  expectStatuses(cases, rng, [](const uint8_t* s, uint8_t* d, const EntryCase& c) {
    return qxviInterpolateLuma_H264_8u_C1R(s, 48, d, 16, c.dx, c.dy, {c.w, c.h});
  });
}

}  // namespace
