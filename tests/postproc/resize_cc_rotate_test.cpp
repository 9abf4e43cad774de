// Reduced RGB555/565 conversion with rotation: every factor, mode, format
// and rotation at sizes d .. 4d + 1 against the model that states each
// factor's averaging trees, in guarded planes of exactly the read and written
// footprints; the colour examples; a pairing order that matters; the kept
// behaviours (unchecked format, silent even remainder, byte step halved
// toward zero); the checks and their order.
#include "postproc/resize_cc_rotate.h"

#include <gtest/gtest.h>

#include <string>

#include "qxvmd.h"
#include "support/guarded.h"
#include "support/rng.h"
#include "support/rotate_ref.h"

namespace {

using qxvtest::GuardedPlane;
using qxvtest::Placement;
using qxvtest::Rng;
namespace ref = qxvtest::rotateref;

// The source holds exactly the pixels the reduction reads: d * Wd pixels of
// d * Hd rows. The destination is the rotated Wd x Hd plane; `stepExtra` is
// added to its byte step as passed (an odd value tests the halving).
struct Case {
  int width, height, d, mode, format, code;
  int wd, hd;
  GuardedPlane<uint8_t> src;
  GuardedPlane<uint16_t> dst;
  int32_t passedStep;

  static int32_t drawStep(Rng& rng, int bytes) {
    const int32_t s = bytes + 2 * static_cast<int32_t>(rng.range(0, 1) * rng.range(1, 9));
    return rng.coin() ? -s : s;
  }
  Case(int w, int h, int d_, int m, int f, int c, Rng& rng, Placement pl, bool oddStep = false)
      : width(w), height(h), d(d_), mode(m), format(f), code(c), wd(w / d_), hd(h / d_),
        src(2 * d_ * wd, d_ * hd, drawStep(rng, 4 * d_ * wd), pl),
        dst(ref::rotatedWidth(c, wd, hd), ref::rotatedHeight(c, wd, hd),
            drawStep(rng, 2 * ref::rotatedWidth(c, wd, hd)), pl),
        passedStep(dst.step() + (oddStep ? (dst.step() < 0 ? -1 : 1) : 0)) {
    src.fillRandom(rng, 0, 255);
    dst.fill(0xBEEF);
  }
  qxvStatus run() {
    return qxviResizeCCRotate_8u_C2R(src.origin(), src.step(), {width, height}, dst.origin(), passedStep, d, mode,
                                     format, code);
  }
  ::testing::AssertionResult matchesModel() const {
    const GuardedPlane<uint8_t>* s = &src;
    const ref::Source422 m{[s](int x, int y) { return int(s->at(2 * x + 1, y)); },
                           [s](int i, int y) { return int(s->at(4 * i, y)); },
                           [s](int i, int y) { return int(s->at(4 * i + 2, y)); }};
    const ref::Plane want = ref::resizeRotate(m, width, height, d, mode, format != 0, code);
    for (int y = 0; y < want.h; ++y)
      for (int x = 0; x < want.w; ++x)
        if (dst.at(x, y) != want.at(x, y))
          return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << "): expected " << want.at(x, y)
                                               << ", got " << dst.at(x, y);
    return dst.intact();
  }
};

TEST(ResizeCCRotate, EveryFactorModeFormatAndRotationMatchesTheModel) {
  QXV_SEEDED_RNG(rng);
  for (const int d : {2, 4, 8})
    for (const int mode : {1, 2})
      for (const int format : {0, 1})
        for (int code = 0; code < 4; ++code)
          for (int w = d; w <= 4 * d + 1; ++w)
            for (const int h : {d, 2 * d + 1, 3 * d}) {
              Case c(w, h, d, mode, format, code, rng, qxvtest::kGuardPlacements[(w + code) & 1]);
              const std::string what = "d " + std::to_string(d) + " mode " + std::to_string(mode) + " format " +
                                       std::to_string(format) + " code " + std::to_string(code) + " " +
                                       std::to_string(w) + "x" + std::to_string(h);
              EXPECT_EQ(c.run(), ((w | h) & 1) ? qxvStatusOddSizeTrimmed : qxvStatusOk) << what;
              EXPECT_TRUE(c.matchesModel()) << what;
            }
}

// One flat colour over a whole d x d region.
uint16_t flat(int d, int mode, int format, int y, int cb, int cr, Rng& rng) {
  Case c(d, d, d, mode, format, 0, rng, Placement::guardAfter());
  c.src.forEach([&](int x, int, uint8_t& v) { v = static_cast<uint8_t>((x & 1) ? y : ((x & 2) ? cr : cb)); });
  EXPECT_EQ(c.run(), qxvStatusOk);
  return c.dst.at(0, 0);
}

TEST(ResizeCCRotate, ColourExamples) {
  QXV_SEEDED_RNG(rng);
  struct Row {
    int y, cb, cr, format;
    uint16_t pixel;
  };
  const Row rows[] = {
      {235, 128, 128, 1, 0x7FFF}, {235, 128, 128, 0, 0xFFFF}, {81, 90, 240, 1, 0x7C00},
      {81, 90, 240, 0, 0xF800},   {16, 128, 128, 1, 0x0000},  {16, 128, 128, 0, 0x0000},
      {235, 128, 128, -7, 0x7FFF},  // any non-zero format is RGB555
  };
  for (const Row& r : rows)
    for (const int d : {2, 4, 8})
      for (const int mode : {1, 2})
        EXPECT_EQ(flat(d, mode, r.format, r.y, r.cb, r.cr, rng), r.pixel)
            << "Y " << r.y << " Cb " << r.cb << " Cr " << r.cr << " format " << r.format << " d " << d;
}

// Factor 4 reduces each row, then the rows. This 4x4 luma area gives 101
// that way and 102 columns first; RGB565 green tells them apart.
TEST(ResizeCCRotate, FactorFourPairsRowsFirst) {
  QXV_SEEDED_RNG(rng);
  const int area[4][4] = {{0, 2, 0, 1}, {0, 1, 1, 1}, {2, 1, 0, 0}, {1, 0, 1, 1}};
  Case c(4, 4, 4, 2, 0, 0, rng, Placement::guardBefore());
  c.src.forEach([&](int x, int y, uint8_t& v) { v = static_cast<uint8_t>((x & 1) ? 100 + area[y][x / 2] : 128); });
  ASSERT_EQ(c.run(), qxvStatusOk);
  EXPECT_EQ(c.dst.at(0, 0), ref::rgbPixel(101, 128, 128, false));
  EXPECT_NE(c.dst.at(0, 0), ref::rgbPixel(102, 128, 128, false));
}

// Kept behaviours: an even remainder is dropped without a warning, an odd
// byte step acts as the even step toward zero, mode 1 gives both pixels of a
// pair the chroma of the pair's first pixel pair.
TEST(ResizeCCRotate, KeptBehaviours) {
  QXV_SEEDED_RNG(rng);
  {
    Case c(18, 16, 4, 2, 1, 0, rng, Placement::guardAfter());
    EXPECT_EQ(c.wd, 4);
    EXPECT_EQ(c.run(), qxvStatusOk);
    EXPECT_TRUE(c.matchesModel());
  }
  {
    Case c(17, 16, 2, 1, 0, 1, rng, Placement::guardAfter());
    EXPECT_EQ(c.wd, 8);
    EXPECT_EQ(c.run(), qxvStatusOddSizeTrimmed);
    EXPECT_TRUE(c.matchesModel());
  }
  for (int code = 0; code < 4; ++code)
    for (const int d : {2, 4, 8}) {
      Case c(5 * d, 2 * d, d, 2, 0, code, rng, qxvtest::kGuardPlacements[code & 1], /*oddStep=*/true);
      EXPECT_EQ(c.passedStep & 1, 1);
      EXPECT_EQ(c.run(), qxvStatusOk);
      EXPECT_TRUE(c.matchesModel()) << "odd step " << c.passedStep << " code " << code << " d " << d;
    }
  {
    Case c(8, 2, 2, 1, 0, 0, rng, Placement::guardAfter());
    ASSERT_EQ(c.run(), qxvStatusOk);
    // Pixels 1 and 3 of the second pair both take the chroma of pixel pair 2.
    const uint16_t p = c.dst.at(3, 0);
    EXPECT_EQ(p, ref::rgbPixel(c.src.at(4 * 3 + 1, 0), c.src.at(8, 0), c.src.at(10, 0), false));
  }
}

TEST(ResizeCCRotate, ChecksInOrderWriteNothing) {
  QXV_SEEDED_RNG(rng);
  struct Row {
    const char* what;
    bool nullSrc, nullDst;
    int w, h, d, mode, code;
    qxvStatus status;
  };
  const Row rows[] = {
      {"null source", true, false, 0, 0, 3, 7, 9, qxvStatusMissingPointer},
      {"null destination", false, true, 0, 0, 3, 7, 9, qxvStatusMissingPointer},
      {"factor 3, width 2", false, false, 2, 16, 3, 1, 0, qxvStatusBadDimensions},
      {"height below the factor", false, false, 16, 7, 8, 7, 9, qxvStatusBadDimensions},
      {"factor 3, width 16", false, false, 16, 16, 3, 1, 0, qxvStatusBadDecimation},
      {"factor 0", false, false, 16, 16, 0, 7, 9, qxvStatusBadDecimation},
      {"factor 16", false, false, 16, 16, 16, 1, 0, qxvStatusBadDecimation},
      {"mode 7 with rotation 9", false, false, 16, 16, 2, 7, 9, qxvStatusBadScalingMode},
      {"mode 0", false, false, 16, 16, 4, 0, 0, qxvStatusBadScalingMode},
      {"rotation 4", false, false, 16, 16, 8, 2, 4, qxvStatusInvalidArgument},
      {"rotation -1", false, false, 16, 16, 2, 1, -1, qxvStatusInvalidArgument},
  };
  for (const Row& r : rows) {
    GuardedPlane<uint8_t> src(32, 16, 32, Placement::guardAfter());
    GuardedPlane<uint16_t> dst(16, 16, 32, Placement::guardAfter());
    src.fillRandom(rng, 0, 255);
    dst.fill(0xBEEF);
    EXPECT_EQ(qxviResizeCCRotate_8u_C2R(r.nullSrc ? nullptr : src.origin(), 32, {r.w, r.h},
                                        r.nullDst ? nullptr : dst.origin(), 32, r.d, r.mode, 0, r.code),
              r.status)
        << r.what;
    dst.forEach([&](int, int, uint16_t& v) { EXPECT_EQ(v, 0xBEEF) << r.what; });
  }
}

}  // namespace
