// VC-1 range mapping export: -8 for a null pointer, -11 for rangeMap outside
// 0..7, 0 with nothing written for an empty rectangle; then the vector
// kernel or the row loop by the width and steps.
#include "vc1/range_map.h"

#include "core/common.h"
#include "qxvmd.h"
#include "vc1/range_map_model.h"

qxvStatus qxviRangeMapping_VC1_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep,
                                      qxvRegionSize roiSize, qxv32s rangeMap) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  if (rangeMap < 0 || rangeMap > 7) return qxvStatusRangeViolation;
  if (roiSize.height < 1 || roiSize.width < 1) return qxvStatusOk;
  if (ownRangeMappingVectorPath(roiSize.width, srcStep, dstStep))
    ownqxviRangeMapping_VC1(pSrc, srcStep, pDst, dstStep, roiSize.height, roiSize.width / 8, rangeMap);
  else
    ownVc1RangeMapRows(pSrc, srcStep, pDst, dstStep, roiSize.height, roiSize.width, rangeMap);
  return qxvStatusOk;
}
