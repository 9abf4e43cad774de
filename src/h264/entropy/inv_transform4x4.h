// H.264 4x4 inverse transform, and the high-depth dequantise, inverse
// transform and prediction add. Kernels make no checks.
#pragma once

#include <cstdint>

// Inverse core transform of 16 values (raster) into 16 values, each output
// h of the column pass rounded to (h + 32) >> 6: the 16-bit form saturates
// every addition and subtraction and rounds exactly (so a block whose
// standard intermediates fit in 16 bits gets the standard's result), the
// 32-bit form wraps. pSrc and pDst may be the same block.
using ownInvTransform4x4_16sKernel = void(const int16_t* pSrc, int16_t* pDst);
using ownInvTransform4x4_32sKernel = void(const int32_t* pSrc, int32_t* pDst);

// 8-bit dequantise, inverse transform and add: pPred, predStep (bytes),
// pSrcDst (levels in, residual out when acFlag is non-zero), pDC (or null),
// pDst, dstStep (bytes), QP 0..51, acFlag, pLevelScale (16 raster entries,
// or null for the flat 16 x normAdjust). Each level is dequantised in 32
// bits and kept to 16; the transform wraps at 16 bits with the last column
// sums and the rounding at full precision; samples are clamped to 0..255.
using ownInvAddPred8uKernel = void(const uint8_t* pPred, int32_t predStep, int16_t* pSrcDst, const int16_t* pDC,
                                   uint8_t* pDst, int32_t dstStep, int32_t QP, int32_t acFlag,
                                   const int16_t* pLevelScale);

// High-depth dequantise, inverse transform and add: pPred, predStep (bytes),
// pSrcDst (levels in, residual out when bit 0 of acFlag is set), pDC (or
// null), pDst, dstStep (bytes), QP 0..87, acFlag, bitDepth 9..14,
// pLevelScale (16 raster entries, or null for the flat 16 x normAdjust).
using ownInvAddPredHighKernel = void(const uint16_t* pPred, uint32_t predStep, int32_t* pSrcDst,
                                     const int32_t* pDC, uint16_t* pDst, uint32_t dstStep, int32_t QP,
                                     int32_t acFlag, int32_t bitDepth, const uint16_t* pLevelScale);

// SSSE3 kernels.
ownInvTransform4x4_16sKernel ownqxviTransformResidual4x4Inv_H264_16s;
ownInvTransform4x4_32sKernel ownqxviTransformResidual4x4Inv_H264_32s;
ownInvAddPred8uKernel ownqxviTransformQuantInvAddPred4x4_H264_16s;
ownInvAddPredHighKernel ownqxviTransformQuantInvAddPred4x4_H264_32s;

// Scalar twins.
ownInvTransform4x4_16sKernel ownqxviTransformResidual4x4Inv_H264_16s_scalar;
ownInvTransform4x4_32sKernel ownqxviTransformResidual4x4Inv_H264_32s_scalar;
ownInvAddPred8uKernel ownqxviTransformQuantInvAddPred4x4_H264_16s_scalar;
ownInvAddPredHighKernel ownqxviTransformQuantInvAddPred4x4_H264_32s_scalar;
