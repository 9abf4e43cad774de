// Scalar arithmetic of the caller-level-scale residual kernels (see
// luma_residual.h), and the 8-point inverse butterfly written once over an
// arithmetic policy (ownArithSat16 for the scalar twins, ownVecSat16 for the
// SIMD kernels), so both evaluate the same grouping.
#pragma once

#include <cstdint>

#include "core/common.h"

// 4x4 (and DC) dequantisation: wrap16(wrap16((c * s + round) >> shift) <<
// lshift); round is taken as a 16-bit value, the product and sum are exact
// in 32 bits.
QXV_INLINE int16_t ownDequantLevel4x4(int16_t c, int16_t s, int32_t round, int32_t shift, int32_t lshift) {
  const int32_t v = int32_t{c} * s + static_cast<int16_t>(round);
  const uint16_t d = static_cast<uint16_t>(ownWrap16(v >> shift));
  return ownWrap16(static_cast<uint32_t>(d) << lshift);
}

// 8x8 dequantisation: with a rounding term the shifted product, else the
// product shifted left, each cut to 16 bits.
QXV_INLINE int16_t ownDequantLevel8x8(int16_t c, int16_t s, int32_t round, int32_t shift, int32_t lshift) {
  if (round != 0) return ownWrap16((int32_t{c} * s + static_cast<int16_t>(round)) >> shift);
  const uint16_t d = static_cast<uint16_t>(ownWrap16(int32_t{c} * s));
  return ownWrap16(static_cast<uint32_t>(d) << lshift);
}

// One-dimensional 8-point inverse transform (H.264 8.5.13.2) in place, in
// this order of operations (A supplies add, sub and the arithmetic shifts).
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
