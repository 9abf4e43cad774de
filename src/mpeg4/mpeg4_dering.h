// MPEG-4 deringing: the thresholds of one macroblock and the adaptive 3x3
// smoothing of one 8x8 block.
//
// Thresholds: reads the 16x16 luma samples and the two 8x8 chroma blocks,
// writes six int32 thresholds in block order (luma top-left, top-right,
// bottom-left, bottom-right, Cb, Cr), each (max + min + 1) >> 1 of its block,
// the luma ones then adjusted against each other.
// Smoothing: reads rows -1..8, columns -1..8 around pSrc, writes the 8x8
// block at pDst (after every decision and value is formed, so the two may
// overlap). maxDiff 0..15 (QP >> 1); any threshold: a sample's binary index
// is sample >= threshold as signed values. 16-bit intermediates.
// Steps are signed and unchecked; the kernels check nothing.
#pragma once

#include <cstdint>

using ownDeringThresholdKernel = void(const uint8_t* pSrcY, int32_t srcYStep, const uint8_t* pSrcCb,
                                      int32_t srcCbStep, const uint8_t* pSrcCr, int32_t srcCrStep,
                                      int32_t* pThreshold);
using ownDeringSmoothKernel = void(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                   int32_t maxDiff, int32_t threshold);

ownDeringThresholdKernel ownqxviFilterDeringingThreshold_MPEG4_8u;
ownDeringSmoothKernel ownqxviFilterDeringingSmooth8x8_MPEG4_8u;

// Scalar twins (mpeg4_dering_scalar.cpp).
ownDeringThresholdKernel ownqxviFilterDeringingThreshold_MPEG4_8u_scalar;
ownDeringSmoothKernel ownqxviFilterDeringingSmooth8x8_MPEG4_8u_scalar;
