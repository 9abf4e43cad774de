// Vector helpers of the MPEG-4 and H.263 quantiser kernels: eight 16-bit
// coefficients per vector, the block loops over aligned or unaligned rows
// and the lane forms of the level rules of mpeg4_quant_model.h.
#pragma once

#include <tmmintrin.h>

#include "core/common.h"
#include "core/simd.h"

// Lane 0 set (index 0 of the first row).
QXV_INLINE __m128i ownQuantLane0() { return _mm_cvtsi32_si128(0xFFFF); }

// Rewrites the 64 coefficients with level(x) and returns the nonzero count;
// with ZeroDC index 0 becomes 0.
template <bool ZeroDC, class F>
QXV_INLINE int32_t ownQuantFwdBlock(int16_t* p, F level) {
  return ownAlignedPath(ownIsAligned16(p), [&](auto aligned) {
    constexpr bool A = decltype(aligned)::value;
    const __m128i zero = _mm_setzero_si128();
    __m128i zeros = zero;
    for (int k = 0; k < 64; k += 8) {
      __m128i v = level(ownLoad16If<A>(p + k), k);
      if (ZeroDC && k == 0) v = _mm_andnot_si128(ownQuantLane0(), v);
      ownStore16If<A>(p + k, v);
      zeros = _mm_sub_epi16(zeros, _mm_cmpeq_epi16(v, zero));
    }
    const __m128i s = _mm_madd_epi16(zeros, _mm_set1_epi16(1));
    const __m128i t = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
    const int32_t n = _mm_cvtsi128_si32(_mm_add_epi32(t, _mm_shuffle_epi32(t, _MM_SHUFFLE(2, 3, 0, 1))));
    return 64 - n;
  });
}

// Rewrites rows 0..rows - 1 with level(x, index of the row's first value)
// and returns the sum of the rewritten values modulo 2^16; with KeepDC
// index 0 keeps its value and is not summed.
template <bool KeepDC, class F>
QXV_INLINE int32_t ownQuantInvRows(int16_t* p, int32_t rows, F level) {
  return ownAlignedPath(ownIsAligned16(p), [&](auto aligned) {
    constexpr bool A = decltype(aligned)::value;
    __m128i sum = _mm_setzero_si128();
    for (int k = 0; k < 8 * rows; k += 8) {
      const __m128i x = ownLoad16If<A>(p + k);
      __m128i v = level(x, k);
      if (KeepDC && k == 0) {
        v = _mm_andnot_si128(ownQuantLane0(), v);
        sum = _mm_add_epi16(sum, v);
        v = _mm_or_si128(v, _mm_and_si128(ownQuantLane0(), x));
      } else {
        sum = _mm_add_epi16(sum, v);
      }
      ownStore16If<A>(p + k, v);
    }
    const __m128i s = _mm_madd_epi16(sum, _mm_set1_epi16(1));
    const __m128i t = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
    return _mm_cvtsi128_si32(_mm_add_epi32(t, _mm_shuffle_epi32(t, _MM_SHUFFLE(2, 3, 0, 1)))) & 0xFFFF;
  });
}

// Unsigned 16-bit minimum.
QXV_INLINE __m128i ownQuantMinU16(__m128i a, __m128i b) { return _mm_sub_epi16(a, _mm_subs_epu16(a, b)); }

// sign(x) min(((|x| -sat sub) r) >> 16, bound), |x| read unsigned.
QXV_INLINE __m128i ownQuantFlatLevels(__m128i x, __m128i sub, __m128i r, __m128i bound) {
  const __m128i a = _mm_subs_epu16(_mm_abs_epi16(x), sub);
  return _mm_sign_epi16(ownQuantMinU16(_mm_mulhi_epu16(a, r), bound), x);
}

// Advanced intra: a = min(|x|, 32767) +sat add, then as above.
QXV_INLINE __m128i ownQuantAdvLevels(__m128i x, __m128i add, __m128i r, __m128i bound) {
  const __m128i a = _mm_adds_epi16(_mm_abs_epi16(_mm_max_epi16(x, _mm_set1_epi16(-32767))), add);
  return _mm_sign_epi16(ownQuantMinU16(_mm_mulhi_epu16(a, r), bound), x);
}

// Saturated 16-bit products x m of signed lanes.
QXV_INLINE __m128i ownQuantMulSat16(__m128i x, __m128i m) {
  const __m128i lo = _mm_mullo_epi16(x, m), hi = _mm_mulhi_epi16(x, m);
  return _mm_packs_epi32(_mm_unpacklo_epi16(lo, hi), _mm_unpackhi_epi16(lo, hi));
}

// Inverse H.263-style levels: 2 QP x (low 16 bits, or saturated when Wide)
// +sat sign(x) off; the clamp is the caller's.
template <bool Wide>
QXV_INLINE __m128i ownQuantInvFlatLevels(__m128i x, __m128i twoQP, __m128i off) {
  const __m128i p = Wide ? ownQuantMulSat16(x, twoQP) : _mm_mullo_epi16(x, twoQP);
  return _mm_adds_epi16(p, _mm_sign_epi16(off, x));
}

// Truncating division by 2^N of 32-bit lanes (toward zero).
template <int N>
QXV_INLINE __m128i ownQuantDivPow2(__m128i v) {
  return _mm_srai_epi32(_mm_add_epi32(v, _mm_srli_epi32(_mm_srai_epi32(v, 31), 32 - N)), N);
}

// (t wq) div 2^N of 16-bit lanes, 32-bit products, saturated to 16 bits.
template <int N>
QXV_INLINE __m128i ownQuantMulDiv16(__m128i t, __m128i wq) {
  const __m128i lo = _mm_mullo_epi16(t, wq), hi = _mm_mulhi_epi16(t, wq);
  return _mm_packs_epi32(ownQuantDivPow2<N>(_mm_unpacklo_epi16(lo, hi)),
                         ownQuantDivPow2<N>(_mm_unpackhi_epi16(lo, hi)));
}

QXV_INLINE __m128i ownQuantClamp16(__m128i v, __m128i lo, __m128i hi) {
  return _mm_min_epi16(_mm_max_epi16(v, lo), hi);
}
