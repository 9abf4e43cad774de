// Lane arithmetic of the SSSE3 deblocking kernels, written once over a lane
// policy: ownDbLanes8 (16 lanes of 8-bit samples) and ownDbLanes16 (8 lanes
// of 16-bit samples). Each lane is one line across an edge (a column of a
// horizontal edge, or a row of a vertical edge after a transpose). Every
// operation is exact for all sample, threshold and tc0 values of the lane
// width, so the kernels equal the scalar model (deblock_model.h) bit for
// bit, tc0 beyond the callers' limits included (tc wraps in the lane as
// there). With n the lane width and s = 2^(n-1):
//
//   unsigned order  minimum and maximum unsigned (the 16-bit policy forms
//                   min(a, b) = a - subs(a, b), max(a, b) = b + subs(a, b));
//   |a - b| < t     (subs(a, b) | subs(b, a)) ^ s compared as signed lanes
//                   with t ^ s;
//   normal delta    h = avg(q0, ~p0) = s + floor((q0 - p0) / 2),
//                   kb = avg(avg(p1, ~q1), 1) = s/2 + ((p1 - q1 + 4) >> 2),
//                   mb = (kb + ((q0 ^ p0) & 1)) >> 1, c = 5 s / 4 - mb; then
//                   delta = h - c = ((q0 - p0) + ((p1 - q1 + 4) >> 2)) >> 1,
//                   which equals (4 (q0 - p0) + (p1 - q1) + 4) >> 3; its
//                   positive and negative parts are subs(h, c) and subs(c, h),
//                   each limited to tc by an unsigned minimum and applied with
//                   saturating adds and subtractions (the clamp to 0..255 for
//                   bytes; 16-bit lanes are then limited to maxSample, or to
//                   65535 in a lane whose delta is 0, which keeps p0 and q0);
//   p1 correction   clip3(p1 - tc0, p1 + tc0, floor((p2 + avg(p0, q0)) / 2))
//                   with saturating bounds;
//   3-tap average   (2 p1 + p0 + q1 + 2) >> 2 = avg(p1, floor((p0 + q1) / 2));
//   strong luma     the 4- and 5-tap sums in lanes of twice the width.
//
// Also the partial row accesses both kernel sets use to read only the parts
// of a row that the boundary strengths select.
#pragma once

#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/arith.h"
#include "core/common.h"
#include "core/simd.h"

// ---------------------------------------------------------------------------
// Lane policies.

struct ownDbLanes8 {
  static constexpr uint32_t kMask = 0xFFu, kSign = 0x80u;
  using Wide = ownVecWrap16;
  static QXV_INLINE __m128i splat(int v) { return _mm_set1_epi8(static_cast<char>(v)); }
  static QXV_INLINE __m128i add(__m128i a, __m128i b) { return _mm_add_epi8(a, b); }
  static QXV_INLINE __m128i sub(__m128i a, __m128i b) { return _mm_sub_epi8(a, b); }
  static QXV_INLINE __m128i adds(__m128i a, __m128i b) { return _mm_adds_epu8(a, b); }
  static QXV_INLINE __m128i subs(__m128i a, __m128i b) { return _mm_subs_epu8(a, b); }
  static QXV_INLINE __m128i avg(__m128i a, __m128i b) { return _mm_avg_epu8(a, b); }
  static QXV_INLINE __m128i min(__m128i a, __m128i b) { return _mm_min_epu8(a, b); }
  static QXV_INLINE __m128i max(__m128i a, __m128i b) { return _mm_max_epu8(a, b); }
  static QXV_INLINE __m128i cmpgt(__m128i a, __m128i b) { return _mm_cmpgt_epi8(a, b); }
  static QXV_INLINE __m128i cmpeq(__m128i a, __m128i b) { return _mm_cmpeq_epi8(a, b); }
  static QXV_INLINE __m128i half(__m128i v) { return _mm_and_si128(_mm_srli_epi16(v, 1), splat(0x7F)); }
  // p0 + dp - dn and q0 + dn - dp with saturation: the clamp to 0..255.
  static QXV_INLINE void apply(__m128i& p0, __m128i& q0, __m128i dp, __m128i dn, __m128i) {
    p0 = _mm_subs_epu8(_mm_adds_epu8(p0, dp), dn);
    q0 = _mm_subs_epu8(_mm_adds_epu8(q0, dn), dp);
  }
  static QXV_INLINE __m128i widenLo(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
  static QXV_INLINE __m128i widenHi(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
  static QXV_INLINE __m128i wideTwo() { return _mm_set1_epi16(2); }
  static QXV_INLINE __m128i pack(__m128i lo, __m128i hi) { return _mm_packus_epi16(lo, hi); }
};

struct ownDbLanes16 {
  static constexpr uint32_t kMask = 0xFFFFu, kSign = 0x8000u;
  using Wide = ownVecWrap32;
  static QXV_INLINE __m128i splat(int v) { return _mm_set1_epi16(static_cast<int16_t>(v)); }
  static QXV_INLINE __m128i add(__m128i a, __m128i b) { return _mm_add_epi16(a, b); }
  static QXV_INLINE __m128i sub(__m128i a, __m128i b) { return _mm_sub_epi16(a, b); }
  static QXV_INLINE __m128i adds(__m128i a, __m128i b) { return _mm_adds_epu16(a, b); }
  static QXV_INLINE __m128i subs(__m128i a, __m128i b) { return _mm_subs_epu16(a, b); }
  static QXV_INLINE __m128i avg(__m128i a, __m128i b) { return _mm_avg_epu16(a, b); }
  static QXV_INLINE __m128i min(__m128i a, __m128i b) { return _mm_sub_epi16(a, _mm_subs_epu16(a, b)); }
  static QXV_INLINE __m128i max(__m128i a, __m128i b) { return _mm_add_epi16(b, _mm_subs_epu16(a, b)); }
  static QXV_INLINE __m128i cmpgt(__m128i a, __m128i b) { return _mm_cmpgt_epi16(a, b); }
  static QXV_INLINE __m128i cmpeq(__m128i a, __m128i b) { return _mm_cmpeq_epi16(a, b); }
  static QXV_INLINE __m128i half(__m128i v) { return _mm_srli_epi16(v, 1); }
  // As for bytes, then limited to maxs (to 65535 in a lane whose delta is 0).
  static QXV_INLINE void apply(__m128i& p0, __m128i& q0, __m128i dp, __m128i dn, __m128i maxs) {
    const __m128i cap = _mm_or_si128(maxs, _mm_cmpeq_epi16(_mm_or_si128(dp, dn), _mm_setzero_si128()));
    p0 = min(_mm_subs_epu16(_mm_adds_epu16(p0, dp), dn), cap);
    q0 = min(_mm_subs_epu16(_mm_adds_epu16(q0, dn), dp), cap);
  }
  static QXV_INLINE __m128i widenLo(__m128i v) { return _mm_unpacklo_epi16(v, _mm_setzero_si128()); }
  static QXV_INLINE __m128i widenHi(__m128i v) { return _mm_unpackhi_epi16(v, _mm_setzero_si128()); }
  static QXV_INLINE __m128i wideTwo() { return _mm_set1_epi32(2); }
  // 32-bit lanes holding 0 .. 65535 to 16-bit lanes.
  static QXV_INLINE __m128i pack(__m128i lo, __m128i hi) {
    const __m128i bias = _mm_set1_epi32(32768);
    return _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(lo, bias), _mm_sub_epi32(hi, bias)), splat(-32768));
  }
};

// ---------------------------------------------------------------------------
// The filters over a policy.

// The strong-filter sums of one side of an edge in lanes of the policy's
// wide type: x3..x0 on the side being filtered (x0 next to the edge), y0 and
// y1 across it; x0' = (x2 + 2x1 + 2x0 + 2y0 + y1 + 4) >> 3,
// x1' = (x2 + x1 + x0 + y0 + 2) >> 2, x2' = (2x3 + 3x2 + x1 + x0 + y0 + 4) >> 3.
// Every sum is non-negative and fits its lane, so the arithmetic shifts are
// exact.
template <class W>
QXV_INLINE void ownDbStrongSums(__m128i x3, __m128i x2, __m128i x1, __m128i x0, __m128i y0, __m128i y1, __m128i two,
                                __m128i& n0, __m128i& n1, __m128i& n2) {
  const __m128i s = W::add(W::add(x1, x0), y0), four = W::add(two, two);
  n1 = W::template sra<2>(W::add(W::add(x2, s), two));
  n0 = W::template sra<3>(W::add(W::add(W::add(x2, y1), W::add(s, s)), four));
  const __m128i x3x2 = W::add(x3, x2);
  n2 = W::template sra<3>(W::add(W::add(W::add(x3x2, x3x2), W::add(x2, s)), four));
}

template <class P>
struct ownDbFilter {
  // The eight samples of the lines across a luma edge.
  struct Lanes {
    __m128i p3, p2, p1, p0, q0, q1, q2, q3;
  };

  // A threshold prepared for less(): (t & mask) ^ s in every lane.
  static QXV_INLINE __m128i threshold(uint32_t t) { return P::splat(static_cast<int>((t & P::kMask) ^ P::kSign)); }
  static QXV_INLINE __m128i absDiff(__m128i a, __m128i b) { return _mm_or_si128(P::subs(a, b), P::subs(b, a)); }
  // All-ones lanes where |a - b| < t (t prepared by threshold()).
  static QXV_INLINE __m128i less(__m128i a, __m128i b, __m128i t) {
    return P::cmpgt(t, _mm_xor_si128(absDiff(a, b), P::splat(static_cast<int>(P::kSign))));
  }
  // floor((a + b) / 2).
  static QXV_INLINE __m128i floorAvg(__m128i a, __m128i b) {
    return P::sub(P::avg(a, b), _mm_and_si128(_mm_xor_si128(a, b), P::splat(1)));
  }
  // (2 p1 + p0 + q1 + 2) >> 2.
  static QXV_INLINE __m128i avg3(__m128i p1, __m128i p0, __m128i q1) { return P::avg(p1, floorAvg(p0, q1)); }
  static QXV_INLINE __m128i select(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
  }
  // The three threshold tests of every lane, and bS not 0.
  static QXV_INLINE __m128i decide(__m128i p1, __m128i p0, __m128i q0, __m128i q1, __m128i alpha, __m128i beta) {
    return _mm_and_si128(_mm_and_si128(less(p0, q0, alpha), less(p1, p0, beta)), less(q1, q0, beta));
  }
  static QXV_INLINE __m128i nonzero(__m128i bs) {
    return _mm_xor_si128(P::cmpeq(bs, _mm_setzero_si128()), _mm_set1_epi8(-1));
  }

  // p0 += clip3(-tc, tc, delta), q0 -= it, clamped to the sample range
  // (maxs: the 16-bit policy's largest sample); tc 0 leaves the lane as it is.
  static QXV_INLINE void normalP0Q0(__m128i p1, __m128i& p0, __m128i& q0, __m128i q1, __m128i tc, __m128i maxs) {
    const __m128i ff = _mm_set1_epi8(-1), one = P::splat(1);
    const __m128i h = P::avg(q0, _mm_xor_si128(p0, ff));
    const __m128i kb = P::avg(P::avg(p1, _mm_xor_si128(q1, ff)), one);
    const __m128i ra = _mm_and_si128(_mm_xor_si128(q0, p0), one);
    const __m128i mb = P::half(P::add(kb, ra));
    const __m128i c = P::sub(P::splat(static_cast<int>(5 * (P::kSign >> 2))), mb);
    P::apply(p0, q0, P::min(P::subs(h, c), tc), P::min(P::subs(c, h), tc), maxs);
  }

  // Normal luma filter on the lanes of mask m (decision applied).
  static QXV_INLINE void lumaNormal(Lanes& v, __m128i m, __m128i beta, __m128i tc0, __m128i maxs) {
    const __m128i ap = _mm_and_si128(less(v.p2, v.p0, beta), m);
    const __m128i aq = _mm_and_si128(less(v.q2, v.q0, beta), m);
    const __m128i t0 = _mm_and_si128(tc0, m);
    const __m128i tc = P::sub(P::sub(t0, ap), aq);
    const __m128i avg = P::avg(v.p0, v.q0);
    const __m128i tp = _mm_and_si128(t0, ap), tq = _mm_and_si128(t0, aq);
    const __m128i fp = floorAvg(v.p2, avg), fq = floorAvg(v.q2, avg);
    const __m128i p1 = P::min(P::max(fp, P::subs(v.p1, tp)), P::adds(v.p1, tp));
    const __m128i q1 = P::min(P::max(fq, P::subs(v.q1, tq)), P::adds(v.q1, tq));
    normalP0Q0(v.p1, v.p0, v.q0, v.q1, tc, maxs);
    v.p1 = p1;
    v.q1 = q1;
  }

  static QXV_INLINE void strongSide(__m128i x3, __m128i x2, __m128i x1, __m128i x0, __m128i y0, __m128i y1,
                                    __m128i& n0, __m128i& n1, __m128i& n2) {
    const __m128i two = P::wideTwo();
    __m128i l0, l1, l2, h0, h1, h2;
    ownDbStrongSums<typename P::Wide>(P::widenLo(x3), P::widenLo(x2), P::widenLo(x1), P::widenLo(x0),
                                      P::widenLo(y0), P::widenLo(y1), two, l0, l1, l2);
    ownDbStrongSums<typename P::Wide>(P::widenHi(x3), P::widenHi(x2), P::widenHi(x1), P::widenHi(x0),
                                      P::widenHi(y0), P::widenHi(y1), two, h0, h1, h2);
    n0 = P::pack(l0, h0);
    n1 = P::pack(l1, h1);
    n2 = P::pack(l2, h2);
  }

  // Strong luma filter on the lanes of mask m; small is (alpha >> 2) + 2
  // prepared by threshold().
  static QXV_INLINE void lumaStrong(Lanes& v, __m128i m, __m128i beta, __m128i small) {
    const __m128i sm = _mm_and_si128(less(v.p0, v.q0, small), m);
    const __m128i ps = _mm_and_si128(less(v.p2, v.p0, beta), sm);
    const __m128i qs = _mm_and_si128(less(v.q2, v.q0, beta), sm);
    __m128i p0 = select(m, avg3(v.p1, v.p0, v.q1), v.p0), q0 = select(m, avg3(v.q1, v.q0, v.p1), v.q0);
    __m128i p1 = v.p1, p2 = v.p2, q1 = v.q1, q2 = v.q2;
    // One side (x3..x0 on it, y0, y1 across) where mask s holds.
    auto side = [](__m128i s, __m128i x3, __m128i x2, __m128i x1, __m128i x0, __m128i y0, __m128i y1, __m128i& o0,
                   __m128i& o1, __m128i& o2) {
      if (!_mm_movemask_epi8(s)) return;
      __m128i n0, n1, n2;
      strongSide(x3, x2, x1, x0, y0, y1, n0, n1, n2);
      o0 = select(s, n0, o0);
      o1 = select(s, n1, o1);
      o2 = select(s, n2, o2);
    };
    side(ps, v.p3, v.p2, v.p1, v.p0, v.q0, v.q1, p0, p1, p2);
    side(qs, v.q3, v.q2, v.q1, v.q0, v.p0, v.p1, q0, q1, q2);
    v.p2 = p2, v.p1 = p1, v.p0 = p0, v.q0 = q0, v.q1 = q1, v.q2 = q2;
  }

  // One luma edge: m the decision mask (bS included), strong the lanes that
  // take the strong filter; the normal filter on the other lanes of m.
  static QXV_INLINE void lumaEdge(Lanes& v, __m128i m, __m128i strong, __m128i beta, __m128i tc0, __m128i small,
                                  __m128i maxs) {
    lumaEdgeWith(v, m, strong, beta, small, [&](Lanes& n, __m128i mn) { lumaNormal(n, mn, beta, tc0, maxs); });
  }
  // The same with the normal filter normal(lanes, mask).
  template <class Normal>
  static QXV_INLINE void lumaEdgeWith(Lanes& v, __m128i m, __m128i strong, __m128i beta, __m128i small,
                                      Normal&& normal) {
    const __m128i ms = _mm_and_si128(m, strong), mn = _mm_andnot_si128(strong, m);
    if (_mm_movemask_epi8(ms)) {
      Lanes s = v;
      lumaStrong(s, ms, beta, small);
      if (_mm_movemask_epi8(mn)) normal(v, mn);
      v.p2 = select(ms, s.p2, v.p2);
      v.p1 = select(ms, s.p1, v.p1);
      v.p0 = select(ms, s.p0, v.p0);
      v.q0 = select(ms, s.q0, v.q0);
      v.q1 = select(ms, s.q1, v.q1);
      v.q2 = select(ms, s.q2, v.q2);
    } else if (_mm_movemask_epi8(mn)) {
      normal(v, mn);
    }
  }

  // Chroma filter: m the decision mask, strong on m & strong, normal with
  // tc = tc0 + 1 (wrapping in the lane) on the other lanes of m.
  static QXV_INLINE void chromaEdge(__m128i p1, __m128i& p0, __m128i& q0, __m128i q1, __m128i m, __m128i strong,
                                    __m128i tc0, __m128i maxs) {
    const __m128i s = _mm_and_si128(m, strong);
    const __m128i tc = _mm_andnot_si128(strong, _mm_and_si128(P::add(tc0, P::splat(1)), m));
    if (!_mm_movemask_epi8(s)) {
      normalP0Q0(p1, p0, q0, q1, tc, maxs);
      return;
    }
    const __m128i sp = avg3(p1, p0, q1), sq = avg3(q1, q0, p1);
    normalP0Q0(p1, p0, q0, q1, tc, maxs);
    p0 = select(s, sp, p0);
    q0 = select(s, sq, q0);
  }
};

// ---------------------------------------------------------------------------
// The normal luma filter of 16-bit lanes whose samples p2..q2 and tc0 all lie
// below 2^14 (fits()). Every intermediate then fits a signed 16-bit lane:
// differences and |a - b| below 2^14, p2 + avg(p0, q0) and p1 + tc0 below
// 2^15, tc0 + 2 below 2^15, and (q0 - p0) + ((p1 - q1 + 4) >> 2), whose half
// is delta, at most 5/4 (2^14 - 1) + 1 in magnitude (so p0 + delta too stays
// below 2^15). Signed differences, abs, one-instruction signed minimum and
// maximum; the results equal ownDbFilter<ownDbLanes16> on such lanes.
struct ownDbFast16 {
  using Lanes = ownDbFilter<ownDbLanes16>::Lanes;
  static constexpr int kBits = 14;
  // Whether every lane of x (an OR of the lanes concerned) is below 2^14.
  static QXV_INLINE bool fits(__m128i x) {
    return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_srli_epi16(x, kBits), _mm_setzero_si128())) == 0xFFFF;
  }
  // A threshold or largest sample t (0 .. 2^31 - 1) as a signed lane bound:
  // min(t, 2^15 - 1), which keeps every comparison and clamp of such lanes.
  static QXV_INLINE __m128i bound(uint32_t t) {
    return _mm_set1_epi16(static_cast<int16_t>(t > 0x7FFFu ? 0x7FFFu : t));
  }
  // All-ones lanes where |a - b| < t (t from bound()).
  static QXV_INLINE __m128i less(__m128i a, __m128i b, __m128i t) {
    return _mm_cmpgt_epi16(t, _mm_abs_epi16(_mm_sub_epi16(a, b)));
  }
  static QXV_INLINE __m128i decide(__m128i p1, __m128i p0, __m128i q0, __m128i q1, __m128i alpha, __m128i beta) {
    return _mm_and_si128(_mm_and_si128(less(p0, q0, alpha), less(p1, p0, beta)), less(q1, q0, beta));
  }
  // Normal luma filter on the lanes of mask m; maxs the largest sample from
  // bound().
  static QXV_INLINE void lumaNormal(Lanes& v, __m128i m, __m128i beta, __m128i tc0, __m128i maxs) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i ap = _mm_and_si128(less(v.p2, v.p0, beta), m);
    const __m128i aq = _mm_and_si128(less(v.q2, v.q0, beta), m);
    const __m128i t0 = _mm_and_si128(tc0, m);
    const __m128i tc = _mm_sub_epi16(_mm_sub_epi16(t0, ap), aq);
    const __m128i avg = _mm_avg_epu16(v.p0, v.q0);
    const __m128i tp = _mm_and_si128(t0, ap), tq = _mm_and_si128(t0, aq);
    const __m128i fp = _mm_srai_epi16(_mm_add_epi16(v.p2, avg), 1), fq = _mm_srai_epi16(_mm_add_epi16(v.q2, avg), 1);
    const __m128i p1 = _mm_min_epi16(_mm_max_epi16(fp, _mm_sub_epi16(v.p1, tp)), _mm_add_epi16(v.p1, tp));
    const __m128i q1 = _mm_min_epi16(_mm_max_epi16(fq, _mm_sub_epi16(v.q1, tq)), _mm_add_epi16(v.q1, tq));
    // delta = ((q0 - p0) + ((p1 - q1 + 4) >> 2)) >> 1, limited to -tc..tc.
    const __m128i k = _mm_srai_epi16(_mm_add_epi16(_mm_sub_epi16(v.p1, v.q1), _mm_set1_epi16(4)), 2);
    const __m128i raw = _mm_srai_epi16(_mm_add_epi16(_mm_sub_epi16(v.q0, v.p0), k), 1);
    const __m128i d = _mm_min_epi16(_mm_max_epi16(raw, _mm_sub_epi16(zero, tc)), tc);
    // Clamped to 0..maxs where delta is not 0 (the lane kept otherwise).
    const __m128i cap = _mm_or_si128(maxs, _mm_srli_epi16(_mm_cmpeq_epi16(d, zero), 1));
    v.p0 = _mm_min_epi16(_mm_max_epi16(_mm_add_epi16(v.p0, d), zero), cap);
    v.q0 = _mm_min_epi16(_mm_max_epi16(_mm_sub_epi16(v.q0, d), zero), cap);
    v.p1 = p1;
    v.q1 = q1;
  }
};

// ---------------------------------------------------------------------------
// Partial row accesses: the 16 bytes at p, or only the halves of mask
// `halves` (bit 0: bytes 0..7, bit 1: bytes 8..15; the others read as 0),
// and the store of those halves, so that parts of a row that the strengths
// skip are neither read nor written. A skipped half is read from
// kOwnDbZeros and stored to a scratch area (no test per half).
alignas(16) inline constexpr uint8_t kOwnDbZeros[16] = {};
QXV_INLINE const uint8_t* ownDbReadAt(bool read, const uint8_t* p) { return read ? p : kOwnDbZeros; }

QXV_INLINE __m128i ownDbLoadHalves(const void* p, int halves) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  if (halves == 3) return ownLoad16(b);
  return _mm_unpacklo_epi64(ownLoad8(ownDbReadAt(halves & 1, b)), ownLoad8(ownDbReadAt(halves & 2, b + 8)));
}
QXV_INLINE void ownDbStoreHalves(void* p, __m128i v, int halves) {
  uint8_t* b = static_cast<uint8_t*>(p);
  if (halves == 3) {
    ownStore16(b, v);
    return;
  }
  alignas(16) uint8_t scratch[16];
  ownStore8(halves & 1 ? b : scratch, v);
  ownStore8Hi(halves & 2 ? b + 8 : scratch + 8, v);
}

// The same with the whole 16 bytes known at compile time (Whole: one 16-byte
// access, the mask unused).
template <bool Whole>
QXV_INLINE __m128i ownDbLoadHalvesIf(const void* p, int halves) {
  if constexpr (Whole) {
    (void)halves;
    return ownLoad16(p);
  } else {
    return ownDbLoadHalves(p, halves);
  }
}
template <bool Whole>
QXV_INLINE void ownDbStoreHalvesIf(void* p, __m128i v, int halves) {
  if constexpr (Whole) {
    (void)halves;
    ownStore16(p, v);
  } else {
    ownDbStoreHalves(p, v, halves);
  }
}

// Four bytes at p (any alignment) as one word: four bS entries at once.
QXV_INLINE uint32_t ownDbWord(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
// Bit 31 set when the two 16-bit halves of a word of four bS entries differ
// in being 0 (one half of an edge read, the other not).
QXV_INLINE uint32_t ownDbHalvesDiffer(uint32_t b) {
  const uint32_t nz = (((b & 0x7FFF7FFFu) + 0x7FFF7FFFu) | b) & 0x80008000u;
  return (nz ^ (nz << 16)) & 0x80000000u;
}
// Bit 7 of each byte of w set where that byte is nonzero, the others clear.
QXV_INLINE uint32_t ownDbNonzeroBytes(uint32_t w) { return (((w & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) | w) & 0x80808080u; }
// Whether no byte of w is 0.
QXV_INLINE bool ownDbAllNonzero(uint32_t w) { return ownDbNonzeroBytes(w) == 0x80808080u; }

// The rows p3..q3 of a horizontal luma edge through load(y) (y = -4..3 from
// q0; p3 and q3 only when `strong`, else 0), and the rows p2..q2 (p2 and q2
// only when `strong`) back through store(y, v).
template <class Lanes, class Load>
QXV_INLINE void ownDbLoadLumaRows(Lanes& v, Load&& load, bool strong) {
  v.p3 = strong ? load(-4) : _mm_setzero_si128();
  v.p2 = load(-3), v.p1 = load(-2), v.p0 = load(-1);
  v.q0 = load(0), v.q1 = load(1), v.q2 = load(2);
  v.q3 = strong ? load(3) : _mm_setzero_si128();
}
template <class Lanes, class Store>
QXV_INLINE void ownDbStoreLumaRows(const Lanes& v, Store&& store, bool strong) {
  if (strong) store(-3, v.p2), store(2, v.q2);
  store(-2, v.p1), store(-1, v.p0), store(0, v.q0), store(1, v.q1);
}

// Row y of a plane with a signed step (in elements).
template <class T>
QXV_INLINE T* ownDbRow(T* p, int32_t step, int y) {
  return p + static_cast<ptrdiff_t>(step) * y;
}

// Eight rows of 8 bytes (the low halves of r[0..7]) of E-byte elements to
// columns: c[0..3] hold the 16 bytes of element columns 8/E.. in order, 8
// rows each (E = 1: c[k] = [column 2k | column 2k + 1]; E = 2: c[k] = column
// k). Unpacks of element, pair and quad width.
template <int E>
QXV_INLINE void ownDbTranspose8Rows(const __m128i* r, __m128i* c) {
  static_assert(E == 1 || E == 2);
  auto u1 = [](__m128i a, __m128i b) {
    if constexpr (E == 1) return _mm_unpacklo_epi8(a, b); else return _mm_unpacklo_epi16(a, b);
  };
  auto u2lo = [](__m128i a, __m128i b) {
    if constexpr (E == 1) return _mm_unpacklo_epi16(a, b); else return _mm_unpacklo_epi32(a, b);
  };
  auto u2hi = [](__m128i a, __m128i b) {
    if constexpr (E == 1) return _mm_unpackhi_epi16(a, b); else return _mm_unpackhi_epi32(a, b);
  };
  auto u4lo = [](__m128i a, __m128i b) {
    if constexpr (E == 1) return _mm_unpacklo_epi32(a, b); else return _mm_unpacklo_epi64(a, b);
  };
  auto u4hi = [](__m128i a, __m128i b) {
    if constexpr (E == 1) return _mm_unpackhi_epi32(a, b); else return _mm_unpackhi_epi64(a, b);
  };
  const __m128i a0 = u1(r[0], r[1]), a1 = u1(r[2], r[3]), a2 = u1(r[4], r[5]), a3 = u1(r[6], r[7]);
  const __m128i b0 = u2lo(a0, a1), b1 = u2hi(a0, a1), b2 = u2lo(a2, a3), b3 = u2hi(a2, a3);
  c[0] = u4lo(b0, b2), c[1] = u4hi(b0, b2), c[2] = u4lo(b1, b3), c[3] = u4hi(b1, b3);
}

// ---------------------------------------------------------------------------
// 8-bit lane helpers.

using ownDb8 = ownDbFilter<ownDbLanes8>;

// Lane shuffles spreading per-group entries to lanes.
QXV_INLINE __m128i ownDbSpread4(__m128i v) {  // 4 entries, 4 lanes each
  return _mm_shuffle_epi8(v, _mm_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3));
}
QXV_INLINE __m128i ownDbSpread2(__m128i v) {  // 8 entries, 2 lanes each
  return _mm_shuffle_epi8(v, _mm_setr_epi8(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7));
}

// Decision mask of 16 byte lanes: bS lanes bs not 0 and the three tests.
QXV_INLINE __m128i ownDbDecide(__m128i p1, __m128i p0, __m128i q0, __m128i q1, __m128i alpha, __m128i beta,
                               __m128i bs) {
  return _mm_and_si128(ownDb8::decide(p1, p0, q0, q1, alpha, beta), ownDb8::nonzero(bs));
}

// Chroma filter of 16 byte lanes with bS lanes bs; returns the decision mask.
QXV_INLINE __m128i ownDbChroma(__m128i p1, __m128i& p0, __m128i& q0, __m128i q1, __m128i alpha, __m128i beta,
                               __m128i tc0, __m128i bs, __m128i strong) {
  const __m128i m = ownDbDecide(p1, p0, q0, q1, alpha, beta, bs);
  ownDb8::chromaEdge(p1, p0, q0, q1, m, strong, tc0, _mm_setzero_si128());
  return m;
}
