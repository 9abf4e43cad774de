// 16-bit deblocking kernels against their scalar twins: the twin harness
// over the exact read footprint with samples, thresholds and tc0 over the
// whole 16-bit range (tc wrapping included), samples above the clamp's
// largest value, and small depths where the clamps at both ends bite;
// samples and tc0 on both sides of 2^14, below which the luma kernels
// filter in signed 16-bit lanes; the footprint when edge 0 (or one 8-row
// half of it) has zero strengths.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "deblock_fixture.h"
#include "h264/deblock/deblock16.h"
#include "support/twins.h"

namespace {

using namespace deblocktest;

struct Kernel16 {
  const char* name;
  Geometry g;
  ownDeblockKernel_16u* simd;
  ownDeblockKernel_16u* scalar;
};

const Kernel16 kKernels[] = {
    {"LumaVerEdge", kLumaVer, ownqxviFilterDeblockingLumaVerEdge_H264_16u,
     ownqxviFilterDeblockingLumaVerEdge_H264_16u_scalar},
    {"LumaHorEdge", kLumaHor, ownqxviFilterDeblockingLumaHorEdge_H264_16u,
     ownqxviFilterDeblockingLumaHorEdge_H264_16u_scalar},
    {"ChromaVerEdge", kChromaVer, ownqxviFilterDeblockingChromaVerEdge_H264_16u,
     ownqxviFilterDeblockingChromaVerEdge_H264_16u_scalar},
    {"ChromaHorEdge", kChromaHor, ownqxviFilterDeblockingChromaHorEdge_H264_16u,
     ownqxviFilterDeblockingChromaHorEdge_H264_16u_scalar},
    {"Chroma422VerEdge", k422Ver, ownqxviFilterDeblockingChroma422VerEdge_H264_16u,
     ownqxviFilterDeblockingChroma422VerEdge_H264_16u_scalar},
    {"Chroma422HorEdge", k422Hor, ownqxviFilterDeblockingChroma422HorEdge_H264_16u,
     ownqxviFilterDeblockingChroma422HorEdge_H264_16u_scalar},
    {"LumaVerEdgeMBAFF", kFieldLuma, ownqxviFilterDeblockingLumaVerEdgeMBAFF_H264_16u,
     ownqxviFilterDeblockingLumaVerEdgeMBAFF_H264_16u_scalar},
    {"ChromaVerEdgeMBAFF", kFieldChroma, ownqxviFilterDeblockingChromaVerEdgeMBAFF_H264_16u,
     ownqxviFilterDeblockingChromaVerEdgeMBAFF_H264_16u_scalar},
};

// Value ranges of one sweep and the clamp's largest sample.
struct Ranges {
  const char* what;
  int64_t sampleMin, sampleMax, thresholdMax, tc0Min, tc0Max;
  int32_t maxSample;
};

const Ranges kRanges[] = {
    {"whole 16-bit range, depth 16", 0, 65535, 65535, 0, 65535, 65535},
    {"samples beyond depth 10", 0, 65535, 65535, 0, 65535, 1023},
    {"depth 10 samples, realistic thresholds", 0, 1023, 300, 0, 120, 1023},
    {"depth 6: clamps at both ends", 0, 63, 80, 0, 40, 63},
    {"depth 32 (maxSample 0)", 0, 40, 60, 0, 20, 0},
};

// Around 2^14: below it (samples p2..q2 and tc0 of a segment) the luma
// kernels filter in signed 16-bit lanes, at or above it in the exact forms;
// both sides of the bound, samples or tc0 alone crossing it, with any
// alpha, beta and bS, opposed extremes included.
const Ranges kBoundRanges[] = {
    {"depth 14, any thresholds and tc0 below 2^14", 0, 16383, 65535, 0, 16383, 16383},
    {"samples just below 2^14, clamp at 1023", 16383 - 300, 16383, 65535, 0, 16383, 1023},
    {"samples just below 2^14, depth 16", 16383 - 300, 16383, 65535, 16383 - 40, 16383, 65535},
    {"samples across 2^14", 16384 - 300, 16384 + 300, 65535, 0, 16383, 65535},
    {"samples below 2^14, tc0 at 2^14 - 1 and 2^14", 0, 16383, 65535, 16383, 16384, 16383},
    {"samples just below 2^14, tc0 above it", 16383 - 300, 16383, 65535, 16384, 65535, 65535},
    {"depth 12, any thresholds", 0, 4095, 65535, 0, 16383, 4095},
    {"depth 32 (maxSample 0), samples below 2^14", 0, 16383, 65535, 0, 16383, 0},
};

template <size_t N>
void sweepRanges(const Ranges (&ranges)[N]) {
  QXV_SEEDED_RNG(rng);
  for (const Kernel16& k : kKernels)
    for (const Ranges& r : ranges) {
      const Geometry& g = k.g;
      const std::vector<qxvtest::TwinArg> args = {
          qxvtest::twinInOut<uint16_t>(g.width(), g.height()).elementSteps().values(r.sampleMin, r.sampleMax),
          qxvtest::twinIn<uint16_t>(2).packed().values(0, r.thresholdMax),
          qxvtest::twinIn<uint16_t>(2).packed().values(0, r.thresholdMax),
          qxvtest::twinIn<uint16_t>(g.tc0Count).packed().values(r.tc0Min, r.tc0Max),
          qxvtest::twinIn<uint8_t>(g.bsCount).packed().values(0, 4)};
      auto call = [&g, &r](ownDeblockKernel_16u* f) {
        return [f, &g, &r](const qxvtest::TwinCall& c) {
          uint16_t* p = c.p<uint16_t>(0);
          uint16_t* q0 = g.vertical ? p + g.lead() : p + static_cast<ptrdiff_t>(g.lead()) * c.s(0);
          f(q0, static_cast<int32_t>(c.s(0)), c.p<uint16_t>(1), c.p<uint16_t>(2), c.p<uint16_t>(3),
            c.p<uint8_t>(4), r.maxSample);
        };
      };
      EXPECT_TRUE(qxvtest::SweepTwins(std::string(k.name) + ", " + r.what, args, call(k.scalar), call(k.simd), rng,
                                      qxvtest::TwinOptions{r.maxSample == 65535 && r.sampleMin == 0
                                                               ? qxvtest::Coverage::Full
                                                               : qxvtest::Coverage::Quick}));
    }
}

TEST(Deblock16Kernels, MatchTheirTwins) { sweepRanges(kRanges); }

TEST(Deblock16Kernels, MatchTheirTwinsAroundTheSignedLaneBound) { sweepRanges(kBoundRanges); }

// With zero strengths on edge 0 (for the 16-row vertical kernels also on one
// 8-row half of it, the other half strong) nothing left of or above the
// block is read: the plane starts at the block with an inaccessible page
// right before it (after it for a negative step of a horizontal edge; with
// a step equal to the row only row 0 can fault, so the zero half is rows
// 0..7). Without edge 0 the kernel and its twin give the same results (with
// the strong half, the samples left of rows 8..15 are those of rows 7..15,
// which the two filter in different orders).
TEST(Deblock16Kernels, ZeroOuterEdgeReadsNothingOutsideTheBlock) {
  QXV_SEEDED_RNG(rng);
  for (const Kernel16& k : kKernels) {
    const Geometry& g = k.g;
    const int lead = g.lead();
    const int w = g.vertical ? g.width() - lead : g.width(), h = g.vertical ? g.height() : g.height() - lead;
    for (int variant = 0; variant < (g.vertical && g.lines == 16 ? 2 : 1); ++variant)
      for (int neg = 0; neg < (g.vertical ? 1 : 2); ++neg)
        for (int rep = 0; rep < 20; ++rep) {
          Arrays a;
          drawConformingBs(a, rng, 0);
          drawThresholds(a, rng, 10, 1000, rep % 2 == 0);
          for (int i = 0; i < 4; ++i) a.bs[i] = variant && i >= 2 ? 4 : 0;
          const int step = neg ? -w : w;
          const Placement pl = neg ? Placement::guardAfter() : Placement::guardBefore();
          GuardedPlane<uint16_t> plane(w, h, 2 * step, pl), twin(w, h, 2 * step, pl);
          fillNeighbourhood(plane, g, rng, 10);
          twin.copyFrom(plane);
          const ArraySpans<uint16_t> s(g, a);
          k.simd(plane.origin(), step, s.alpha.data(), s.beta.data(), s.tc0.data(), s.bs.data(), 1023);
          k.scalar(twin.origin(), step, s.alpha.data(), s.beta.data(), s.tc0.data(), s.bs.data(), 1023);
          ASSERT_TRUE(plane.intact()) << k.name << " variant " << variant;
          if (variant == 0) {
            ASSERT_EQ(plane.snapshot(), twin.snapshot()) << k.name << " rep " << rep;
          }
        }
  }
}

}  // namespace
