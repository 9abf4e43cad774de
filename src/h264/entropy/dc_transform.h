// H.264 luma and chroma DC transforms (Hadamard) with dequantisation or
// quantisation. Kernels make no checks; the exports derive the scale, the
// shift class and the rounding from QP and pass them in.
//
// Blocks are in place and in raster order of the 4x4 blocks whose DCs they
// hold: 2x2 (4 values), 2x4 (4 rows of 2, 8 values) and 4x4 (16 values).
#pragma once

#include <cstdint>

#include "qxvmd.h"

// Inverse: transform in place, then scale every value with `scale` and the
// shift class q (QP / 6, or (QP + 3) / 6 for 2x4):
//   2x2: (f x s) >> (5 - q) below q = 5, else (f x s) << (q - 5);
//   2x4, 4x4: (f x s + 2^(5 - q)) >> (6 - q) below q = 6, else
//   (f x s) << (q - 6).
// The built-in dequantisers use their own rules (see the exports).
using ownInvDC16sKernel = void(int16_t* pSrcDst, int32_t scale, int32_t q);
using ownInvDC32sKernel = void(int32_t* pSrcDst, int32_t scale, int32_t q);

// Forward, chroma: transform pSrcDst into pTBlock when needTransform is
// non-zero (else read the transform from pTBlock), quantise each value f to
// sign(f) x ((|f| x scale + round) >> shift) into pSrcDst and store the
// signed count of non-zero levels (negative when level 0 is non-zero).
using ownFwdChromaDC16sKernel = void(int16_t* pSrcDst, int16_t* pTBlock, int32_t* pNumLevels, int32_t needTransform,
                                     uint32_t round, int32_t scale, int32_t shift);
using ownFwdChromaDC32sKernel = void(int32_t* pSrcDst, int32_t* pTBlock, int32_t* pNumLevels, int32_t needTransform,
                                     int64_t round, int32_t scale, int32_t shift);
// Forward, luma (the transform is halved): as above, the count negative when
// the transformed f[0] is non-zero, and the largest pScanPos rank among the
// non-zero levels (0 when there is none) in pLastPos.
using ownFwdLumaDC16sKernel = void(int16_t* pSrcDst, int16_t* pTBlock, int32_t* pNumLevels, int32_t needTransform,
                                   const int16_t* pScanPos, int32_t* pLastPos, uint32_t round, int32_t scale,
                                   int32_t shift);
using ownFwdLumaDC32sKernel = void(int32_t* pSrcDst, int32_t* pTBlock, int32_t* pNumLevels, int32_t needTransform,
                                   const int16_t* pScanPos, int32_t* pLastPos, int64_t round, int32_t scale,
                                   int32_t shift);

// Forward with the level-overflow test (built-in multipliers; a level
// magnitude above 2063 yields -13). Chroma stores its four levels and the
// count first; luma tests levels 0..7, then 8..15, each group before storing
// it, and on -13 writes neither the count nor the last position.
using ownQuantChromaDCKernel = qxvStatus(int16_t* pSrcDst, int16_t* pTBlock, int8_t* pNumLevels,
                                         int32_t needTransform, uint32_t round, int32_t scale, int32_t shift);
using ownQuantLumaDCKernel = qxvStatus(int16_t* pSrcDst, int16_t* pTBlock, const int16_t* pScanPos,
                                       int8_t* pNumLevels, uint8_t* pLastPos, uint32_t round, int32_t scale,
                                       int32_t shift, int32_t needTransform);

// Scalar-only members. The built-in dequantisers take their table scale and
// q: chroma (f x s) >> 1; luma (f x s + 2) >> 2 for q = 0, (f x s + 1) >> 1
// for q = 1, f x s from q = 2.
ownInvDC16sKernel ownqxviTransformDequantChromaDC_H264_16s;
ownInvDC16sKernel ownqxviTransformDequantLumaDC_H264_16s;
ownInvDC16sKernel ownqxviTransformQuantInvChromaDC2x2_H264_16s;
ownFwdLumaDC16sKernel ownqxviTransformQuantFwdLumaDC4x4_H264_16s;
ownFwdChromaDC32sKernel ownqxviTransformQuantFwdChromaDC2x2_H264_32s;
ownFwdChromaDC32sKernel ownqxviTransformQuantFwdChromaDC2x4_H264_32s;
ownFwdLumaDC32sKernel ownqxviTransformQuantFwdLumaDC4x4_H264_32s;

// SSSE3 kernels.
ownInvDC16sKernel ownqxviTransformQuantInvChromaDC2x4_H264_16s;
ownInvDC16sKernel ownqxviTransformQuantInvLumaDC4x4_H264_16s;
ownInvDC32sKernel ownqxviTransformQuantInvChromaDC2x2_H264_32s;
ownInvDC32sKernel ownqxviTransformQuantInvChromaDC2x4_H264_32s;
ownInvDC32sKernel ownqxviTransformQuantInvLumaDC4x4_H264_32s;
ownFwdChromaDC16sKernel ownqxviTransformQuantFwdChromaDC2x2_H264_16s;
ownFwdChromaDC16sKernel ownqxviTransformQuantFwdChromaDC2x4_H264_16s;
ownQuantChromaDCKernel ownqxviTransformQuantChromaDC_H264;
ownQuantLumaDCKernel ownqxviTransformQuantLumaDC_H264;

// Scalar twins of the SSSE3 kernels.
ownInvDC16sKernel ownqxviTransformQuantInvChromaDC2x4_H264_16s_scalar;
ownInvDC16sKernel ownqxviTransformQuantInvLumaDC4x4_H264_16s_scalar;
ownInvDC32sKernel ownqxviTransformQuantInvChromaDC2x2_H264_32s_scalar;
ownInvDC32sKernel ownqxviTransformQuantInvChromaDC2x4_H264_32s_scalar;
ownInvDC32sKernel ownqxviTransformQuantInvLumaDC4x4_H264_32s_scalar;
ownFwdChromaDC16sKernel ownqxviTransformQuantFwdChromaDC2x2_H264_16s_scalar;
ownFwdChromaDC16sKernel ownqxviTransformQuantFwdChromaDC2x4_H264_16s_scalar;
ownQuantChromaDCKernel ownqxviTransformQuantChromaDC_H264_scalar;
ownQuantLumaDCKernel ownqxviTransformQuantLumaDC_H264_scalar;
