// The 8-bit chroma block entry and the top- and bottom-edge entries. Block:
// both planes inside the frame and reaching out of it on every side and
// corner, on frames in guarded memory (a read outside the frame faults),
// against the standard's prediction over the clamped picture and against
// the plain entry on an explicitly padded frame; the vector split, the
// zero-vector copy and the check order. Edge rows: every edge placement
// around the block against the standard over the picture with its rows
// clamped and the plain entry on the row-padded picture, the picture ending
// in a guard page at the stated edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "h264/inter/luma_area.h"
#include "qxvmd.h"
#include "support/compare.h"
#include "support/guarded.h"
#include "support/h264_inter_ref.h"
#include "support/padded_plane.h"
#include "support/rng.h"

namespace {

using qxvtest::GuardedPlane;
using qxvtest::kGuardPlacements;
using qxvtest::Placement;
using qxvtest::Rng;
namespace ref = qxvtest::h264inter;

constexpr int kPad = 40;

// A chroma plane in guarded memory and the same plane padded by kPad samples
// of replicated edge on every side.
using Plane = qxvtest::PaddedPlane<kPad>;

// Cb and Cr planes of one frame, sharing a step.
struct Frame {
  Frame(int w, int h, int step, int guard, Rng& rng) : cb(w, h, step, guard, rng), cr(w, h, step, guard ^ 1, rng) {}
  Plane cb, cr;
};

qxvInterpBlockParams paramsFor(const Frame& f, uint8_t* cb, uint8_t* cr, int32_t dstStep, int bw, int bh, int x,
                               int y, int mvx, int mvy) {
  qxvInterpBlockParams p{};
  p.refPlane[0] = f.cb.plane.origin();
  p.refPlane[1] = f.cr.plane.origin();
  p.refStep = f.cb.plane.step();
  p.dstPlane[0] = cb;
  p.dstPlane[1] = cr;
  p.dstStep = dstStep;
  p.frameSize = {f.cb.width, f.cb.height};
  p.blockSize = {bw, bh};
  p.blockPos = {x, y};
  p.mv.x = mvx;
  p.mv.y = mvy;
  return p;
}

// Runs the block entry and checks each plane against the standard over the
// clamped picture and, when the area lies inside the padding, against the
// plain entry on the padded plane.
::testing::AssertionResult predictsBlock(const Frame& f, Rng& rng, int bw, int bh, int x, int y, int mvx, int mvy) {
  const std::string what = std::to_string(bw) + "x" + std::to_string(bh) + " at (" + std::to_string(x) + ", " +
                           std::to_string(y) + ") mv (" + std::to_string(mvx) + ", " + std::to_string(mvy) +
                           ") in a " + std::to_string(f.cb.width) + "x" + std::to_string(f.cb.height) + " frame";
  const int dstStep = rng.coin() ? bw + 5 : -bw;
  const Placement pl = kGuardPlacements[rng.coin()];
  GuardedPlane<uint8_t> outCb(bw, bh, dstStep, pl), outCr(bw, bh, dstStep, pl);
  outCb.fillRandom(rng, 0, 255);
  outCr.fillRandom(rng, 0, 255);
  const qxvInterpBlockParams p = paramsFor(f, outCb.origin(), outCr.origin(), dstStep, bw, bh, x, y, mvx, mvy);
  if (const qxvStatus st = qxviInterpolateChromaBlock_H264_8u_P2R(&p); st != qxvStatusOk)
    return ::testing::AssertionFailure() << what << ": status " << st;
  for (const auto& [plane, out, name] : {std::tuple{&f.cb, &outCb, " Cb"}, std::tuple{&f.cr, &outCr, " Cr"}}) {
    const auto want =
        ref::chromaBlock(ref::clampedPicture(plane->plane.origin(), plane->plane.step(), plane->width, plane->height),
                         x, y, mvx, mvy, bw, bh);
    const std::vector<uint8_t> want8(want.begin(), want.end());
    if (auto r = lumatest::holds(*out, want8, what + name); !r) return r;
    const int ix = mvx >> 3, iy = mvy >> 3;
    if (x + ix >= -kPad && y + iy >= -kPad && x + ix + bw + 1 <= plane->width + kPad &&
        y + iy + bh + 1 <= plane->height + kPad) {
      GuardedPlane<uint8_t> plain(bw, bh, bw);
      if (qxviInterpolateChroma_H264_8u_C1R(plane->paddedAt(x + ix, y + iy), plane->padded.step(), plain.origin(), bw,
                                            mvx & 7, mvy & 7, {bw, bh}) != qxvStatusOk)
        return ::testing::AssertionFailure() << what << ": plain entry refused";
      if (auto r = qxvtest::SamePlane(plain.origin(), bw, out->origin(), out->step(), bw, bh,
                                      what + name + " (padded frame)");
          !r)
        return r;
    }
  }
  return ::testing::AssertionSuccess();
}

constexpr qxvRegionSize kSizes[] = {{2, 2}, {2, 4}, {2, 8}, {4, 2}, {4, 4},  {4, 8},  {8, 4},
                                    {8, 8}, {8, 16}, {2, 6}, {4, 14}, {8, 2}, {8, 10}, {4, 16}};

// Random blocks and vectors around frames of every shape, the narrow ones
// making areas cross both sides of a direction.
TEST(ChromaBlock, MatchesTheStandardAndThePaddedFrame) {
  QXV_SEEDED_RNG(rng);
  const qxvRegionSize frames[] = {{24, 20}, {9, 9}, {8, 8}, {5, 3}, {1, 1}, {2, 17}, {20, 1}};
  int guard = 0;
  for (const qxvRegionSize fs : frames) {
    const Frame f(fs.width, fs.height, fs.width + (guard & 1) * 3, guard & 1, rng);
    for (const qxvRegionSize bs : kSizes)
      for (int rep = 0; rep < 16; ++rep, ++guard) {
        const int x = static_cast<int>(rng.range(-10, fs.width + 4)), y = static_cast<int>(rng.range(-10, fs.height + 4));
        const int mvx = static_cast<int>(rng.range(-200, 200)), mvy = static_cast<int>(rng.range(-200, 200));
        EXPECT_TRUE(predictsBlock(f, rng, bs.width, bs.height, x, y, mvx, mvy));
      }
  }
}

TEST(ChromaBlock, NamedCases) {
  QXV_SEEDED_RNG(rng);
  const Frame f(16, 12, 16, 0, rng);
  struct Case {
    const char* what;
    int bw, bh, x, y, mvx, mvy;
  };
  const Case cases[] = {
      {"mv (-1, -1) at (0, 0): fractions 7, area at (-1, -1), mask 5", 4, 4, 0, 0, -1, -1},
      {"mv (8, 0): whole 1, copy", 8, 8, 4, 2, 8, 0},
      {"mv (8, 0) across the right edge", 8, 4, 8, 2, 8, 0},
      {"mv -9: whole -2, fraction 7", 2, 2, 4, 4, -9, -9},
      {"area ending on the right edge", 8, 4, 7, 2, 1, 0},
      {"one past it", 8, 4, 8, 2, 1, 0},
      {"area ending on the bottom edge", 4, 8, 4, 3, 0, 1},
      {"one past it", 4, 8, 4, 4, 0, 1},
      {"far left", 4, 4, 2, 2, -8000, 3},
      {"far below and right", 8, 16, 0, 0, 9000, 7000},
      {"far above", 2, 8, 3, 0, 5, -3000},
      {"8x16 with both fractions inside", 8, 16, 4, 0, 13, 5},
  };
  for (const Case& c : cases) EXPECT_TRUE(predictsBlock(f, rng, c.bw, c.bh, c.x, c.y, c.mvx, c.mvy)) << c.what;
  // (-1, -1) at (0, 0): sample (0, 0) of each plane repeats the frame's
  // sample (0, 0) in all four neighbours.
  GuardedPlane<uint8_t> cb(4, 4, 4), cr(4, 4, 4);
  const qxvInterpBlockParams p = paramsFor(f, cb.origin(), cr.origin(), 4, 4, 4, 0, 0, -1, -1);
  ASSERT_EQ(qxviInterpolateChromaBlock_H264_8u_P2R(&p), qxvStatusOk);
  EXPECT_EQ(cb.at(0, 0), f.cb.plane.at(0, 0));
  EXPECT_EQ(cr.at(0, 0), f.cr.plane.at(0, 0));
}

// A zero vector copies both blocks at blockPos when they lie inside the
// frame (touching its right and bottom edges here).
TEST(ChromaBlock, ZeroVectorCopies) {
  QXV_SEEDED_RNG(rng);
  GuardedPlane<uint8_t> cb(20, 24, 21), cr(20, 24, 21);
  cb.fillRandom(rng, 0, 255);
  cr.fillRandom(rng, 0, 255);
  for (const qxvRegionSize bs : kSizes) {
    GuardedPlane<uint8_t> outCb(bs.width, bs.height, bs.width), outCr(bs.width, bs.height, bs.width);
    qxvInterpBlockParams p{};
    p.refPlane[0] = cb.origin();
    p.refPlane[1] = cr.origin();
    p.refStep = 21;
    p.dstPlane[0] = outCb.origin();
    p.dstPlane[1] = outCr.origin();
    p.dstStep = bs.width;
    p.frameSize = {5 + bs.width, 3 + bs.height};
    p.blockSize = bs;
    p.blockPos = {5, 3};
    ASSERT_EQ(qxviInterpolateChromaBlock_H264_8u_P2R(&p), qxvStatusOk);
    EXPECT_TRUE(qxvtest::SamePlane(cb.row(3) + 5, 21, outCb.origin(), bs.width, bs.width, bs.height));
    EXPECT_TRUE(qxvtest::SamePlane(cr.row(3) + 5, 21, outCr.origin(), bs.width, bs.width, bs.height));
  }
}

TEST(ChromaBlock, ChecksInOrder) {
  QXV_SEEDED_RNG(rng);
  const Frame f(16, 16, 16, 1, rng);
  GuardedPlane<uint8_t> cb(8, 20, 8), cr(8, 20, 8);
  struct Case {
    const char* what;
    bool nullParams;
    int nullPointer;  // 0 none, 1 refPlane[0], 2 refPlane[1], 3 dstPlane[0], 4 dstPlane[1]
    int bw, bh;
    qxvRegionSize frame;
    int mvx;
    qxvStatus want;
  };
  const Case cases[] = {
      {"null record", true, 0, 4, 4, {16, 16}, 1, qxvStatusMissingPointer},
      {"null Cb reference", false, 1, 4, 4, {16, 16}, 1, qxvStatusMissingPointer},
      {"null Cr reference", false, 2, 4, 4, {16, 16}, 1, qxvStatusMissingPointer},
      {"null Cb destination", false, 3, 4, 4, {16, 16}, 1, qxvStatusMissingPointer},
      {"null Cr destination: Cb untouched too", false, 4, 4, 4, {16, 16}, 1, qxvStatusMissingPointer},
      {"null Cr reference with a bad size", false, 2, 5, 3, {16, 16}, 1, qxvStatusMissingPointer},
      {"width 16", false, 0, 16, 4, {16, 16}, 1, qxvStatusBadDimensions},
      {"width 6", false, 0, 6, 4, {16, 16}, 1, qxvStatusBadDimensions},
      {"width 0", false, 0, 0, 4, {16, 16}, 1, qxvStatusBadDimensions},
      {"width 12", false, 0, 12, 4, {16, 16}, 1, qxvStatusBadDimensions},
      {"height 3", false, 0, 4, 3, {16, 16}, 1, qxvStatusBadDimensions},
      {"height 0", false, 0, 4, 0, {16, 16}, 1, qxvStatusBadDimensions},
      {"height -2", false, 0, 4, -2, {16, 16}, 1, qxvStatusBadDimensions},
      {"height 18: beyond the scratch", false, 0, 8, 18, {16, 16}, 1, qxvStatusBadDimensions},
      {"8x16", false, 0, 8, 16, {16, 16}, 9, qxvStatusOk},
      {"2x6", false, 0, 2, 6, {16, 16}, 9, qxvStatusOk},
      {"empty frame, out-of-frame path", false, 0, 4, 4, {0, 16}, 1, qxvStatusBadDimensions},
      {"frame height -1", false, 0, 4, 4, {16, -1}, 1, qxvStatusBadDimensions},
      {"empty frame, zero vector", false, 0, 4, 4, {0, 0}, 0, qxvStatusBadDimensions},
  };
  for (const Case& c : cases) {
    cb.fillRandom(rng, 0, 255);
    cr.fillRandom(rng, 0, 255);
    const std::vector<uint8_t> beforeCb = cb.snapshot(), beforeCr = cr.snapshot();
    qxvInterpBlockParams p = paramsFor(f, cb.origin(), cr.origin(), 8, c.bw, c.bh, 4, 2, c.mvx, 0);
    p.frameSize = c.frame;
    if (c.nullPointer == 1) p.refPlane[0] = nullptr;
    if (c.nullPointer == 2) p.refPlane[1] = nullptr;
    if (c.nullPointer == 3) p.dstPlane[0] = nullptr;
    if (c.nullPointer == 4) p.dstPlane[1] = nullptr;
    EXPECT_EQ(qxviInterpolateChromaBlock_H264_8u_P2R(c.nullParams ? nullptr : &p), c.want) << c.what;
    if (c.want != qxvStatusOk) {
      EXPECT_EQ(cb.snapshot(), beforeCb) << c.what << ": Cb written on refusal";
      EXPECT_EQ(cr.snapshot(), beforeCr) << c.what << ": Cr written on refusal";
    }
  }
}

// Top and Bottom: the picture's rows only, with a guard page right before
// its first row (Top) or right after its last row (Bottom).
void checkEdge(bool top, Rng& rng) {
  const auto entry = top ? qxviInterpolateChromaTop_H264_8u_C1R : qxviInterpolateChromaBottom_H264_8u_C1R;
  constexpr int kCols = 10, kRowPad = 24;
  const std::pair<int, int> positions[] = {{0, 0}, {1, 0}, {4, 0}, {7, 0}, {0, 3}, {0, 7},
                                           {1, 1}, {7, 7}, {4, 2}, {3, 6}};
  for (int w : {2, 4, 8})
    for (int h : {2, 4, 6, 8, 16})
      for (const auto& [dx, dy] : positions) {
        const int rows = h + 8;  // every row the other edge needs lies in the picture
        GuardedPlane<uint8_t> pic(kCols, rows, kCols + 3, top ? Placement::guardBefore() : Placement::guardAfter());
        pic.fillRandom(rng, 0, 255);
        GuardedPlane<uint8_t> padded(kCols, rows + 2 * kRowPad, kCols);
        padded.forEach([&](int x, int y, uint8_t& v) { v = pic.at(x, std::clamp(y - kRowPad, 0, rows - 1)); });
        GuardedPlane<uint8_t> out(w, h, w + 1), plain(w, h, w);
        for (int outPixels = -6; outPixels <= h + 4; ++outPixels) {
          // Picture row of block row 0.
          const int y0 = top ? -outPixels : rows - h + outPixels;
          const std::string what = std::string(top ? "Top" : "Bottom") + " " + std::to_string(w) + "x" +
                                   std::to_string(h) + " dx " + std::to_string(dx) + " dy " + std::to_string(dy) +
                                   " outPixels " + std::to_string(outPixels);
          ASSERT_EQ(entry(pic.origin() + y0 * static_cast<ptrdiff_t>(pic.step()) + 1, pic.step(), out.origin(),
                          out.step(), dx, dy, outPixels, {w, h}),
                    qxvStatusOk)
              << what;
          const ref::Sampler rowsClamped = [&](int x, int y) {
            return int{pic.at(1 + x, std::clamp(y0 + y, 0, rows - 1))};
          };
          std::vector<uint8_t> want;
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) want.push_back(static_cast<uint8_t>(ref::chromaSample(rowsClamped, x, y, dx, dy)));
          EXPECT_TRUE(lumatest::holds(out, want, what));
          ASSERT_EQ(qxviInterpolateChroma_H264_8u_C1R(padded.row(y0 + kRowPad) + 1, padded.step(), plain.origin(), w,
                                                      dx, dy, {w, h}),
                    qxvStatusOk);
          EXPECT_TRUE(qxvtest::SamePlane(plain, out, what + " (padded picture)"));
        }
      }
}

TEST(ChromaEdgeRows, TopMatchesTheRowPaddedPicture) {
  QXV_SEEDED_RNG(rng);
  checkEdge(true, rng);
}

TEST(ChromaEdgeRows, BottomMatchesTheRowPaddedPicture) {
  QXV_SEEDED_RNG(rng);
  checkEdge(false, rng);
}

TEST(ChromaEdgeRows, ChecksInOrder) {
  QXV_SEEDED_RNG(rng);
  const lumatest::EntryCase cases[] = {
      {"null source", true, false, 0, 0, 4, 4, qxvStatusMissingPointer},
      {"null destination before dx 8", false, true, 8, 0, 4, 4, qxvStatusMissingPointer},
      {"dx 8", false, false, 8, 0, 4, 4, qxvStatusInvalidArgument},
      {"dy -1 before a bad size", false, false, 0, -1, 5, 4, qxvStatusInvalidArgument},
      {"width 16", false, false, 1, 0, 16, 4, qxvStatusBadDimensions},
      {"width 6", false, false, 1, 0, 6, 4, qxvStatusBadDimensions},
      {"height 5", false, false, 1, 0, 8, 5, qxvStatusBadDimensions},
      {"height 0", false, false, 1, 0, 8, 0, qxvStatusBadDimensions},
      {"height 18: beyond the scratch", false, false, 0, 0, 4, 18, qxvStatusBadDimensions},
      {"8x16 with dy 7", false, false, 3, 7, 8, 16, qxvStatusOk},
      {"2x6", false, false, 3, 1, 2, 6, qxvStatusOk},
  };
  for (const auto entry : {qxviInterpolateChromaTop_H264_8u_C1R, qxviInterpolateChromaBottom_H264_8u_C1R})
    lumatest::expectStatuses(cases, rng, [entry](const uint8_t* s, uint8_t* d, const lumatest::EntryCase& c) {
      return entry(s, 48, d, 16, c.dx, c.dy, 0, {c.w, c.h});
    });
}

}  // namespace
