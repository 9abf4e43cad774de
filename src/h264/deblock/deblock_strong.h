// The strong-filter sums of one side of an edge, written once over the
// vector lane width (ownVecWrap16 for 8-bit samples widened to 16-bit lanes,
// ownVecWrap32 for 16-bit samples widened to 32-bit lanes). x3..x0 lie on
// the side being filtered (x0 next to the edge), y0 and y1 across it; the
// results are x0' = (x2 + 2x1 + 2x0 + 2y0 + y1 + 4) >> 3,
// x1' = (x2 + x1 + x0 + y0 + 2) >> 2 and x2' = (2x3 + 3x2 + x1 + x0 + y0 + 4) >> 3.
// Every sum is non-negative and fits its lane, so the arithmetic shifts of
// the policies are exact.
#pragma once

#include <tmmintrin.h>

#include "core/arith.h"

template <class P>
QXV_INLINE void ownDbStrongSums(__m128i x3, __m128i x2, __m128i x1, __m128i x0, __m128i y0, __m128i y1, __m128i two,
                                __m128i& n0, __m128i& n1, __m128i& n2) {
  const __m128i s = P::add(P::add(x1, x0), y0), four = P::add(two, two);
  n1 = P::template sra<2>(P::add(P::add(x2, s), two));
  n0 = P::template sra<3>(P::add(P::add(P::add(x2, y1), P::add(s, s)), four));
  const __m128i x3x2 = P::add(x3, x2);
  n2 = P::template sra<3>(P::add(P::add(P::add(x3x2, x3x2), P::add(x2, s)), four));
}
