// Edge-preserving smoothing denoise: the export against the reference
// model over whole pictures (regions at every picture edge, one sample
// from it and in the middle, thresholds 0 to 2^32 - 1) with the source in a
// guarded plane of exactly its read footprint, the check order (null region,
// negative origin, narrow picture and source step included), the plane pass
// on hand-made flags and against its twin, the edge mask against its twin
// and the region fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "postproc/denoise_smooth.h"
#include "qxvmd.h"
#include "support/denoise_smooth_ref.h"
#include "support/fake_core.h"
#include "support/guarded.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::Elem;
using qxvtest::FakeCoreScope;
using qxvtest::GuardedPlane;
using qxvtest::Placement;
using qxvtest::Rng;
using qxvtest::Role;
namespace fake = qxvtest::fake_core;
namespace ref = qxvtest::smoothref;

// A picture of gentle noise with a few sharp steps, so that both edge and
// non-edge samples occur at small thresholds.
void fillPicture(const GuardedPlane<uint8_t>& p, Rng& rng, int kind) {
  const int base = static_cast<int>(rng.range(0, 200));
  p.forEach([&](int x, int y, uint8_t& s) {
    if (kind == 0) s = static_cast<uint8_t>(rng.range(0, 255));
    else {
      int v = base + static_cast<int>(rng.range(0, 6)) + ((x / 5 + y / 4) % 3 == 0 ? 40 : 0);
      s = static_cast<uint8_t>(std::min(v, 255));
    }
  });
}

// Picture coordinates over a plane that holds the rows and columns from
// (x0, y0) on: origin() is where picture sample (0, 0) would lie.
struct Picture {
  const GuardedPlane<uint8_t>& plane;
  int x0, y0;
  const uint8_t* origin() const {
    return reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(plane.origin()) -
                                            static_cast<uintptr_t>(static_cast<ptrdiff_t>(y0) * plane.step() + x0));
  }
  int32_t step() const { return plane.step(); }
};

std::vector<qxvSampleRect> regionsOf(int W, int H) {
  std::vector<qxvSampleRect> r = {{0, 0, W, H},         {0, 0, 4, 3},         {W - 4, H - 3, 4, 3},
                                  {1, 1, W - 2, H - 2}, {2, 2, W - 4, H - 4}, {W / 2, H / 3, 1, 3},
                                  {0, H / 2, W, 3},     {W - 1, 0, 1, H},     {1, H - 4, W - 3, 3}};
  r.erase(std::remove_if(r.begin(), r.end(), [&](const qxvSampleRect& q) {
            return q.x < 0 || q.y < 0 || q.width < 1 || q.height < 3 || q.x + q.width > W || q.y + q.height > H;
          }),
          r.end());
  return r;
}

TEST(DenoiseSmooth, MatchesTheModelOverWholePictures) {
  FakeCoreScope fakeScope;
  QXV_SEEDED_RNG(rng);
  const uint32_t thresholds[] = {0, 1, 2, 7, 40, 255, 256, 1u << 31, 0xFFFFFFFFu};
  struct Size {
    int W, H;
  };
  for (Size sz : {Size{23, 17}, Size{3, 3}, Size{3, 9}, Size{40, 5}, Size{5, 4}})
    for (int kind = 0; kind < 2; ++kind)
      for (const qxvSampleRect& r : regionsOf(sz.W, sz.H))
        for (uint32_t T : thresholds)
          for (Placement pl : qxvtest::kGuardPlacements) {
            // The source holds only the read footprint: rows and columns
            // two beyond the region, cut at the picture.
            const int fx0 = std::max(r.x - 2, 0), fx1 = std::min(r.x + r.width + 2, sz.W - 1);
            const int fy0 = std::max(r.y - 2, 0), fy1 = std::min(r.y + r.height + 2, sz.H - 1);
            GuardedPlane<uint8_t> foot(fx1 - fx0 + 1, fy1 - fy0 + 1, sz.W + (kind ? 5 : 0), pl);
            fillPicture(foot, rng, kind);
            const Picture src{foot, fx0, fy0};
            GuardedPlane<uint8_t> dst(sz.W, sz.H, sz.W + 3, Placement::aligned(static_cast<int>(rng.range(0, 15))));
            dst.fillRandom(rng, 0, 255);
            std::vector<uint8_t> want = dst.snapshot();
            ref::smooth(src.origin(), src.step(), want.data(), sz.W, sz.W, sz.H, r, T);
            GuardedPlane<uint8_t> buf(2 * (r.width + 3) * (r.height + 3), 1, 2 * (r.width + 3) * (r.height + 3), pl);
            // Zeros in the scratch would read as non-edge flags where none
            // were written; random bytes as edges.
            if (pl.kind == Placement::GuardBefore)
              buf.fill(0);
            else
              buf.fillRandom(rng, 0, 255);
            const std::string what = std::to_string(sz.W) + "x" + std::to_string(sz.H) + " region (" +
                                     std::to_string(r.x) + ", " + std::to_string(r.y) + ", " +
                                     std::to_string(r.width) + ", " + std::to_string(r.height) + ") T " +
                                     std::to_string(T) + " kind " + std::to_string(kind);
            ASSERT_EQ(qxviFilterDenoiseSmooth_8u_C1R(src.origin(), src.step(), dst.origin(), dst.step(),
                                                     {sz.W, sz.H}, &r, T, buf.origin()),
                      qxvStatusOk)
                << what;
            ASSERT_EQ(dst.snapshot(), want) << what;
            ASSERT_TRUE(dst.intact()) << what;
            ASSERT_TRUE(foot.intact()) << what;
            ASSERT_TRUE(buf.intact()) << what;
          }
}

TEST(DenoiseSmooth, FlatPicturesStayFlatAndZeroThresholdCopies) {
  FakeCoreScope fakeScope;
  const int W = 12, H = 9;
  std::vector<uint8_t> buf(2 * (W + 3) * (H + 3));
  const qxvSampleRect all{0, 0, W, H};
  for (int v : {0, 1, 100, 255}) {
    // Nine, six and four samples of v next to the forced last row and
    // column: 9v x 7282, 6v x 10923 and 4v x 16384, all >> 16, give v.
    std::vector<uint8_t> src(W * H, static_cast<uint8_t>(v)), dst(W * H, 0x33);
    ASSERT_EQ(qxviFilterDenoiseSmooth_8u_C1R(src.data(), W, dst.data(), W, {W, H}, &all, 1, buf.data()),
              qxvStatusOk);
    EXPECT_EQ(dst, src) << v;
  }
  Rng rng(7);
  std::vector<uint8_t> src(W * H), dst(W * H, 0x33);
  rng.fill(src.data(), src.size(), uint8_t(0), uint8_t(255));
  ASSERT_EQ(qxviFilterDenoiseSmooth_8u_C1R(src.data(), W, dst.data(), W, {W, H}, &all, 0, buf.data()), qxvStatusOk);
  EXPECT_EQ(dst, src);
}

TEST(DenoiseSmooth, PlaneMeansOverNonEdgeNeighbours) {
  // A 3x3 region with no border bits: the centre sample's own flag and
  // those of its neighbours decide. Flags have row step 3 + 3.
  const std::vector<uint8_t> src(5 * 5, 100);
  struct Case {
    std::vector<int> nonEdges;  // neighbour offsets (dy * 6 + dx) besides the centre
    uint8_t want;
  };
  const Case cases[] = {{{}, 99}, {{-7, 7}, 99}, {{-7, -6, -5, -1, 1, 5, 6, 7}, 100}, {{-1, 1}, 99}};
  for (const Case& c : cases) {
    std::vector<uint8_t> flags(6 * 6, 255), dst(5 * 5, 0);
    uint8_t* centre = flags.data() + 6 * 2 + 2;  // flag of region sample (1, 1)
    *centre = 0;
    for (int o : c.nonEdges) centre[o] = 0;
    ownqxviSmoothPlane_8u(src.data() + 5 + 1, flags.data() + 6 + 1, dst.data() + 5 + 1, {3, 3}, 5, 5, 0);
    EXPECT_EQ(dst[5 * 2 + 2], c.want) << c.nonEdges.size() << " non-edge neighbours";
    EXPECT_EQ(dst[5 + 1], 100);  // an edge sample is copied
  }
  // The reciprocals from their rule.
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(SmoothReciprocalTable[n], ref::reciprocal(n)) << n;
  EXPECT_EQ(SmoothReciprocalTable[0], 1);
}

TEST(DenoiseSmooth, ChecksInOrder) {
  FakeCoreScope fakeScope;
  const int W = 8, H = 8;
  std::vector<uint8_t> src(W * H, 9), buf(2 * 11 * 11);
  std::vector<uint8_t> dst(W * H, 0x44);
  struct Case {
    const char* what;
    bool nullSrc, nullDst, nullBuf, nullRegion;
    qxvRegionSize frame;
    qxvSampleRect r;
    int32_t srcStep;
    qxvStatus want;
  };
  const Case cases[] = {
      {"null src", true, false, false, false, {W, H}, {0, 0, 8, 8}, W, qxvStatusMissingPointer},
      {"null dst", false, true, false, false, {W, H}, {0, 0, 8, 8}, W, qxvStatusMissingPointer},
      {"null buffer", false, false, true, false, {W, H}, {0, 0, 8, 8}, W, qxvStatusMissingPointer},
      {"null region", false, false, false, true, {W, H}, {0, 0, 8, 8}, W, qxvStatusMissingPointer},
      {"null before sizes", true, false, false, false, {0, 0}, {0, 0, 0, 0}, 0, qxvStatusMissingPointer},
      {"picture height 0", false, false, false, false, {W, 0}, {0, 0, 8, 8}, W, qxvStatusBadDimensions},
      {"picture width 0", false, false, false, false, {0, H}, {0, 0, 1, 2}, W, qxvStatusBadDimensions},
      {"negative x", false, false, false, false, {W, H}, {-1, 0, 4, 4}, W, qxvStatusBadDimensions},
      {"negative y", false, false, false, false, {W, H}, {0, -1, 4, 4}, W, qxvStatusBadDimensions},
      {"region width 0 before height", false, false, false, false, {W, H}, {0, 0, 0, 2}, W, qxvStatusBadDimensions},
      {"region height 2", false, false, false, false, {W, H}, {0, 0, 4, 2}, W, qxvStatusUnsupportedCase},
      {"height 2 before bounds", false, false, false, false, {W, H}, {6, 7, 4, 2}, W, qxvStatusUnsupportedCase},
      {"picture 2 wide", false, false, false, false, {2, H}, {0, 0, 2, 4}, W, qxvStatusUnsupportedCase},
      {"region past the right", false, false, false, false, {W, H}, {5, 0, 4, 4}, W, qxvStatusBadDimensions},
      {"region past the bottom", false, false, false, false, {W, H}, {0, 5, 4, 4}, W, qxvStatusBadDimensions},
      {"bounds in 64 bits", false, false, false, false, {W, H}, {0x7FFFFFFF, 0, 4, 4}, W, qxvStatusBadDimensions},
      {"bounds before the step", false, false, false, false, {W, H}, {0, 5, 4, 4}, 0, qxvStatusBadDimensions},
      {"src step 0", false, false, false, false, {W, H}, {0, 0, 4, 4}, 0, qxvStatusBadRowStep},
      {"src step -8", false, false, false, false, {W, H}, {0, 0, 4, 4}, -8, qxvStatusBadRowStep},
      {"height 3", false, false, false, false, {W, H}, {0, 0, 4, 3}, W, qxvStatusOk},
  };
  for (const Case& c : cases) {
    std::fill(dst.begin(), dst.end(), 0x44);
    const qxvStatus got = qxviFilterDenoiseSmooth_8u_C1R(c.nullSrc ? nullptr : src.data(), c.srcStep,
                                                         c.nullDst ? nullptr : dst.data(), W, c.frame,
                                                         c.nullRegion ? nullptr : &c.r, 5,
                                                         c.nullBuf ? nullptr : buf.data());
    EXPECT_EQ(got, c.want) << c.what;
    if (c.want != qxvStatusOk) {
      EXPECT_EQ(std::count(dst.begin(), dst.end(), 0x44), W * H) << c.what << " wrote";
    }
  }
}

TEST(DenoiseSmooth, BoxFilterAllocationFailureIsPassedOn) {
  FakeCoreScope fakeScope;
  fake::failAllMallocs();
  std::vector<uint8_t> src(64, 9), dst(64, 0x44), buf(2 * 11 * 11);
  const qxvSampleRect r{0, 0, 8, 8};
  EXPECT_EQ(qxviFilterDenoiseSmooth_8u_C1R(src.data(), 8, dst.data(), 8, {8, 8}, &r, 5, buf.data()),
            qxvStatusAllocationFailed);
  EXPECT_EQ(std::count(dst.begin(), dst.end(), 0x44), 64);
}

TEST(DenoiseSmooth, EdgeMaskMatchesItsTwin) {
  QXV_SEEDED_RNG(rng);
  for (uint32_t T : {0u, 1u, 2u, 100u, 128u, 129u, 255u, 256u, 1u << 31})
    for (int cols : {1, 2, 15, 16, 17, 33})
      for (int rows : {1, 3}) {
        auto call = [=](ownSmoothEdgeMaskKernel* k) {
          return [=](const TwinCall& c) { k(c.ptr[0], c.ptr[1], rows, cols, c.s(0), T); };
        };
        ASSERT_TRUE(SweepTwins("SmoothEdgeMask T " + std::to_string(T) + " " + std::to_string(cols) + "x" +
                                   std::to_string(rows),
                               {TwinArg{Elem::U8, cols + 1, rows + 1, Role::In, 0, 255}.sharedStep(0),
                                TwinArg{Elem::U8, cols, rows, Role::Out, 0, 255}.sharedStep(0)},
                               call(ownqxviSmoothEdgeMask_8u_scalar), call(ownqxviSmoothEdgeMask_8u), rng,
                               TwinOptions{Coverage::Quick}));
      }
}

// Flags 0 or 1 (non-zero marks an edge) around the region, the source one
// sample around it; every border combination.
TEST(DenoiseSmooth, PlanePassMatchesItsTwin) {
  QXV_SEEDED_RNG(rng);
  for (int w : {1, 2, 3, 15, 16, 17, 18, 19, 40})
    for (int h : {3, 4})
      for (uint32_t border = 0; border < 16; ++border) {
        auto call = [=](ownSmoothPlaneKernel* k) {
          return [=](const TwinCall& c) {
            k(c.ptr[0] + c.s(0) + 1, c.ptr[1] + (w + 3) + 1, c.ptr[2], {w, h}, c.s(0), c.s(2), border);
          };
        };
        ASSERT_TRUE(SweepTwins("SmoothPlane " + std::to_string(w) + "x" + std::to_string(h) + " border " +
                                   std::to_string(border),
                               {TwinArg{Elem::U8, w + 2, h + 2, Role::In, 0, 255}.positiveSteps(),
                                TwinArg{Elem::U8, w + 3, h + 2, Role::In, 0, 1}.packed(),
                                TwinArg{Elem::U8, w, h, Role::Out, 0, 255}.positiveSteps()},
                               call(ownqxviSmoothPlane_8u_scalar), call(ownqxviSmoothPlane_8u), rng,
                               TwinOptions{Coverage::Quick}));
      }
}

TEST(DenoiseSmooth, RegionFill) {
  FakeCoreScope fakeScope;
  EXPECT_EQ(ownFillRegion_8u_C1R(1, nullptr, 4, {4, 4}), qxvStatusMissingPointer);
  uint8_t b[4] = {};
  EXPECT_EQ(ownFillRegion_8u_C1R(1, b, 4, {0, 4}), qxvStatusBadDimensions);
  EXPECT_EQ(ownFillRegion_8u_C1R(1, b, 4, {4, 0}), qxvStatusBadDimensions);
  struct Case {
    int w, h, step;
    int32_t cache;
    bool queries;
  };
  // Gaps between rows stay; areas above 524288 bytes ask for the cache
  // size (streaming from that size on).
  for (const Case& c : {Case{5, 3, 9, 1 << 20, false}, Case{70, 2, 70, 1 << 20, false},
                        Case{1024, 600, 1030, 1 << 19, true}, Case{1024, 600, 1024, 1 << 30, true}}) {
    fake::reset();
    fake::scriptMaxCacheSize(c.cache, qxvStatusOk);
    GuardedPlane<uint8_t> p(c.w, c.h, c.step, Placement::aligned(3));
    p.fill(0);
    ASSERT_EQ(ownFillRegion_8u_C1R(0xAB, p.origin(), c.step, {c.w, c.h}), qxvStatusOk);
    EXPECT_EQ(fake::maxCacheSizeCalls(), c.queries ? 1 : 0);
    for (uint8_t v : p.snapshot()) ASSERT_EQ(v, 0xAB);
    EXPECT_TRUE(p.intact());
  }
}

}  // namespace
