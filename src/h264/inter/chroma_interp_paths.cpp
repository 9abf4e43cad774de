// The paths of the 8-bit chroma exports behind their argument checks: the
// edge-row scratch, the planar and interleaved block paths with their edge
// replication, and the interleaved driver.
#include <algorithm>

#include "h264/inter/chroma_interp.h"
#include "h264/inter/interp_block.h"
#include "h264/inter/interp_edge_rows.h"

namespace {

// Rows of the driver's planes and of the edge-row scratch: 16 bytes each,
// one more row than the tallest block.
constexpr int kPitch = 16;
constexpr int kScratchRows = kChromaMaxBlockRows + 1;
// The driver's Cr plane follows its Cb plane at this offset.
constexpr int kPlaneBytes = 320;
static_assert(kPlaneBytes >= kPitch * kScratchRows);
// Rows of the interleaved out-of-frame scratch: 16 pairs.
constexpr int kPairPitch = 32;

// The block's whole-sample position and fractions: arithmetic shift and low
// bits, so -1 gives whole -1 and fraction 7. Sets dx, dy and index.
struct ChromaMove {
  int64_t x, y;
};
ChromaMove splitVector(InterpolateKernelArgs_H264& a, const qxvInterpBlockParams& p) {
  a.dx = p.mv.x & 7;
  a.dy = p.mv.y & 7;
  a.index = ownChromaSlot(a.width, a.dx, a.dy);
  return {int64_t{p.blockPos.x} + (p.mv.x >> 3), int64_t{p.blockPos.y} + (p.mv.y >> 3)};
}

// Runs the kernel of a.index on both planes, from ref[k] + offset into dst[k].
void runPlanes(InterpolateKernelArgs_H264& a, const qxv8u* const* ref, qxv8u* const* dst, int64_t offset) {
  ownInterpolateKernel* const kernel = ChromaInterpolateTable_H264_8u[a.index];
  for (int k = 0; k < 2; ++k) {
    a.src = ref[k] + offset;
    a.dst = dst[k];
    kernel(&a);
  }
}

bool emptyFrame(qxvRegionSize f) { return f.width < 1 || f.height < 1; }

// The out-of-frame path of the planar block entry: src, dst (Cb) and src2,
// dst2 (Cr) set, the area from ownSetSourceArea. One scratch serves both
// planes; the replication may move the area in the block, which gives the
// second plane the same samples.
int ownqxviInterpolateChromaBlockEdge_H264_8u(int mask, InterpolateKernelArgs_H264* a) {
  alignas(16) uint8_t scratch[288];  // 18 rows of 16: areaHeight <= 17, areaWidth <= 9
  ownInterpolateKernel* const kernel = ChromaInterpolateTable_H264_8u[a->index];
  const int64_t srcStep = a->srcStep;
  auto run = [kernel](const InterpolateKernelArgs_H264& args) { kernel(&args); };
  ownInterpolateFromScratch(*a, mask, scratch, 0, 0, ownqxviReplicateEdges_8u, run);
  a->src = a->src2;
  a->srcStep = srcStep;
  a->dst = a->dst2;
  ownInterpolateFromScratch(*a, mask, scratch, 0, 0, ownqxviReplicateEdges_8u, run);
  return 0;
}

// The out-of-frame path of the interleaved block entry: the area (in pairs)
// replicated into a scratch of 16 pairs per row, then the driver.
int ownqxviInterpolateChromaBlockEdge_H264_8u_C2P2(int mask, InterpolateKernelArgs_H264* a) {
  alignas(16) uint8_t scratch[560];  // 17 rows of 16 pairs
  static_assert(sizeof(scratch) >= kPairPitch * kScratchRows);
  uint8_t* const dst = a->dst;
  const int64_t dstStep = a->dstStep;
  a->dst = scratch;
  a->dstStep = kPairPitch;
  ownqxviReplicateEdges_8u_C2(mask, a);
  a->src = scratch;
  a->srcStep = kPairPitch;
  a->dst = dst;
  a->dstStep = dstStep;
  ownqxviInterpolateChromaInterleaved_H264_8u_C2P2(a);
  return 0;
}

}  // namespace

void ownqxviInterpolateChromaInterleaved_H264_8u_C2P2(InterpolateKernelArgs_H264* a) {
  alignas(64) uint8_t planes[2 * kPlaneBytes];
  const InterpolateKernelArgs_H264 kept = *a;
  ownInterpolateKernel* const split = ChromaDeinterleaveTable_H264_8u_C2[kept.index & 15];
  ownInterpolateKernel* const kernel = ChromaInterpolateTable_H264_8u[kept.index & 15];
  // Bands of at most 16 rows, each reading its own rows' area: the result
  // of one pass over all rows.
  for (int done = 0; done < kept.height; done += kChromaMaxBlockRows) {
    a->height = std::min(kept.height - done, kChromaMaxBlockRows);
    a->src = kept.src + done * kept.srcStep;
    a->srcStep = kept.srcStep;
    a->dst = planes;
    a->dst2 = planes + kPlaneBytes;
    a->dstStep = kPitch;
    split(a);
    a->src = planes;
    a->srcStep = kPitch;
    a->dst = kept.dst + done * kept.dstStep;
    a->dstStep = kept.dstStep;
    kernel(a);
    a->src = planes + kPlaneBytes;
    a->dst = kept.dst2 + done * kept.dstStep;
    kernel(a);
  }
  *a = kept;
}

void ownInterpolateChromaEdge_H264_8u(bool top, const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                      int32_t dx, int32_t dy, int32_t outPixels, qxvRegionSize roi) {
  // Scratch row i is block row i, or the picture's edge row for rows beyond
  // it: Top, the first row is block row outPixels; Bottom, the last row is
  // block row height - 1 - outPixels. Only the columns and rows the kernel
  // reads are copied.
  const int64_t edge = top ? int64_t{outPixels} : int64_t{roi.height} - 1 - outPixels;
  alignas(16) uint8_t scratch[kScratchRows * kPitch];
  ownCopyEdgeRows(top, src, srcStep, edge, 0, roi.width + (dx != 0 ? 1 : 0), roi.height + (dy != 0 ? 1 : 0), scratch,
                  kPitch);
  const InterpolateKernelArgs_H264 a = ownChromaArgs(scratch, kPitch, dst, dstStep, dx, dy, roi);
  ChromaInterpolateTable_H264_8u[a.index](&a);
}

qxvStatus ownInterpolateChromaBlock_H264_8u(const qxvInterpBlockParams& p) {
  InterpolateKernelArgs_H264 a = ownChromaArgs(nullptr, p.refStep, nullptr, p.dstStep, 0, 0, p.blockSize);
  // A zero vector takes the path of any whole-sample vector: the blocks are
  // copied where they lie inside the frame, else replicated at the edges.
  const ChromaMove m = splitVector(a, p);
  const int mask = ownSetSourceArea(a, m.x, m.y, a.width, a.height, a.dx != 0, a.dy != 0, kChromaInterpMargins,
                                    p.frameSize);
  if (mask == 0) {
    runPlanes(a, p.refPlane, p.dstPlane, m.y * p.refStep + m.x);
    return qxvStatusOk;
  }
  if (emptyFrame(p.frameSize)) return qxvStatusBadDimensions;
  a.src = p.refPlane[0];
  a.dst = p.dstPlane[0];
  a.src2 = p.refPlane[1];
  a.dst2 = p.dstPlane[1];
  ownqxviInterpolateChromaBlockEdge_H264_8u(mask, &a);
  return qxvStatusOk;
}

qxvStatus ownInterpolateChromaBlock_H264_8u_C2P2(const qxvInterpBlockParams& p) {
  InterpolateKernelArgs_H264 a = ownChromaArgs(nullptr, p.refStep, nullptr, p.dstStep, 0, 0, p.blockSize);
  a.dst = p.dstPlane[0];
  a.dst2 = p.dstPlane[1];
  // A zero vector takes the path of any whole-sample vector (as above).
  const ChromaMove m = splitVector(a, p);
  const int mask = ownSetSourceArea(a, m.x, m.y, a.width, a.height, a.dx != 0, a.dy != 0, kChromaInterpMargins,
                                    p.frameSize);
  if (mask == 0) {
    a.src = p.refPlane[0] + m.y * p.refStep + 2 * m.x;
    ownqxviInterpolateChromaInterleaved_H264_8u_C2P2(&a);
    return qxvStatusOk;
  }
  if (emptyFrame(p.frameSize)) return qxvStatusBadDimensions;
  a.src = p.refPlane[0];
  ownqxviInterpolateChromaBlockEdge_H264_8u_C2P2(mask, &a);
  return qxvStatusOk;
}
