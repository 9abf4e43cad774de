// Variance and sums: the variance and sum of 8x8 blocks (8-bit or signed
// 16-bit samples), the residual variance and scaled mean of each 8x8 block of
// a 16x16 or 16x8 block against a half-sample prediction, and the sum of
// squared deviations of a 16x16 block.
//
// Kernels check nothing and read exactly their samples (reference: 16 (17
// horizontally) bytes of 16 or 8 rows (one more vertically)); steps are
// signed byte counts. This family is compiled without floating-point
// contraction: the single-precision steps of ownVarianceOfSums round one by
// one on every compiler and processor.
//
// Integer arithmetic: the 16-bit sums add each column rows 0..7 with 16-bit
// saturation, then the column sums; sums of squares are exact (64 bits for
// 16-bit samples); the residual statistics are formed in 64 bits, so every
// input, in range or not, has a defined result.
#pragma once

#include <cstdint>

#include "core/common.h"

// Variance from the sum S and the sum of squares Q of 64 samples, in IEEE
// single precision, each step rounded to nearest: a = S / 64, a = a * a,
// b = Q / 64, v = b - a, truncated toward zero.
QXV_INLINE int32_t ownVarianceOfSums(int32_t S, int64_t Q) {
  float a = static_cast<float>(S) / 64.0f;
  a = a * a;
  const float b = static_cast<float>(Q) / 64.0f;
  return static_cast<int32_t>(b - a);
}

// 8x8 kernels: the sum to *pSum first, then the variance to *pVar.
using ownVarMean8uKernel = void(const uint8_t* pSrc, int32_t srcStep, int32_t* pVar, int32_t* pSum);
using ownVarMean16sKernel = void(const int16_t* pSrc, int32_t srcStep, int32_t* pVar, int32_t* pSum);
ownVarMean8uKernel ownqxviVarMean8x8_8u32s, ownqxviVarMean8x8_8u32s_scalar;
ownVarMean16sKernel ownqxviVarMean8x8_16s32s, ownqxviVarMean8x8_16s32s_scalar;

// Residual kernels: per 8x8 block k (raster order), with D = sum of (s - p)^2
// and P = sum of p, pMean[k] = m = (pSrcSum[k] - P) / 8 truncated toward
// zero, pVar[k] = (D - m^2) / 64 when D > m^2, else 0; written eight rows at
// a time, both pMean entries of a band of blocks before its pVar entries.
using ownVarMeanDiffKernel = void(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                  const int32_t* pSrcSum, int32_t* pVar, int32_t* pMean);
template <int H, int Pos>
void ownqxviVarMeanDiff_8u32s(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                              const int32_t* pSrcSum, int32_t* pVar, int32_t* pMean);
template <int H, int Pos>
void ownqxviVarMeanDiff_8u32s_scalar(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                     const int32_t* pSrcSum, int32_t* pVar, int32_t* pMean);
// Slots 0 FF, 1 FH, 2 HF, 3 HH, for 16x16 and 16x8 blocks.
extern ownVarMeanDiffKernel* const VarMeanDiffTable_16x16[4];
extern ownVarMeanDiffKernel* const VarMeanDiffTable_16x8[4];
extern ownVarMeanDiffKernel* const VarMeanDiffTable_16x16_scalar[4];
extern ownVarMeanDiffKernel* const VarMeanDiffTable_16x8_scalar[4];

// Slot of the 16x16 residual table: exactly the codes 0, 4, 8 and 12 select
// one, every other code -1 (nothing done). The 16x8 form reads mcType & 12.
QXV_INLINE int ownVarMeanDiff16x16Slot(int32_t mcType) { return (mcType & ~12) == 0 ? mcType >> 2 : -1; }
QXV_INLINE int ownVarMeanDiff16x8Slot(int32_t mcType) { return (mcType & 12) >> 2; }

// Q - floor(S^2 / 256) of a 16x16 block.
using ownVariance16x16Kernel = void(const uint8_t* pSrc, int32_t srcStep, int32_t* pVar);
ownVariance16x16Kernel ownqxviVariance16x16_8u32s, ownqxviVariance16x16_8u32s_scalar;
