// Smoothing denoise: the box-filtered copy with its replication, the edge
// flags with the forced last row and column, and the region fill.
#include <algorithm>
#include <cstring>

#include "core/common.h"
#include "core/rowops.h"
#include "platform/qxvcore.h"
#include "postproc/boxfilter.h"
#include "postproc/denoise_smooth.h"

// Holds the region fill and the driver that runs the passes in the caller's buffer. The driver
// box-filters into the second half, replicates the result outward, derives the flags in the first
// half and lets the plane pass combine flags and source into pDst. Each pass reads what the one
// before left, so their order is fixed.
qxvStatus ownFillRegion_8u_C1R(uint8_t value, uint8_t* pDst, int32_t step, qxvRegionSize size) {
  if (!pDst) return qxvStatusMissingPointer;
  if (size.width < 1 || size.height < 1) return qxvStatusBadDimensions;
  uint8_t pattern[16];
  std::memset(pattern, value, sizeof pattern);
  const uint64_t area = static_cast<uint64_t>(size.width) * static_cast<uint64_t>(size.height);
  uint32_t stream = 0;
  if (area > 524288) {
    int32_t cache = 0;
    // A failed query or a size of 0 leaves stream at 0, which selects ordinary stores.
    if (qxvGetMaxCacheSizeB(&cache) == qxvStatusOk && cache > 0 && area >= static_cast<uint64_t>(cache)) stream = 1;
  }
  // The kernel takes a 32-bit count, so a larger contiguous area goes row by row.
  if (step == size.width && area <= UINT32_MAX) {
    ownFillRowKernel_8u(pattern, pDst, static_cast<uint32_t>(area), stream);
    return qxvStatusOk;
  }
  for (int32_t y = 0; y < size.height; ++y)
    ownFillRowKernel_8u(pattern, ownRowPtr(pDst, step, y), static_cast<uint32_t>(size.width), stream);
  return qxvStatusOk;
}

qxvStatus ownSmoothRegion_8u(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, qxvRegionSize frame,
                        qxvSampleRect region, uint32_t threshold, uint8_t* pBuffer) {
  const int32_t W = frame.width, H = frame.height;
  const int32_t X0 = region.x, Y0 = region.y, w = region.width, h = region.height;
  const int32_t bw = w + 3;
  uint8_t* flags = pBuffer;
  uint8_t* image = pBuffer + static_cast<ptrdiff_t>(bw) * (h + 3);
  // Needed picture rows r0..r1 and columns c0..c1; buffer row 0 is r0,
  // column 0 is c0.
  const int32_t r0 = std::max(Y0 - 1, 0), r1 = std::min(Y0 + h + 1, H - 1);
  // With X0 = 4, w = 3, W = 20 the columns are 3..8, so cols = 6 = bw, the widest case.
  const int32_t c0 = std::max(X0 - 1, 0), c1 = std::min(X0 + w + 1, W - 1);
  const int32_t rows = r1 - r0 + 1, cols = c1 - c0 + 1;
  // Box-filtered part: rows fy0..fy1, columns fx0..fx1.
  const int32_t fy0 = std::max(r0, 1), fy1 = std::min(r1, H - 2);
  const int32_t fx0 = std::max(c0, 1), fx1 = std::min(c1, W - 2);
  auto at = [&](uint8_t* base, int32_t y, int32_t x) { return base + static_cast<ptrdiff_t>(y - r0) * bw + (x - c0); };
  const int32_t fw = fx1 - fx0 + 1;
  const qxvStatus box =
      ownqxviFilterLowpass(ownRowPtr(pSrc, srcStep, fy0) + fx0, srcStep, at(image, fy0, fx0), bw, {fw, fy1 - fy0 + 1}, 33);
  if (box != qxvStatusOk) return box;
  // Y0 < 2 holds exactly when r0 is 0, the row the box filter cannot produce.
  if (Y0 < 2) ownCopyRow_8u(at(image, fy0, fx0), at(image, fy0 - 1, fx0), fw);
  if (Y0 + h >= H - 2) ownCopyRow_8u(at(image, fy1, fx0), at(image, fy1 + 1, fx0), fw);
  // Columns come after rows and span all rows, so the corners pick up already replicated samples.
  if (X0 < 2) ownCopyRegion_8u_C1R(image + (fx0 - c0), bw, image + (fx0 - 1 - c0), bw, {1, rows});
  if (X0 + w >= W - 2) ownCopyRegion_8u_C1R(image + (fx1 - c0), bw, image + (fx1 + 1 - c0), bw, {1, rows});

  if (threshold == 0)
    ownFillRegion_8u_C1R(255, flags, bw, {cols - 1, rows - 1});
  else
    ownqxviSmoothEdgeMask_8u(image, flags, rows - 1, cols - 1, bw, threshold);
  // The mask stops at row H - 2 because row H does not exist; the plane pass reads flag row H - 1
  // only when the region reaches this far.
  if (Y0 + h >= H - 1) ownFillRow_8u(255, at(flags, H - 1, c0), cols);
  if (X0 + w >= W - 1) ownFillRegion_8u_C1R(255, at(flags, r0, W - 1), bw, {1, rows});

  const uint32_t border = (X0 == 0 ? ownSmoothLeft : 0) | (X0 + w == W ? ownSmoothRight : 0) |
                          (Y0 == 0 ? ownSmoothTop : 0) | (Y0 + h == H ? ownSmoothBottom : 0);
  // For Y0 > 0 this flag sits in buffer row 1, leaving row 0 for the upper neighbours; for Y0 = 0
  // the top bit prevents reads above.
  ownqxviSmoothPlane_8u(ownRowPtr(pSrc, srcStep, Y0) + X0, at(flags, Y0, X0), ownRowPtr(pDst, dstStep, Y0) + X0,
                        {w, h}, srcStep, dstStep, border);
  return qxvStatusOk;
}
