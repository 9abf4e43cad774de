// The scalar model of H.264 quarter-sample luma interpolation (8.4.2.2.1),
// for 8- and 16-bit samples: the one source of the scalar twins of the
// 8-bit luma kernels and of any scalar luma set of deeper samples.
//
// For output (x, y) of a width x height block, R(x, y) the source sample x
// columns right of and y rows below src (steps in elements, any sign),
// with signed 32-bit sums and arithmetic shifts (floor):
//   b1 = 6-tap (1, -5, 20, 20, -5, 1) over R(x-2 .. x+3, y), h1 the same
//        down rows y-2 .. y+3; b = clip((b1 + 16) >> 5), h likewise;
//   j1 = the 6-tap over the unrounded vertical sums of columns x-2 .. x+3;
//        j = clip((j1 + 512) >> 10), rounded once;
//   s = b of row y+1, m = h of column x+1; G = R(x, y), H = R(x+1, y),
//   M = R(x, y+1); quarter positions are (p + q + 1) >> 1 of two clipped
//   values: a (G, b), c (H, b), d (G, h), n (M, h), e (b, h), g (b, m),
//   p (h, s), r (m, s), f (b, j), i (h, j), k (j, m), q (j, s).
// clip is to 0 .. maxValue (255 for 8-bit samples). For 16-bit samples of
// up to 16 bits no sum leaves 32 bits (|j1| < 1864 x 65535).
//
// Reads exactly what the position needs: columns -2 .. width+2 only when
// Dx is not 0, rows -2 .. height+2 only when Dy is not 0; the diagonal
// positions (1,1), (3,1), (1,3), (3,3) read only the half-sample row and
// column (no corners). Writes exactly width samples of height rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/common.h"

namespace ownluma {

// 6-tap sum of p[-2d] .. p[3d].
template <class T>
QXV_INLINE int32_t tap6(const T* p, ptrdiff_t d) {
  return static_cast<int32_t>(p[-2 * d]) - 5 * p[-d] + 20 * p[0] + 20 * p[d] - 5 * p[2 * d] + p[3 * d];
}

QXV_INLINE int32_t clipTo(int32_t v, int32_t maxValue) { return v < 0 ? 0 : (v > maxValue ? maxValue : v); }

QXV_INLINE int32_t avg(int32_t p, int32_t q) { return (p + q + 1) >> 1; }

}  // namespace ownluma

// W is the block width when fixed at compile time, 0 to take `width`.
template <class T, int Dx, int Dy, int W = 0>
QXV_INLINE void ownLumaInterpolateModel(const T* src, ptrdiff_t srcStep, T* dst, ptrdiff_t dstStep, int width,
                                        int height, int32_t maxValue) {
  static_assert(Dx >= 0 && Dx <= 3 && Dy >= 0 && Dy <= 3 && W >= 0 && W <= 16);
  using namespace ownluma;
  const int w = W ? W : width;
  constexpr bool kCentre = (Dx == 2 && Dy != 0) || (Dy == 2 && Dx != 0);
  for (int y = 0; y < height; ++y) {
    const T* r = src + y * srcStep;
    T* out = dst + y * dstStep;
    // Unrounded vertical sums of columns -2 .. w+2 of this row.
    int32_t v[21];
    if constexpr (kCentre)
      for (int c = -2; c < w + 3; ++c) v[c + 2] = tap6(r + c, srcStep);
    for (int x = 0; x < w; ++x) {
      const T* p = r + x;
      auto b = [&](int row) { return clipTo((tap6(p + row * srcStep, 1) + 16) >> 5, maxValue); };
      auto h = [&](int col) { return clipTo((tap6(p + col, srcStep) + 16) >> 5, maxValue); };
      auto j = [&] { return clipTo((tap6(v + x + 2, 1) + 512) >> 10, maxValue); };
      int32_t o;
      if constexpr (Dx == 0 && Dy == 0)
        o = p[0];
      else if constexpr (Dy == 0)
        o = Dx == 2 ? b(0) : avg(p[Dx == 3 ? 1 : 0], b(0));
      else if constexpr (Dx == 0)
        o = Dy == 2 ? h(0) : avg(p[Dy == 3 ? srcStep : 0], h(0));
      else if constexpr (Dx == 2 && Dy == 2)
        o = j();
      else if constexpr (Dx == 2)
        o = avg(b(Dy == 3 ? 1 : 0), j());
      else if constexpr (Dy == 2)
        o = avg(h(Dx == 3 ? 1 : 0), j());
      else
        o = avg(b(Dy == 3 ? 1 : 0), h(Dx == 3 ? 1 : 0));
      out[x] = static_cast<T>(o);
    }
  }
}
