// 8-lane 16-bit arithmetic of the 16-bit deblocking kernels: each lane is
// one line across an edge (a column of a horizontal edge, or a row of a
// vertical edge after a transpose). Every operation is exact for all 16-bit
// inputs, thresholds and tc0 values, so the kernels equal the scalar model
// (deblock_model.h with 16-bit samples) bit for bit:
//
//   unsigned order  SSSE3 has no unsigned 16-bit compare, minimum or
//                   maximum: a compare biases both operands by 0x8000 and
//                   compares them as signed; min(a, b) = a - subs(a, b),
//                   max(a, b) = b + subs(a, b);
//   |a - b| < t     subs(a, b) | subs(b, a) against t (0 .. 65535);
//   normal delta    h = avg(q0, ~p0) = 32768 + floor((q0 - p0) / 2),
//                   kb = avg(avg(p1, ~q1), 1) = 16384 + ((p1 - q1 + 4) >> 2),
//                   mb = (kb + ((q0 ^ p0) & 1)) >> 1, c = 40960 - mb; then
//                   delta = h - c = ((q0 - p0) + ((p1 - q1 + 4) >> 2)) >> 1,
//                   which equals (4 (q0 - p0) + (p1 - q1) + 4) >> 3; its
//                   positive and negative parts are subs(h, c) and subs(c, h),
//                   each limited to tc (tc wraps modulo 65536 as in the
//                   model) and applied with saturating adds and
//                   subtractions, then limited to maxSample, or to 65535 in
//                   a lane whose delta is 0 (which keeps its p0 and q0);
//   p1 correction   clip3(p1 - tc0, p1 + tc0, floor((p2 + avg(p0, q0)) / 2))
//                   with saturating bounds (the floor lies in 0 .. 65535);
//   3-tap average   (2 p1 + p0 + q1 + 2) >> 2 = avg(p1, floor((p0 + q1) / 2));
//   strong luma     the 4- and 5-tap sums in 32-bit lanes.
#pragma once

#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/common.h"
#include "core/simd.h"
#include "h264/deblock/deblock_strong.h"

namespace own16db {

QXV_INLINE __m128i splat(int v) { return _mm_set1_epi16(static_cast<int16_t>(v)); }
QXV_INLINE __m128i flip(__m128i v) { return _mm_xor_si128(v, splat(-32768)); }

QXV_INLINE __m128i minU(__m128i a, __m128i b) { return _mm_sub_epi16(a, _mm_subs_epu16(a, b)); }
QXV_INLINE __m128i maxU(__m128i a, __m128i b) { return _mm_add_epi16(b, _mm_subs_epu16(a, b)); }

// A threshold prepared for less(): (t & 0xFFFF) ^ 0x8000 in every lane.
QXV_INLINE __m128i threshold(uint32_t t) { return splat(static_cast<int>((t & 0xFFFFu) ^ 0x8000u)); }

QXV_INLINE __m128i absDiff(__m128i a, __m128i b) { return _mm_or_si128(_mm_subs_epu16(a, b), _mm_subs_epu16(b, a)); }

// All-ones lanes where |a - b| < t (t prepared by threshold()).
QXV_INLINE __m128i less(__m128i a, __m128i b, __m128i t) { return _mm_cmpgt_epi16(t, flip(absDiff(a, b))); }

// floor((a + b) / 2).
QXV_INLINE __m128i floorAvg(__m128i a, __m128i b) {
  return _mm_sub_epi16(_mm_avg_epu16(a, b), _mm_and_si128(_mm_xor_si128(a, b), splat(1)));
}

// (2 p1 + p0 + q1 + 2) >> 2.
QXV_INLINE __m128i avg3(__m128i p1, __m128i p0, __m128i q1) { return _mm_avg_epu16(p1, floorAvg(p0, q1)); }

QXV_INLINE __m128i select(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// The largest sample of the clamp as a 16-bit lane value: min(maxSample,
// 65535), maxSample being 0 .. 2^31 - 1.
QXV_INLINE __m128i maxSampleLanes(int32_t maxSample) { return splat(maxSample > 0xFFFF ? 0xFFFF : maxSample); }

// Two entries (bS bytes or 16-bit tc0) each spread over 4 lanes, and four
// entries over 2 lanes each.
QXV_INLINE __m128i spread2x4(const uint8_t* e) {
  uint16_t v;
  std::memcpy(&v, e, 2);
  return _mm_shuffle_epi8(_mm_cvtsi32_si128(v), _mm_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 1, -1, 1, -1, 1, -1, 1, -1));
}
QXV_INLINE __m128i spread2x4(const uint16_t* e) {
  return _mm_shuffle_epi8(_mm_cvtsi32_si128(static_cast<int>(e[0] | (uint32_t{e[1]} << 16))),
                          _mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3));
}
QXV_INLINE __m128i spread4x2(const uint8_t* e) {
  return _mm_shuffle_epi8(ownLoad4(e), _mm_setr_epi8(0, -1, 0, -1, 1, -1, 1, -1, 2, -1, 2, -1, 3, -1, 3, -1));
}
QXV_INLINE __m128i spread4x2(const uint16_t* e) {
  return _mm_shuffle_epi8(ownLoad8(e), _mm_setr_epi8(0, 1, 0, 1, 2, 3, 2, 3, 4, 5, 4, 5, 6, 7, 6, 7));
}

// Decision mask of every lane: the three threshold tests, and bS not 0
// unless every lane counts.
QXV_INLINE __m128i decide(__m128i p1, __m128i p0, __m128i q0, __m128i q1, __m128i alpha, __m128i beta) {
  return _mm_and_si128(_mm_and_si128(less(p0, q0, alpha), less(p1, p0, beta)), less(q1, q0, beta));
}
QXV_INLINE __m128i nonzero(__m128i bs) { return _mm_xor_si128(_mm_cmpeq_epi16(bs, _mm_setzero_si128()), splat(-1)); }

// p0 += clip3(-tc, tc, delta), q0 -= it, clamped to 0..maxSample (lanes of
// maxs); a lane whose clipped delta is 0 (tc 0 included) is left as it is.
QXV_INLINE void normalP0Q0(__m128i p1, __m128i& p0, __m128i& q0, __m128i q1, __m128i tc, __m128i maxs) {
  const __m128i ff = splat(-1), one = splat(1);
  const __m128i h = _mm_avg_epu16(q0, _mm_xor_si128(p0, ff));
  const __m128i kb = _mm_avg_epu16(_mm_avg_epu16(p1, _mm_xor_si128(q1, ff)), one);
  const __m128i ra = _mm_and_si128(_mm_xor_si128(q0, p0), one);
  const __m128i mb = _mm_srli_epi16(_mm_add_epi16(kb, ra), 1);
  const __m128i c = _mm_sub_epi16(splat(40960), mb);
  const __m128i dp = minU(_mm_subs_epu16(h, c), tc);
  const __m128i dn = minU(_mm_subs_epu16(c, h), tc);
  const __m128i cap = _mm_or_si128(maxs, _mm_cmpeq_epi16(_mm_or_si128(dp, dn), _mm_setzero_si128()));
  p0 = minU(_mm_subs_epu16(_mm_adds_epu16(p0, dp), dn), cap);
  q0 = minU(_mm_subs_epu16(_mm_adds_epu16(q0, dn), dp), cap);
}

// The eight samples of 8 lines across a luma edge.
struct LumaLanes {
  __m128i p3, p2, p1, p0, q0, q1, q2, q3;
};

// Normal luma filter on the lanes of mask m (decision applied).
QXV_INLINE void lumaNormal(LumaLanes& v, __m128i m, __m128i beta, __m128i tc0, __m128i maxs) {
  const __m128i ap = _mm_and_si128(less(v.p2, v.p0, beta), m);
  const __m128i aq = _mm_and_si128(less(v.q2, v.q0, beta), m);
  const __m128i t0 = _mm_and_si128(tc0, m);
  const __m128i tc = _mm_sub_epi16(_mm_sub_epi16(t0, ap), aq);
  const __m128i avg = _mm_avg_epu16(v.p0, v.q0);
  const __m128i tp = _mm_and_si128(t0, ap), tq = _mm_and_si128(t0, aq);
  const __m128i fp = floorAvg(v.p2, avg), fq = floorAvg(v.q2, avg);
  const __m128i p1 = minU(maxU(fp, _mm_subs_epu16(v.p1, tp)), _mm_adds_epu16(v.p1, tp));
  const __m128i q1 = minU(maxU(fq, _mm_subs_epu16(v.q1, tq)), _mm_adds_epu16(v.q1, tq));
  normalP0Q0(v.p1, v.p0, v.q0, v.q1, tc, maxs);
  v.p1 = p1;
  v.q1 = q1;
}

// 16-bit lanes holding 0 .. 65535 of two 32-bit halves.
QXV_INLINE __m128i pack32(__m128i lo, __m128i hi) {
  const __m128i bias = _mm_set1_epi32(32768);
  return flip(_mm_packs_epi32(_mm_sub_epi32(lo, bias), _mm_sub_epi32(hi, bias)));
}

QXV_INLINE void strongSide(__m128i x3, __m128i x2, __m128i x1, __m128i x0, __m128i y0, __m128i y1, __m128i& n0,
                           __m128i& n1, __m128i& n2) {
  const __m128i z = _mm_setzero_si128(), two = _mm_set1_epi32(2);
  __m128i l0, l1, l2, h0, h1, h2;
  ownDbStrongSums<ownVecWrap32>(_mm_unpacklo_epi16(x3, z), _mm_unpacklo_epi16(x2, z), _mm_unpacklo_epi16(x1, z),
                                _mm_unpacklo_epi16(x0, z), _mm_unpacklo_epi16(y0, z), _mm_unpacklo_epi16(y1, z), two,
                                l0, l1, l2);
  ownDbStrongSums<ownVecWrap32>(_mm_unpackhi_epi16(x3, z), _mm_unpackhi_epi16(x2, z), _mm_unpackhi_epi16(x1, z),
                                _mm_unpackhi_epi16(x0, z), _mm_unpackhi_epi16(y0, z), _mm_unpackhi_epi16(y1, z), two,
                                h0, h1, h2);
  n0 = pack32(l0, h0);
  n1 = pack32(l1, h1);
  n2 = pack32(l2, h2);
}

// Strong luma filter on the lanes of mask m; small is (alpha >> 2) + 2
// prepared by threshold().
QXV_INLINE void lumaStrong(LumaLanes& v, __m128i m, __m128i beta, __m128i small) {
  const __m128i sm = _mm_and_si128(less(v.p0, v.q0, small), m);
  const __m128i ps = _mm_and_si128(less(v.p2, v.p0, beta), sm);
  const __m128i qs = _mm_and_si128(less(v.q2, v.q0, beta), sm);
  __m128i p0 = select(m, avg3(v.p1, v.p0, v.q1), v.p0), q0 = select(m, avg3(v.q1, v.q0, v.p1), v.q0);
  __m128i p1 = v.p1, p2 = v.p2, q1 = v.q1, q2 = v.q2;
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

// One luma edge on 8 lines: m the decision mask (bS included), strong the
// lanes with bS 4; the strong filter on m & strong, the normal one on the
// other lanes of m.
QXV_INLINE void lumaEdge(LumaLanes& v, __m128i m, __m128i strong, __m128i beta, __m128i tc0, __m128i small,
                         __m128i maxs) {
  const __m128i ms = _mm_and_si128(m, strong), mn = _mm_andnot_si128(strong, m);
  if (_mm_movemask_epi8(ms)) {
    LumaLanes s = v;
    lumaStrong(s, ms, beta, small);
    if (_mm_movemask_epi8(mn)) lumaNormal(v, mn, beta, tc0, maxs);
    v.p2 = select(ms, s.p2, v.p2);
    v.p1 = select(ms, s.p1, v.p1);
    v.p0 = select(ms, s.p0, v.p0);
    v.q0 = select(ms, s.q0, v.q0);
    v.q1 = select(ms, s.q1, v.q1);
    v.q2 = select(ms, s.q2, v.q2);
  } else {
    lumaNormal(v, mn, beta, tc0, maxs);
  }
}

// Chroma filter of 8 lines: m the decision mask, strong on m & strong,
// normal with tc = tc0 + 1 (modulo 65536) on the other lanes of m.
QXV_INLINE void chromaEdge(__m128i p1, __m128i& p0, __m128i& q0, __m128i q1, __m128i m, __m128i strong, __m128i tc0,
                           __m128i maxs) {
  const __m128i s = _mm_and_si128(m, strong);
  const __m128i tc = _mm_andnot_si128(strong, _mm_and_si128(_mm_add_epi16(tc0, splat(1)), m));
  if (!_mm_movemask_epi8(s)) {
    normalP0Q0(p1, p0, q0, q1, tc, maxs);
    return;
  }
  const __m128i sp = avg3(p1, p0, q1), sq = avg3(q1, q0, p1);
  normalP0Q0(p1, p0, q0, q1, tc, maxs);
  p0 = select(s, sp, p0);
  q0 = select(s, sq, q0);
}

// Row y of a plane with a signed sample step.
QXV_INLINE uint16_t* row(uint16_t* p, int32_t step, int y) { return p + static_cast<ptrdiff_t>(step) * y; }

}  // namespace own16db
