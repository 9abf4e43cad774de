// Scalar twin of the VC-1 range mapping kernel, from range_map_model.h.
#include "vc1/range_map.h"
#include "vc1/range_map_model.h"

void ownqxviRangeMapping_VC1_scalar(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                    int32_t height, int32_t groups, int32_t rangeMap) {
  ownVc1RangeMapRows(pSrc, srcStep, pDst, dstStep, height, 8 * groups, rangeMap);
}
