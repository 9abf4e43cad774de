// Mean absolute deviation of an N x N block of 8-bit samples (N = 16 or 8):
// m = (S + N^2 / 2) >> log2(N^2), the block mean rounded (halves up), then
// the exact sum of |x - m| (at most 32640), not divided. The kernels check
// nothing, write *pMAD once and read exactly the N x N samples (no alignment
// needed); steps are signed byte counts.
#pragma once

#include <cstdint>

#include "core/common.h"

using ownMeanAbsDevKernel = void(const uint8_t* pSrc, int32_t srcStep, int32_t* pMAD);
ownMeanAbsDevKernel ownqxviMeanAbsDev16x16_8u32s, ownqxviMeanAbsDev8x8_8u32s;
ownMeanAbsDevKernel ownqxviMeanAbsDev16x16_8u32s_scalar, ownqxviMeanAbsDev8x8_8u32s_scalar;
