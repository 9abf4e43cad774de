// The mosquito denoiser's call: the block grid of the region, the analysis
// pass, the region copied from the current picture, the filtering pass.
#include <cstddef>
#include <cstdint>

#include "core/rowops.h"
#include "postproc/denoise_mosquito.h"

namespace {

// Window origins on one axis: margin 0, 1 or 2 before the region and the
// last origin, with the pad up to a whole block where the frame allows it.
struct Axis {
  // Margin is a positive distance, last is relative to the region's start, and blocks is 0 where
  // the axis is too short.
  int32_t margin, last, blocks;
};
Axis axis(int32_t at, int32_t size, int32_t frame, int32_t block) {
  Axis a{};
  a.margin = at < 2 ? at : 2;
  // The last origin whose 12 samples end inside the region, padded up to a multiple of the block.
  // Size 64 at 16 in a frame of 128 gives 52, pad 4, last 56, and with margin 2 eight blocks.
  // Below size 12 the remainder is negative, which makes the pad longer than a block.
  const int32_t e = size - 12, r = e % block, pad = r == 0 ? 0 : block - r;
  a.last = int64_t{at} + size + pad <= frame ? e + pad : e;
  a.blocks = block > a.last + a.margin ? 0 : (a.last + a.margin) / block + 1;
  return a;
}

}  // namespace

qxvStatus ownqxviFilterDenoiseMosquito_8u(const uint8_t* prev, const uint8_t* cur, int32_t srcStep, uint8_t* pDst,
                                          int32_t dstStep, qxvRegionSize frame, const qxvSampleRect& region,
                                          qxvDenoiseMosquitoState& s) {
  const int32_t bw = s.blockWidth, bh = s.blockHeight;
  const Axis ax = axis(region.x, region.width, frame.width, bw), ay = axis(region.y, region.height, frame.height, bh);
  // Returning here leaves the destination and the state's buffers unwritten.
  if (ax.blocks == 0 || ay.blocks == 0) return qxvStatusUnsupportedCase;
  const ptrdiff_t srcAt = static_cast<ptrdiff_t>(region.y) * srcStep + region.x;
  const ptrdiff_t dstAt = static_cast<ptrdiff_t>(region.y) * dstStep + region.x;
  const qxvRegionSize window{bw + 4, bh + 4}, size{region.width, region.height};
  auto windowAt = [&](const uint8_t* pic, int32_t ox, int32_t oy) {
    return pic + srcAt + static_cast<ptrdiff_t>(oy) * srcStep + ox;
  };
  auto copyWindows = [&](int32_t ox, int32_t oy) {
    (void)ownCopyRegion_8u_C1R(windowAt(prev, ox, oy), srcStep, s.prevWindow, s.windowStep, window);
    (void)ownCopyRegion_8u_C1R(windowAt(cur, ox, oy), srcStep, s.curWindow, s.windowStep, window);
  };
  auto origin = [&](int32_t i, int32_t j, int32_t& ox, int32_t& oy) {
    ox = -ax.margin + i * bw, oy = -ay.margin + j * bh;
  };
  // The whole grid is analysed before any filtering: a block needs the strong flag of its right
  // neighbour, and later blocks still mark map entries belonging to earlier ones.
  for (int32_t j = 0; j < ay.blocks; ++j)
    for (int32_t i = 0; i < ax.blocks; ++i) {
      int32_t ox, oy;
      origin(i, j, ox, oy);
      copyWindows(ox, oy);
      // The block proper begins two samples into the window and the map has a border of two, hence
      // the 4: origin -2 lands on entry 2.
      uint8_t* map = s.edgeMap + static_cast<ptrdiff_t>(oy + 4) * s.mapStep + ox + 4;
      ownqxviMosquitoAnalyseWindows_8u(s, map, s.mapStep, s.stats + (j * ax.blocks + i) * kMosquitoFields);
    }
  (void)ownCopyRegion_8u_C1R(cur + srcAt, srcStep, pDst + dstAt, dstStep, size);
  const uint8_t* map0 = s.edgeMap + 2 * s.mapStep + 2;
  auto strong = [&](int32_t i, int32_t j) { return s.stats[(j * ax.blocks + i) * kMosquitoFields + kMosquitoStrong]; };
  for (int32_t j = 0; j < ay.blocks; ++j)
    for (int32_t i = 0; i < ax.blocks; ++i) {
      int32_t ox, oy;
      origin(i, j, ox, oy);
      // Analysis smoothed the current window and left the last block in both, so the raw samples
      // must be fetched again. They come from the source pictures, not from the destination
      // filtered so far.
      copyWindows(ox, oy);
      int32_t* entry = s.stats + (j * ax.blocks + i) * kMosquitoFields;
      int32_t count = 0;
      // An edge block is filtered anyway, so its count stays 0. For others, neighbours outside the
      // grid add nothing.
      if (!entry[kMosquitoEdge]) {
        const bool left = i > 0, right = i + 1 < ax.blocks;
        count += left ? strong(i - 1, j) : 0;
        count += right ? strong(i + 1, j) : 0;
        if (j > 0) {
          count += left ? strong(i - 1, j - 1) : 0;
          count += strong(i, j - 1);
          count += right ? strong(i + 1, j - 1) : 0;
        }
      }
      entry[kMosquitoNeighbours] = count;
      // Blocks failing this test keep the samples copied from the current picture.
      if (entry[kMosquitoEdge] || count > 0)
        ownqxviFilterDenoiseMosquitoBlocks_8u(pDst + dstAt + static_cast<ptrdiff_t>(oy) * dstStep + ox, dstStep,
                                              ox + 2, oy + 2, s, size, entry, map0);
    }
  return qxvStatusOk;
}
