// SSSE3 building blocks of the H.264 4x4 inverse path, shared by the
// dequantise-transform-add, inverse-transform and reconstruction kernels.
//
// Vector notation: [a | b] is a vector whose low 64 bits hold a and whose
// high 64 bits hold b (four 16-bit lanes each).
#pragma once

#include <tmmintrin.h>

#include <cstdint>

#include "core/common.h"
#include "core/simd.h"
#include "h264/entropy/quant_arith.h"
#include "h264/entropy/transform_arith.h"

// [b | a] from [a | b].
QXV_INLINE __m128i ownSwapHalves(__m128i v) { return _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)); }

// [a.low | b.high].
QXV_INLINE __m128i ownBlendHigh64(__m128i a, __m128i b) {
  return _mm_castpd_si128(_mm_move_sd(_mm_castsi128_pd(b), _mm_castsi128_pd(a)));
}

// The e terms of the four-point inverse butterfly (ownInv4) of four
// independent transforms per lane set: x01 = [x0 | x1], x23 = [x2 | x3] in,
// lo = [e0 | e1] and hi = [e3 | e2] out, each term formed in V exactly as
// ownInv4 forms it. The outputs are then lo + hi = [y0 | y1] and
// lo - hi = [y3 | y2].
template <class V>
QXV_INLINE void ownInv4PackedTerms(__m128i x01, __m128i x23, __m128i& lo, __m128i& hi) {
  const __m128i h01 = ownBlendHigh64(x01, V::template sra<1>(x01));  // [x0 | x1 >> 1]
  const __m128i h23 = ownBlendHigh64(x23, V::template sra<1>(x23));  // [x2 | x3 >> 1]
  const __m128i e03 = V::add(x01, h23);                              // [x0 + x2 | x1 + (x3 >> 1)]
  const __m128i e12 = V::sub(h01, x23);                              // [x0 - x2 | (x1 >> 1) - x3]
  lo = _mm_unpacklo_epi64(e03, e12);
  hi = _mm_unpackhi_epi64(e03, e12);
}

// The whole butterfly in V: [y0 | y1] and [y3 | y2].
template <class V>
QXV_INLINE void ownInv4Packed(__m128i x01, __m128i x23, __m128i& y01, __m128i& y32) {
  __m128i lo, hi;
  ownInv4PackedTerms<V>(x01, x23, lo, hi);
  y01 = V::add(lo, hi);
  y32 = V::sub(lo, hi);
}

// (y + 32) >> 6 of every 16-bit lane, exact: (y * 2^9 + 2^14) >> 15.
QXV_INLINE __m128i ownRound6Epi16(__m128i y) { return _mm_mulhrs_epi16(y, _mm_set1_epi16(512)); }

// ((a + b) + 32) >> 6 and ((a - b) + 32) >> 6 of 16-bit lanes with the sum
// and the difference at full precision: floor((a +- b) / 2) by an unsigned
// average of offset values, then ((s >> 1) + 16) >> 5, which is the same.
QXV_INLINE __m128i ownRound6SumEpi16(__m128i a, __m128i b) {
  const __m128i k = _mm_set1_epi16(0x7FFF);
  const __m128i half = _mm_xor_si128(_mm_avg_epu16(_mm_xor_si128(a, k), _mm_xor_si128(b, k)), k);
  return _mm_mulhrs_epi16(half, _mm_set1_epi16(1024));
}
QXV_INLINE __m128i ownRound6DiffEpi16(__m128i a, __m128i b) {
  const __m128i k = _mm_set1_epi16(0x7FFF), sign = _mm_set1_epi16(-32768);
  const __m128i half = _mm_xor_si128(_mm_avg_epu16(_mm_xor_si128(a, sign), _mm_xor_si128(b, k)), sign);
  return _mm_mulhrs_epi16(half, _mm_set1_epi16(1024));
}

// The rows of the row-transformed block from the row pass's outputs
// y01 = [y0 | y1], y32 = [y3 | y2] (lane i: row i): [g0 | g1], [g2 | g3].
QXV_INLINE void ownRowsOfRowPass(__m128i y01, __m128i y32, __m128i& g01, __m128i& g23) {
  g01 = y01;
  g23 = ownSwapHalves(y32);
  ownTranspose4x4_epi16(g01, g23);
}

// Saturating inverse 4x4 transform of one block given as [row0 | row1],
// [row2 | row3]: every sum saturates (ownInvTransform4x4<ownArithSat16>),
// the rounding is exact. Returns the residual as r01 = [row0 | row1] and
// r32 = [row3 | row2].
QXV_INLINE void ownInvTransform4x4Sat16V(__m128i v01, __m128i v23, __m128i& r01, __m128i& r32) {
  ownTranspose4x4_epi16(v01, v23);  // [col0 | col1], [col2 | col3]
  __m128i y01, y32, g01, g23;
  ownInv4Packed<ownVecSat16>(v01, v23, y01, y32);
  ownRowsOfRowPass(y01, y32, g01, g23);
  ownInv4Packed<ownVecSat16>(g01, g23, y01, y32);
  r01 = ownRound6Epi16(y01);
  r32 = ownRound6Epi16(y32);
}

// The same with 16-bit wrap-around and the last column sums and the
// rounding at full precision (ownInvTransform4x4<ownArithWrap16,
// ownArithWrap32>).
QXV_INLINE void ownInvTransform4x4Wrap16V(__m128i v01, __m128i v23, __m128i& r01, __m128i& r32) {
  ownTranspose4x4_epi16(v01, v23);
  __m128i y01, y32, g01, g23, lo, hi;
  ownInv4Packed<ownVecWrap16>(v01, v23, y01, y32);
  ownRowsOfRowPass(y01, y32, g01, g23);
  ownInv4PackedTerms<ownVecWrap16>(g01, g23, lo, hi);
  r01 = ownRound6SumEpi16(lo, hi);
  r32 = ownRound6DiffEpi16(lo, hi);
}

// Eight levels dequantised by the rounding rule of H.264 8.5.12.1 below
// QP 24: the low 16 bits of (c x s + round) >> shift, the product and sum
// exact in 32 bits (a multiply-add of (c, 1) against (s, round)).
QXV_INLINE __m128i ownDequantRoundEpi16(__m128i c, __m128i s, __m128i round, __m128i shift) {
  const __m128i one = _mm_set1_epi16(1);
  const __m128i lo = _mm_sra_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(c, one), _mm_unpacklo_epi16(s, round)), shift);
  const __m128i hi = _mm_sra_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(c, one), _mm_unpackhi_epi16(s, round)), shift);
  return ownPackLow16Epi32(lo, hi);
}

// Stores four rows of 8 bytes held as [row0 | row1], [row2 | row3].
QXV_INLINE void ownStoreRows8x4_8u(uint8_t* dst, ptrdiff_t ds, __m128i o01, __m128i o23) {
  ownStore8(dst, o01);
  ownStore8(dst + ds, _mm_unpackhi_epi64(o01, o01));
  ownStore8(dst + 2 * ds, o23);
  ownStore8(dst + 3 * ds, _mm_unpackhi_epi64(o23, o23));
}

// Stores the four 4-byte rows of o = [row a, row b, row c, row d] at dst,
// dst + ds, dst + 3 ds and dst + 2 ds (the order of r01, r32).
QXV_INLINE void ownStoreRows4x4Swapped_8u(uint8_t* dst, ptrdiff_t ds, __m128i o) {
  ownStore4(dst, o);
  ownStore4(dst + ds, _mm_shuffle_epi32(o, 1));
  ownStore4(dst + 3 * ds, _mm_shuffle_epi32(o, 2));
  ownStore4(dst + 2 * ds, _mm_shuffle_epi32(o, 3));
}

// Adds r01 = [row0 | row1] and r32 = [row3 | row2] (16-bit residuals with
// |r| <= 2^15 >> 5) to a 4x4 block of 8-bit prediction, clamps and stores.
// All four prediction rows are read before the first store.
QXV_INLINE void ownAddStore4x4_8u(const uint8_t* pred, ptrdiff_t ps, uint8_t* dst, ptrdiff_t ds, __m128i r01,
                                  __m128i r32) {
  const __m128i z = _mm_setzero_si128();
  const __m128i p01 = _mm_unpacklo_epi32(ownLoad4(pred), ownLoad4(pred + ps));
  const __m128i p32 = _mm_unpacklo_epi32(ownLoad4(pred + 3 * ps), ownLoad4(pred + 2 * ps));
  ownStoreRows4x4Swapped_8u(dst, ds,
                            _mm_packus_epi16(_mm_add_epi16(_mm_unpacklo_epi8(p01, z), r01),
                                             _mm_add_epi16(_mm_unpacklo_epi8(p32, z), r32)));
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
                                         _mm_unpacklo_epi32(ownLoad4(pred + 3 * ps), ownLoad4(pred + 2 * ps)));
    ownStoreRows4x4Swapped_8u(dst, ds, _mm_subs_epu8(_mm_adds_epu8(p, pos), negv));
  } else {
    const __m128i p01 = _mm_unpacklo_epi64(ownLoad8(pred), ownLoad8(pred + ps));
    const __m128i p23 = _mm_unpacklo_epi64(ownLoad8(pred + 2 * ps), ownLoad8(pred + 3 * ps));
    ownStoreRows8x4_8u(dst, ds, _mm_subs_epu8(_mm_adds_epu8(p01, pos), negv),
                       _mm_subs_epu8(_mm_adds_epu8(p23, pos), negv));
  }
}
