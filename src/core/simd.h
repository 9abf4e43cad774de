// Small 128-bit helpers shared by the kernels: loads and stores of 16, 8 and
// 4 bytes, alignment tests, lane products, widening, horizontal maxima and
// 4x4 and 8x8 transposes.
#pragma once

#include <tmmintrin.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/common.h"

// ---------------------------------------------------------------------------
// Loads and stores.

QXV_INLINE __m128i ownLoad16(const void* s) { return _mm_loadu_si128(static_cast<const __m128i*>(s)); }
QXV_INLINE __m128i ownLoadAligned16(const void* s) { return _mm_load_si128(static_cast<const __m128i*>(s)); }
QXV_INLINE void ownStore16(void* d, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(d), v); }
QXV_INLINE void ownStoreAligned16(void* d, __m128i v) { _mm_store_si128(static_cast<__m128i*>(d), v); }
QXV_INLINE void ownStream16(void* d, __m128i v) { _mm_stream_si128(static_cast<__m128i*>(d), v); }

// 16-byte accesses, aligned when Aligned is set.
template <bool Aligned>
QXV_INLINE __m128i ownLoad16If(const void* p) {
  if constexpr (Aligned)
    return ownLoadAligned16(p);
  else
    return ownLoad16(p);
}
template <bool Aligned>
QXV_INLINE void ownStore16If(void* p, __m128i v) {
  if constexpr (Aligned)
    ownStoreAligned16(p, v);
  else
    ownStore16(p, v);
}

// 8- and 4-byte accesses in the low bytes of a vector (loads zero the rest).
// The 4-byte forms go through memcpy: any byte address is fine.
QXV_INLINE __m128i ownLoad8(const void* p) { return _mm_loadl_epi64(static_cast<const __m128i*>(p)); }
QXV_INLINE void ownStore8(void* p, __m128i v) { _mm_storel_epi64(static_cast<__m128i*>(p), v); }
// The high eight bytes of a vector.
QXV_INLINE void ownStore8Hi(void* p, __m128i v) { _mm_storeh_pi(static_cast<__m64*>(p), _mm_castsi128_ps(v)); }
QXV_INLINE __m128i ownLoad4(const void* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return _mm_cvtsi32_si128(v);
}
QXV_INLINE void ownStore4(void* p, __m128i v) {
  const int32_t w = _mm_cvtsi128_si32(v);
  std::memcpy(p, &w, 4);
}
// N = 4, 8 or 16 bytes in the low bytes of a vector, by size.
template <int N>
QXV_INLINE __m128i ownLoadN(const void* p) {
  static_assert(N == 4 || N == 8 || N == 16);
  if constexpr (N == 16)
    return ownLoad16(p);
  else if constexpr (N == 8)
    return ownLoad8(p);
  else
    return ownLoad4(p);
}
template <int N>
QXV_INLINE void ownStoreN(void* p, __m128i v) {
  static_assert(N == 4 || N == 8 || N == 16);
  if constexpr (N == 16)
    ownStore16(p, v);
  else if constexpr (N == 8)
    ownStore8(p, v);
  else
    ownStore4(p, v);
}

// ---------------------------------------------------------------------------
// Alignment.

QXV_INLINE bool ownIsAligned16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }
template <class... P>
QXV_INLINE bool ownAllAligned16(const P*... p) {
  return (ownIsAligned16(p) && ...);
}

// Runs f(std::true_type) for the aligned path of a kernel, f(std::false_type)
// for the unaligned one.
template <class F>
QXV_INLINE decltype(auto) ownAlignedPath(bool aligned, F&& f) {
  return aligned ? f(std::true_type{}) : f(std::false_type{});
}

// ---------------------------------------------------------------------------
// Lane arithmetic and transposes.

// Low 32 bits of the four lane products of two vectors of 32-bit values.
QXV_INLINE __m128i ownMulLo32(__m128i a, __m128i b) {
  const __m128i even = _mm_mul_epu32(a, b);
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                            _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// 4x4 transpose of 16-bit values held two rows per vector: [row0 | row1],
// [row2 | row3] in, [col0 | col1], [col2 | col3] out (the low 64 bits hold
// the first of the two, the high 64 bits the second).
QXV_INLINE void ownTranspose4x4_epi16(__m128i& a, __m128i& b) {
  const __m128i t0 = _mm_unpacklo_epi16(a, b), t1 = _mm_unpackhi_epi16(a, b);
  a = _mm_unpacklo_epi16(t0, t1);
  b = _mm_unpackhi_epi16(t0, t1);
}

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

// 4x4 transpose of 32-bit values held one row per vector.
QXV_INLINE void ownTranspose4x4_epi32(__m128i& r0, __m128i& r1, __m128i& r2, __m128i& r3) {
  const __m128i t0 = _mm_unpacklo_epi32(r0, r1), t1 = _mm_unpackhi_epi32(r0, r1);
  const __m128i t2 = _mm_unpacklo_epi32(r2, r3), t3 = _mm_unpackhi_epi32(r2, r3);
  r0 = _mm_unpacklo_epi64(t0, t2);
  r1 = _mm_unpackhi_epi64(t0, t2);
  r2 = _mm_unpacklo_epi64(t1, t3);
  r3 = _mm_unpackhi_epi64(t1, t3);
}
