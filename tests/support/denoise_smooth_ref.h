// Reference model of the edge-preserving smoothing denoise, from its
// definitions: the exact 3x3 box mean B inside the picture, S = B at the
// clamped position, 2x2 diagonal-difference edge flags (255 on the last
// picture row and column), and the reciprocal mean of the non-edge 3x3
// neighbourhood.
#pragma once

#include <cstdint>

#include "qxvmd.h"

namespace qxvtest::smoothref {

// floor(65535 / n + 0.5), n >= 1.
uint32_t reciprocal(int n);

// Writes the region of dst (picture W x H) as the denoiser defines it.
void smooth(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, int W, int H, qxvSampleRect r,
            uint32_t threshold);

}  // namespace qxvtest::smoothref
