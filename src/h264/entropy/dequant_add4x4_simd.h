// SSSE3 building blocks of the H.264 4x4 inverse path, shared by the
// dequantise-transform-add, inverse-transform and DC-transform kernels.
//
// Vector notation: [a | b] is a vector whose low 64 bits hold a and whose
// high 64 bits hold b (four 16-bit lanes each).
#pragma once

#include <tmmintrin.h>

#include <cstdint>

#include "core/common.h"
#include "core/simd.h"

// [b | a] from [a | b].
QXV_INLINE __m128i ownSwapHalves(__m128i v) { return _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)); }
// [low half of lo | high half of hi].
QXV_INLINE __m128i ownLowHigh(__m128i lo, __m128i hi) {
  return _mm_castpd_si128(_mm_move_sd(_mm_castsi128_pd(hi), _mm_castsi128_pd(lo)));
}

// One saturating pass of the inverse core transform over four 4-lane
// vectors x0..x3 held as a = [x0 | x1], b = [x2 | x3]:
//   e0 = x0 + x2, e1 = x0 - x2, e2 = (x1 >> 1) - x3, e3 = x1 + (x3 >> 1),
//   (kRound: e0 += 32, e1 += 32), o0 = e0 + e3, o1 = e1 + e2, o2 = e1 - e2,
//   o3 = e0 - e3; returns p = [o0 | o1] and m = [o3 | o2].
template <bool kRound>
QXV_INLINE void ownInvPass4Sat(__m128i a, __m128i b, __m128i& p, __m128i& m) {
  const __m128i as = ownLowHigh(a, _mm_srai_epi16(a, 1));  // [x0 | x1 >> 1]
  const __m128i bs = ownLowHigh(b, _mm_srai_epi16(b, 1));  // [x2 | x3 >> 1]
  __m128i e03 = _mm_adds_epi16(a, bs);                      // [e0 | e3]
  __m128i e12 = _mm_subs_epi16(as, b);                      // [e1 | e2]
  if (kRound) {
    const __m128i r = _mm_set_epi16(0, 0, 0, 0, 32, 32, 32, 32);
    e03 = _mm_adds_epi16(e03, r);
    e12 = _mm_adds_epi16(e12, r);
  }
  const __m128i t1 = _mm_unpacklo_epi64(e03, e12);  // [e0 | e1]
  const __m128i t2 = _mm_unpackhi_epi64(e03, e12);  // [e3 | e2]
  p = _mm_adds_epi16(t1, t2);
  m = _mm_subs_epi16(t1, t2);
}

// Saturating inverse 4x4 transform of one block given as [row0 | row1],
// [row2 | row3]; returns the residual as r01 = [row0 | row1] and
// r32 = [row3 | row2], already shifted right by 6.
QXV_INLINE void ownInvTransform4x4Sat16V(__m128i v01, __m128i v23, __m128i& r01, __m128i& r32) {
  ownTranspose4x4_epi16(v01, v23);  // [col0 | col1], [col2 | col3]
  __m128i p, m;
  ownInvPass4Sat<false>(v01, v23, p, m);  // columns of g: [g0 | g1], [g3 | g2]
  m = ownSwapHalves(m);
  ownTranspose4x4_epi16(p, m);  // rows of g
  ownInvPass4Sat<true>(p, m, r01, r32);
  r01 = _mm_srai_epi16(r01, 6);
  r32 = _mm_srai_epi16(r32, 6);
}

// Stores four rows of 8 bytes held as [row0 | row1], [row2 | row3].
QXV_INLINE void ownStoreRows8x4_8u(uint8_t* dst, ptrdiff_t ds, __m128i o01, __m128i o23) {
  ownStore8(dst, o01);
  ownStore8(dst + ds, _mm_unpackhi_epi64(o01, o01));
  ownStore8(dst + 2 * ds, o23);
  ownStore8(dst + 3 * ds, _mm_unpackhi_epi64(o23, o23));
}

// Adds r01 = [row0 | row1] and r32 = [row3 | row2] (16-bit residuals with
// |r| <= 2^15 >> 6) to a 4x4 block of 8-bit prediction, clamps and stores.
// All four prediction rows are read before the first store.
QXV_INLINE void ownAddStore4x4_8u(const uint8_t* pred, ptrdiff_t ps, uint8_t* dst, ptrdiff_t ds, __m128i r01,
                                  __m128i r32) {
  const __m128i z = _mm_setzero_si128();
  const __m128i p01 = _mm_unpacklo_epi32(ownLoad4(pred), ownLoad4(pred + ps));
  const __m128i p32 = _mm_unpacklo_epi32(ownLoad4(pred + 3 * ps), ownLoad4(pred + 2 * ps));
  const __m128i o = _mm_packus_epi16(_mm_add_epi16(_mm_unpacklo_epi8(p01, z), r01),
                                     _mm_add_epi16(_mm_unpacklo_epi8(p32, z), r32));
  ownStore4(dst, o);
  ownStore4(dst + ds, _mm_srli_si128(o, 4));
  ownStore4(dst + 3 * ds, _mm_srli_si128(o, 8));
  ownStore4(dst + 2 * ds, _mm_srli_si128(o, 12));
}

// Adds a byte pattern of residuals to 4 rows of `width` (4 or 8) samples:
// `r` holds, per 16-bit lane, the residual of the 4-sample group of that
// lane (lanes 0..3 and 4..7 repeat for the two rows a vector carries). The
// residuals lie in -512..512; clamping uses saturating byte arithmetic.
template <int kWidth>
QXV_INLINE void ownAddConstStore_8u(const uint8_t* pred, ptrdiff_t ps, uint8_t* dst, ptrdiff_t ds, __m128i r) {
  const __m128i pos = _mm_packus_epi16(r, r);  // max(r, 0), at most 255
  const __m128i nr = _mm_sub_epi16(_mm_setzero_si128(), r);
  const __m128i negv = _mm_packus_epi16(nr, nr);  // max(-r, 0), at most 255
  if (kWidth == 4) {
    const __m128i p = _mm_unpacklo_epi64(_mm_unpacklo_epi32(ownLoad4(pred), ownLoad4(pred + ps)),
                                         _mm_unpacklo_epi32(ownLoad4(pred + 2 * ps), ownLoad4(pred + 3 * ps)));
    const __m128i o = _mm_subs_epu8(_mm_adds_epu8(p, pos), negv);
    ownStore4(dst, o);
    ownStore4(dst + ds, _mm_srli_si128(o, 4));
    ownStore4(dst + 2 * ds, _mm_srli_si128(o, 8));
    ownStore4(dst + 3 * ds, _mm_srli_si128(o, 12));
  } else {
    const __m128i p01 = _mm_unpacklo_epi64(ownLoad8(pred), ownLoad8(pred + ps));
    const __m128i p23 = _mm_unpacklo_epi64(ownLoad8(pred + 2 * ps), ownLoad8(pred + 3 * ps));
    ownStoreRows8x4_8u(dst, ds, _mm_subs_epu8(_mm_adds_epu8(p01, pos), negv),
                       _mm_subs_epu8(_mm_adds_epu8(p23, pos), negv));
  }
}
