// DV 2-4-8 DCTs in place on one block of 64 16-bit values (any even
// address). Rows 0..3 of a coefficient block hold the 4-point vertical
// frequencies of the line-pair sums, rows 4..7 those of the differences.
//
// Arithmetic (dct248_model.h): the forward transform sums exactly and keeps
// the low 16 bits of each vertical result and of (F + 32768) >> 16 of its
// 32-bit wrapping row sums; the inverse runs rows in 32 bits with truncated
// constants and saturating 16-bit combinations, then 4-point columns with
// saturating 16-bit sums, and does not clamp; the reduced inverse reads
// elements 0..31 only, writes elements 0..15 only (a 4x4 block, about one
// below the means of the 2x2 sample groups) and adds no rounding term.
// Every input value is accepted. Every SSSE3 kernel equals its scalar twin.
#pragma once

#include <cstdint>

using ownDct248Kernel = void(int16_t* pSrcDst);

// Live scalar forward transform.
ownDct248Kernel ownqxviDCT2x4x8Frw_16s;

// SSSE3 kernels (a 16-byte-aligned path and one for any other address).
ownDct248Kernel ownqxviDCT2x4x8Inv_16s;
ownDct248Kernel ownqxviDCT8x4x2To4x4Inv_DV_16s;

// Scalar twins.
ownDct248Kernel ownqxviDCT2x4x8Inv_16s_scalar;
ownDct248Kernel ownqxviDCT8x4x2To4x4Inv_DV_16s_scalar;
