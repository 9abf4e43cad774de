// H.264 transform butterflies, each written once over an arithmetic policy
// (see forward4x4_arith.h): the scalar twins instantiate them with the
// scalar policies, the SSSE3 kernels with the vector ones, so both evaluate
// every operation in the same grouping.
#pragma once

#include "core/common.h"
#include "h264/entropy/forward4x4_arith.h"

// One-dimensional forward transform, in place.
template <class A>
QXV_INLINE void ownFwd8(typename A::T p[8]) {
  using T = typename A::T;
  const T a0 = A::add(p[0], p[7]), a1 = A::add(p[1], p[6]), a2 = A::add(p[2], p[5]), a3 = A::add(p[3], p[4]);
  const T a4 = A::sub(p[0], p[7]), a5 = A::sub(p[1], p[6]), a6 = A::sub(p[2], p[5]), a7 = A::sub(p[3], p[4]);
  const T b0 = A::add(a0, a3), b1 = A::add(a1, a2), b2 = A::sub(a0, a3), b3 = A::sub(a1, a2);
  const T b4 = A::add(A::add(a5, a6), A::add(A::template sra<1>(a4), a4));
  const T b5 = A::sub(A::sub(a4, a7), A::add(A::template sra<1>(a6), a6));
  const T b6 = A::sub(A::add(a4, a7), A::add(A::template sra<1>(a5), a5));
  const T b7 = A::add(A::sub(a5, a6), A::add(A::template sra<1>(a7), a7));
  p[0] = A::add(b0, b1);
  p[1] = A::add(b4, A::template sra<2>(b7));
  p[2] = A::add(b2, A::template sra<1>(b3));
  p[3] = A::add(b5, A::template sra<2>(b6));
  p[4] = A::sub(b0, b1);
  p[5] = A::sub(b6, A::template sra<2>(b5));
  p[6] = A::sub(A::template sra<1>(b2), b3);
  p[7] = A::sub(A::template sra<2>(b4), b7);
}

// One-dimensional inverse transform (H.264 8.5.13.2), in place.
template <class A>
QXV_INLINE void ownInv8(typename A::T d[8]) {
  using T = typename A::T;
  const T a0 = A::add(d[0], d[4]), a4 = A::sub(d[0], d[4]);
  const T a2 = A::sub(A::template sra<1>(d[2]), d[6]), a6 = A::add(d[2], A::template sra<1>(d[6]));
  const T b0 = A::add(a0, a6), b2 = A::add(a4, a2), b4 = A::sub(a4, a2), b6 = A::sub(a0, a6);
  const T a1 = A::sub(A::sub(d[5], d[3]), A::add(A::template sra<1>(d[7]), d[7]));
  const T a3 = A::sub(A::add(d[7], d[1]), A::add(A::template sra<1>(d[3]), d[3]));
  const T a5 = A::add(A::sub(d[7], d[1]), A::add(A::template sra<1>(d[5]), d[5]));
  const T a7 = A::add(A::add(d[5], d[3]), A::add(A::template sra<1>(d[1]), d[1]));
  const T b1 = A::add(a1, A::template sra<2>(a7)), b7 = A::sub(a7, A::template sra<2>(a1));
  const T b3 = A::add(a3, A::template sra<2>(a5)), b5 = A::sub(A::template sra<2>(a3), a5);
  d[0] = A::add(b0, b7);
  d[1] = A::add(b2, b5);
  d[2] = A::add(b4, b3);
  d[3] = A::add(b6, b1);
  d[4] = A::sub(b6, b1);
  d[5] = A::sub(b4, b3);
  d[6] = A::sub(b2, b5);
  d[7] = A::sub(b0, b7);
}

// Scalar two-dimensional transform of a raster block: rows, then columns.
template <class A, bool Forward>
QXV_INLINE void ownRowsThenColumns8x8(typename A::T b[64]) {
  using T = typename A::T;
  for (int v = 0; v < 8; ++v) Forward ? ownFwd8<A>(b + 8 * v) : ownInv8<A>(b + 8 * v);
  for (int u = 0; u < 8; ++u) {
    T c[8];
    for (int v = 0; v < 8; ++v) c[v] = b[8 * v + u];
    Forward ? ownFwd8<A>(c) : ownInv8<A>(c);
    for (int v = 0; v < 8; ++v) b[8 * v + u] = c[v];
  }
}
