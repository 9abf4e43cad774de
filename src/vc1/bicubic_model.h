// VC-1 bicubic arithmetic: the taps, shifts and rounding terms, and the one
// scalar model of the nine kernels.
//
// Taps of fraction p (1..3) apply to the samples at offsets -1, 0, +1, +2:
// p 1 (-4, 53, 18, -3), p 2 (-1, 9, 9, -1), p 3 (-3, 18, 53, -4); the 1-D
// shift is 6 for p 1 and 3, 4 for p 2.
//   vertical:   clamp((sum + 2^(s-1) - 1 + R) >> s)
//   horizontal: clamp((sum + 2^(s-1) - R) >> s)
//   2-D:        V = (vertical sum + 2^(s1-1) - 1 + R) >> s1, s1 = sV + sH - 7
//               (signed 16-bit, unclamped, -255..2295), then
//               clamp((horizontal sum of V + 64 - R) >> 7) in 32 bits.
// Shifts of negative sums are arithmetic.
#pragma once

#include <cstdint>

#include "core/arith.h"
#include "core/common.h"

struct ownBicubicFilterVC1 {
  int8_t t[4];
  uint8_t shift;
};

// Indexed by the fraction; entry 0 is unused.
inline constexpr ownBicubicFilterVC1 BicubicTaps_VC1[4] = {
    {{0, 0, 0, 0}, 0}, {{-4, 53, 18, -3}, 6}, {{-1, 9, 9, -1}, 4}, {{-3, 18, 53, -4}, 6}};

// The rounding terms and shifts of one call: vertical (1-D or first pass)
// and horizontal (1-D or second pass).
struct ownBicubicRoundVC1 {
  int vRound, vShift, hRound, hShift;
};

// dx 0: vertical only; dy 0: horizontal only; both non-zero: 2-D.
constexpr ownBicubicRoundVC1 ownBicubicRoundingVC1(int dx, int dy, int r) {
  if (dx == 0) {
    const int s = BicubicTaps_VC1[dy].shift;
    return {(1 << (s - 1)) - 1 + r, s, 0, 0};
  }
  if (dy == 0) {
    const int s = BicubicTaps_VC1[dx].shift;
    return {0, 0, (1 << (s - 1)) - r, s};
  }
  const int s1 = BicubicTaps_VC1[dx].shift + BicubicTaps_VC1[dy].shift - 7;
  return {(1 << (s1 - 1)) - 1 + r, s1, 64 - r, 7};
}

// The filter over four values a distance `stride` apart around p (p[-1],
// p[0], p[1], p[2] in that unit).
template <class T>
QXV_INLINE int ownBicubicSum(const ownBicubicFilterVC1& f, const T* p, ptrdiff_t stride) {
  return f.t[0] * p[-stride] + f.t[1] * p[0] + f.t[2] * p[stride] + f.t[3] * p[2 * stride];
}

// One W x H block; dx 0 or dy 0 select the 1-D kernels. Reads exactly the
// footprint of the selected kernel.
template <int W, int H>
QXV_INLINE void ownBicubicModelVC1(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int dx,
                                   int dy, int r) {
  const ownBicubicRoundVC1 k = ownBicubicRoundingVC1(dx, dy, r);
  for (int y = 0; y < H; ++y) {
    const uint8_t* s = ownRowPtr(pSrc, srcStep, y);
    uint8_t* d = ownRowPtr(pDst, dstStep, y);
    if (dy == 0) {
      for (int x = 0; x < W; ++x) d[x] = ownClampU8((ownBicubicSum(BicubicTaps_VC1[dx], s + x, 1) + k.hRound) >> k.hShift);
      continue;
    }
    // Vertical sums of columns -1..W+1 (0..W-1 for the vertical kernels).
    int16_t v[W + 3];
    const int lo = dx ? -1 : 0, hi = dx ? W + 1 : W - 1;
    for (int c = lo; c <= hi; ++c)
      v[c + 1] = static_cast<int16_t>((ownBicubicSum(BicubicTaps_VC1[dy], s + c, srcStep) + k.vRound) >> k.vShift);
    for (int x = 0; x < W; ++x)
      d[x] = dx ? ownClampU8((ownBicubicSum<int16_t>(BicubicTaps_VC1[dx], v + x + 1, 1) + k.hRound) >> k.hShift)
                : ownClampU8(v[x + 1]);
  }
}
