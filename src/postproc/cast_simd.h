// Vector helpers of the CAST kernels: 16 samples per register.
#pragma once

#include <tmmintrin.h>

#include "postproc/cast.h"

// 0xFF in the lanes where a > b (unsigned bytes): (a - b) saturated is not 0.
QXV_INLINE __m128i ownCastGreater(__m128i a, __m128i b) {
  return _mm_xor_si128(_mm_cmpeq_epi8(_mm_subs_epu8(a, b), _mm_setzero_si128()), _mm_set1_epi8(-1));
}
QXV_INLINE __m128i ownCastAbsDiff(__m128i a, __m128i b) { return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a)); }
QXV_INLINE __m128i ownCastSelect(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// Spatial stage of 16 centres c over their nine values v[0..8], with
// per-lane similarity thresholds, map bytes and the tune's weights; lanes
// with n <= 1 keep c (n = 0, or the centre alone, whose mean is c).
QXV_INLINE __m128i ownCastSpatial16(const __m128i v[9], __m128i c, __m128i similarity, __m128i map,
                                    const ownCastTune& t) {
  const __m128i zero = _mm_setzero_si128();
  __m128i n = zero, sLo = zero, sHi = zero;
  for (int k = 0; k < 9; ++k) {
    const __m128i sim = ownCastGreater(similarity, ownCastAbsDiff(v[k], c));
    n = _mm_sub_epi8(n, sim);
    const __m128i x = _mm_and_si128(v[k], sim);
    sLo = _mm_add_epi16(sLo, _mm_unpacklo_epi8(x, zero));
    sHi = _mm_add_epi16(sHi, _mm_unpackhi_epi8(x, zero));
  }
  // (s + n / 2) / n for n = 2..9 as the high half of a product with
  // ceil(65536 / n): exact for s + n / 2 <= 2299.
  const __m128i recipLo = _mm_setr_epi8(0, 0, 0, 0x56, 0, 0x34, char(0xAB), char(0x93), 0, 0x72, 0, 0, 0, 0, 0, 0);
  const __m128i recipHi = _mm_setr_epi8(0, 0, char(0x80), 0x55, 0x40, 0x33, 0x2A, 0x24, 0x20, 0x1C, 0, 0, 0, 0, 0, 0);
  const __m128i rl = _mm_shuffle_epi8(recipLo, n), rh = _mm_shuffle_epi8(recipHi, n);
  const __m128i half = _mm_and_si128(_mm_srli_epi16(n, 1), _mm_set1_epi8(0x7F));
  const __m128i mLo = _mm_mulhi_epu16(_mm_add_epi16(sLo, _mm_unpacklo_epi8(half, zero)), _mm_unpacklo_epi8(rl, rh));
  const __m128i mHi = _mm_mulhi_epu16(_mm_add_epi16(sHi, _mm_unpackhi_epi8(half, zero)), _mm_unpackhi_epi8(rl, rh));
  // Keep weight a by the map, then ((256 - a) m + a c + 128) >> 8, at most
  // 65408 in 16-bit lanes.
  const __m128i low = _mm_cmpeq_epi8(_mm_subs_epu8(map, _mm_set1_epi8(char(t.mapThreshold))), zero);
  const __m128i a = ownCastSelect(low, _mm_set1_epi8(char(t.keepLow)), _mm_set1_epi8(char(t.keepHigh)));
  const __m128i k256 = _mm_set1_epi16(256), r128 = _mm_set1_epi16(128);
  auto blend = [&](__m128i m, __m128i a16, __m128i c16) {
    return _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(k256, a16), m), _mm_mullo_epi16(a16, c16)), r128),
        8);
  };
  const __m128i out = _mm_packus_epi16(blend(mLo, _mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(c, zero)),
                                       blend(mHi, _mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(c, zero)));
  const __m128i alone = _mm_cmpeq_epi8(_mm_subs_epu8(n, _mm_set1_epi8(1)), zero);
  return ownCastSelect(alone, c, out);
}

// Temporal blend (256 - w) c + w p + 128 >> 8 (the same value as 256 c +
// (p - c) w + 128 >> 8), per-lane weights.
QXV_INLINE __m128i ownCastTemporal16(__m128i c, __m128i p, __m128i w) {
  const __m128i zero = _mm_setzero_si128(), k256 = _mm_set1_epi16(256), r128 = _mm_set1_epi16(128);
  auto half = [&](__m128i c16, __m128i p16, __m128i w16) {
    return _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(k256, w16), c16), _mm_mullo_epi16(w16, p16)), r128),
        8);
  };
  return _mm_packus_epi16(half(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(w, zero)),
                          half(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(w, zero)));
}
