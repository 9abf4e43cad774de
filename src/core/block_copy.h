// Full- and half-sample copy kernels of 8-bit one-channel blocks, and their
// dispatch tables, for the generic copies and for the families that build
// on them (MPEG-4 quarter-sample copies and overlapped block motion
// compensation, VC-1 interpolation).
//
// A kernel copies or interpolates one block of fixed size, position and
// rounding; it checks nothing. For a W x H block it reads W bytes per row,
// one more to the right for the horizontal positions, of H rows, one more
// below (in step order) for the vertical positions; nothing left of or above
// the block. It writes exactly W bytes of each of H destination rows and
// never reads the destination. Steps are signed and may be odd.
//
// Names: X half a sample right, Y half a sample down, XY both; 0 rounds
// halves up, (a+b+1)>>1 and (a+b+c+d+2)>>2, 1 rounds down, (a+b)>>1 and
// (a+b+c+d+1)>>2. The full-sample and vertical kernels only combine bytes of
// one column, so a W-byte kernel also serves W/2 interleaved two-channel
// samples; the horizontal ones are for one-channel data only.
#pragma once

#include <cstdint>

#include "core/common.h"

// Slot of a half-sample dispatch table: only bit 0 of roundControl and bits
// 0 and 1 of hpelPos count, so every value selects a valid slot.
QXV_INLINE int ownHpelSlot(int32_t hpelPos, int32_t roundControl) {
  return (roundControl & 1) + 2 * (hpelPos & 3);
}

using ownqxviCopyKernel = void(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep);

#define OWN_DECLARE_COPY_KERNELS(size)               \
  ownqxviCopyKernel ownqxviCopy##size##_8u;          \
  ownqxviCopyKernel ownqxviCopy##size##HPX0_8u;      \
  ownqxviCopyKernel ownqxviCopy##size##HPX1_8u;      \
  ownqxviCopyKernel ownqxviCopy##size##HPY0_8u;      \
  ownqxviCopyKernel ownqxviCopy##size##HPY1_8u;      \
  ownqxviCopyKernel ownqxviCopy##size##HPXY0_8u;     \
  ownqxviCopyKernel ownqxviCopy##size##HPXY1_8u;

OWN_DECLARE_COPY_KERNELS(16x16)
OWN_DECLARE_COPY_KERNELS(16x8)
OWN_DECLARE_COPY_KERNELS(8x4)
OWN_DECLARE_COPY_KERNELS(8x8)
#undef OWN_DECLARE_COPY_KERNELS

// Slot (roundControl & 1) + 2 * (hpelPos & 3): 0 and 1 full sample, 2 and 3
// X0 and X1, 4 and 5 Y0 and Y1, 6 and 7 XY0 and XY1.
extern ownqxviCopyKernel* const CopyHPTable_16x16[8];
extern ownqxviCopyKernel* const CopyHPTable_16x8[8];
extern ownqxviCopyKernel* const CopyHPTable_8x4[8];
extern ownqxviCopyKernel* const CopyHPTable_8x8[8];

// The scalar twins, in the same slots.
extern ownqxviCopyKernel* const CopyHPScalarTable_16x16[8];
extern ownqxviCopyKernel* const CopyHPScalarTable_16x8[8];
extern ownqxviCopyKernel* const CopyHPScalarTable_8x4[8];
extern ownqxviCopyKernel* const CopyHPScalarTable_8x8[8];
