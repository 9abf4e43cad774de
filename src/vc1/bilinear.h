// VC-1 bilinear interpolation kernels, one channel and interleaved chroma,
// their dispatch tables and scalar twins. Kernels check nothing.
//
// Every slot computes, for the position (fx, fy) in quarter samples and the
// rounding bit r,
//   p = ((4-fx)(4-fy)a + fx(4-fy)b + (4-fx)fy c + fx fy d + 8 - r) >> 4
// with a the sample, b its right neighbour in the same channel (1 byte on
// for one channel, 2 for interleaved chroma), c the sample one step below
// and d below right, in the position's own form (bilinear_model.h); all
// sums are unsigned 16-bit, at most 4088.
//
// A block of B bytes (one channel: W samples; interleaved: 2w bytes) by H
// rows reads rows 0..H-1, row H too when fy != 0, and bytes 0..B-1 of each,
// plus the neighbour's bytes (byte B, or B and B+1) when fx != 0; nothing
// else. It writes exactly the B x H destination block and never reads it.
// Steps are signed and may be odd.
//
// Tables, per block size:
//   BilinearHalfTable_VC1*[size][2 fx + fy + r], fx, fy in {0, 2}: copy in
//     slots 0 and 1, vertical average in 2 and 3, horizontal in 4 and 5,
//     2-D in 6 and 7 (r = slot & 1). Slots the generic block kernels serve
//     hold those kernels.
//   BilinearQuarterTable_VC1*[size][4 fx + fy], fx or fy odd; the kernels
//     take roundControl, non-zero meaning r = 1. Slots 0, 2, 8 and 10 are
//     null.
// One-channel sizes: 0 4x4, 1 8x4, 2 8x8, 3 16x16; interleaved (_C2, in
// samples of one channel): 0 4x4, 1 8x4, 2 8x8. One table set serves both
// the plain and the intensity-compensated interleaved entries.
#pragma once

#include <cstdint>

#include "core/block_copy.h"

using ownBilinearQuarterKernel = void(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                      int32_t roundControl);

extern ownCopyKernel* const BilinearHalfTable_VC1[4][8];
extern ownBilinearQuarterKernel* const BilinearQuarterTable_VC1[4][16];
extern ownCopyKernel* const BilinearHalfTable_VC1_C2[3][8];
extern ownBilinearQuarterKernel* const BilinearQuarterTable_VC1_C2[3][16];

// The scalar twins, every slot (the generic kernels' slots included) from
// the one model.
extern ownCopyKernel* const BilinearHalfTable_VC1_scalar[4][8];
extern ownBilinearQuarterKernel* const BilinearQuarterTable_VC1_scalar[4][16];
extern ownCopyKernel* const BilinearHalfTable_VC1_C2_scalar[3][8];
extern ownBilinearQuarterKernel* const BilinearQuarterTable_VC1_C2_scalar[3][16];

// Slots: half 2 (fx & 3) + (fy & 3) + (r & 1) when both fractions are even,
// quarter 4 (fx & 3) + (fy & 3) otherwise.
constexpr bool ownBilinearIsHalfVC1(int32_t dx, int32_t dy) { return ((dx | dy) & 1) == 0; }
constexpr int ownBilinearHalfSlotVC1(int32_t dx, int32_t dy, int32_t roundControl) {
  return 2 * (dx & 3) + (dy & 3) + (roundControl & 1);
}
constexpr int ownBilinearQuarterSlotVC1(int32_t dx, int32_t dy) { return 4 * (dx & 3) + (dy & 3); }
