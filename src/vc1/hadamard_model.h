// VC-1 8x8 Hadamard cost arithmetic over a saturating 16-bit policy
// (ownArithSat16 for the scalar model, ownVecSat16 for the kernels), and the
// one scalar model.
//
// Each row, then each column, goes through three butterfly stages, pairs at
// distance 1, 2 and 4, (a, b) -> (a + b, a - b), which leave the Hadamard
// coefficients in natural order. The cost of column v is
// ((|T0v| + |T1v|) + (|T2v| + |T3v|)) + ((|T4v| + |T5v|) + (|T6v| + |T7v|))
// with |t| = max(t, -t), every operation saturating; the eight column costs
// add exactly.
#pragma once

#include <cstdint>

#include "core/arith.h"
#include "core/block_model.h"
#include "core/common.h"
#include "h264/entropy/transform_arith.h"

template <class A>
QXV_INLINE void ownVc1Hadamard8(typename A::T x[8]) {
  for (int d = 1; d < 8; d <<= 1)
    for (int i = 0; i < 8; ++i)
      if (!(i & d)) ownHadamard2<A>(x[i], x[i + d]);
}

// The cost tree over the eight absolute values of a column.
template <class A>
QXV_INLINE typename A::T ownVc1ColumnCost(const typename A::T a[8]) {
  return A::add(A::add(A::add(a[0], a[1]), A::add(a[2], a[3])), A::add(A::add(a[4], a[5]), A::add(a[6], a[7])));
}

template <class T>
QXV_INLINE void ownVc1Hadamard8x8Model(const T* pSrc, int32_t srcStep, int16_t* pDst, uint32_t* pSum) {
  using A = ownArithSat16;
  int16_t b[8][8];
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) b[r][c] = static_cast<int16_t>(ownLoadSample<T>(ownRowPtr(pSrc, srcStep, r) + c));
    ownVc1Hadamard8<A>(b[r]);
  }
  uint32_t total = 0;
  for (int v = 0; v < 8; ++v) {
    int16_t col[8];
    for (int u = 0; u < 8; ++u) col[u] = b[u][v];
    ownVc1Hadamard8<A>(col);
    int16_t a[8];
    for (int u = 0; u < 8; ++u) {
      b[u][v] = col[u];
      a[u] = col[u] > A::sub(0, col[u]) ? col[u] : A::sub(0, col[u]);
    }
    total += static_cast<uint32_t>(ownVc1ColumnCost<A>(a));
  }
  for (int u = 0; u < 8; ++u)
    for (int v = 0; v < 8; ++v) ownStoreSample(pDst + 8 * u + v, b[u][v]);
  *pSum = total;
}
