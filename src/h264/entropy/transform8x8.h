// H.264 8x8 forward and inverse transforms: kernels and their scalar twins.
// The kernels make no checks; the exports in transform8x8.cpp do.
#pragma once

#include <cstdint>

// Forward transform to exact 32-bit coefficients; `pWork` is a 16-byte
// aligned area of 64 values.
using ownFwdLuma8x8_16s32sKernel = void(const int16_t* pSrc, int32_t* pDst, int32_t* pWork);
// Forward transform in saturating 16-bit arithmetic (pSrc may equal pDst).
using ownFwdLuma8x8_16sKernel = void(const int16_t* pSrc, int16_t* pDst);
using ownFwdLuma8x8_16s_IKernel = void(int16_t* pSrcDst);
// Inverse transform added to an 8-bit prediction: 16-bit arithmetic in which
// the three operations of each odd term (a1, a3, a5, a7 of ownInv8) wrap and
// every other sum saturates, so that a block whose standard intermediate
// values fit in 16 bits gets the standard's residual r; each sample becomes
// clip(P + ((r + 32) >> 6)).
using ownInvAddPredLuma8x8_16s8uKernel = void(const uint8_t* pPred, int32_t predStep, const int16_t* pSrc,
                                              uint8_t* pDst, int32_t dstStep);
// Inverse transform added to a 16-bit prediction. `pWork` is a 16-byte
// aligned area: 64 values of room, then four copies of the largest sample
// value. pSrc receives the residual.
using ownInvAddPredLuma8x8_32s16uKernel = void(const uint16_t* pPred, int32_t predStep, int32_t* pSrc, uint16_t* pDst,
                                               int32_t dstStep, int32_t* pWork);

// Layout of the 32-bit inverse's working area.
inline constexpr int kInv8x8WorkBound = 64;
inline constexpr int kInv8x8WorkSize = 68;

// SIMD kernels.
ownFwdLuma8x8_16s32sKernel ownqxviTransformFwdLuma8x8_H264_16s32s;
ownFwdLuma8x8_16sKernel ownqxviTransformFwdLuma8x8_H264_16s;
ownFwdLuma8x8_16s_IKernel ownqxviTransformLuma8x8Fwd_H264_16s_I;
ownInvAddPredLuma8x8_16s8uKernel ownqxviTransformLuma8x8InvAddPred_H264_16s8u;
ownInvAddPredLuma8x8_32s16uKernel ownqxviTransformInvAddPredLuma8x8_H264_32s16u;

// Scalar twins.
ownFwdLuma8x8_16s32sKernel ownqxviTransformFwdLuma8x8_H264_16s32s_scalar;
ownFwdLuma8x8_16sKernel ownqxviTransformFwdLuma8x8_H264_16s_scalar;
ownFwdLuma8x8_16s_IKernel ownqxviTransformLuma8x8Fwd_H264_16s_I_scalar;
ownInvAddPredLuma8x8_16s8uKernel ownqxviTransformLuma8x8InvAddPred_H264_16s8u_scalar;
ownInvAddPredLuma8x8_32s16uKernel ownqxviTransformInvAddPredLuma8x8_H264_32s16u_scalar;

// Fills the constants of the 32-bit inverse's working area. The largest
// sample value 2^bitDepth - 1 is formed with the depth taken as 1..30.
void ownFillInv8x8Work(int32_t* pWork, int32_t bitDepth);
