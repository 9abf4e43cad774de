// 16-lane helpers of the deinterlace kernels (unsigned bytes throughout):
// the edge-directed average, the vertical median and the lane compares.
// Each lane equals the scalar model of deinterlace_model.h.
#pragma once

#include <tmmintrin.h>

#include "core/common.h"
#include "core/simd.h"

// All-ones lanes where a >= b (unsigned).
QXV_INLINE __m128i ownDeintGeU8(__m128i a, __m128i b) { return _mm_cmpeq_epi8(_mm_max_epu8(a, b), a); }
// All-ones lanes where a <= b (unsigned).
QXV_INLINE __m128i ownDeintLeU8(__m128i a, __m128i b) { return _mm_cmpeq_epi8(_mm_min_epu8(a, b), a); }
QXV_INLINE __m128i ownDeintAbsDiffU8(__m128i a, __m128i b) {
  return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
}
// mask ? a : b.
QXV_INLINE __m128i ownDeintSelect(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}
QXV_INLINE __m128i ownDeintMedian16(__m128i a, __m128i b, __m128i c) {
  return _mm_min_epu8(_mm_max_epu8(_mm_min_epu8(a, b), c), _mm_max_epu8(a, b));
}

// Edge-directed average of columns x..x + 15 (u and l point at column x;
// reads columns x - 1..x + 16 of both rows).
QXV_INLINE __m128i ownDeintEdge16(const uint8_t* u, const uint8_t* l) {
  const __m128i ul = ownLoad16(u - 1), uc = ownLoad16(u), ur = ownLoad16(u + 1);
  const __m128i ll = ownLoad16(l - 1), lc = ownLoad16(l), lr = ownLoad16(l + 1);
  const __m128i d1 = ownDeintAbsDiffU8(ul, lr), d2 = ownDeintAbsDiffU8(ur, ll), dv = ownDeintAbsDiffU8(uc, lc);
  const __m128i first = _mm_andnot_si128(ownDeintGeU8(d1, d2), _mm_andnot_si128(ownDeintGeU8(d1, dv),
                                                                                 _mm_set1_epi8(-1)));
  const __m128i second = _mm_andnot_si128(ownDeintGeU8(d2, dv), ownDeintGeU8(d1, d2));
  __m128i r = _mm_avg_epu8(uc, lc);
  r = ownDeintSelect(first, _mm_avg_epu8(ul, lr), r);
  return ownDeintSelect(second, _mm_avg_epu8(ur, ll), r);
}

// Columns [x0, x1) of a row by f(x) 16 at a time with a scalar head up to
// the 16-byte alignment of d + x and a scalar tail: head(xa, xb) and f(x).
template <class Scalar, class Vector>
QXV_INLINE void ownDeintRowRun(uint8_t* d, int32_t x0, int32_t x1, Scalar&& scalar, Vector&& vector) {
  int32_t x = x0;
  if (x1 - x0 >= 16) {
    const int32_t head = static_cast<int32_t>((16 - (reinterpret_cast<uintptr_t>(d + x0) & 15)) & 15);
    scalar(x0, x0 + head);
    x += head;
    for (; x + 16 <= x1; x += 16) ownStoreAligned16(d + x, vector(x));
  }
  scalar(x, x1);
}
