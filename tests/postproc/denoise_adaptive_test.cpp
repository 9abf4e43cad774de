// Adaptive denoiser: the reciprocal table, the fast kernel against its twin
// (the direct model at radius 1) at the exact footprint for every margin
// combination, both exports' paths against a whole-picture model written
// from the formulas (regions on every picture edge, one sample in, in the
// middle; thresholds 0, 1, 255, 256, 2^31 and beyond; modes 0..3; radii
// (1, 1) on both paths, (2, 1), (3, 3)), the worked examples, the check
// order and the allocation failures.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "postproc/denoise_adaptive.h"
#include "qxvmd.h"
#include "support/denoise_ref.h"
#include "support/fake_core.h"
#include "support/guarded.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::GuardedPlane;
using qxvtest::Placement;
using qxvtest::Rng;
namespace ref = qxvtest::denoiseref;

struct StateHolder {
  qxvDenoiseAdaptiveState* s = nullptr;
  StateHolder(int w, int h, int rx, int ry) {
    EXPECT_EQ(qxviFilterDenoiseAdaptiveInitAlloc_8u_C1(&s, {w, h}, {rx, ry}), qxvStatusOk);
  }
  ~StateHolder() {
    if (s) {
      EXPECT_EQ(qxviFilterDenoiseAdaptiveFree_8u_C1(s), qxvStatusOk);
    }
  }
};

TEST(DenoiseAdaptive, ReciprocalTable) {
  for (int m : {1, 2, 3, 7}) {
    StateHolder st(2 * m + 1, m, m, 1);
    ASSERT_NE(st.s, nullptr);
    EXPECT_EQ(st.s->radiusX, m);
    EXPECT_EQ(st.s->radiusY, 1);
    EXPECT_EQ(st.s->regionWidth, 2 * m + 1);
    EXPECT_EQ(st.s->regionHeight, m);
    const uint16_t* t = st.s->reciprocalTable;
    EXPECT_EQ(t[0], 1);
    for (int n = 1; n < 12 * m * (m + 1) + 4; ++n) ASSERT_EQ(t[n], ref::adaptiveReciprocal(n)) << n;
  }
  StateHolder st(3, 3, 1, 1);
  EXPECT_EQ(st.s->reciprocalTable[1], 65535);
  EXPECT_EQ(st.s->reciprocalTable[2], 32768);
  EXPECT_EQ(st.s->reciprocalTable[9], 7282);
  EXPECT_EQ(st.s->reciprocalTable[27], 2427);
}

// The kernel at radius (1, 1) on regions of widths around the vector size,
// with 0 or 1 samples available on each side; sources at exactly the region
// grown by those margins.
TEST(DenoiseAdaptive, FastKernelMatchesTwin) {
  QXV_SEEDED_RNG(rng);
  StateHolder st(1, 1, 1, 1);
  const int widths[] = {1, 2, 3, 14, 15, 16, 17, 18, 19, 31, 33, 47, 50};
  const int32_t thresholds[] = {0, 1, 6, 40, 255, 256, INT_MIN, INT_MAX, -3};
  int n = 0;
  for (int w : widths)
    for (int margins = 0; margins < 16; ++margins, ++n) {
      ownAdaptiveArea a{};
      a.width = w, a.height = 1 + n % 4;
      a.left = margins & 1, a.right = margins >> 1 & 1, a.up = margins >> 2 & 1, a.down = margins >> 3 & 1;
      a.radiusX = a.radiusY = 1;
      a.reciprocal = st.s->reciprocalTable;
      const int pw = w + a.left + a.right, ph = a.height + a.up + a.down;
      const bool full = n % 40 == 5;
      for (int mode = 0; mode < 4; ++mode) {
        if (!full && mode != n % 4) continue;
        a.mode = mode;
        a.threshold = thresholds[(n + mode) % 9];
        // Narrow fills make thresholds pass and fail within one window.
        const bool narrow = (n + mode) % 2 == 0;
        auto src = [&] { return twinIn<uint8_t>(pw, ph).values(narrow ? 90 : 0, narrow ? 130 : 255).sharedStep(0); };
        auto run = [a](ownDenoiseAdaptiveKernel* k) {
          return [k, a](const TwinCall& c) {
            const int32_t s = c.s(0);
            const ptrdiff_t at = static_cast<ptrdiff_t>(a.up) * s + a.left;
            const uint8_t* const p[3] = {c.p<uint8_t>(0) + at, c.p<uint8_t>(1) + at, c.p<uint8_t>(2) + at};
            k(p, s, c.p<uint8_t>(3), c.s(3), a);
          };
        };
        const std::string what = "fast w " + std::to_string(w) + " h " + std::to_string(a.height) + " margins " +
                                 std::to_string(margins) + " mode " + std::to_string(mode) + " T " +
                                 std::to_string(a.threshold);
        ASSERT_TRUE(SweepTwins(what, {src(), src(), src(), twinInOut<uint8_t>(w, a.height)},
                               run(ownqxviFilterDenoiseAdaptiveFast_8u_scalar), run(ownqxviFilterDenoiseAdaptiveFast_8u),
                               rng, full ? TwinOptions{Coverage::Full} : TwinOptions{Coverage::Quick}));
      }
    }
}

// Three pictures in guarded planes of the whole picture (a guard page at the
// first or the last byte), the destination in another.
struct Pictures {
  int W, H;
  ref::Picture prev, cur, next, dst;
  Pictures(int w, int h) : W(w), H(h), prev(size_t(w) * h), cur(prev), next(prev), dst(prev) {}
  void random(Rng& rng, int lo, int hi) {
    for (auto* p : {&prev, &cur, &next, &dst})
      for (auto& v : *p) v = static_cast<uint8_t>(rng.range(lo, hi));
  }
  // Runs the export with the pictures in guarded planes of step `step`.
  int run(int32_t step, Placement pl, const qxvSampleRect& r, qxvRegionSize radius, int32_t t, int mode,
          qxvDenoiseAdaptiveState* st, ref::Picture& out, bool& inputsKept) const {
    GuardedPlane<uint8_t> gp(W, H, step, pl), gc(W, H, step, pl), gn(W, H, step, pl), gd(W, H, -step, pl);
    auto put = [&](const GuardedPlane<uint8_t>& g, const ref::Picture& p) {
      g.forEach([&](int x, int y, uint8_t& v) { v = p[size_t(y) * W + x]; });
    };
    put(gp, prev), put(gc, cur), put(gn, next), put(gd, dst);
    const qxv8u* const src[3] = {gp.origin(), gc.origin(), gn.origin()};
    const int s = qxviFilterDenoiseAdaptive_8u_C1R(src, step, gd.origin(), -step, {W, H}, &r, radius, t, mode, st);
    out.assign(size_t(W) * H, 0);
    gd.forEach([&](int x, int y, uint8_t& v) { out[size_t(y) * W + x] = v; });
    ref::Picture back(size_t(W) * H);
    gc.forEach([&](int x, int y, uint8_t& v) { back[size_t(y) * W + x] = v; });
    inputsKept = back == cur && gd.intact() && gc.intact();
    return s;
  }
};

struct Region {
  const char* name;
  qxvSampleRect r;
};

// Every region on each picture of W x H: all four edges, each edge alone and
// in corners, one sample in from every edge, the middle.
std::vector<Region> regionsFor(int W, int H, int rw, int rh) {
  const int mx = (W - rw) / 2, my = (H - rh) / 2;
  return {{"whole picture", {0, 0, W, H}},
          {"top-left", {0, 0, rw, rh}},
          {"bottom-right", {W - rw, H - rh, rw, rh}},
          {"top-right", {W - rw, 0, rw, rh}},
          {"bottom-left", {0, H - rh, rw, rh}},
          {"top", {mx, 0, rw, rh}},
          {"left", {0, my, rw, rh}},
          {"one in, top-left", {1, 1, rw, rh}},
          {"one in, bottom-right", {W - rw - 1, H - rh - 1, rw, rh}},
          {"middle", {mx, my, rw, rh}}};
}

TEST(DenoiseAdaptive, ExportMatchesModel) {
  QXV_SEEDED_RNG(rng);
  struct Case {
    int W, H, rw, rh, rx, ry;
  };
  // (1, 1) on the fast path, (1, 1) at 1409 and more on the direct path,
  // (2, 1) and (3, 3), full-width regions included.
  const Case cases[] = {{37, 13, 20, 6, 1, 1}, {1500, 5, 1409, 3, 1, 1}, {1500, 4, 1500, 4, 1, 1},
                        {29, 11, 12, 5, 2, 1}, {23, 17, 9, 8, 3, 3},     {7, 7, 3, 3, 3, 3}};
  const int32_t thresholds[] = {0, 1, 255, 256, INT_MIN, 12, INT_MAX};
  for (const Case& k : cases) {
    StateHolder st(k.W, k.H, k.rx, k.ry);
    StateHolder part(k.rw, k.rh, k.rx, k.ry);
    int n = 0;
    for (const Region& reg : regionsFor(k.W, k.H, k.rw, k.rh)) {
      if (reg.r.x < 0 || reg.r.y < 0 || reg.r.x + reg.r.width > k.W || reg.r.y + reg.r.height > k.H) continue;
      qxvDenoiseAdaptiveState* s = reg.r.width == k.rw && reg.r.height == k.rh ? part.s : st.s;
      for (int32_t t : thresholds)
        for (int mode = 0; mode < 4; ++mode, ++n) {
          Pictures pics(k.W, k.H);
          const bool narrow = n % 3 != 0;
          pics.random(rng, narrow ? 100 : 0, narrow ? 115 : 255);
          ref::Picture want = pics.dst;
          ref::adaptive(pics.prev, pics.cur, pics.next, k.W, k.H, want, {reg.r.x, reg.r.y, reg.r.width, reg.r.height},
                        k.rx, k.ry, t, mode);
          ref::Picture got;
          bool kept = false;
          const int32_t step = k.W + (n % 2 ? 3 : 0);
          const Placement pl = n % 2 ? Placement::guardAfter() : Placement::guardBefore();
          ASSERT_EQ(pics.run(step, pl, reg.r, {k.rx, k.ry}, t, mode, s, got, kept), qxvStatusOk);
          ASSERT_TRUE(kept) << reg.name;
          ASSERT_EQ(got, want) << k.W << "x" << k.H << " " << reg.name << " radius " << k.rx << "," << k.ry
                               << " T " << t << " mode " << mode;
        }
    }
  }
}

// Flat 100, radius (1, 1), threshold 10, mode 3: 27 contributions and
// reciprocal 2427 give 99 (one below the mean) inside; the region covering
// the picture keeps its outline (corners included) from the current picture.
TEST(DenoiseAdaptive, Examples) {
  struct Example {
    const char* name;
    int value;
    int32_t t;
    int mode;
    int want;
  };
  const Example examples[] = {{"flat 100, mode 3", 100, 10, 3, 99},
                              {"flat 100, threshold 0: (900 * 7282) >> 16", 100, 0, 3, 100},
                              {"flat 100, mode 0: (1100 * 5958) >> 16", 100, 10, 0, 100},
                              {"flat 255", 255, 256, 3, 254},
                              {"flat 0", 0, 256, 3, 0}};
  for (const Example& e : examples) {
    const int W = 6, H = 5;
    Pictures pics(W, H);
    for (auto* p : {&pics.prev, &pics.cur, &pics.next}) p->assign(size_t(W) * H, uint8_t(e.value));
    for (size_t i = 0; i < pics.cur.size(); ++i) pics.cur[i] = uint8_t(e.value);
    pics.dst.assign(size_t(W) * H, 7);
    // The outline of the current picture marked, so the copies show.
    for (int x = 0; x < W; ++x) pics.cur[size_t(x)] = 1, pics.cur[size_t((H - 1) * W + x)] = 2;
    for (int y = 1; y < H - 1; ++y) pics.cur[size_t(y) * W] = 3, pics.cur[size_t(y) * W + W - 1] = 4;
    StateHolder st(W, H, 1, 1);
    const qxvSampleRect r{0, 0, W, H};
    ref::Picture got;
    bool kept;
    ASSERT_EQ(pics.run(W, Placement::aligned(0), r, {1, 1}, e.t, e.mode, st.s, got, kept), qxvStatusOk);
    // The outline is copied, whatever the filter makes of it.
    for (int x = 0; x < W; ++x) EXPECT_EQ(got[size_t(x)], 1) << e.name;
    for (int x = 0; x < W; ++x) EXPECT_EQ(got[size_t((H - 1) * W + x)], 2) << e.name;
    for (int y = 1; y < H - 1; ++y) EXPECT_EQ(got[size_t(y) * W], 3) << e.name;
    for (int y = 1; y < H - 1; ++y) EXPECT_EQ(got[size_t(y) * W + W - 1], 4) << e.name;
    // A clean flat picture: every filtered sample is the example's value.
    Pictures flat(W, H);
    for (auto* p : {&flat.prev, &flat.cur, &flat.next}) p->assign(size_t(W) * H, uint8_t(e.value));
    flat.dst.assign(size_t(W) * H, 7);
    ASSERT_EQ(flat.run(W, Placement::aligned(0), r, {1, 1}, e.t, e.mode, st.s, got, kept), qxvStatusOk);
    for (int y = 1; y < H - 1; ++y)
      for (int x = 1; x < W - 1; ++x) EXPECT_EQ(got[size_t(y) * W + x], e.want) << e.name << " " << x << "," << y;
    EXPECT_EQ(got[0], e.value) << e.name << ": corner copied";
  }
}

// Radius (3, 3): the sample (1, 1) of a region one in from the picture's
// top-left corner has a 5x5 window, cut at the picture, not at the region.
TEST(DenoiseAdaptive, WindowCutAtThePicture) {
  QXV_SEEDED_RNG(rng);
  const int W = 9, H = 8;
  Pictures pics(W, H);
  pics.random(rng, 0, 255);
  StateHolder st(W - 1, H - 1, 3, 3);
  const qxvSampleRect r{1, 1, W - 1, H - 1};
  ref::Picture got;
  bool kept;
  ASSERT_EQ(pics.run(W, Placement::guardBefore(), r, {3, 3}, 0, 1, st.s, got, kept), qxvStatusOk);
  // Threshold 0: the plain window mean, by hand for the sample (1, 1).
  int64_t sum = 0;
  for (int v = 0; v <= 4; ++v)
    for (int u = 0; u <= 4; ++u) sum += pics.cur[size_t(v) * W + u];
  EXPECT_EQ(got[size_t(W) + 1], (sum * ref::adaptiveReciprocal(25)) >> 16);
  EXPECT_EQ(got[0], pics.dst[0]) << "outside the region";
}

// Windows of 2883 counts (radius 15 in both directions, every temporal
// sample passing) on white: (255 * 2883 * 23) >> 16 = 258 is stored as 255.
TEST(DenoiseAdaptive, LargeWindowMeanSaturates) {
  const int W = 40, H = 40;
  Pictures pics(W, H);
  for (auto* p : {&pics.prev, &pics.cur, &pics.next}) p->assign(size_t(W) * H, 255);
  StateHolder st(31, 31, 15, 15);
  const qxvSampleRect r{5, 5, 31, 31};
  ref::Picture got;
  bool kept;
  ASSERT_EQ(pics.run(W, Placement::aligned(0), r, {15, 15}, 1, 3, st.s, got, kept), qxvStatusOk);
  EXPECT_EQ(got[size_t(20) * W + 20], 255);
  EXPECT_EQ((int64_t{255} * 2883 * ref::adaptiveReciprocal(2883)) >> 16, 258);
}

TEST(DenoiseAdaptive, CheckOrder) {
  StateHolder st(4, 3, 1, 1);
  StateHolder wide(8, 3, 2, 1);
  uint8_t a[64] = {}, b[64] = {}, c[64] = {}, d[64];
  const qxv8u* src[3] = {a, b, c};
  const qxv8u* nullPrev[3] = {nullptr, b, c};
  const qxv8u* nullCur[3] = {a, nullptr, c};
  const qxv8u* nullNext[3] = {a, b, nullptr};
  const qxvSampleRect good{1, 1, 4, 3};
  qxvDenoiseAdaptiveState noTable = *st.s;
  noTable.reciprocalTable = nullptr;
  struct Case {
    const char* name;
    const qxv8u* const* src;
    qxv8u* dst;
    qxvRegionSize frame;
    qxvSampleRect region;
    const qxvSampleRect* pRegion;
    qxvRegionSize radius;
    int mode;
    qxvDenoiseAdaptiveState* state;
    int want;
  };
  const qxvSampleRect* R = reinterpret_cast<const qxvSampleRect*>(1);  // the case's own region
  const Case cases[] = {
      {"null pSrc", nullptr, d, {0, 0}, good, R, {1, 1}, 9, st.s, qxvStatusMissingPointer},
      {"null pDst", src, nullptr, {0, 0}, good, R, {1, 1}, 9, st.s, qxvStatusMissingPointer},
      {"null state", src, d, {0, 0}, good, R, {1, 1}, 9, nullptr, qxvStatusMissingPointer},
      {"null region", src, d, {0, 0}, good, nullptr, {1, 1}, 9, st.s, qxvStatusMissingPointer},
      {"null previous", nullPrev, d, {0, 0}, good, R, {0, 1}, 9, st.s, qxvStatusMissingPointer},
      {"null current", nullCur, d, {0, 0}, good, R, {1, 1}, 9, st.s, qxvStatusMissingPointer},
      {"null next", nullNext, d, {0, 0}, good, R, {1, 1}, 9, st.s, qxvStatusMissingPointer},
      {"state without table", src, d, {0, 0}, good, R, {1, 1}, 9, &noTable, qxvStatusMissingPointer},
      {"picture width 0", src, d, {0, 8}, {0, 0, 0, 3}, R, {0, 1}, 9, st.s, qxvStatusBadDimensions},
      {"picture height 0", src, d, {8, 0}, good, R, {1, 1}, 9, st.s, qxvStatusBadDimensions},
      {"region width 0", src, d, {8, 8}, {1, 1, 0, 3}, R, {0, 1}, 9, st.s, qxvStatusBadDimensions},
      {"region height -1", src, d, {8, 8}, {1, 1, 4, -1}, R, {1, 1}, 9, st.s, qxvStatusBadDimensions},
      {"radius x 0", src, d, {8, 8}, {9, 1, 4, 3}, R, {0, 1}, 9, st.s, qxvStatusBadDimensions},
      {"radius y 0", src, d, {8, 8}, good, R, {1, 0}, 9, st.s, qxvStatusBadDimensions},
      {"region past the right edge", src, d, {4, 8}, good, R, {1, 2}, 9, st.s, qxvStatusBadDimensions},
      {"region past the bottom", src, d, {8, 3}, good, R, {1, 1}, 9, st.s, qxvStatusBadDimensions},
      {"x + width beyond 32 bits", src, d, {8, 8}, {INT_MAX - 1, 1, 4, 3}, R, {1, 1}, 9, st.s, qxvStatusBadDimensions},
      {"negative x", src, d, {8, 8}, {-1, 1, 4, 3}, R, {2, 1}, 9, st.s, qxvStatusBadDimensions},
      {"negative y", src, d, {8, 8}, {1, -1, 4, 3}, R, {1, 1}, 9, st.s, qxvStatusBadDimensions},
      {"radius x not the state's", src, d, {8, 8}, good, R, {2, 1}, 9, st.s, qxvStatusBadDimensions},
      {"radius y not the state's", src, d, {8, 8}, good, R, {1, 2}, 9, st.s, qxvStatusBadDimensions},
      {"region width not the state's", src, d, {8, 8}, {1, 1, 5, 3}, R, {1, 1}, 9, st.s, qxvStatusBadDimensions},
      {"region height not the state's", src, d, {8, 8}, {1, 1, 4, 2}, R, {1, 1}, 9, st.s, qxvStatusBadDimensions},
      {"other state", src, d, {8, 8}, good, R, {1, 1}, 9, wide.s, qxvStatusBadDimensions},
      {"mode 4", src, d, {8, 8}, good, R, {1, 1}, 4, st.s, qxvStatusNothingDone},
      {"mode -1", src, d, {8, 8}, good, R, {1, 1}, -1, st.s, qxvStatusNothingDone},
      {"mode INT_MIN", src, d, {8, 8}, good, R, {1, 1}, INT_MIN, st.s, qxvStatusNothingDone},
  };
  for (const Case& k : cases) {
    std::fill(std::begin(d), std::end(d), uint8_t{0x5A});
    qxv8u* dst = k.dst ? d : nullptr;
    const qxvSampleRect* pr = k.pRegion ? &k.region : nullptr;
    EXPECT_EQ(qxviFilterDenoiseAdaptive_8u_C1R(k.src, 8, dst, 8, k.frame, pr, k.radius, 10, k.mode, k.state), k.want)
        << k.name;
    for (uint8_t v : d) ASSERT_EQ(v, 0x5A) << k.name << ": written";
  }
  // Each mode of 0..3 filters (the same call otherwise succeeds).
  for (int mode = 0; mode < 4; ++mode)
    EXPECT_EQ(qxviFilterDenoiseAdaptive_8u_C1R(src, 8, d, 8, {8, 8}, &good, {1, 1}, 10, mode, st.s), qxvStatusOk);
}

TEST(DenoiseAdaptive, InitAllocChecksAndFailures) {
  qxvtest::FakeCoreScope fake;
  qxvDenoiseAdaptiveState* s = reinterpret_cast<qxvDenoiseAdaptiveState*>(8);
  struct Case {
    qxvRegionSize size, radius;
    int want;
  };
  const Case checks[] = {{{0, 4}, {1, 1}, qxvStatusBadDimensions}, {{4, 0}, {1, 1}, qxvStatusBadDimensions},
                         {{4, 4}, {0, 1}, qxvStatusBadDimensions}, {{4, 4}, {1, -1}, qxvStatusBadDimensions},
                         {{2, 4}, {3, 1}, qxvStatusBadDimensions}, {{4, 2}, {1, 3}, qxvStatusBadDimensions}};
  EXPECT_EQ(qxviFilterDenoiseAdaptiveInitAlloc_8u_C1(nullptr, {4, 4}, {1, 1}), qxvStatusMissingPointer);
  for (const Case& c : checks) {
    EXPECT_EQ(qxviFilterDenoiseAdaptiveInitAlloc_8u_C1(&s, c.size, c.radius), c.want);
    EXPECT_EQ(s, reinterpret_cast<qxvDenoiseAdaptiveState*>(8));
  }
  EXPECT_TRUE(qxvtest::fake_core::mallocRequests().empty());
  EXPECT_EQ(qxviFilterDenoiseAdaptiveFree_8u_C1(nullptr), qxvStatusMissingPointer);

  // The state fails: -9 with a null state.
  qxvtest::fake_core::failMallocAfter(0);
  EXPECT_EQ(qxviFilterDenoiseAdaptiveInitAlloc_8u_C1(&s, {4, 4}, {2, 1}), qxvStatusAllocationFailed);
  EXPECT_EQ(s, nullptr);
  // The table fails: -9 with the state handed back, table null; denoising
  // with it gives -8 and Free releases it.
  qxvtest::fake_core::reset();
  qxvtest::fake_core::failMallocAfter(1);
  EXPECT_EQ(qxviFilterDenoiseAdaptiveInitAlloc_8u_C1(&s, {4, 4}, {2, 1}), qxvStatusAllocationFailed);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->reciprocalTable, nullptr);
  ASSERT_EQ(qxvtest::fake_core::mallocRequests().size(), 2u);
  EXPECT_EQ(qxvtest::fake_core::mallocRequests()[1], 2 * (12 * 2 * 3 + 4));
  uint8_t pic[16] = {};
  const qxv8u* src[3] = {pic, pic, pic};
  const qxvSampleRect r{0, 0, 4, 4};
  uint8_t d[16] = {};
  EXPECT_EQ(qxviFilterDenoiseAdaptive_8u_C1R(src, 4, d, 4, {4, 4}, &r, {2, 1}, 1, 0, s), qxvStatusMissingPointer);
  EXPECT_EQ(qxviFilterDenoiseAdaptiveFree_8u_C1(s), qxvStatusOk);
  EXPECT_EQ(qxvtest::fake_core::freeCalls(), 1);

  // m = 13376: 2,147,169,028 entries still fit a 32-bit count (the fake
  // refuses the 4 GiB block); m = 13377 needs 2,147,490,076 and is refused
  // without asking for the table.
  qxvtest::fake_core::reset();
  qxvtest::fake_core::failMallocAfter(1);
  EXPECT_EQ(qxviFilterDenoiseAdaptiveInitAlloc_8u_C1(&s, {13376, 1}, {13376, 1}), qxvStatusAllocationFailed);
  ASSERT_EQ(qxvtest::fake_core::mallocRequests().size(), 2u);
  EXPECT_EQ(qxvtest::fake_core::mallocRequests()[1], int64_t{2} * 2147169028);
  EXPECT_EQ(qxviFilterDenoiseAdaptiveFree_8u_C1(s), qxvStatusOk);
  qxvtest::fake_core::reset();
  EXPECT_EQ(qxviFilterDenoiseAdaptiveInitAlloc_8u_C1(&s, {1, 13377}, {1, 13377}), qxvStatusAllocationFailed);
  EXPECT_EQ(qxvtest::fake_core::mallocRequests().size(), 1u);
  EXPECT_EQ(s->reciprocalTable, nullptr);
  EXPECT_EQ(qxviFilterDenoiseAdaptiveFree_8u_C1(s), qxvStatusOk);
}

}  // namespace
