// The values of the 5x5 Laplace and Gauss passes (laplace_gauss5x5_32f.h),
// written once over V = float or __m128 with the grouping of each step.
#pragma once

#include "imgfilter/filter32f.h"

inline constexpr float kOwnLg3 = 3.0f, kOwnLg4 = 4.0f, kOwnLg7 = 7.0f, kOwnLg12 = 12.0f, kOwnLg20 = 20.0f,
                       kOwnLg31 = 31.0f, kOwnLg52 = 52.0f, kOwnLg127 = 127.0f;
static_assert(kOwnLg3 == 3 && kOwnLg4 == 4 && kOwnLg7 == 7 && kOwnLg12 == 12 && kOwnLg20 == 20 && kOwnLg31 == 31 &&
              kOwnLg52 == 52 && kOwnLg127 == 127);
// The single nearest to 1/571: within half a unit of its last place.
inline constexpr float kOwnGauss5x5Scale = 0x1.cb18a8p-10f;
static_assert(std::bit_cast<uint32_t>(kOwnGauss5x5Scale) == 0x3AE58C54u);
static_assert(static_cast<double>(kOwnGauss5x5Scale) - 1.0 / 571.0 <= 0x1p-34 &&
              1.0 / 571.0 - static_cast<double>(kOwnGauss5x5Scale) <= 0x1p-34);

// Gauss three-mask row values from a..e (the same in every layout).
template <class V>
QXV_INLINE void ownGauss5x5RowValues(V a, V b, V c, V d, V e, V& o0, V& o1, V& o2) {
  const V p = a + e, q = b + d;
  o0 = ((p + p) + (q * kOwnLg7)) + (c * kOwnLg12);
  o1 = ((p * kOwnLg7) + (q * kOwnLg31)) + (c * kOwnLg52);
  o2 = ((p * kOwnLg12) + (q * kOwnLg52)) + (c * kOwnLg127);
}

// Laplace three-mask row values; the centre weights 4 and 20 are grouped by
// layout (Channels 1, 3 or 4).
template <int Channels, class V>
QXV_INLINE void ownLaplace5x5RowValues(V a, V b, V c, V d, V e, V& o0, V& o1, V& o2) {
  const V p = a + e, q = b + d;
  const V z = V{} - p, u = q * kOwnLg3, t = c * kOwnLg3, m = z * kOwnLg3;
  o1 = m + (t + t);
  if constexpr (Channels == 1) {
    const V c4 = c * kOwnLg4;
    o0 = (z - u) - c4;
    o2 = (((t + t) + (t + t)) + (c4 + c4)) + ((u + u) + (z * kOwnLg4));
  } else if constexpr (Channels == 3) {
    const V tc = t + c;
    o0 = (z - u) - tc;
    o2 = ((m + z) + (u + u)) + (((t + t) + (t + t)) + (tc + tc));
  } else {
    o0 = ((z - u) - c) - t;
    o2 = ((m + z) + (u + u)) + (c * kOwnLg20);
  }
}

// Five-row sum.
template <class V>
QXV_INLINE V ownRing5Sum32f(V r0, V r1, V r2, V r3, V r4) {
  return (((r0 + r1) + r2) + r3) + r4;
}
