// Scalar arithmetic of the H.264 4x4 inverse path, written once and used by
// the scalar kernels of the 4x4 dequantise-transform-add, inverse-transform
// and DC families.
#pragma once

#include <cstdint>

#include "core/common.h"

QXV_INLINE int16_t ownAddSat16(int32_t a, int32_t b) { return ownSat16(a + b); }
QXV_INLINE int16_t ownSubSat16(int32_t a, int32_t b) { return ownSat16(a - b); }

// Inverse 4x4 core transform, rows then columns, every addition and
// subtraction saturating to 16 bits; 32 is added (saturating) to the
// first-stage column sums e0 and e1, and each output is shifted right by 6.
// d and r are raster blocks and may be the same array.
QXV_INLINE void ownInvTransform4x4Sat16(const int16_t* d, int16_t* r) {
  int16_t g[16];
  for (int i = 0; i < 4; ++i) {
    const int16_t* x = d + 4 * i;
    const int16_t e0 = ownAddSat16(x[0], x[2]);
    const int16_t e1 = ownSubSat16(x[0], x[2]);
    const int16_t e2 = ownSubSat16(x[1] >> 1, x[3]);
    const int16_t e3 = ownAddSat16(x[1], x[3] >> 1);
    g[4 * i + 0] = ownAddSat16(e0, e3);
    g[4 * i + 1] = ownAddSat16(e1, e2);
    g[4 * i + 2] = ownSubSat16(e1, e2);
    g[4 * i + 3] = ownSubSat16(e0, e3);
  }
  for (int j = 0; j < 4; ++j) {
    const int16_t g0 = g[j], g1 = g[4 + j], g2 = g[8 + j], g3 = g[12 + j];
    const int16_t k0 = ownAddSat16(ownAddSat16(g0, g2), 32);
    const int16_t k1 = ownAddSat16(ownSubSat16(g0, g2), 32);
    const int16_t k2 = ownSubSat16(g1 >> 1, g3);
    const int16_t k3 = ownAddSat16(g1, g3 >> 1);
    r[j] = static_cast<int16_t>(ownAddSat16(k0, k3) >> 6);
    r[4 + j] = static_cast<int16_t>(ownAddSat16(k1, k2) >> 6);
    r[8 + j] = static_cast<int16_t>(ownSubSat16(k1, k2) >> 6);
    r[12 + j] = static_cast<int16_t>(ownSubSat16(k0, k3) >> 6);
  }
}

// The same transform with 16-bit wrap-around: every intermediate value of
// both passes is cut to 16 bits (the halvings act on 16-bit values), and the
// last additions and subtractions of the column pass, with the 32, are done
// at full width on those 16-bit operands, then shifted right by 6.
QXV_INLINE void ownInvTransform4x4Wrap16(const int16_t* d, int16_t* r) {
  int16_t g[16];
  for (int i = 0; i < 4; ++i) {
    const int16_t* x = d + 4 * i;
    const int32_t e0 = x[0] + x[2], e1 = x[0] - x[2];
    const int32_t e2 = (x[1] >> 1) - x[3], e3 = x[1] + (x[3] >> 1);
    g[4 * i + 0] = ownWrap16(e0 + e3);
    g[4 * i + 1] = ownWrap16(e1 + e2);
    g[4 * i + 2] = ownWrap16(e1 - e2);
    g[4 * i + 3] = ownWrap16(e0 - e3);
  }
  for (int j = 0; j < 4; ++j) {
    const int16_t g0 = g[j], g1 = g[4 + j], g2 = g[8 + j], g3 = g[12 + j];
    const int32_t s0 = ownWrap16(g0 + g2), s1 = ownWrap16(g0 - g2);
    const int32_t k2 = ownWrap16((g1 >> 1) - g3), k3 = ownWrap16(g1 + (g3 >> 1));
    r[j] = static_cast<int16_t>((s0 + k3 + 32) >> 6);
    r[4 + j] = static_cast<int16_t>((s1 + k2 + 32) >> 6);
    r[8 + j] = static_cast<int16_t>((s1 - k2 + 32) >> 6);
    r[12 + j] = static_cast<int16_t>((s0 - k3 + 32) >> 6);
  }
}

// Residual of a DC-only block: (dc + 32) >> 6 formed in 32 bits, -512..512.
QXV_INLINE int32_t ownDCResidual(int16_t dc) { return (static_cast<int32_t>(dc) + 32) >> 6; }

// Adds a 4-wide residual block (raster, row stride `rStride`) to 4 rows of an
// 8-bit prediction with clamping. Each sample is read before its own
// destination sample is written, so pred and dst may be the same block.
QXV_INLINE void ownAddResidual4x4_8u(const uint8_t* pred, int32_t predStep, uint8_t* dst, int32_t dstStep,
                                     const int16_t* r, int rStride) {
  for (int i = 0; i < 4; ++i) {
    const uint8_t* p = ownRowPtr(pred, predStep, i);
    uint8_t* o = ownRowPtr(dst, dstStep, i);
    for (int j = 0; j < 4; ++j) o[j] = ownClampU8(p[j] + r[i * rStride + j]);
  }
}

// Adds one value to 4 rows of 4 samples with clamping.
QXV_INLINE void ownAddConst4x4_8u(const uint8_t* pred, int32_t predStep, uint8_t* dst, int32_t dstStep,
                                  int32_t v) {
  for (int i = 0; i < 4; ++i) {
    const uint8_t* p = ownRowPtr(pred, predStep, i);
    uint8_t* o = ownRowPtr(dst, dstStep, i);
    for (int j = 0; j < 4; ++j) o[j] = ownClampU8(p[j] + v);
  }
}

// Inverse 4x4 core transform in wrapping 32-bit arithmetic, rows then
// columns, 32 added to the column-pass e0 and e1, outputs shifted right by 6.
// d and r may be the same array.
QXV_INLINE void ownInvTransform4x4Wrap32(const int32_t* d, int32_t* r) {
  // Sums in unsigned arithmetic (wrap-around), halvings on the signed values.
  const auto pass = [](int32_t x0, int32_t x1, int32_t x2, int32_t x3, uint32_t round, int32_t* o, int step) {
    const uint32_t e0 = static_cast<uint32_t>(x0) + static_cast<uint32_t>(x2) + round;
    const uint32_t e1 = static_cast<uint32_t>(x0) - static_cast<uint32_t>(x2) + round;
    const uint32_t e2 = static_cast<uint32_t>(x1 >> 1) - static_cast<uint32_t>(x3);
    const uint32_t e3 = static_cast<uint32_t>(x1) + static_cast<uint32_t>(x3 >> 1);
    o[0] = static_cast<int32_t>(e0 + e3);
    o[step] = static_cast<int32_t>(e1 + e2);
    o[2 * step] = static_cast<int32_t>(e1 - e2);
    o[3 * step] = static_cast<int32_t>(e0 - e3);
  };
  int32_t g[16];
  for (int i = 0; i < 4; ++i) pass(d[4 * i], d[4 * i + 1], d[4 * i + 2], d[4 * i + 3], 0, g + 4 * i, 1);
  for (int j = 0; j < 4; ++j) pass(g[j], g[4 + j], g[8 + j], g[12 + j], 32, r + j, 4);
  for (int i = 0; i < 16; ++i) r[i] >>= 6;
}
