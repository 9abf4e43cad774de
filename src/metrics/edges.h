// Edge counts of a 16x16 block: a pixel of rows and columns 0..14 is an edge
// pixel when |p(r, c) - p(r, c + 1)| or |p(r, c) - p(r + 1, c)| exceeds T
// (exact differences, strict comparison); the kernels return 1 when the
// count (0..225) is greater than the limit, else 0. They check nothing and
// read exactly the 16 x 16 samples (nothing right of column 15); steps are
// signed byte counts.
#pragma once

#include <cstdint>

#include "core/common.h"

// 16-bit samples: T 0..65535, the count compared with the limit as signed
// 32-bit values (a negative limit gives 1).
using ownEdges16uKernel = uint32_t(const uint16_t* pSrc, int32_t srcStep, uint32_t threshold, int32_t countLimit);
// 8-bit samples: T and the limit 0..255.
using ownEdges8uKernel = uint32_t(const uint8_t* pSrc, int32_t srcStep, uint8_t threshold, uint8_t countLimit);

ownEdges16uKernel ownqxviEdgesDetect16x16_16u, ownqxviEdgesDetect16x16_16u_scalar;
ownEdges8uKernel ownqxviEdgesDetect16x16_8u, ownqxviEdgesDetect16x16_8u_scalar;
