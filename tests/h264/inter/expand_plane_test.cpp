// H.264 plane border expansion: frames and both fields against the padding
// that the standard's sample fetch implies, in guarded buffers whose guard
// pages sit right at the border; the worked layouts; the check order.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/guarded.h"
#include "support/h264_expand_ref.h"
#include "support/rng.h"

namespace {

using qxvtest::GuardedPlane;
using qxvtest::Placement;
using qxvtest::Rng;

// A picture with its border inside one guarded plane of (w + 2e) x (h + 2e)
// samples; picture sample (x, y) is plane sample (x + e, y + e).
struct Framed {
  Framed(int w, int h, int e, int step, Placement pl) : w(w), h(h), e(e), plane(w + 2 * e, h + 2 * e, step, pl) {}
  int w, h, e;
  GuardedPlane<uint8_t> plane;
  uint8_t* picture() const { return &plane.at(e, e); }
  uint8_t& at(int x, int y) const { return plane.at(x + e, y + e); }
};

const char* const kModeNames[3] = {"frame", "top field", "bottom field"};

::testing::AssertionResult expandsAsTheModel(int w, int h, int e, int mode, int extraStep, bool negative, Placement pl,
                                             Rng& rng) {
  const int rowBytes = w + 2 * e;
  const int step = (negative ? -1 : 1) * (rowBytes + extraStep);
  Framed f(w, h, e, step, pl);
  f.plane.fillRandom(rng, uint8_t{0}, uint8_t{255});
  const std::vector<uint8_t> before = f.plane.snapshot();
  std::vector<uint8_t> pic(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pic[static_cast<size_t>(y) * w + x] = f.at(x, y);
  const qxvStatus s = qxviExpandPlane_H264_8u_C1R(f.picture(), w, h, step, e, mode);
  if (s != qxvStatusOk) return ::testing::AssertionFailure() << "status " << s;
  const qxvtest::h264ref::PaddedPicture model{pic, w, h, e, mode};
  for (int y = -e; y < h + e; ++y)
    for (int x = -e; x < w + e; ++x) {
      const int want =
          model.isPadding(x, y) ? model.padded(x, y) : before[static_cast<size_t>(y + e) * rowBytes + (x + e)];
      if (f.at(x, y) != want)
        return ::testing::AssertionFailure() << "sample (" << x << ", " << y << "): expected " << want << ", got "
                                             << int(f.at(x, y)) << (model.isPadding(x, y) ? "" : " (not border)");
    }
  return f.plane.intact();
}

TEST(H264ExpandPlane, MatchesThePaddingModel) {
  QXV_SEEDED_RNG(rng);
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{1, 2}, {2, 2}, {5, 4}, {16, 8}, {33, 18}, {3, 10}};
  for (const Size& sz : sizes)
    for (int e : {1, 2, 3, 4, 7, 32})
      for (int mode = 0; mode < 3; ++mode)
        for (int layout = 0; layout < 4; ++layout) {
          const Placement pl = qxvtest::kGuardPlacements[layout & 1];
          const int extra = layout < 2 ? 0 : static_cast<int>(rng.range(1, 40));
          const bool negative = layout == 1 || layout == 3;
          EXPECT_TRUE(expandsAsTheModel(sz.w, sz.h, e, mode, extra, negative, pl, rng))
              << kModeNames[mode] << ", " << sz.w << "x" << sz.h << ", border " << e << ", extra step " << extra
              << (negative ? ", negative step" : "") << ", " << pl.describe();
        }
}

// Hand-worked layouts. Samples: the picture's own values; the rest 0 before
// the call.
TEST(H264ExpandPlane, WorkedLayouts) {
  // A 2x2 frame with border 2 gives 6x6 in which each quadrant repeats its
  // corner sample.
  {
    uint8_t buf[6 * 6] = {};
    buf[2 * 6 + 2] = 1, buf[2 * 6 + 3] = 2, buf[3 * 6 + 2] = 3, buf[3 * 6 + 3] = 4;
    ASSERT_EQ(qxviExpandPlane_H264_8u_C1R(buf + 2 * 6 + 2, 2, 2, 6, 2, 0), qxvStatusOk);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) EXPECT_EQ(buf[6 * y + x], 1 + (x >= 3) + 2 * (y >= 3)) << x << ", " << y;
  }
  // A 1x4 picture (rows 10, 11, 12, 13) with border 3: the top field writes
  // rows 4 and 6 below and -2 above, the bottom field rows 5 below and -1, -3
  // above.
  for (int mode : {1, 2}) {
    uint8_t buf[7 * 10] = {};  // rows -3 .. 6, columns -3 .. 3
    uint8_t* pic = buf + 3 * 7 + 3;
    for (int y = 0; y < 4; ++y) pic[7 * y] = static_cast<uint8_t>(10 + y);
    ASSERT_EQ(qxviExpandPlane_H264_8u_C1R(pic, 1, 4, 7, 3, mode), qxvStatusOk);
    const int topRows[2][3] = {{4, 6, -2}, {5, -1, -3}};
    const int source[2][3] = {{12, 12, 10}, {13, 11, 11}};
    for (int y = -3; y < 7; ++y) {
      int want = 0;
      for (int k = 0; k < 3; ++k)
        if (topRows[mode - 1][k] == y) want = source[mode - 1][k];
      for (int x = -3; x <= 3; ++x) {
        const int expected = y >= 0 && y < 4 ? (x == 0 || (y % 2 == mode - 1) ? 10 + y : 0) : want;
        EXPECT_EQ(pic[7 * y + x], expected) << kModeNames[mode] << " at " << x << ", " << y;
      }
    }
  }
}

TEST(H264ExpandPlane, ChecksInOrderAndWritesNothingOnRefusal) {
  struct Case {
    const char* what;
    bool null;
    int w, h, e, mode;
    qxvStatus want;
  };
  const Case cases[] = {
      {"null plane", true, 4, 4, 2, 0, qxvStatusMissingPointer},
      {"null plane before the sizes", true, 0, 3, -1, 9, qxvStatusMissingPointer},
      {"height 3", false, 4, 3, 2, 0, qxvStatusBadDimensions},
      {"height 3 before the mode", false, 4, 3, 2, 7, qxvStatusBadDimensions},
      {"height 0", false, 4, 0, 2, 0, qxvStatusBadDimensions},
      {"height -2", false, 4, -2, 2, 0, qxvStatusBadDimensions},
      {"width 0", false, 0, 4, 2, 0, qxvStatusBadDimensions},
      {"width -4", false, -4, 4, 2, 0, qxvStatusBadDimensions},
      {"border -1", false, 4, 4, -1, 0, qxvStatusBadDimensions},
      {"border -1 before the mode", false, 4, 4, -1, 7, qxvStatusBadDimensions},
      {"border 0 with mode 7", false, 4, 4, 0, 7, qxvStatusOk},
      {"mode 3", false, 4, 4, 2, 3, qxvStatusInvalidArgument},
      {"mode -1", false, 4, 4, 2, -1, qxvStatusInvalidArgument},
      {"valid", false, 4, 4, 2, 2, qxvStatusOk},
  };
  for (const Case& c : cases) {
    uint8_t buf[16 * 16];
    for (int i = 0; i < 16 * 16; ++i) buf[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(qxviExpandPlane_H264_8u_C1R(c.null ? nullptr : buf + 4 * 16 + 4, c.w, c.h, 16, c.e, c.mode), c.want)
        << c.what;
    int changed = 0;
    for (int i = 0; i < 16 * 16; ++i) changed += buf[i] != static_cast<uint8_t>(i);
    if (c.want != qxvStatusOk || c.e == 0)
      EXPECT_EQ(changed, 0) << c.what;
    else
      EXPECT_GT(changed, 0) << c.what;
  }
}

}  // namespace
