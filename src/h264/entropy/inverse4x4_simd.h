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
#include "h264/entropy/transform_arith.h"

// [b | a] from [a | b].
QXV_INLINE __m128i ownSwapHalves(__m128i v) { return _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)); }

// Saturating inverse 4x4 transform of one block given as [row0 | row1],
// [row2 | row3]: the butterfly of ownInv4 in ownVecSat16 over the four
// columns (each in the low four lanes of a vector), then over the four rows
// with 32 added to e0 and e1; returns the residual as r01 = [row0 | row1]
// and r32 = [row3 | row2], already shifted right by 6.
QXV_INLINE void ownInvTransform4x4Sat16V(__m128i v01, __m128i v23, __m128i& r01, __m128i& r32) {
  ownTranspose4x4_epi16(v01, v23);  // [col0 | col1], [col2 | col3]
  __m128i g0, g1, g2, g3;           // columns of the row-transformed block
  ownInv4<ownVecSat16>(v01, _mm_unpackhi_epi64(v01, v01), v23, _mm_unpackhi_epi64(v23, v23), ownNoRound{}, g0, g1, g2,
                       g3);
  __m128i a = _mm_unpacklo_epi64(g0, g1), b = _mm_unpacklo_epi64(g2, g3);
  ownTranspose4x4_epi16(a, b);  // its rows: [row0 | row1], [row2 | row3]
  __m128i o0, o1, o2, o3;
  ownInv4<ownVecSat16>(a, _mm_unpackhi_epi64(a, a), b, _mm_unpackhi_epi64(b, b), _mm_set1_epi16(32), o0, o1, o2, o3);
  r01 = _mm_srai_epi16(_mm_unpacklo_epi64(o0, o1), 6);
  r32 = _mm_srai_epi16(_mm_unpacklo_epi64(o3, o2), 6);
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
  const __m128i o =
      _mm_packus_epi16(_mm_add_epi16(_mm_unpacklo_epi8(p01, z), r01), _mm_add_epi16(_mm_unpacklo_epi8(p32, z), r32));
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
