// The values of the 5x5 derivative passes (deriv5x5_32f.h), each written
// once over V = float or __m128, with the grouping of its rounding steps.
#pragma once

#include "imgfilter/filter32f.h"

inline constexpr float kOwn32fFour = 4.0f;
inline constexpr float kOwn32fSix = 6.0f;
static_assert(std::bit_cast<uint32_t>(kOwn32fFour) == 0x40800000u);
static_assert(std::bit_cast<uint32_t>(kOwn32fSix) == 0x40C00000u);

// Taps x0 .. x4 left to right (row) or top to bottom (column).
template <class V>
QXV_INLINE V ownDiff5x5(V x0, V x1, V x3, V x4) {  // ((x1 - x3) + (x1 - x3)) + (x0 - x4)
  const V d = x1 - x3;
  return (d + d) + (x0 - x4);
}
template <class V>
QXV_INLINE V ownSecondDeriv5x5(V x0, V x2, V x4) {  // (x0 + x4) - (x2 + x2)
  return (x0 + x4) - (x2 + x2);
}
// The three groupings of 1 4 6 4 1.
template <class V>
QXV_INLINE V ownSmooth5x5A(V x0, V x1, V x2, V x3, V x4) {  // ((6 x2) + (x0 + x4)) + ((x1 + x3) 4)
  return ((x2 * kOwn32fSix) + (x0 + x4)) + ((x1 + x3) * kOwn32fFour);
}
template <class V>
QXV_INLINE V ownSmooth5x5B(V x0, V x1, V x2, V x3, V x4) {  // (((x1 + x3) 4) + (x0 + x4)) + (6 x2)
  return (((x1 + x3) * kOwn32fFour) + (x0 + x4)) + (x2 * kOwn32fSix);
}
template <class V>
QXV_INLINE V ownSmooth5x5C(V x0, V x1, V x2, V x3, V x4) {  // (((x1 + x3) 4) + (6 x2)) + (x0 + x4)
  return (((x1 + x3) * kOwn32fFour) + (x2 * kOwn32fSix)) + (x0 + x4);
}

// Load paths of the [1 4 6 4 1] source row kernel, by source address.
enum class ownSmoothRowPath32f : uint8_t {
  At0or12,  // address 0 or 12 modulo 16: vector part A, tail C
  At8,      // 8 modulo 16: elements 4..7 of each eight-block B, the rest C
  Other,    // 4 modulo 16, or not a multiple of 4: C everywhere
};
QXV_INLINE ownSmoothRowPath32f ownSmoothRowPathOf32f(const void* src) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(src) & 15;
  return a == 0 || a == 12 ? ownSmoothRowPath32f::At0or12 : a == 8 ? ownSmoothRowPath32f::At8 : ownSmoothRowPath32f::Other;
}

template <ownSmoothRowPath32f Path, class V>
QXV_INLINE V ownSmooth5x5RowValue(ownPos32f pos, V b0, V b1, V b2, V b3, V b4) {
  if (Path == ownSmoothRowPath32f::At0or12 && pos != ownPos32f::Tail) return ownSmooth5x5A(b0, b1, b2, b3, b4);
  if (Path == ownSmoothRowPath32f::At8 && pos == ownPos32f::Block8Hi) return ownSmooth5x5B(b0, b1, b2, b3, b4);
  return ownSmooth5x5C(b0, b1, b2, b3, b4);
}

// [1 4 6 4 1] column kernel: an aligned destination takes C in the vector
// part and A in the tail; any other destination A everywhere.
template <bool DstAligned, class V>
QXV_INLINE V ownSmooth5x5ColumnValue(ownPos32f pos, V r0, V r1, V r2, V r3, V r4) {
  if (DstAligned && pos != ownPos32f::Tail) return ownSmooth5x5C(r0, r1, r2, r3, r4);
  return ownSmooth5x5A(r0, r1, r2, r3, r4);
}
