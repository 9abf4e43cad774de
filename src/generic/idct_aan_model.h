// The one scalar model of the inverse 8x8 DCT of transposed blocks: the
// one-dimensional transform T8 over ownArithWrap32, the two passes, the
// clamps and the DC fill value.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/common.h"

// 65536 x cos(k pi / 16), truncated toward zero.
inline constexpr int32_t DctCosTable_Q16[8] = {65536, 64276, 60547, 54491, 46340, 36409, 25079, 12785};

// T8(x; r, s): y_k = (e_k +- o_k + r) >> s, every product and sum modulo 2^32.
// With Corner, x4..x7 are taken as 0.
template <bool Corner, int S>
QXV_INLINE void ownIdctAanT8(const int32_t* x, int32_t r, int32_t* y) {
  using P = ownArithWrap32;
  const int32_t* C = DctCosTable_Q16;
  const int32_t x0 = x[0], x1 = x[1], x2 = x[2], x3 = x[3];
  const int32_t x4 = Corner ? 0 : x[4], x5 = Corner ? 0 : x[5], x6 = Corner ? 0 : x[6], x7 = Corner ? 0 : x[7];
  auto m = ownMulWrap32;
  const int32_t a0 = m(P::add(x0, x4), C[4]), a1 = m(P::sub(x0, x4), C[4]);
  const int32_t b0 = P::add(m(x2, C[2]), m(x6, C[6])), b1 = P::sub(m(x2, C[6]), m(x6, C[2]));
  const int32_t e[4] = {P::add(a0, b0), P::add(a1, b1), P::sub(a1, b1), P::sub(a0, b0)};
  const int32_t o[4] = {
      P::add(P::add(m(x1, C[1]), m(x3, C[3])), P::add(m(x5, C[5]), m(x7, C[7]))),
      P::sub(P::sub(m(x1, C[3]), m(x3, C[7])), P::add(m(x5, C[1]), m(x7, C[5]))),
      P::add(P::sub(m(x1, C[5]), m(x3, C[1])), P::add(m(x5, C[7]), m(x7, C[3]))),
      P::sub(P::add(P::sub(m(x1, C[7]), m(x3, C[5])), m(x5, C[3])), m(x7, C[1])),
  };
  for (int k = 0; k < 4; ++k) {
    y[k] = P::sra<S>(P::add(P::add(e[k], o[k]), r));
    y[7 - k] = P::sra<S>(P::add(P::sub(e[k], o[k]), r));
  }
}

// Output clamps: 0..255 for 8-bit, -256..255 for 16-bit output.
template <class Out>
QXV_INLINE Out ownIdctAanClamp(int32_t v) {
  if constexpr (std::is_same_v<Out, uint8_t>)
    return ownClampU8(v);
  else
    return static_cast<int16_t>(v < -256 ? -256 : (v > 255 ? 255 : v));
}

// The DC fill value: pSrc[0] / 8 truncated toward zero, clamped.
template <class Out>
QXV_INLINE Out ownIdctAanDcValue(int16_t dc) {
  return ownIdctAanClamp<Out>(dc / 8);
}

// Stores value v as element i of a row (rows of 16-bit output may start at
// any byte: the step is a byte count).
template <class Out>
QXV_INLINE void ownIdctAanPut(Out* row, int i, Out v) {
  std::memcpy(row + i, &v, sizeof(Out));
}

// The whole transform of one block into rows dstStep bytes apart, values
// `Stride` elements apart.
template <bool Corner, class Out, int Stride>
void ownIdctAanModel(const int16_t* pSrc, Out* pDst, int32_t dstStep) {
  constexpr int n = Corner ? 4 : 8;
  int32_t T[8][8] = {};
  for (int b = 0; b < n; ++b) {
    int32_t x[8] = {};
    for (int k = 0; k < n; ++k) x[k] = pSrc[8 * k + b];
    ownIdctAanT8<Corner, 16>(x, 32768, T[b]);
  }
  for (int i = 0; i < 8; ++i) {
    int32_t x[8], y[8];
    for (int b = 0; b < 8; ++b) x[b] = T[b][i];
    ownIdctAanT8<Corner, 18>(x, 163840, y);
    for (int k = 0; k < 8; ++k) ownIdctAanPut(ownRowPtr(pDst, dstStep, k), i * Stride, ownIdctAanClamp<Out>(y[k]));
  }
}
