// Exported 8-bit luma interpolation entries.
#include "h264/inter/luma_interp.h"

#include "h264/inter/interp_checks.h"

namespace {

// Widths 4, 8 and 16 and positive multiples of 4 up to maxHeight.
bool lumaSizeOk(qxvRegionSize s, int32_t maxHeight) {
  return (s.width == 4 || s.width == 8 || s.width == 16) && s.height > 0 && s.height % 4 == 0 &&
         s.height <= maxHeight;
}

// Height bounds of the entries that work through their 21-row scratch.
int32_t edgeMaxHeight(int32_t dy) { return dy != 0 ? 16 : 20; }
int32_t blockMaxHeight(int32_t width) { return width == 16 ? 16 : 36; }

// The top- and bottom-edge entries: the row map and kernel after the checks.
qxvStatus edgeEntry(bool top, const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep, qxv32s dx, qxv32s dy,
                    qxv32s outPixels, qxvRegionSize roiSize) {
  return ownInterpolateEdgeEntry<3>(ownInterpolateLumaEdge_H264_8u, top, pSrc, srcStep, pDst, dstStep, dx, dy,
                                    outPixels, roiSize,
                                    [dy](qxvRegionSize s) { return lumaSizeOk(s, edgeMaxHeight(dy)); });
}

// The kernel of `slot` over a block of at most kLumaKernelMaxRows rows, out
// of line: the copies' path needs no argument block. Returns 0.
__attribute__((noinline)) qxvStatus oneKernelCall(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep,
                                                  int slot, qxvRegionSize roiSize) {
  const InterpolateKernelArgs_H264 a = ownLumaArgs(pSrc, srcStep, pDst, dstStep, roiSize.width, roiSize.height);
  LumaInterpolateTable_H264_8u[slot](&a);
  return qxvStatusOk;
}

}  // namespace

qxvStatus qxviInterpolateLuma_H264_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep, qxv32s dx,
                                          qxv32s dy, qxvRegionSize roiSize) {
  // Every check passed, folded into one test, for blocks of one kernel call
  // (height at most 16); any other case takes the checks in order below.
  const uint32_t fractions = static_cast<uint32_t>(dx) | static_cast<uint32_t>(dy);
  if (QXV_LIKELY(pSrc && pDst && fractions <= 3u && lumaSizeOk(roiSize, kLumaKernelMaxRows))) {
    if (fractions == 0) return ownqxviCopyLuma_H264_8u(pSrc, srcStep, pDst, dstStep, roiSize.width, roiSize.height);
    return oneKernelCall(pSrc, srcStep, pDst, dstStep, ownLumaSlot(roiSize.width, dx, dy), roiSize);
  }
  return ownInterpolateEntry<3>(
      pSrc && pDst, dx, dy, [&] { return lumaSizeOk(roiSize, INT32_MAX); },
      [&] {
        ownInterpolateLumaBands(LumaInterpolateTable_H264_8u[ownLumaSlot(roiSize.width, dx, dy)], pSrc, srcStep,
                                pDst, dstStep, roiSize.width, roiSize.height);
      });
}

qxvStatus qxviInterpolateLumaTop_H264_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep,
                                             qxv32s dx, qxv32s dy, qxv32s outPixels, qxvRegionSize roiSize) {
  return edgeEntry(true, pSrc, srcStep, pDst, dstStep, dx, dy, outPixels, roiSize);
}

qxvStatus qxviInterpolateLumaBottom_H264_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep,
                                                qxv32s dx, qxv32s dy, qxv32s outPixels, qxvRegionSize roiSize) {
  return edgeEntry(false, pSrc, srcStep, pDst, dstStep, dx, dy, outPixels, roiSize);
}

qxvStatus qxviInterpolateLumaBlock_H264_8u_P1R(const qxvInterpBlockParams* pParams) {
  if (!pParams || !pParams->refPlane[0] || !pParams->dstPlane[0]) return qxvStatusMissingPointer;
  if (!lumaSizeOk(pParams->blockSize, blockMaxHeight(pParams->blockSize.width))) return qxvStatusBadDimensions;
  return ownInterpolateLumaBlock_H264_8u(*pParams);
}
