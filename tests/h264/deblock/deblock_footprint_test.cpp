// The read footprint of the SSSE3 deblocking kernels for every class of
// boundary strengths: edges, 8-line halves, groups, line pairs or rows whose
// entries are 0 are not read (nor written). Each kernel runs on a plane
// guarded row by row at the footprint its skip rule gives (both ends of
// every row, positive and negative steps) against its scalar twin, and each
// class is swept through the twin harness on the footprint's bounding box.
#include "deblock_footprint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "deblock_fixture.h"
#include "h264/deblock/deblock.h"
#include "h264/deblock/deblock16.h"
#include "h264/deblock/field_deblock.h"
#include "support/twins.h"

namespace {

using namespace deblocktest;

// A kernel with a uniform call: q0 of line 0, the element step, the arrays.
template <class T>
using Call = std::function<void(T* q0, int32_t step, const T* alpha, const T* beta, const T* tc0, const uint8_t* bs)>;

template <class T>
struct Kernel {
  const char* name;
  Geometry g;
  int skipLines;  // lines skipped together when all their entries are 0
  Call<T> simd, scalar;
};

Call<uint8_t> call8(ownDeblockKernel_8u* k) {
  return [k](uint8_t* p, int32_t s, const uint8_t* a, const uint8_t* b, const uint8_t* t, const uint8_t* bs) {
    k(p, s, a, b, t, bs);
  };
}
// A field-pair kernel: alpha[0] and beta[0] as its thresholds.
Call<uint8_t> callField8(ownDeblockFieldKernel_8u* k) {
  return [k](uint8_t* p, int32_t s, const uint8_t* a, const uint8_t* b, const uint8_t* t, const uint8_t* bs) {
    k(p, s, a[0], b[0], t, bs);
  };
}
constexpr int32_t kMax16 = 1023;
Call<uint16_t> call16(ownDeblockKernel_16u* k) {
  return [k](uint16_t* p, int32_t s, const uint16_t* a, const uint16_t* b, const uint16_t* t, const uint8_t* bs) {
    k(p, s, a, b, t, bs, kMax16);
  };
}

// The skip units as the kernels' contracts state them.
const std::vector<Kernel<uint8_t>>& kernels8() {
  static const std::vector<Kernel<uint8_t>> k = {
      {"Luma_VerEdge", kLumaVer, 8, call8(ownqxviFilterDeblockingLuma_VerEdge_H264_8u),
       call8(ownqxviFilterDeblockingLuma_VerEdge_H264_8u_scalar)},
      {"Luma_HorEdge", kLumaHor, 8, call8(ownqxviFilterDeblockingLuma_HorEdge_H264_8u),
       call8(ownqxviFilterDeblockingLuma_HorEdge_H264_8u_scalar)},
      {"Chroma_VerEdge_C1", kChromaVer, 8, call8(ownqxviFilterDeblockingChroma_VerEdge_H264_8u_C1),
       call8(ownqxviFilterDeblockingChroma_VerEdge_H264_8u_C1_scalar)},
      {"Chroma_HorEdge_C1", kChromaHor, 8, call8(ownqxviFilterDeblockingChroma_HorEdge_H264_8u_C1),
       call8(ownqxviFilterDeblockingChroma_HorEdge_H264_8u_C1_scalar)},
      {"Chroma_VerEdge_C2", kChromaVerC2, 8, call8(ownqxviFilterDeblockingChroma_VerEdge_H264_8u_C2),
       call8(ownqxviFilterDeblockingChroma_VerEdge_H264_8u_C2_scalar)},
      {"Chroma_HorEdge_C2", kChromaHorC2, 4, call8(ownqxviFilterDeblockingChroma_HorEdge_H264_8u_C2),
       call8(ownqxviFilterDeblockingChroma_HorEdge_H264_8u_C2_scalar)},
      {"Luma_VerEdge_MBAFF", kFieldLuma, 2, callField8(ownqxviFilterDeblockingLuma_VerEdge_MBAFF_H264_8u),
       callField8(ownqxviFilterDeblockingLuma_VerEdge_MBAFF_H264_8u_scalar)},
      {"Chroma422VerEdge", k422Ver, 4, call8(ownqxviFilterDeblockingChroma422VerEdge_H264_8u),
       call8(ownqxviFilterDeblockingChroma422VerEdge_H264_8u_scalar)},
      {"Chroma_VerEdge_MBAFF", kFieldChroma, 1, callField8(ownqxviFilterDeblockingChroma_VerEdge_MBAFF_H264_8u),
       callField8(ownqxviFilterDeblockingChroma_VerEdge_MBAFF_H264_8u_scalar)},
      {"Chroma422HorEdge", k422Hor, 8, call8(ownqxviFilterDeblockingChroma422HorEdge_H264_8u),
       call8(ownqxviFilterDeblockingChroma422HorEdge_H264_8u_scalar)},
  };
  return k;
}
const std::vector<Kernel<uint16_t>>& kernels16() {
  static const std::vector<Kernel<uint16_t>> k = {
      {"LumaVerEdge_16u", kLumaVer, 4, call16(ownqxviFilterDeblockingLumaVerEdge_H264_16u),
       call16(ownqxviFilterDeblockingLumaVerEdge_H264_16u_scalar)},
      {"LumaHorEdge_16u", kLumaHor, 4, call16(ownqxviFilterDeblockingLumaHorEdge_H264_16u),
       call16(ownqxviFilterDeblockingLumaHorEdge_H264_16u_scalar)},
      {"ChromaVerEdge_16u", kChromaVer, 2, call16(ownqxviFilterDeblockingChromaVerEdge_H264_16u),
       call16(ownqxviFilterDeblockingChromaVerEdge_H264_16u_scalar)},
      {"ChromaHorEdge_16u", kChromaHor, 8, call16(ownqxviFilterDeblockingChromaHorEdge_H264_16u),
       call16(ownqxviFilterDeblockingChromaHorEdge_H264_16u_scalar)},
      {"Chroma422VerEdge_16u", k422Ver, 4, call16(ownqxviFilterDeblockingChroma422VerEdge_H264_16u),
       call16(ownqxviFilterDeblockingChroma422VerEdge_H264_16u_scalar)},
      {"Chroma422HorEdge_16u", k422Hor, 8, call16(ownqxviFilterDeblockingChroma422HorEdge_H264_16u),
       call16(ownqxviFilterDeblockingChroma422HorEdge_H264_16u_scalar)},
      {"LumaVerEdgeMBAFF_16u", kFieldLuma, 2, call16(ownqxviFilterDeblockingLumaVerEdgeMBAFF_H264_16u),
       call16(ownqxviFilterDeblockingLumaVerEdgeMBAFF_H264_16u_scalar)},
      {"ChromaVerEdgeMBAFF_16u", kFieldChroma, 1, call16(ownqxviFilterDeblockingChromaVerEdgeMBAFF_H264_16u),
       call16(ownqxviFilterDeblockingChromaVerEdgeMBAFF_H264_16u_scalar)},
  };
  return k;
}

// Which skip units (bit e * units + u: unit u of edge e) hold a nonzero entry.
int unitsPerEdge(const Geometry& g, int skipLines) { return g.lines / skipLines; }

// The classes of unit masks: none, all, each unit alone and all but it, each
// edge alone and all but it, each unit position across the edges alone and
// all but it, alternate positions (alternate row pairs or rows of a field
// pair), every mask when there are at most 8 units, and some random ones.
std::vector<uint32_t> unitMasks(const Geometry& g, int skipLines, Rng& rng) {
  const int units = unitsPerEdge(g, skipLines), n = g.edges * units;
  const uint32_t all = (1u << n) - 1;
  std::set<uint32_t> m = {0, all};
  auto both = [&](uint32_t v) { m.insert(v), m.insert(all & ~v); };
  for (int i = 0; i < n; ++i) both(1u << i);
  for (int e = 0; e < g.edges; ++e) both(((1u << units) - 1) << (e * units));
  for (int u = 0; u < units; ++u) {
    uint32_t v = 0, alt = 0;
    for (int e = 0; e < g.edges; ++e) v |= 1u << (e * units + u);
    for (int w = 0; w < units; w += 2)
      for (int e = 0; e < g.edges; ++e) alt |= 1u << (e * units + w);
    both(v), both(alt);
  }
  if (n <= 8)
    for (uint32_t v = 0; v <= all; ++v) m.insert(v);
  for (int i = 0; i < 24; ++i) m.insert(static_cast<uint32_t>(rng.range(0, all)));
  return {m.begin(), m.end()};
}

// bS entries for a unit mask: every entry of a unit outside the mask 0; in
// a unit of the mask each entry 0..4 (`strong`: 4), at least one nonzero.
void strengthsOf(const Geometry& g, int skipLines, uint32_t mask, bool strong, Rng& rng, Arrays& a) {
  const int units = unitsPerEdge(g, skipLines), perUnit = skipLines / g.groupLines;
  for (int& b : a.bs) b = 0;
  for (int e = 0; e < g.edges; ++e)
    for (int u = 0; u < units; ++u) {
      if (!(mask & (1u << (e * units + u)))) continue;
      int* b = a.bs + g.bsStride * e + u * perUnit;
      for (int k = 0; k < perUnit; ++k) b[k] = strong ? 4 : static_cast<int>(rng.range(0, 4));
      if (!strong) b[rng.range(0, perUnit - 1)] = static_cast<int>(rng.range(1, 4));
    }
}

template <class T>
int bitDepthOf() {
  return sizeof(T) == 1 ? 8 : 10;
}

// Smooth content (a base with little noise) so that most lines pass the
// decision, or any values now and then.
template <class T, class P>
void fillSmooth(const P& plane, Rng& rng) {
  const int64_t maxv = (int64_t{1} << bitDepthOf<T>()) - 1, unit = maxv / 255;
  const bool any = rng.range(0, 4) == 0;
  const int64_t base = rng.range(0, maxv), spread = unit * rng.range(0, 6);
  plane.forEach([&](int, int, T& s) {
    const int64_t v = any ? rng.range(0, maxv) : base + rng.range(-spread, spread);
    s = static_cast<T>(v < 0 ? 0 : (v > maxv ? maxv : v));
  });
}

template <class T>
void ragged(const Kernel<T>& k) {
  QXV_SEEDED_RNG(rng);
  const Geometry& g = k.g;
  const int depth = bitDepthOf<T>();
  for (uint32_t mask : unitMasks(g, k.skipLines, rng))
    for (int strong = 0; strong < 2; ++strong) {
      Arrays a;
      strengthsOf(g, k.skipLines, mask, strong, rng, a);
      drawThresholds(a, rng, depth, sizeof(T) == 1 ? (g.luma ? 253 : 126) : 200, rng.range(0, 3) == 0);
      const ArraySpans<T> s(g, a);
      const Footprint f = footprintOf(g, k.skipLines, a.bs);
      for (int neg = 0; neg < 2; ++neg)
        for (int x : boundariesOf(f)) {
          RaggedPlane<T> plane(f, x, neg), twin(f, x, neg);
          fillSmooth<T>(plane, rng);
          plane.forEach([&](int px, int py, T& v) { *twin.at(px, py) = v; });
          k.simd(plane.block(), plane.step(), s.alpha.data(), s.beta.data(), s.tc0.data(), s.bs.data());
          k.scalar(twin.block(), twin.step(), s.alpha.data(), s.beta.data(), s.tc0.data(), s.bs.data());
          bool same = true;
          plane.forEach([&](int px, int py, T& v) { same = same && v == *twin.at(px, py); });
          ASSERT_TRUE(same) << k.name << " unit mask " << mask << (neg ? ", negative step" : "") << ", page at " << x;
          ASSERT_TRUE(plane.intact()) << k.name << " unit mask " << mask;
        }
    }
}

TEST(DeblockFootprint, KernelsReadOnlyTheLinesTheirStrengthsSelect8u) {
  for (const Kernel<uint8_t>& k : kernels8()) ragged(k);
}
TEST(DeblockFootprint, KernelsReadOnlyTheLinesTheirStrengthsSelect16u) {
  for (const Kernel<uint16_t>& k : kernels16()) ragged(k);
}

// The classes one by one through the twin harness: the plane is the
// footprint's bounding box (guard pages at both ends, every step set and
// alignment), the strengths fixed, thresholds and tc0 from the harness.
template <class T>
void sweep(const Kernel<T>& k) {
  QXV_SEEDED_RNG(rng);
  const Geometry& g = k.g;
  const int units = unitsPerEdge(g, k.skipLines);
  const uint32_t all = (1u << (g.edges * units)) - 1;
  uint32_t edge0 = (1u << units) - 1, lastEdge = edge0 << ((g.edges - 1) * units), first = 0, last = 0, even = 0;
  for (int e = 0; e < g.edges; ++e) {
    first |= 1u << (e * units), last |= 1u << (e * units + units - 1);
    for (int u = 0; u < units; u += 2) even |= 1u << (e * units + u);
  }
  const struct {
    const char* what;
    uint32_t mask;
  } classes[] = {{"edge 0 alone", edge0},          {"last edge alone", lastEdge},
                 {"first lines alone", first},     {"last lines alone", last},
                 {"alternate units", even},        {"other alternate units", all & ~even},
                 {"all but edge 0", all & ~edge0}, {"all", all}};
  const int64_t maxv = (int64_t{1} << bitDepthOf<T>()) - 1;
  for (const auto& c : classes) {
    if (c.mask == 0) continue;
    for (int strong = 0; strong < 2; ++strong) {
      Arrays a;
      strengthsOf(g, k.skipLines, c.mask, strong, rng, a);
      const ArraySpans<T> s(g, a);
      const Footprint f = footprintOf(g, k.skipLines, a.bs);
      const int x0 = f.x0(), ya = f.ya();
      qxvtest::TwinArg plane = qxvtest::twinInOut<T>(f.x1() - x0, f.yb() - ya).values(0, maxv);
      if (sizeof(T) == 2) plane.elementSteps();
      const std::vector<qxvtest::TwinArg> args = {plane, qxvtest::twinIn<T>(2).packed().values(0, maxv),
                                                  qxvtest::twinIn<T>(2).packed().values(0, maxv),
                                                  qxvtest::twinIn<T>(g.tc0Count).packed().values(0, maxv / 2)};
      auto run = [&](const Call<T>& fn) {
        return [&, fn](const qxvtest::TwinCall& tc) {
          const int32_t step = tc.s(0);
          fn(tc.p<T>(0) - static_cast<ptrdiff_t>(ya) * step - x0, step, tc.p<T>(1), tc.p<T>(2), tc.p<T>(3),
             s.bs.data());
        };
      };
      EXPECT_TRUE(qxvtest::SweepTwins(std::string(k.name) + ", " + c.what + (strong ? ", bS 4" : ""), args,
                                      run(k.scalar), run(k.simd), rng, qxvtest::TwinOptions{qxvtest::Coverage::Quick}));
    }
  }
}

TEST(DeblockFootprint, EveryStrengthClassMatchesTheTwinsAtItsFootprint8u) {
  for (const Kernel<uint8_t>& k : kernels8()) sweep(k);
}
TEST(DeblockFootprint, EveryStrengthClassMatchesTheTwinsAtItsFootprint16u) {
  for (const Kernel<uint16_t>& k : kernels16()) sweep(k);
}

}  // namespace
