// The one scalar model of the VC-1 forward transforms: exact 16 x 16-bit
// products summed with the rounding term modulo 2^32 (in unsigned
// arithmetic), then the arithmetic shift and the saturation to 16 bits.
#pragma once

#include <cstdint>

#include "core/arith.h"
#include "core/block_model.h"
#include "core/common.h"
#include "vc1/fwd_transform.h"

template <int N>
constexpr int16_t ownVc1ForwardBasis(int k, int n) {
  return N == 4 ? ForwardBasis4_VC1[k][n] : ForwardBasis8_VC1[k][n];
}

// Rounding and shift of the row (Column = false) and column passes.
template <int N, bool Column>
inline constexpr int kVc1FwdShift = (N == 4 ? 11 : 12) + (Column ? 8 : 0);

// sat16(wrap32(sum_n x[n * stride] F[k][n] + 2^(S-1)) >> S).
template <int N, bool Column>
QXV_INLINE int16_t ownVc1FwdPoint(const int16_t* x, int stride, int k) {
  constexpr int S = kVc1FwdShift<N, Column>;
  uint32_t acc = uint32_t{1} << (S - 1);
  for (int n = 0; n < N; ++n) acc += static_cast<uint32_t>(int32_t{x[n * stride]} * ownVc1ForwardBasis<N>(k, n));
  return ownSat16(static_cast<int32_t>(acc) >> S);
}

template <int W, int H>
QXV_INLINE void ownVc1FwdTransformModel(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep) {
  int16_t x[H][W], y[H][W];
  for (int i = 0; i < H; ++i)
    for (int n = 0; n < W; ++n) x[i][n] = ownLoadSample<int16_t>(ownRowPtr(pSrc, srcStep, i) + n);
  for (int i = 0; i < H; ++i)
    for (int k = 0; k < W; ++k) y[i][k] = ownVc1FwdPoint<W, false>(x[i], 1, k);
  for (int k = 0; k < H; ++k)
    for (int j = 0; j < W; ++j) ownStoreSample(ownRowPtr(pDst, dstStep, k) + j, ownVc1FwdPoint<H, true>(&y[0][j], W, k));
}
