// The one scalar model of the AVS forward transform and quantisation, and
// the vertical pass over a 16-bit lane policy (shared with the kernel).
#pragma once

#include <cstdint>

#include "avs/dequant_transform_model.h"
#include "avs/transform_quant.h"
#include "core/arith.h"
#include "core/common.h"

// x: the eight rows (or one column's eight samples); y: rows of T X.
template <class A>
QXV_INLINE void ownAvsForwardVertical(const typename A::T x[8], typename A::T y[8]) {
  using T = typename A::T;
  // Even output rows depend only on the mirrored sums e, odd rows only on the differences a, which
  // halves the multiplications.
  T e[4], a[4];
  for (int i = 0; i < 4; ++i) {
    e[i] = A::add(x[i], x[7 - i]);
    a[i] = A::sub(x[i], x[7 - i]);
  }
  const T s03 = A::add(e[0], e[3]), s12 = A::add(e[1], e[2]), d03 = A::sub(e[0], e[3]), d12 = A::sub(e[1], e[2]);
  // The largest magnitude comes here: eight residuals of 255 give 8 * 2040 = 16320, well inside 16
  // bits.
  y[0] = A::template mul<8>(A::add(s03, s12));
  y[4] = A::template mul<8>(A::sub(s03, s12));
  y[2] = A::add(A::template mul<10>(d03), A::template mul<4>(d12));
  y[6] = A::sub(A::template mul<4>(d03), A::template mul<10>(d12));
  y[1] = A::add(A::add(A::template mul<10>(a[0]), A::template mul<9>(a[1])),
                A::add(A::template mul<6>(a[2]), A::template mul<2>(a[3])));
  y[3] = A::sub(A::sub(A::template mul<9>(a[0]), A::template mul<2>(a[1])),
                A::add(A::template mul<10>(a[2]), A::template mul<6>(a[3])));
  y[5] = A::add(A::sub(A::template mul<6>(a[0]), A::template mul<10>(a[1])),
                A::add(A::template mul<2>(a[2]), A::template mul<9>(a[3])));
  y[7] = A::sub(A::add(A::sub(A::template mul<2>(a[0]), A::template mul<6>(a[1])), A::template mul<9>(a[2])),
                A::template mul<10>(a[3]));
}

// One level from Z at (k, j).
QXV_INLINE int16_t ownAvsQuantLevel(int32_t z, int k, int j, uint32_t QP, int64_t rounding) {
  // Widened before negation, so the most negative 32-bit value also has a valid magnitude.
  const uint64_t a = static_cast<uint64_t>(z < 0 ? -int64_t(z) : int64_t(z));
  const uint64_t t = (a * QuantNormFwd_AVS[k & 3][j & 3]) >> 16;
  // Example: z = 512 at (0, 0) with QP 0 gives t = 256, and (256 * 16384 + 84560) >> 19 = 8 for
  // intra. Rounding acts on the magnitude and the sign returns afterwards, so z and -z give
  // opposite levels.
  const int64_t m = static_cast<int64_t>((t * QuantScaleFwd_AVS[QP] + static_cast<uint64_t>(rounding)) >> 19);
  return ownSat16(z < 0 ? -m : m);
}

QXV_INLINE void ownAvsTransformQuantModel(const int16_t* pSrc, int16_t* pDst, uint32_t* pNumCoeffs, uint32_t QP,
                                          int32_t isIntra) {
  int16_t y[8][8];
  for (int c = 0; c < 8; ++c) {
    int16_t x[8], col[8];
    for (int r = 0; r < 8; ++r) x[r] = pSrc[8 * r + c];
    ownAvsForwardVertical<ownAvsLane16>(x, col);
    // The first index is the vertical frequency, the second still a sample column.
    for (int k = 0; k < 8; ++k) y[k][c] = col[k];
  }
  int16_t out[64];
  uint32_t count = 0;
  for (int k = 0; k < 8; ++k)
    for (int j = 0; j < 8; ++j) {
      // Starting at 4 rounds the >> 3 applied after the sum.
      int32_t s = 4;
      for (int c = 0; c < 8; ++c) s += int32_t(TransformMatrix8x8_AVS[j][c]) * y[k][c];
      const int16_t l = ownAvsQuantLevel(s >> 3, k, j, QP, ownAvsQuantRounding(isIntra));
      out[8 * k + j] = l;
      // The count is the scan position of the last non-zero level, not how many there are: a lone
      // level at raster index 8 gives 3.
      if (l != 0 && ZigzagRank_AVS[8 * k + j] > count) count = ZigzagRank_AVS[8 * k + j];
    }
  for (int i = 0; i < 64; ++i) pDst[i] = out[i];
  *pNumCoeffs = count;
}
