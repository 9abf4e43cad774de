// Shared pieces of the H.264 deblocking tests: the geometry of each entry's
// edges as its documentation states it, guarded planes at the exact read
// footprint, the per-call arrays in guarded spans of their exact sizes,
// smooth random neighbourhoods and conforming boundary strengths, and the
// expected result from the standard's line filter (support/h264_deblock_ref)
// applied edge by edge.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/compare.h"
#include "support/guarded.h"
#include "support/h264_deblock_ref.h"
#include "support/rng.h"

namespace deblocktest {

using qxvtest::GuardedPlane;
using qxvtest::GuardedSpan;
using qxvtest::Placement;
using qxvtest::Rng;

// Where an entry's edges and lines lie. Edge e is at column (vertical) or row
// (horizontal) 4e of the block, in samples of one component; each edge has
// `lines` lines per component, bS entry bsStride * e + line / groupLines and
// tc0 entry 4e + line / groupLines; alpha and beta entry min(e, 1). `lead`
// samples before the edge are read (4 luma, 2 chroma).
struct Geometry {
  bool vertical;
  int edges;
  int lines;
  int channels;
  bool luma;
  int bsStride;
  int groupLines;
  int tc0Count;  // entries the entry reads (a span of exactly this size)
  int bsCount;
  int lead() const { return luma ? 4 : 2; }
  // Footprint in samples: across the edges from -lead to the last edge's
  // lead - 1, along them every line.
  int across() const { return 4 * (edges - 1) + 2 * lead(); }
  int width() const { return vertical ? across() * channels : lines * channels; }
  int height() const { return vertical ? lines : across(); }
};

// The layouts of the entries (tc0 and bS spans as long as each reads).
//                                 vertical edges lines ch luma bsStride group tc0 bS
constexpr Geometry kLumaVer = {true, 4, 16, 1, true, 4, 4, 16, 16};
constexpr Geometry kLumaHor = {false, 4, 16, 1, true, 4, 4, 16, 16};
constexpr Geometry kChromaVer = {true, 2, 8, 1, false, 8, 2, 8, 12};
constexpr Geometry kChromaHor = {false, 2, 8, 1, false, 8, 2, 8, 12};
constexpr Geometry kChromaVerC2 = {true, 2, 8, 2, false, 8, 2, 8, 12};
constexpr Geometry kChromaHorC2 = {false, 2, 8, 2, false, 8, 2, 8, 12};
constexpr Geometry kFieldLuma = {true, 1, 8, 1, true, 4, 2, 4, 4};
constexpr Geometry kFieldChroma = {true, 1, 4, 1, false, 4, 1, 4, 4};
constexpr Geometry k422Hor = {false, 4, 8, 1, false, 4, 2, 16, 16};
constexpr Geometry k422Ver = {true, 2, 16, 1, false, 8, 4, 8, 12};

// The arrays of one call, with every value the standard's form allows.
struct Arrays {
  int64_t alpha[2] = {0, 0}, beta[2] = {0, 0};
  int64_t tc0[16] = {};
  int bs[16] = {};
};

// Position in the footprint of sample k (-4..3: p3..p0 are -4..-1, q0..q3 0..3)
// of line `line`, component `c`, edge e.
struct Pos {
  int x, y;
};
inline Pos samplePos(const Geometry& g, int e, int line, int c, int k) {
  const int across = g.lead() + 4 * e + k;
  return g.vertical ? Pos{across * g.channels + c, line} : Pos{line * g.channels + c, across};
}

// The plane contents as exact values (row-major over the footprint).
struct Grid {
  int w = 0, h = 0;
  std::vector<int64_t> v;
  int64_t& at(Pos p) { return v[static_cast<size_t>(p.y) * w + p.x]; }
};

template <class T>
Grid gridOf(const GuardedPlane<T>& plane) {
  Grid g{plane.width(), plane.height(), {}};
  plane.forEach([&](int, int, T& s) { g.v.push_back(s); });
  return g;
}

// The standard's filter over the entry's edges in order, with boundary
// strengths `bsEff` (the documented effective strength of every entry: the
// given one, except where the entry documents another rule).
inline void filterExpected(const Geometry& g, Grid& grid, const Arrays& a, const int* bsEff, int bitDepth) {
  for (int e = 0; e < g.edges; ++e)
    for (int line = 0; line < g.lines; ++line)
      for (int c = 0; c < g.channels; ++c) {
        const int grp = line / g.groupLines;
        qxvtest::h264ref::DeblockLine s;
        for (int k = 0; k < 4; ++k) {
          // Samples outside the footprint (p3, q3 of chroma) are never used.
          const bool inside = k < g.lead();
          s.p[k] = inside ? grid.at(samplePos(g, e, line, c, -1 - k)) : 0;
          s.q[k] = inside ? grid.at(samplePos(g, e, line, c, k)) : 0;
        }
        const int k1 = e ? 1 : 0;
        qxvtest::h264ref::deblockLine(s, bsEff[g.bsStride * e + grp], a.alpha[k1], a.beta[k1], a.tc0[4 * e + grp],
                                      !g.luma, bitDepth);
        for (int k = 0; k < g.lead(); ++k) {
          grid.at(samplePos(g, e, line, c, -1 - k)) = s.p[k];
          grid.at(samplePos(g, e, line, c, k)) = s.q[k];
        }
      }
}

template <class T>
::testing::AssertionResult sameAsGrid(const GuardedPlane<T>& plane, Grid& grid) {
  for (int y = 0; y < plane.height(); ++y)
    for (int x = 0; x < plane.width(); ++x)
      if (plane.at(x, y) != grid.at({x, y}))
        return ::testing::AssertionFailure() << "sample (" << x << ", " << y << ") of the footprint: expected "
                                             << grid.at({x, y}) << ", got " << int64_t{plane.at(x, y)};
  return plane.intact();
}

// Smooth random content: 4x4 cells around the block grid with random
// offsets, a little noise, and now and then a base near either end of the
// range (so that clamps and saturations happen).
template <class T>
void fillNeighbourhood(const GuardedPlane<T>& plane, const Geometry& g, Rng& rng, int bitDepth) {
  const int64_t maxv = (int64_t{1} << bitDepth) - 1, unit = int64_t{1} << (bitDepth - 8);
  const int64_t spread = unit * rng.range(0, 3) * rng.range(1, 12);
  const int64_t noise = unit * rng.range(0, 3);
  const int pick = static_cast<int>(rng.range(0, 5));
  const int64_t base = pick == 0 ? 0 : pick == 1 ? maxv : rng.range(0, maxv);
  const int64_t second = rng.range(-spread, spread);  // Cb and Cr differ
  int64_t cell[64];
  for (int64_t& o : cell) o = rng.range(-spread, spread);
  const int ch = g.channels, lead = g.lead();
  auto cellOf = [](int v, int size) { return ((v + 8 * size) / size) % 8; };
  plane.forEach([&](int x, int y, T& s) {
    const int cx = g.vertical ? cellOf(x - lead * ch, 4 * ch) : cellOf(x, 4 * ch);
    const int cy = g.vertical ? cellOf(y, 4) : cellOf(y - lead, 4);
    const int64_t v = base + cell[cx + 8 * cy] + (x % ch ? second : 0) + rng.range(-noise, noise);
    s = static_cast<T>(v < 0 ? 0 : (v > maxv ? maxv : v));
  });
}

// Thresholds: realistic ones from the standard's tables at a random index
// pair (scaled to the bit depth), or wide ones over the contract's range.
inline void drawThresholds(Arrays& a, Rng& rng, int bitDepth, int64_t tc0Max, bool wide) {
  using namespace qxvtest::h264ref;
  const int64_t unit = int64_t{1} << (bitDepth - 8);
  for (int k = 0; k < 2; ++k) {
    const int iA = static_cast<int>(rng.range(10, 51)), iB = static_cast<int>(rng.range(10, 51));
    a.alpha[k] = wide ? rng.range(0, 255 * unit) : deblockAlpha(iA, bitDepth);
    a.beta[k] = wide ? rng.range(0, 255 * unit) : deblockBeta(iB, bitDepth);
  }
  for (int i = 0; i < 16; ++i) {
    const int bS = a.bs[i] == 0 ? 1 : (a.bs[i] > 3 ? 3 : a.bs[i]);
    a.tc0[i] = wide ? rng.range(0, tc0Max) : deblockTc0(static_cast<int>(rng.range(10, 51)), bS, bitDepth);
  }
}

// Boundary strengths a conforming decoder produces: the outer edge either
// all 4 (an intra neighbour), all 0 (the picture border) or 0..3 per group;
// the internal edges 0..3.
inline void drawConformingBs(Arrays& a, Rng& rng, int bsPerEdge0) {
  const int mode = static_cast<int>(rng.range(0, 3));
  for (int i = 0; i < 16; ++i) {
    const bool outer = i < bsPerEdge0;
    a.bs[i] = outer ? (mode == 0 ? 4 : mode == 1 ? 0 : static_cast<int>(rng.range(0, 3)))
                    : static_cast<int>(rng.range(0, 3));
  }
}

// Guarded copies of the arrays, each exactly as long as the entry reads.
template <class A>
struct ArraySpans {
  ArraySpans(const Geometry& g, const Arrays& a)
      : alpha(2, Placement::guardAfter()), beta(2, Placement::guardAfter()),
        tc0(g.tc0Count, Placement::guardAfter()), bs(g.bsCount, Placement::guardAfter()) {
    for (int k = 0; k < 2; ++k) alpha[k] = static_cast<A>(a.alpha[k]), beta[k] = static_cast<A>(a.beta[k]);
    for (int i = 0; i < g.tc0Count; ++i) tc0[i] = static_cast<A>(a.tc0[i]);
    for (int i = 0; i < g.bsCount; ++i) bs[i] = static_cast<uint8_t>(a.bs[i]);
  }
  GuardedSpan<A> alpha, beta, tc0;
  GuardedSpan<uint8_t> bs;
};

// A call of one entry: q0 of the first line of edge 0, the step as the entry
// takes it, and the arrays.
template <class T, class A>
using Runner = std::function<void(T* pSrcDst, int32_t step, const ArraySpans<A>& arrays)>;

template <class T>
T* blockOrigin(const GuardedPlane<T>& plane, const Geometry& g) {
  return g.vertical ? plane.origin() + g.lead() * g.channels : plane.row(g.lead());
}

// Row steps worth trying for a footprint of `width` samples of `bytes` each.
inline int32_t drawStep(Rng& rng, int width, int bytes) {
  const int32_t w = width * bytes;
  const int32_t steps[] = {w, w + 16 * bytes, 64 * bytes, -w, -(w + 7 * bytes), w + 3 * bytes};
  return steps[rng.range(0, 5)];
}

// Runs `run` on a guarded copy of the neighbourhood and compares with the
// standard's filter under the effective strengths.
template <class T, class A>
::testing::AssertionResult runAgainstStandard(const Geometry& g, const Runner<T, A>& run, const Arrays& a,
                                              const int* bsEff, int bitDepth, Rng& rng, int32_t stepBytes,
                                              Placement pl, bool stepInSamples) {
  GuardedPlane<T> plane(g.width(), g.height(), stepBytes, pl);
  fillNeighbourhood(plane, g, rng, bitDepth);
  Grid expected = gridOf(plane);
  filterExpected(g, expected, a, bsEff, bitDepth);
  const ArraySpans<A> spans(g, a);
  run(blockOrigin(plane, g), stepInSamples ? stepBytes / static_cast<int32_t>(sizeof(T)) : stepBytes, spans);
  return sameAsGrid(plane, expected);
}

}  // namespace deblocktest
