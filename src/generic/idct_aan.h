// Inverse 8x8 DCT of transposed coefficient blocks (element 8u + v holds
// vertical frequency v and horizontal frequency u), 32-bit integer
// arithmetic over the Q16 cosines DctCosTable_Q16.
//
// Kernels read a packed block of 64 coefficients (the sparse ones only
// elements 0-3, 8-11, 16-19, 24-27) at any even address and write 8 rows
// dstStep bytes apart (dstStep also counts bytes for 16-bit output), value i
// of a row at element i x stride of it; nothing else is written. Stride 2
// kernels leave the other elements of a row untouched (not even rewritten).
// Source and destination must not overlap. Products and sums wrap modulo
// 2^32 (no undefined behaviour for any input); the first pass leaves 16-bit
// values, the second is clamped to 0..255 (8-bit) or -256..255 (16-bit).
// Every SSSE3 kernel equals its scalar twin bit for bit on every input.
#pragma once

#include <cstdint>

using ownIdctAan8uKernel = void(const int16_t* pSrc, uint8_t* pDst, int32_t dstStep);
using ownIdctAan16sKernel = void(const int16_t* pSrc, int16_t* pDst, int32_t dstStep);

// Slot of a kernel table: full (count >= 10) or sparse (1..9), element
// stride 1 or 2.
constexpr int ownIdctAanSlot(bool sparse, int32_t elementStride) {
  return (sparse ? 1 : 0) + (elementStride == 2 ? 2 : 0);
}

// SSSE3 kernels by slot, and the scalar twins.
extern ownIdctAan8uKernel* const ownqxviDCT8x8InvAAN_16s8u[4];
extern ownIdctAan16sKernel* const ownqxviDCT8x8InvAAN_16s[4];
extern ownIdctAan8uKernel* const ownqxviDCT8x8InvAAN_16s8u_scalar[4];
extern ownIdctAan16sKernel* const ownqxviDCT8x8InvAAN_16s_scalar[4];

// The paths by count of one block (count >= 10 full, 1..9 sparse, <= 0 the
// DC fill pSrc[0] / 8 truncated and clamped; 16-bit output with count < 0
// writes zeros and reads nothing), and of two blocks on the even and odd
// elements of one destination.
void ownqxviDCT8x8InvAAN_16s8u_C1(const int16_t* pSrc, uint8_t* pDst, int32_t dstStep, int32_t count);
void ownqxviDCT8x8InvAAN_16s_C1(const int16_t* pSrc, int16_t* pDst, int32_t dstStep, int32_t count);
void ownqxviDCT8x8InvAAN_16s8u_P2(const int16_t* pSrcU, const int16_t* pSrcV, uint8_t* pDst, int32_t dstStep,
                                  int32_t countU, int32_t countV);
void ownqxviDCT8x8InvAAN_16s_P2(const int16_t* pSrcU, const int16_t* pSrcV, int16_t* pDst, int32_t dstStep,
                                int32_t countU, int32_t countV);
