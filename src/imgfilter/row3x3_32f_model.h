// Values of the 3x3 float row kernels (row3x3_32f.h, and the one-channel
// derivative rows of deriv3x3_32f.h), written once over V = float or __m128,
// and the scalar twins' walk over a row.
#pragma once

#include "imgfilter/filter32f.h"

// A mask gives value(pos, L, M, R) for the element-wise layouts (C1, C3) and
// value(pair, L, M, R) for the pixel-paired ones (C4, AC4).
struct ownDiff3x3Row32f {
  template <class V, class P>
  static QXV_INLINE V value(P, V l, V, V r) {
    return l - r;
  }
};
struct ownSum3x3Row32f {
  template <class V>
  static QXV_INLINE V value(ownPos32f, V l, V m, V r) {
    return (l + m) + r;
  }
  template <class V>
  static QXV_INLINE V value(ownPair32f pair, V l, V m, V r) {
    if (pair == ownPair32f::First) return (m + r) + l;  // m + r is the next pixel's l + m
    if (pair == ownPair32f::Second) return (l + m) + r;
    return (l + r) + m;
  }
};
struct ownSmooth3x3Row32f {
  template <class V>
  static QXV_INLINE V value(ownPos32f pos, V l, V m, V r) {
    return pos != ownPos32f::Tail ? ((m + m) + l) + r : (l + r) + (m + m);
  }
  template <class V>
  static QXV_INLINE V value(ownPair32f, V l, V m, V r) {
    return (l + m) + (m + r);
  }
};
struct ownGauss3x3Row32f {
  template <class V, class P>
  static QXV_INLINE V value(P where, V l, V m, V r) {
    return ownSmooth3x3Row32f::value(where, l, m, r) * kOwn32fSixteenth;
  }
};

// One-channel rows of the derivative filters.
struct ownDeriv3x3Row32f {  // R - L
  template <class V, class P>
  static QXV_INLINE V value(P, V l, V, V r) {
    return r - l;
  }
};
struct ownScharr3x3Row32f {  // ((L + R) 3) + (10 M)
  template <class V, class P>
  static QXV_INLINE V value(P, V l, V m, V r) {
    return ((l + r) * kOwn32fThree) + (m * kOwn32fTen);
  }
};
struct ownSecondDeriv3x3Row32f {  // (L + R) - (M + M)
  template <class V, class P>
  static QXV_INLINE V value(P, V l, V m, V r) {
    return (l + r) - (m + m);
  }
};

// Scalar walk: N channels; Alpha keeps every fourth element (N = 4).
template <class Mask, int N, bool Alpha>
void ownRow3x3Scalar32f(const float* buf, float* dst, int32_t count) {
  if constexpr (N == 4) {
    const int32_t pixels = count / 4;
    for (int32_t p = 0; p < pixels; ++p)
      for (int c = 0; c < (Alpha ? 3 : 4); ++c) {
        const int32_t i = 4 * p + c;
        ownSt32f(dst + i, Mask::value(ownPairOf32f(p, pixels), buf[i], buf[i + 4], buf[i + 8]));
      }
  } else {
    for (int32_t i = 0; i < count; ++i)
      ownSt32f(dst + i, Mask::value(ownPosOf32f(i, count), buf[i], buf[i + N], buf[i + 2 * N]));
  }
}
