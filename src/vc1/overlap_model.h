// VC-1 overlap smoothing arithmetic over a saturating 16-bit policy with a
// low-16 multiply by 7 (ownOverlapScalar here; the kernels' lane policy adds
// the same to ownVecSat16), and the scalar model of the kernels.
#pragma once

#include <cstdint>

#include "core/arith.h"
#include "core/block_model.h"
#include "core/common.h"

struct ownOverlapScalar : ownArithSat16 {
  static QXV_INLINE T mul7(T x) { return ownMulWrap16(x, 7); }
};

// Which kernel's order of terms: the horizontal or the vertical one.
enum class ownOverlapEdge { Hor, Ver };

// The 7x form: y from x, R (r) and R' (r1).
template <class A, ownOverlapEdge E>
QXV_INLINE void ownVc1Overlap7x(const typename A::T x[4], typename A::T r, typename A::T r1, typename A::T y[4]) {
  y[0] = A::template sra<3>(A::add(A::add(A::mul7(x[0]), x[3]), r));
  if constexpr (E == ownOverlapEdge::Hor)
    y[1] = A::template sra<3>(A::add(A::add(A::sub(A::add(A::mul7(x[1]), x[3]), x[0]), x[2]), r1));
  else
    y[1] = A::template sra<3>(A::add(A::add(A::add(A::sub(A::mul7(x[1]), x[0]), r1), x[3]), x[2]));
  y[2] = A::template sra<3>(A::add(A::sub(A::add(A::add(A::mul7(x[2]), x[1]), x[0]), x[3]), r));
  y[3] = A::template sra<3>(A::add(A::add(A::mul7(x[3]), x[0]), r1));
}

// The difference form: d = x3 - x0; e = (x2 + d) - x1 (horizontal) or
// (x2 - x1) + d (vertical).
template <class A, ownOverlapEdge E>
QXV_INLINE void ownVc1OverlapDiff(const typename A::T x[4], typename A::T r, typename A::T r1, typename A::T y[4]) {
  const typename A::T d = A::sub(x[3], x[0]);
  const typename A::T e = E == ownOverlapEdge::Hor ? A::sub(A::add(x[2], d), x[1]) : A::add(A::sub(x[2], x[1]), d);
  y[0] = A::add(x[0], A::template sra<3>(A::add(d, r)));
  y[1] = A::add(x[1], A::template sra<3>(A::add(e, r1)));
  y[2] = A::add(x[2], A::template sra<3>(A::sub(r, e)));
  y[3] = A::add(x[3], A::template sra<3>(A::sub(r1, d)));
}

// R of line i of a vertical kernel in rounding mode m.
QXV_INLINE int16_t ownVc1OverlapRounding(int32_t m, int i) {
  return static_cast<int16_t>(m == 1 ? 3 : (m == 2 ? 4 : 4 - (i & 1)));
}

// Horizontal edge of one plane: 8 columns; destination bytes at dst +
// Pitch c in rows -2..+1.
template <bool Diff, int Pitch>
QXV_INLINE void ownVc1OverlapHorModel(const int16_t* up, int32_t upStep, const int16_t* lo, int32_t loStep,
                                      uint8_t* dst, int32_t dstStep) {
  using A = ownOverlapScalar;
  for (int c = 0; c < 8; ++c) {
    const int16_t x[4] = {ownLoadSample<int16_t>(up + c), ownLoadSample<int16_t>(ownRowPtr(up, upStep, 1) + c),
                          ownLoadSample<int16_t>(lo + c), ownLoadSample<int16_t>(ownRowPtr(lo, loStep, 1) + c)};
    const int16_t r = static_cast<int16_t>(4 - (c & 1)), r1 = static_cast<int16_t>(7 - r);
    int16_t y[4];
    if constexpr (Diff)
      ownVc1OverlapDiff<A, ownOverlapEdge::Hor>(x, r, r1, y);
    else
      ownVc1Overlap7x<A, ownOverlapEdge::Hor>(x, r, r1, y);
    for (int k = 0; k < 4; ++k) ownRowPtr(dst, dstStep, k - 2)[Pitch * c] = ownClampU8(y[k]);
  }
}

// Vertical edge of one plane: 8 rows; destination bytes at dst + Pitch (k -
// 2) for y_k; the y stored back over x0..x3.
template <bool Diff, int Pitch>
QXV_INLINE void ownVc1OverlapVerModel(int16_t* left, int32_t leftStep, int16_t* right, int32_t rightStep,
                                      uint8_t* dst, int32_t dstStep, int32_t mode) {
  using A = ownOverlapScalar;
  for (int i = 0; i < 8; ++i) {
    int16_t* l = ownRowPtr(left, leftStep, i);
    int16_t* rt = ownRowPtr(right, rightStep, i);
    const int16_t x[4] = {ownLoadSample<int16_t>(l), ownLoadSample<int16_t>(l + 1), ownLoadSample<int16_t>(rt),
                          ownLoadSample<int16_t>(rt + 1)};
    const int16_t r = ownVc1OverlapRounding(mode, i), r1 = static_cast<int16_t>(7 - r);
    int16_t y[4];
    if constexpr (Diff)
      ownVc1OverlapDiff<A, ownOverlapEdge::Ver>(x, r, r1, y);
    else
      ownVc1Overlap7x<A, ownOverlapEdge::Ver>(x, r, r1, y);
    ownStoreSample(l, y[0]);
    ownStoreSample(l + 1, y[1]);
    ownStoreSample(rt, y[2]);
    ownStoreSample(rt + 1, y[3]);
    for (int k = 0; k < 4; ++k) ownRowPtr(dst, dstStep, i)[Pitch * (k - 2)] = ownClampU8(y[k]);
  }
}
