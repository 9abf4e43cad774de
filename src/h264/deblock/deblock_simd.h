// 16-lane byte arithmetic of the 8-bit deblocking kernels: each lane is one
// line across an edge (a column of a horizontal edge, or a row of a vertical
// edge after a transpose). Every operation is exact for all byte inputs, so
// the kernels equal the scalar model (deblock_model.h) bit for bit, tc0
// values beyond the callers' limits included (tc wraps in the byte as there).
//
//   |a - b| < t    (subs(a, b) | subs(b, a)) ^ 0x80 compared as signed bytes
//                  with t ^ 0x80;
//   normal delta   h = avg(q0, ~p0) = 128 + floor((q0 - p0) / 2),
//                  kb = avg(avg(p1, ~q1), 1) = 64 + ((p1 - q1 + 4) >> 2),
//                  mb = (kb + ((q0 ^ p0) & 1)) >> 1, c = 160 - mb; then
//                  delta = h - c = ((q0 - p0) + ((p1 - q1 + 4) >> 2)) >> 1,
//                  which equals (4 (q0 - p0) + (p1 - q1) + 4) >> 3; its
//                  positive and negative parts are subs(h, c) and subs(c, h)
//                  (0..159), each limited to tc by an unsigned minimum and
//                  applied with saturating adds and subtractions (the clamp);
//   p1 correction  clip3(p1 - tc0, p1 + tc0, floor((p2 + avg(p0, q0)) / 2))
//                  with saturating bounds;
//   3-tap average  (2 p1 + p0 + q1 + 2) >> 2 = avg(p1, floor((p0 + q1) / 2));
//   strong luma    the 4- and 5-tap averages in 16-bit lanes.
#pragma once

#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>

#include "core/common.h"
#include "h264/deblock/deblock_strong.h"

// Row y of a plane with a signed byte step.
QXV_INLINE uint8_t* ownDbRow(uint8_t* p, int32_t step, int y) { return p + static_cast<ptrdiff_t>(step) * y; }

QXV_INLINE __m128i ownDbSplat(int v) { return _mm_set1_epi8(static_cast<char>(v)); }

// A threshold prepared for ownDbLess: t ^ 0x80 in every lane.
QXV_INLINE __m128i ownDbThreshold(uint32_t t) { return ownDbSplat(static_cast<int>((t & 0xFF) ^ 0x80)); }

QXV_INLINE __m128i ownDbAbsDiff(__m128i a, __m128i b) {
  return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
}

// All-ones lanes where |a - b| < t (t prepared by ownDbThreshold).
QXV_INLINE __m128i ownDbLess(__m128i a, __m128i b, __m128i t) {
  return _mm_cmpgt_epi8(t, _mm_xor_si128(ownDbAbsDiff(a, b), ownDbSplat(0x80)));
}

// floor((a + b) / 2).
QXV_INLINE __m128i ownDbFloorAvg(__m128i a, __m128i b) {
  return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), ownDbSplat(1)));
}

// (2 p1 + p0 + q1 + 2) >> 2.
QXV_INLINE __m128i ownDbAvg3(__m128i p1, __m128i p0, __m128i q1) { return _mm_avg_epu8(p1, ownDbFloorAvg(p0, q1)); }

QXV_INLINE __m128i ownDbSelect(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}


// Lane shuffles spreading per-group entries to lanes.
QXV_INLINE __m128i ownDbSpread4(__m128i v) {  // 4 entries, 4 lanes each
  return _mm_shuffle_epi8(v, _mm_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3));
}
QXV_INLINE __m128i ownDbSpread2(__m128i v) {  // 8 entries, 2 lanes each
  return _mm_shuffle_epi8(v, _mm_setr_epi8(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7));
}

// Decision mask of every lane: bS not 0 and the three threshold tests.
QXV_INLINE __m128i ownDbDecide(__m128i p1, __m128i p0, __m128i q0, __m128i q1, __m128i alpha, __m128i beta,
                               __m128i bs) {
  const __m128i t = _mm_and_si128(_mm_and_si128(ownDbLess(p0, q0, alpha), ownDbLess(p1, p0, beta)),
                                  ownDbLess(q1, q0, beta));
  return _mm_andnot_si128(_mm_cmpeq_epi8(bs, _mm_setzero_si128()), t);
}

// p0 += clip3(-tc, tc, delta), q0 -= it, clamped to 0..255; tc 0 leaves the
// lane unchanged.
QXV_INLINE void ownDbNormalP0Q0(__m128i p1, __m128i& p0, __m128i& q0, __m128i q1, __m128i tc) {
  const __m128i ff = ownDbSplat(-1), one = ownDbSplat(1);
  const __m128i h = _mm_avg_epu8(q0, _mm_xor_si128(p0, ff));
  const __m128i kb = _mm_avg_epu8(_mm_avg_epu8(p1, _mm_xor_si128(q1, ff)), one);
  const __m128i ra = _mm_and_si128(_mm_xor_si128(q0, p0), one);
  const __m128i mb = _mm_and_si128(_mm_srli_epi16(_mm_add_epi8(kb, ra), 1), ownDbSplat(0x7F));
  const __m128i c = _mm_sub_epi8(ownDbSplat(160), mb);
  const __m128i dp = _mm_min_epu8(_mm_subs_epu8(h, c), tc);
  const __m128i dn = _mm_min_epu8(_mm_subs_epu8(c, h), tc);
  p0 = _mm_subs_epu8(_mm_adds_epu8(p0, dp), dn);
  q0 = _mm_subs_epu8(_mm_adds_epu8(q0, dn), dp);
}

// The eight samples of 16 lines across a luma edge.
struct ownDbLumaLanes {
  __m128i p3, p2, p1, p0, q0, q1, q2, q3;
};

// Normal luma filter on the lanes of mask m (decision already applied).
QXV_INLINE void ownDbLumaNormal(ownDbLumaLanes& v, __m128i m, __m128i beta, __m128i tc0) {
  const __m128i ap = _mm_and_si128(ownDbLess(v.p2, v.p0, beta), m);
  const __m128i aq = _mm_and_si128(ownDbLess(v.q2, v.q0, beta), m);
  const __m128i t0 = _mm_and_si128(tc0, m);
  const __m128i tc = _mm_sub_epi8(_mm_sub_epi8(t0, ap), aq);
  const __m128i avg = _mm_avg_epu8(v.p0, v.q0);
  const __m128i tp = _mm_and_si128(t0, ap), tq = _mm_and_si128(t0, aq);
  const __m128i fp = ownDbFloorAvg(v.p2, avg), fq = ownDbFloorAvg(v.q2, avg);
  const __m128i p1 = _mm_min_epu8(_mm_max_epu8(fp, _mm_subs_epu8(v.p1, tp)), _mm_adds_epu8(v.p1, tp));
  const __m128i q1 = _mm_min_epu8(_mm_max_epu8(fq, _mm_subs_epu8(v.q1, tq)), _mm_adds_epu8(v.q1, tq));
  ownDbNormalP0Q0(v.p1, v.p0, v.q0, v.q1, tc);
  v.p1 = p1;
  v.q1 = q1;
}

QXV_INLINE void ownDbStrongSide(__m128i x3, __m128i x2, __m128i x1, __m128i x0, __m128i y0, __m128i y1,
                                __m128i& n0, __m128i& n1, __m128i& n2) {
  const __m128i z = _mm_setzero_si128(), two = _mm_set1_epi16(2);
  __m128i l0, l1, l2, h0, h1, h2;
  ownDbStrongSums<ownVecWrap16>(_mm_unpacklo_epi8(x3, z), _mm_unpacklo_epi8(x2, z), _mm_unpacklo_epi8(x1, z),
                                _mm_unpacklo_epi8(x0, z), _mm_unpacklo_epi8(y0, z), _mm_unpacklo_epi8(y1, z), two, l0,
                                l1, l2);
  ownDbStrongSums<ownVecWrap16>(_mm_unpackhi_epi8(x3, z), _mm_unpackhi_epi8(x2, z), _mm_unpackhi_epi8(x1, z),
                                _mm_unpackhi_epi8(x0, z), _mm_unpackhi_epi8(y0, z), _mm_unpackhi_epi8(y1, z), two, h0,
                                h1, h2);
  n0 = _mm_packus_epi16(l0, h0);
  n1 = _mm_packus_epi16(l1, h1);
  n2 = _mm_packus_epi16(l2, h2);
}

// Strong luma filter on the lanes of mask m; small is the strong threshold
// (alpha >> 2) + 2 prepared by ownDbThreshold.
QXV_INLINE void ownDbLumaStrong(ownDbLumaLanes& v, __m128i m, __m128i beta, __m128i small) {
  const __m128i sm = _mm_and_si128(ownDbLess(v.p0, v.q0, small), m);
  const __m128i ps = _mm_and_si128(ownDbLess(v.p2, v.p0, beta), sm);
  const __m128i qs = _mm_and_si128(ownDbLess(v.q2, v.q0, beta), sm);
  const __m128i wp = ownDbAvg3(v.p1, v.p0, v.q1), wq = ownDbAvg3(v.q1, v.q0, v.p1);
  __m128i p0 = ownDbSelect(m, wp, v.p0), q0 = ownDbSelect(m, wq, v.q0);
  __m128i p1 = v.p1, p2 = v.p2, q1 = v.q1, q2 = v.q2;
  // One side (x3..x0 on it, y0, y1 across) where mask s holds.
  auto side = [](__m128i s, __m128i x3, __m128i x2, __m128i x1, __m128i x0, __m128i y0, __m128i y1, __m128i& o0,
                 __m128i& o1, __m128i& o2) {
    if (!_mm_movemask_epi8(s)) return;
    __m128i n0, n1, n2;
    ownDbStrongSide(x3, x2, x1, x0, y0, y1, n0, n1, n2);
    o0 = ownDbSelect(s, n0, o0);
    o1 = ownDbSelect(s, n1, o1);
    o2 = ownDbSelect(s, n2, o2);
  };
  side(ps, v.p3, v.p2, v.p1, v.p0, v.q0, v.q1, p0, p1, p2);
  side(qs, v.q3, v.q2, v.q1, v.q0, v.p0, v.p1, q0, q1, q2);
  v.p2 = p2, v.p1 = p1, v.p0 = p0, v.q0 = q0, v.q1 = q1, v.q2 = q2;
}

// Chroma filter of 16 lanes: strong on the lanes of `strong`, normal with
// tc = tc0 + 1 elsewhere; returns the decision mask.
QXV_INLINE __m128i ownDbChroma(__m128i p1, __m128i& p0, __m128i& q0, __m128i q1, __m128i alpha, __m128i beta,
                               __m128i tc0, __m128i bs, __m128i strong) {
  const __m128i m = ownDbDecide(p1, p0, q0, q1, alpha, beta, bs);
  const __m128i s = _mm_and_si128(m, strong);
  const __m128i tc = _mm_andnot_si128(strong, _mm_and_si128(_mm_add_epi8(tc0, ownDbSplat(1)), m));
  if (!_mm_movemask_epi8(s)) {
    ownDbNormalP0Q0(p1, p0, q0, q1, tc);
    return m;
  }
  const __m128i sp = ownDbAvg3(p1, p0, q1), sq = ownDbAvg3(q1, q0, p1);
  ownDbNormalP0Q0(p1, p0, q0, q1, tc);
  p0 = ownDbSelect(s, sp, p0);
  q0 = ownDbSelect(s, sq, q0);
  return m;
}
