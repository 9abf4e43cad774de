// Sums of squared differences (p - s)^2 of an 8-bit block against its
// half-sample prediction p (positions by slot: 0 FF, 1 FH, 2 HF, 3 HH; halves
// round up, the four-sample mean from the exact sum): 4x4 and 8x8 blocks
// through four-slot tables, 16x16 blocks against one reference or against
// p = (p1 + p2 + 1) >> 1 of two (16 kernels, one per pair of positions).
//
// A kernel writes the exact sum (at most 16,646,400) once and checks
// nothing. Steps are signed byte counts. It reads exactly the W x H source
// samples and, from each reference pointer, W (W + 1 horizontally) bytes of
// H (H + 1 vertically) rows, with loads that need no alignment.
#pragma once

#include <cstdint>

#include "core/common.h"

using ownSSDKernel = void(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, int32_t* pSSD);
using ownSqrDiffBKernel = void(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef1, int32_t step1,
                               const uint8_t* pRef2, int32_t step2, int32_t* pSqrDiff);

// Slot of the SSD tables: mcType >> 2 for the accepted codes 0..15, 4 or
// more (nothing) for every other code.
QXV_INLINE uint32_t ownSSDSlot(int32_t mcType) { return static_cast<uint32_t>(mcType) >> 2; }
// Slot of the one-reference 16x16 kernels: the whole code, 0 full, 4
// vertical, 8 horizontal, every other value both.
QXV_INLINE int ownSqrDiffSlot(int32_t mcType) { return mcType == 0 ? 0 : mcType == 4 ? 1 : mcType == 8 ? 2 : 3; }
// Slot of the two-reference kernels: each code as code & 12.
QXV_INLINE int ownSqrDiffBSlot(int32_t mcType1, int32_t mcType2) { return (mcType1 & 12) | ((mcType2 & 12) >> 2); }

// The kernels, one per block size and position (or pair of positions), and
// their scalar twins (suffix _scalar); the tables hold them in slot order.
template <int W, int H, int Pos>
void ownqxviSSD_8u32s(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, int32_t* pSSD);
template <int Pos1, int Pos2>
void ownqxviSqrDiff16x16B_8u32s(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef1, int32_t step1,
                                const uint8_t* pRef2, int32_t step2, int32_t* pSqrDiff);
template <int W, int H, int Pos>
void ownqxviSSD_8u32s_scalar(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, int32_t* pSSD);
template <int Pos1, int Pos2>
void ownqxviSqrDiff16x16B_8u32s_scalar(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef1, int32_t step1,
                                       const uint8_t* pRef2, int32_t step2, int32_t* pSqrDiff);

extern ownSSDKernel* const SSDTable_4x4[4];
extern ownSSDKernel* const SSDTable_8x8[4];
extern ownSSDKernel* const SqrDiffTable_16x16[4];
extern ownSqrDiffBKernel* const SqrDiffBTable_16x16[16];
extern ownSSDKernel* const SSDTable_4x4_scalar[4];
extern ownSSDKernel* const SSDTable_8x8_scalar[4];
extern ownSSDKernel* const SqrDiffTable_16x16_scalar[4];
extern ownSqrDiffBKernel* const SqrDiffBTable_16x16_scalar[16];
