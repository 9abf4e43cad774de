// VC-1 inverse quantisation of one coefficient block with its non-zero
// extent.
//
// Footprint: the kernels read W x H i16 coefficients from pSrc (rows srcStep
// bytes apart) and write W x H i16 coefficients to pDst (rows dstStep bytes
// apart); a 4-wide row is 8 bytes, an 8-wide row 16 bytes. Steps are signed
// byte counts with no alignment requirement. pSrc and pDst may be the same
// block with the same step (each row is read before it is written); other
// overlaps are not supported.
//
// Arithmetic, in 16-bit lanes: q = low16(doubleQuant) as signed, h = q >> 1
// (arithmetic); uniform y = low16(x * q), non-uniform
// y = low16(x * q + sign(x) * h). Products and sums wrap; doubleQuant is not
// range-checked.
//
// The extent {width, height} written to *pDstSizeNZ is measured on the
// output: width = 1 + the last column holding a non-zero output coefficient
// (0 if none), height likewise for rows. A product that wraps to 0 counts as
// zero.
//
// Intra kernels (8x8): the DC (row 0, column 0) is read before row 0 is
// converted and written back unchanged after it; the extent judges column 0
// of row 0 by the converted DC value, and row 0 always counts as non-empty
// (height >= 1).
//
// Every kernel has a scalar twin (suffix _scalar) with the same results.
#pragma once

#include <cstdint>

#include "qxvmd.h"

using ownQuantInvKernel = void(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                               int32_t doubleQuant, qxvRegionSize* pDstSizeNZ);

// Constant tables of the extent computation. A mask bit is set when the
// column (or row) of that bit is entirely zero.
struct ownNonZeroExtentTables {
  uint8_t popcount[256];  // number of set bits of m
  uint8_t extent8[256];   // 1 + highest clear bit of m (bits 7..0), 0 for 255
  uint8_t extent4[16];    // 1 + highest clear bit of m (bits 3..0), 0 for 15
};
extern const ownNonZeroExtentTables NonZeroExtent_VC1;

// Inter tables, indexed by ownQuantInvInterSlot (slots 3..6 live: 4x4, 8x4,
// 4x8, 8x8; slots 0..2 are null).
constexpr int ownQuantInvInterSlot(int width, int height) { return (height >> 1) + (width >> 2); }
constexpr int kQuantInvInterSlots = 7;

extern ownQuantInvKernel* const QuantInvInterNonuniformTable_VC1[kQuantInvInterSlots];
extern ownQuantInvKernel* const QuantInvInterUniformTable_VC1[kQuantInvInterSlots];
extern ownQuantInvKernel* const QuantInvInterNonuniformTable_VC1_scalar[kQuantInvInterSlots];
extern ownQuantInvKernel* const QuantInvInterUniformTable_VC1_scalar[kQuantInvInterSlots];

// Intra 8x8 kernels, one per rule.
ownQuantInvKernel ownqxviQuantInvIntraNonuniform_VC1;
ownQuantInvKernel ownqxviQuantInvIntraUniform_VC1;
ownQuantInvKernel ownqxviQuantInvIntraNonuniform_VC1_scalar;
ownQuantInvKernel ownqxviQuantInvIntraUniform_VC1_scalar;
