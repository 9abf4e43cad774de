// The 8-bit luma block entry: blocks inside the frame and reaching out of it
// on every side and corner, on frames in guarded memory (a read outside the
// frame faults), against the standard's prediction over the clamped picture
// and against the plain entry on an explicitly padded frame; the vector
// split, the zero-vector copy, and the check order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/compare.h"
#include "support/guarded.h"
#include "support/h264_inter_ref.h"
#include "support/padded_plane.h"
#include "support/rng.h"

namespace {

using qxvtest::GuardedPlane;
using qxvtest::kGuardPlacements;
using qxvtest::Rng;
namespace ref = qxvtest::h264inter;

constexpr int kPad = 48;

// A frame in guarded memory and the same frame padded by kPad samples of
// replicated edge on every side.
using Frame = qxvtest::PaddedPlane<kPad>;

qxvInterpBlockParams paramsFor(const Frame& f, uint8_t* dst, int32_t dstStep, int bw, int bh, int x, int y, int mvx,
                               int mvy) {
  qxvInterpBlockParams p{};
  p.refPlane[0] = f.plane.origin();
  p.refStep = f.plane.step();
  p.dstPlane[0] = dst;
  p.dstStep = dstStep;
  p.frameSize = {f.width, f.height};
  p.blockSize = {bw, bh};
  p.blockPos = {x, y};
  p.mv.x = mvx;
  p.mv.y = mvy;
  return p;
}

// Runs the block entry and checks it against the standard over the clamped
// picture and, when the area lies inside the padding, against the plain
// entry on the padded frame.
::testing::AssertionResult predictsBlock(const Frame& f, Rng& rng, int bw, int bh, int x, int y, int mvx, int mvy) {
  const std::string what = std::to_string(bw) + "x" + std::to_string(bh) + " at (" + std::to_string(x) + ", " +
                           std::to_string(y) + ") mv (" + std::to_string(mvx) + ", " + std::to_string(mvy) +
                           ") in a " + std::to_string(f.width) + "x" + std::to_string(f.height) + " frame";
  GuardedPlane<uint8_t> out(bw, bh, rng.coin() ? bw + 7 : -bw, kGuardPlacements[rng.coin()]);
  out.fillRandom(rng, 0, 255);
  const qxvInterpBlockParams p = paramsFor(f, out.origin(), out.step(), bw, bh, x, y, mvx, mvy);
  if (const qxvStatus st = qxviInterpolateLumaBlock_H264_8u_P1R(&p); st != qxvStatusOk)
    return ::testing::AssertionFailure() << what << ": status " << st;
  const auto want = ref::lumaBlock(ref::clampedPicture(f.plane.origin(), f.plane.step(), f.width, f.height), x, y, mvx,
                                   mvy, bw, bh);
  if (auto r = qxvtest::SamePlane(want.data(), bw, out.origin(), out.step(), bw, bh, what); !r) return r;
  if (auto r = out.intact(); !r) return ::testing::AssertionFailure() << what << ": " << r.message();
  const int ix = mvx >> 2, iy = mvy >> 2;
  if (x + ix - 2 >= -kPad && y + iy - 2 >= -kPad && x + ix + bw + 3 <= f.width + kPad &&
      y + iy + bh + 3 <= f.height + kPad) {
    GuardedPlane<uint8_t> plain(bw, bh, bw);
    if (qxviInterpolateLuma_H264_8u_C1R(f.paddedAt(x + ix, y + iy), f.padded.step(), plain.origin(), bw, mvx & 3,
                                        mvy & 3, {bw, bh}) != qxvStatusOk)
      return ::testing::AssertionFailure() << what << ": plain entry refused";
    if (auto r = qxvtest::SamePlane(plain.origin(), bw, out.origin(), out.step(), bw, bh, what + " (padded frame)");
        !r)
      return r;
  }
  return ::testing::AssertionSuccess();
}

constexpr qxvRegionSize kSizes[] = {{4, 4},  {4, 8},   {8, 4},  {8, 8},  {8, 16},
                                    {16, 8}, {16, 16}, {4, 36}, {8, 36}, {16, 12}};

// Random blocks and vectors around frames of every shape, the narrow ones
// making areas cross both sides of a direction.
TEST(LumaBlock, MatchesTheStandardAndThePaddedFrame) {
  QXV_SEEDED_RNG(rng);
  const qxvRegionSize frames[] = {{48, 40}, {21, 21}, {16, 16}, {9, 7}, {1, 1}, {3, 30}, {40, 2}};
  int guard = 0;
  for (const qxvRegionSize fs : frames) {
    const Frame f(fs.width, fs.height, fs.width + (guard & 1) * 5, guard & 1, rng);
    for (const qxvRegionSize bs : kSizes)
      for (int rep = 0; rep < 24; ++rep, ++guard) {
        // Block positions from well outside to well inside; vectors up to
        // 30 samples each way (inside the padding), every fraction.
        const int x = static_cast<int>(rng.range(-12, fs.width + 4));
        const int y = static_cast<int>(rng.range(-12, fs.height + 4));
        const int mvx = static_cast<int>(rng.range(-120, 120)), mvy = static_cast<int>(rng.range(-120, 120));
        EXPECT_TRUE(predictsBlock(f, rng, bs.width, bs.height, x, y, mvx, mvy));
      }
  }
}

TEST(LumaBlock, NamedCases) {
  QXV_SEEDED_RNG(rng);
  const Frame f(32, 24, 32, 0, rng);
  struct Case {
    const char* what;
    int bw, bh, x, y, mvx, mvy;
  };
  const Case cases[] = {
      {"mv -1: position c one column left", 8, 8, 8, 8, -1, 0},
      {"mv -1 at the left edge", 8, 8, 0, 4, -1, 0},
      {"mv -5: whole -2, fraction 3", 4, 4, 4, 4, -5, -5},
      {"mv -4: whole -1, copy", 4, 4, 4, 4, -4, -4},
      {"mv 7: whole 1, fraction 3", 16, 16, 4, 4, 7, 7},
      {"mv (8, 4): whole (2, 1), copy across the right edge", 16, 8, 24, 4, 8, 4},
      {"j at (0, 0): mask 5", 4, 4, 0, 0, 2, 2},
      {"j at the bottom-right corner", 16, 16, 16, 8, 2, 2},
      {"100 samples left of the frame", 8, 8, 4, 4, -400, 1},
      {"far below and right", 16, 16, 0, 0, 4000, 3000},
      {"far above", 4, 8, 8, 0, 3, -800},
      {"16x16 with both fractions inside", 16, 16, 8, 4, 5, 6},
      {"area touching the right and bottom edges", 8, 8, 21, 11, 1, 2},
      {"one past them", 8, 8, 22, 12, 1, 2},
  };
  for (const Case& c : cases) EXPECT_TRUE(predictsBlock(f, rng, c.bw, c.bh, c.x, c.y, c.mvx, c.mvy)) << c.what;
}

// A zero vector copies the block at blockPos when it lies inside the frame
// (the block touching its right and bottom edges here).
TEST(LumaBlock, ZeroVectorCopies) {
  QXV_SEEDED_RNG(rng);
  GuardedPlane<uint8_t> plane(40, 40, 40);
  plane.fillRandom(rng, 0, 255);
  for (const qxvRegionSize bs : kSizes) {
    GuardedPlane<uint8_t> out(bs.width, bs.height, bs.width);
    qxvInterpBlockParams p{};
    p.refPlane[0] = plane.origin();
    p.refStep = 40;
    p.dstPlane[0] = out.origin();
    p.dstStep = bs.width;
    p.frameSize = {3 + bs.width, 2 + bs.height};
    p.blockSize = bs;
    p.blockPos = {3, 2};
    ASSERT_EQ(qxviInterpolateLumaBlock_H264_8u_P1R(&p), qxvStatusOk);
    EXPECT_TRUE(qxvtest::SamePlane(plane.row(2) + 3, 40, out.origin(), bs.width, bs.width, bs.height));
  }
}

TEST(LumaBlock, ChecksInOrder) {
  QXV_SEEDED_RNG(rng);
  const Frame f(32, 32, 32, 1, rng);
  GuardedPlane<uint8_t> dst(16, 40, 16);
  struct Case {
    const char* what;
    bool nullParams, nullRef, nullDst;
    int bw, bh;
    qxvRegionSize frame;
    int mvx;
    qxvStatus want;
  };
  const Case cases[] = {
      {"null record", true, false, false, 8, 8, {32, 32}, 1, qxvStatusMissingPointer},
      {"null reference", false, true, false, 8, 8, {32, 32}, 1, qxvStatusMissingPointer},
      {"null reference with a bad size", false, true, false, 6, 5, {32, 32}, 1, qxvStatusMissingPointer},
      {"null destination", false, false, true, 8, 8, {32, 32}, 1, qxvStatusMissingPointer},
      {"width 12", false, false, false, 12, 8, {32, 32}, 1, qxvStatusBadDimensions},
      {"width 0", false, false, false, 0, 8, {32, 32}, 1, qxvStatusBadDimensions},
      {"height 6", false, false, false, 8, 6, {32, 32}, 1, qxvStatusBadDimensions},
      {"height 0", false, false, false, 8, 0, {32, 32}, 1, qxvStatusBadDimensions},
      {"height -8", false, false, false, 8, -8, {32, 32}, 1, qxvStatusBadDimensions},
      {"16x20: beyond the scratch", false, false, false, 16, 20, {32, 32}, 1, qxvStatusBadDimensions},
      {"8x40: beyond the scratch", false, false, false, 8, 40, {32, 32}, 1, qxvStatusBadDimensions},
      {"8x36", false, false, false, 8, 36, {32, 32}, 1, qxvStatusOk},
      {"empty frame, out-of-frame path", false, false, false, 8, 8, {0, 32}, 1, qxvStatusBadDimensions},
      {"frame height 0", false, false, false, 8, 8, {32, -1}, 1, qxvStatusBadDimensions},
      {"empty frame, zero vector", false, false, false, 8, 8, {0, 0}, 0, qxvStatusBadDimensions},
  };
  for (const Case& c : cases) {
    dst.fillRandom(rng, 0, 255);
    const std::vector<uint8_t> before = dst.snapshot();
    qxvInterpBlockParams p = paramsFor(f, dst.origin(), 16, c.bw, c.bh, 4, 2, c.mvx, 0);
    p.frameSize = c.frame;
    if (c.nullRef) p.refPlane[0] = nullptr;
    if (c.nullDst) p.dstPlane[0] = nullptr;
    p.refPlane[1] = nullptr;  // never looked at
    p.dstPlane[1] = nullptr;
    EXPECT_EQ(qxviInterpolateLumaBlock_H264_8u_P1R(c.nullParams ? nullptr : &p), c.want) << c.what;
    if (c.want != qxvStatusOk) {
      EXPECT_EQ(dst.snapshot(), before) << c.what << ": written on refusal";
    }
  }
}

}  // namespace
