// H.264 4x4 forward transform and quantisation: kernels and their scalar
// twins. The kernels make no checks; the exports in forward4x4.cpp do.
#pragma once

#include <cstdint>

#include "qxvmd.h"

// Forward core transform, saturating 16-bit and wrapping 32-bit.
using ownFwdTransform4x4_16sKernel = void(const int16_t* pSrc, int16_t* pDst);
using ownFwdTransform4x4_32sKernel = void(const int32_t* pSrc, int32_t* pDst);

// Quantisation of 16 coefficients with 16-bit multipliers (null: built-in).
using ownQuantize4x4_16sKernel = void(const int16_t* pSrc, int16_t* pDst, uint32_t* pNumLevels, uint32_t* pLastPos,
                                      const int16_t* pQuantScale, const int16_t* pScanPos, int32_t QP, int32_t isIntra);

// Quantisation of 16 coefficients with 32-bit caller multipliers (required),
// shift QP / 6 + 11: pDst takes the low 16 bits of each level, the count
// tests the full 32-bit level. QP 0..51.
using ownQuantize4x4_16s32sKernel = void(const int16_t* pSrc, int16_t* pDst, uint32_t* pNumLevels,
                                         uint32_t* pLastPos, const int32_t* pQuantScale, const int16_t* pScanPos,
                                         int32_t QP, int32_t isIntra);

// Quantisation of 16 32-bit coefficients with 32-bit multipliers (null:
// built-in) in 32-bit wrap-around arithmetic. QP 0..87.
using ownQuantize4x4_32sKernel = void(const int32_t* pSrc, int32_t* pDst, uint32_t* pNumLevels, uint32_t* pLastPos,
                                      const int32_t* pQuantScale, const int16_t* pScanPos, int32_t QP,
                                      int32_t isIntra);

// Transform (exact, kept to 16 bits) and quantisation with 16-bit signed
// multipliers (null: built-in), levels kept to their low 16 bits, the count
// negated when the DC level is non-zero. QP 0..51.
using ownTransformQuantFwd4x4_16sKernel = void(const int16_t* pSrc, int16_t* pDst, int32_t QP, int32_t* pNumLevels,
                                               int32_t isIntra, const int16_t* pScanPos, int32_t* pLastPos,
                                               const int16_t* pQuantScale);

// Transform and quantisation to 32-bit levels; multipliers unsigned 16-bit
// (null: built-in). QP 0..87.
using ownTransformQuantFwd4x4_16s32sKernel = void(const int16_t* pSrc, int32_t* pDst, int32_t QP, int32_t* pNumLevels,
                                                  int32_t isIntra, const int16_t* pScanPos, int32_t* pLastPos,
                                                  const uint16_t* pQuantScale);

// Transform and quantisation in place with the level limit 2063; returns 0
// or qxvStatusLevelOverflow.
using ownTransformQuantResidual_16sKernel = qxvStatus(int16_t* pSrcDst, int32_t QP, int8_t* pNumLevels, uint8_t isIntra,
                                                      const int16_t* pScanPos, uint8_t* pLastPos);

// SIMD kernels.
ownFwdTransform4x4_16sKernel ownqxviTransformResidual4x4Fwd_H264_16s;
ownFwdTransform4x4_32sKernel ownqxviTransformResidual4x4Fwd_H264_32s;
ownQuantize4x4_16sKernel ownqxviQuantizeResidual4x4Fwd_H264_16s;
ownQuantize4x4_16s32sKernel ownqxviQuantizeResidual4x4Fwd_H264_16s32s;
ownQuantize4x4_32sKernel ownqxviQuantizeResidual4x4Fwd_H264_32s;
ownTransformQuantFwd4x4_16sKernel ownqxviTransformQuantFwd4x4_H264_16s;
ownTransformQuantFwd4x4_16s32sKernel ownqxviTransformQuantFwd4x4_H264_16s32s;
ownTransformQuantResidual_16sKernel ownqxviTransformQuantResidual_H264_16s;

// Scalar twins, bit for bit equal to the kernels above.
ownFwdTransform4x4_16sKernel ownqxviTransformResidual4x4Fwd_H264_16s_scalar;
ownFwdTransform4x4_32sKernel ownqxviTransformResidual4x4Fwd_H264_32s_scalar;
ownQuantize4x4_16sKernel ownqxviQuantizeResidual4x4Fwd_H264_16s_scalar;
ownQuantize4x4_16s32sKernel ownqxviQuantizeResidual4x4Fwd_H264_16s32s_scalar;
ownQuantize4x4_32sKernel ownqxviQuantizeResidual4x4Fwd_H264_32s_scalar;
ownTransformQuantFwd4x4_16sKernel ownqxviTransformQuantFwd4x4_H264_16s_scalar;
ownTransformQuantFwd4x4_16s32sKernel ownqxviTransformQuantFwd4x4_H264_16s32s_scalar;
ownTransformQuantResidual_16sKernel ownqxviTransformQuantResidual_H264_16s_scalar;

// Rounding offset of the H.264 forward quantisers: floor(2^shift / 3) for
// intra blocks, floor(2^shift / 6) for inter blocks.
constexpr int32_t ownQuantRound4x4(int shift, bool intra) {
  const int64_t p = int64_t(1) << shift;  // two constant divisions, no divide instruction
  return static_cast<int32_t>(intra ? p / 3 : p / 6);
}
