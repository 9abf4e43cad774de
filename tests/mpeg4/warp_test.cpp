// Luma and chroma warping: both exports against a model of the standard's
// sprite warping for every point count and accuracy, VOP origins at (0, 0)
// and elsewhere, rectangles inside the sprite and reaching past it on every
// side and corner (the sprite plane guarded at its exact size), the
// identities of zero-difference warps, the one-point fast path against the
// general kernel, the worked examples, the global motion vector as the mean
// displacement of the luma warp, and the check order.
#include "mpeg4/warp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mpeg4/warp_spec.h"
#include "qxvmd.h"
#include "support/block_ref.h"
#include "support/mpeg4_pred_ref.h"
#include "support/twins.h"

namespace {

using namespace qxvtest;
using namespace qxvtest::blockref;
using mpeg4ref::WarpParams;

struct Spec {
  alignas(16) uint8_t bytes[kWarpSpecSize];
  explicit Spec(const WarpParams& p, int quarterSample = 0) {
    std::memset(bytes, 0, sizeof bytes);
    const qxvSampleRect sprite{p.sx, p.sy, p.Ws, p.Hs}, vop{p.i0, p.j0, p.W, p.H};
    EXPECT_EQ(qxviWarpInit_MPEG4(bytes, p.du, p.dv, p.numPoints, p.spriteType, p.accuracy, p.roundingType,
                                 quarterSample, 2, &sprite, &vop),
              qxvStatusOk);
  }
  const void* p() const { return bytes; }
};

struct Rect {
  int x, y, w, h;
};

// Rectangles relative to a sprite at (sx, sy) of Ws x Hs: inside, and past
// each side and corner.
std::vector<Rect> rects(int sx, int sy, int Ws, int Hs, int n) {
  return {{sx + 4, sy + 4, n, n},          {sx + 8, sy + 2, 13, 7},          {sx - 5, sy + 3, n, n},
          {sx + Ws - n + 3, sy + 1, n, n}, {sx + 2, sy - 6, n, n},           {sx + 1, sy + Hs - n + 4, n, n},
          {sx - 9, sy - 9, n, n},          {sx + Ws - 2, sy + Hs - 3, n, n}, {sx + Ws + 5, sy - 30, 7, 5},
          {sx - 3, sy + Hs + 40, n, 3}};
}

std::vector<WarpParams> warps(Rng& rng, int maxPoints) {
  std::vector<WarpParams> out;
  for (int n = 0; n <= maxPoints; ++n)
    for (int acc = 0; acc < 4; ++acc)
      for (int origin = 0; origin < 2; ++origin) {
        WarpParams p;
        p.numPoints = n, p.accuracy = acc, p.spriteType = n == 4 ? 1 : (acc % 2 ? 1 : 2), p.roundingType = origin;
        p.i0 = origin ? 40 : 0, p.j0 = origin ? 24 : 0, p.W = origin ? 48 : 36, p.H = origin ? 20 : 40;
        p.sx = origin ? 30 : 0, p.sy = origin ? 20 : 0, p.Ws = 48, p.Hs = 40;
        const int span = n == 4 ? 3 : 12;
        for (int k = 0; k < 4; ++k) p.du[k] = rng.value<int>(-span, span), p.dv[k] = rng.value<int>(-span, span);
        out.push_back(p);
      }
  return out;
}

std::string describe(const WarpParams& p, const Rect& r) {
  return std::to_string(p.numPoints) + " points, accuracy " + std::to_string(p.accuracy) + ", VOP at " +
         std::to_string(p.i0) + "," + std::to_string(p.j0) + ", rect " + std::to_string(r.x) + "," +
         std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

TEST(WarpLuma, FollowsTheStandardsSpriteWarping) {
  QXV_SEEDED_RNG(rng);
  for (const WarpParams& p : warps(rng, 4)) {
    const Spec spec(p);
    for (const Rect& r : rects(p.sx, p.sy, p.Ws, p.Hs, 16)) {
      const qxvSampleRect rect{r.x, r.y, r.w, r.h};
      EXPECT_TRUE(SweepTwins(
          "", {in8u(p.Ws, p.Hs), out8u(r.w, r.h)},
          [&](const TwinCall& c) {
            for (int l = 0; l < r.h; ++l)
              for (int k = 0; k < r.w; ++k)
                c.ptr[1][l * static_cast<ptrdiff_t>(c.step[1]) + k] =
                    static_cast<uint8_t>(mpeg4ref::warpLuma(p, c.ptr[0], c.step[0], r.x + k, r.y + l));
          },
          [&](const TwinCall& c) {
            EXPECT_EQ(qxviWarpLuma_MPEG4_8u_C1R(c.ptr[0], c.step[0], c.ptr[1], c.step[1], &rect, spec.p()),
                      qxvStatusOk);
          },
          rng, TwinOptions{Coverage::Quick, {Fill::Random}}))
          << describe(p, r);
    }
  }
}

TEST(WarpChroma, FollowsTheStandardsSpriteWarping) {
  QXV_SEEDED_RNG(rng);
  for (const WarpParams& p : warps(rng, 4)) {
    const Spec spec(p);
    const int cw = (p.Ws + 1) / 2, ch = (p.Hs + 1) / 2;
    for (const Rect& r : rects(p.sx / 2, p.sy / 2, cw, ch, 8)) {
      const qxvSampleRect rect{r.x, r.y, r.w, r.h};
      EXPECT_TRUE(SweepTwins(
          "", {in8u(cw, ch), in8u(cw, ch), out8u(r.w, r.h), out8u(r.w, r.h)},
          [&](const TwinCall& c) {
            for (int plane = 0; plane < 2; ++plane)
              for (int l = 0; l < r.h; ++l)
                for (int k = 0; k < r.w; ++k)
                  c.ptr[2 + plane][l * static_cast<ptrdiff_t>(c.step[2 + plane]) + k] =
                      static_cast<uint8_t>(mpeg4ref::warpChroma(p, c.ptr[plane], c.step[plane], r.x + k, r.y + l));
          },
          [&](const TwinCall& c) {
            EXPECT_EQ(qxviWarpChroma_MPEG4_8u_P2R(c.ptr[0], c.step[0], c.ptr[1], c.step[1], c.ptr[2], c.step[2],
                                                  c.ptr[3], c.step[3], &rect, spec.p()),
                      qxvStatusOk);
          },
          rng, TwinOptions{Coverage::Quick, {Fill::Random}}))
          << describe(p, r);
    }
  }
}

// Zero differences, VOP and sprite at (0, 0): two, three and four points
// (luma) and two and three points (chroma) reproduce the reference.
TEST(Warp, ZeroDifferenceWarpsAreIdentities) {
  QXV_SEEDED_RNG(rng);
  for (int n = 2; n <= 4; ++n)
    for (int acc = 0; acc < 4; ++acc)
      for (int size : {176, 50}) {
        WarpParams p;
        p.numPoints = n, p.accuracy = acc, p.spriteType = n == 4 ? 1 : 2, p.roundingType = 1;
        p.W = p.Ws = size, p.H = p.Hs = 48;
        const Spec spec(p);
        std::vector<uint8_t> ref(static_cast<size_t>(size) * 48);
        for (auto& b : ref) b = rng.value<uint8_t>(0, 255);
        std::vector<uint8_t> out(ref.size());
        const qxvSampleRect rect{0, 0, size, 48};
        ASSERT_EQ(qxviWarpLuma_MPEG4_8u_C1R(ref.data(), size, out.data(), size, &rect, spec.p()), qxvStatusOk);
        EXPECT_EQ(out, ref) << n << " points, accuracy " << acc << ", width " << size;
        if (n == 4) continue;
        const int cw = size / 2;
        std::vector<uint8_t> cr(ref.begin(), ref.begin() + cw * 24), cb(ref.end() - cw * 24, ref.end());
        std::vector<uint8_t> oCb(cb.size()), oCr(cr.size());
        const qxvSampleRect crect{0, 0, cw, 24};
        ASSERT_EQ(
            qxviWarpChroma_MPEG4_8u_P2R(cb.data(), cw, cr.data(), cw, oCb.data(), cw, oCr.data(), cw, &crect, spec.p()),
            qxvStatusOk);
        EXPECT_EQ(oCb, cb) << n << " points, accuracy " << acc << ", chroma width " << cw;
        EXPECT_EQ(oCr, cr) << n << " points, accuracy " << acc << ", chroma width " << cw;
      }
}

// One point: the 16x16 (luma) and 8x8 (chroma) blocks inside the sprite go
// to the block copies; the general kernels give the same bytes. Moving the
// block so that its 17th column or row is past the sprite forces the general
// kernel, which the model checks.
TEST(Warp, OnePointFastPathEqualsTheGeneralKernel) {
  QXV_SEEDED_RNG(rng);
  for (int du = -3; du <= 3; ++du)
    for (int dv = -3; dv <= 3; dv += 3)
      for (int rt = 0; rt < 2; ++rt) {
        WarpParams p;
        p.numPoints = 1, p.du[0] = du, p.dv[0] = dv, p.roundingType = rt, p.Ws = p.W = 64, p.Hs = p.H = 48;
        const Spec spec(p);
        const ownWarpSpec& s = *ownWarpSpecAt(spec.p());
        std::vector<uint8_t> ref(64 * 48);
        for (auto& b : ref) b = rng.value<uint8_t>(0, 255);
        const ownWarpPlane plane{ref.data(), 64, 64, 48};
        uint8_t fast[256], general[256];
        const qxvSampleRect rect{16, 16, 16, 16};
        ASSERT_EQ(qxviWarpLuma_MPEG4_8u_C1R(ref.data(), 64, fast, 16, &rect, spec.p()), qxvStatusOk);
        ownqxviWarpLumaTranslation_MPEG4(plane, general, 16, 16, 16, 16 + (s.point0.x >> 4), 16 + (s.point0.y >> 4),
                                         (s.point0.x & 15) != 0, (s.point0.y & 15) != 0, s.rounding);
        EXPECT_EQ(std::memcmp(fast, general, 256), 0) << "du " << du << " dv " << dv;
        // Last column: x0 + 16 = Ws, so column Ws would be read: the general
        // kernel serves it and repeats column Ws - 1.
        const qxvSampleRect edge{48 - (s.point0.x >> 4), 8, 16, 16};
        ASSERT_EQ(qxviWarpLuma_MPEG4_8u_C1R(ref.data(), 64, fast, 16, &edge, spec.p()), qxvStatusOk);
        for (int l = 0; l < 16; ++l)
          for (int k = 0; k < 16; ++k)
            ASSERT_EQ(fast[16 * l + k], mpeg4ref::warpLuma(p, ref.data(), 64, edge.x + k, edge.y + l))
                << "du " << du << " dv " << dv << " at " << k << "," << l;
      }
}

// One point chroma, accuracy 3, du 1: chromaPoint0 (4, 0), so fx = 4 and
// each sample is (192 a + 64 b + interpRounding) >> 8.
TEST(Warp, OnePointChromaQuarterPosition) {
  WarpParams p;
  p.numPoints = 1, p.du[0] = 1, p.Ws = p.W = 32, p.Hs = p.H = 32, p.roundingType = 1;
  const Spec spec(p);
  EXPECT_EQ(ownWarpSpecAt(spec.p())->chromaPoint0.x, 4);
  std::vector<uint8_t> cb(16 * 16), cr(16 * 16);
  for (int i = 0; i < 256; ++i) cb[i] = static_cast<uint8_t>(i * 7), cr[i] = static_cast<uint8_t>(255 - i * 3);
  uint8_t oCb[64], oCr[64];
  const qxvSampleRect rect{4, 4, 8, 8};
  ASSERT_EQ(qxviWarpChroma_MPEG4_8u_P2R(cb.data(), 16, cr.data(), 16, oCb, 8, oCr, 8, &rect, spec.p()), qxvStatusOk);
  const int interp = 128 - 1;
  for (int l = 0; l < 8; ++l)
    for (int k = 0; k < 8; ++k) {
      const int at = (4 + l) * 16 + 4 + k;
      EXPECT_EQ(oCb[8 * l + k], (192 * cb[at] + 64 * cb[at + 1] + interp) >> 8);
      EXPECT_EQ(oCr[8 * l + k], (192 * cr[at] + 64 * cr[at + 1] + interp) >> 8);
    }
}

TEST(Warp, ChecksInOrderAndWriteNothing) {
  WarpParams p;
  p.numPoints = 2;
  const Spec good(p);
  alignas(16) uint8_t wrongTag[kWarpSpecSize] = {};
  // A point count outside 0..4 writes nothing and returns 0.
  Spec badCount(p);
  const_cast<ownWarpSpec*>(ownWarpSpecAt(badCount.p()))->numPoints = 5;
  Spec negativeCount(p);
  const_cast<ownWarpSpec*>(ownWarpSpecAt(negativeCount.p()))->numPoints = -1;
  std::vector<uint8_t> src(16 * 16, 3);
  const qxvSampleRect rect{0, 0, 8, 8}, empty{0, 0, 0, 8};
  struct Case {
    const char* what;
    int nullArg;  // 0 spec, 1 source (Cb), 2 destination (Cb), 3 Cr source, 4 Cr destination, 5 rect, -1 none
    const void* spec;
    const qxvSampleRect* rect;
    qxvStatus expected;
  };
  const Case cases[] = {
      {"null pSpec", 0, good.p(), &rect, qxvStatusMissingPointer},
      {"null source", 1, wrongTag, &rect, qxvStatusMissingPointer},
      {"null destination", 2, wrongTag, &rect, qxvStatusMissingPointer},
      {"null Cr source", 3, wrongTag, &rect, qxvStatusMissingPointer},
      {"null Cr destination", 4, wrongTag, &rect, qxvStatusMissingPointer},
      {"null pDstRect", 5, wrongTag, &rect, qxvStatusMissingPointer},
      {"wrong tag", -1, wrongTag, &rect, qxvStatusTagMismatch},
      {"five points", -1, badCount.p(), &rect, qxvStatusOk},
      {"minus one point", -1, negativeCount.p(), &rect, qxvStatusOk},
      {"width 0", -1, good.p(), &empty, qxvStatusOk},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> dCb(64, 0xA5), dCr(64, 0xA5);
    const void* spec = c.nullArg == 0 ? nullptr : c.spec;
    const qxvSampleRect* r = c.nullArg == 5 ? nullptr : c.rect;
    EXPECT_EQ(qxviWarpChroma_MPEG4_8u_P2R(
                  c.nullArg == 1 ? nullptr : src.data(), 16, c.nullArg == 3 ? nullptr : src.data(), 16,
                  c.nullArg == 2 ? nullptr : dCb.data(), 8, c.nullArg == 4 ? nullptr : dCr.data(), 8, r, spec),
              c.expected)
        << "chroma, " << c.what;
    if (c.nullArg != 3 && c.nullArg != 4) {
      EXPECT_EQ(qxviWarpLuma_MPEG4_8u_C1R(c.nullArg == 1 ? nullptr : src.data(), 16,
                                          c.nullArg == 2 ? nullptr : dCb.data(), 8, r, spec),
                c.expected)
          << "luma, " << c.what;
    }
    for (uint8_t b : dCb) ASSERT_EQ(b, 0xA5) << c.what;
    for (uint8_t b : dCr) ASSERT_EQ(b, 0xA5) << c.what;
  }
}

TEST(Warp, RoundToInt32IsTheProcessorsTruncation) {
  EXPECT_EQ(ownWarpRoundToInt32(2.5), 3);
  EXPECT_EQ(ownWarpRoundToInt32(-2.5), -3);
  EXPECT_EQ(ownWarpRoundToInt32(2.4999), 2);
  EXPECT_EQ(ownWarpRoundToInt32(1e300), INT32_MIN);
  EXPECT_EQ(ownWarpRoundToInt32(-1e300), INT32_MIN);
  EXPECT_EQ(ownWarpRoundToInt32(__builtin_nan("")), INT32_MIN);
  EXPECT_EQ(ownWarpRoundToInt32(__builtin_inf()), INT32_MIN);
  EXPECT_EQ(ownWarpRoundToInt32(2147483647.0), INT32_MAX);
}

// A degenerate four-point warp (du = (0, -32, 0, 0) puts all four points in
// column 0, so D = g = h = 0 and Q = 0): every position is NaN, converts to
// INT_MIN and samples the clamped reference at its corner (0, 0).
TEST(Warp, DegenerateFourPointWarpSamplesTheClampedReference) {
  WarpParams p;
  p.numPoints = 4, p.spriteType = 1, p.W = p.Ws = 16, p.H = p.Hs = 16;
  p.du[1] = -32;
  const Spec spec(p);
  EXPECT_EQ(ownWarpSpecAt(spec.p())->perspective[8], 0.0);
  std::vector<uint8_t> ref(256);
  for (int i = 0; i < 256; ++i) ref[i] = static_cast<uint8_t>(i + 77);
  uint8_t out[256];
  const qxvSampleRect rect{0, 0, 16, 16};
  ASSERT_EQ(qxviWarpLuma_MPEG4_8u_C1R(ref.data(), 16, out, 16, &rect, spec.p()), qxvStatusOk);
  for (uint8_t b : out) ASSERT_EQ(b, 77);
}

// The global motion vector is the rounded mean displacement of the luma
// warp. The positions the warp samples are read back from ramp references
// (sprite at (0, 0), 256 x 256; positions in columns 1..254 and rows
// 1..254, where the clamped reference cannot alias them): a coarse ramp R(c) = c gives c
// or c + 1, and a fine ramp R(c) = 16 ((c + p) mod 16) gives exactly
// 16 ((c + p) mod 16) + fx wherever it does not wrap between c and c + 1
// (phase p 0, or 8 near a wrap of phase 0). The same for rows.
struct WarpedPositions {
  std::vector<int> X, Y;  // 1/16 sample, per VOP sample; -1 where not exact
};

WarpedPositions warpedPositions(const void* spec, const qxvSampleRect& vop) {
  constexpr int kSize = 256;
  const size_t n = static_cast<size_t>(vop.width) * static_cast<size_t>(vop.height);
  std::vector<uint8_t> ref(kSize * kSize);
  auto warp = [&](bool columns, int phase, bool coarse) {
    for (int r = 0; r < kSize; ++r)
      for (int c = 0; c < kSize; ++c) {
        const int at = columns ? c : r;
        ref[static_cast<size_t>(r * kSize + c)] = static_cast<uint8_t>(coarse ? at : 16 * ((at + phase) & 15));
      }
    std::vector<uint8_t> out(n);
    EXPECT_EQ(qxviWarpLuma_MPEG4_8u_C1R(ref.data(), kSize, out.data(), vop.width, &vop, spec), qxvStatusOk);
    return out;
  };
  WarpedPositions pos{std::vector<int>(n), std::vector<int>(n)};
  for (int axis = 0; axis < 2; ++axis) {
    const std::vector<uint8_t> coarse = warp(axis == 0, 0, true), fine0 = warp(axis == 0, 0, false),
                               fine8 = warp(axis == 0, 8, false);
    std::vector<int>& out = axis == 0 ? pos.X : pos.Y;
    for (size_t k = 0; k < n; ++k) {
      const int near = coarse[k];  // c or c + 1
      const int phase = (near & 15) == 15 || (near & 15) == 0 ? 8 : 0;
      const int fine = phase ? fine8[k] : fine0[k];
      int c = near;
      if (((c + phase) & 15) != fine >> 4) --c;
      const bool inside = c >= 1 && c <= kSize - 2 && ((c + phase) & 15) == fine >> 4;
      out[k] = inside ? 16 * c + (fine & 15) : -1;
    }
  }
  return pos;
}

TEST(Warp, GlobalMVIsTheMeanLumaWarpDisplacement) {
  QXV_SEEDED_RNG(rng);
  int blocks = 0, clamped = 0;
  for (const qxvSampleRect vop : {qxvSampleRect{0, 0, 176, 144}, qxvSampleRect{40, 24, 176, 144}})
    for (int n = 2; n <= 3; ++n)
      for (int acc = 0; acc < 4; ++acc)
        for (int trial = 0; trial < 4; ++trial) {
          int du[4], dv[4];
          for (int k = 0; k < 4; ++k) du[k] = rng.value<int>(-24, 24), dv[k] = rng.value<int>(-24, 24);
          const int rt = trial & 1;
          const qxvSampleRect sprite{0, 0, 256, 256};
          // The warp ignores quarterSample and fcode: one set of positions
          // serves every vector unit and range.
          alignas(16) uint8_t base[kWarpSpecSize];
          ASSERT_EQ(qxviWarpInit_MPEG4(base, du, dv, n, 2, acc, rt, 0, 7, &sprite, &vop), qxvStatusOk);
          const WarpedPositions pos = warpedPositions(base, vop);
          for (int q = 0; q < 2; ++q)
            for (int fcode : {1, 2, 7}) {
              alignas(16) uint8_t spec[kWarpSpecSize];
              ASSERT_EQ(qxviWarpInit_MPEG4(spec, du, dv, n, 2, acc, rt, q, fcode, &sprite, &vop), qxvStatusOk);
              for (int by = 0; by + 16 <= vop.height; by += 16)
                for (int bx = 0; bx + 16 <= vop.width; bx += 16) {
                  // Sum of F - s i and G - s j in 1/s units, s = 2^(acc + 1).
                  int64_t sum[2] = {0, 0};
                  bool exact = true;
                  for (int l = 0; l < 16 && exact; ++l)
                    for (int k = 0; k < 16; ++k) {
                      const size_t at = static_cast<size_t>((by + l) * vop.width + bx + k);
                      if (pos.X[at] < 0 || pos.Y[at] < 0) {
                        exact = false;
                        break;
                      }
                      ASSERT_EQ(pos.X[at] & ((1 << (3 - acc)) - 1), 0);
                      sum[0] += (pos.X[at] >> (3 - acc)) - (int64_t{vop.x + bx + k} << (acc + 1));
                      sum[1] += (pos.Y[at] >> (3 - acc)) - (int64_t{vop.y + by + l} << (acc + 1));
                    }
                  if (!exact) continue;
                  // Mean over 256 samples, in half (q 0) or quarter (q 1)
                  // samples, halves away from zero, then the fcode range.
                  const int bits = 8 + acc - q, lo = -(16 << fcode), hi = (16 << fcode) - 1;
                  int expected[2];
                  for (int a = 0; a < 2; ++a) {
                    const int64_t mag = ((sum[a] < 0 ? -sum[a] : sum[a]) + (int64_t{1} << (bits - 1))) >> bits;
                    const int64_t mean = sum[a] < 0 ? -mag : mag;
                    expected[a] = static_cast<int>(mean < lo ? lo : (mean > hi ? hi : mean));
                    clamped += mean != expected[a];
                  }
                  ++blocks;
                  qxvMotionVector16 mv{-999, -999};
                  ASSERT_EQ(qxviCalcGlobalMV_MPEG4(vop.x + bx, vop.y + by, &mv, spec), qxvStatusOk);
                  ASSERT_EQ(mv.dx, expected[0]) << n << " points, accuracy " << acc << ", q " << q << ", fcode "
                                                << fcode << ", VOP at " << vop.x << "," << vop.y << ", block " << bx
                                                << "," << by;
                  ASSERT_EQ(mv.dy, expected[1]) << n << " points, accuracy " << acc << ", q " << q << ", fcode "
                                                << fcode << ", VOP at " << vop.x << "," << vop.y << ", block " << bx
                                                << "," << by;
                }
            }
        }
  // Most blocks warp wholly inside the ramps; many vectors reach the fcode
  // 1 and 2 limits.
  EXPECT_GT(blocks, 2 * 2 * 4 * 4 * 6 * 60);
  EXPECT_GT(clamped, 500);
}

}  // namespace
