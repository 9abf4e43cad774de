// The paths of the 16-bit interpolation exports behind their argument
// checks: the edge-row scratch of the top- and bottom-edge entries and the
// block paths with their edge replication.
#include "h264/inter/chroma_interp_model.h"
#include "h264/inter/interp16.h"
#include "h264/inter/interp_block.h"
#include "h264/inter/interp_edge_rows.h"

namespace {

// Rows of the edge-row scratch: 32 samples, 21 rows (a 16 x 16 luma block
// widened by 2 before and 3 after).
constexpr int kEdgePitch = 32;
constexpr int kEdgeRows = 21;

bool emptyFrame(qxvRegionSize f) { return f.width < 1 || f.height < 1; }

// An argument block with the fields every 16-bit block kernel reads, src
// and dst aside.
InterpolateKernelArgs16_H264 blockArgs(const qxvInterpBlockParams16& p) {
  InterpolateKernelArgs16_H264 a;
  a.srcStep = p.refStep;
  a.dstStep = p.dstStep;
  a.width = p.blockSize.width;
  a.height = p.blockSize.height;
  a.bitDepth = p.bitDepth;
  return a;
}

// Scratch of the out-of-frame paths, 64-byte aligned: luma 21 rows of 32
// samples (16 x 16 blocks widened by 5), chroma 17 rows of 16.
constexpr int kLumaScratch = 21 * 32;
constexpr int kChromaScratch = 17 * 16;

}  // namespace

int ownqxviInterpolateLumaDispatch_H264_16u(const uint16_t* src, int64_t srcStep, const qxvInterpParams16& p) {
  LumaInterpolateTable_H264_16u[ownLumaSlot16(p.dx, p.dy)](src, p.dst, srcStep, p.dstStep, p.roiSize.width,
                                                           p.roiSize.height, p.bitDepth);
  return 0;
}

int ownqxviInterpolateChroma_H264_16u(const uint16_t* src, int64_t srcStep, const qxvInterpParams16& p) {
  InterpolateKernelArgs16_H264 a = ownKernelArgs(src, srcStep, p.dst, p.dstStep, p.roiSize.width, p.roiSize.height);
  a.dx = p.dx;
  a.dy = p.dy;
  a.bitDepth = p.bitDepth;
  ChromaInterpolateTable_H264_16u[ownChromaKindOf(p.dx, p.dy)](&a);
  return 0;
}

void ownInterpolateLumaEdge_H264_16u(bool top, const qxvInterpParams16& p, int32_t outPixels) {
  // Scratch row i holds block row i - 2 fy from column -2 fx, or the
  // picture's edge row for rows beyond it: Top, the first row is block row
  // outPixels; Bottom, the last row is block row height - 1 - outPixels.
  const int fx = p.dx != 0 ? 1 : 0, fy = p.dy != 0 ? 1 : 0;
  const int64_t edge = top ? int64_t{outPixels} : int64_t{p.roiSize.height} - 1 - outPixels;
  alignas(64) uint16_t scratch[kEdgeRows * kEdgePitch];
  ownCopyEdgeRows(top, p.src - 2 * fx, p.srcStep, edge, 2 * fy, p.roiSize.width + 5 * fx, p.roiSize.height + 5 * fy,
                  scratch, kEdgePitch);
  ownqxviInterpolateLumaDispatch_H264_16u(scratch + kEdgePitch * 2 * fy + 2 * fx, kEdgePitch, p);
}

void ownInterpolateChromaEdge_H264_16u(bool top, const qxvInterpParams16& p, int32_t outPixels) {
  // As for luma, with only the columns and rows the bilinear filter reads:
  // the block and, with a fraction, one more column or row.
  const int64_t edge = top ? int64_t{outPixels} : int64_t{p.roiSize.height} - 1 - outPixels;
  alignas(64) uint16_t scratch[kEdgeRows * kEdgePitch];
  ownCopyEdgeRows(top, p.src, p.srcStep, edge, 0, p.roiSize.width + (p.dx != 0 ? 1 : 0),
                  p.roiSize.height + (p.dy != 0 ? 1 : 0), scratch, kEdgePitch);
  ownqxviInterpolateChroma_H264_16u(scratch, kEdgePitch, p);
}

qxvStatus ownInterpolateLumaBlock_H264_16u(const qxvInterpBlockParams16& p) {
  InterpolateKernelArgs16_H264 a = blockArgs(p);
  a.src = p.refPlane[0];
  a.dst = p.dstPlane[0];
  // A zero vector takes the path of any whole-sample vector: the block is
  // copied where it lies inside the frame, else replicated at the edges.
  // Whole part by an arithmetic shift, fraction by the low bits: -1 gives
  // whole -1 and fraction 3.
  const int32_t dx = p.mv.x & 3, dy = p.mv.y & 3;
  const int64_t x = int64_t{p.blockPos.x} + (p.mv.x >> 2), y = int64_t{p.blockPos.y} + (p.mv.y >> 2);
  a.index = ownLumaBlockSlot16(dx, dy);
  ownInterpolateKernel16* const kernel = LumaBlockInterpolateTable_H264_16u[a.index];
  const int mask = ownSetSourceArea(a, x, y, a.width, a.height, dx != 0, dy != 0, kLumaInterpMargins, p.frameSize);
  if (mask == 0) {
    a.src += y * a.srcStep + x;
    kernel(&a);
    return qxvStatusOk;
  }
  if (emptyFrame(p.frameSize)) return qxvStatusBadDimensions;
  alignas(64) uint16_t scratch[kLumaScratch];
  ownInterpolateFromScratch(a, mask, scratch, dx != 0 ? 2 : 0, dy != 0 ? 2 : 0, ownqxviReplicateEdges_16u,
                            [kernel](const InterpolateKernelArgs16_H264& args) { kernel(&args); });
  return qxvStatusOk;
}

qxvStatus ownInterpolateChromaBlock_H264_16u(const qxvInterpBlockParams16& p) {
  InterpolateKernelArgs16_H264 a = blockArgs(p);
  // A zero vector takes the path of any whole-sample vector (as for luma).
  a.dx = p.mv.x & 7;
  a.dy = p.mv.y & 7;
  a.index = ownChromaKindOf(a.dx, a.dy);
  const int64_t x = int64_t{p.blockPos.x} + (p.mv.x >> 3), y = int64_t{p.blockPos.y} + (p.mv.y >> 3);
  ownInterpolateKernel16* const kernel = ChromaInterpolateTable_H264_16u[a.index];
  const int mask =
      ownSetSourceArea(a, x, y, a.width, a.height, a.dx != 0, a.dy != 0, kChromaInterpMargins, p.frameSize);
  if (mask == 0) {
    for (int k = 0; k < 2; ++k) {
      a.src = p.refPlane[k] + y * a.srcStep + x;
      a.dst = p.dstPlane[k];
      kernel(&a);
    }
    return qxvStatusOk;
  }
  if (emptyFrame(p.frameSize)) return qxvStatusBadDimensions;
  // One scratch serves both planes; the replication may move the area in
  // the block, which gives the second plane the same samples.
  alignas(64) uint16_t scratch[kChromaScratch];
  const int64_t srcStep = a.srcStep;
  for (int k = 0; k < 2; ++k) {
    a.src = p.refPlane[k];
    a.srcStep = srcStep;
    a.dst = p.dstPlane[k];
    ownInterpolateFromScratch(a, mask, scratch, 0, 0, ownqxviReplicateEdges_16u,
                              [kernel](const InterpolateKernelArgs16_H264& args) { kernel(&args); });
  }
  return qxvStatusOk;
}
