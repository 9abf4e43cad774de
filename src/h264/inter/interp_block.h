// Shared steps of the H.264 block entries (qxvInterpBlockParams callers):
// the source area of a moved block and its side mask, and the out-of-frame
// path through edge replication into a scratch block.
#pragma once

#include <cstdint>

#include "core/common.h"
#include "h264/inter/edge_replicate.h"
#include "h264/inter/interp_args.h"

// How far the interpolation of one direction reads around the block when
// that direction's fraction is not 0: `before` samples before it, and an
// area `extra` samples longer than the block.
struct ownInterpMargins {
  int32_t before;
  int32_t extra;
};
inline constexpr ownInterpMargins kLumaInterpMargins{2, 5};    // 6-tap filter
inline constexpr ownInterpMargins kChromaInterpMargins{0, 1};  // bilinear

// Sets the source area of a width x height block whose top-left sample,
// after the whole-sample motion, lies at frame position (x, y), widened by
// `m` in the directions with a fraction (fx, fy); sets the frame size; and
// returns the side mask. Positions are taken in 64 bits, so no position or
// vector overflows; an area lying wholly beyond an edge is stored moved as
// the replication kernels would move it (same samples), which keeps the
// stored coordinates in 32 bits.
template <class T>
QXV_INLINE int ownSetSourceArea(ownInterpolateKernelArgs<T>& a, int64_t x, int64_t y, int32_t width,
                                int32_t height, bool fx, bool fy, ownInterpMargins m, qxvRegionSize frame) {
  const int64_t w = width + (fx ? m.extra : 0), h = height + (fy ? m.extra : 0);
  x -= fx ? m.before : 0;
  y -= fy ? m.before : 0;
  const int64_t fw = frame.width, fh = frame.height;
  const int mask = (x < 0 ? 1 : 0) | (fw < x + w ? 2 : 0) | (y < 0 ? 4 : 0) | (fh < y + h ? 8 : 0);
  if (fw >= 1 && fh >= 1) {
    if (x + w <= 0) x = 1 - w;
    if (x >= fw) x = fw - 1;
    if (y + h <= 0) y = 1 - h;
    if (y >= fh) y = fh - 1;
  }
  a.areaX = static_cast<int32_t>(x);
  a.areaY = static_cast<int32_t>(y);
  a.areaWidth = static_cast<int32_t>(w);
  a.areaHeight = static_cast<int32_t>(h);
  a.frameWidth = frame.width;
  a.frameHeight = frame.height;
  return mask;
}

// Row step of the scratch block of an area: its width rounded up to 16.
QXV_INLINE int64_t ownScratchStep(int32_t areaWidth) { return (static_cast<int64_t>(areaWidth) + 15) & ~int64_t{15}; }

// The out-of-frame path: `a` holds the frame origin in src and the area set
// by ownSetSourceArea; `scratch` has room for areaHeight rows of
// ownScratchStep(areaWidth) elements. Replicates the area into it, points
// src at the block's top-left sample there (`left` columns and `top` rows
// into the area), keeps dst, and calls run(a).
template <class T, class Replicate, class Run>
QXV_INLINE void ownInterpolateFromScratch(ownInterpolateKernelArgs<T>& a, int mask, T* scratch, int left, int top,
                                          Replicate replicate, Run run) {
  T* const dst = a.dst;
  const int64_t dstStep = a.dstStep;
  const int64_t s = ownScratchStep(a.areaWidth);
  a.dst = scratch;
  a.dstStep = s;
  replicate(mask, &a);
  a.src = scratch + top * s + left;
  a.srcStep = s;
  a.dst = dst;
  a.dstStep = dstStep;
  run(a);
}
