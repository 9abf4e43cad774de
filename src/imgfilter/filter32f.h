// Shared pieces of the single-precision fixed-mask filter kernels
// (deriv3x3_32f, row3x3_32f, hipass_32f, deriv5x5_32f, laplace_gauss5x5_32f).
//
// Arithmetic: IEEE single precision, each operator one rounding in the
// caller's rounding mode, which no kernel reads or sets. These files are
// compiled without contraction and without fast-math. The grouping of every
// sum belongs to the kernel and may change with the element's position in
// the row (eight-block, four-block, tail) or with an address class; each
// formula is written once as a template over V = float (scalar twins) or
// V = __m128 (vector kernels, one addps/subps/mulps per operator), so both
// evaluate the same operations on the same operands.
//
// Samples at "any address" are moved with unaligned accesses (memcpy in
// scalar code); row buffers and ring rows are 16-byte aligned.
#pragma once

#include <tmmintrin.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/common.h"
#include "core/simd.h"

// Constants of the masks, checked against their exact values.
inline constexpr float kOwn32fThree = 3.0f;
inline constexpr float kOwn32fTen = 10.0f;
inline constexpr float kOwn32fSixteenth = 0.0625f;
inline constexpr float kOwn32fEighth = 0.125f;
static_assert(std::bit_cast<uint32_t>(kOwn32fThree) == 0x40400000u);
static_assert(std::bit_cast<uint32_t>(kOwn32fTen) == 0x41200000u);
static_assert(std::bit_cast<uint32_t>(kOwn32fSixteenth) == 0x3D800000u && kOwn32fSixteenth * 16.0f == 1.0f);
static_assert(std::bit_cast<uint32_t>(kOwn32fEighth) == 0x3E000000u && kOwn32fEighth * 8.0f == 1.0f);

// Position of an element in a row walked in blocks of eight elements while
// eight remain, then one block of four if four remain, then one by one.
enum class ownPos32f : uint8_t { Block8Lo, Block8Hi, Block4, Tail };

QXV_INLINE ownPos32f ownPosOf32f(int32_t i, int32_t count) {
  if (i < count / 8 * 8) return (i & 7) < 4 ? ownPos32f::Block8Lo : ownPos32f::Block8Hi;
  return i < count / 4 * 4 ? ownPos32f::Block4 : ownPos32f::Tail;
}

// Pixel p of a four-channel row of `pixels` pixels, taken in pairs.
enum class ownPair32f : uint8_t { First, Second, Unpaired };

QXV_INLINE ownPair32f ownPairOf32f(int32_t p, int32_t pixels) {
  if (p == pixels - 1 && (pixels & 1)) return ownPair32f::Unpaired;
  return (p & 1) ? ownPair32f::Second : ownPair32f::First;
}

// Unaligned element access for samples at any byte address.
QXV_INLINE float ownLd32f(const float* p) {
  float v;
  std::memcpy(&v, p, 4);
  return v;
}
QXV_INLINE void ownSt32f(float* p, float v) { std::memcpy(p, &v, 4); }

// Vector stores: aligned or unaligned by a test made once per call.
template <bool Aligned>
QXV_INLINE void ownStore32f(float* p, __m128 v) {
  ownStore16If<Aligned>(p, _mm_castps_si128(v));
}

// Lanes 0..2 of `computed`, lane 3 of `old`, by bit mask (NaN bits kept).
QXV_INLINE __m128 ownKeepAlpha32f(__m128 computed, __m128 old) {
  const __m128 alpha = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, -1));
  return _mm_or_ps(_mm_andnot_ps(alpha, computed), _mm_and_ps(alpha, old));
}

// The first n (1..3) elements at p, the other lanes +0.0; reads nothing else.
QXV_INLINE __m128 ownLoadPartial32f(const float* p, int32_t n) {
  float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  std::memcpy(v, p, static_cast<size_t>(n) * 4);
  return _mm_loadu_ps(v);
}

// Stores lanes 0..n-1 (n 1..3) of v to p; writes nothing else.
QXV_INLINE void ownStorePartial32f(float* p, __m128 v, int32_t n) {
  float t[4];
  _mm_storeu_ps(t, v);
  std::memcpy(p, t, static_cast<size_t>(n) * 4);
}

// Walks a row of count elements the way the vector kernels do: group(i, pos)
// for each group of four of the vector part (an eight-block as two groups,
// Block8Lo then Block8Hi, then at most one Block4), then tail(i) for each of
// the last count mod 4 elements. pos is a std::integral_constant.
template <ownPos32f P>
using ownPosC32f = std::integral_constant<ownPos32f, P>;

template <class G, class T>
QXV_INLINE void ownWalk32f(int32_t count, G&& group, T&& tail) {
  int32_t i = 0;
  for (; count - i >= 8; i += 8) {
    group(i, ownPosC32f<ownPos32f::Block8Lo>{});
    group(i + 4, ownPosC32f<ownPos32f::Block8Hi>{});
  }
  if (count - i >= 4) {
    group(i, ownPosC32f<ownPos32f::Block4>{});
    i += 4;
  }
  for (; i < count; ++i) tail(i);
}

// Elements buf[i + o .. i + o + 3] of a 16-byte aligned row buffer, for i a
// multiple of 4 and a constant o >= 0, from aligned loads of the groups that
// hold them (byte-align of two groups when o is not a multiple of 4).
template <int O>
QXV_INLINE __m128 ownTapAligned32f(const float* buf, int32_t i) {
  constexpr int g = O / 4 * 4, shift = O % 4;
  if constexpr (shift == 0) {
    return _mm_load_ps(buf + i + g);
  } else {
    const __m128i lo = _mm_castps_si128(_mm_load_ps(buf + i + g));
    const __m128i hi = _mm_castps_si128(_mm_load_ps(buf + i + g + 4));
    return _mm_castsi128_ps(_mm_alignr_epi8(hi, lo, 4 * shift));
  }
}

// Walks the pixels of a four-channel row: pixel(p, pair) with pair a
// std::integral_constant of ownPair32f, two pixels per step, then one.
template <ownPair32f P>
using ownPairC32f = std::integral_constant<ownPair32f, P>;

template <class F>
QXV_INLINE void ownWalkPairs32f(int32_t pixels, F&& pixel) {
  int32_t p = 0;
  for (; pixels - p >= 2; p += 2) {
    pixel(p, ownPairC32f<ownPair32f::First>{});
    pixel(p + 1, ownPairC32f<ownPair32f::Second>{});
  }
  if (pixels - p == 1) pixel(p, ownPairC32f<ownPair32f::Unpaired>{});
}
