// Exported 8-bit luma interpolation entries.
#include "h264/inter/luma_interp.h"

namespace {

// Widths 4, 8 and 16 and positive multiples of 4 up to maxHeight.
bool lumaSizeOk(qxvRegionSize s, int32_t maxHeight) {
  return (s.width == 4 || s.width == 8 || s.width == 16) && s.height > 0 && s.height % 4 == 0 &&
         s.height <= maxHeight;
}

bool fractionsOk(int32_t dx, int32_t dy) { return static_cast<uint32_t>(dx) <= 3 && static_cast<uint32_t>(dy) <= 3; }

// Height bounds of the entries that work through their 21-row scratch.
int32_t edgeMaxHeight(int32_t dy) { return dy != 0 ? 16 : 20; }
int32_t blockMaxHeight(int32_t width) { return width == 16 ? 16 : 36; }

// The top- and bottom-edge entries: -8, -5, -6, then the row map and kernel.
qxvStatus edgeEntry(bool top, const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep, qxv32s dx, qxv32s dy,
                    qxv32s outPixels, qxvRegionSize roiSize) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  if (!fractionsOk(dx, dy)) return qxvStatusInvalidArgument;
  if (!lumaSizeOk(roiSize, edgeMaxHeight(dy))) return qxvStatusBadDimensions;
  ownInterpolateLumaEdge_H264_8u(top, pSrc, srcStep, pDst, dstStep, dx, dy, outPixels, roiSize);
  return qxvStatusOk;
}

}  // namespace

qxvStatus qxviInterpolateLuma_H264_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep, qxv32s dx,
                                          qxv32s dy, qxvRegionSize roiSize) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  if (!fractionsOk(dx, dy)) return qxvStatusInvalidArgument;
  if (!lumaSizeOk(roiSize, INT32_MAX)) return qxvStatusBadDimensions;
  ownInterpolateLumaBands(LumaInterpolateTable_H264_8u[ownLumaSlot(roiSize.width, dx, dy)],
                          ownLumaArgs(pSrc, srcStep, pDst, dstStep, roiSize.width, roiSize.height));
  return qxvStatusOk;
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
