// 16-bit luma interpolation: both tables, every slot against the standard's
// equations (8.4.2.2.1) at bit depths 10, 14 and 16 on the exact source area
// in guarded memory; every entry equal to its 8-bit twin on 8-bit samples at
// bit depth 8; the top- and bottom-edge entries against the standard over
// the picture with its rows clamped; the block entry against the standard
// over the clamped picture; the bit-depth bound; check orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "h264/inter/interp16.h"
#include "h264/inter/interp16_area.h"
#include "qxvmd.h"
#include "support/compare.h"
#include "support/guarded.h"
#include "support/h264_inter_ref.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using qxvtest::GuardedPlane;
using qxvtest::kGuardPlacements;
using qxvtest::Placement;
using qxvtest::Rng;
namespace ref = qxvtest::h264inter;
using namespace interp16test;

// The (w + 5 fx) x (h + 5 fy) rectangle a block at fraction (dx, dy) reads;
// the block's top-left sample is at (2 fx, 2 fy).
struct Area {
  Area(int w, int h, int dx, int dy, int stepSamples, Placement pl)
      : fx(dx != 0), fy(dy != 0), plane(w + 5 * fx, h + 5 * fy, 2 * stepSamples, pl) {}
  const uint16_t* block() const { return plane.row(2 * fy) + 2 * fx; }
  int fx, fy;
  Plane16 plane;
};

std::vector<uint16_t> standard(const ref::Sampler& s, int w, int h, int dx, int dy, int bitDepth) {
  std::vector<uint16_t> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.push_back(static_cast<uint16_t>(ref::lumaSample(s, x, y, dx, dy, bitDepth)));
  return out;
}

TEST(Luma16Tables, SlotLayout) {
  EXPECT_EQ(ownLumaSlot16(0, 1), 1);
  EXPECT_EQ(ownLumaSlot16(1, 0), 4);
  EXPECT_EQ(ownLumaSlot16(3, 2), 14);
  EXPECT_EQ(ownLumaBlockSlot16(0, 1), 4);
  EXPECT_EQ(ownLumaBlockSlot16(3, 0), 3);
  EXPECT_EQ(LumaInterpolateTable_H264_16u[1], (&ownqxviInterpolateLuma_H264_16u<0, 1>));
  EXPECT_EQ(LumaInterpolateTable_H264_16u[9], (&ownqxviInterpolateLuma_H264_16u<2, 1>));
  EXPECT_EQ(LumaBlockInterpolateTable_H264_16u[1], (&ownqxviInterpolateLumaBlock_H264_16u<1, 0>));
  EXPECT_EQ(LumaBlockInterpolateTable_H264_16u[6], (&ownqxviInterpolateLumaBlock_H264_16u<2, 1>));
}

// Every slot of both tables, every size, against the standard; random and
// extreme samples of the bit depth, exact, wider and negative steps.
TEST(Luma16Kernels, EverySlotMatchesTheStandard) {
  QXV_SEEDED_RNG(rng);
  for (int bitDepth : {10, 14, 16})
    for (int slot = 0; slot < 16; ++slot)
      for (int w : {4, 8, 16})
        for (int h : {4, 8, 16}) {
          const int maxValue = (1 << bitDepth) - 1;
          for (int variant = 0; variant < 4; ++variant) {
            // Plain table: slot 4 dx + dy; block table: slot 4 dy + dx;
            // each live (variant < 2) and twin.
            const int table = variant & 1;
            const bool twin = variant >= 2;
            const int dx = table == 0 ? slot >> 2 : slot & 3, dy = table == 0 ? slot & 3 : slot >> 2;
            const int rowSamples = w + 5 * (dx != 0);
            const int stepChoices[] = {rowSamples, rowSamples + 7, -rowSamples, -rowSamples - 3};
            const int step = stepChoices[rng.range(0, 3)];
            Area area(w, h, dx, dy, step, kGuardPlacements[rng.coin()]);
            if (rng.coin())
              area.plane.fillRandom(rng, 0, static_cast<uint16_t>(maxValue));
            else
              area.plane.fillExtremes(rng, 0, static_cast<uint16_t>(maxValue));
            const int dstStep = rng.coin() ? w + 3 : -w;
            Plane16 out(w, h, 2 * dstStep, kGuardPlacements[rng.coin()]);
            out.fillRandom(rng, 0, 65535);
            if (table == 0) {
              (twin ? LumaInterpolateTable_H264_16u_scalar : LumaInterpolateTable_H264_16u)[slot](
                  area.block(), out.origin(), step, dstStep, w, h, bitDepth);
            } else {
              InterpolateKernelArgs16_H264 a;
              a.src = area.block();
              a.srcStep = step;
              a.dst = out.origin();
              a.dstStep = dstStep;
              a.width = w;
              a.height = h;
              a.bitDepth = bitDepth;
              (twin ? LumaBlockInterpolateTable_H264_16u_scalar : LumaBlockInterpolateTable_H264_16u)[slot](&a);
            }
            const ref::Sampler s = [&](int x, int y) { return int{area.block()[y * static_cast<ptrdiff_t>(step) + x]}; };
            EXPECT_TRUE(holds(out, standard(s, w, h, dx, dy, bitDepth),
                              (table ? "block table slot " : "plain table slot ") + std::to_string(slot) +
                                  (twin ? " (twin) " : " ") + posName(w, h, dx, dy) + " depth " +
                                  std::to_string(bitDepth)));
          }
        }
}

// The twin sweep of slot `slot` on a w x h block at the exact source area,
// samples up to maxValue.
bool sweepLumaTwins(qxvtest::Rng& rng, int slot, int w, int h, int bitDepth, int maxValue, qxvtest::Coverage coverage,
                    const std::string& note) {
  const int dx = slot >> 2, dy = slot & 3, fx = dx != 0, fy = dy != 0;
  const std::vector<qxvtest::TwinArg> args = {
      qxvtest::twinIn<uint16_t>(w + 5 * fx, h + 5 * fy).elementSteps().values(0, maxValue),
      qxvtest::twinOut<uint16_t>(w, h).elementSteps()};
  auto call = [&](ownLumaKernel16* k) {
    return [=](const qxvtest::TwinCall& c) {
      k(c.p<uint16_t>(0) + 2 * fy * c.s(0) + 2 * fx, c.p<uint16_t>(1), c.s(0), c.s(1), w, h, bitDepth);
    };
  };
  return qxvtest::SweepTwins(
      "slot " + std::to_string(slot) + " " + posName(w, h, dx, dy) + " depth " + std::to_string(bitDepth) + note, args,
      call(LumaInterpolateTable_H264_16u_scalar[slot]), call(LumaInterpolateTable_H264_16u[slot]), rng,
      qxvtest::TwinOptions{coverage, {}, 0});
}

// SSSE3 against the scalar twin over the twin harness: every step set,
// placement and fill (samples up to 65535), at the exact source area.
TEST(Luma16Kernels, EverySlotMatchesItsScalarTwin) {
  QXV_SEEDED_RNG(rng);
  for (int slot = 0; slot < 16; ++slot)
    for (int w : {4, 8, 16})
      for (int h : {4, 8, 16})
        EXPECT_TRUE(sweepLumaTwins(rng, slot, w, h, (slot + w + h) % 2 ? 10 : 16, 65535,
                                   w == 8 && h == 8 ? qxvtest::Coverage::Full : qxvtest::Coverage::Quick, ""));
}

// Bit depths up to 10 take 16-bit lanes, exact for samples up to 1023: the
// twin sweep at depths 10 and 9 with samples of the depth (the extreme and
// opposed fills put the intermediates at their bounds).
TEST(Luma16Kernels, SixteenBitLanesMatchTheTwinAtTheirBound) {
  QXV_SEEDED_RNG(rng);
  for (int slot = 0; slot < 16; ++slot)
    for (int w : {4, 8, 16})
      for (int h : {4, 8, 16}) {
        const int bitDepth = (slot + w + h) % 3 ? 10 : 9;
        EXPECT_TRUE(sweepLumaTwins(rng, slot, w, h, bitDepth, (1 << bitDepth) - 1, qxvtest::Coverage::Quick,
                                   ", samples of the depth"));
      }
}

// The kernels' other shapes (widths that are multiples of 4, any height up
// to 16; odd heights leave a last row out of the kernels' row pairs): the
// twin sweep at depth 10 with samples of the depth (16-bit lanes) and at
// depth 16 (32-bit lanes).
TEST(Luma16Kernels, OtherShapesMatchTheTwin) {
  QXV_SEEDED_RNG(rng);
  for (int slot = 0; slot < 16; ++slot)
    for (const auto& [w, h] : {std::pair{4, 1}, std::pair{4, 3}, std::pair{4, 6}, std::pair{8, 5}, std::pair{12, 4},
                               std::pair{12, 7}, std::pair{16, 2}})
      for (const int bitDepth : {10, 16})
        EXPECT_TRUE(sweepLumaTwins(rng, slot, w, h, bitDepth, (1 << bitDepth) - 1, qxvtest::Coverage::Quick, ""));
}

// A single sample above 1023 anywhere in the read area of a depth-10 block
// (the others at 0 or 1023) leaves the 16-bit lanes: the result is the
// twin's.
TEST(Luma16Kernels, OneSampleAboveTheBoundGivesTheTwinsResult) {
  QXV_SEEDED_RNG(rng);
  for (int slot = 1; slot < 16; ++slot)
    for (const int w : {4, 8, 16}) {
      const int h = w == 16 ? 8 : 4, dx = slot >> 2, dy = slot & 3, fx = dx != 0, fy = dy != 0;
      const int aw = w + 5 * fx, ah = h + 5 * fy;
      Plane16 area(aw, ah, 2 * aw), got(w, h, 2 * w), want(w, h, 2 * w);
      for (int y = 0; y < ah; ++y)
        for (int x = 0; x < aw; ++x) {
          area.fillExtremes(rng, 0, 1023);
          area.at(x, y) = static_cast<uint16_t>(rng.range(1024, 65535));
          const uint16_t* block = area.row(2 * fy) + 2 * fx;
          LumaInterpolateTable_H264_16u[slot](block, got.origin(), aw, w, w, h, 10);
          LumaInterpolateTable_H264_16u_scalar[slot](block, want.origin(), aw, w, w, h, 10);
          ASSERT_EQ(got.snapshot(), want.snapshot())
              << "slot " << slot << " " << posName(w, h, dx, dy) << ", sample " << area.at(x, y) << " at (" << x
              << ", " << y << ") of the read area";
        }
    }
}

// Hand-worked values: a flat plane of the largest sample at every position;
// half samples above the largest sample clip to it, below 0 to 0; the bit
// depth taken as 1 .. 16.
TEST(Luma16Interpolate, ClipsToTheBitDepth) {
  QXV_SEEDED_RNG(rng);
  for (int pos = 0; pos < 16; ++pos) {
    Plane16 src(21, 21, 42), out(16, 16, 32);
    src.fill(16383);
    const qxvInterpParams16 p{src.row(2) + 2, 21, out.origin(), 16, pos & 3, pos >> 2, {16, 16}, 14};
    ASSERT_EQ(qxviInterpolateLuma_H264_16u_C1R(&p), qxvStatusOk);
    EXPECT_EQ(out.snapshot(), std::vector<uint16_t>(256, 16383)) << pos;
  }
  struct Case {
    const char* what;
    int bitDepth;
    uint16_t s[6];  // columns -2 .. 3 of row 0
    int want;       // b at (0, 0)
  };
  const Case cases[] = {
      {"0, 0, 1000, 1000, 0, 0 at depth 10: 1250 clips to 1023", 10, {0, 0, 1000, 1000, 0, 0}, 1023},
      {"the same at depth 12", 12, {0, 0, 1000, 1000, 0, 0}, 1250},
      {"1000, 1000, 0, 0, 1000, 1000: -250 clips to 0", 10, {1000, 1000, 0, 0, 1000, 1000}, 0},
      {"depth 0 taken as 1", 0, {0, 0, 1, 1, 0, 0}, 1},
      {"depth -7 taken as 1", -7, {0, 0, 1, 1, 0, 0}, 1},
      {"depth 17 taken as 16: 40 x 65535 / 32 clips to 65535", 17, {0, 0, 65535, 65535, 0, 0}, 65535},
      {"depth 40 taken as 16", 40, {0, 0, 40000, 40000, 0, 0}, 50000},
  };
  for (const Case& c : cases) {
    Plane16 src(9, 1, 18), out(4, 4, 8);
    src.fillRandom(rng, 0, 1);
    for (int k = 0; k < 6; ++k) src.at(k, 0) = c.s[k];
    LumaInterpolateTable_H264_16u[ownLumaSlot16(2, 0)](src.origin() + 2, out.origin(), 0, 4, 4, 4, c.bitDepth);
    EXPECT_EQ(out.at(0, 0), c.want) << c.what;
  }
}

// At bit depth 8 every entry equals its 8-bit twin: plain, Top, Bottom and
// block, every position, size and edge placement.
TEST(Luma16Interpolate, EqualsThe8BitEntriesAtDepth8) {
  QXV_SEEDED_RNG(rng);
  constexpr int kW = 40, kH = 40;
  GuardedPlane<uint8_t> pic8(kW, kH, kW);
  pic8.fillRandom(rng, 0, 255);
  Plane16 pic16(kW, kH, 2 * kW);
  widen(pic8, pic16);
  for (int w : {4, 8, 16})
    for (int h : {4, 8, 16})
      for (int pos = 0; pos < 16; ++pos) {
        const int dx = pos & 3, dy = pos >> 2;
        const std::string what = posName(w, h, dx, dy);
        GuardedPlane<uint8_t> out8(w, h, w);
        Plane16 out16(w, h, 2 * w);
        const uint8_t* s8 = pic8.row(12) + 12;
        const uint16_t* s16 = pic16.row(12) + 12;
        const qxvInterpParams16 p{s16, kW, out16.origin(), w, dx, dy, {w, h}, 8};
        if (w + h != 20) {
          ASSERT_EQ(qxviInterpolateLuma_H264_8u_C1R(s8, kW, out8.origin(), w, dx, dy, {w, h}), qxvStatusOk);
          ASSERT_EQ(qxviInterpolateLuma_H264_16u_C1R(&p), qxvStatusOk);
          EXPECT_TRUE(same8(out8, out16, what + " plain"));
          const int outPixels = static_cast<int>(rng.range(-3, h + 3));
          ASSERT_EQ(qxviInterpolateLumaTop_H264_8u_C1R(s8, kW, out8.origin(), w, dx, dy, outPixels, {w, h}),
                    qxvStatusOk);
          ASSERT_EQ(qxviInterpolateLumaTop_H264_16u_C1R(&p, outPixels), qxvStatusOk);
          EXPECT_TRUE(same8(out8, out16, what + " top, outPixels " + std::to_string(outPixels)));
          ASSERT_EQ(qxviInterpolateLumaBottom_H264_8u_C1R(s8, kW, out8.origin(), w, dx, dy, outPixels, {w, h}),
                    qxvStatusOk);
          ASSERT_EQ(qxviInterpolateLumaBottom_H264_16u_C1R(&p, outPixels), qxvStatusOk);
          EXPECT_TRUE(same8(out8, out16, what + " bottom, outPixels " + std::to_string(outPixels)));
        }
        // Block entries on a 24 x 20 frame inside the picture: positions in
        // and around it, every fraction.
        qxvInterpBlockParams b8{};
        b8.refPlane[0] = pic8.origin();
        b8.refStep = kW;
        b8.dstPlane[0] = out8.origin();
        b8.dstStep = w;
        b8.frameSize = {24, 20};
        b8.blockSize = {w, h};
        b8.blockPos = {static_cast<int>(rng.range(-8, 24)), static_cast<int>(rng.range(-8, 20))};
        b8.mv.x = static_cast<int>(rng.range(-40, 40)) * 4 + dx;
        b8.mv.y = static_cast<int>(rng.range(-40, 40)) * 4 + dy;
        qxvInterpBlockParams16 b16{};
        b16.refPlane[0] = pic16.origin();
        b16.refStep = kW;
        b16.dstPlane[0] = out16.origin();
        b16.dstStep = w;
        b16.frameSize = b8.frameSize;
        b16.blockSize = b8.blockSize;
        b16.blockPos = b8.blockPos;
        b16.mv.x = b8.mv.x;
        b16.mv.y = b8.mv.y;
        b16.bitDepth = 8;
        ASSERT_EQ(qxviInterpolateLumaBlock_H264_8u_P1R(&b8), qxvStatusOk);
        ASSERT_EQ(qxviInterpolateLumaBlock_H264_16u_P1R(&b16), qxvStatusOk);
        EXPECT_TRUE(same8(out8, out16, what + " block at (" + std::to_string(b8.blockPos.x) + ", " +
                                           std::to_string(b8.blockPos.y) + ") mv (" + std::to_string(b8.mv.x) + ", " +
                                           std::to_string(b8.mv.y) + ")"));
      }
}

// Top and Bottom at depth 10: the picture's rows only, a guard page right
// before its first row (Top) or after its last row (Bottom), against the
// standard over the rows clamped to the picture.
void checkEdge(bool top, Rng& rng) {
  const auto entry = top ? qxviInterpolateLumaTop_H264_16u_C1R : qxviInterpolateLumaBottom_H264_16u_C1R;
  constexpr int kCols = 22;
  for (int w : {4, 8, 16})
    for (int h : {4, 8, 16})
      for (int pos = 0; pos < 16; ++pos) {
        if (w + h == 20) continue;
        const int dx = pos & 3, dy = pos >> 2, rows = h + 12;
        Plane16 pic(kCols, rows, 2 * (kCols + 1), top ? Placement::guardBefore() : Placement::guardAfter());
        pic.fillRandom(rng, 0, 1023);
        Plane16 out(w, h, 2 * (w + 2));
        for (int outPixels = -7; outPixels <= h + 5; outPixels += 2) {
          const int y0 = top ? -outPixels : rows - h + outPixels;
          const std::string what = std::string(top ? "Top " : "Bottom ") + posName(w, h, dx, dy) + " outPixels " +
                                   std::to_string(outPixels);
          const qxvInterpParams16 p{pic.origin() + y0 * static_cast<ptrdiff_t>(steps(pic)) + 2, steps(pic),
                                    out.origin(), w + 2, dx, dy, {w, h}, 10};
          ASSERT_EQ(entry(&p, outPixels), qxvStatusOk) << what;
          const ref::Sampler s = [&](int x, int y) { return int{pic.at(2 + x, std::clamp(y0 + y, 0, rows - 1))}; };
          EXPECT_TRUE(holds(out, standard(s, w, h, dx, dy, 10), what));
        }
      }
}

TEST(Luma16EdgeRows, TopMatchesTheStandardOverClampedRows) {
  QXV_SEEDED_RNG(rng);
  checkEdge(true, rng);
}

TEST(Luma16EdgeRows, BottomMatchesTheStandardOverClampedRows) {
  QXV_SEEDED_RNG(rng);
  checkEdge(false, rng);
}

// The block entry at depth 14 on frames in guarded memory against the
// standard over the clamped picture.
TEST(Luma16Block, MatchesTheStandardOverTheClampedPicture) {
  QXV_SEEDED_RNG(rng);
  const qxvRegionSize frames[] = {{32, 24}, {16, 16}, {7, 5}, {1, 1}, {40, 2}};
  const qxvRegionSize sizes[] = {{4, 4}, {4, 16}, {16, 4}, {8, 12}, {16, 16}, {8, 8}};
  int n = 0;
  for (const qxvRegionSize fs : frames) {
    Plane16 frame(fs.width, fs.height, 2 * (fs.width + (n & 3)), kGuardPlacements[n & 1]);
    frame.fillExtremes(rng, 0, 16383);
    for (int k = 0; k < fs.width * fs.height / 3; ++k)
      frame.at(static_cast<int>(rng.range(0, fs.width - 1)), static_cast<int>(rng.range(0, fs.height - 1))) =
          rng.value<uint16_t>(0, 16383);
    for (const qxvRegionSize bs : sizes)
      for (int rep = 0; rep < 20; ++rep, ++n) {
        const int dstStep = n & 2 ? -bs.width : bs.width + 1;
        Plane16 out(bs.width, bs.height, 2 * dstStep, kGuardPlacements[rng.coin()]);
        qxvInterpBlockParams16 p{};
        p.refPlane[0] = frame.origin();
        p.refStep = steps(frame);
        p.dstPlane[0] = out.origin();
        p.dstStep = dstStep;
        p.frameSize = fs;
        p.blockSize = bs;
        p.blockPos = {static_cast<int>(rng.range(-10, fs.width + 4)), static_cast<int>(rng.range(-10, fs.height + 4))};
        p.mv.x = rep == 0 ? -1 : static_cast<int>(rng.range(-100, 100));
        p.mv.y = rep == 0 ? 0 : static_cast<int>(rng.range(-100, 100));
        p.bitDepth = 14;
        const std::string what = std::to_string(bs.width) + "x" + std::to_string(bs.height) + " at (" +
                                 std::to_string(p.blockPos.x) + ", " + std::to_string(p.blockPos.y) + ") mv (" +
                                 std::to_string(p.mv.x) + ", " + std::to_string(p.mv.y) + ") in " +
                                 std::to_string(fs.width) + "x" + std::to_string(fs.height);
        ASSERT_EQ(qxviInterpolateLumaBlock_H264_16u_P1R(&p), qxvStatusOk) << what;
        const std::vector<int> want = ref::lumaBlockSamples(ref::clampedPicture(frame.origin(), steps(frame),
                                                                                fs.width, fs.height),
                                                            p.blockPos.x, p.blockPos.y, p.mv.x, p.mv.y, bs.width,
                                                            bs.height, 14);
        EXPECT_TRUE(holds(out, std::vector<uint16_t>(want.begin(), want.end()), what));
      }
  }
  // A zero vector copies at blockPos when the block lies inside the frame
  // (touching its right and bottom edges here).
  Plane16 plane(20, 20, 40), out(8, 8, 16);
  plane.fillRandom(rng, 0, 65535);
  qxvInterpBlockParams16 p{};
  p.refPlane[0] = plane.origin();
  p.refStep = 20;
  p.dstPlane[0] = out.origin();
  p.dstStep = 8;
  p.frameSize = {13, 11};
  p.blockSize = {8, 8};
  p.blockPos = {5, 3};
  p.bitDepth = 1;  // no clip on the copy
  ASSERT_EQ(qxviInterpolateLumaBlock_H264_16u_P1R(&p), qxvStatusOk);
  EXPECT_TRUE(qxvtest::SamePlane(plane.row(3) + 5, 40, out.origin(), 16, 8, 8));
}

TEST(Luma16Interpolate, ChecksInOrder) {
  QXV_SEEDED_RNG(rng);
  const ParamsCase cases[] = {
      {"null record", true, false, false, 40, 16, 0, 0, 8, 8, qxvStatusMissingPointer},
      {"null source", false, true, false, 40, 16, 0, 0, 8, 8, qxvStatusMissingPointer},
      {"null destination before a bad step", false, false, true, 2, 16, 0, 0, 8, 8, qxvStatusMissingPointer},
      {"source step below the width", false, false, false, 15, 16, 0, 0, 16, 16, qxvStatusBadRowStep},
      {"destination step below the width", false, false, false, 40, 7, 0, 0, 8, 8, qxvStatusBadRowStep},
      {"negative step", false, false, false, -40, 16, 0, 0, 8, 8, qxvStatusBadRowStep},
      {"bad step before a bad fraction", false, false, false, 40, 3, 4, 0, 4, 4, qxvStatusBadRowStep},
      {"dx 4", false, false, false, 40, 16, 4, 0, 8, 8, qxvStatusInvalidArgument},
      {"dy -1 before a bad size", false, false, false, 40, 16, 0, -1, 6, 8, qxvStatusInvalidArgument},
      {"width 6", false, false, false, 40, 16, 0, 0, 6, 8, qxvStatusBadDimensions},
      {"height 12", false, false, false, 40, 16, 1, 1, 8, 12, qxvStatusBadDimensions},
      {"height 0", false, false, false, 40, 16, 1, 1, 8, 0, qxvStatusBadDimensions},
      {"4x16", false, false, false, 40, 16, 1, 1, 4, 16, qxvStatusBadDimensions},
      {"16x4", false, false, false, 40, 16, 1, 1, 16, 4, qxvStatusBadDimensions},
      {"width 32", false, false, false, 40, 32, 1, 1, 32, 8, qxvStatusBadDimensions},
      {"16x16", false, false, false, 40, 16, 3, 3, 16, 16, qxvStatusOk},
      {"4x8", false, false, false, 40, 16, 2, 1, 4, 8, qxvStatusOk},
  };
  const ParamsEntry entries[] = {qxviInterpolateLuma_H264_16u_C1R,
                           [](const qxvInterpParams16* p) { return qxviInterpolateLumaTop_H264_16u_C1R(p, 1); },
                           [](const qxvInterpParams16* p) { return qxviInterpolateLumaBottom_H264_16u_C1R(p, 1); }};
  expectStatuses(cases, entries, rng);
}

TEST(Luma16Block, ChecksInOrder) {
  QXV_SEEDED_RNG(rng);
  Plane16 frame(32, 32, 64), dst(16, 20, 32);
  frame.fillRandom(rng, 0, 1023);
  struct Case {
    const char* what;
    bool nullParams, nullRef, nullDst;
    int w, h;
    qxvRegionSize fs;
    int mvx;
    qxvStatus want;
  };
  const Case cases[] = {
      {"null record", true, false, false, 8, 8, {32, 32}, 1, qxvStatusMissingPointer},
      {"null reference with a bad size", false, true, false, 6, 5, {32, 32}, 1, qxvStatusMissingPointer},
      {"null destination", false, false, true, 8, 8, {32, 32}, 1, qxvStatusMissingPointer},
      {"width 12", false, false, false, 12, 8, {32, 32}, 1, qxvStatusBadDimensions},
      {"width 0", false, false, false, 0, 8, {32, 32}, 1, qxvStatusBadDimensions},
      {"width 24", false, false, false, 24, 8, {32, 32}, 1, qxvStatusBadDimensions},
      {"height 6", false, false, false, 8, 6, {32, 32}, 1, qxvStatusBadDimensions},
      {"height 0", false, false, false, 8, 0, {32, 32}, 1, qxvStatusBadDimensions},
      {"height 20: beyond the scratch", false, false, false, 8, 20, {32, 32}, 1, qxvStatusBadDimensions},
      {"empty frame, out-of-frame path", false, false, false, 8, 8, {32, 0}, 1, qxvStatusBadDimensions},
      {"4x16 is served", false, false, false, 4, 16, {32, 32}, 1, qxvStatusOk},
      {"16x12 is served", false, false, false, 16, 12, {32, 32}, 1, qxvStatusOk},
      {"empty frame, zero vector", false, false, false, 8, 8, {0, 0}, 0, qxvStatusBadDimensions},
  };
  for (const Case& c : cases) {
    dst.fillRandom(rng, 0, 65535);
    const std::vector<uint16_t> before = dst.snapshot();
    qxvInterpBlockParams16 p{};
    p.refPlane[0] = c.nullRef ? nullptr : frame.origin();
    p.refStep = 32;
    p.dstPlane[0] = c.nullDst ? nullptr : dst.origin();
    p.dstStep = 16;
    p.frameSize = c.fs;
    p.blockSize = {c.w, c.h};
    p.blockPos = {4, 4};
    p.mv.x = c.mvx;
    p.bitDepth = 10;
    EXPECT_EQ(qxviInterpolateLumaBlock_H264_16u_P1R(c.nullParams ? nullptr : &p), c.want) << c.what;
    if (c.want != qxvStatusOk) {
      EXPECT_EQ(dst.snapshot(), before) << c.what << ": written on refusal";
    }
  }
}

}  // namespace
