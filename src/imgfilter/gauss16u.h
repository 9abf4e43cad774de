// Whole-region 3x3 and 5x5 Gauss kernels for 16u samples with 1, 3 or 4
// interleaved channels (AC4: the fourth element of every destination pixel
// is read and written back unchanged; C4: all four filtered).
//
// Form (src, srcStep, dst, dstStep, width, height): src addresses the first
// sample of the region, steps are signed byte counts, width (pixels) and
// height must be at least 1; nothing is checked. A 3x3 kernel reads one row
// above and below and one pixel left and right of the region, a 5x5 kernel
// two; dst receives exactly width * ch elements in each of height rows.
// With S the exact weighted sum of the neighbourhood (neighbours ch elements
// apart, one step apart vertically):
//   Gauss3x3  mask [1 2 1] x [1 2 1]: (S + 7 + ((S >> 4) & 1)) >> 4, S / 16
//             rounded to nearest with ties to even
//   Gauss5x5  mask 2 7 12 7 2 / 7 31 52 31 7 / 12 52 127 52 12 / ... (sum
//             571): ((S + 286) * 7521834) >> 32 = round(S / 571)
#pragma once

#include <cstdint>

#include "core/common.h"

using ownRegion16uKernel = void(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep, int32_t width,
                                int32_t height);

ownRegion16uKernel ownqxviGauss3x3_16u_C1, ownqxviGauss3x3_16u_C3, ownqxviGauss3x3_16u_C4, ownqxviGauss3x3_16u_AC4;
ownRegion16uKernel ownqxviGauss5x5_16u_C1, ownqxviGauss5x5_16u_C3, ownqxviGauss5x5_16u_C4, ownqxviGauss5x5_16u_AC4;

ownRegion16uKernel ownqxviGauss3x3_16u_C1_scalar, ownqxviGauss3x3_16u_C3_scalar, ownqxviGauss3x3_16u_C4_scalar,
    ownqxviGauss3x3_16u_AC4_scalar;
ownRegion16uKernel ownqxviGauss5x5_16u_C1_scalar, ownqxviGauss5x5_16u_C3_scalar, ownqxviGauss5x5_16u_C4_scalar,
    ownqxviGauss5x5_16u_AC4_scalar;
