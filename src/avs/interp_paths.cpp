// The path of the AVS luma block entry: the zero vector, the in-frame area
// and the edge path through replication into a scratch block.
#include "avs/interp.h"
#include "h264/inter/interp_block.h"
#include "h264/inter/luma_interp.h"

qxvStatus ownInterpolateLumaBlock_AVS_8u(const qxvInterpBlockParams& p) {
  InterpolateKernelArgs_H264 a =
      ownLumaArgs(p.refPlane[0], p.refStep, p.dstPlane[0], p.dstStep, p.blockSize.width, p.blockSize.height);
  if (p.mv.x == 0 && p.mv.y == 0) {
    // Read at the block as it lies, with no frame test.
    a.src += static_cast<int64_t>(p.blockPos.y) * a.srcStep + p.blockPos.x;
    LumaInterpolateTable_AVS[ownAvsLumaSlot(a.width, 0, 0)](&a);
    return qxvStatusOk;
  }
  // Whole part by an arithmetic shift, fraction by the low bits: -1 is
  // whole -1 and fraction 3.
  const int32_t fx = p.mv.x & 3, fy = p.mv.y & 3;
  const int64_t x = static_cast<int64_t>(p.blockPos.x) + (p.mv.x >> 2);
  const int64_t y = static_cast<int64_t>(p.blockPos.y) + (p.mv.y >> 2);
  a.index = ownAvsLumaSlot(a.width, fx, fy);
  ownInterpolateKernel* const kernel = LumaInterpolateTable_AVS[a.index];
  const int mask = ownSetSourceArea(a, x, y, a.width, a.height, fx != 0, fy != 0, kLumaInterpMargins, p.frameSize);
  if (mask == 0) {
    a.src += y * a.srcStep + x;
    kernel(&a);
    return qxvStatusOk;
  }
  if (p.frameSize.width < 1 || p.frameSize.height < 1) return qxvStatusBadDimensions;
  // The largest area: 21 rows of 21 samples, step 32.
  alignas(32) uint8_t scratch[21 * 32];
  ownInterpolateFromScratch(a, mask, scratch, fx != 0 ? 2 : 0, fy != 0 ? 2 : 0, ownqxviReplicateEdges_8u,
                            [&](const InterpolateKernelArgs_H264& args) { kernel(&args); });
  return qxvStatusOk;
}
