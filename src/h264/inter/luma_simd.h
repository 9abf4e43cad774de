// SSSE3 building blocks of the 8-bit luma kernels: the 6-tap filter on byte
// pairs, the rounding of half samples, the centre sample in 16-bit lanes,
// and the line test and copy that keep loads inside 64-byte lines.
#pragma once

#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/simd.h"
#include "h264/inter/interp_args.h"
#include "h264/inter/luma_interp.h"

namespace ownluma {

// ---------------------------------------------------------------------------
// Filter arithmetic. A pair vector holds byte pairs (first, second) of
// unsigned samples; the multiply-add with signed tap pairs gives one 16-bit
// lane per pair. Outer taps (-5, 1) take the sample nearer the centre first,
// (1, -5) the farther one first; the inner taps are (20, 20). No pair sum or
// 6-tap sum of 8-bit samples leaves -10 x 255 .. 42 x 255, so nothing
// saturates.

QXV_INLINE __m128i tapsOuter() { return _mm_set1_epi16(static_cast<int16_t>(0x01FB)); }     // (-5, 1)
QXV_INLINE __m128i tapsOuterFar() { return _mm_set1_epi16(static_cast<int16_t>(0xFB01)); }  // (1, -5)
QXV_INLINE __m128i tapsInner() { return _mm_set1_epi16(0x1414); }                           // (20, 20)

// The 6-tap sum from its three pair vectors: near-first outer pair, inner
// pair, and an outer pair taken with `lastTaps`.
QXV_INLINE __m128i tapSum(__m128i outer, __m128i inner, __m128i last, __m128i lastTaps) {
  return _mm_add_epi16(_mm_add_epi16(_mm_maddubs_epi16(outer, tapsOuter()), _mm_maddubs_epi16(inner, tapsInner())),
                       _mm_maddubs_epi16(last, lastTaps));
}

// Half sample from a 6-tap sum: (sum + 16) >> 5, unclipped.
QXV_INLINE __m128i round5(__m128i sum) { return _mm_srai_epi16(_mm_add_epi16(sum, _mm_set1_epi16(16)), 5); }

// Centre sample from the unrounded horizontal sums t0 .. t5 of rows y-2 ..
// y+3 (each in -10 x 255 .. 42 x 255), unclipped (the pack clips it). With
// So = t0 + t5, Sm = t1 + t4, Si = t2 + t3 and S = So - 5 Sm + 20 Si:
//   z = ((So - Sm) >> 2) - (Sm - Si) = floor((So - 5 Sm + 4 Si) / 4),
//   ((z >> 2) + Si + 32) >> 6 = floor((S + 512) / 1024),
// all floors of the same quantity. Only z can leave 16 bits; it saturates
// then, and only when the exact result lies beyond 0 .. 255 in the same
// direction (z > 32767 needs Si > 21037, giving more than 255; z < -32768
// needs Si < -4718, giving less than 0), so the clipped byte is exact.
QXV_INLINE __m128i centre(__m128i t0, __m128i t1, __m128i t2, __m128i t3, __m128i t4, __m128i t5) {
  const __m128i so = _mm_add_epi16(t0, t5), sm = _mm_add_epi16(t1, t4), si = _mm_add_epi16(t2, t3);
  const __m128i z = _mm_subs_epi16(_mm_srai_epi16(_mm_sub_epi16(so, sm), 2), _mm_sub_epi16(sm, si));
  return _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(_mm_srai_epi16(z, 2), si), _mm_set1_epi16(32)), 6);
}

// Clipped bytes of two vectors of 16-bit lanes (a in the low half).
QXV_INLINE __m128i pack(__m128i a, __m128i b) { return _mm_packus_epi16(a, b); }

// ---------------------------------------------------------------------------
// Line test and copy.

// Whether the bytes a W-wide kernel needs of the row at src straddle a
// 64-byte line: columns -2 .. W+2 for a kernel with a horizontal fraction,
// 0 .. W-1 otherwise.
template <int W, bool Horizontal>
QXV_INLINE bool crossesLine(const uint8_t* src) {
  constexpr unsigned kBefore = Horizontal ? 2 : 0, kBytes = Horizontal ? W + 5 : W;
  return ((reinterpret_cast<uintptr_t>(src) - kBefore) & 63u) + kBytes > 64u;
}

// Copies n (1 .. 32) bytes that lie inside one 64-byte line, reading and
// writing only them.
QXV_INLINE void copyInLine(uint8_t* d, const uint8_t* s, int n) {
  if (n >= 16) {
    ownStore16(d, ownLoad16(s));
    ownStore16(d + n - 16, ownLoad16(s + n - 16));
  } else if (n >= 8) {
    ownStore8(d, ownLoad8(s));
    ownStore8(d + n - 8, ownLoad8(s + n - 8));
  } else if (n >= 4) {
    ownStore4(d, ownLoad4(s));
    ownStore4(d + n - 4, ownLoad4(s + n - 4));
  } else if (n >= 2) {
    uint16_t a, b;
    std::memcpy(&a, s, 2);
    std::memcpy(&b, s + n - 2, 2);
    std::memcpy(d, &a, 2);
    std::memcpy(d + n - 2, &b, 2);
  } else {
    *d = *s;
  }
}

// Copies the n (1 .. 32) bytes at s to d, reading only them, with no load
// that straddles a 64-byte line.
QXV_INLINE void copyAvoidingLines(uint8_t* d, const uint8_t* s, int n) {
  const int room = 64 - static_cast<int>(reinterpret_cast<uintptr_t>(s) & 63u);
  if (room >= n) return copyInLine(d, s, n);
  copyInLine(d, s, room);
  copyInLine(d + room, s + room, n - room);
}

// Rows of the copy block: 32 bytes each, 32-byte aligned, so any access to a
// row stays inside one line. Block column c of row r sits at byte
// 32 * (r + kTop) + 2 + c.
inline constexpr int kCopyPitch = 32;

// Copies the source bytes that a W-wide kernel of position (Dx, Dy) needs
// for `height` rows into `buf` (room for height + 5 rows) and returns the
// block's top-left sample there. Diagonal positions copy only the
// half-sample row and column of their rectangle.
template <int W, int Dx, int Dy>
QXV_INLINE const uint8_t* copyArea(uint8_t* buf, const uint8_t* src, ptrdiff_t step, int height) {
  constexpr int kTop = Dy ? 2 : 0;
  constexpr bool kDiagonal = (Dx & 1) && (Dy & 1);
  constexpr int kBand = Dy == 3 ? 1 : 0;  // first row of a diagonal's half-sample row band
  constexpr int kColumn = Dx == 3 ? 1 : 0;
  for (int r = -kTop; r < height + (Dy ? 3 : 0); ++r) {
    int c0 = Dx ? -2 : 0, n = Dx ? W + 5 : W;
    if (kDiagonal && (r < kBand || r >= height + kBand)) c0 = kColumn, n = W;
    copyAvoidingLines(buf + kCopyPitch * (r + kTop) + 2 + c0, src + r * step + c0, n);
  }
  return buf + kCopyPitch * kTop + 2;
}

// The frame of every interpolation kernel: runs body(src, srcStep, dst,
// dstStep, height) on the source, or on a copy of it when the first row's
// needed bytes straddle a 64-byte line.
template <int W, int Dx, int Dy, class Body>
QXV_INLINE void runKernel(const InterpolateKernelArgs_H264* a, Body body) {
  if (const bool crosses = crossesLine<W, Dx != 0>(a->src); QXV_UNLIKELY(crosses)) {
    alignas(64) uint8_t buf[kCopyPitch * (kLumaKernelMaxRows + 5)];
    body(copyArea<W, Dx, Dy>(buf, a->src, a->srcStep, a->height), ptrdiff_t{kCopyPitch}, a->dst, a->dstStep,
         a->height);
  } else {
    body(a->src, a->srcStep, a->dst, a->dstStep, a->height);
  }
}

}  // namespace ownluma
