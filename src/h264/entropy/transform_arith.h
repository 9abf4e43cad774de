// H.264 transform butterflies, each written once over an arithmetic policy
// (core/arith.h): the scalar twins and models instantiate them with the
// scalar policies, the SSSE3 kernels with the vector ones, so both evaluate
// every operation in the same grouping.
#pragma once

#include "core/arith.h"

// Four-point forward core transform of H.264, in place:
//   s0 = x0 + x3, s1 = x1 + x2, d0 = x0 - x3, d1 = x1 - x2
//   y0 = s0 + s1, y1 = (d0 + d0) + d1, y2 = s0 - s1, y3 = (d0 - d1) - d1
template <class A>
QXV_INLINE void ownFwd4(typename A::T& x0, typename A::T& x1, typename A::T& x2, typename A::T& x3) {
  const auto s0 = A::add(x0, x3), s1 = A::add(x1, x2);
  const auto d0 = A::sub(x0, x3), d1 = A::sub(x1, x2);
  x0 = A::add(s0, s1);
  x1 = A::add(A::add(d0, d0), d1);
  x2 = A::sub(s0, s1);
  x3 = A::sub(A::sub(d0, d1), d1);
}

// The 4x4 forward core transform of a block in raster order: each row, then
// each column, in the policy's arithmetic.
template <class A>
QXV_INLINE void ownFwd4x4(typename A::T b[16]) {
  for (int i = 0; i < 4; ++i) ownFwd4<A>(b[4 * i], b[4 * i + 1], b[4 * i + 2], b[4 * i + 3]);
  for (int j = 0; j < 4; ++j) ownFwd4<A>(b[j], b[4 + j], b[8 + j], b[12 + j]);
}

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

// The two groupings of the one-dimensional 8-point inverse transform (H.264
// 8.5.13.2), in place. They are the same sums in exact arithmetic and differ
// only where a partial sum saturates, so each is the contract of the exports
// that use it and neither may stand in for the other:
//   ownInv8            the 8x8 transform family (transform8x8.h:
//                      TransformLuma8x8InvAddPred and the 32-bit
//                      TransformInvAddPredLuma8x8). The four odd terms a1,
//                      a3, a5, a7 are each formed from three operations in O,
//                      every other sum in A. With O the wrapping counterpart
//                      of a saturating A, a block whose standard intermediate
//                      values all fit in A's width gives the exact result (the
//                      partial sums of an odd term may leave the range while
//                      the term itself does not), and every other sum still
//                      saturates.
//   ownInv8LevelScale  the caller-level-scale residual kernels
//                      (luma_residual.h), the Intra8x8 upper-half
//                      reconstruction and the High-depth residuals
//                      (high_residual_model.h): every sum in A, each odd term
//                      accumulated left to right as the standard writes it
//                      (e1 = ((d5 - d3) - d7) - (d7 >> 1), ...), so that
//                      with a saturating A each partial sum saturates where
//                      those exports' contract says.
template <class A, class O = A>
QXV_INLINE void ownInv8(typename A::T d[8]) {
  using T = typename A::T;
  const T a0 = A::add(d[0], d[4]), a4 = A::sub(d[0], d[4]);
  const T a2 = A::sub(A::template sra<1>(d[2]), d[6]), a6 = A::add(d[2], A::template sra<1>(d[6]));
  const T b0 = A::add(a0, a6), b2 = A::add(a4, a2), b4 = A::sub(a4, a2), b6 = A::sub(a0, a6);
  const T a1 = O::sub(O::sub(d[5], d[3]), O::add(O::template sra<1>(d[7]), d[7]));
  const T a3 = O::sub(O::add(d[7], d[1]), O::add(O::template sra<1>(d[3]), d[3]));
  const T a5 = O::add(O::sub(d[7], d[1]), O::add(O::template sra<1>(d[5]), d[5]));
  const T a7 = O::add(O::add(d[5], d[3]), O::add(O::template sra<1>(d[1]), d[1]));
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

template <class A>
QXV_INLINE void ownInv8LevelScale(typename A::T d[8]) {
  using T = typename A::T;
  const auto s1 = [](T v) { return A::template sra<1>(v); };
  const auto s2 = [](T v) { return A::template sra<2>(v); };
  const T e0 = A::add(d[0], d[4]);
  const T e1 = A::sub(A::sub(A::sub(d[5], d[3]), d[7]), s1(d[7]));
  const T e2 = A::sub(d[0], d[4]);
  const T e3 = A::sub(A::sub(A::add(d[1], d[7]), d[3]), s1(d[3]));
  const T e4 = A::sub(s1(d[2]), d[6]);
  const T e5 = A::add(A::add(A::sub(d[7], d[1]), d[5]), s1(d[5]));
  const T e6 = A::add(d[2], s1(d[6]));
  const T e7 = A::add(A::add(A::add(d[5], d[3]), d[1]), s1(d[1]));
  const T f0 = A::add(e0, e6), f1 = A::add(e1, s2(e7)), f2 = A::add(e2, e4), f3 = A::add(e3, s2(e5));
  const T f4 = A::sub(e2, e4), f5 = A::sub(s2(e3), e5), f6 = A::sub(e0, e6), f7 = A::sub(e7, s2(e1));
  d[0] = A::add(f0, f7);
  d[1] = A::add(f2, f5);
  d[2] = A::add(f4, f3);
  d[3] = A::add(f6, f1);
  d[4] = A::sub(f6, f1);
  d[5] = A::sub(f4, f3);
  d[6] = A::sub(f2, f5);
  d[7] = A::sub(f0, f7);
}

// Scalar two-dimensional transform of a raster block: rows, then columns
// (O: the policy of the inverse's odd terms).
template <class A, bool Forward, class O = A>
QXV_INLINE void ownRowsThenColumns8x8(typename A::T b[64]) {
  using T = typename A::T;
  for (int v = 0; v < 8; ++v) Forward ? ownFwd8<A>(b + 8 * v) : ownInv8<A, O>(b + 8 * v);
  for (int u = 0; u < 8; ++u) {
    T c[8];
    for (int v = 0; v < 8; ++v) c[v] = b[8 * v + u];
    Forward ? ownFwd8<A>(c) : ownInv8<A, O>(c);
    for (int v = 0; v < 8; ++v) b[8 * v + u] = c[v];
  }
}

// ---------------------------------------------------------------------------
// Four-point inverse core transform of H.264:
//   e0 = x0 + x2, e1 = x0 - x2, e2 = (x1 >> 1) - x3, e3 = x1 + (x3 >> 1),
//   y0 = e0 + e3, y1 = e1 + e2, y2 = e1 - e2, y3 = e0 - e3.
// The e terms are formed in A, the outputs in W (A itself, or a wider
// policy whose T holds every value of A's T).
template <class A, class W = A>
QXV_INLINE void ownInv4(typename A::T x0, typename A::T x1, typename A::T x2, typename A::T x3, typename W::T& y0,
                        typename W::T& y1, typename W::T& y2, typename W::T& y3) {
  using TW = typename W::T;
  const TW e0 = TW(A::add(x0, x2)), e1 = TW(A::sub(x0, x2));
  const TW e2 = TW(A::sub(A::template sra<1>(x1), x3)), e3 = TW(A::add(x1, A::template sra<1>(x3)));
  y0 = W::add(e0, e3);
  y1 = W::add(e1, e2);
  y2 = W::sub(e1, e2);
  y3 = W::sub(e0, e3);
}

// The final rounding of the inverse transforms, (y + 32) >> 6: exact for a
// 16-bit y (formed in 32 bits), 32-bit wrap-around for a 32-bit one.
QXV_INLINE int16_t ownRound6(int16_t y) { return static_cast<int16_t>((int32_t{y} + 32) >> 6); }
QXV_INLINE int32_t ownRound6(int32_t y) { return ownAddWrap32(y, 32) >> 6; }

// The inverse 4x4 core transform of a raster block: each row in A, then
// each column with the e terms in A and the outputs in W, each output
// rounded by ownRound6. d and r may be the same block.
//   <ownArithSat16>                  every sum saturating to 16 bits, the
//                                    rounding exact
//   <ownArithWrap16, ownArithWrap32> 16-bit wrap-around, the last column sums
//                                    (and the rounding) at full width
//   <ownArithWrap32>                 32-bit wrap-around
// A block whose standard intermediate values all fit in 16 bits gives the
// standard's result in every form.
template <class A, class W = A>
QXV_INLINE void ownInvTransform4x4(const typename A::T* d, typename A::T* r) {
  using T = typename A::T;
  using TW = typename W::T;
  T g[16];
  for (int i = 0; i < 4; ++i) ownInv4<A>(d[4 * i], d[4 * i + 1], d[4 * i + 2], d[4 * i + 3], g[4 * i], g[4 * i + 1], g[4 * i + 2], g[4 * i + 3]);
  for (int j = 0; j < 4; ++j) {
    TW y[4];
    ownInv4<A, W>(g[j], g[4 + j], g[8 + j], g[12 + j], y[0], y[1], y[2], y[3]);
    for (int k = 0; k < 4; ++k) r[4 * k + j] = static_cast<T>(ownRound6(y[k]));
  }
}

// ---------------------------------------------------------------------------
// Hadamard butterflies of the DC transforms.

// Two points: (a, b) -> (a + b, a - b).
template <class A>
QXV_INLINE void ownHadamard2(typename A::T& a, typename A::T& b) {
  const auto s = A::add(a, b), d = A::sub(a, b);
  a = s;
  b = d;
}

// Four points, the rows of H4 = [[1, 1, 1, 1], [1, 1, -1, -1], [1, -1, -1, 1],
// [1, -1, 1, -1]]: a = x0 + x1, b = x0 - x1, c = x2 + x3, d = x2 - x3, then
// y0 = a + c, y1 = a - c, y2 = b - d, y3 = b + d.
template <class A>
QXV_INLINE void ownHadamard4(typename A::T& x0, typename A::T& x1, typename A::T& x2, typename A::T& x3) {
  const auto a = A::add(x0, x1), b = A::sub(x0, x1), c = A::add(x2, x3), d = A::sub(x2, x3);
  x0 = A::add(a, c);
  x1 = A::sub(a, c);
  x2 = A::sub(b, d);
  x3 = A::add(b, d);
}

// 2x2 Hadamard of c0 c1 / c2 c3 (f = H2 c H2), in place: the pairs (c0, c1)
// and (c2, c3), giving p0 p2 and p1 p3, then the pairs (p0, p1) and
// (p2, p3): f = (p0 + p1, p2 + p3, p0 - p1, p2 - p3).
template <class A>
QXV_INLINE void ownHadamard2x2(typename A::T b[4]) {
  auto p0 = b[0], p2 = b[1], p1 = b[2], p3 = b[3];
  ownHadamard2<A>(p0, p2);
  ownHadamard2<A>(p1, p3);
  ownHadamard2<A>(p0, p1);
  ownHadamard2<A>(p2, p3);
  b[0] = p0;
  b[1] = p2;
  b[2] = p1;
  b[3] = p3;
}

// 4x4 Hadamard of a raster block (f = H4 c H4), in place: each column (the
// vertical transform), then each row.
template <class A>
QXV_INLINE void ownHadamard4x4(typename A::T b[16]) {
  for (int j = 0; j < 4; ++j) ownHadamard4<A>(b[j], b[4 + j], b[8 + j], b[12 + j]);
  for (int i = 0; i < 4; ++i) ownHadamard4<A>(b[4 * i], b[4 * i + 1], b[4 * i + 2], b[4 * i + 3]);
}
