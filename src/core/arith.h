// Wrap-around and saturating arithmetic, written once for the library, and
// the arithmetic policies that let one butterfly or filter text serve both
// the scalar models and the SSSE3 kernels.
//
// Wrap-around is done in unsigned types (no signed overflow on any input);
// saturation clamps the exact result.
//
// A policy supplies T, add, sub and the arithmetic right shift sra<N>; a
// template written over it evaluates every operation in the same grouping
// for every policy:
//   ownArithSat16 / ownVecSat16    16-bit values, every sum saturates
//   ownArithWrap16 / ownVecWrap16  16-bit values, sums wrap modulo 2^16
//   ownArithWrap32 / ownVecWrap32  32-bit values, sums wrap modulo 2^32
//   ownArithExact                  64-bit values, exact for the widths here
// (ownArith* on scalars, ownVec* on the lanes of 128-bit vectors).
#pragma once

#include <tmmintrin.h>

#include <cstdint>

#include "core/common.h"

// ---------------------------------------------------------------------------
// Scalars.

// Clamped to 0..255.
QXV_INLINE uint8_t ownClampU8(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }
// Saturated to -32768..32767.
QXV_INLINE int16_t ownSat16(int32_t v) { return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v)); }
QXV_INLINE int16_t ownSat16(int64_t v) { return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v)); }
QXV_INLINE int16_t ownAddSat16(int32_t a, int32_t b) { return ownSat16(a + b); }
QXV_INLINE int16_t ownSubSat16(int32_t a, int32_t b) { return ownSat16(a - b); }

// Two's-complement wrap to 16 or 32 bits (well defined for every input).
QXV_INLINE int16_t ownWrap16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
QXV_INLINE int32_t ownWrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
// Low 16 bits of a product, low 32 bits of a sum or product.
QXV_INLINE int16_t ownMulWrap16(int32_t a, int32_t b) {
  return ownWrap16(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
QXV_INLINE int32_t ownAddWrap32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
QXV_INLINE int32_t ownSubWrap32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
QXV_INLINE int32_t ownMulWrap32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// ---------------------------------------------------------------------------
// Policies.

struct ownArithSat16 {
  using T = int16_t;
  static QXV_INLINE T add(T a, T b) { return ownAddSat16(a, b); }
  static QXV_INLINE T sub(T a, T b) { return ownSubSat16(a, b); }
  template <int N>
  static QXV_INLINE T sra(T a) {
    return static_cast<T>(a >> N);
  }
};

struct ownArithWrap16 {
  using T = int16_t;
  static QXV_INLINE T add(T a, T b) { return ownWrap16(int32_t(a) + b); }
  static QXV_INLINE T sub(T a, T b) { return ownWrap16(int32_t(a) - b); }
  template <int N>
  static QXV_INLINE T sra(T a) {
    return static_cast<T>(a >> N);
  }
};

struct ownArithWrap32 {
  using T = int32_t;
  static QXV_INLINE T add(T a, T b) { return ownAddWrap32(a, b); }
  static QXV_INLINE T sub(T a, T b) { return ownSubWrap32(a, b); }
  template <int N>
  static QXV_INLINE T sra(T a) {
    return a >> N;
  }
};

// Exact sums of 64-bit values (the callers' magnitudes stay far below 2^62).
struct ownArithExact {
  using T = int64_t;
  static QXV_INLINE T add(T a, T b) { return a + b; }
  static QXV_INLINE T sub(T a, T b) { return a - b; }
  template <int N>
  static QXV_INLINE T sra(T a) {
    return a >> N;
  }
};

struct ownVecSat16 {
  using T = __m128i;
  static QXV_INLINE T add(T a, T b) { return _mm_adds_epi16(a, b); }
  static QXV_INLINE T sub(T a, T b) { return _mm_subs_epi16(a, b); }
  template <int N>
  static QXV_INLINE T sra(T a) {
    return _mm_srai_epi16(a, N);
  }
};

struct ownVecWrap16 {
  using T = __m128i;
  static QXV_INLINE T add(T a, T b) { return _mm_add_epi16(a, b); }
  static QXV_INLINE T sub(T a, T b) { return _mm_sub_epi16(a, b); }
  template <int N>
  static QXV_INLINE T sra(T a) {
    return _mm_srai_epi16(a, N);
  }
};

struct ownVecWrap32 {
  using T = __m128i;
  static QXV_INLINE T add(T a, T b) { return _mm_add_epi32(a, b); }
  static QXV_INLINE T sub(T a, T b) { return _mm_sub_epi32(a, b); }
  template <int N>
  static QXV_INLINE T sra(T a) {
    return _mm_srai_epi32(a, N);
  }
};
