// VC-1 inverse transforms: every path kernel against its scalar twin inside
// guarded buffers; the exports against the standard's equations on blocks in
// the range of 16-bit transforms; every shortcut path against the full path
// at every region class; the path of each region and alignment; the
// hand-worked values where the 16-bit clamp and wrap depart from exact
// arithmetic; the pointer checks.
#include "vc1/inv_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/guarded.h"
#include "support/rng.h"
#include "support/twins.h"
#include "support/vc1_blocks.h"
#include "support/vc1_transform_ref.h"

namespace {

using namespace qxvtest::twinargs;

using qxvtest::Placement;
using qxvtest::Rng;
namespace ref = qxvtest::vc1ref;

using InPlace = qxvStatus (*)(qxv16s*, qxv32s, qxvRegionSize);
using Separate = qxvStatus (*)(const qxv16s*, qxv32s, qxv16s*, qxv32s, qxvRegionSize);

struct Size {
  const char* name;
  int w, h;
  InPlace ir;
  Separate r;
};

const Size kSizes[] = {
    {"4x4", 4, 4, qxviTransform4x4Inv_VC1_16s_C1IR, qxviTransform4x4Inv_VC1_16s_C1R},
    {"4x8", 4, 8, qxviTransform4x8Inv_VC1_16s_C1IR, qxviTransform4x8Inv_VC1_16s_C1R},
    {"8x4", 8, 4, qxviTransform8x4Inv_VC1_16s_C1IR, qxviTransform8x4Inv_VC1_16s_C1R},
    {"8x8", 8, 8, qxviTransform8x8Inv_VC1_16s_C1IR, qxviTransform8x8Inv_VC1_16s_C1R},
};

const Size& sizeOf(int w, int h) {
  for (const Size& s : kSizes)
    if (s.w == w && s.h == h) return s;
  return kSizes[0];
}

const char* const kPathNames[kVc1InvPaths] = {"DC", "2x2", "4x4", "full"};

// A coefficient block in raster order.
struct Block {
  int w, h;
  std::vector<int16_t> c;
  Block(int w_, int h_) : w(w_), h(h_), c(static_cast<size_t>(w_ * h_), 0) {}
  int16_t& at(int x, int y) { return c[static_cast<size_t>(y * w + x)]; }
  // The block with everything outside the top-left n x m square cleared.
  Block masked(int n, int m) const {
    Block b = *this;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (x >= n || y >= m) b.at(x, y) = 0;
    return b;
  }
};

// The standard's residual; false when a row result or a column's even sum
// leaves 16 bits.
bool standard(const Block& b, std::vector<int64_t>& r) {
  std::vector<int64_t> d(b.c.begin(), b.c.end());
  r.assign(d.size(), 0);
  return ref::inverseTransform(b.w, b.h, d.data(), r.data());
}

// Both exports of the block's size with region `roi` against `want`.
::testing::AssertionResult runsTo(const Block& b, qxvRegionSize roi, const std::vector<int64_t>& want,
                                  int32_t srcStep, int32_t dstStep, Placement pl, bool inPlaceToo = true) {
  const Size& s = sizeOf(b.w, b.h);
  return qxvtest::Vc1RunsTo(
      std::string(s.name) + " region " + std::to_string(roi.width) + "x" + std::to_string(roi.height), b.w, b.h,
      b.c.data(), want.data(),
      [&](const qxv16s* p, qxv32s ps, qxv16s* d, qxv32s ds) { return s.r(p, ps, d, ds, roi); },
      [&](qxv16s* p, qxv32s ps) { return s.ir(p, ps, roi); }, srcStep, dstStep, pl, inPlaceToo);
}

// Even byte steps of every kind: exact, wide, negative, not multiples of 16,
// and 16-byte multiples at an aligned placement (the aligned arrangement).
struct Layout {
  int32_t srcStep, dstStep;
  Placement pl;
};
Layout drawLayout(Rng& rng, int w) {
  const int32_t row = 2 * w;
  const int32_t steps[] = {row, 16, 32, -row, -32, 18, 2 * w + 6, -(2 * w + 10), 48};
  const int32_t s = steps[rng.range(0, 8)], d = steps[rng.range(0, 8)];
  const int pick = static_cast<int>(rng.range(0, 2));
  const Placement pl = pick < 2 ? qxvtest::kGuardPlacements[pick] : Placement::aligned(0);
  return {s, d, pl};
}

// A block of the standard's 16-bit range: coefficients in -lim..lim in the
// top-left n x m square, dense or sparse (a few levels times a quantiser
// step, as dequantised blocks are).
Block drawBlock(Rng& rng, int w, int h, int n, int m, bool sparse, int lim = 2047) {
  for (;;) {
    Block b(w, h);
    if (sparse) {
      const int step = static_cast<int>(rng.range(2, 62));
      const int count = static_cast<int>(rng.range(1, 6));
      for (int i = 0; i < count; ++i) {
        const int x = static_cast<int>(std::min(rng.range(0, n - 1), rng.range(0, n - 1)));
        const int y = static_cast<int>(std::min(rng.range(0, m - 1), rng.range(0, m - 1)));
        const int level = static_cast<int>(rng.range(-20, 20));
        b.at(x, y) = static_cast<int16_t>(std::clamp(level * step + (level > 0 ? step / 2 : level < 0 ? -step / 2 : 0), -lim, lim));
      }
      if (n > 0 && m > 0) b.at(0, 0) = static_cast<int16_t>(rng.range(-lim, lim));
    } else {
      for (int y = 0; y < m; ++y)
        for (int x = 0; x < n; ++x) b.at(x, y) = static_cast<int16_t>(rng.range(-lim, lim));
    }
    std::vector<int64_t> r;
    if (standard(b, r)) return b;
  }
}

// The region an inverse quantiser reports: 1 + the last column and row
// holding a non-zero value.
qxvRegionSize extent(const Block& b) {
  qxvRegionSize roi{0, 0};
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x)
      if (b.c[static_cast<size_t>(y * b.w + x)]) roi.width = std::max(roi.width, x + 1), roi.height = std::max(roi.height, y + 1);
  return roi;
}

// ---------------------------------------------------------------------------
// Kernels against their twins.

TEST(InvTransformVC1, PathKernelsMatchScalarTwins) {
  QXV_SEEDED_RNG(rng);
  for (const Size& s : kSizes) {
    const int size = ownVc1SizeIndex(s.w, s.h);
    for (int path = 0; path < kVc1InvPaths; ++path) {
      ownInvTransformVC1Kernel* simd = InvTransformPaths_VC1[size][path];
      ownInvTransformVC1Kernel* twin = InvTransformPaths_VC1_scalar[size][path];
      ASSERT_EQ(simd == nullptr, twin == nullptr);
      if (!simd) continue;
      const int rw = path == kVc1InvPathDC ? 1 : path == kVc1InvPath2x2 ? 2 : path == kVc1InvPath4x4 ? 4 : s.w;
      const int rh = path == kVc1InvPathDC ? 1 : path == kVc1InvPath2x2 ? 2 : path == kVc1InvPath4x4 ? 4 : s.h;
      const std::string what = std::string(s.name) + " " + kPathNames[path] + " path";
      auto sep = [](ownInvTransformVC1Kernel* k) {
        return [k](const TwinCall& c) { k(c.p<int16_t>(0), c.s(0), c.p<int16_t>(1), c.s(1)); };
      };
      auto inPlace = [](ownInvTransformVC1Kernel* k) {
        return [k](const TwinCall& c) { k(c.p<int16_t>(0), c.s(0), c.p<int16_t>(0), c.s(0)); };
      };
      for (const int64_t lim : {2047, 32767}) {
        const std::vector<TwinArg> args = {twinIn<int16_t>(rw, rh).unalignedElements().values(-lim, lim).mixed(64),
                                           twinOut<int16_t>(s.w, s.h).unalignedElements()};
        ASSERT_TRUE(SweepTwins(what + " up to " + std::to_string(lim), args, sep(twin), sep(simd), rng,
                               TwinOptions(lim == 32767 ? Coverage::Full : Coverage::Quick)));
      }
      const std::vector<TwinArg> inout = {twinInOut<int16_t>(s.w, s.h).unalignedElements().mixed(300)};
      ASSERT_TRUE(SweepTwins(what + " in place", inout, inPlace(twin), inPlace(simd), rng,
                             TwinOptions(Coverage::Quick)));
    }
  }
}

// ---------------------------------------------------------------------------
// The exports against the standard.

TEST(InvTransformVC1, ExportsMatchTheStandardInItsRange) {
  QXV_SEEDED_RNG(rng);
  for (const Size& s : kSizes)
    for (int rep = 0; rep < 300; ++rep) {
      const bool sparse = rep % 2;
      const Block b = drawBlock(rng, s.w, s.h, s.w, s.h, sparse);
      std::vector<int64_t> want;
      standard(b, want);
      const Layout l = drawLayout(rng, s.w);
      // The reported extent, the whole block, and an over-large region.
      for (const qxvRegionSize roi : {extent(b), qxvRegionSize{s.w, s.h}, qxvRegionSize{100, 100}})
        ASSERT_TRUE(runsTo(b, roi, want, l.srcStep, l.dstStep, l.pl)) << (sparse ? "sparse" : "dense");
    }
}

// Every region class on blocks that honour the region: the shortcut paths
// equal the full path and the standard, for aligned and unaligned rows.
TEST(InvTransformVC1, EveryRegionClassEqualsTheFullPath) {
  QXV_SEEDED_RNG(rng);
  const int32_t classes[] = {0, -5, 1, 2, 3, 4, 5, 100};
  for (const Size& s : kSizes)
    for (const int32_t w : classes)
      for (const int32_t h : classes)
        for (int rep = 0; rep < 4; ++rep) {
          const int n = std::clamp(w, 1, s.w), m = std::clamp(h, 1, s.h);
          const Block b = drawBlock(rng, s.w, s.h, n, m, rep % 2);
          std::vector<int64_t> want;
          standard(b, want);
          const int32_t step = rep < 2 ? 32 : 2 * s.w + 2;
          ASSERT_TRUE(runsTo(b, {w, h}, want, step, step, Placement::aligned(0)));
          ASSERT_TRUE(runsTo(b, {s.w, s.h}, want, step, step, Placement::aligned(0)));
        }
}

// ---------------------------------------------------------------------------
// Which path a region takes: a block full of non-zero coefficients, so that
// each path's result is the standard's on the block cleared outside its
// square.

TEST(InvTransformVC1, EachRegionTakesItsPath) {
  QXV_SEEDED_RNG(rng);
  struct Case {
    int w, h;
    qxvRegionSize roi;
    int square;  // the path's square (1: DC, 8: the whole block)
    int32_t srcStep, dstStep;
  };
  const Case cases[] = {
      {4, 4, {0, 0}, 1, 8, 8},     {4, 4, {-5, -5}, 1, 8, 8},   {4, 4, {1, 1}, 1, 8, 8},
      {4, 4, {2, -1}, 2, 8, 8},    {4, 4, {2, 2}, 2, 8, 8},     {4, 4, {3, 3}, 8, 8, 8},
      {4, 4, {1, 3}, 8, 8, 8},     {4, 4, {100, 100}, 8, 8, 8}, {4, 8, {2, 2}, 4, 8, 8},
      {4, 8, {4, 4}, 4, 8, 8},     {4, 8, {4, 5}, 8, 8, 8},     {8, 4, {1, 0}, 1, 18, 18},
      {8, 4, {4, 4}, 8, 18, 18},   {8, 4, {4, 4}, 4, 32, 32},   {8, 4, {2, 2}, 4, 16, 16},
      {8, 4, {4, 4}, 8, 32, 18},   {8, 4, {4, 4}, 8, 18, 32},   {8, 4, {5, 1}, 8, 32, 32},
      {8, 8, {2, 2}, 2, 16, 16},   {8, 8, {3, 1}, 4, 16, 16},   {8, 8, {2, 3}, 4, 18, 18},
      {8, 8, {4, 4}, 4, 18, 18},   {8, 8, {5, 4}, 8, 16, 16},   {8, 8, {1, 100}, 8, 16, 16},
  };
  for (const Case& c : cases) {
    Block b(c.w, c.h);
    for (int16_t& v : b.c) v = static_cast<int16_t>(rng.range(-60, 60) | 1);
    const int sq = std::min(c.square, c.w);
    const Block eff = b.masked(sq, std::min(c.square, c.h));
    std::vector<int64_t> want;
    ASSERT_TRUE(standard(eff, want));
    EXPECT_TRUE(runsTo(b, c.roi, want, c.srcStep, c.dstStep, Placement::aligned(0), c.srcStep == c.dstStep))
        << c.w << "x" << c.h << " region " << c.roi.width << "x" << c.roi.height << " steps " << c.srcStep << "/"
        << c.dstStep;
  }
}

// ---------------------------------------------------------------------------
// Hand-worked values: the DC path, the clamped row pass and the wrapped
// column sums, and where they leave the standard's exact arithmetic.

TEST(InvTransformVC1, HandWorkedResiduals) {
  struct Coef {
    int x, y;
    int16_t v;
  };
  struct Case {
    const char* what;
    int w, h;
    std::vector<Coef> coefs;
    qxvRegionSize roi;
    std::vector<int> rows;  // the value of every residual of each row
  };
  const std::vector<Case> cases = {
      {"DC 64", 4, 4, {{0, 0, 64}}, {1, 1}, {18, 18, 18, 18}},
      {"DC 64 full", 4, 4, {{0, 0, 64}}, {4, 4}, {18, 18, 18, 18}},
      {"DC 64", 4, 8, {{0, 0, 64}}, {1, 1}, {13, 13, 13, 13, 13, 13, 13, 13}},
      {"DC 64 full", 8, 4, {{0, 0, 64}}, {8, 4}, {13, 13, 13, 13}},
      {"DC 64 full", 8, 8, {{0, 0, 64}}, {8, 8}, {9, 9, 9, 9, 9, 9, 9, 9}},
      {"DC -64", 8, 8, {{0, 0, -64}}, {0, 0}, {-9, -9, -9, -9, -9, -9, -9, -9}},
      {"DC -64 full", 4, 4, {{0, 0, -64}}, {4, 4}, {-18, -18, -18, -18}},
      {"DC 1", 8, 8, {{0, 0, 1}}, {1, 1}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"DC -1 full", 4, 8, {{0, 0, -1}}, {4, 8}, {0, 0, 0, 0, 0, 0, 0, 0}},
      // The DC path does not clamp (17 x ((17 x 32767 + 4) >> 3) + 64) >> 7;
      // the full path's row pass clamps to 32767.
      {"DC 32767 by the DC path", 4, 4, {{0, 0, 32767}}, {1, 1}, {9248, 9248, 9248, 9248}},
      {"DC 32767 by the full path", 4, 4, {{0, 0, 32767}}, {4, 4}, {4352, 4352, 4352, 4352}},
      {"DC 32767 by the DC path", 8, 8, {{0, 0, 32767}}, {1, 1}, {4608, 4608, 4608, 4608, 4608, 4608, 4608, 4608}},
      {"DC 32767 by the full path", 8, 8, {{0, 0, 32767}}, {8, 8}, {3072, 3072, 3072, 3072, 3072, 3072, 3072, 3072}},
      // Row 0 clamps to 32767, row 2 gives 2, and their sum wraps.
      {"15420 and 1", 4, 4, {{0, 0, 15420}, {0, 2, 1}}, {4, 4}, {-4352, 4352, 4352, -4352}},
      // Rows 0 and 4 clamp to 32767; their sum wraps to -2, the difference is 0.
      {"32767 in rows 0 and 4", 8, 8, {{0, 0, 32767}, {0, 4, 32767}}, {8, 8}, {0, 0, 0, 0, 0, 0, 0, 0}},
      // Row 5 is 1 only by the 65 of the lower half.
      {"-5 at row 1", 8, 8, {{0, 1, -5}}, {8, 8}, {-1, -1, 0, 0, 0, 1, 1, 1}},
      {"-5 at row 1, 2x2 path", 8, 8, {{0, 1, -5}}, {1, 2}, {-1, -1, 0, 0, 0, 1, 1, 1}},
      {"-5 at row 1", 4, 8, {{0, 1, -5}}, {1, 2}, {-1, -1, -1, 0, 0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    Block b(c.w, c.h);
    for (const Coef& k : c.coefs) b.at(k.x, k.y) = k.v;
    std::vector<int64_t> want;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) want.push_back(c.rows[static_cast<size_t>(y)]);
    EXPECT_TRUE(runsTo(b, c.roi, want, 2 * c.w, 2 * c.w, Placement::aligned(0))) << c.what;
    EXPECT_TRUE(runsTo(b, c.roi, want, 32, 32, Placement::aligned(0))) << c.what;
    EXPECT_TRUE(runsTo(b, c.roi, want, -34, 18, Placement::guardAfter())) << c.what;
    // The standard's exact arithmetic gives the same residual exactly when
    // no row result or even column sum leaves 16 bits, or on the DC path.
    std::vector<int64_t> exact;
    const bool fits = standard(b, exact);
    EXPECT_EQ(exact == want, fits || (c.roi.width <= 1 && c.roi.height <= 1)) << c.what;
  }
}

// The DC path gives the standard's exact value for every DC; the full path
// equals it while (CW x + 4) >> 3 fits in 16 bits (x in -15420..15419 for
// 4-wide blocks, -21845..21844 for 8-wide ones) and clamps that value
// beyond, which shows at the extreme DCs.
TEST(InvTransformVC1, DcPathLeavesTheFullPathOnlyBeyondTheRowRange) {
  struct Case {
    int16_t dc;
    bool fits4, fits8;
  };
  const Case cases[] = {{15419, true, true},    {-15420, true, true},  {15420, false, true},
                        {-15421, false, true},  {21844, false, true},  {-21845, false, true},
                        {21845, false, false},  {-21846, false, false}, {32767, false, false},
                        {-32768, false, false}};
  for (const Size& s : kSizes)
    for (const Case& c : cases) {
      Block b(s.w, s.h);
      b.at(0, 0) = c.dc;
      std::vector<int64_t> exact;
      const bool fits = standard(b, exact);
      EXPECT_EQ(fits, s.w == 4 ? c.fits4 : c.fits8) << s.name << " DC " << c.dc;
      EXPECT_TRUE(runsTo(b, {1, 1}, exact, 2 * s.w, 2 * s.w, Placement::aligned(0))) << "DC path";
      // The full path clamps the row result to -32768..32767.
      const int64_t cw = s.w == 4 ? 17 : 12, ch = s.h == 4 ? 17 : 12;
      const int64_t a = std::clamp<int64_t>((cw * c.dc + 4) >> 3, -32768, 32767);
      std::vector<int64_t> full(b.c.size(), (ch * a + 64) >> 7);
      EXPECT_TRUE(runsTo(b, {s.w, s.h}, full, 2 * s.w, 2 * s.w, Placement::aligned(0))) << "full path";
      if (fits) {
        EXPECT_EQ(full, exact) << s.name << " DC " << c.dc;
      } else if (c.dc >= 30000 || c.dc <= -30000) {
        EXPECT_NE(full, exact) << s.name << " DC " << c.dc;
      }
    }
}

// ---------------------------------------------------------------------------
// Checks: the source, then the destination; nothing written on refusal.

TEST(InvTransformVC1, ChecksPointersInOrder) {
  for (const Size& s : kSizes) {
    int16_t src[64], dst[64];
    auto reset = [&] {
      for (int i = 0; i < 64; ++i) src[i] = static_cast<int16_t>(i * 37), dst[i] = 0x1234;
    };
    struct Case {
      const char* what;
      bool src, dst;
      qxvStatus status;
    };
    const Case cases[] = {{"null source", false, true, qxvStatusMissingPointer},
                          {"null destination", true, false, qxvStatusMissingPointer},
                          {"both null", false, false, qxvStatusMissingPointer},
                          {"both given", true, true, qxvStatusOk}};
    for (const Case& c : cases) {
      reset();
      EXPECT_EQ(s.r(c.src ? src : nullptr, 16, c.dst ? dst : nullptr, 16, {100, 100}), c.status) << s.name << " " << c.what;
      for (int i = 0; i < 64; ++i) EXPECT_EQ(src[i], static_cast<int16_t>(i * 37)) << s.name << " " << c.what;
      if (c.status != qxvStatusOk) {
        for (int16_t v : dst) EXPECT_EQ(v, 0x1234) << s.name << " " << c.what;
      }
    }
    reset();
    EXPECT_EQ(s.ir(nullptr, 16, {4, 4}), qxvStatusMissingPointer) << s.name;
    EXPECT_EQ(s.ir(src, 16, {4, 4}), qxvStatusOk) << s.name;
    // Steps and regions are never rejected.
    EXPECT_EQ(s.ir(src + 56, -16, {-7, 1000}), qxvStatusOk) << s.name;
  }
}

}  // namespace
