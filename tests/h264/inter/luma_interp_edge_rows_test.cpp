// The top- and bottom-edge luma entries: for every edge placement around
// the block, every position and size, equal to the standard's prediction
// over the picture with its rows clamped, and to the plain entry on the
// picture padded by replicated rows; the picture sits in guarded memory
// that ends at the stated edge, so reading a row beyond it faults. Check
// orders and height limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "h264/inter/luma_area.h"
#include "qxvmd.h"
#include "support/compare.h"
#include "support/guarded.h"
#include "support/h264_inter_ref.h"
#include "support/rng.h"

namespace {

using qxvtest::GuardedPlane;
using qxvtest::Placement;
using qxvtest::Rng;
namespace ref = qxvtest::h264inter;

constexpr int kCols = 24;  // block at column 2: columns -2 .. 18 readable
constexpr int kPad = 32;

void checkEdge(bool top, Rng& rng) {
  const auto entry = top ? qxviInterpolateLumaTop_H264_8u_C1R : qxviInterpolateLumaBottom_H264_8u_C1R;
  for (int w : {4, 8, 16})
    for (int h : {4, 8, 16, 20})
      for (int pos = 0; pos < 16; ++pos) {
        const int dx = pos & 3, dy = pos >> 2;
        if (h > 16 && dy) continue;
        const int rows = h + 12;
        // The picture's rows only: a guard page right before its first row
        // (Top) or right after its last row (Bottom).
        GuardedPlane<uint8_t> pic(kCols, rows, kCols + 3, top ? Placement::guardBefore() : Placement::guardAfter());
        pic.fillRandom(rng, 0, 255);
        GuardedPlane<uint8_t> padded(kCols, rows + 2 * kPad, kCols);
        padded.forEach([&](int x, int y, uint8_t& v) { v = pic.at(x, std::clamp(y - kPad, 0, rows - 1)); });
        for (int outPixels = -8; outPixels <= h + 6; ++outPixels) {
          // Picture row of block row 0.
          const int y0 = top ? -outPixels : rows - h + outPixels;
          const std::string what = std::string(top ? "Top" : "Bottom") + " " + std::to_string(w) + "x" +
                                   std::to_string(h) + " dx " + std::to_string(dx) + " dy " + std::to_string(dy) +
                                   " outPixels " + std::to_string(outPixels);
          GuardedPlane<uint8_t> out(w, h, w + 1), plain(w, h, w);
          ASSERT_EQ(entry(pic.origin() + y0 * static_cast<ptrdiff_t>(pic.step()) + 2, pic.step(), out.origin(),
                          out.step(), dx, dy, outPixels, {w, h}),
                    qxvStatusOk)
              << what;
          const auto rowsClamped = [&](int x, int y) { return int{pic.at(2 + x, std::clamp(y0 + y, 0, rows - 1))}; };
          std::vector<uint8_t> want;
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
              want.push_back(static_cast<uint8_t>(ref::lumaSample(rowsClamped, x, y, dx, dy)));
          EXPECT_TRUE(qxvtest::SamePlane(want.data(), w, out.origin(), out.step(), w, h, what));
          EXPECT_TRUE(out.intact()) << what;
          ASSERT_EQ(qxviInterpolateLuma_H264_8u_C1R(padded.row(y0 + kPad) + 2, padded.step(), plain.origin(), w, dx,
                                                    dy, {w, h}),
                    qxvStatusOk);
          EXPECT_TRUE(qxvtest::SamePlane(plain, out, what + " (padded picture)"));
        }
      }
}

TEST(LumaEdgeRows, TopMatchesTheRowPaddedPicture) {
  QXV_SEEDED_RNG(rng);
  checkEdge(true, rng);
}

TEST(LumaEdgeRows, BottomMatchesTheRowPaddedPicture) {
  QXV_SEEDED_RNG(rng);
  checkEdge(false, rng);
}

TEST(LumaEdgeRows, ChecksInOrder) {
  QXV_SEEDED_RNG(rng);
  const lumatest::EntryCase cases[] = {
      {"null source", true, false, 0, 0, 4, 4, qxvStatusMissingPointer},
      {"null destination before dx 7", false, true, 7, 0, 4, 4, qxvStatusMissingPointer},
      {"dx 7", false, false, 7, 0, 4, 4, qxvStatusInvalidArgument},
      {"dy -2 before a bad size", false, false, 0, -2, 5, 4, qxvStatusInvalidArgument},
      {"width 12", false, false, 1, 0, 12, 4, qxvStatusBadDimensions},
      {"height 2", false, false, 1, 0, 8, 2, qxvStatusBadDimensions},
      {"height 0", false, false, 1, 0, 8, 0, qxvStatusBadDimensions},
      {"height 20 with dy 1: beyond the scratch", false, false, 0, 1, 8, 20, qxvStatusBadDimensions},
      {"height 24 with dy 0", false, false, 1, 0, 8, 24, qxvStatusBadDimensions},
      {"height 20 with dy 0", false, false, 3, 0, 16, 20, qxvStatusOk},
      {"height 16 with dy 3", false, false, 3, 3, 16, 16, qxvStatusOk},
  };
  for (const auto entry : {qxviInterpolateLumaTop_H264_8u_C1R, qxviInterpolateLumaBottom_H264_8u_C1R})
    lumatest::expectStatuses(cases, rng, [entry](const uint8_t* s, uint8_t* d, const lumatest::EntryCase& c) {
      return entry(s, 48, d, 16, c.dx, c.dy, 0, {c.w, c.h});
    });
}

}  // namespace
