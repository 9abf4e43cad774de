// VC-1 range mapping of 8-bit samples: each x becomes
// clamp((((x - 128) (rangeMap + 9) + 4) >> 3) + 128, 0, 255), >> 3 a floor,
// for rangeMap 0..7 (range_map_model.h). The export checks its arguments and
// picks the path: the vector kernel for widths that are a multiple of 8 and
// no more than either step, the model's row loop otherwise; both give the
// same bytes.
//
// The kernel reads and writes `groups` groups of 8 bytes from the start of
// each of `height` rows (signed byte steps, 64-bit offsets), row after row,
// each group read before it is written, so pDst == pSrc with equal steps is
// in place. In 16-bit lanes: subtract 128, multiply by rangeMap + 9 (low 16
// bits, exact here), add 4, shift, add 128 (all saturating, none saturates
// for bytes), pack with clamping.
#pragma once

#include <cstdint>

using ownRangeMappingVC1Kernel = void(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                      int32_t height, int32_t groups, int32_t rangeMap);

ownRangeMappingVC1Kernel ownqxviRangeMapping_VC1;
ownRangeMappingVC1Kernel ownqxviRangeMapping_VC1_scalar;

// Whether a width goes to the vector kernel (steps compared as signed).
constexpr bool ownRangeMappingVectorPath(int32_t width, int32_t srcStep, int32_t dstStep) {
  return width % 8 == 0 && width <= srcStep && width <= dstStep;
}
