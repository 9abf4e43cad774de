#include "support/boxfilter_ref.h"

#include <cmath>

namespace qxvtest::boxref {

int64_t roundDiv(int64_t s, int64_t n) {
  // floor((2s + n) / 2n)
  const int64_t num = 2 * s + n, den = 2 * n;
  int64_t q = num / den;
  if ((num % den != 0) && (num < 0)) --q;
  return q;
}

float randomFloat(Rng& rng) {
  switch (rng.range(0, 5)) {
    case 0: return 0.0f;
    case 1: return static_cast<float>(rng.range(-300, 300));
    case 2: return std::ldexp(static_cast<float>(rng.range(-(1 << 23), 1 << 23)), static_cast<int>(rng.range(-40, 40)));
    default: return static_cast<float>(rng.range(-1000000, 1000000)) / 997.0f;
  }
}

float gaussColumn32f(float r0, float r1, float r2) { return (r0 + r2) + (r1 + r1); }

}  // namespace qxvtest::boxref

namespace qxvtest::boxref {

namespace {
const float kNinth = 1.0f / 9.0f;
const float kTwentyFifth = 1.0f / 25.0f;
}  // namespace

void row32fRef(int taps, int ch, const float* b, float* dst, int count) {
  auto c = [&](int i, int k) { return b[i + k * ch]; };
  if (taps == 3 && ch != 4) {
    for (int i = 0; i < count; ++i) dst[i] = ((c(i, 0) + c(i, 1)) + c(i, 2)) * kNinth;
  } else if (taps == 3) {
    const int pixels = count / 4;
    for (int p = 0; p < pixels; ++p)
      for (int j = 0; j < 3; ++j) {
        const int i = 4 * p + j;
        const bool lastOfOdd = (pixels % 2 == 1) && p == pixels - 1;
        float s;
        if (lastOfOdd)
          s = (c(i, 0) + c(i, 2)) + c(i, 1);
        else if (p % 2 == 0)
          s = c(i, 0) + (c(i, 1) + c(i, 2));
        else
          s = (c(i, 0) + c(i, 1)) + c(i, 2);
        dst[i] = s * kNinth;
      }
  } else if (ch == 1) {
    const int vec = count / 4 * 4;
    for (int i = 0; i < count; ++i) {
      const float s = i < vec ? ((c(i, 0) + c(i, 4)) + (c(i, 1) + c(i, 2))) + c(i, 3)
                              : (((c(i, 0) + c(i, 1)) + c(i, 2)) + c(i, 3)) + c(i, 4);
      dst[i] = s * kTwentyFifth;
    }
  } else if (ch == 3) {
    const int groups = count / 8;
    for (int i = 0; i < count; ++i) {
      const int g = i / 8, pos = i % 8;
      float s;
      if (g < groups)
        s = pos < 4 ? (((c(i, 0) + c(i, 2)) + c(i, 1)) + c(i, 3)) + c(i, 4)
                    : (((c(i, 0) + c(i, 1)) + c(i, 2)) + c(i, 3)) + c(i, 4);
      else
        s = pos < 4 ? (((c(i, 0) + c(i, 2)) + c(i, 1)) + c(i, 4)) + c(i, 3)
                    : (((c(i, 0) + c(i, 1)) + c(i, 2)) + c(i, 4)) + c(i, 3);
      dst[i] = s * kTwentyFifth;
    }
  } else {
    const int pixels = count / 4;
    for (int j = 0; j < 3; ++j) {
      auto p = [&](int x) { return b[4 * x + j]; };
      float s = ((p(0) + p(1)) + p(2)) + p(3);
      for (int x = 0; x < pixels; ++x) {
        s += p(x + 4);
        dst[4 * x + j] = s * kTwentyFifth;
        s -= p(x);
      }
    }
  }
}

}  // namespace qxvtest::boxref

namespace qxvtest::boxref {

namespace {

template <class T>
const T* rowAt(const T* p, int32_t step, int y) {
  return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(p) + static_cast<ptrdiff_t>(y) * step);
}
template <class T>
T* rowAt(T* p, int32_t step, int y) {
  return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(p) + static_cast<ptrdiff_t>(y) * step);
}

template <class T>
void integerRef(const T* src, int32_t srcStep, T* dst, int32_t dstStep, int w, int h, int ch, int taps) {
  const int r = taps / 2;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < (ch == 4 ? 3 : ch); ++c) {
        int64_t s = 0;
        for (int dy = -r; dy <= r; ++dy)
          for (int dx = -r; dx <= r; ++dx) s += rowAt(src, srcStep, y + dy)[(x + dx) * ch + c];
        rowAt(dst, dstStep, y)[x * ch + c] = static_cast<T>(roundDiv(s, taps * taps));
      }
}

}  // namespace

void filterRef(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, int w, int h, int ch, int taps) {
  integerRef(src, srcStep, dst, dstStep, w, h, ch, taps);
}
void filterRef(const int16_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep, int w, int h, int ch, int taps) {
  integerRef(src, srcStep, dst, dstStep, w, h, ch, taps);
}

void filterRef(const float* src, int32_t srcStep, float* dst, int32_t dstStep, int w, int h, int ch, int taps) {
  const int r = taps / 2;
  const int n = (w + 2 * r) * ch;
  std::vector<float> col(n);
  auto row = [&](int y) { return rowAt(src, srcStep, y) - r * ch; };
  for (int y = 0; y < h; ++y) {
    if (taps == 3) {
      for (int i = 0; i < n; ++i) col[i] = (row(y - 1)[i] + row(y)[i]) + row(y + 1)[i];
    } else if (y == 0) {
      for (int i = 0; i < n; ++i) col[i] = (((row(-2)[i] + row(-1)[i]) + row(0)[i]) + row(1)[i]) + row(2)[i];
    } else {
      for (int i = 0; i < n; ++i) col[i] = (col[i] - row(y - 3)[i]) + row(y + 2)[i];
    }
    row32fRef(taps, ch, col.data(), rowAt(dst, dstStep, y), w * ch);
  }
}

}  // namespace qxvtest::boxref
