// Values of the float high-pass and sharpen centre-row kernels
// (hipass_32f.h), written once over V = float or __m128, and the scalar
// twins' walk.
#pragma once

#include "imgfilter/filter32f.h"

// The three filters: centre weight, taps per row, final scale.
struct ownHipass3x3_32f {
  static constexpr float kW = 9.0f;
  static constexpr int kTaps = 3;
  static constexpr bool kSharpen = false;
};
struct ownSharpen3x3_32f {
  static constexpr float kW = 17.0f;
  static constexpr int kTaps = 3;
  static constexpr bool kSharpen = true;
};
struct ownHipass5x5_32f {
  static constexpr float kW = 25.0f;
  static constexpr int kTaps = 5;
  static constexpr bool kSharpen = false;
};
static_assert(ownHipass3x3_32f::kW == 9 && ownSharpen3x3_32f::kW == 17 && ownHipass5x5_32f::kW == 25);

// 3x3, element-wise layouts (N = 1 or 3), wc = w c.
template <int N, class V>
QXV_INLINE V ownHipass3x3Value(ownPos32f pos, V wc, V b0, V b1, V b2) {
  if (N == 3 && pos == ownPos32f::Block8Lo) return (wc - (b0 + b1)) - b2;
  if (N == 3 && pos == ownPos32f::Block4) return wc - ((b0 + b1) + b2);
  return ((wc - b0) - b1) - b2;  // C1 everywhere; C3 eight-block elements 4..7 and the tail
}

// 3x3, four channels by pixel pairs; b1 + b2 of a first pixel is the
// b0 + b1 of the second.
template <bool Alpha, class V>
QXV_INLINE V ownHipass3x3Value(ownPair32f pair, V wc, V b0, V b1, V b2) {
  if (pair == ownPair32f::First) return Alpha ? (wc - b0) - (b1 + b2) : wc - ((b1 + b2) + b0);
  if (Alpha && pair == ownPair32f::Second) return (wc - (b0 + b1)) - b2;
  return wc - ((b0 + b1) + b2);
}

// 5x5 column-sum total s of the element-wise layouts.
template <int N, class V>
QXV_INLINE V ownHipass5x5Sum(ownPos32f pos, V b0, V b1, V b2, V b3, V b4) {
  if constexpr (N == 1) {
    if (pos != ownPos32f::Tail) return ((b0 + b4) + (b1 + b2)) + b3;
    return (((b0 + b1) + b2) + b3) + b4;
  } else {
    if (pos == ownPos32f::Block8Lo) return (((b0 + b2) + b1) + b3) + b4;
    if (pos == ownPos32f::Block8Hi) return (((b0 + b1) + b2) + b3) + b4;
    if (pos == ownPos32f::Block4) return (((b0 + b2) + b1) + b4) + b3;
    return (((b0 + b1) + b2) + b4) + b3;
  }
}

// Four channels: pixel 0 starts the running sum, each later pixel drops the
// previous pixel's b0 and adds its own b4.
template <class V>
QXV_INLINE V ownHipass5x5FirstSum(V b0, V b1, V b2, V b3, V b4) {
  return (((b0 + b1) + b2) + b3) + b4;
}
template <class V>
QXV_INLINE V ownHipass5x5NextSum(V s, V prevB0, V b4) {
  return (s - prevB0) + b4;
}

template <class F, class V>
QXV_INLINE V ownHipassFinish(V d) {
  if constexpr (F::kSharpen)
    return d * kOwn32fEighth;
  else
    return d;
}

template <class F, int N, bool Alpha>
void ownHipassScalar32f(const float* centre, const float* buf, float* dst, int32_t count) {
  auto wc = [&](int32_t i) { return ownLd32f(centre + i) * F::kW; };
  if constexpr (N == 4) {
    const int32_t pixels = count / 4;
    for (int c = 0; c < (Alpha ? 3 : 4); ++c) {
      float s = 0.0f;
      for (int32_t p = 0; p < pixels; ++p) {
        const int32_t i = 4 * p + c;
        float v;
        if constexpr (F::kTaps == 3) {
          v = ownHipass3x3Value<Alpha>(ownPairOf32f(p, pixels), wc(i), buf[i], buf[i + 4], buf[i + 8]);
        } else {
          s = p == 0 ? ownHipass5x5FirstSum(buf[i], buf[i + 4], buf[i + 8], buf[i + 12], buf[i + 16])
                     : ownHipass5x5NextSum(s, buf[i - 4], buf[i + 16]);
          v = wc(i) - s;
        }
        ownSt32f(dst + i, ownHipassFinish<F>(v));
      }
    }
  } else {
    for (int32_t i = 0; i < count; ++i) {
      const ownPos32f pos = ownPosOf32f(i, count);
      float v;
      if constexpr (F::kTaps == 3)
        v = ownHipass3x3Value<N>(pos, wc(i), buf[i], buf[i + N], buf[i + 2 * N]);
      else
        v = wc(i) - ownHipass5x5Sum<N>(pos, buf[i], buf[i + N], buf[i + 2 * N], buf[i + 3 * N], buf[i + 4 * N]);
      ownSt32f(dst + i, ownHipassFinish<F>(v));
    }
  }
}
