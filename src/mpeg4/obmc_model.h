// The scalar model of the overlapped block motion compensation weighting.
#pragma once

#include <cstdint>

#include "core/common.h"
#include "mpeg4/obmc.h"

// Forms each output in plain int from the same index i of the three packed blocks, matrix k
// scaling block k; only the destination uses a caller-supplied step.
template <int W, class Weights>
void ownObmcWeightModel(const Weights& weights, const uint8_t* pc, const uint8_t* ph, const uint8_t* pv, uint8_t* pDst,
                        int32_t dstStep) {
  for (int y = 0; y < W; ++y)
    for (int x = 0; x < W; ++x) {
      const int i = y * W + x;
      const int sum = pc[i] * weights.w[0][y][x] + ph[i] * weights.w[1][y][x] + pv[i] * weights.w[2][y][x];
      ownRowPtr(pDst, dstStep, y)[x] = static_cast<uint8_t>((sum + 4) >> 3);
    }
}
