// Frame and field SADs of a 16x16 block: the frame sum adds |s(y) - s(y+1)|
// over the 7 row pairs within rows 0..7 and the 7 within rows 8..15 (rows 7
// and 8 are not compared), the field sum |s(y) - s(y+2)| for y = 0..13. The
// kernels check nothing, write *pFrameSAD and then *pFieldSAD, and read
// exactly the 16 x 16 samples; steps are signed byte counts.
//
// 8-bit: exact (at most 57120). 16-bit: each difference taken modulo 65536,
// d, counts min(d, 65536 - d), 0..32768 (|a - b| whenever |a - b| <= 32768),
// and the sums are exact in 32 bits (at most 224 * 32768).
#pragma once

#include <cstdint>

#include "core/common.h"

using ownFrameField8uKernel = void(const uint8_t* pSrc, int32_t srcStep, int32_t* pFrameSAD, int32_t* pFieldSAD);
using ownFrameField16sKernel = void(const int16_t* pSrc, int32_t srcStep, int32_t* pFrameSAD, int32_t* pFieldSAD);
ownFrameField8uKernel ownqxviFrameFieldSAD16x16_8u32s, ownqxviFrameFieldSAD16x16_8u32s_scalar;
ownFrameField16sKernel ownqxviFrameFieldSAD16x16_16s32s, ownqxviFrameFieldSAD16x16_16s32s_scalar;
