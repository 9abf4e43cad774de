// SSSE3 building blocks of the AVS luma kernels. Vectors of 16-bit lanes
// hold 8 consecutive output columns; a row vector holds the bytes of
// columns 8h - 2 .. 8h + 10 of one source row (half h of the block) in
// bytes 0 .. 12.
#pragma once

#include <tmmintrin.h>

#include <cstdint>

#include "core/simd.h"

namespace ownavs {

// Bytes of columns 8h - 2 .. 8h + 10 of the row at p (column 0) into bytes
// 0 .. 12, read only from columns -2 .. W+2.
template <int W>
QXV_INLINE __m128i rowHalf(const uint8_t* p, int h) {
  if constexpr (W == 8) {
    return _mm_or_si128(ownLoad8(p - 2), _mm_slli_si128(ownLoad8(p + 3), 5));
  } else {
    return h == 0 ? ownLoad16(p - 2) : _mm_srli_si128(ownLoad16(p + 3), 3);
  }
}

// G(x - 2 + K) for the 8 columns x of a row vector, widened.
template <int K>
QXV_INLINE __m128i window(__m128i r) {
  return _mm_unpacklo_epi8(_mm_srli_si128(r, K), _mm_setzero_si128());
}

// Byte pairs (G(x - 2 + A), G(x - 2 + B)) of the 8 columns x.
template <int A, int B>
QXV_INLINE __m128i pairs(__m128i r) {
  return _mm_shuffle_epi8(r, _mm_setr_epi8(A, B, A + 1, B + 1, A + 2, B + 2, A + 3, B + 3, A + 4, B + 4, A + 5,
                                           B + 5, A + 6, B + 6, A + 7, B + 7));
}

// A pair of signed byte taps (first sample, second sample).
template <int T0, int T1>
QXV_INLINE __m128i taps() {
  return _mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>((static_cast<unsigned>(T1) & 255u) << 8 |
                                                                   (static_cast<unsigned>(T0) & 255u))));
}

// H(x + 1/2) of the 8 columns: (5, -1) on (G(x), G(x-1)) and on
// (G(x+1), G(x+2)); -2 x 255 .. 10 x 255.
QXV_INLINE __m128i halfSum(__m128i r) {
  return _mm_add_epi16(_mm_maddubs_epi16(pairs<2, 1>(r), taps<5, -1>()),
                       _mm_maddubs_epi16(pairs<3, 4>(r), taps<5, -1>()));
}

QXV_INLINE __m128i k16(int16_t v) { return _mm_set1_epi16(v); }

// The filter (-1, 5, 5, -1) over four vectors of half sums: 5 (b + c) -
// (a + d). Over H or V sums the result stays in -40 x 255 .. 104 x 255.
QXV_INLINE __m128i tap4(__m128i a, __m128i b, __m128i c, __m128i d) {
  const __m128i bc = _mm_add_epi16(b, c);
  return _mm_sub_epi16(_mm_add_epi16(_mm_slli_epi16(bc, 2), bc), _mm_add_epi16(a, d));
}

// The quarter position between two centre sums and two half sums: with A
// the farther centre sum (weight 1), B the nearer (7), N the nearer half sum
// (56) and F the farther (8),
//   t1 = ((A - B) >> 3) + B, t2 = ((t1 - N + F) >> 3) + N, (t2 + 8) >> 4
// equals (A + 7 B + 56 N + 8 F + 512) >> 10, every step inside 16 bits
// (|A - B| <= 84 x 255).
QXV_INLINE __m128i cascade(__m128i a, __m128i b, __m128i n, __m128i f) {
  const __m128i t1 = _mm_add_epi16(_mm_srai_epi16(_mm_sub_epi16(a, b), 3), b);
  const __m128i t2 = _mm_add_epi16(_mm_srai_epi16(_mm_add_epi16(_mm_sub_epi16(t1, n), f), 3), n);
  return _mm_srai_epi16(_mm_add_epi16(t2, k16(8)), 4);
}

// A diagonal quarter position: ((D >> 6) + 1 + G) >> 1, which is
// (64 G + D + 64) >> 7.
QXV_INLINE __m128i diagonal(__m128i d, __m128i g) {
  return _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(_mm_srai_epi16(d, 6), k16(1)), g), 1);
}

// The folded five-tap quarter filter (-1, -2, 96, 42, -7) on widened
// samples, far to near: (96 c - 2 b - a + 64) + (42 d - 7 e), the last
// addition saturating. The first sum lies in -3 x 255 + 64 .. 96 x 255 + 64
// and the second in -7 x 255 .. 42 x 255, so only the last addition can
// pass 32767, and only when the exact result is above 255: the saturated
// value clips to the same 255.
QXV_INLINE __m128i fold5(__m128i a, __m128i b, __m128i c, __m128i d, __m128i e) {
  const __m128i near = _mm_sub_epi16(_mm_sub_epi16(_mm_add_epi16(_mm_mullo_epi16(c, k16(96)), k16(64)),
                                                   _mm_add_epi16(b, b)),
                                     a);
  const __m128i far = _mm_sub_epi16(_mm_mullo_epi16(d, k16(42)), _mm_mullo_epi16(e, k16(7)));
  return _mm_srai_epi16(_mm_adds_epi16(near, far), 7);
}

}  // namespace ownavs
