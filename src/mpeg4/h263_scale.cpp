// H.263 scaler exports: null pointers -8, then the size checks (-6), then
// the kernel over the whole destination.
#include "mpeg4/h263_scale.h"

#include "core/common.h"
#include "qxvmd.h"

namespace {

// Checks pointers and sizes, then forwards to the plane or block scalers. The plane down-sampler
// is given destination dimensions, whereas the up-sampler and interpolations are given source
// dimensions. The destination size is not passed in, so the caller must provide room for what the
// chosen operation writes.
QXV_INLINE bool evenAtLeast4(qxvRegionSize s) {
  return s.width >= 4 && s.height >= 4 && !(s.width & 1) && !(s.height & 1);
}

}  // namespace

QXV_FLATTEN qxvStatus qxviDownsampleFour_H263_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxvRegionSize srcSize,
                                                     qxv8u* pDst, qxv32s dstStep, qxv32s roundUp) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  // Odd sizes are accepted here, unlike in the enlarging calls: 5x5 yields 2x2. A dimension of 1
  // passes too and halves to 0, leaving no output samples.
  if (srcSize.width < 1 || srcSize.height < 1) return qxvStatusBadDimensions;
  ownqxviDownsampleFour_H263_8u(pSrc, srcStep, srcSize.width / 2, srcSize.height / 2, pDst, dstStep, roundUp);
  return qxvStatusOk;
}

// A negative fillValue replicates the picture edge; otherwise that value stands in for samples
// beyond it.
QXV_FLATTEN qxvStatus qxviUpsampleFour_H263_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxvRegionSize srcSize,
                                                   qxv8u* pDst, qxv32s dstStep, qxv32s roundUp, qxv32s fillValue) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  if (!evenAtLeast4(srcSize)) return qxvStatusBadDimensions;
  ownqxviUpsampleFour_H263_8u(pSrc, srcStep, srcSize.width, srcSize.height, pDst, dstStep, roundUp, fillValue);
  return qxvStatusOk;
}

QXV_FLATTEN qxvStatus qxviSpatialInterpolation_H263_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxvRegionSize srcSize,
                                                           qxv8u* pDst, qxv32s dstStep, qxv32s mode) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  if (!evenAtLeast4(srcSize)) return qxvStatusBadDimensions;
  // Mode 3 doubles both directions through the general up-sampler, with roundUp 1 and edge
  // replication. Mode 2 doubles the height and any other value the width, so the destination
  // layout depends on mode.
  if (mode == 3)
    ownqxviUpsampleFour_H263_8u(pSrc, srcStep, srcSize.width, srcSize.height, pDst, dstStep, 1, -1);
  else if (mode == 2)
    ownqxviSpatialInterpolationVer_H263_8u(pSrc, srcStep, srcSize.width, srcSize.height, pDst, dstStep);
  else
    ownqxviSpatialInterpolationHor_H263_8u(pSrc, srcStep, srcSize.width, srcSize.height, pDst, dstStep);
  return qxvStatusOk;
}

// The block size is fixed, so there is no size check. Steps count bytes, not elements: tightly
// packed rows need srcStep 32 and dstStep 16.
QXV_FLATTEN qxvStatus qxviDownsampleFour16x16_H263_16s_C1R(const qxv16s* pSrc, qxv32s srcStep, qxv16s* pDst,
                                                           qxv32s dstStep) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  ownqxviDownsampleFour16x16_H263_16s(pSrc, srcStep, pDst, dstStep);
  return qxvStatusOk;
}

// The reverse block shape, 8x8 to 16x16, so packed rows take srcStep 16 and dstStep 32.
QXV_FLATTEN qxvStatus qxviUpsampleFour8x8_H263_16s_C1R(const qxv16s* pSrc, qxv32s srcStep, qxv16s* pDst,
                                                       qxv32s dstStep) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  ownqxviUpsampleFour8x8_H263_16s(pSrc, srcStep, pDst, dstStep);
  return qxvStatusOk;
}
