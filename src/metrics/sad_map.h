// SAD maps over runs of candidate positions: for a W x W block of 8-bit
// samples (W = 16, 8, 4, 2), pDst[i] is the exact SAD against the reference
// block at pRef + i, for i = 0 .. N - 1, N = n & ~7 (at least 8; every
// kernel clears the low three bits of n itself). Entries are unsigned 16-bit
// (at most 65280), written eight per 16-byte store, exactly pDst[0] ..
// pDst[N - 1]. Steps are signed byte counts; the source is read exactly, W
// bytes of each of its W rows, with loads that need no alignment.
//
// Reference bytes read in row R(y) = pRef + y * refStep, whose span (the
// bytes some candidate uses) is R(y) .. R(y) + N + W - 2:
//   - generic kernels, any alignment: R(y) .. R(y) + N + 14 (16x16, the
//     span), R(y) + N + 7 (8x8 and 4x4: 16 bytes from R(y) + 8g in pass g)
//     and R(y) + N (2x2, the span);
//   - aligned kernels, slot m of a 16-slot table: only the 16-byte-aligned
//     blocks that hold a byte of the span, with aligned 16-byte loads (so up
//     to m bytes before R(y) and up to 15 after the span); they need pDst
//     and refStep to be multiples of 16 and pRef & 15 == m, and nothing of
//     pSrc or srcStep.
// The exported functions promise callers no more than R(y) + N + 15
// (16x16), R(y) + N + 7 (8x8, 4x4) and R(y) + N (2x2) on the generic path.
//
// Minimum-index routines: the lowest index of the smallest of n entries (n
// a positive multiple of 8), the entries ordered as unsigned or as signed
// 16-bit values; exact for every n.
#pragma once

#include <cstdint>

#include "core/common.h"

using ownSADxNKernel = void(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, uint16_t* pDst,
                            int32_t n);
using ownMinIndexRoutine = int32_t(const uint16_t* pVal, int32_t n);

// Generic kernels and their twins.
ownSADxNKernel ownqxviSADxN16x16_8u16u, ownqxviSADxN8x8_8u16u, ownqxviSADxN4x4_8u16u, ownqxviSADxN2x2_8u16u;
ownSADxNKernel ownqxviSADxN16x16_8u16u_scalar, ownqxviSADxN8x8_8u16u_scalar, ownqxviSADxN4x4_8u16u_scalar,
    ownqxviSADxN2x2_8u16u_scalar;

// Aligned kernel tables, slot m = pRef & 15 (members m of
// ownqxviSADxN16x16A_8u16u, ownqxviSADxN8x8A_8u16u and
// ownqxviSADxN4x4Aligned_8u16u). The scalar tables hold the generic twins in
// every slot.
extern ownSADxNKernel* const SADxNTable_16x16[16];
extern ownSADxNKernel* const SADxNTable_8x8[16];
extern ownSADxNKernel* const SADxNTable_4x4[16];
extern ownSADxNKernel* const SADxNTable_16x16_scalar[16];
extern ownSADxNKernel* const SADxNTable_8x8_scalar[16];
extern ownSADxNKernel* const SADxNTable_4x4_scalar[16];

ownMinIndexRoutine ownqxviMinIndex_16u, ownqxviMinIndex_16s;
ownMinIndexRoutine ownqxviMinIndex_16u_scalar, ownqxviMinIndex_16s_scalar;

// Whether a map call takes the aligned table: pDst and refStep both
// multiples of 16 (negative multiples included).
QXV_INLINE bool ownSADxNTablePath(const uint16_t* pDst, int32_t refStep) {
  return ((reinterpret_cast<uintptr_t>(pDst) | static_cast<uint32_t>(refStep)) & 15) == 0;
}
// Slot of an aligned table.
QXV_INLINE int ownSADxNSlot(const uint8_t* pRef) { return static_cast<int>(reinterpret_cast<uintptr_t>(pRef) & 15); }
