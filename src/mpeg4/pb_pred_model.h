// The scalar model of the PB-frame backward prediction: the half-sample
// prediction of the block model (rounding 0), then a truncating average.
#pragma once

#include <cstdint>

#include "core/block_model.h"
#include "core/common.h"

template <int Pos>
QXV_INLINE void ownBackPredPBSamples(const uint8_t* row0, const uint8_t* row1, uint8_t* d, int x0, int x1) {
  for (int x = x0; x < x1; ++x) d[x] = static_cast<uint8_t>((d[x] + ownHpelSampleModel<Pos, 0>(row0, row1, x)) >> 1);
}

template <int Pos>
void ownBackPredPBModel(const uint8_t* pSrc, int32_t srcStep, int32_t width, int32_t height, uint8_t* pSrcDst,
                        int32_t srcDstStep) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* row0 = ownRowPtr(pSrc, srcStep, y);
    const uint8_t* row1 = (Pos & 2) ? ownRowPtr(pSrc, srcStep, y + 1) : row0;
    ownBackPredPBSamples<Pos>(row0, row1, ownRowPtr(pSrcDst, srcDstStep, y), 0, width);
  }
}
