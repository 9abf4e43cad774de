// Vector steps of the three-mask row kernels (see threemask5x5_model.h).
#pragma once

#include "imgfilter/filter5x5_simd.h"
#include "imgfilter/threemask5x5_model.h"

template <int W0, int W1, int W2>
QXV_INLINE __m128i ownMask3Of16(__m128i a, __m128i b, __m128i c) {
  __m128i r = _mm_setzero_si128();
  if constexpr (W0 != 0) r = _mm_add_epi16(r, ownMulConst16<W0>(a));
  if constexpr (W1 != 0) r = _mm_add_epi16(r, ownMulConst16<W1>(b));
  if constexpr (W2 != 0) r = _mm_add_epi16(r, ownMulConst16<W2>(c));
  return r;
}
template <int W0, int W1, int W2>
QXV_INLINE __m128i ownMask3Of32(__m128i a, __m128i b, __m128i c) {
  __m128i r = _mm_setzero_si128();
  if constexpr (W0 != 0) r = _mm_add_epi32(r, ownMulConst32<W0>(a));
  if constexpr (W1 != 0) r = _mm_add_epi32(r, ownMulConst32<W1>(b));
  if constexpr (W2 != 0) r = _mm_add_epi32(r, ownMulConst32<W2>(c));
  return r;
}

// Eight (8-bit samples, 16-bit lanes) or four (16-bit samples, 32-bit lanes)
// results of all three masks for the outputs whose neighbourhoods start at
// p[0]; reads p[0 .. 4 * Ch + G - 1], G the results per step.
template <ownThreeMasks W, int Ch, class T>
QXV_INLINE void ownThreeMaskStep(const T* p, __m128i& outer, __m128i& inner, __m128i& centre) {
  if constexpr (sizeof(T) == 1) {
    const __m128i a = _mm_add_epi16(ownWiden8x8(p), ownWiden8x8(p + 4 * Ch));
    const __m128i b = _mm_add_epi16(ownWiden8x8(p + Ch), ownWiden8x8(p + 3 * Ch));
    const __m128i c = ownWiden8x8(p + 2 * Ch);
    outer = ownMask3Of16<W.outer[0], W.outer[1], W.outer[2]>(a, b, c);
    inner = ownMask3Of16<W.inner[0], W.inner[1], W.inner[2]>(a, b, c);
    centre = ownMask3Of16<W.centre[0], W.centre[1], W.centre[2]>(a, b, c);
  } else {
    const __m128i a = _mm_add_epi32(ownWiden16x4(p), ownWiden16x4(p + 4 * Ch));
    const __m128i b = _mm_add_epi32(ownWiden16x4(p + Ch), ownWiden16x4(p + 3 * Ch));
    const __m128i c = ownWiden16x4(p + 2 * Ch);
    outer = ownMask3Of32<W.outer[0], W.outer[1], W.outer[2]>(a, b, c);
    inner = ownMask3Of32<W.inner[0], W.inner[1], W.inner[2]>(a, b, c);
    centre = ownMask3Of32<W.centre[0], W.centre[1], W.centre[2]>(a, b, c);
  }
}

// The three-mask row kernel: reads exactly src[0 .. count + 4 * Ch - 1],
// writes whole aligned groups of the three ring rows.
template <ownThreeMasks W, int Ch, class T, class E>
QXV_INLINE void ownThreeMaskRowKernel(const T* src, E* outer, E* inner, E* centre, int32_t count) {
  constexpr int32_t G = sizeof(T) == 1 ? 8 : 4;
  auto put = [&](const T* p, int32_t x) {
    __m128i o, i, c;
    ownThreeMaskStep<W, Ch>(p, o, i, c);
    ownStoreAligned16(outer + x, o);
    ownStoreAligned16(inner + x, i);
    ownStoreAligned16(centre + x, c);
  };
  int32_t x = 0;
  for (; x + G <= count; x += G) put(src + x, x);
  if (x < count) {
    T pad[4 * Ch + G];
    ownPadTail(src + x, count + 4 * Ch - x, pad);
    put(pad, x);
  }
}
