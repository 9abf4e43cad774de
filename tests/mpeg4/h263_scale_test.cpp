// H.263 factor-of-two scalers: the SSSE3 kernels against their scalar twins
// at the exact footprints (the up-sampler's strip form for source widths 17
// to 300 and around the strip boundaries, both roundings, replication and
// fill values), every export against bilinear models at the quarter-sample
// positions, the worked examples, mode 3 as the up-sampler, and the check
// orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "mpeg4/h263_scale.h"
#include "qxvmd.h"
#include "support/h263_scale_ref.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::Rng;
namespace ref = qxvtest::h263ref;

TEST(H263Scale, DownsampleKernelMatchesScalarTwin) {
  QXV_SEEDED_RNG(rng);
  // Widths sit on both sides of 8 and 16 so that full vector steps and leftover columns are
  // exercised. dw and dh count output samples, so the source is twice as large both ways.
  for (int dw : {1, 2, 3, 7, 8, 9, 15, 16, 17, 24, 33})
    for (int dh : {1, 2, 3})
      for (int ru : {0, 1}) {
        // Adapts a kernel to the sweep: buffer 0 is the source and buffer 1 the output, as listed
        // in the call below. The inner lambda must copy k, since it outlives this parameter.
        auto run = [dw, dh, ru](ownDownsampleFourKernel* k) {
          return [=](const TwinCall& c) { k(c.p<uint8_t>(0), c.s(0), dw, dh, c.p<uint8_t>(1), c.s(1), ru); };
        };
        EXPECT_TRUE(SweepTwins("DownsampleFour " + std::to_string(dw) + "x" + std::to_string(dh),
                               {twinIn<uint8_t>(2 * dw, 2 * dh), twinOut<uint8_t>(dw, dh)},
                               run(ownqxviDownsampleFour_H263_8u_scalar), run(ownqxviDownsampleFour_H263_8u), rng,
                               TwinOptions{dw == 16 ? Coverage::Full : Coverage::Quick}));
      }
}

// The strip form against the scalar rule for source widths 17..300 and
// around the 256-column strips, fill and replication, both roundings.
TEST(H263Scale, UpsampleStripsMatchScalarRule) {
  QXV_SEEDED_RNG(rng);
  std::vector<int> widths;
  // The filter in the loop uses w % 7: 17 leaves 3 and runs all nine pairs of height and fill, 18
  // leaves 4 and runs just height 2 with replication.
  for (int w = 17; w <= 300; ++w) widths.push_back(w);
  // These lie around the second strip boundary at 512. Widths from 300 up are never filtered out,
  // so each runs in full.
  for (int w : {511, 512, 513, 520}) widths.push_back(w);
  int n = 0;
  for (int w : widths)
    for (int h : {1, 2, 5})
      for (int fill : {-1, 0, 200}) {
        // Every width with replication on two rows; the other cases on a
        // width of every seven and around the strips.
        if (!(h == 2 && fill == -1) && w % 7 != 3 && (w < 250 || w > 270) && w < 300) continue;
        // n advances only for cases that pass the filter, so the roundings alternate over the
        // cases that run instead of doubling their number.
        const int ru = n++ % 2;
        auto run = [w, h, ru, fill](ownUpsampleFourKernel* k) {
          return [=](const TwinCall& c) { k(c.p<uint8_t>(0), c.s(0), w, h, c.p<uint8_t>(1), c.s(1), ru, fill); };
        };
        ASSERT_TRUE(SweepTwins("UpsampleFour strips " + std::to_string(w) + "x" + std::to_string(h) + " fill " +
                                   std::to_string(fill) + " roundUp " + std::to_string(ru),
                               {twinIn<uint8_t>(w, h), twinOut<uint8_t>(2 * w, 2 * h)},
                               run(ownqxviUpsampleFourStrips_H263_8u_scalar), run(ownqxviUpsampleFourStrips_H263_8u),
                               rng,
                               w == 20 || w == 257 ? TwinOptions{Coverage::Quick}
                                                   : TwinOptions{Coverage::Quick, {Fill::Random}, 2 | 16}));
      }
}

TEST(H263Scale, SpatialKernelsMatchScalarTwins) {
  QXV_SEEDED_RNG(rng);
  // The horizontal kernel doubles the width and the vertical one the height, each alone, so the
  // two output shapes below differ. Widths surround 8, 16 and 32; width 1 has no horizontal
  // neighbour to interpolate with.
  for (int w : {1, 2, 4, 8, 9, 10, 16, 17, 18, 31, 32, 33, 70})
    for (int h : {1, 2, 4}) {
      auto run = [w, h](ownSpatialKernel* k) {
        return [=](const TwinCall& c) { k(c.p<uint8_t>(0), c.s(0), w, h, c.p<uint8_t>(1), c.s(1)); };
      };
      const TwinOptions opt{w == 18 ? Coverage::Full : Coverage::Quick};
      EXPECT_TRUE(SweepTwins("SpatialInterpolationHor " + std::to_string(w), {twinIn<uint8_t>(w, h), twinOut<uint8_t>(2 * w, h)},
                             run(ownqxviSpatialInterpolationHor_H263_8u_scalar),
                             run(ownqxviSpatialInterpolationHor_H263_8u), rng, opt));
      EXPECT_TRUE(SweepTwins("SpatialInterpolationVer " + std::to_string(w), {twinIn<uint8_t>(w, h), twinOut<uint8_t>(w, 2 * h)},
                             run(ownqxviSpatialInterpolationVer_H263_8u_scalar),
                             run(ownqxviSpatialInterpolationVer_H263_8u), rng, opt));
    }
}

// Inputs within the documented -8192..8191 and over the whole 16-bit range
// (where the 16-bit sums wrap alike).
TEST(H263Scale, Downsample16x16KernelMatchesScalarTwin) {
  QXV_SEEDED_RNG(rng);
  auto run = [](ownBlock16Kernel* k) {
    return [k](const TwinCall& c) { k(c.p<int16_t>(0), c.s(0), c.p<int16_t>(1), c.s(1)); };
  };
  EXPECT_TRUE(SweepTwins("DownsampleFour16x16", {twinIn<int16_t>(16, 16).values(-8192, 8191), twinOut<int16_t>(8, 8)},
                         run(ownqxviDownsampleFour16x16_H263_16s_scalar), run(ownqxviDownsampleFour16x16_H263_16s),
                         rng));
  EXPECT_TRUE(SweepTwins("DownsampleFour16x16 full range", {twinIn<int16_t>(16, 16), twinOut<int16_t>(8, 8)},
                         run(ownqxviDownsampleFour16x16_H263_16s_scalar), run(ownqxviDownsampleFour16x16_H263_16s),
                         rng, TwinOptions{Coverage::Quick}));
}

// A plane of w x h with a row gap, read back after the call.
struct Plane8 {
  int w, h, step;
  std::vector<uint8_t> buf;
  // Each row has 5 spare bytes and the buffer 8 more at either end, all set to init, so writes
  // just outside the plane land in memory this object can inspect. The size is computed from step,
  // which must therefore stay declared before buf.
  Plane8(int w_, int h_, uint8_t init) : w(w_), h(h_), step(w_ + 5), buf(static_cast<size_t>(step) * h_ + 16, init) {}
  uint8_t* data() { return buf.data() + 8; }
  void set(const ref::Plane& p) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) data()[y * step + x] = static_cast<uint8_t>(p[static_cast<size_t>(y * w + x)]);
  }
  ref::Plane get() {
    ref::Plane p;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) p.push_back(data()[y * step + x]);
    return p;
  }
  // Bytes outside the plane keep `init`.
  bool untouchedOutside(uint8_t init) {
    for (size_t i = 0; i < buf.size(); ++i) {
      // The sign test must come first: division truncates toward zero, so offset -3 would
      // otherwise count as row 0 with a negative column and pass as inside. With w 4 the step is
      // 9, so index 17 is offset 9, row 1, column 0, while index 12 is offset 4, in the gap.
      const ptrdiff_t off = static_cast<ptrdiff_t>(i) - 8;
      const bool inside = off >= 0 && off / step < h && off % step < w;
      if (!inside && buf[i] != init) return false;
    }
    return true;
  }
};

// Kind 0 is noise over the full range, 1 is isolated 255s among zeros at every seventh sample,
// which makes single weights visible, and 2 is noise in a band of 56 values that stays within 255
// because the base is at most 200.
ref::Plane randomPlane(Rng& rng, int w, int h, int kind) {
  ref::Plane p;
  const int base = static_cast<int>(rng.range(0, 200));
  for (int i = 0; i < w * h; ++i)
    p.push_back(kind == 0 ? static_cast<int>(rng.range(0, 255)) : kind == 1 ? (i % 7 == 0 ? 255 : 0)
                                                                             : base + static_cast<int>(rng.range(0, 55)));
  return p;
}

TEST(H263Scale, ExportsMatchModels) {
  QXV_SEEDED_RNG(rng);
  for (int n = 0; n < 150; ++n) {
    // Sizes are even and at least 4, as the up-sampler and interpolation require. Every third case
    // goes up to 324 wide, past the 256-column strips; the others stop at 32.
    const int w = 4 + 2 * static_cast<int>(rng.range(0, n % 3 == 0 ? 160 : 14));
    const int h = 4 + 2 * static_cast<int>(rng.range(0, 6));
    const int kind = n % 3, ru = n % 2;
    const ref::Plane s = randomPlane(rng, w, h, kind);
    Plane8 src(w, h, 0);
    src.set(s);
    const std::string at = "case " + std::to_string(n) + " " + std::to_string(w) + "x" + std::to_string(h);
    {
      // Of the three exports called here, just the down-sampler accepts odd sizes: for n = 1 a
      // width of 10 becomes 9 and gives 4 output columns, leaving the last source column unused.
      const int ow = w - (n % 4 == 1), oh = h - (n % 4 == 3);  // odd sources too
      Plane8 odd(ow, oh, 0);
      ref::Plane so;
      for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x) so.push_back(s[static_cast<size_t>(y * w + x)]);
      odd.set(so);
      Plane8 d(ow / 2, oh / 2, 0xC3);
      ASSERT_EQ(qxviDownsampleFour_H263_8u_C1R(odd.data(), odd.step, {ow, oh}, d.data(), d.step, ru), qxvStatusOk);
      EXPECT_EQ(d.get(), ref::downsampleFour(so, ow, oh, ru)) << "down " << at;
      EXPECT_TRUE(d.untouchedOutside(0xC3)) << at;
    }
    for (int fill : {-1, -100, 0, 77, 255}) {
      Plane8 d(2 * w, 2 * h, 0xC3);
      ASSERT_EQ(qxviUpsampleFour_H263_8u_C1R(src.data(), src.step, {w, h}, d.data(), d.step, ru, fill), qxvStatusOk);
      EXPECT_EQ(d.get(), ref::upsampleFour(s, w, h, ru, fill)) << "up " << at << " fill " << fill;
      EXPECT_TRUE(d.untouchedOutside(0xC3)) << at;
    }
    // Mode 3 doubles both directions, 2 the height alone; the other values, 0, 1 and out-of-range
    // ones such as INT_MIN, must double the width alone and still return Ok. The destination has
    // just that shape, so a wrong choice can also show outside the plane.
    for (int mode : {3, 2, 0, 1, 4, -1, INT_MIN}) {
      const int dw = mode == 2 ? w : 2 * w, dh = mode == 2 || mode == 3 ? 2 * h : h;
      Plane8 d(dw, dh, 0xC3);
      ASSERT_EQ(qxviSpatialInterpolation_H263_8u_C1R(src.data(), src.step, {w, h}, d.data(), d.step, mode),
                qxvStatusOk);
      const ref::Plane want = mode == 3   ? ref::upsampleFour(s, w, h, 1, -1)
                              : mode == 2 ? ref::interpolateVer(s, w, h)
                                          : ref::interpolateHor(s, w, h);
      EXPECT_EQ(d.get(), want) << "mode " << mode << " " << at;
      EXPECT_TRUE(d.untouchedOutside(0xC3)) << at;
    }
  }
}

TEST(H263Scale, BlockExportsMatchModels) {
  QXV_SEEDED_RNG(rng);
  for (int n = 0; n < 200; ++n) {
    // Cycles the input between the documented range -8192..8191, -256..255 and the whole 16-bit
    // range. Four values of 8191 sum to 32764, which still fits 16 bits; over the full range the
    // sum can overflow them.
    const int lim = n % 3 == 0 ? 8191 : n % 3 == 1 ? 255 : 32767;
    ref::Plane big, small;
    for (int i = 0; i < 256; ++i) big.push_back(static_cast<int>(rng.range(n % 3 == 2 ? -32768 : -lim - 1, lim)));
    for (int i = 0; i < 64; ++i) small.push_back(static_cast<int>(rng.range(-32768, 32767) / (n % 2 ? 1 : 100)));
    // Rows hold more samples than the block is wide: 20 for 16, 11 for 8, 9 for 8 and 18 for 16.
    // The outputs start as 0x5A5A so that the gaps can be checked.
    std::vector<int16_t> s16(16 * 20), d8(8 * 11, 0x5A5A), s8(8 * 9), d16(16 * 18, 0x5A5A);
    for (int i = 0; i < 256; ++i) s16[static_cast<size_t>(i / 16 * 20 + i % 16)] = static_cast<int16_t>(big[static_cast<size_t>(i)]);
    for (int i = 0; i < 64; ++i) s8[static_cast<size_t>(i / 8 * 9 + i % 8)] = static_cast<int16_t>(small[static_cast<size_t>(i)]);
    // Steps are in bytes, twice the row length in samples: 20 samples make 40, 11 make 22.
    ASSERT_EQ(qxviDownsampleFour16x16_H263_16s_C1R(s16.data(), 40, d8.data(), 22), qxvStatusOk);
    ASSERT_EQ(qxviUpsampleFour8x8_H263_16s_C1R(s8.data(), 18, d16.data(), 36), qxvStatusOk);
    const ref::Plane wantDown = ref::downsample16x16(big), wantUp = ref::upsample8x8(small);
    for (int i = 0; i < 8 * 11; ++i) {
      const int x = i % 11, y = i / 11;
      EXPECT_EQ(d8[static_cast<size_t>(i)], x < 8 && y < 8 ? wantDown[static_cast<size_t>(y * 8 + x)] : 0x5A5A)
          << "down case " << n << " at " << x << "," << y;
    }
    for (int i = 0; i < 16 * 18; ++i) {
      const int x = i % 18, y = i / 18;
      EXPECT_EQ(d16[static_cast<size_t>(i)], x < 16 && y < 16 ? wantUp[static_cast<size_t>(y * 16 + x)] : 0x5A5A)
          << "up case " << n << " at " << x << "," << y;
    }
  }
}

TEST(H263Scale, WorkedExamples) {
  // Width 5: two columns, column 4 unused; 0, 0, 1, 1 gives 1 or 0.
  {
    const uint8_t src[10] = {0, 0, 9, 9, 200, 1, 1, 9, 9, 7};
    for (int ru : {0, 1}) {
      uint8_t d[2] = {0xEE, 0xEE};
      ASSERT_EQ(qxviDownsampleFour_H263_8u_C1R(src, 5, {5, 2}, d, 2, ru), qxvStatusOk);
      // Two 0s and two 1s average 0.5, a tie, so the result equals ru itself. The second output
      // averages four 9s and has no fraction to round.
      EXPECT_EQ(d[0], ru);
      EXPECT_EQ(d[1], 9);
    }
  }
  // A constant plane of 160: unchanged with replication; with fill 0 the
  // corners 90, the other border samples 120 (roundUp 1). Widths 4 and 20
  // (scalar and strip forms).
  for (int w : {4, 20}) {
    std::vector<uint8_t> src(static_cast<size_t>(w) * 4, 160), d(static_cast<size_t>(2 * w) * 8);
    ASSERT_EQ(qxviUpsampleFour_H263_8u_C1R(src.data(), w, {w, 4}, d.data(), 2 * w, 1, -1), qxvStatusOk);
    for (uint8_t v : d) ASSERT_EQ(v, 160);
    // An edge output takes 3/4 of its weight from the plane and the rest from the fill: 160 * 3/4
    // = 120. A corner does so both ways: 160 * 9/16 = 90.
    ASSERT_EQ(qxviUpsampleFour_H263_8u_C1R(src.data(), w, {w, 4}, d.data(), 2 * w, 1, 0), qxvStatusOk);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 2 * w; ++x) {
        const bool bx = x == 0 || x == 2 * w - 1, by = y == 0 || y == 7;
        EXPECT_EQ(d[static_cast<size_t>(y * 2 * w + x)], bx && by ? 90 : bx || by ? 120 : 160) << w << ": " << x << "," << y;
      }
  }
  // 16-bit: a constant 3 stays 3; a constant -3 becomes -2 except the
  // corners.
  for (int v : {3, -3}) {
    int16_t s[64], d[256];
    for (auto& x : s) x = static_cast<int16_t>(v);
    ASSERT_EQ(qxviUpsampleFour8x8_H263_16s_C1R(s, 16, d, 32), qxvStatusOk);
    // Adding half and dividing toward zero gives these values: with weights 9, 3, 3, 1 a constant
    // -3 sums to -48, and (-48 + 8) / 16 = -2.5 becomes -2, whereas 3 gives 56 / 16 = 3.5 and
    // stays 3. Corners have one source sample and keep its value.
    for (int i = 0; i < 256; ++i) {
      const bool corner = (i == 0 || i == 15 || i == 240 || i == 255);
      EXPECT_EQ(d[i], v == 3 || corner ? v : -2) << v << " at " << i;
    }
  }
  // Mode 2: column 0, 40, 80, 120 -> 0, 10, 30, 50, 70, 90, 110, 120.
  {
    uint8_t src[16], d[32];
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) src[y * 4 + x] = static_cast<uint8_t>(40 * y);
    ASSERT_EQ(qxviSpatialInterpolation_H263_8u_C1R(src, 4, {4, 4}, d, 4, 2), qxvStatusOk);
    // Output row y reads position y / 2 - 1/4: row 1 takes a quarter of 40, which is 10, and row 2
    // three quarters, 30. Rows 0 and 7 fall outside and repeat the edge, 0 and 120.
    const int want[8] = {0, 10, 30, 50, 70, 90, 110, 120};
    for (int y = 0; y < 8; ++y) EXPECT_EQ(d[y * 4], want[y]) << y;
  }
}

// Mode 3 is the up-sampler with roundUp 1 and edge replication.
TEST(H263Scale, Mode3IsTheUpsampler) {
  QXV_SEEDED_RNG(rng);
  for (int w : {4, 16, 18, 100, 300})
    for (int h : {4, 10}) {
      Plane8 src(w, h, 0);
      src.set(randomPlane(rng, w, h, 0));
      Plane8 a(2 * w, 2 * h, 0), b(2 * w, 2 * h, 0);
      ASSERT_EQ(qxviSpatialInterpolation_H263_8u_C1R(src.data(), src.step, {w, h}, a.data(), a.step, 3), qxvStatusOk);
      ASSERT_EQ(qxviUpsampleFour_H263_8u_C1R(src.data(), src.step, {w, h}, b.data(), b.step, 1, -1), qxvStatusOk);
      EXPECT_EQ(a.get(), b.get()) << w << "x" << h;
    }
}

TEST(H263Scale, CheckOrder) {
  std::vector<uint8_t> s(64 * 64, 1), d(64 * 64, 0xEE);
  struct Row {
    const char* what;
    int fn;  // 0 down, 1 up, 2 spatial
    bool nullSrc, nullDst;
    qxvRegionSize size;
    qxvStatus want;
  };
  // A null source comes with sizes that are invalid too, 0x0, 3x3 and 2x2, so the pointer check
  // must win. The down-sampler needs just positive sizes: 1x1 passes although it holds no complete
  // pair of samples.
  const Row rows[] = {
      {"down null source", 0, true, false, {0, 0}, qxvStatusMissingPointer},
      {"down null destination", 0, false, true, {8, 8}, qxvStatusMissingPointer},
      {"down width 0", 0, false, false, {0, 8}, qxvStatusBadDimensions},
      {"down height -1", 0, false, false, {8, -1}, qxvStatusBadDimensions},
      {"down 1x1", 0, false, false, {1, 1}, qxvStatusOk},
      {"down 5x3", 0, false, false, {5, 3}, qxvStatusOk},
      {"up null source", 1, true, false, {3, 3}, qxvStatusMissingPointer},
      {"up null destination", 1, false, true, {8, 8}, qxvStatusMissingPointer},
      {"spatial null source", 2, true, true, {2, 2}, qxvStatusMissingPointer},
      {"spatial null destination", 2, false, true, {8, 8}, qxvStatusMissingPointer},
  };
  auto call = [&](int fn, const uint8_t* ps, uint8_t* pd, qxvRegionSize sz) {
    return fn == 0 ? qxviDownsampleFour_H263_8u_C1R(ps, 16, sz, pd, 16, 0)
           : fn == 1 ? qxviUpsampleFour_H263_8u_C1R(ps, 16, sz, pd, 32, 0, -1)
                     : qxviSpatialInterpolation_H263_8u_C1R(ps, 16, sz, pd, 32, 3);
  };
  for (const Row& r : rows) {
    std::fill(d.begin(), d.end(), 0xEE);
    EXPECT_EQ(call(r.fn, r.nullSrc ? nullptr : s.data(), r.nullDst ? nullptr : d.data(), r.size), r.want) << r.what;
    if (r.want != qxvStatusOk) {
      EXPECT_TRUE(std::all_of(d.begin(), d.end(), [](uint8_t v) { return v == 0xEE; })) << r.what;
    }
  }
  // Up-sampler and interpolation: widths and heights 2, 3, 5, 17, 0 and
  // negative are rejected; 4, 6 and 18 pass.
  for (int fn : {1, 2})
    for (int bad : {2, 3, 5, 17, 0, -4, INT_MIN}) {
      std::fill(d.begin(), d.end(), 0xEE);
      // Each bad value is paired with a valid 4, once as width and once as height, so the
      // rejection can only come from that one value.
      EXPECT_EQ(call(fn, s.data(), d.data(), {bad, 4}), qxvStatusBadDimensions) << fn << " width " << bad;
      EXPECT_EQ(call(fn, s.data(), d.data(), {4, bad}), qxvStatusBadDimensions) << fn << " height " << bad;
      EXPECT_TRUE(std::all_of(d.begin(), d.end(), [](uint8_t v) { return v == 0xEE; }));
    }
  for (int fn : {1, 2})
    for (int ok : {4, 6, 18}) EXPECT_EQ(call(fn, s.data(), d.data(), {ok, 4}), qxvStatusOk) << fn << " " << ok;
  // Both block sizes fit in 256 samples; steps are in bytes, 32 for 16 samples and 16 for 8. These
  // exports take no size, so null pointers are the failures tried.
  int16_t b16[256] = {}, o16[256];
  EXPECT_EQ(qxviDownsampleFour16x16_H263_16s_C1R(nullptr, 32, o16, 16), qxvStatusMissingPointer);
  EXPECT_EQ(qxviDownsampleFour16x16_H263_16s_C1R(b16, 32, nullptr, 16), qxvStatusMissingPointer);
  EXPECT_EQ(qxviUpsampleFour8x8_H263_16s_C1R(nullptr, 16, o16, 32), qxvStatusMissingPointer);
  EXPECT_EQ(qxviUpsampleFour8x8_H263_16s_C1R(b16, 16, nullptr, 32), qxvStatusMissingPointer);
  EXPECT_EQ(qxviDownsampleFour16x16_H263_16s_C1R(b16, 32, o16, 16), qxvStatusOk);
  EXPECT_EQ(qxviUpsampleFour8x8_H263_16s_C1R(b16, 16, o16, 32), qxvStatusOk);
}

}  // namespace
