// The scalar loops of the 3x3 column-first filter passes, over an operation
// on one element; each family's model supplies the operations, and these
// loops make its scalar twins.
//
//   columnModel: buf[i] = Op::column(t, b) or Op::column(t, m, b) (with
//                kUsesMiddle) for the three rows from src on, 0 <= i < count;
//   rowModel:    dst[i] = Op::row(buf[i], buf[i + N], buf[i + 2N]);
//   centreModel: dst[i] = Op::row(centre[i], buf[i], buf[i + N], buf[i + 2N]);
// with Alpha (four channels) every element i with i mod 4 = 3 left as it is.
// A count of 0 or below touches nothing.
#pragma once

#include <cstdint>

#include "core/common.h"

namespace ownimgf {

// a - b in unsigned 16-bit arithmetic that stops at 0.
inline uint16_t subFloorU16(uint16_t a, uint16_t b) { return a > b ? static_cast<uint16_t>(a - b) : uint16_t{0}; }

template <class Op, class Src, class Buf>
inline void columnModel(const Src* src, Buf* buf, int32_t count, int32_t srcStep) {
  const Src* bot = ownRowPtr(src, srcStep, 2);
  for (int32_t i = 0; i < count; ++i) {
    if constexpr (Op::kUsesMiddle)
      buf[i] = Op::column(src[i], ownRowPtr(src, srcStep, 1)[i], bot[i]);
    else
      buf[i] = Op::column(src[i], bot[i]);
  }
}

template <class Op, int N, bool Alpha, class Buf, class Dst>
inline void rowModel(const Buf* buf, Dst* dst, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (!Alpha || i % 4 != 3) dst[i] = Op::row(buf[i], buf[i + N], buf[i + 2 * N]);
}

template <class Op, int N, bool Alpha, class C, class Buf, class Dst>
inline void centreModel(const C* centre, const Buf* buf, Dst* dst, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (!Alpha || i % 4 != 3) dst[i] = Op::row(centre[i], buf[i], buf[i + N], buf[i + 2 * N]);
}

}  // namespace ownimgf
