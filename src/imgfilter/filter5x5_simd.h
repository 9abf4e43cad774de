// Vector helpers of the 5x5 ring-row, centre-row and 16u whole-region
// kernels: widening loads, zero-padded tails, partial and alpha-keeping
// stores.
#pragma once

#include <tmmintrin.h>

#include <cstdint>
#include <cstring>

#include "core/simd.h"

// ---------------------------------------------------------------------------
// Widening loads (8 bytes read).

// Eight u8 or s8 samples as 16-bit lanes (zero- or sign-extended).
QXV_INLINE __m128i ownWiden8x8(const uint8_t* p) { return _mm_unpacklo_epi8(ownLoad8(p), _mm_setzero_si128()); }
QXV_INLINE __m128i ownWiden8x8(const int8_t* p) {
  const __m128i v = ownLoad8(p);
  return _mm_srai_epi16(_mm_unpacklo_epi8(v, v), 8);
}
// Four i16 or u16 samples as 32-bit lanes (sign- or zero-extended).
QXV_INLINE __m128i ownWiden16x4(const int16_t* p) { return ownWiden16Lo(ownLoad8(p)); }
QXV_INLINE __m128i ownWiden16x4(const uint16_t* p) { return _mm_unpacklo_epi16(ownLoad8(p), _mm_setzero_si128()); }

// ---------------------------------------------------------------------------
// Tails.

// Copies the n elements src[0 .. n - 1] (0 <= n <= N) into pad and zeroes the
// rest of pad, so that a full step may run on pad without reading past src.
template <class T, int N>
QXV_INLINE void ownPadTail(const T* src, int32_t n, T (&pad)[N]) {
  std::memset(pad, 0, sizeof(pad));
  std::memcpy(pad, src, static_cast<size_t>(n) * sizeof(T));
}

// Stores the first n elements (0 < n < 16 / sizeof(T)) of v to dst, in pieces
// of 8, 4, 2 and 1 bytes.
template <class T>
QXV_INLINE void ownStorePart(T* dst, __m128i v, int32_t n) {
  alignas(16) uint8_t b[16];
  ownStoreAligned16(b, v);
  size_t bytes = static_cast<size_t>(n) * sizeof(T), o = 0;
  auto* d = reinterpret_cast<uint8_t*>(dst);
  for (size_t piece = 8; piece > 0; piece >>= 1)
    if (bytes & piece) {
      std::memcpy(d + o, b + o, piece);
      o += piece;
    }
}

// Lane masks of the fourth (alpha) element of every four-element pixel.
QXV_INLINE __m128i ownAlphaMask8() { return _mm_set1_epi32(static_cast<int32_t>(0xFF000000u)); }
QXV_INLINE __m128i ownAlphaMask16() { return _mm_set1_epi64x(static_cast<int64_t>(0xFFFF000000000000ull)); }
template <class T>
QXV_INLINE __m128i ownAlphaMask() {
  if constexpr (sizeof(T) == 1)
    return ownAlphaMask8();
  else
    return ownAlphaMask16();
}
// v with the alpha elements taken from old.
template <class T>
QXV_INLINE __m128i ownKeepAlpha(__m128i v, __m128i old) {
  const __m128i m = ownAlphaMask<T>();
  return _mm_or_si128(_mm_and_si128(m, old), _mm_andnot_si128(m, v));
}

// Stores a full vector of results at dst; with KeepAlpha the alpha elements
// of dst are read and written back unchanged.
template <bool Aligned, bool KeepAlpha, class T>
QXV_INLINE void ownStoreGroup(T* dst, __m128i v) {
  if constexpr (KeepAlpha) v = ownKeepAlpha<T>(v, ownLoad16If<Aligned>(dst));
  ownStore16If<Aligned>(dst, v);
}
// Stores the first n elements (0 < n < 16 / sizeof(T)) of v; with KeepAlpha
// the alpha elements among them keep the destination's values.
template <bool KeepAlpha, class T>
QXV_INLINE void ownStoreGroupPart(T* dst, __m128i v, int32_t n) {
  if constexpr (KeepAlpha) {
    alignas(16) T old[16 / sizeof(T)] = {};
    std::memcpy(old, dst, static_cast<size_t>(n) * sizeof(T));
    v = ownKeepAlpha<T>(v, ownLoadAligned16(old));
  }
  ownStorePart(dst, v, n);
}

// Four 32-bit lanes saturated to u16 (subtract 32768, pack with signed
// saturation, flip the top bit), in the low 64 bits.
QXV_INLINE __m128i ownPackU16Sat(__m128i v) {
  const __m128i bias32 = _mm_set1_epi32(32768), flip = _mm_set1_epi16(static_cast<int16_t>(0x8000));
  return _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(v, bias32), _mm_setzero_si128()), flip);
}
// The low 16 bits of four 32-bit lanes, in the low 64 bits.
QXV_INLINE __m128i ownPackLow16(__m128i v) {
  return _mm_shuffle_epi8(v, _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1));
}
// High 32 bits of the unsigned 32 x 32 -> 64-bit products of the lanes of v
// and k.
QXV_INLINE __m128i ownMulHiU32(__m128i v, __m128i k) {
  const __m128i even = _mm_mul_epu32(v, k);
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(v, 32), _mm_srli_epi64(k, 32));
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(3, 1, 3, 1)),
                            _mm_shuffle_epi32(odd, _MM_SHUFFLE(3, 1, 3, 1)));
}

// ---------------------------------------------------------------------------
// Row loops.

// Stores step(x, n) for x = 0, G, 2G, ... < count (G = 16 / sizeof(T)) to
// dst + x: whole vectors while G results remain, then the first n = count - x
// results; dst is tested for alignment once. With KeepAlpha the alpha
// elements of dst are kept. step may skip the work of lanes at or past n.
template <bool KeepAlpha, class T, class Step>
QXV_INLINE void ownStoreLoop(T* dst, int32_t count, Step&& step) {
  constexpr int32_t G = 16 / sizeof(T);
  ownAlignedPath(ownIsAligned16(dst), [&](auto aligned) {
    int32_t x = 0;
    for (; x + G <= count; x += G) ownStoreGroup<decltype(aligned)::value, KeepAlpha>(dst + x, step(x, G));
    if (x < count) ownStoreGroupPart<KeepAlpha>(dst + x, step(x, count - x), count - x);
  });
}

// Products of 16- or 32-bit lanes with a constant, modulo 2^16 or 2^32.
template <int W>
QXV_INLINE __m128i ownMulConst16(__m128i v) {
  if constexpr (W == 1)
    return v;
  else if constexpr (W == -1)
    return _mm_sub_epi16(_mm_setzero_si128(), v);
  else
    return _mm_mullo_epi16(v, _mm_set1_epi16(static_cast<int16_t>(W)));
}
template <int W>
QXV_INLINE __m128i ownMulConst32(__m128i v) {
  constexpr unsigned a = W < 0 ? static_cast<unsigned>(-W) : static_cast<unsigned>(W);
  __m128i r;
  if constexpr (a == 1) {
    r = v;
  } else if constexpr ((a & (a - 1)) == 0) {
    r = _mm_slli_epi32(v, __builtin_ctz(a));
  } else if constexpr (__builtin_popcount(a) == 2) {
    constexpr unsigned lo = a & (0u - a);
    r = _mm_add_epi32(_mm_slli_epi32(v, __builtin_ctz(a - lo)), _mm_slli_epi32(v, __builtin_ctz(lo)));
  } else if constexpr (((a + 1) & a) == 0) {
    r = _mm_sub_epi32(_mm_slli_epi32(v, __builtin_ctz(a + 1)), v);
  } else {
    r = ownMulLo32(v, _mm_set1_epi32(static_cast<int32_t>(a)));
  }
  if constexpr (W < 0) r = _mm_sub_epi32(_mm_setzero_si128(), r);
  return r;
}
