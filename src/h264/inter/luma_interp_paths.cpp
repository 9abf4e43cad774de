// The paths of the 8-bit luma exports behind their argument checks: bands
// of at most 16 rows, the block path with its edge replication, and the
// row maps of the top- and bottom-edge entries.
#include <algorithm>

#include "core/rowops.h"
#include "h264/inter/interp_block.h"
#include "h264/inter/luma_interp.h"

void ownInterpolateLumaBands(ownInterpolateKernel* kernel, const uint8_t* src, int64_t srcStep, uint8_t* dst,
                             int64_t dstStep, int32_t width, int32_t height) {
  InterpolateKernelArgs_H264 a = ownLumaArgs(src, srcStep, dst, dstStep, width, height);
  int rows = a.height;
  for (; rows > kLumaKernelMaxRows; rows -= kLumaKernelMaxRows) {
    a.height = kLumaKernelMaxRows;
    kernel(&a);
    a.src += kLumaKernelMaxRows * a.srcStep;
    a.dst += kLumaKernelMaxRows * a.dstStep;
  }
  a.height = rows;
  kernel(&a);
}

qxvStatus ownInterpolateLumaBlock_H264_8u(const qxvInterpBlockParams& p) {
  InterpolateKernelArgs_H264 a =
      ownLumaArgs(p.refPlane[0], p.refStep, p.dstPlane[0], p.dstStep, p.blockSize.width, p.blockSize.height);
  // A zero vector takes the path of any whole-sample vector: the block is
  // copied where it lies inside the frame, else replicated at the edges.
  // Whole part by an arithmetic shift, fraction by the low bits: -1 gives
  // whole -1 and fraction 3.
  const int32_t dx = p.mv.x & 3, dy = p.mv.y & 3;
  const int64_t x = static_cast<int64_t>(p.blockPos.x) + (p.mv.x >> 2);
  const int64_t y = static_cast<int64_t>(p.blockPos.y) + (p.mv.y >> 2);
  a.index = ownLumaSlot(a.width, dx, dy);
  ownInterpolateKernel* const kernel = LumaInterpolateTable_H264_8u[a.index];
  const int mask = ownSetSourceArea(a, x, y, a.width, a.height, dx != 0, dy != 0, kLumaInterpMargins, p.frameSize);
  if (mask == 0) {
    ownInterpolateLumaBands(kernel, a.src + y * a.srcStep + x, a.srcStep, a.dst, a.dstStep, a.width, a.height);
    return qxvStatusOk;
  }
  if (p.frameSize.width < 1 || p.frameSize.height < 1) return qxvStatusBadDimensions;
  // Room for 21 rows of 32 (16-wide blocks) or 41 rows of 16 (4- and 8-wide
  // blocks of up to 36 rows).
  alignas(32) uint8_t scratch[672];
  ownInterpolateFromScratch(a, mask, scratch, dx != 0 ? 2 : 0, dy != 0 ? 2 : 0, ownqxviReplicateEdges_8u,
                            [&](const InterpolateKernelArgs_H264& b) {
                              ownInterpolateLumaBands(kernel, b.src, b.srcStep, b.dst, b.dstStep, b.width, b.height);
                            });
  return qxvStatusOk;
}

void ownInterpolateLumaEdge_H264_8u(bool top, const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                    int32_t dx, int32_t dy, int32_t outPixels, qxvRegionSize roi) {
  constexpr int kPitch = 32;
  const int fx = dx != 0 ? 1 : 0, fy = dy != 0 ? 1 : 0;
  const int rowBytes = roi.width + 5 * fx, rows = roi.height + 5 * fy;
  // Scratch row i holds block row i - 2 fy, or the picture's edge row for
  // rows beyond it: Top, the first row is block row outPixels; Bottom, the
  // last row is block row height - 1 - outPixels.
  const int64_t edge = top ? int64_t{outPixels} : int64_t{roi.height} - 1 - outPixels;
  alignas(32) uint8_t scratch[21 * kPitch];
  const uint8_t* const column = src - 2 * fx;
  for (int i = 0; i < rows; ++i) {
    const int64_t r = top ? std::max<int64_t>(i - 2 * fy, edge) : std::min<int64_t>(i - 2 * fy, edge);
    (void)ownCopyRow_8u(column + r * srcStep, scratch + kPitch * i, rowBytes);
  }
  ownInterpolateLumaBands(LumaInterpolateTable_H264_8u[ownLumaSlot(roi.width, dx, dy)],
                          scratch + kPitch * 2 * fy + 2 * fx, kPitch, dst, dstStep, roi.width, roi.height);
}
