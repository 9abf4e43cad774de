// SATD: the sum of the absolute Hadamard coefficients of the difference
// block src - ref, never halved. The SATD kernels transform every 4x4
// sub-block of a W x H block (W, H in 4, 8, 16); the SAT8x8D kernels the whole
// 8x8 block with the 8x8 Hadamard transform.
//
// A kernel writes the sum to *pSATD once and checks nothing. Steps are signed
// byte counts; it reads exactly the W x H samples of each block (4-, 8- or
// 16-byte loads; no alignment needed).
//
// Arithmetic: 8-bit differences are exact (coefficients at most 4080 for
// 4x4, 16320 for 8x8); 16-bit differences are their low 16 bits read as
// signed values, transformed and summed in 32 bits (below 2^24).
#pragma once

#include <cstdint>

#include "core/common.h"

using ownSATD8uKernel = void(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                             int32_t* pSATD);
using ownSATD16uKernel = void(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pRef, int32_t refStep,
                              int32_t* pSATD);

ownSATD8uKernel ownqxviSATD4x4_8u32s, ownqxviSATD4x8_8u32s, ownqxviSATD8x4_8u32s, ownqxviSATD8x8_8u32s,
    ownqxviSATD8x16_8u32s, ownqxviSATD16x8_8u32s, ownqxviSATD16x16_8u32s, ownqxviSAT8x8D_8u32s;
ownSATD16uKernel ownqxviSAT8x8D_16u32s;

ownSATD8uKernel ownqxviSATD4x4_8u32s_scalar, ownqxviSATD4x8_8u32s_scalar, ownqxviSATD8x4_8u32s_scalar,
    ownqxviSATD8x8_8u32s_scalar, ownqxviSATD8x16_8u32s_scalar, ownqxviSATD16x8_8u32s_scalar,
    ownqxviSATD16x16_8u32s_scalar, ownqxviSAT8x8D_8u32s_scalar;
ownSATD16uKernel ownqxviSAT8x8D_16u32s_scalar;
