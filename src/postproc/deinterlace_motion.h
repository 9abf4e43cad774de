// Motion-adaptive weave over four pictures.
//
// Row kernel MotionRows: rebuilt rows r = 0, 2, ..., 2 (rows - 1) counted
// from pics[0..3] (four pictures, one step; rows advance by two steps in
// every plane). The current picture is pics[1 + later], the previous
// pics[later]. Reads rows r - 1, r, r + 1 of every picture and writes pDst
// row r, width >= 1 samples, per deinterlace_motion_model.h. A sample is
// still when eleven absolute differences are all below threshold (signed
// compare: none for threshold <= 0, all for > 255). The vector kernel runs
// 16 samples at a time between a scalar head (to 16-byte alignment of the
// destination row) and a scalar tail; hi = min(b + margin, 235) comes from
// unsigned saturating bytes: b + (margin + 20), then - 20.
#pragma once

#include <cstdint>

using ownDeinterlaceMotionRowsKernel = void(const uint8_t* const* pics, int32_t srcStep, int32_t later, uint8_t* pDst,
                                            int32_t dstStep, int32_t width, int32_t rows, int32_t threshold,
                                            uint32_t repairStill);

ownDeinterlaceMotionRowsKernel ownqxviDeinterlaceMotionRows_8u;
ownDeinterlaceMotionRowsKernel ownqxviDeinterlaceMotionRows_8u_scalar;

// The export behind its checks.
void ownDeinterlaceMotionAdaptivePath(const uint8_t* const pSrc[4], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                      int32_t width, int32_t height, int32_t threshold, int32_t fieldOrder,
                                      int32_t keptParity, int32_t copyKept, uint32_t repairStill);
