// The one scalar model of the box lowpass kernels: per-element column,
// init and update rules and per-element row rules, in the lane arithmetic
// and the single-precision grouping of the kernels (see boxfilter.h). The
// scalar twins instantiate it; the SSSE3 kernels use the same element rules
// for their scalar tails.
#pragma once

#include <xmmintrin.h>

#include <bit>
#include <cstdint>

#include "core/common.h"

namespace ownlp {

inline constexpr float kNinth = std::bit_cast<float>(0x3DE38E39u);
inline constexpr float kTwentyFifth = std::bit_cast<float>(0x3D23D70Au);
inline constexpr uint32_t kBias3x3 = 98304;  // 3 x 32768

// f32 to i32 under the current rounding mode; 0x80000000 out of range.
QXV_INLINE int32_t cvtNearest(float v) { return _mm_cvtss_si32(_mm_set_ss(v)); }

// (sample + 32768) of a 16s sample.
QXV_INLINE uint32_t biased(int16_t v) { return static_cast<uint16_t>(v) ^ 0x8000u; }

// ---------------------------------------------------------------------------
// Column rules.
struct Box3_8u {
  using T = uint8_t;
  using B = uint16_t;
  static QXV_INLINE B col(T a, T b, T c) { return static_cast<B>(a + b + c); }
};
struct Gauss3_8u {
  using T = uint8_t;
  using B = uint16_t;
  static QXV_INLINE B col(T a, T b, T c) { return static_cast<B>(a + 2 * b + c); }
};
struct Box3_16s {
  using T = int16_t;
  using B = uint32_t;
  static QXV_INLINE B col(T a, T b, T c) { return biased(a) + biased(b) + biased(c); }
};
struct Gauss3_16s {
  using T = int16_t;
  using B = uint32_t;
  static QXV_INLINE B col(T a, T b, T c) { return biased(a) + 2 * biased(b) + biased(c); }
};
struct Box3_32f {
  using T = float;
  using B = float;
  static constexpr bool kZeroPad = true;
  static QXV_INLINE B col(T a, T b, T c) { return (a + b) + c; }
};
struct Gauss3_32f {
  using T = float;
  using B = float;
  static constexpr bool kZeroPad = true;
  static QXV_INLINE B col(T a, T b, T c) { return (a + c) + (b + b); }
};
struct Box3_8s {
  using T = int8_t;
  using B = int16_t;
  static QXV_INLINE B col(T a, T b, T c) { return static_cast<B>(a + b + c); }
};

template <class Op>
constexpr bool zeroPads() {
  if constexpr (requires { Op::kZeroPad; })
    return Op::kZeroPad;
  else
    return false;
}

// Five-row rules (init) and the update rule.
struct Box5_8u {
  using T = uint8_t;
  using B = uint16_t;
  static QXV_INLINE B init(T a, T b, T c, T d, T e) { return static_cast<B>(a + b + c + d + e); }
  static QXV_INLINE B update(B c, T top, T bottom) { return static_cast<B>(c - top + bottom); }
};
struct Box5_16s {
  using T = int16_t;
  using B = int32_t;
  static QXV_INLINE B init(T a, T b, T c, T d, T e) { return a + b + c + d + e; }
  static QXV_INLINE B update(B c, T top, T bottom) { return ownAddWrap32(ownSubWrap32(c, top), bottom); }
};
struct Box5_32f {
  using T = float;
  using B = float;
  static constexpr bool kZeroPad = true;
  static QXV_INLINE B init(T a, T b, T c, T d, T e) { return (((a + b) + c) + d) + e; }
  static QXV_INLINE B update(B c, T top, T bottom) { return (c - top) + bottom; }
};

template <class T>
QXV_INLINE const T* rowOf(const void* src, int32_t step, int k) {
  return ownRowPtr(static_cast<const T*>(src), step, k);
}

// Rows = 3: the 3x3 column rule; Rows = 5: the five-row (init) rule.
template <class Op, int Rows>
void columnRows(const void* src, void* rowBuffer, int32_t count, int32_t step) {
  using T = typename Op::T;
  using B = typename Op::B;
  const T* r[Rows];
  for (int k = 0; k < Rows; ++k) r[k] = rowOf<T>(src, step, k);
  B* b = static_cast<B*>(rowBuffer);
  int32_t i = 0;
  for (; i < count; ++i) {
    if constexpr (Rows == 3)
      b[i] = Op::col(r[0][i], r[1][i], r[2][i]);
    else
      b[i] = Op::init(r[0][i], r[1][i], r[2][i], r[3][i], r[4][i]);
  }
  if constexpr (zeroPads<Op>())
    for (; i % 4; ++i) b[i] = 0;
}
template <class Op>
void column3(const void* src, void* rowBuffer, int32_t count, int32_t step) {
  columnRows<Op, 3>(src, rowBuffer, count, step);
}
template <class Op>
void columnInit5(const void* src, void* rowBuffer, int32_t count, int32_t step) {
  columnRows<Op, 5>(src, rowBuffer, count, step);
}

template <class Op>
void columnUpdate5(const void* src, void* rowBuffer, int32_t count, int32_t step) {
  using T = typename Op::T;
  using B = typename Op::B;
  const T *top = rowOf<T>(src, step, 0), *bottom = rowOf<T>(src, step, 5);
  B* b = static_cast<B*>(rowBuffer);
  for (int32_t i = 0; i < count; ++i) b[i] = Op::update(b[i], top[i], bottom[i]);
}

// ---------------------------------------------------------------------------
// Row rules. `c` points at tap 0 of the element; taps are `ch` apart.

QXV_INLINE uint8_t row3_8u(const uint16_t* c, int ch) {
  const uint16_t t = static_cast<uint16_t>(c[0] + c[ch] + c[2 * ch] + 5);
  return ownClampU8((static_cast<int16_t>(t) * 7281) >> 16);
}
QXV_INLINE uint8_t row5_8u(const uint16_t* c, int ch) {
  const uint16_t t = static_cast<uint16_t>(c[0] + c[ch] + c[2 * ch] + c[3 * ch] + c[4 * ch] + 13);
  const uint16_t h = static_cast<uint16_t>((static_cast<int16_t>(t) * 10485) >> 16);
  return ownClampU8(static_cast<int16_t>(h >> 2));
}
QXV_INLINE int16_t fromSum16s(uint32_t sum, float k) {
  return ownSat16(cvtNearest(static_cast<float>(static_cast<int32_t>(sum)) * k));
}
QXV_INLINE int16_t row3_16s(const uint32_t* c, int ch) {
  return fromSum16s((c[0] - kBias3x3) + (c[ch] - kBias3x3) + (c[2 * ch] - kBias3x3), kNinth);
}
QXV_INLINE int16_t row5_16s(const int32_t* c, int ch) {
  uint32_t s = 0;
  for (int k = 0; k < 5; ++k) s += static_cast<uint32_t>(c[k * ch]);
  return fromSum16s(s, kTwentyFifth);
}
QXV_INLINE float row3_32f(const float* c, int ch) { return ((c[0] + c[ch]) + c[2 * ch]) * kNinth; }

// Integer and plain 32f row kernels: element-wise, the fourth element of an
// AC4 pixel untouched.
template <class B, class T, int Ch, T (*Rule)(const B*, int)>
void rowPass(const void* rowBuffer, void* dst, int32_t count) {
  const B* b = static_cast<const B*>(rowBuffer);
  T* d = static_cast<T*>(dst);
  for (int32_t i = 0; i < count; ++i) {
    if (Ch == 4 && i % 4 == 3) continue;
    d[i] = Rule(b + i, Ch);
  }
}

// 3x3 32f AC4: pixel pairs sharing c1 + c2 of the even pixel.
inline void row3_32f_AC4(const void* rowBuffer, void* dst, int32_t count) {
  const float* b = static_cast<const float*>(rowBuffer);
  float* d = static_cast<float*>(dst);
  const int32_t pixels = count / 4;
  for (int32_t p = 0; p < pixels; ++p)
    for (int j = 0; j < 3; ++j) {
      const float* c = b + 4 * p + j;
      float s;
      if (p % 2 == 0 && p == pixels - 1)
        s = (c[0] + c[8]) + c[4];
      else if (p % 2 == 0)
        s = c[0] + (c[4] + c[8]);
      else
        s = (c[0] + c[4]) + c[8];
      d[4 * p + j] = s * kNinth;
    }
}

// 5x5 32f C1: grouped below count rounded down to 4, sequential after.
inline void row5_32f_C1(const void* rowBuffer, void* dst, int32_t count) {
  const float* b = static_cast<const float*>(rowBuffer);
  float* d = static_cast<float*>(dst);
  const int32_t grouped = count & ~3;
  for (int32_t i = 0; i < count; ++i) {
    const float* c = b + i;
    const float s = i < grouped ? ((c[0] + c[4]) + (c[1] + c[2])) + c[3] : (((c[0] + c[1]) + c[2]) + c[3]) + c[4];
    d[i] = s * kTwentyFifth;
  }
}

// 5x5 32f C3: four groupings by position in groups of 8 and in the tail.
inline void row5_32f_C3(const void* rowBuffer, void* dst, int32_t count) {
  const float* b = static_cast<const float*>(rowBuffer);
  float* d = static_cast<float*>(dst);
  const int32_t full = count & ~7;
  for (int32_t i = 0; i < count; ++i) {
    const float* c = b + i;
    float s;
    if (i < full)
      s = (i % 8 < 4) ? (((c[0] + c[6]) + c[3]) + c[9]) + c[12] : (((c[0] + c[3]) + c[6]) + c[9]) + c[12];
    else
      s = (i - full < 4) ? (((c[0] + c[6]) + c[3]) + c[12]) + c[9] : (((c[0] + c[3]) + c[6]) + c[12]) + c[9];
    d[i] = s * kTwentyFifth;
  }
}

// 5x5 32f AC4: a sliding sum per channel (all four computed, three stored).
inline void row5_32f_AC4(const void* rowBuffer, void* dst, int32_t count) {
  const float* b = static_cast<const float*>(rowBuffer);
  float* d = static_cast<float*>(dst);
  const int32_t pixels = count / 4;
  for (int j = 0; j < 4; ++j) {
    float s = ((b[j] + b[4 + j]) + b[8 + j]) + b[12 + j];
    for (int32_t x = 0; x < pixels; ++x) {
      s = s + b[4 * (x + 4) + j];
      if (j < 3) d[4 * x + j] = s * kTwentyFifth;
      s = s - b[4 * x + j];
    }
  }
}

}  // namespace ownlp
