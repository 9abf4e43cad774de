// The one scalar model of the adaptive denoiser: every filtered sample from
// its window, sums and products in 64 bits, the result saturated to 255.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/common.h"
#include "postproc/denoise_adaptive.h"

// Averages each sample over its window in the current picture and, where the threshold allows,
// adds samples of the previous and next pictures. The window sums and pass counts give a numerator
// and a count, and the reciprocal table turns them into a mean without a division. Rows and
// columns lying on a picture edge are not written here; the caller copies them afterwards.
template <int RadiusX = 0, int RadiusY = 0>  // 0: the radius from the area
QXV_INLINE void ownDenoiseAdaptiveModel(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst,
                                        int32_t dstStep, const ownAdaptiveArea& a) {
  const int rx = RadiusX ? RadiusX : a.radiusX, ry = RadiusY ? RadiusY : a.radiusY;
  // |c - v| < t for any 32-bit t: t clamped to 0..256.
  const int t = a.threshold < 0 ? 0 : (a.threshold > 256 ? 256 : a.threshold);
  const int x0 = a.left == 0 ? 1 : 0, x1 = a.width - (a.right == 0 ? 1 : 0);
  const int y0 = a.up == 0 ? 1 : 0, y1 = a.height - (a.down == 0 ? 1 : 0);
  for (int y = y0; y < y1; ++y) {
    // The margins count samples available outside the region, so the window shrinks near the
    // picture edge: ry 2, up 1 and y 0 give top -1.
    const int top = -std::min(ry, a.up + y), bottom = std::min(ry, a.down + a.height - 1 - y);
    for (int x = x0; x < x1; ++x) {
      const int first = -std::min(rx, a.left + x), last = std::min(rx, a.right + a.width - 1 - x);
      const int c = ownRowPtr(pSrc[1], srcStep, y)[x];
      const int p = ownRowPtr(pSrc[0], srcStep, y)[x];
      const int q = ownRowPtr(pSrc[2], srcStep, y)[x];
      uint64_t sc = 0, s0 = 0, s2 = 0, k0 = 0, k2 = 0;
      for (int v = top; v <= bottom; ++v) {
        const uint8_t* rp = ownRowPtr(pSrc[0], srcStep, y + v) + x;
        const uint8_t* rc = ownRowPtr(pSrc[1], srcStep, y + v) + x;
        const uint8_t* rn = ownRowPtr(pSrc[2], srcStep, y + v) + x;
        for (int u = first; u <= last; ++u) {
          sc += rc[u];
          const int dp = c - rp[u], dn = c - rn[u];
          if ((dp < 0 ? -dp : dp) < t) s0 += rp[u], ++k0;
          if ((dn < 0 ? -dn : dn) < t) s2 += rn[u], ++k2;
        }
      }
      const uint64_t n = static_cast<uint64_t>(bottom - top + 1) * static_cast<uint64_t>(last - first + 1);
      uint64_t num = sc, den = n;
      // One passing position in either picture opens the whole addition: in mode 0 a single match
      // in the previous picture adds both centres. With none, the plain window mean stays.
      if (k0 + k2 != 0) {
        switch (a.mode) {
          case 0: num = sc + p + q, den = n + 2; break;
          case 1: num = sc + s0 + q, den = n + k0 + 1; break;
          case 2: num = sc + p + s2, den = n + k2 + 1; break;
          default: num = sc + s0 + s2, den = n + k0 + k2; break;
        }
      }
      // The count reaches at most three windows, 27 for a full 3x3, so the table must hold entries
      // that far.
      const uint64_t out = (num * a.reciprocal[den]) >> 16;
      ownRowPtr(pDst, dstStep, y)[x] = static_cast<uint8_t>(out > 255 ? 255 : out);
    }
  }
}
