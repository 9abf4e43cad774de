// Vector walk of the 3x3 float row kernels (row3x3_32f.h): C1 and C3 by
// groups of four (eight-blocks, one four-block) and a scalar tail, C4 and
// AC4 two pixels per step then one; taps from aligned buffer loads; the
// destination store follows its alignment, tested once.
#pragma once

#include "imgfilter/filter32f.h"
#include "imgfilter/row3x3_32f_model.h"

template <class Mask, int N, bool Alpha, bool DstAligned>
QXV_INLINE void ownRow3x3Body32f(const float* buf, float* dst, int32_t count) {
  auto vec = [&](int32_t i, auto where) {
    __m128 v = Mask::value(where, ownTapAligned32f<0>(buf, i), ownTapAligned32f<N>(buf, i),
                           ownTapAligned32f<2 * N>(buf, i));
    if constexpr (Alpha) v = ownKeepAlpha32f(v, _mm_loadu_ps(dst + i));
    ownStore32f<DstAligned>(dst + i, v);
  };
  if constexpr (N == 4) {
    ownWalkPairs32f(count / 4, [&](int32_t p, auto pair) { vec(4 * p, pair); });
  } else {
    ownWalk32f(count, vec, [&](int32_t i) {
      ownSt32f(dst + i, Mask::value(ownPos32f::Tail, buf[i], buf[i + N], buf[i + 2 * N]));
    });
  }
}

template <class Mask, int N, bool Alpha>
void ownRow3x3Vector32f(const float* buf, float* dst, int32_t count) {
  ownAlignedPath(ownIsAligned16(dst), [&](auto aligned) { ownRow3x3Body32f<Mask, N, Alpha, aligned>(buf, dst, count); });
}
