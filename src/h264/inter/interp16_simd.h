// SSE2/SSSE3 building blocks of the 16-bit interpolation kernels: chunks of
// C = 2, 4 or 8 samples in the low lanes of a vector, the signed view of
// unsigned samples for the signed 16-bit multiply-add, and the clip and
// pack of 32-bit results.
//
// The multiply-add takes signed 16-bit values, so a sample s is taken as
// s - 32768; a weighted sum whose weights add up to K is then the true sum
// less K x 32768, which the kernels add back exactly in 32 bits. Loads and
// stores move exactly C samples.
#pragma once

#include <tmmintrin.h>

#include <cstdint>
#include <cstring>

#include "core/simd.h"

namespace own16 {

template <int C>
QXV_INLINE __m128i load(const uint16_t* p) {
  static_assert(C == 2 || C == 4 || C == 8);
  if constexpr (C == 8)
    return ownLoad16(p);
  else if constexpr (C == 4)
    return ownLoad8(p);
  else
    return ownLoad4(p);
}

template <int C>
QXV_INLINE void store(uint16_t* p, __m128i v) {
  static_assert(C == 2 || C == 4 || C == 8);
  if constexpr (C == 8)
    ownStore16(p, v);
  else if constexpr (C == 4)
    ownStore8(p, v);
  else
    ownStore4(p, v);
}

// s - 32768 of each unsigned sample, as a signed 16-bit value.
QXV_INLINE __m128i toSigned(__m128i v) { return _mm_xor_si128(v, _mm_set1_epi16(static_cast<int16_t>(0x8000))); }

// The weight pair (first, second) in every 32-bit lane, for the multiply-add
// of interleaved (first, second) sample pairs.
QXV_INLINE __m128i weightPair(int32_t first, int32_t second) {
  return _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(second) << 16) | (static_cast<uint32_t>(first) & 0xFFFFu)));
}

// Lanes 0..3 (lo) and 4..7 (hi) of a chunk as 32-bit values; for C <= 4
// only lo is formed and hi repeats it.
struct Lanes32 {
  __m128i lo, hi;
};

// The pairwise multiply-add of two chunks a, b (signed views) with the
// weights (wa, wb): wa a[i] + wb b[i] in 32-bit lane i.
template <int C>
QXV_INLINE Lanes32 madd(__m128i a, __m128i b, __m128i w) {
  const __m128i lo = _mm_madd_epi16(_mm_unpacklo_epi16(a, b), w);
  if constexpr (C == 8)
    return {lo, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), w)};
  else
    return {lo, lo};
}

QXV_INLINE Lanes32 add(Lanes32 a, Lanes32 b) { return {_mm_add_epi32(a.lo, b.lo), _mm_add_epi32(a.hi, b.hi)}; }

// Clamps signed 32-bit lanes to 0 .. maxValue (a vector of it), without the
// four-lane minimum and maximum that SSSE3 lacks.
QXV_INLINE __m128i clip32(__m128i v, __m128i maxValue) {
  v = _mm_andnot_si128(_mm_srai_epi32(v, 31), v);
  const __m128i over = _mm_cmpgt_epi32(v, maxValue);
  return _mm_or_si128(_mm_and_si128(over, maxValue), _mm_andnot_si128(over, v));
}

// Packs 32-bit lanes holding 0 .. 65535 to unsigned 16-bit samples (lo's in
// lanes 0..3, hi's in 4..7).
QXV_INLINE __m128i packU16(__m128i lo, __m128i hi) {
  const __m128i bias = _mm_set1_epi32(32768);
  return toSigned(_mm_packs_epi32(_mm_sub_epi32(lo, bias), _mm_sub_epi32(hi, bias)));
}
QXV_INLINE __m128i packU16(Lanes32 v) { return packU16(v.lo, v.hi); }

}  // namespace own16
