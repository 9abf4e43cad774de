// Scalar arithmetic of the H.264 4x4 inverse path shared by the 4x4
// dequantise-transform-add, inverse-transform, high-depth and SP/SI
// families: the DC-only residual, the clamped prediction adds at 8 bits and
// high depth, and the high-depth dequantisation. The transform itself is
// ownInvTransform4x4 of transform_arith.h.
#pragma once

#include <cstdint>

#include "core/arith.h"
#include "h264/entropy/h264_tables.h"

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
QXV_INLINE void ownAddConst4x4_8u(const uint8_t* pred, int32_t predStep, uint8_t* dst, int32_t dstStep, int32_t v) {
  for (int i = 0; i < 4; ++i) {
    const uint8_t* p = ownRowPtr(pred, predStep, i);
    uint8_t* o = ownRowPtr(dst, dstStep, i);
    for (int j = 0; j < 4; ++j) o[j] = ownClampU8(p[j] + v);
  }
}

// Level scale of raster position i: the caller's, or 16 x normAdjust4x4.
QXV_INLINE uint32_t ownLevelScaleHigh(const uint16_t* pLevelScale, int32_t QP, int i) {
  return pLevelScale ? pLevelScale[i] : 16u * static_cast<uint32_t>(LevelScale4x4_H264[QP % 6][i]);
}

// H.264 8.5.12.1 in 32 bits: |c| x s (kept to 32 bits), the sign restored,
// then << (QP / 6 - 4) from QP 24, else rounded >> (4 - QP / 6). This is
// also the signed product c x s when s is the 32-bit pattern of a signed
// scale.
QXV_INLINE int32_t ownDequantHigh(int32_t c, uint32_t s, int32_t QP) {
  const uint32_t mag = (c < 0 ? 0u - static_cast<uint32_t>(c) : static_cast<uint32_t>(c)) * s;
  const uint32_t v = c < 0 ? 0u - mag : mag;
  const int q = QP / 6;
  if (QP >= 24) return static_cast<int32_t>(v << (q - 4));
  return static_cast<int32_t>(v + (1u << (3 - q))) >> (4 - q);
}

// Reconstructed sample: prediction + residual in 32 bits, saturated to 16
// bits, clamped to 0..maxSample.
QXV_INLINE uint16_t ownReconHigh(uint16_t pred, int32_t r, int32_t maxSample) {
  const int16_t s = ownSat16(static_cast<int32_t>(static_cast<uint32_t>(pred) + static_cast<uint32_t>(r)));
  return static_cast<uint16_t>(s < 0 ? 0 : (s > maxSample ? maxSample : s));
}
