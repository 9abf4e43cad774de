// The adaptive denoiser's path: the region's margins in the picture, the
// fast or the direct kernel, then the copies of the region's rows and
// columns on the picture edges (first row, last row, first column, last
// column, in this order) from the current picture.
#include <algorithm>
#include <cstddef>

#include "core/rowops.h"
#include "postproc/denoise_adaptive.h"

void ownqxviFilterDenoiseAdaptive_8u(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     qxvRegionSize frame, const qxvSampleRect& region, int32_t threshold,
                                     int32_t mode, const qxvDenoiseAdaptiveState& state) {
  const int32_t rx = state.radiusX, ry = state.radiusY, w = region.width, h = region.height;
  // The region lies inside the picture (checked), so every margin fits 32 bits.
  ownAdaptiveArea a{};
  a.width = w, a.height = h;
  a.left = std::min(rx, region.x);
  a.right = std::min(rx, frame.width - region.x - w);
  a.up = std::min(ry, region.y);
  a.down = std::min(ry, frame.height - region.y - h);
  a.radiusX = rx, a.radiusY = ry, a.threshold = threshold, a.mode = mode;
  a.reciprocal = state.reciprocalTable;
  const ptrdiff_t srcAt = static_cast<ptrdiff_t>(region.y) * srcStep + region.x;
  const ptrdiff_t dstAt = static_cast<ptrdiff_t>(region.y) * dstStep + region.x;
  const uint8_t* const src[3] = {pSrc[0] + srcAt, pSrc[1] + srcAt, pSrc[2] + srcAt};
  uint8_t* dst = pDst + dstAt;
  if (rx == 1 && ry == 1 && w <= kAdaptiveFastMaxWidth)
    ownqxviFilterDenoiseAdaptiveFast_8u(src, srcStep, dst, dstStep, a);
  else
    ownqxviFilterDenoiseAdaptiveDirect_8u(src, srcStep, dst, dstStep, a);
  const uint8_t* cur = src[1];
  const ptrdiff_t lastSrc = static_cast<ptrdiff_t>(h - 1) * srcStep, lastDst = static_cast<ptrdiff_t>(h - 1) * dstStep;
  if (a.up == 0) (void)ownCopyRow_8u(cur, dst, w);
  if (a.down == 0) (void)ownCopyRow_8u(cur + lastSrc, dst + lastDst, w);
  if (a.left == 0) (void)ownCopyRegion_8u_C1R(cur, srcStep, dst, dstStep, {1, h});
  if (a.right == 0) (void)ownCopyRegion_8u_C1R(cur + w - 1, srcStep, dst + w - 1, dstStep, {1, h});
}
