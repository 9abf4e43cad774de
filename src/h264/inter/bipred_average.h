// Rounded average (a + b + 1) >> 1 of two 8-bit H.264 prediction blocks into
// a third, for every width and height of 2..16.
//
// Kernel arguments: source 1, source 2, destination, width, height, source-1
// step, source-2 step, destination step (bytes, any sign). A kernel reads
// exactly width bytes of height rows of each source and writes exactly width
// bytes of height rows of the destination; nothing before or after a row is
// touched (the generic kernel finishes a row of width 4k + 1..3 sample by
// sample). The destination may be one of the sources (same pointer and
// step): each row is read before it is written. The fixed kernels ignore
// width and height. Kernels check nothing.
#pragma once

#include <cstdint>

using ownBlockAverageKernel = void(const uint8_t* pSrc1, const uint8_t* pSrc2, uint8_t* pDst, int32_t width,
                                   int32_t height, int32_t src1Step, int32_t src2Step, int32_t dstStep);

// Slot of BlockAverageTable_H264_P3P1 for width and height in {2, 4, 8, 16}:
// (width >> 2) * 5 + (height >> 2). Fixed kernels: 2x2, 2x4, 4x2, 4x4, 4x8,
// 8x4, 8x8, 8x16, 16x8, 16x16; every other of the 25 slots (all of class 3,
// widths and heights 12..15) holds the generic kernel.
constexpr int ownBlockAverageSlot(int32_t width, int32_t height) { return (width >> 2) * 5 + (height >> 2); }

// Whether a size is served through the table: both dimensions 2, 4, 8 or 16.
constexpr bool ownBlockAverageFixed(int32_t width, int32_t height) {
  return (width == 2 || width == 4 || width == 8 || width == 16) &&
         (height == 2 || height == 4 || height == 8 || height == 16);
}

// SSSE3 kernels: the table and the generic kernel (any width and height of
// 1 or more; 8, then 4, then single bytes per row).
extern ownBlockAverageKernel* const BlockAverageTable_H264_P3P1[25];
ownBlockAverageKernel ownqxviAverageBlock_H264_8u;

// Scalar twins.
extern ownBlockAverageKernel* const BlockAverageTable_H264_P3P1_scalar[25];
ownBlockAverageKernel ownqxviAverageBlock_H264_8u_scalar;

// The path of both entries: the table for sizes it serves, the generic
// kernel for the others.
ownBlockAverageKernel ownqxviInterpolateBlock_H264_8u;
