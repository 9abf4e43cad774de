// Edge replication: every side mask of the 8-bit, 16-bit and interleaved
// dispatchers against the clamped copy of the frame, on frames in guarded
// memory (so any read outside the frame faults), including areas wholly
// beyond an edge and the second call of the planar chroma callers; and the
// source area and side mask of a moved block.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "h264/inter/edge_replicate.h"
#include "h264/inter/interp_block.h"
#include "support/guarded.h"
#include "support/h264_inter_ref.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using qxvtest::GuardedPlane;
using qxvtest::kGuardPlacements;
using qxvtest::Rng;
using qxvtest::h264inter::clampedArea;

int maskOf(int64_t x, int64_t y, int64_t w, int64_t h, int64_t fw, int64_t fh) {
  return (x < 0) | (fw < x + w) << 1 | (y < 0) << 2 | (fh < y + h) << 3;
}

// Draws a frame and an area whose side mask is `mask`; some areas lie wholly
// beyond an edge.
struct Geometry {
  int fw, fh, x, y, w, h;
};
Geometry drawGeometry(Rng& rng, int mask) {
  for (;;) {
    Geometry g;
    g.fw = static_cast<int>(rng.range(1, 24));
    g.fh = static_cast<int>(rng.range(1, 24));
    g.w = static_cast<int>(rng.range(1, 22));
    g.h = static_cast<int>(rng.range(1, 22));
    const int reach = rng.coin() ? 4 : 60;
    g.x = static_cast<int>(rng.range(-g.w - reach, g.fw + reach));
    g.y = static_cast<int>(rng.range(-g.h - reach, g.fh + reach));
    if (maskOf(g.x, g.y, g.w, g.h, g.fw, g.fh) == mask) return g;
  }
}

// Replicates with `dispatch` (elements of n values of T) and compares with
// the clamped frame area; then replicates a second frame through the same,
// possibly moved, argument block.
template <class T>
void checkDispatcher(const char* name, int n, int (*dispatch)(int, ownInterpolateKernelArgs<T>*), Rng& rng) {
  const T maxValue = sizeof(T) == 1 ? 255 : 65535;
  for (int mask = 0; mask < 16; ++mask)
    for (int rep = 0; rep < 40; ++rep) {
      const Geometry g = drawGeometry(rng, mask);
      const int frameStep = static_cast<int>(sizeof(T)) * (g.fw * n + static_cast<int>(rng.range(0, 9)));
      GuardedPlane<T> frame(g.fw * n, g.fh, rep & 2 ? -frameStep : frameStep, kGuardPlacements[rep & 1]);
      GuardedPlane<T> second(g.fw * n, g.fh, frameStep, kGuardPlacements[(rep & 1) ^ 1]);
      frame.fillRandom(rng, 0, maxValue);
      second.fillRandom(rng, 0, maxValue);
      const int scratchStep = static_cast<int>(sizeof(T)) * (g.w * n + static_cast<int>(rng.range(0, 16)));
      GuardedPlane<T> scratch(g.w * n, g.h, scratchStep, kGuardPlacements[(rep >> 2) & 1]);
      scratch.fillRandom(rng, 0, maxValue);
      const std::vector<T> before = scratch.snapshot();

      ownInterpolateKernelArgs<T> a;
      a.src = frame.origin();
      a.srcStep = frame.step() / static_cast<int>(sizeof(T));
      a.dst = scratch.origin();
      a.dstStep = scratchStep / static_cast<int>(sizeof(T));
      a.areaX = g.x, a.areaY = g.y, a.areaWidth = g.w, a.areaHeight = g.h;
      a.frameWidth = g.fw, a.frameHeight = g.fh;
      const std::string what = std::string(name) + " mask " + std::to_string(mask) + ": frame " +
                               std::to_string(g.fw) + "x" + std::to_string(g.fh) + ", area " + std::to_string(g.w) +
                               "x" + std::to_string(g.h) + " at (" + std::to_string(g.x) + ", " +
                               std::to_string(g.y) + ")";
      ASSERT_EQ(dispatch(mask, &a), 0) << what;
      if (mask == 0) {
        EXPECT_EQ(scratch.snapshot(), before) << what << ": mask 0 wrote";
        continue;
      }
      EXPECT_EQ(scratch.snapshot(), clampedArea(frame.origin(), a.srcStep, g.fw, g.fh, g.x, g.y, g.w, g.h, n)) << what;
      EXPECT_TRUE(scratch.intact()) << what;
      a.src = second.origin();
      a.srcStep = second.step() / static_cast<int>(sizeof(T));
      ASSERT_EQ(dispatch(mask, &a), 0);
      EXPECT_EQ(scratch.snapshot(), clampedArea(second.origin(), a.srcStep, g.fw, g.fh, g.x, g.y, g.w, g.h, n))
          << what << ", second plane";
    }
}

TEST(EdgeReplicate, EveryMaskGivesTheClampedArea) {
  QXV_SEEDED_RNG(rng);
  checkDispatcher<uint8_t>("8u", 1, ownqxviReplicateEdges_8u, rng);
  checkDispatcher<uint16_t>("16u", 1, ownqxviReplicateEdges_16u, rng);
  checkDispatcher<uint8_t>("8u_C2", 2, ownqxviReplicateEdges_8u_C2, rng);
}

// The SSSE3 kernels against their scalar twins, slot by slot, at the exact
// footprints (the frame and the area's rows, guarded on both sides), with
// the moved position they write back. The geometries reach every row plan:
// rows of 1 .. 15 bytes (two chunks of 1, 2, 4 or 8 bytes), rows of 16 bytes
// and more (one to kReplicateMaxChunks chunks, the last one overlapping),
// rows too wide for the plans (the model), frame rows narrower than 16 bytes
// (gathered from two loads), areas wholly beyond an edge.
template <class T>
void sweepTwins(const char* name, int n, const std::array<ownReplicateEdgesKernel<T>*, 16>& table,
                const std::array<ownReplicateEdgesKernel<T>*, 16>& twins, Rng& rng) {
  using namespace qxvtest::twinargs;
  const int e = n * static_cast<int>(sizeof(T));  // element bytes
  const int maxChunkElements = 16 * kReplicateMaxChunks / e;
  std::vector<Geometry> geometries;
  for (int mask = 1; mask < 16; ++mask)
    for (int rep = 0; rep < 3; ++rep) geometries.push_back(drawGeometry(rng, mask));
  // Hand-picked rows at the plan boundaries, across the top-left corner
  // (mask 5) or across both sides of a narrow frame (mask 3).
  for (const int w : {1, 2, 3, 4, 7, 8, 9, 15, 16, 17, 21, maxChunkElements, maxChunkElements + 1}) {
    geometries.push_back({24, 6, -3, -2, w, 5});
    geometries.push_back({1, 3, -1, 0, w + 1, 2});
  }
  geometries.push_back({100, 4, 40, -9, 5, 4});     // wholly above
  geometries.push_back({7, 20, -30, 3, 21, 4});     // wholly left of a narrow frame
  geometries.push_back({40, 40, 39, 38, 21, 21});   // mostly below and right
  for (const Geometry& g : geometries) {
    const int mask = maskOf(g.x, g.y, g.w, g.h, g.fw, g.fh);
    if (mask == 0) continue;
    const std::vector<TwinArg> args = {twinIn<T>(g.fw * n, g.fh).elementSteps(),
                                       twinOut<T>(g.w * n, g.h).elementSteps()};
    auto call = [&g](ownReplicateEdgesKernel<T>* k) {
      return [k, g](const TwinCall& c) {
        ownInterpolateKernelArgs<T> a;
        a.src = c.p<T>(0);
        a.srcStep = c.s(0);
        a.dst = c.p<T>(1);
        a.dstStep = c.s(1);
        a.areaX = g.x, a.areaY = g.y, a.areaWidth = g.w, a.areaHeight = g.h;
        a.frameWidth = g.fw, a.frameHeight = g.fh;
        k(&a);
        return int64_t{a.areaX} * 65536 + a.areaY;
      };
    };
    const std::string what = std::string(name) + " mask " + std::to_string(mask) + ": frame " +
                             std::to_string(g.fw) + "x" + std::to_string(g.fh) + ", area " + std::to_string(g.w) +
                             "x" + std::to_string(g.h) + " at (" + std::to_string(g.x) + ", " + std::to_string(g.y) +
                             ")";
    EXPECT_TRUE(SweepTwins(what, args, call(twins[mask]), call(table[mask]), rng, TwinOptions{Coverage::Quick}));
  }
}

TEST(EdgeReplicate, KernelsMatchTheirTwins) {
  QXV_SEEDED_RNG(rng);
  sweepTwins<uint8_t>("8u", 1, EdgeReplicateTable_8u, EdgeReplicateTable_8u_scalar, rng);
  sweepTwins<uint16_t>("16u", 1, EdgeReplicateTable_16u, EdgeReplicateTable_16u_scalar, rng);
  sweepTwins<uint8_t>("8u_C2", 2, EdgeReplicateTable_8u_C2, EdgeReplicateTable_8u_C2_scalar, rng);
}

TEST(EdgeReplicate, TablesHoldTheEmptyFunctionInSlotZero) {
  EXPECT_EQ(EdgeReplicateTable_8u[0], &ownqxviEmpty<InterpolateKernelArgs_H264*>);
  EXPECT_EQ(EdgeReplicateTable_16u[0], &ownqxviEmpty<InterpolateKernelArgs16_H264*>);
  EXPECT_EQ(EdgeReplicateTable_8u_C2[0], &ownqxviEmpty<InterpolateKernelArgs_H264*>);
  EXPECT_EQ(EdgeReplicateTable_8u[5], (&ownqxviReplicateEdgesKernel<uint8_t, 1, 5>));
  EXPECT_EQ(EdgeReplicateTable_8u_C2[15], (&ownqxviReplicateEdgesKernel<uint8_t, 2, 15>));
  EXPECT_EQ(EdgeReplicateTable_8u_scalar[0], &ownqxviEmpty<InterpolateKernelArgs_H264*>);
  EXPECT_EQ(EdgeReplicateTable_16u_scalar[9], (&ownqxviReplicateEdgesKernel_scalar<uint16_t, 1, 9>));
}

// Source areas of moved blocks: the luma and chroma margins, the edge that
// an area may touch without crossing it, and positions far beyond the 32-bit
// range, stored moved to the frame's nearest line.
TEST(InterpBlock, SourceAreaAndMask) {
  struct Case {
    const char* what;
    int64_t x, y;
    int32_t w, h;
    bool fx, fy;
    ownInterpMargins m;
    qxvRegionSize frame;
    int mask;
    int32_t ax, ay, aw, ah;
  };
  const Case cases[] = {
      {"inside", 2, 2, 16, 16, true, true, kLumaInterpMargins, {21, 21}, 0, 0, 0, 21, 21},
      {"ends on the right edge", 2, 0, 16, 4, true, false, kLumaInterpMargins, {21, 4}, 0, 0, 0, 21, 4},
      {"one past the right edge", 3, 0, 16, 4, true, false, kLumaInterpMargins, {21, 4}, 2, 1, 0, 21, 4},
      {"top-left corner, both fractions", 0, 0, 4, 4, true, true, kLumaInterpMargins, {30, 30}, 5, -2, -2, 9, 9},
      {"narrower frame", 0, 0, 16, 4, true, false, kLumaInterpMargins, {16, 8}, 3, -2, 0, 21, 4},
      {"wholly left", -100, 0, 4, 4, false, false, kLumaInterpMargins, {8, 8}, 1, -3, 0, 4, 4},
      {"far right (64-bit)", int64_t{5} << 32, 0, 8, 8, true, false, kLumaInterpMargins, {40, 40}, 2, 39, 0, 13, 8},
      {"far above", 0, -(int64_t{3} << 33), 8, 8, false, true, kLumaInterpMargins, {40, 40}, 4, 0, -12, 8, 13},
      {"far below, positive", 4, INT64_C(1) << 40, 8, 8, false, false, kLumaInterpMargins, {40, 40}, 8, 4, 39, 8, 8},
      {"chroma margin", 0, 0, 8, 4, true, true, kChromaInterpMargins, {8, 8}, 2, 0, 0, 9, 5},
      {"chroma, no fraction", 0, 4, 8, 4, false, false, kChromaInterpMargins, {8, 8}, 0, 0, 4, 8, 4},
  };
  for (const Case& c : cases) {
    InterpolateKernelArgs_H264 a;
    EXPECT_EQ(ownSetSourceArea(a, c.x, c.y, c.w, c.h, c.fx, c.fy, c.m, c.frame), c.mask) << c.what;
    EXPECT_EQ(a.areaX, c.ax) << c.what;
    EXPECT_EQ(a.areaY, c.ay) << c.what;
    EXPECT_EQ(a.areaWidth, c.aw) << c.what;
    EXPECT_EQ(a.areaHeight, c.ah) << c.what;
    EXPECT_EQ(a.frameWidth, c.frame.width) << c.what;
    EXPECT_EQ(a.frameHeight, c.frame.height) << c.what;
  }
}

}  // namespace
