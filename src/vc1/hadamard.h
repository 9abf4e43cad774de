// VC-1 8x8 Hadamard cost: kernels and their scalar twins. Kernels make no
// checks; the exports in hadamard.cpp do.
//
// A kernel reads 8 rows of 8 samples (16-bit: 16 bytes per row, at any byte
// address; 8-bit: 8 bytes, zero-extended), the rows `srcStep` bytes apart,
// and writes T = H X H (H the natural-order 8x8 Hadamard matrix) as 64
// packed values, T[u][v] at pDst[8u + v] (u across the source rows), and the
// cost to *pSum. Arithmetic: hadamard_model.h (16-bit lanes, every add and
// subtract saturating; the cost sums |T| saturating per column, then
// exactly). pDst is written with aligned stores when it is a multiple of 16,
// with unaligned ones otherwise, with the same result.
#pragma once

#include <cstdint>

using ownHadamard8x8SumVC1_16sKernel = void(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, uint32_t* pSum);
using ownHadamard8x8SumVC1_8u16sKernel = void(const uint8_t* pSrc, int32_t srcStep, int16_t* pDst, uint32_t* pSum);

ownHadamard8x8SumVC1_16sKernel ownqxviHadamard8x8Sum_VC1_16s;
ownHadamard8x8SumVC1_8u16sKernel ownqxviHadamard8x8Sum_VC1_8u16s;

ownHadamard8x8SumVC1_16sKernel ownqxviHadamard8x8Sum_VC1_16s_scalar;
ownHadamard8x8SumVC1_8u16sKernel ownqxviHadamard8x8Sum_VC1_8u16s_scalar;
