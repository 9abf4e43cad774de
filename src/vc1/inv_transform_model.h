// VC-1 inverse transform arithmetic, written once over a lane policy, and
// the one scalar model of every inverse path.
//
// A lane policy P supplies
//   T16, T32                 one (scalar) or eight (vector) 16- and 32-bit values
//   madd<ca, cb>(a, b)       a*ca + b*cb, exact in 32 bits
//   add, sub                 on T32, exact (no sum here leaves 32 bits)
//   add16, sub16             on T16, modulo 2^16
//   pack<R, S>(v)            sat16((v + R) >> S), arithmetic shift
// The one-dimensional transforms below are evaluated in the same grouping
// for every policy, so the scalar model and the SSSE3 kernels agree bit for
// bit on every input.
//
// Row pass (W points):    E[n] = sat16((sum_k D[k] T[k][n] + 4) >> 3), exact sum.
// Column pass (H points): the sum and difference of inputs 0 and H/2 wrap at
//                         16 bits, every other sum is exact; outputs
//                         (sum + 64) >> 7, the lower half of an 8-point
//                         column (sum + 65) >> 7. The results always fit in
//                         16 bits, so the saturation of pack never acts.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/arith.h"
#include "core/block_model.h"
#include "core/common.h"

// Scalar lanes: one value per T16 and T32.
struct ownVc1ScalarLanes {
  using T16 = int16_t;
  using T32 = int32_t;
  template <int CA, int CB>
  static QXV_INLINE T32 madd(T16 a, T16 b) {
    return CA * int32_t{a} + CB * int32_t{b};
  }
  static QXV_INLINE T32 add(T32 a, T32 b) { return a + b; }
  static QXV_INLINE T32 sub(T32 a, T32 b) { return a - b; }
  static QXV_INLINE T16 add16(T16 a, T16 b) { return ownArithWrap16::add(a, b); }
  static QXV_INLINE T16 sub16(T16 a, T16 b) { return ownArithWrap16::sub(a, b); }
  template <int R, int S>
  static QXV_INLINE T16 pack(T32 v) {
    return ownSat16((v + R) >> S);
  }
};

// Four-point pass. Row: x are the coefficients of one row; Column: x are
// the row-pass results of one column.
template <class P, bool Column>
QXV_INLINE void ownVc1Inv4(const typename P::T16 x[4], typename P::T16 y[4]) {
  using T32 = typename P::T32;
  T32 e0, e1;
  if constexpr (Column) {
    const auto s = P::add16(x[0], x[2]), d = P::sub16(x[0], x[2]);
    e0 = P::template madd<17, 0>(s, s);
    e1 = P::template madd<17, 0>(d, d);
  } else {
    e0 = P::template madd<17, 17>(x[0], x[2]);
    e1 = P::template madd<17, -17>(x[0], x[2]);
  }
  const T32 o0 = P::template madd<22, 10>(x[1], x[3]);
  const T32 o1 = P::template madd<10, -22>(x[1], x[3]);
  constexpr int R = Column ? 64 : 4, S = Column ? 7 : 3;
  y[0] = P::template pack<R, S>(P::add(e0, o0));
  y[1] = P::template pack<R, S>(P::add(e1, o1));
  y[2] = P::template pack<R, S>(P::sub(e1, o1));
  y[3] = P::template pack<R, S>(P::sub(e0, o0));
}

// Eight-point pass, as the four-point one.
template <class P, bool Column>
QXV_INLINE void ownVc1Inv8(const typename P::T16 x[8], typename P::T16 y[8]) {
  using T32 = typename P::T32;
  T32 a, b;
  if constexpr (Column) {
    const auto s = P::add16(x[0], x[4]), d = P::sub16(x[0], x[4]);
    a = P::template madd<12, 0>(s, s);
    b = P::template madd<12, 0>(d, d);
  } else {
    a = P::template madd<12, 12>(x[0], x[4]);
    b = P::template madd<12, -12>(x[0], x[4]);
  }
  const T32 q0 = P::template madd<16, 6>(x[2], x[6]), q1 = P::template madd<6, -16>(x[2], x[6]);
  const T32 e[4] = {P::add(a, q0), P::add(b, q1), P::sub(b, q1), P::sub(a, q0)};
  const T32 o[4] = {P::add(P::template madd<16, 15>(x[1], x[3]), P::template madd<9, 4>(x[5], x[7])),
                    P::add(P::template madd<15, -4>(x[1], x[3]), P::template madd<-16, -9>(x[5], x[7])),
                    P::add(P::template madd<9, -16>(x[1], x[3]), P::template madd<4, 15>(x[5], x[7])),
                    P::add(P::template madd<4, -9>(x[1], x[3]), P::template madd<15, -16>(x[5], x[7]))};
  constexpr int R = Column ? 64 : 4, RL = Column ? 65 : 4, S = Column ? 7 : 3;
  for (int m = 0; m < 4; ++m) {
    y[m] = P::template pack<R, S>(P::add(e[m], o[m]));
    y[7 - m] = P::template pack<RL, S>(P::sub(e[m], o[m]));
  }
}

template <class P, int N, bool Column>
QXV_INLINE void ownVc1Inv(const typename P::T16 x[N], typename P::T16 y[N]) {
  static_assert(N == 4 || N == 8);
  if constexpr (N == 4)
    ownVc1Inv4<P, Column>(x, y);
  else
    ownVc1Inv8<P, Column>(x, y);
}

// The scalar model of a W x H inverse path that reads the first RW
// coefficients of rows 0..RH-1 (the rest taken as zero) and writes all
// W x H residuals: rows first, then columns. Every coefficient is read
// before any residual is written, so pSrc may equal pDst. Elements are moved
// with memcpy (odd byte steps leave them unaligned).
template <int W, int H, int RW, int RH>
QXV_INLINE void ownVc1InvTransformModel(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep) {
  using P = ownVc1ScalarLanes;
  int16_t e[H][W] = {};
  for (int r = 0; r < RH; ++r) {
    int16_t d[W] = {};
    for (int k = 0; k < RW; ++k) d[k] = ownLoadSample<int16_t>(ownRowPtr(pSrc, srcStep, r) + k);
    ownVc1Inv<P, W, false>(d, e[r]);
  }
  int16_t res[H][W];
  for (int n = 0; n < W; ++n) {
    int16_t c[H], y[H];
    for (int k = 0; k < H; ++k) c[k] = e[k][n];
    ownVc1Inv<P, H, true>(c, y);
    for (int m = 0; m < H; ++m) res[m][n] = y[m];
  }
  for (int m = 0; m < H; ++m)
    for (int n = 0; n < W; ++n) ownStoreSample(ownRowPtr(pDst, dstStep, m) + n, res[m][n]);
}

// The DC path's value: a = (CW x + 4) >> 3, v = (CH a + 64) >> 7 in 32 bits,
// a not clamped (C = 17 for 4 points, 12 for 8).
template <int W, int H>
QXV_INLINE int16_t ownVc1InvDCValue(int16_t x) {
  constexpr int32_t CW = W == 4 ? 17 : 12, CH = H == 4 ? 17 : 12;
  const int32_t a = (CW * int32_t{x} + 4) >> 3;
  return static_cast<int16_t>((CH * a + 64) >> 7);
}
