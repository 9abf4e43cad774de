// The one scalar model of the MPEG-4 and H.263 quantisers, coefficient by
// coefficient, in the lane arithmetic of the SIMD kernels (16-bit values
// wrap or saturate where the lanes do). The scalar twins of both families
// instantiate it; the matrix kernels' 32-bit loop for QP above 128 is live.
#pragma once

#include <cstdint>

#include "core/common.h"
#include "mpeg4/mpeg4_quant.h"

// |x| as the unsigned 16-bit lane holds it (32768 for -32768).
QXV_INLINE uint32_t ownQuantAbs16(int16_t x) { return x < 0 ? 0u - static_cast<uint32_t>(x) : uint32_t(x); }
QXV_INLINE int16_t ownQuantSigned(int16_t x, uint32_t mag) {
  return x == 0 ? 0 : (x < 0 ? ownWrap16(-int64_t(mag)) : ownWrap16(mag));
}

// Integer level sign(x) min(((|x| -sat sub) R) >> 16, bound): the H.263-style
// forward rule (sub floor(QP / 2) inter, 0 intra).
QXV_INLINE int16_t ownQuantFlatLevel(int16_t x, uint32_t sub, uint32_t r, uint32_t bound) {
  const uint32_t a = ownQuantAbs16(x);
  const uint32_t l = ((a > sub ? a - sub : 0u) * r) >> 16;
  return ownQuantSigned(x, l < bound ? l : bound);
}

// Advanced intra level: a = min(32767, |x| + add) with |x| at most 32767.
QXV_INLINE int16_t ownQuantAdvLevel(int16_t x, uint32_t add, uint32_t r, uint32_t bound) {
  uint32_t a = ownQuantAbs16(x);
  a = a > 32767u ? 32767u : a;
  a = a + add > 32767u ? 32767u : a + add;
  const uint32_t l = (a * r) >> 16;
  return ownQuantSigned(x, l < bound ? l : bound);
}

// Integer matrix level: m1 = 16 |x| + hw modulo 2^16, m2 = (m1 rw) >> 16,
// m2 +sat add (intra rounding, 0 inter), m3 = (m2 R) >> 16, min 2047.
QXV_INLINE int16_t ownQuantMatrixLevel(int16_t x, uint32_t hw, uint32_t rw, uint32_t add, uint32_t r) {
  const uint32_t m1 = (16u * ownQuantAbs16(x) + hw) & 0xFFFFu;
  uint32_t m2 = (m1 * rw) >> 16;
  m2 = m2 + add > 65535u ? 65535u : m2 + add;
  const uint32_t m3 = (m2 * r) >> 16;
  return ownQuantSigned(x, m3 < 2047u ? m3 : 2047u);
}

// Single-precision scales: S = single(0.5000001 / QP), S8 = single(8.00001 /
// QP), S8i = single(8 / QP), quotients in double; h = single(0.501).
QXV_INLINE float ownQuantScaleFlat_MPEG4(int32_t QP) { return static_cast<float>(0.5000001 / QP); }
QXV_INLINE float ownQuantScaleInter_MPEG4(int32_t QP) { return static_cast<float>(8.00001 / QP); }
QXV_INLINE float ownQuantScaleIntra_MPEG4(int32_t QP) { return static_cast<float>(8.0 / QP); }
constexpr float kQuantIntraRound_MPEG4 = 0.501f;

// clamp(trunc(v), -2047, 2047) for |v| < 2^31.
QXV_INLINE int16_t ownQuantTruncLevel(float v) {
  const int32_t t = static_cast<int32_t>(v);
  return static_cast<int16_t>(t < -2047 ? -2047 : (t > 2047 ? 2047 : t));
}

QXV_INLINE int16_t ownQuantClampRow(int64_t v, const int16_t* clampRow) {
  return static_cast<int16_t>(v < clampRow[0] ? clampRow[0] : (v > clampRow[8] ? clampRow[8] : v));
}

// Inverse H.263-style level: p = 2 QP x (low 16 bits, or saturated when
// Wide), p +sat sign(x) off, clamped to lo..hi when Clamp.
template <bool Wide, bool Clamp>
QXV_INLINE int16_t ownQuantInvFlatLevel(int16_t x, int32_t QP, int32_t off, const int16_t* clampRow) {
  const int64_t prod = int64_t(2 * QP) * x;
  const int16_t p = Wide ? ownSat16(prod) : ownWrap16(prod);
  const int16_t v = ownSat16(int32_t(p) + (x > 0 ? off : (x < 0 ? -off : 0)));
  return Clamp ? ownQuantClampRow(v, clampRow) : v;
}
constexpr int32_t ownQuantInvOffset(int32_t QP) { return (QP & 1) ? QP : QP - 1; }

// Inverse matrix levels from the 16-bit lane: inter t = 2x + sign(x) modulo
// 2^16, (t wq) div 16; intra (x wq) div 8; clamped to lo..hi.
QXV_INLINE int16_t ownQuantInvInterMatrixLevel(int16_t x, int32_t wq, const int16_t* clampRow) {
  const int16_t t = ownWrap16(2 * int32_t(x) + (x > 0) - (x < 0));
  return ownQuantClampRow((int32_t(t) * wq) / 16, clampRow);
}
QXV_INLINE int16_t ownQuantInvIntraMatrixLevel(int16_t x, int32_t wq, const int16_t* clampRow) {
  return ownQuantClampRow((int32_t(x) * wq) / 8, clampRow);
}

// The matrix kernels' coefficient loop for QP above 128: indexes first..last
// in exact arithmetic, clamped; returns the sum of the results modulo 2^16.
template <bool Intra>
QXV_INLINE int32_t ownQuantInvMatrixCoefs_MPEG4(int16_t* p, int32_t first, int32_t last, const uint16_t* w,
                                                int32_t QP, const int16_t* clampRow) {
  uint32_t sum = 0;
  for (int32_t i = first; i <= last; ++i) {
    const int64_t x = p[i], wq = int64_t(w[i]) * QP;
    const int64_t v = Intra ? (x * wq) / 8 : ((2 * x + (x > 0) - (x < 0)) * wq) / 16;
    p[i] = ownQuantClampRow(v, clampRow);
    sum += static_cast<uint16_t>(p[i]);
  }
  return static_cast<int32_t>(sum & 0xFFFFu);
}
