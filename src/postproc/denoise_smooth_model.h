// The scalar rules of the smoothing denoise: the edge flag of one 2x2
// block, the edge mask, and the plane pass.
#pragma once

#include <cstdint>

#include "core/common.h"
#include "postproc/denoise_smooth.h"

// 255 when max(|a0 - b1|, |a1 - b0|) >= threshold (a row i, b row i + 1).
QXV_INLINE uint8_t ownSmoothEdgeFlag(const uint8_t* a, const uint8_t* b, uint32_t threshold) {
  // The bytes are subtracted as int, so neither diagonal wraps. With a = {10, 20} and b = {14,
  // 50}, d0 is 40 and d1 is 6: threshold 40 gives 255, threshold 41 gives 0.
  const int d0 = a[0] > b[1] ? a[0] - b[1] : b[1] - a[0];
  const int d1 = a[1] > b[0] ? a[1] - b[0] : b[0] - a[1];
  return static_cast<uint32_t>(d0 > d1 ? d0 : d1) >= threshold ? 255 : 0;
}

inline void ownSmoothEdgeMaskModel(const uint8_t* image, uint8_t* flags, int32_t rows, int32_t cols, int32_t step,
                                   uint32_t threshold) {
  for (int32_t i = 0; i < rows; ++i)
    for (int32_t j = 0; j < cols; ++j)
      ownRowPtr(flags, step, i)[j] =
          ownSmoothEdgeFlag(ownRowPtr(image, step, i) + j, ownRowPtr(image, step, i + 1) + j, threshold);
}

inline void ownSmoothPlaneModel(const uint8_t* pSrc, const uint8_t* pFlags, uint8_t* pDst, qxvRegionSize size,
                                int32_t srcStep, int32_t dstStep, uint32_t borderFlags, const uint16_t* reciprocal,
                                bool inner = true) {
  const int32_t w = size.width, h = size.height, fs = w + 3;
  auto copy = [&](int32_t y, int32_t x) { ownRowPtr(pDst, dstStep, y)[x] = ownRowPtr(pSrc, srcStep, y)[x]; };
  // A corner shared by two borders is simply copied twice with the same value.
  if (borderFlags & ownSmoothTop)
    for (int32_t x = 0; x < w; ++x) copy(0, x);
  if (borderFlags & ownSmoothLeft)
    for (int32_t y = 0; y < h; ++y) copy(y, 0);
  if (borderFlags & ownSmoothRight)
    for (int32_t y = 0; y < h; ++y) copy(y, w - 1);
  if (borderFlags & ownSmoothBottom)
    for (int32_t x = 0; x < w; ++x) copy(h - 1, x);
  // The vector plane kernel passes false to get the border copies alone and then writes the inner
  // samples itself; pFlags is not read on that path.
  if (!inner) return;
  const int32_t y0 = (borderFlags & ownSmoothTop) ? 1 : 0, y1 = h - ((borderFlags & ownSmoothBottom) ? 1 : 0);
  const int32_t x0 = (borderFlags & ownSmoothLeft) ? 1 : 0, x1 = w - ((borderFlags & ownSmoothRight) ? 1 : 0);
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) {
      const uint8_t* f = pFlags + static_cast<ptrdiff_t>(y) * fs + x;
      // An edge centre keeps its source sample. Past this test the centre itself is counted, so
      // count is 1..9 and reciprocal[0] is not reached.
      if (*f) {
        copy(y, x);
        continue;
      }
      uint32_t sum = 0, count = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (f[static_cast<ptrdiff_t>(dy) * fs + dx] == 0) {
            sum += ownRowPtr(pSrc, srcStep, y + dy)[x + dx];
            ++count;
          }
      // The sum is at most 9 * 255 = 2295, so the product fits 32 bits. Nine samples summing to
      // 900 give 900 * 7282 >> 16 = 100, while a lone sample of 100 gives 100 * 65535 >> 16 = 99;
      // the vector kernel has to match this truncation.
      const uint32_t v = (sum * reciprocal[count]) >> 16;
      ownRowPtr(pDst, dstStep, y)[x] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
}
