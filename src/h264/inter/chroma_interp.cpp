// Exported 8-bit chroma interpolation entries.
#include "h264/inter/chroma_interp.h"

#include "h264/inter/interp_checks.h"

namespace {

// Widths 2, 4 and 8 and positive even heights up to maxHeight.
bool chromaSizeOk(qxvRegionSize s, int32_t maxHeight) {
  // The positive test is needed beside the parity test, since 0 and negative even heights also
  // have remainder 0.
  return (s.width == 2 || s.width == 4 || s.width == 8) && s.height > 0 && s.height % 2 == 0 &&
         s.height <= maxHeight;
}

// The top- and bottom-edge entries: the row map and kernel after the checks.
qxvStatus edgeEntry(bool top, const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep, qxv32s dx, qxv32s dy,
                    qxv32s outPixels, qxvRegionSize roiSize) {
  // Edge blocks are capped at kChromaMaxBlockRows, the height their scratch holds, so a height of
  // 18 is refused here though the plain entry accepts it.
  return ownInterpolateEdgeEntry<7>(ownInterpolateChromaEdge_H264_8u, top, pSrc, srcStep, pDst, dstStep, dx, dy,
                                    outPixels, roiSize,
                                    [](qxvRegionSize s) { return chromaSizeOk(s, kChromaMaxBlockRows); });
}

}  // namespace

qxvStatus qxviInterpolateChroma_H264_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep,
                                            qxv32s dx, qxv32s dy, qxvRegionSize roiSize) {
  // The pointer test is evaluated before the call, while the size test and the work are passed as
  // lambdas for the helper to run. No scratch is involved, so height has no upper limit besides
  // the type's.
  return ownInterpolateEntry<7>(
      pSrc && pDst, dx, dy, [&] { return chromaSizeOk(roiSize, INT32_MAX); },
      [&] {
        const InterpolateKernelArgs_H264 a = ownChromaArgs(pSrc, srcStep, pDst, dstStep, dx, dy, roiSize);
        // The slot comes from width and fractions: width 8 with dx 3 and dy 0 gives 8 + 1 = 9, the
        // horizontal 8-wide kernel.
        ChromaInterpolateTable_H264_8u[a.index](&a);
      });
}

qxvStatus qxviInterpolateChromaTop_H264_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep,
                                               qxv32s dx, qxv32s dy, qxv32s outPixels, qxvRegionSize roiSize) {
  return edgeEntry(true, pSrc, srcStep, pDst, dstStep, dx, dy, outPixels, roiSize);
}

qxvStatus qxviInterpolateChromaBottom_H264_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep,
                                                  qxv32s dx, qxv32s dy, qxv32s outPixels, qxvRegionSize roiSize) {
  return edgeEntry(false, pSrc, srcStep, pDst, dstStep, dx, dy, outPixels, roiSize);
}

qxvStatus qxviInterpolateChromaBlock_H264_8u_P2R(const qxvInterpBlockParams* pParams) {
  // pParams must be tested first, because the later operands read through it.
  if (!pParams || !pParams->refPlane[0] || !pParams->refPlane[1] || !pParams->dstPlane[0] || !pParams->dstPlane[1])
    return qxvStatusMissingPointer;
  if (!chromaSizeOk(pParams->blockSize, kChromaMaxBlockRows)) return qxvStatusBadDimensions;
  // The status is passed on instead of a fixed ok, since this path can still fail on the frame
  // size.
  return ownInterpolateChromaBlock_H264_8u(*pParams);
}

qxvStatus qxviInterpolateChroma_H264_8u_C2P2R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDstCb, qxv8u* pDstCr,
                                              qxv32s dstStep, qxv32s dx, qxv32s dy, qxvRegionSize roiSize) {
  return ownInterpolateEntry<7>(
      pSrc && pDstCb && pDstCr, dx, dy, [&] { return chromaSizeOk(roiSize, INT32_MAX); },
      [&] {
        InterpolateKernelArgs_H264 a = ownChromaArgs(pSrc, srcStep, pDstCb, dstStep, dx, dy, roiSize);
        // ownChromaArgs takes one destination, so the Cr plane is added here, before the driver
        // reads it. Both planes use the same dstStep.
        a.dst2 = pDstCr;
        // The driver replaces the direct table call because chroma kernels read a single plane,
        // and the pairs must be split first. It works in bands, so tall blocks are fine.
        ownqxviInterpolateChromaInterleaved_H264_8u_C2P2(&a);
      });
}

qxvStatus qxviInterpolateChromaBlock_H264_8u_C2P2R(const qxvInterpBlockParams* pParams) {
  // One reference pointer is enough here, as refPlane[0] carries both components; two destinations
  // are still required.
  if (!pParams || !pParams->refPlane[0] || !pParams->dstPlane[0] || !pParams->dstPlane[1])
    return qxvStatusMissingPointer;
  if (!chromaSizeOk(pParams->blockSize, kChromaMaxBlockRows)) return qxvStatusBadDimensions;
  return ownInterpolateChromaBlock_H264_8u_C2P2(*pParams);
}
