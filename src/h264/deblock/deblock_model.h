// The scalar H.264 deblocking filter: one line filter and one edge walker,
// templated on the sample type, that every deblocking entry (8-bit luma and
// chroma twins, field-pair and 4:2:2 entries, 16-bit High entries) is
// instantiated from.
//
// Samples across an edge: p3 p2 p1 p0 | q0 q1 q2 q3, q0 the first sample
// after the edge. A line is filtered when its group's bS is not 0 and
// |p0 - q0| < alpha, |p1 - p0| < beta, |q1 - q0| < beta (unsigned 32-bit
// comparisons). Luma also forms ap = |p2 - p0| < beta, aq = |q2 - q0| < beta.
//
//   normal luma   tc = tc0 + ap + aq in the type Tc (wraps modulo 2^8 or
//                 2^16 for tc0 beyond the callers' limits);
//                 delta = clip3(-tc, tc, (4 (q0 - p0) + (p1 - q1) + 4) >> 3);
//                 p0, q0 += delta, -delta, clamped to the sample range and
//                 written only when delta is not 0; with ap (aq) p1 (q1)
//                 moves by clip3(-tc0, tc0, (p2 + ((p0 + q0 + 1) >> 1) -
//                 2 p1) >> 1), which needs no clamp;
//   strong luma   with small = |p0 - q0| < (alpha >> 2) + 2, each side takes
//                 the 3-sample averages when its a-flag and small hold, else
//                 p0 = (2 p1 + p0 + q1 + 2) >> 2 (mirrored for q0);
//   normal chroma tc = tc0 + 1 in Tc; only p0 and q0 change, as in luma;
//   strong chroma p0 = (2 p1 + p0 + q1 + 2) >> 2, q0 = (2 q1 + q0 + p1 + 2) >> 2.
// Every right-hand side uses the line's samples before it is filtered. All
// arithmetic is signed 32-bit on samples of at most 16 bits (no overflow).
// The 8-bit clamp reads qxvClip255Table at entries 1..766 (p0 + delta lies
// in -159..414 since |delta| <= 159 for any byte inputs); deeper samples
// clamp to 0..maxSample.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/common.h"
#include "core/clip_table.h"

// Which lines of an edge take the strong filter on bS 4.
enum class ownDeblockStrong : uint8_t {
  HalfEdge0,       // edge 0 only: the lines of entries 2h, 2h + 1 when both are 4
  AllEdge0,        // edge 0 only: every line when its four entries are all 4
  PerGroup,        // any edge: the lines of each entry that is 4
  FirstEntry,      // any edge: every line of the edge, whatever its own bS,
                   // when the edge's first entry is 4
  FirstEntryEdge0  // as FirstEntry, on edge 0 only
};

// Geometry of one entry's edges. Edges lie 4 samples apart (columns 0, 4, ..
// or rows 0, 4, ..); each has 4 bS and 4 tc0 entries, one per group of
// groupLines lines. Edge e reads bS entries bsStride * e .. + 3, tc0 entries
// 4e .. 4e + 3 and alpha, beta entry min(e, 1). Interleaved planes
// (channels 2) hold Cb and Cr alternately; both take the same thresholds.
struct ownDeblockLayout {
  int edges;
  bool vertical;   // vertical edges: lines are rows
  int groupLines;  // lines per entry
  int bsStride;
  int channels;
  bool luma;
  ownDeblockStrong strong;
};

// Absolute difference of two samples as an unsigned value.
QXV_INLINE uint32_t ownDeblockAbsDiff(int32_t a, int32_t b) { return static_cast<uint32_t>(a > b ? a - b : b - a); }

// Clamp of a normal-filter p0' or q0' to the sample range.
template <class T>
QXV_INLINE T ownDeblockClamp(int32_t v, int32_t maxSample) {
  if constexpr (sizeof(T) == 1) {
    (void)maxSample;
    return ownClip255()[v];
  } else {
    return static_cast<T>(v < 0 ? 0 : (v > maxSample ? maxSample : v));
  }
}

// Filters one line: q points at q0, d is the element distance between
// neighbouring samples across the edge (1 or 2 for vertical edges, the row
// step for horizontal ones).
template <class T, class Tc, bool kLuma>
QXV_INLINE void ownDeblockLine(T* q, ptrdiff_t d, uint32_t alpha, uint32_t beta, uint32_t tc0, bool strong,
                               int32_t maxSample) {
  const int32_t p0 = q[-d], p1 = q[-2 * d], q0 = q[0], q1 = q[d];
  if (!(ownDeblockAbsDiff(p0, q0) < alpha && ownDeblockAbsDiff(p1, p0) < beta && ownDeblockAbsDiff(q1, q0) < beta))
    return;
  if constexpr (kLuma) {
    const int32_t p2 = q[-3 * d], q2 = q[2 * d];
    const bool ap = ownDeblockAbsDiff(p2, p0) < beta, aq = ownDeblockAbsDiff(q2, q0) < beta;
    if (strong) {
      const bool small = ownDeblockAbsDiff(p0, q0) < (alpha >> 2) + 2;
      if (ap && small) {
        const int32_t p3 = q[-4 * d];
        q[-d] = static_cast<T>((p2 + 2 * p1 + 2 * p0 + 2 * q0 + q1 + 4) >> 3);
        q[-2 * d] = static_cast<T>((p2 + p1 + p0 + q0 + 2) >> 2);
        q[-3 * d] = static_cast<T>((2 * p3 + 3 * p2 + p1 + p0 + q0 + 4) >> 3);
      } else {
        q[-d] = static_cast<T>((2 * p1 + p0 + q1 + 2) >> 2);
      }
      if (aq && small) {
        const int32_t q3 = q[3 * d];
        q[0] = static_cast<T>((p1 + 2 * p0 + 2 * q0 + 2 * q1 + q2 + 4) >> 3);
        q[d] = static_cast<T>((p0 + q0 + q1 + q2 + 2) >> 2);
        q[2 * d] = static_cast<T>((2 * q3 + 3 * q2 + q1 + q0 + p0 + 4) >> 3);
      } else {
        q[0] = static_cast<T>((2 * q1 + q0 + p1 + 2) >> 2);
      }
      return;
    }
    const int32_t tc = static_cast<Tc>(tc0 + ap + aq);
    const int32_t raw = (4 * (q0 - p0) + (p1 - q1) + 4) >> 3;
    const int32_t delta = raw < -tc ? -tc : (raw > tc ? tc : raw);
    if (delta != 0) {
      q[-d] = ownDeblockClamp<T>(p0 + delta, maxSample);
      q[0] = ownDeblockClamp<T>(q0 - delta, maxSample);
    }
    const int32_t c = static_cast<int32_t>(tc0), avg = (p0 + q0 + 1) >> 1;
    if (ap) {
      const int32_t t = (p2 + avg - 2 * p1) >> 1;
      q[-2 * d] = static_cast<T>(p1 + (t < -c ? -c : (t > c ? c : t)));
    }
    if (aq) {
      const int32_t t = (q2 + avg - 2 * q1) >> 1;
      q[d] = static_cast<T>(q1 + (t < -c ? -c : (t > c ? c : t)));
    }
  } else {
    if (strong) {
      q[-d] = static_cast<T>((2 * p1 + p0 + q1 + 2) >> 2);
      q[0] = static_cast<T>((2 * q1 + q0 + p1 + 2) >> 2);
      return;
    }
    const int32_t tc = static_cast<Tc>(tc0 + 1);
    const int32_t raw = (4 * (q0 - p0) + (p1 - q1) + 4) >> 3;
    const int32_t delta = raw < -tc ? -tc : (raw > tc ? tc : raw);
    if (delta != 0) {
      q[-d] = ownDeblockClamp<T>(p0 + delta, maxSample);
      q[0] = ownDeblockClamp<T>(q0 - delta, maxSample);
    }
  }
}

// Whether line group g (0..3) of edge e takes the strong filter; eb points at
// the edge's four bS entries. Only asked for groups whose bS is not 0, or for
// every group under the FirstEntry rules.
template <ownDeblockStrong kRule>
QXV_INLINE bool ownDeblockIsStrong(int e, const uint8_t* eb, int g) {
  switch (kRule) {
    case ownDeblockStrong::HalfEdge0:
      return e == 0 && eb[g & 2] == 4 && eb[(g & 2) + 1] == 4;
    case ownDeblockStrong::AllEdge0:
      return e == 0 && eb[0] == 4 && eb[1] == 4 && eb[2] == 4 && eb[3] == 4;
    case ownDeblockStrong::PerGroup:
      return eb[g] == 4;
    case ownDeblockStrong::FirstEntry:
      return eb[0] == 4;
    case ownDeblockStrong::FirstEntryEdge0:
      return e == 0 && eb[0] == 4;
  }
  return false;
}

// Filters the edges of one call in order, each edge on the output of the
// ones before it, line by line. p points at q0 of the first line of edge 0;
// step counts elements (signed). alpha[1], beta[1] serve edges 1..; tc0 and
// bS as the layout says. Lines of groups whose bS is 0 are not read (under
// the FirstEntry rules an edge whose first entry is 4 filters all its lines).
template <class T, class A, class Tc, ownDeblockLayout L>
void ownDeblockEdges(T* p, ptrdiff_t step, const uint32_t (&alpha)[2], const uint32_t (&beta)[2], const A* tc0s,
                     const uint8_t* bs, int32_t maxSample) {
  constexpr bool kFirst = L.strong == ownDeblockStrong::FirstEntry || L.strong == ownDeblockStrong::FirstEntryEdge0;
  for (int e = 0; e < L.edges; ++e) {
    const uint8_t* eb = bs + L.bsStride * e;
    if ((eb[0] | eb[1] | eb[2] | eb[3]) == 0) continue;
    const A* et = tc0s + 4 * e;
    const uint32_t a = alpha[e ? 1 : 0], b = beta[e ? 1 : 0];
    const bool allStrong = kFirst && ownDeblockIsStrong<L.strong>(e, eb, 0);
    for (int l = 0; l < 4 * L.groupLines; ++l) {
      const int g = l / L.groupLines;
      if (!allStrong && eb[g] == 0) continue;
      const bool strong = allStrong || (!kFirst && eb[g] == 4 && ownDeblockIsStrong<L.strong>(e, eb, g));
      for (int c = 0; c < L.channels; ++c) {
        T* q0 = L.vertical ? p + l * step + 4 * e * L.channels + c : p + 4 * e * step + l * L.channels + c;
        ownDeblockLine<T, Tc, L.luma>(q0, L.vertical ? L.channels : step, a, b, et[g], strong, maxSample);
      }
    }
  }
}
