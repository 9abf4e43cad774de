// The one scalar model of the MPEG-2 quantisers (see mpeg2_quant.h); the
// scalar twins are written from it.
#pragma once

#include <cstdint>

#include "core/common.h"

// The processor's truncating float -> i32 conversion: -2147483648 for
// values outside the i32 range and for NaN.
QXV_INLINE int32_t ownTruncF32ToI32(float v) {
  if (!(v >= -2147483648.0f && v < 2147483648.0f)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

QXV_INLINE int16_t ownClampLevel2047(int32_t v) {
  const int32_t s = v < -32768 ? -32768 : (v > 32767 ? 32767 : v);
  return static_cast<int16_t>(s < -2047 ? -2047 : (s > 2047 ? 2047 : s));
}

// One forward level of the floating-point path.
QXV_INLINE int16_t ownQuantFloatLevel(int16_t x, float s, float r) {
  const float a = static_cast<float>(x) * s;
  const float v = a * r;
  return ownClampLevel2047(ownTruncF32ToI32(v));
}

// One forward level of the fixed-point path.
QXV_INLINE int16_t ownQuantFlatLevel(int16_t x, int32_t M) {
  const uint32_t a = x == -32768 ? 32767u : static_cast<uint32_t>(x < 0 ? -x : x);
  uint32_t q = (a * static_cast<uint32_t>(M)) >> 16;
  if (q > 2047) q = 2047;
  return static_cast<int16_t>(x < 0 ? -static_cast<int32_t>(q) : static_cast<int32_t>(q));
}

// One inverse value: num * W * QP / div, exact, truncated, saturated.
QXV_INLINE int16_t ownQuantInvValue(int64_t num, int16_t w, int32_t QP, int64_t div) {
  const int64_t v = num * w * QP / div;
  return static_cast<int16_t>(v < -2048 ? -2048 : (v > 2047 ? 2047 : v));
}

// Mismatch control over the 64 values.
QXV_INLINE void ownMismatch64(int16_t* p) {
  uint32_t odd = 0;
  for (int i = 0; i < 64; ++i) odd ^= static_cast<uint32_t>(p[i]) & 1u;
  if (!odd) p[63] = static_cast<int16_t>(p[63] ^ 1);
}
