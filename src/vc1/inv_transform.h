// VC-1 inverse transforms (8x8, 8x4, 4x8, 4x4; width x height): kernels of
// every path, their scalar twins and the path selection. Kernels make no
// checks; the exports in inv_transform.cpp do.
//
// A kernel reads the first RW coefficients of rows 0..RH-1 of the source
// (its path's square: 1x1 for the DC path, 2x2, 4x4, or all W x H for the
// full path) and writes all W x H residuals of the destination, nothing
// else. Steps are signed byte counts (any value; odd steps leave elements
// unaligned). Every coefficient is read before a residual is written, so
// source and destination may be the same block with the same step.
// Arithmetic: inv_transform_model.h; the DC path is (CH ((CW x + 4) >> 3) +
// 64) >> 7 in 32 bits, unclamped.
//
// The 8-wide full paths use 16-byte aligned loads and stores when
// ownVc1AlignedRows holds, unaligned ones otherwise, with the same result.
#pragma once

#include <cstdint>

#include "qxvmd.h"

using ownInvTransformVC1Kernel = void(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep);

// Paths, the second index of the tables below.
enum : int { kVc1InvPathDC = 0, kVc1InvPath2x2 = 1, kVc1InvPath4x4 = 2, kVc1InvPathFull = 3, kVc1InvPaths = 4 };

// Sizes, the first index: 4x4, 4x8, 8x4, 8x8.
constexpr int ownVc1SizeIndex(int w, int h) { return 2 * (w == 8) + (h == 8); }

// Both pointers and both steps are multiples of 16 (the in-place entries pass
// one block and step twice).
inline bool ownVc1AlignedRows(const void* pSrc, int32_t srcStep, const void* pDst, int32_t dstStep) {
  return ((reinterpret_cast<uintptr_t>(pSrc) | reinterpret_cast<uintptr_t>(pDst) | static_cast<uint32_t>(srcStep) |
           static_cast<uint32_t>(dstStep)) &
          15) == 0;
}

// The path of a W x H block with non-zero region w x h (signed compares, in
// order: DC, 2x2, 4x4, full). The 8x4 block takes its 4x4 path only on
// aligned rows.
constexpr int ownVc1InvPath(int W, int H, int32_t w, int32_t h, bool alignedRows) {
  if (w <= 1 && h <= 1) return kVc1InvPathDC;
  if (W == H && W == 4) return w <= 2 && h <= 2 ? kVc1InvPath2x2 : kVc1InvPathFull;
  if (W == 8 && H == 8 && w <= 2 && h <= 2) return kVc1InvPath2x2;
  if (w <= 4 && h <= 4 && (W != 8 || H != 4 || alignedRows)) return kVc1InvPath4x4;
  return kVc1InvPathFull;
}

// Kernels by [size][path] (null where a size has no such path), and their
// twins.
extern ownInvTransformVC1Kernel* const InvTransformPaths_VC1[4][kVc1InvPaths];
extern ownInvTransformVC1Kernel* const InvTransformPaths_VC1_scalar[4][kVc1InvPaths];

// Path selection and call: what every export runs after its checks.
void ownqxviTransform4x4Inv_VC1(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                qxvRegionSize region);
void ownqxviTransform4x8Inv_VC1(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                qxvRegionSize region);
void ownqxviTransform8x4Inv_VC1(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                qxvRegionSize region);
void ownqxviTransform8x8Inv_VC1(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                qxvRegionSize region);
