// AVS forward 8x8 transform with quantisation and the coefficient count:
// the kernel and its scalar twin. The export (transform_quant.cpp) checks.
//
// Kernel (pSrc, pDst, pNumCoeffs, QP 0..63, isIntra): pSrc and pDst are 64
// packed i16 in raster order (aligned accesses when both are multiples of
// 16, any 2-byte address otherwise); pDst may equal pSrc (every residual is
// read before the first level is written). Arithmetic
// (transform_quant_model.h):
//   Y = T X down each column as an even-odd split in 16-bit lanes, products
//     wrapping, adds saturating (exact for residuals in -255..255);
//   Z[k][j] = (sum_c T[j][c] Y[k][c] + 4) >> 3 in 32 bits (exact);
//   t = (|Z| N[k&3][j&3]) >> 16 and m = (t Q[QP] + 10 R) >> 19 in 64 bits,
//     R = 8456 intra, 4228 otherwise; level = +-m with the sign of Z,
//     saturated to -32768..32767;
//   count = the largest ZigzagRank_AVS of a non-zero level, 0 for none.
#pragma once

#include <cstdint>

using ownTransformQuant8x8FwdAVSKernel = void(const int16_t* pSrc, int16_t* pDst, uint32_t* pNumCoeffs, uint32_t QP,
                                              int32_t isIntra);

ownTransformQuant8x8FwdAVSKernel ownqxviTransformQuant8x8Fwd_AVS;
ownTransformQuant8x8FwdAVSKernel ownqxviTransformQuant8x8Fwd_AVS_scalar;

// N[k & 3][j & 3], Q by QP, 1 + zigzag index by raster position.
extern const uint16_t QuantNormFwd_AVS[4][4];
extern const uint16_t QuantScaleFwd_AVS[64];
extern const uint16_t ZigzagRank_AVS[64];

constexpr int64_t ownAvsQuantRounding(int32_t isIntra) { return isIntra ? 10 * 8456 : 10 * 4228; }
