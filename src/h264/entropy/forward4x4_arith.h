// Arithmetic policies and vector helpers of the H.264 forward, 8x8 and
// quantisation kernels, and the quantiser arithmetic they share with the
// exports and the SP/SI requantisation.
//
// The butterflies of the 4x4 and 8x8 transforms are written once, as
// templates over a policy that supplies add, sub and the arithmetic right
// shift. Scalar policies serve the scalar models; vector policies over
// 128-bit registers serve the SIMD kernels with the same template text, so
// both evaluate every operation in the same grouping:
//
//   Sat16   16-bit lanes, every sum saturates to -32768..32767
//   Wrap16  16-bit lanes, sums wrap modulo 2^16
//   Wrap32  32-bit lanes, sums wrap modulo 2^32
#pragma once

#include <tmmintrin.h>

#include <cstdint>

#include "core/common.h"
#include "core/simd.h"

struct ownArithSat16 {
  using T = int16_t;
  static QXV_INLINE T add(T a, T b) { return ownSat16(int32_t(a) + b); }
  static QXV_INLINE T sub(T a, T b) { return ownSat16(int32_t(a) - b); }
  template <int N>
  static QXV_INLINE T sra(T a) { return static_cast<T>(a >> N); }
};

struct ownArithWrap16 {
  using T = int16_t;
  static QXV_INLINE T add(T a, T b) { return ownWrap16(int32_t(a) + b); }
  static QXV_INLINE T sub(T a, T b) { return ownWrap16(int32_t(a) - b); }
  template <int N>
  static QXV_INLINE T sra(T a) { return static_cast<T>(a >> N); }
};

struct ownArithWrap32 {
  using T = int32_t;
  static QXV_INLINE T add(T a, T b) { return static_cast<T>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
  static QXV_INLINE T sub(T a, T b) { return static_cast<T>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
  template <int N>
  static QXV_INLINE T sra(T a) { return a >> N; }
};

struct ownVecSat16 {
  using T = __m128i;
  static QXV_INLINE T add(T a, T b) { return _mm_adds_epi16(a, b); }
  static QXV_INLINE T sub(T a, T b) { return _mm_subs_epi16(a, b); }
  template <int N>
  static QXV_INLINE T sra(T a) { return _mm_srai_epi16(a, N); }
};

struct ownVecWrap16 {
  using T = __m128i;
  static QXV_INLINE T add(T a, T b) { return _mm_add_epi16(a, b); }
  static QXV_INLINE T sub(T a, T b) { return _mm_sub_epi16(a, b); }
  template <int N>
  static QXV_INLINE T sra(T a) { return _mm_srai_epi16(a, N); }
};

struct ownVecWrap32 {
  using T = __m128i;
  static QXV_INLINE T add(T a, T b) { return _mm_add_epi32(a, b); }
  static QXV_INLINE T sub(T a, T b) { return _mm_sub_epi32(a, b); }
  template <int N>
  static QXV_INLINE T sra(T a) { return _mm_srai_epi32(a, N); }
};

// ---------------------------------------------------------------------------
// Vector helpers shared by the transform and quantisation kernels (the
// loads, stores, alignment tests, lane products and 4x4 transposes are those
// of core/simd.h).

// Sign-extends the low or high four 16-bit lanes to 32 bits.
QXV_INLINE __m128i ownWiden16Lo(__m128i v) { return _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16); }
QXV_INLINE __m128i ownWiden16Hi(__m128i v) { return _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16); }

// Largest of the eight signed 16-bit lanes.
QXV_INLINE int32_t ownHMaxEpi16(__m128i m) {
  m = _mm_max_epi16(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
  m = _mm_max_epi16(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
  m = _mm_max_epi16(m, _mm_shufflelo_epi16(m, _MM_SHUFFLE(2, 3, 0, 1)));
  return static_cast<int16_t>(_mm_cvtsi128_si32(m));
}

QXV_INLINE void ownTranspose8x8_epi16(__m128i r[8]) {
  const __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]), a1 = _mm_unpackhi_epi16(r[0], r[1]);
  const __m128i a2 = _mm_unpacklo_epi16(r[2], r[3]), a3 = _mm_unpackhi_epi16(r[2], r[3]);
  const __m128i a4 = _mm_unpacklo_epi16(r[4], r[5]), a5 = _mm_unpackhi_epi16(r[4], r[5]);
  const __m128i a6 = _mm_unpacklo_epi16(r[6], r[7]), a7 = _mm_unpackhi_epi16(r[6], r[7]);
  const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
  const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
  const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
  const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
  r[0] = _mm_unpacklo_epi64(b0, b4);
  r[1] = _mm_unpackhi_epi64(b0, b4);
  r[2] = _mm_unpacklo_epi64(b1, b5);
  r[3] = _mm_unpackhi_epi64(b1, b5);
  r[4] = _mm_unpacklo_epi64(b2, b6);
  r[5] = _mm_unpackhi_epi64(b2, b6);
  r[6] = _mm_unpacklo_epi64(b3, b7);
  r[7] = _mm_unpackhi_epi64(b3, b7);
}

// Writes the number of non-zero levels, negated when `signDC` is set and the
// DC level is non-zero, and the largest scan position among them (0 when
// there is none, never below 0) kept to the bits of `lastMask`.
template <class T, class N, class L>
QXV_INLINE void ownReportLevels(const T* level, const int16_t* pScanPos, int n, bool signDC, N* pNumLevels,
                                L* pLastPos, int32_t lastMask = -1) {
  int32_t count = 0, last = 0;
  for (int i = 0; i < n; ++i) {
    if (level[i] == 0) continue;
    ++count;
    if (pScanPos[i] > last) last = pScanPos[i];
  }
  *pNumLevels = static_cast<N>(signDC && level[0] != 0 ? -count : count);
  *pLastPos = static_cast<L>(last & lastMask);
}

// Magnitude part of the 16-bit quantisers: sat16((min(|x|, 32767) * m +
// round) >> shift), the product and sum in 32 bits, an arithmetic shift.
QXV_INLINE int16_t ownQuantMagSat16(int16_t x, int32_t m, int32_t round, int shift) {
  const int32_t a = x < -32767 ? 32767 : (x < 0 ? -x : x);
  return ownSat16((a * m + round) >> shift);
}
// The same on eight lanes from magnitudes the caller has formed: `a` holds
// them (unsigned 0..32768 when `Unsigned`, else signed), `m` the 16-bit
// multipliers; the pack saturates.
template <bool Unsigned>
QXV_INLINE __m128i ownQuantMag16(__m128i a, __m128i m, __m128i round, __m128i shift) {
  const __m128i lo = _mm_mullo_epi16(a, m);
  const __m128i hi = Unsigned ? _mm_mulhi_epu16(a, m) : _mm_mulhi_epi16(a, m);
  const __m128i p0 = _mm_sra_epi32(_mm_add_epi32(_mm_unpacklo_epi16(lo, hi), round), shift);
  const __m128i p1 = _mm_sra_epi32(_mm_add_epi32(_mm_unpackhi_epi16(lo, hi), round), shift);
  return _mm_packs_epi32(p0, p1);
}

// sign(x) * ((|x| * m + round) >> shift) in 32-bit two's-complement
// arithmetic with an arithmetic shift: the scalar quantiser of the 4x4
// exports and of the SP/SI requantisation.
QXV_INLINE int32_t ownQuantLevel32(int32_t x, uint32_t m, uint32_t round, int shift) {
  const uint32_t a = x < 0 ? 0u - static_cast<uint32_t>(x) : static_cast<uint32_t>(x);
  const int32_t t = static_cast<int32_t>(a * m + round) >> shift;
  return x < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(t)) : t;
}

// ---------------------------------------------------------------------------
// Four-point forward core transform of H.264, in place:
//   s0 = x0 + x3, s1 = x1 + x2, d0 = x0 - x3, d1 = x1 - x2
//   y0 = s0 + s1, y1 = (d0 + d0) + d1, y2 = s0 - s1, y3 = (d0 - d1) - d1
template <class A>
QXV_INLINE void ownFwd4(typename A::T& x0, typename A::T& x1, typename A::T& x2, typename A::T& x3) {
  const auto s0 = A::add(x0, x3), s1 = A::add(x1, x2);
  const auto d0 = A::sub(x0, x3), d1 = A::sub(x1, x2);
  x0 = A::add(s0, s1);
  x1 = A::add(A::add(d0, d0), d1);
  x2 = A::sub(s0, s1);
  x3 = A::sub(A::sub(d0, d1), d1);
}

// The 4x4 forward core transform of a block in raster order: each row, then
// each column, in the policy's arithmetic.
template <class A>
QXV_INLINE void ownFwd4x4(typename A::T b[16]) {
  for (int i = 0; i < 4; ++i) ownFwd4<A>(b[4 * i], b[4 * i + 1], b[4 * i + 2], b[4 * i + 3]);
  for (int j = 0; j < 4; ++j) ownFwd4<A>(b[j], b[4 + j], b[8 + j], b[12 + j]);
}
