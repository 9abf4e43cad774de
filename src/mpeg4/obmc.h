// MPEG-4 overlapped block motion compensation: the 4x8 half-sample copy
// kernels, the weighting kernels, the copy tables of the block sizes the
// predictions use, the weight matrices, and their scalar twins. Kernels
// make no checks; the exports in obmc.cpp do.
//
// Copy kernels: as core/block_copy.h, for a block 4 samples wide and 8 rows
// high (4 or 5 bytes of 8 or 9 rows read, 4 bytes of 8 rows written).
//
// Weighting kernels: pc, ph and pv are W x W work blocks (W = 8 or 16) with
// a row step of W bytes; each output is (Pc Wc + Ph Wh + Pv Wv + 4) >> 3
// with the W x W weights (which sum to 8, so the result is 0..255 and exact
// in 16-bit lanes). They write W bytes of each of W rows of pDst (any step)
// and read nothing else.
#pragma once

#include <cstdint>

#include "core/block_copy.h"

// ownqxviCopy4x8_8u, ownqxviCopy4x8HPX0_8u ... ownqxviCopy4x8HPXY1_8u.
OWN_HPEL_KERNELS(OWN_DECLARE_HPEL_KERNEL, ownqxviCopy4x8_8u, ownqxviCopy4x8, _8u, ownCopyKernel)

inline constexpr ownCopyKernel* const CopyHPTable_4x8[8] = OWN_HPEL_TABLE(ownqxviCopy4x8_8u, ownqxviCopy4x8, _8u);
extern ownCopyKernel* const CopyHPTable_4x8_scalar[8];

using ownOBMCWeightKernel = void(const uint8_t* pc, const uint8_t* ph, const uint8_t* pv, uint8_t* pDst,
                                 int32_t dstStep);
ownOBMCWeightKernel ownqxviOBMCWeight8x8_MPEG4;
ownOBMCWeightKernel ownqxviOBMCWeight16x16_MPEG4;
ownOBMCWeightKernel ownqxviOBMCWeight8x8_MPEG4_scalar;
ownOBMCWeightKernel ownqxviOBMCWeight16x16_MPEG4_scalar;

// The eight-slot half-sample copy tables of every block size the
// predictions use: the current block (16x16, 8x8), the halves of the
// horizontal neighbours (8x8 for each quarter of the 16x16 block, 4x8) and
// of the vertical ones (16x8, 8x4). Slot ownObmcSlot.
struct ownObmcCopyTables {
  ownCopyKernel* const* current16x16;
  ownCopyKernel* const* halves8x8;
  ownCopyKernel* const* current8x8;
  ownCopyKernel* const* halves16x8;
  ownCopyKernel* const* halves4x8;
  ownCopyKernel* const* halves8x4;
};
inline constexpr ownObmcCopyTables ObmcCopyTable_MPEG4 = {CopyHPTable_16x16, CopyHPTable_8x8, CopyHPTable_8x8,
                                                          CopyHPTable_16x8,  CopyHPTable_4x8, CopyHPTable_8x4};

// Slot of a half-sample vector (dx, dy): (roundControl & 1) +
// 2 * ((dx & 1) + 2 * (dy & 1)).
constexpr int ownObmcSlot(int32_t dx, int32_t dy, int32_t roundControl) {
  return (roundControl & 1) + 2 * ((dx & 1) + 2 * (dy & 1));
}

// Weights Wc, Wh, Wv by row and column (H.263's overlapped motion
// compensation matrices); the 16x16 ones cover 2x2 samples per 8x8 entry.
struct alignas(16) ownObmcWeights8x8 {
  uint16_t w[3][8][8];
};
struct alignas(16) ownObmcWeights16x16 {
  uint16_t w[3][16][16];
};
extern const ownObmcWeights8x8 ObmcWeights8x8_MPEG4;
extern const ownObmcWeights16x16 ObmcWeights16x16_MPEG4;
