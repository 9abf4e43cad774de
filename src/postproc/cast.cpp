// CAST exports. Checks in order: -8 null pSrc, pMap, pDst; -6 width, height
// below 1 (4:2:2: then an odd width); -6 a blockWidth or blockHeight of 0.
// Nothing is written on failure, history included. Parameters null: the
// defaults. Steps, the other parameter values and the history size are not
// checked.
#include "postproc/cast.h"

namespace {

qxvStatus checks(const qxv8u* pSrc, const qxv8u* pMap, const qxv8u* pDst, qxvRegionSize roi,
                 const qxvDenoiseCASTParams& p, bool interleaved) {
  if (!pSrc || !pMap || !pDst) return qxvStatusMissingPointer;
  if (roi.width < 1 || roi.height < 1 || (interleaved && (roi.width & 1))) return qxvStatusBadDimensions;
  if (p.blockWidth == 0 || p.blockHeight == 0) return qxvStatusBadDimensions;
  return qxvStatusOk;
}

}  // namespace

extern "C" {

QXVMD_API qxvStatus qxviFilterDenoiseCASTInit(qxvDenoiseCASTParams* pParams) {
  if (!pParams) return qxvStatusMissingPointer;
  *pParams = kDenoiseCASTDefaults;
  return qxvStatusOk;
}

QXVMD_API qxvStatus qxviFilterDenoiseCAST_8u_C1R(const qxv8u* pSrc, const qxv8u* pPrev, qxv32s srcStep,
                                                 const qxv8u* pMap, qxv32s mapStep, qxvRegionSize roi, qxv8u* pDst,
                                                 qxv32s dstStep, qxv8u* pHistory,
                                                 const qxvDenoiseCASTParams* pParams) {
  const qxvDenoiseCASTParams& p = pParams ? *pParams : kDenoiseCASTDefaults;
  if (const qxvStatus s = checks(pSrc, pMap, pDst, roi, p, false)) return s;
  ownqxviDenoiseCAST_8u_C1R(pSrc, pPrev, srcStep, pMap, mapStep, roi.width, roi.height, pDst, dstStep, pHistory, p);
  return qxvStatusOk;
}

QXVMD_API qxvStatus qxviFilterDenoiseCASTYUV422_8u_C2R(const qxv8u* pSrc, const qxv8u* pPrev, qxv32s srcStep,
                                                       const qxv8u* pMap, qxv32s mapStep, qxvRegionSize roi,
                                                       qxv8u* pDst, qxv32s dstStep, qxv8u* pHistory,
                                                       const qxvDenoiseCASTParams* pParams) {
  const qxvDenoiseCASTParams& p = pParams ? *pParams : kDenoiseCASTDefaults;
  if (const qxvStatus s = checks(pSrc, pMap, pDst, roi, p, true)) return s;
  ownqxviDenoiseCAST_8u_C2R(pSrc, pPrev, srcStep, pMap, mapStep, roi.width, roi.height, pDst, dstStep, pHistory, p);
  return qxvStatusOk;
}

}  // extern "C"
