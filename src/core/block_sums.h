// Block differences with 4x4 sums: d = pSrc - pPred over a 16x16 or 8x8
// area, one exact sum of d per 4x4 block in raster order of blocks (k = 4 *
// blockRow + blockColumn for 16x16, 2 * blockRow + blockColumn for 8x8) and,
// when asked, the differences as consecutive 4x4 blocks: element 16k + 4r +
// c holds row 4 * blockRow + r, column 4 * blockColumn + c. The kernels check
// nothing.
#pragma once

#include <cstdint>

#include "core/common.h"

// 8-bit samples, 16-bit sums; the Sums kernels skip the differences.
using ownSumsDiff8uKernel = void(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pPred, int32_t predStep,
                                 int16_t* pSums, int16_t* pDiff);
using ownSums8uKernel = void(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pPred, int32_t predStep,
                             int16_t* pSums);
ownSumsDiff8uKernel ownqxviSumsDiff16x16Blocks4x4_8u16s;
ownSumsDiff8uKernel ownqxviSumsDiff8x8Blocks4x4_8u16s;
ownSums8uKernel ownqxviSums16x16Blocks4x4_8u16s;
ownSums8uKernel ownqxviSums8x8Blocks4x4_8u16s;
ownSumsDiff8uKernel ownqxviSumsDiff16x16Blocks4x4_8u16s_scalar;
ownSumsDiff8uKernel ownqxviSumsDiff8x8Blocks4x4_8u16s_scalar;
ownSums8uKernel ownqxviSums16x16Blocks4x4_8u16s_scalar;
ownSums8uKernel ownqxviSums8x8Blocks4x4_8u16s_scalar;

// 16-bit samples: byte steps halved with their sign (an odd step acts as the
// even step below it), differences wrapped to 16 bits and summed in 32 bits;
// pDiff may be null.
using ownSumsDiff16uKernel = void(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pPred, int32_t predStep,
                                  int32_t* pSums, int16_t* pDiff);
ownSumsDiff16uKernel ownqxviSumsDiff16x16Blocks4x4_16u32s;
ownSumsDiff16uKernel ownqxviSumsDiff8x8Blocks4x4_16u32s;
ownSumsDiff16uKernel ownqxviSumsDiff16x16Blocks4x4_16u32s_scalar;
ownSumsDiff16uKernel ownqxviSumsDiff8x8Blocks4x4_16u32s_scalar;

QXV_INLINE int32_t ownHalvedStepBytes(int32_t stepBytes) { return (stepBytes >> 1) * 2; }

// An interleaved 8x8 two-component block (16 bytes a row: U in the even
// bytes, V in the odd ones) against the 8x8 blocks pPredU and pPredV: sums
// of each component, and the differences only when pDiffU and pDiffV are
// both given. Steps are signed.
using ownSumsDiffC2P2Kernel = void(const uint8_t* pSrcUV, int32_t srcStep, const uint8_t* pPredU, int32_t predStepU,
                                   const uint8_t* pPredV, int32_t predStepV, int16_t* pSumsU, int16_t* pDiffU,
                                   int16_t* pSumsV, int16_t* pDiffV);
ownSumsDiffC2P2Kernel ownqxviSumsDiff8x8Blocks4x4_8u16s_C2P2;
ownSumsDiffC2P2Kernel ownqxviSumsDiff8x8Blocks4x4_8u16s_C2P2_scalar;
