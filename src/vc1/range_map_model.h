// VC-1 range mapping, the one scalar model: one sample and a row loop.
#pragma once

#include <cstdint>

#include "core/arith.h"
#include "core/common.h"

// 32-bit arithmetic; the shift of a negative value floors.
QXV_INLINE uint8_t ownVc1RangeMapSample(uint8_t x, int32_t rangeMap) {
  return ownClampU8((((int32_t{x} - 128) * (rangeMap + 9) + 4) >> 3) + 128);
}

// width samples of each of height rows.
QXV_INLINE void ownVc1RangeMapRows(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                   int32_t height, int32_t width, int32_t rangeMap) {
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* s = ownRowPtr(pSrc, srcStep, y);
    uint8_t* d = ownRowPtr(pDst, dstStep, y);
    for (int32_t x = 0; x < width; ++x) d[x] = ownVc1RangeMapSample(s[x], rangeMap);
  }
}
