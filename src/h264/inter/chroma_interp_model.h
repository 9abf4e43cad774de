// The scalar model of H.264 eighth-sample chroma interpolation (8.4.2.2.2),
// for 8- and 16-bit samples, and of the split of an interleaved (Cb, Cr)
// reference into two planes: the one source of the scalar twins of the
// 8-bit chroma kernels and deinterleavers and of the 16-bit chroma kernels.
//
// For output (x, y) of a width x height block, with a = S(x, y),
// b = S(x + 1, y), c = S(x, y + 1), d = S(x + 1, y + 1) the source samples
// (steps in elements, any sign) and dx, dy the fractions 0..7:
//   P = ((8 - dx)(8 - dy) a + dx (8 - dy) b + (8 - dx) dy c + dx dy d + 32) >> 6.
// The four weights sum to 64, so P never exceeds the largest of a .. d and
// needs no clip. Each kind of the position computes a form that equals P
// bit for bit and reads only the samples of its non-zero weights:
//   Copy   (dx = dy = 0)  P = a;
//   Hor    (dy = 0)       P = ((8 - dx) a + dx b + 4) >> 3;
//   Ver    (dx = 0)       P = ((8 - dy) a + dy c + 4) >> 3;
//   HorVer                the full formula.
// So a kind reads width + [Hor or HorVer] columns and height + [Ver or
// HorVer] rows from src, and writes exactly width samples of height rows.
// Sums are unsigned 32-bit: at most 64 x 65535 + 32.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/common.h"

// Position kinds, numbered as the chroma table slots: 2 [dy != 0] + [dx != 0].
enum ownChromaKind : int { kChromaCopy = 0, kChromaHor = 1, kChromaVer = 2, kChromaHorVer = 3 };

constexpr int ownChromaKindOf(int32_t dx, int32_t dy) { return (dy != 0 ? 2 : 0) + (dx != 0 ? 1 : 0); }

// W is the block width when fixed at compile time, 0 to take `width`.
template <class T, int Kind, int W = 0>
QXV_INLINE void ownChromaInterpolateModel(const T* src, ptrdiff_t srcStep, T* dst, ptrdiff_t dstStep, int width,
                                          int height, int32_t dx, int32_t dy) {
  static_assert(Kind >= kChromaCopy && Kind <= kChromaHorVer && W >= 0);
  const int w = W ? W : width;
  const uint32_t fx = static_cast<uint32_t>(dx), fy = static_cast<uint32_t>(dy);
  for (int y = 0; y < height; ++y) {
    const T* r = src + y * srcStep;
    T* out = dst + y * dstStep;
    for (int x = 0; x < w; ++x) {
      const T* p = r + x;
      uint32_t o;
      if constexpr (Kind == kChromaCopy)
        o = p[0];
      else if constexpr (Kind == kChromaHor)
        o = ((8 - fx) * p[0] + fx * p[1] + 4) >> 3;
      else if constexpr (Kind == kChromaVer)
        o = ((8 - fy) * p[0] + fy * p[srcStep] + 4) >> 3;
      else
        o = ((8 - fx) * (8 - fy) * p[0] + fx * (8 - fy) * p[1] + (8 - fx) * fy * p[srcStep] +
             fx * fy * p[srcStep + 1] + 32) >>
            6;
      out[x] = static_cast<T>(o);
    }
  }
}

// Splits `pairs` (Cb, Cr) byte pairs of each of `rows` rows of an
// interleaved reference: the first byte of each pair to row r of cb, the
// second to row r of cr (both planes with step dstStep). Reads exactly
// 2 x pairs bytes of each source row.
QXV_INLINE void ownChromaDeinterleaveModel(const uint8_t* src, ptrdiff_t srcStep, uint8_t* cb, uint8_t* cr,
                                           ptrdiff_t dstStep, int pairs, int rows) {
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < pairs; ++x) {
      cb[y * dstStep + x] = src[y * srcStep + 2 * x];
      cr[y * dstStep + x] = src[y * srcStep + 2 * x + 1];
    }
}
