// SADs of the sub-blocks of a 16x16 block against a full-sample reference:
// four 8x8 or sixteen 4x4 entries in raster order of sub-blocks (entry
// 2 * row + column, or 4 * row + column). The kernels check nothing and
// write every entry. Steps are signed byte counts; exactly the 16 x 16
// samples of each block are read, with loads that need no alignment.
//
// 8-bit samples: exact unsigned 16-bit sums (at most 16320 and 4080).
// 16-bit samples: each step is rounded down to even first; each term is |d|
// of the difference d = s - r wrapped to a signed 16-bit value, 0..32768
// (|-32768| is 32768), and the sums are exact in 32 bits (at most 2097152).
#pragma once

#include <cstdint>

#include "core/common.h"

using ownSADBlocks8uKernel = void(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                  uint16_t* pSAD);
using ownSADBlocks16uKernel = void(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pRef, int32_t refStep,
                                   uint32_t* pSAD);

ownSADBlocks8uKernel ownqxviSAD16x16Blocks8x8_8u16u, ownqxviSAD16x16Blocks4x4_8u16u;
ownSADBlocks16uKernel ownqxviSAD16x16Blocks8x8_16u32u, ownqxviSAD16x16Blocks4x4_16u32u;
ownSADBlocks8uKernel ownqxviSAD16x16Blocks8x8_8u16u_scalar, ownqxviSAD16x16Blocks4x4_8u16u_scalar;
ownSADBlocks16uKernel ownqxviSAD16x16Blocks8x8_16u32u_scalar, ownqxviSAD16x16Blocks4x4_16u32u_scalar;
