// SSSE3 building blocks of the 8-bit luma kernels: the 6-tap filter on byte
// pairs, the rounding of half samples, the centre sample in 16-bit lanes,
// and the line test and copy that keep loads inside 64-byte lines.
#pragma once

#include <tmmintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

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

// Half sample from a 6-tap sum: (sum + 16) >> 5, unclipped, as the rounding
// high product (sum x 1024 + 2^14) >> 15, which is the same floor for every
// 16-bit sum.
QXV_INLINE __m128i round5(__m128i sum) { return _mm_mulhrs_epi16(sum, _mm_set1_epi16(1024)); }

// Centre sample from the unrounded horizontal sums t0 .. t5 of rows y-2 ..
// y+3 (each in -10 x 255 .. 42 x 255), unclipped (the pack clips it). With
// So = t0 + t5, Sm = t1 + t4, Si = t2 + t3 and S = So - 5 Sm + 20 Si:
//   z = ((So - Sm) >> 2) - (Sm - Si) = floor((So - 5 Sm + 4 Si) / 4),
//   ((z >> 2) + Si + 32) >> 6 = floor((S + 512) / 1024),
// all floors of the same quantity (the last as the rounding high product
// by 512: (x x 512 + 2^14) >> 15 = (x + 32) >> 6). Only z can leave 16
// bits; it saturates then, and only when the exact result lies beyond
// 0 .. 255 in the same direction (z > 32767 needs Si > 21037, giving more than 255; z < -32768
// needs Si < -4718, giving less than 0), so the clipped byte is exact.
QXV_INLINE __m128i centre(__m128i t0, __m128i t1, __m128i t2, __m128i t3, __m128i t4, __m128i t5) {
  const __m128i so = _mm_add_epi16(t0, t5), sm = _mm_add_epi16(t1, t4), si = _mm_add_epi16(t2, t3);
  const __m128i z = _mm_subs_epi16(_mm_srai_epi16(_mm_sub_epi16(so, sm), 2), _mm_sub_epi16(sm, si));
  return _mm_mulhrs_epi16(_mm_add_epi16(_mm_srai_epi16(z, 2), si), _mm_set1_epi16(512));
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

// Copies of source rows that keep every load inside one 64-byte line and
// touch only the needed bytes. A row of N needed bytes (N <= 21) whose
// first M bytes lie in one line and the rest in the next is loaded in
// pieces of 16, 8, 4, 2 or 1 bytes inside either part, assembled in two
// registers (bytes 0..15 and 16..31 of the row) and stored at once; M = 0
// means the row lies in one line.

template <int S>
QXV_INLINE __m128i loadPiece(const uint8_t* p) {
  if constexpr (S == 16) {
    return ownLoad16(p);
  } else if constexpr (S == 8) {
    return ownLoad8(p);
  } else if constexpr (S == 4) {
    return ownLoad4(p);
  } else if constexpr (S == 2) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return _mm_cvtsi32_si128(v);
  } else {
    return _mm_cvtsi32_si128(*p);
  }
}

// ORs the S-byte piece v into bytes O .. O+S-1 of the row (x, y).
template <int O, int S>
QXV_INLINE void place(__m128i v, __m128i& x, __m128i& y) {
  if constexpr (O + S <= 16) {
    x = _mm_or_si128(x, _mm_slli_si128(v, O));
  } else if constexpr (O >= 16) {
    y = _mm_or_si128(y, _mm_slli_si128(v, O - 16));
  } else {
    x = _mm_or_si128(x, _mm_slli_si128(v, O));
    y = _mm_or_si128(y, _mm_srli_si128(v, 16 - O));
  }
}

// Bytes B .. E-1 of the row at p, which lie inside one line (at most 32):
// two pieces of the largest size that fits, overlapping as needed.
template <int B, int E>
QXV_INLINE void loadSegment(const uint8_t* p, __m128i& x, __m128i& y) {
  constexpr int kN = E - B, kS = kN >= 16 ? 16 : kN >= 8 ? 8 : kN >= 4 ? 4 : kN >= 2 ? 2 : 1;
  place<B, kS>(loadPiece<kS>(p + B), x, y);
  if constexpr (kN > kS) place<E - kS, kS>(loadPiece<kS>(p + E - kS), x, y);
}

template <int N, int M>
QXV_INLINE void loadRow(const uint8_t* p, __m128i& x, __m128i& y) {
  x = y = _mm_setzero_si128();
  if constexpr (M == 0) {
    loadSegment<0, N>(p, x, y);
  } else {
    loadSegment<0, M>(p, x, y);
    loadSegment<M, N>(p, x, y);
  }
}

// Rows 0 .. rows-1 of N bytes from `src` (rows `step` apart): to 32-byte
// rows of `buf` (32-aligned), or, ToDst, exactly N bytes to the rows of
// `dst` (`dstStep` apart), N being 4, 8 or 16 then.
template <int N, int M, bool ToDst>
void copyRowsSplit(uint8_t* dst, ptrdiff_t dstStep, const uint8_t* src, ptrdiff_t step, int rows) {
  for (int r = 0; r < rows; ++r, src += step, dst += dstStep) {
    __m128i x, y;
    loadRow<N, M>(src, x, y);
    if constexpr (!ToDst) {
      ownStoreAligned16(dst, x);
      if constexpr (N > 16) ownStoreAligned16(dst + 16, y);
    } else if constexpr (N == 16) {
      ownStore16(dst, x);
    } else if constexpr (N == 8) {
      ownStore8(dst, x);
    } else {
      ownStore4(dst, x);
    }
  }
}

using ownRowsCopy = void(uint8_t* dst, ptrdiff_t dstStep, const uint8_t* src, ptrdiff_t step, int rows);

template <int N, bool ToDst, size_t... M>
constexpr std::array<ownRowsCopy*, N> rowsCopyTable(std::index_sequence<M...>) {
  return {{&copyRowsSplit<N, static_cast<int>(M), ToDst>...}};
}
template <int N, bool ToDst>
inline constexpr std::array<ownRowsCopy*, N> kRowsCopy = rowsCopyTable<N, ToDst>(std::make_index_sequence<N>{});

// Copies `rows` rows of N bytes from `src`: with a step that is a multiple
// of 64 every row splits like the first, otherwise each row is judged alone.
template <int N, bool ToDst>
QXV_INLINE void copyRows(uint8_t* dst, ptrdiff_t dstStep, const uint8_t* src, ptrdiff_t step, int rows) {
  auto split = [](const uint8_t* p) {
    const int room = 64 - static_cast<int>(reinterpret_cast<uintptr_t>(p) & 63u);
    return room >= N ? 0 : room;
  };
  if ((step & 63) == 0) return kRowsCopy<N, ToDst>[split(src)](dst, dstStep, src, step, rows);
  for (int r = 0; r < rows; ++r, src += step, dst += dstStep)
    kRowsCopy<N, ToDst>[split(src)](dst, dstStep, src, step, 1);
}

// Rows of the copy blocks: 32 bytes each, 32-byte aligned, so any access to a
// row stays inside one line.
inline constexpr int kCopyPitch = 32;

// A kernel body's sources: `row` the block's top-left sample for the
// horizontal filter, `col` the same for the vertical filter. They differ
// only on the copy path of the diagonal positions, which copy the half-
// sample row band (columns -2 .. W+2 of rows 0 .. h-1, or 1 .. h) and the
// half-sample column (columns 0 .. W-1, or 1 .. W, of rows -2 .. h+2) into
// two blocks: `row` then points at band row 0 (block row 0 or 1), `col` at
// block row 0 of the column's first copied column (0 or 1).
struct Sources {
  const uint8_t* row;
  const uint8_t* col;
  ptrdiff_t step;
};

// Sources of a kernel read in place.
template <int Dx, int Dy>
QXV_INLINE Sources directSources(const uint8_t* s, ptrdiff_t ss) {
  if constexpr ((Dx & 1) && (Dy & 1))
    return {s + (Dy == 3 ? ss : 0), s + (Dx == 3 ? 1 : 0), ss};
  else
    return {s, s, ss};
}

// Body(sources, dst, dstStep, height) of a kernel on a copy of its source
// area; kept out of line, so that the direct path carries neither the copy
// blocks nor their loops.
template <int W, int Dx, int Dy, auto Body>
__attribute__((noinline, cold)) void runOnCopy(const InterpolateKernelArgs_H264* a) {
  const uint8_t* s = a->src;
  const ptrdiff_t ss = a->srcStep;
  const int h = a->height;
  alignas(64) uint8_t buf[kCopyPitch * (kLumaKernelMaxRows + 5)];
  if constexpr ((Dx & 1) && (Dy & 1)) {
    alignas(64) uint8_t column[kCopyPitch * (kLumaKernelMaxRows + 5)];
    const int band = Dy == 3 ? 1 : 0, first = Dx == 3 ? 1 : 0;
    copyRows<W + 5, false>(buf, kCopyPitch, s + band * ss - 2, ss, h);
    copyRows<W, false>(column, kCopyPitch, s - 2 * ss + first, ss, h + 5);
    Body(Sources{buf + 2, column + 2 * kCopyPitch, kCopyPitch}, a->dst, a->dstStep, h);
  } else {
    constexpr int kTop = Dy ? 2 : 0, kLeft = Dx ? 2 : 0;
    copyRows<Dx ? W + 5 : W, false>(buf, kCopyPitch, s - kTop * ss - kLeft, ss, h + (Dy ? 5 : 0));
    const uint8_t* b = buf + kTop * kCopyPitch + kLeft;
    Body(Sources{b, b, kCopyPitch}, a->dst, a->dstStep, h);
  }
}

// The frame of every interpolation kernel: runs Body on the source, or on a
// copy of it when the first row's needed bytes straddle a 64-byte line.
template <int W, int Dx, int Dy, auto Body>
QXV_INLINE void runKernel(const InterpolateKernelArgs_H264* a) {
  if (const bool crosses = crossesLine<W, Dx != 0>(a->src); QXV_UNLIKELY(crosses)) return runOnCopy<W, Dx, Dy, Body>(a);
  Body(directSources<Dx, Dy>(a->src, a->srcStep), a->dst, a->dstStep, a->height);
}

}  // namespace ownluma
