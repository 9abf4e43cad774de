// 8-bit H.264 luma and 4:2:0 chroma deblocking: the six exports, their SSSE3
// kernels and scalar twins against the standard's filter (8.7.2) on smooth
// random neighbourhoods with the boundary strengths a conforming decoder
// produces, the documented strong-filter rules on mixed strengths, the
// kernels against their twins inside guarded buffers, hand-worked lines, the
// read footprint of a zero outer edge, and the pointer checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "deblock_fixture.h"
#include "h264/deblock/deblock.h"
#include "qxvmd.h"
#include "support/twins.h"

namespace {

using namespace deblocktest;

using Export8 = qxvStatus (*)(qxv8u*, qxv32s, const qxv8u*, const qxv8u*, const qxv8u*, const qxv8u*);

struct Entry {
  const char* name;
  Geometry g;
  Export8 exported;
  ownDeblockKernel_8u* simd;
  ownDeblockKernel_8u* scalar;
};

const Entry kEntries[] = {
    {"Luma_VerEdge", kLumaVer, qxviFilterDeblockingLuma_VerEdge_H264_8u_C1IR,
     ownqxviFilterDeblockingLuma_VerEdge_H264_8u, ownqxviFilterDeblockingLuma_VerEdge_H264_8u_scalar},
    {"Luma_HorEdge", kLumaHor, qxviFilterDeblockingLuma_HorEdge_H264_8u_C1IR,
     ownqxviFilterDeblockingLuma_HorEdge_H264_8u, ownqxviFilterDeblockingLuma_HorEdge_H264_8u_scalar},
    {"Chroma_VerEdge_C1", kChromaVer, qxviFilterDeblockingChroma_VerEdge_H264_8u_C1IR,
     ownqxviFilterDeblockingChroma_VerEdge_H264_8u_C1, ownqxviFilterDeblockingChroma_VerEdge_H264_8u_C1_scalar},
    {"Chroma_HorEdge_C1", kChromaHor, qxviFilterDeblockingChroma_HorEdge_H264_8u_C1IR,
     ownqxviFilterDeblockingChroma_HorEdge_H264_8u_C1, ownqxviFilterDeblockingChroma_HorEdge_H264_8u_C1_scalar},
    {"Chroma_VerEdge_C2", kChromaVerC2, qxviFilterDeblockingChroma_VerEdge_H264_8u_C2IR,
     ownqxviFilterDeblockingChroma_VerEdge_H264_8u_C2, ownqxviFilterDeblockingChroma_VerEdge_H264_8u_C2_scalar},
    {"Chroma_HorEdge_C2", kChromaHorC2, qxviFilterDeblockingChroma_HorEdge_H264_8u_C2IR,
     ownqxviFilterDeblockingChroma_HorEdge_H264_8u_C2, ownqxviFilterDeblockingChroma_HorEdge_H264_8u_C2_scalar},
};

// The three ways to call an entry: export, SSSE3 kernel, scalar twin.
std::vector<std::pair<std::string, Runner<uint8_t, uint8_t>>> runners(const Entry& e) {
  auto kernel = [](ownDeblockKernel_8u* k) {
    return [k](uint8_t* p, int32_t s, const ArraySpans<uint8_t>& a) {
      k(p, s, a.alpha.data(), a.beta.data(), a.tc0.data(), a.bs.data());
    };
  };
  Export8 x = e.exported;
  return {{"export",
           [x](uint8_t* p, int32_t s, const ArraySpans<uint8_t>& a) {
             ASSERT_EQ(x(p, s, a.alpha.data(), a.beta.data(), a.tc0.data(), a.bs.data()), qxvStatusOk);
           }},
          {"ssse3", kernel(e.simd)},
          {"scalar", kernel(e.scalar)}};
}

// Conforming strengths for an entry: luma edge 0 (entries 0..3) uniform 4,
// uniform 0 or 0..3; chroma reads the luma edges 0 and 2 (entries 0..3 and
// 8..11), of which only edge 0 can be 4.
Arrays drawConforming(Rng& rng, int64_t tc0Max) {
  Arrays a;
  drawConformingBs(a, rng, 4);
  drawThresholds(a, rng, 8, tc0Max, rng.range(0, 3) == 0);
  return a;
}

TEST(Deblock8u, EveryEntryMatchesTheStandardOnConformingStrengths) {
  QXV_SEEDED_RNG(rng);
  for (const Entry& e : kEntries)
    for (const auto& [how, run] : runners(e))
      for (int rep = 0; rep < 300; ++rep) {
        const Arrays a = drawConforming(rng, e.g.luma ? 253 : 126);
        const int32_t step = drawStep(rng, e.g.width(), 1);
        const Placement pl = qxvtest::kGuardPlacements[rep & 1];
        ASSERT_TRUE(runAgainstStandard(e.g, run, a, a.bs, 8, rng, step, pl, false))
            << e.name << " (" << how << ") rep " << rep << " step " << step;
      }
}

// The documented departures from the standard's per-line rule: which groups
// take the strong filter when edge 0 mixes 4 with other strengths, and the
// normal filter for a 4 on an internal edge. `eff` gives the effective
// strength of each entry (3: the normal filter with the entry's own tc0).
TEST(Deblock8u, StrongFilterRulesOnMixedStrengths) {
  struct Case {
    int entry;
    int edge0[4];
    int eff0[4];
  };
  const Case cases[] = {
      {0, {4, 4, 3, 3}, {4, 4, 3, 3}},  // luma vertical: per 8-row half
      {0, {4, 3, 4, 4}, {3, 3, 4, 4}},  //
      {1, {4, 4, 3, 3}, {3, 3, 3, 3}},  // luma horizontal: all four or none
      {1, {4, 4, 4, 1}, {3, 3, 3, 1}},  //
      {2, {4, 4, 4, 3}, {3, 3, 3, 3}},  // one-channel chroma: all four
      {3, {4, 4, 4, 3}, {3, 3, 3, 3}},  //
      {4, {4, 4, 4, 3}, {3, 3, 3, 3}},  // interleaved vertical: all four
      {5, {4, 4, 4, 3}, {4, 4, 3, 3}},  // interleaved horizontal: per half
      {5, {2, 0, 4, 4}, {2, 0, 4, 4}},  //
  };
  QXV_SEEDED_RNG(rng);
  for (const Case& c : cases) {
    const Entry& e = kEntries[c.entry];
    for (const auto& [how, run] : runners(e))
      for (int rep = 0; rep < 60; ++rep) {
        Arrays a;
        drawConformingBs(a, rng, 4);
        // Internal edges get 4s as well: filtered normally.
        for (int i = 4; i < 16; ++i) a.bs[i] = static_cast<int>(rng.range(0, 4));
        for (int i = 0; i < 4; ++i) a.bs[i] = c.edge0[i];
        drawThresholds(a, rng, 8, e.g.luma ? 253 : 126, rep % 3 == 0);
        int eff[16];
        for (int i = 0; i < 16; ++i) eff[i] = i < 4 ? c.eff0[i] : (a.bs[i] == 4 ? 3 : a.bs[i]);
        ASSERT_TRUE(runAgainstStandard(e.g, run, a, eff, 8, rng, drawStep(rng, e.g.width(), 1),
                                       qxvtest::kGuardPlacements[rep & 1], false))
            << e.name << " (" << how << ") edge 0 " << c.edge0[0] << c.edge0[1] << c.edge0[2] << c.edge0[3];
      }
  }
}

// Hand-worked lines (alpha, beta, tc0, bS; p0 p1 p2 p3 | q0 q1 q2 q3 before
// and after), each put on every line of one edge of every entry whose filter
// kind it exercises.
struct HandLine {
  const char* what;
  bool luma;
  int edge;  // 0 (strong cases) or 1
  int alpha, beta, tc0, bS;
  int p[4], q[4];
  int p2[4], q2[4];
};
const HandLine kHandLines[] = {
    // tc = 1 + ap + aq = 3 clips the raw delta 5; p1 and q1 move by tc0 = 1.
    {"normal luma", true, 1, 20, 5, 1, 2, {100, 100, 100, 100}, {110, 110, 110, 110},
     {103, 101, 100, 100}, {107, 109, 110, 110}},
    // tc0 0 with ap and aq: tc 2 moves p0 and q0 by 2, p1 and q1 stay.
    {"tc0 0", true, 1, 20, 5, 0, 2, {100, 100, 100, 100}, {110, 110, 110, 110},
     {102, 100, 100, 100}, {108, 110, 110, 110}},
    // |p0 - q0| = alpha: not filtered.
    {"alpha bound", true, 1, 10, 5, 4, 2, {100, 100, 100, 100}, {110, 110, 110, 110},
     {100, 100, 100, 100}, {110, 110, 110, 110}},
    // |p1 - p0| = beta: not filtered.
    {"beta bound", true, 1, 20, 3, 4, 2, {100, 103, 103, 103}, {104, 104, 104, 104},
     {100, 103, 103, 103}, {104, 104, 104, 104}},
    // bS 4, |p0 - q0| = 10 >= (20 >> 2) + 2: only p0 and q0, 3-tap.
    {"strong, large step", true, 0, 20, 5, 0, 4, {100, 100, 100, 100}, {110, 110, 110, 110},
     {103, 100, 100, 100}, {108, 110, 110, 110}},
    // bS 4, small step: three samples on each side.
    {"strong, small step", true, 0, 20, 5, 0, 4, {100, 100, 100, 100}, {104, 104, 104, 104},
     {102, 101, 101, 100}, {103, 103, 104, 104}},
    // Chroma: p0 + delta = -20 clamps to 0.
    {"chroma clamp low", false, 1, 255, 255, 99, 1, {10, 0, 0, 0}, {0, 200, 0, 0}, {0, 0, 0, 0}, {30, 200, 0, 0}},
    // Chroma: p0 + delta = 275 clamps to 255.
    {"chroma clamp high", false, 1, 255, 255, 99, 1, {245, 255, 0, 0}, {255, 55, 0, 0}, {255, 255, 0, 0},
     {225, 55, 0, 0}},
    // Chroma strong: p0 = (2 p1 + p0 + q1 + 2) >> 2.
    {"chroma strong", false, 0, 40, 10, 0, 4, {100, 96, 0, 0}, {120, 126, 0, 0}, {105, 96, 0, 0}, {117, 126, 0, 0}},
};

TEST(Deblock8u, HandWorkedLines) {
  for (const HandLine& h : kHandLines)
    for (const Entry& e : kEntries) {
      if (e.g.luma != h.luma) continue;
      for (const auto& [how, run] : runners(e)) {
        const Geometry& g = e.g;
        GuardedPlane<uint8_t> plane(g.width(), g.height(), g.width() + 5, Placement::guardAfter());
        plane.fill(0);
        for (int line = 0; line < g.lines; ++line)
          for (int c = 0; c < g.channels; ++c)
            for (int k = 0; k < g.lead(); ++k) {
              plane.at(samplePos(g, h.edge, line, c, -1 - k).x, samplePos(g, h.edge, line, c, -1 - k).y) =
                  static_cast<uint8_t>(h.p[k]);
              plane.at(samplePos(g, h.edge, line, c, k).x, samplePos(g, h.edge, line, c, k).y) =
                  static_cast<uint8_t>(h.q[k]);
            }
        Arrays a;
        a.alpha[0] = a.alpha[1] = h.alpha;
        a.beta[0] = a.beta[1] = h.beta;
        for (int64_t& t : a.tc0) t = h.tc0;
        const int first = g.bsStride * h.edge;
        for (int i = 0; i < 4; ++i) a.bs[first + i] = h.bS;
        const ArraySpans<uint8_t> spans(g, a);
        run(blockOrigin(plane, g), plane.step(), spans);
        for (int line = 0; line < g.lines; ++line)
          for (int c = 0; c < g.channels; ++c)
            for (int k = 0; k < g.lead(); ++k) {
              const Pos pp = samplePos(g, h.edge, line, c, -1 - k), pq = samplePos(g, h.edge, line, c, k);
              ASSERT_EQ(plane.at(pp.x, pp.y), h.p2[k]) << h.what << ": " << e.name << " (" << how << ") p" << k;
              ASSERT_EQ(plane.at(pq.x, pq.y), h.q2[k]) << h.what << ": " << e.name << " (" << how << ") q" << k;
            }
        EXPECT_TRUE(plane.intact());
      }
    }
}

// Kernels against their twins: random arrays over every byte value (tc0 and
// alpha included), bS 0..4, inside guarded buffers at the read footprint.
TEST(Deblock8u, KernelsMatchTheirTwins) {
  QXV_SEEDED_RNG(rng);
  for (const Entry& e : kEntries) {
    const Geometry& g = e.g;
    const std::vector<qxvtest::TwinArg> args = {
        qxvtest::twinInOut<uint8_t>(g.width(), g.height()), qxvtest::twinIn<uint8_t>(2).packed(),
        qxvtest::twinIn<uint8_t>(2).packed(), qxvtest::twinIn<uint8_t>(g.tc0Count).packed(),
        qxvtest::twinIn<uint8_t>(g.bsCount).packed().values(0, 4)};
    auto call = [&g](ownDeblockKernel_8u* k) {
      return [k, &g](const qxvtest::TwinCall& c) {
        uint8_t* p = c.p<uint8_t>(0);
        uint8_t* q0 = g.vertical ? p + g.lead() * g.channels : p + static_cast<ptrdiff_t>(g.lead()) * c.s(0);
        k(q0, c.s(0), c.p<uint8_t>(1), c.p<uint8_t>(2), c.p<uint8_t>(3), c.p<uint8_t>(4));
      };
    };
    EXPECT_TRUE(qxvtest::SweepTwins(e.name, args, call(e.scalar), call(e.simd), rng));
  }
}

// An outer edge with bS 0 (the picture border) is not read: the plane
// starts at the block, with an inaccessible page right before it (or after
// it, for a negative step of a horizontal edge). For the luma vertical entry
// also each 8-row half on its own (the page guards row 0).
TEST(Deblock8u, ZeroOuterEdgeReadsNothingOutsideTheBlock) {
  QXV_SEEDED_RNG(rng);
  for (const Entry& e : kEntries) {
    const Geometry& g = e.g;
    const int lead = g.lead() * (g.vertical ? g.channels : 1);
    const int w = g.vertical ? g.width() - lead : g.width(), h = g.vertical ? g.height() : g.height() - lead;
    for (int variant = 0; variant < (e.g.luma && g.vertical ? 2 : 1); ++variant)
      for (int neg = 0; neg < (g.vertical ? 1 : 2); ++neg)
        for (int rep = 0; rep < 20; ++rep) {
          Arrays a = drawConforming(rng, g.luma ? 253 : 126);
          for (int i = 0; i < 4; ++i) a.bs[i] = variant && i >= 2 ? 4 : 0;
          // With a step equal to the row, a left neighbour read of any but
          // the first row would land in the row before: only row 0 faults.
          GuardedPlane<uint8_t> plane(w, h, neg ? -w : w, neg ? Placement::guardAfter() : Placement::guardBefore());
          plane.fillRandom(rng, 0, 255);
          const ArraySpans<uint8_t> spans(g, a);
          for (const auto& r : runners(e)) r.second(plane.origin(), plane.step(), spans);
          EXPECT_TRUE(plane.intact());
        }
  }
}

// pBS entries 4..7 of the chroma entries and the luma entries' arrays: the
// chroma entries use luma edges 0 and 2 only.
TEST(Deblock8u, ChromaIgnoresStrengthsOfLumaEdgesOneAndThree) {
  QXV_SEEDED_RNG(rng);
  for (const Entry& e : kEntries) {
    if (e.g.luma) continue;
    for (int rep = 0; rep < 50; ++rep) {
      Arrays a = drawConforming(rng, 126);
      GuardedPlane<uint8_t> p1(e.g.width(), e.g.height(), e.g.width(), Placement::guardAfter());
      fillNeighbourhood(p1, e.g, rng, 8);
      GuardedPlane<uint8_t> p2(e.g.width(), e.g.height(), e.g.width(), Placement::guardAfter());
      p2.copyFrom(p1);
      uint8_t bs1[16], bs2[16], al[2], be[2], tc[8];
      for (int i = 0; i < 16; ++i) bs1[i] = bs2[i] = static_cast<uint8_t>(a.bs[i]);
      for (int i = 4; i < 8; ++i) bs1[i] = 0, bs2[i] = 4;
      for (int i = 0; i < 2; ++i) al[i] = static_cast<uint8_t>(a.alpha[i]), be[i] = static_cast<uint8_t>(a.beta[i]);
      for (int i = 0; i < 8; ++i) tc[i] = static_cast<uint8_t>(a.tc0[i]);
      ASSERT_EQ(e.exported(blockOrigin(p1, e.g), p1.step(), al, be, tc, bs1), qxvStatusOk);
      ASSERT_EQ(e.exported(blockOrigin(p2, e.g), p2.step(), al, be, tc, bs2), qxvStatusOk);
      ASSERT_TRUE(qxvtest::SamePlane(p1, p2, e.name));
    }
  }
}

// The one-channel chroma vertical kernel's 64-byte-aligned form (block and
// step multiples of 64) gives the same samples; it reads bytes -8..7 of each
// row, so the plane starts 8 bytes before the block.
TEST(Deblock8u, AlignedChromaVerticalFormMatchesTheStandard) {
  QXV_SEEDED_RNG(rng);
  const Entry& e = kEntries[2];
  for (const auto& [how, run] : runners(e))
    for (int rep = 0; rep < 200; ++rep) {
      const Arrays a = drawConforming(rng, 126);
      const int32_t step = rep & 1 ? -128 : 64;
      // Bytes -8..7 of each row around the block, the block at 0 mod 64.
      GuardedPlane<uint8_t> plane(16, 8, step, Placement::aligned(56));
      fillNeighbourhood(plane, e.g, rng, 8);
      const std::vector<uint8_t> before = plane.snapshot();
      // The standard's filter on columns -2..5 (bytes 6..13 of the rows).
      Grid grid{8, 8, {}};
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) grid.v.push_back(plane.at(x + 6, y));
      filterExpected(e.g, grid, a, a.bs, 8);
      const ArraySpans<uint8_t> spans(e.g, a);
      uint8_t* block = plane.origin() + 8;
      ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
      run(block, step, spans);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
          const int64_t want = x >= 6 && x < 14 ? grid.at({x - 6, y}) : before[16 * y + x];
          ASSERT_EQ(plane.at(x, y), want) << how << " rep " << rep << " at " << x << ", " << y;
        }
      EXPECT_TRUE(plane.intact());
    }
}

TEST(Deblock8u, NullPointersAreRefusedBeforeAnythingIsTouched) {
  for (const Entry& e : kEntries) {
    uint8_t plane[32 * 24], al[2] = {255, 255}, be[2] = {255, 255}, tc[16] = {}, bs[16];
    std::memset(bs, 4, sizeof bs);
    for (size_t i = 0; i < sizeof plane; ++i) plane[i] = static_cast<uint8_t>(i * 37);
    uint8_t* block = plane + 4 * 32 + 4;
    const std::vector<uint8_t> before(plane, plane + sizeof plane);
    for (int which = 0; which < 5; ++which) {
      const qxvStatus s = e.exported(which == 0 ? nullptr : block, 32, which == 1 ? nullptr : al,
                                     which == 2 ? nullptr : be, which == 3 ? nullptr : tc, which == 4 ? nullptr : bs);
      EXPECT_EQ(s, qxvStatusMissingPointer) << e.name << " null argument " << which;
      EXPECT_TRUE(std::equal(before.begin(), before.end(), plane)) << e.name << " null argument " << which;
    }
    EXPECT_EQ(e.exported(block, 32, al, be, tc, bs), qxvStatusOk) << e.name;
  }
}

}  // namespace
