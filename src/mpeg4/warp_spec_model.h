// The scalar model of the global motion vector sums and the sprite
// brightness scaling (warp_spec.h).
#pragma once

#include <cstdint>

#include "core/arith.h"
#include "core/common.h"
#include "mpeg4/warp_spec.h"

QXV_INLINE void ownGlobalMVSumsModel(const int32_t* laneSteps, int32_t startF, int32_t startG, int32_t shift,
                                     int32_t* pSumF, int32_t* pSumG) {
  // Slots 17 and 21 are the second lanes of the column offsets, which hold exactly one column
  // step; the vector kernel uses the whole groups.
  const int32_t rowF = laneSteps[0], rowG = laneSteps[4], colF = laneSteps[17], colG = laneSteps[21];
  uint32_t sumF = 0, sumG = 0;
  for (int l = 0; l < 16; ++l) {
    int32_t f = ownAddWrap32(startF, ownMulWrap32(l, rowF)), g = ownAddWrap32(startG, ownMulWrap32(l, rowG));
    for (int k = 0; k < 16; ++k) {
      // The sums are unsigned so that overflow wraps as the vector lanes do, instead of being
      // undefined.
      sumF += static_cast<uint32_t>(ownWarpSra(f, shift));
      sumG += static_cast<uint32_t>(ownWarpSra(g, shift));
      f = ownAddWrap32(f, colF);
      g = ownAddWrap32(g, colG);
    }
  }
  *pSumF = static_cast<int32_t>(sumF);
  *pSumG = static_cast<int32_t>(sumG);
}

// The product stays within int: 255 x 17899 + 520 = 4564765, shifted to 4457 and clipped to 255.
// Factor 1024 keeps a sample of 100 at 102920 >> 10 = 100.
QXV_INLINE uint8_t ownSpriteBrightnessSample(uint8_t p, int32_t factor) { return ownClampU8((p * factor + 520) >> 10); }

// Starts at x0 so the vector kernel can hand over the end of a row.
QXV_INLINE void ownSpriteBrightnessRow(uint8_t* row, int x0, int width, int32_t factor) {
  for (int x = x0; x < width; ++x) row[x] = ownSpriteBrightnessSample(row[x], factor);
}

QXV_INLINE void ownSpriteBrightnessModel(uint8_t* pSrcDst, int32_t srcDstStep, int32_t width, int32_t height,
                                         int32_t factor) {
  for (int y = 0; y < height; ++y) ownSpriteBrightnessRow(ownRowPtr(pSrcDst, srcDstStep, y), 0, width, factor);
}
