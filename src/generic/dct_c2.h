// Forward and inverse 8x8 DCT of the two channels of an interleaved 8x8
// block (16 bytes per row: even bytes one channel, odd bytes the other).
//
// The transforms (constants and passes in dct_c2_model.h): the forward one
// runs a 16-bit saturating vertical pass, then per row a 32-bit wrapping
// multiply-add pass, sat16((F + 2^19) >> 20); the inverse runs per row
// sat16((E + R_row +- O) >> 11) in 32 bits, then a 16-bit saturating
// vertical pass, >> 6 and a clamp to 0..255. Any 16-bit input is accepted.
//
// Kernels, without checks:
//   - forward: 8 rows of 8 bytes at pSrc + k x srcStep in, 64 packed
//     coefficients out;
//   - inverse: 64 packed coefficients in, 8 rows of 8 bytes at pDst + k x
//     dstStep out;
//   - split: 8 rows of 16 bytes at pSrc + k x srcStep (any step) in, row k's
//     even bytes to pEven + 16k, odd bytes to pOdd + 16k (8 bytes each);
//   - interleave-or-set: row k of 16 bytes at pDst + k x dstStep, byte 2i
//     from the even channel, 2i + 1 from the odd one. A channel whose set
//     bit is on in mode (bit 1 even, bit 0 odd) is passed as its coefficient
//     block, of which only element 0 is read, and every byte of it is
//     (c0 >> 3) & 255 (no clamp: DCs outside 0..2047 wrap); any other
//     channel is passed as 8 rows of 8 bytes 16 bytes apart.
// Sources and destinations must not overlap. Every SSSE3 kernel equals its
// scalar twin bit for bit, at any address and step.
#pragma once

#include <cstdint>

using ownDctC2FwdKernel = void(const uint8_t* pSrc, int32_t srcStep, int16_t* pDst);
using ownDctC2InvKernel = void(const int16_t* pSrc, uint8_t* pDst, int32_t dstStep);
using ownDctC2SplitKernel = void(uint8_t* pOdd, uint8_t* pEven, const uint8_t* pSrc, int32_t srcStep);
using ownDctC2InterleaveKernel = void(const void* pEven, const void* pOdd, uint8_t* pDst, int32_t dstStep,
                                      int32_t mode);

// SSSE3 kernels.
ownDctC2FwdKernel ownqxviDCT8x8Fwd_8u16s_C1R;
ownDctC2InvKernel ownqxviDCT8x8Inv_16s8u_C1R;
ownDctC2SplitKernel ownqxviDeinterleave8x8_8u_C2P2;
ownDctC2InterleaveKernel ownqxviInterleaveOrSet8x8_8u_P2C2;

// Scalar twins.
ownDctC2FwdKernel ownqxviDCT8x8Fwd_8u16s_C1R_scalar;
ownDctC2InvKernel ownqxviDCT8x8Inv_16s8u_C1R_scalar;
ownDctC2SplitKernel ownqxviDeinterleave8x8_8u_C2P2_scalar;
ownDctC2InterleaveKernel ownqxviInterleaveOrSet8x8_8u_P2C2_scalar;

// The two operations from their kernels: split, then the odd channel into
// pDstOdd and the even one into pDstEven; and the inverse (or set) of each
// channel, the even one first, then the interleaved write. The channels
// live in a 16 x 8 byte block on the stack (even bytes left, odd right).
template <ownDctC2SplitKernel* Split, ownDctC2FwdKernel* Fwd>
inline void ownDctC2Forward(const uint8_t* pSrc, int32_t srcStep, int16_t* pDstOdd, int16_t* pDstEven) {
  alignas(16) uint8_t ch[128];
  Split(ch + 8, ch, pSrc, srcStep);
  Fwd(ch + 8, 16, pDstOdd);
  Fwd(ch, 16, pDstEven);
}
template <ownDctC2InvKernel* Inv, ownDctC2InterleaveKernel* Interleave>
inline void ownDctC2InverseOrSet(const int16_t* pSrcEven, const int16_t* pSrcOdd, uint8_t* pDst, int32_t dstStep,
                                 int32_t mode) {
  alignas(16) uint8_t ch[128];
  const void* even = pSrcEven;
  const void* odd = pSrcOdd;
  if (!(mode & 2)) Inv(pSrcEven, ch, 16), even = ch;
  if (!(mode & 1)) Inv(pSrcOdd, ch + 8, 16), odd = ch + 8;
  Interleave(even, odd, pDst, dstStep, mode);
}

// The SSSE3 forms, which the exports run.
void ownqxviDCT8x8Fwd_C2P2(const uint8_t* pSrc, int32_t srcStep, int16_t* pDstOdd, int16_t* pDstEven);
void ownqxviDCT8x8InvOrSet_P2C2(const int16_t* pSrcEven, const int16_t* pSrcOdd, uint8_t* pDst, int32_t dstStep,
                                int32_t mode);
