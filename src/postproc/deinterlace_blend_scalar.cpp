// Scalar twins of the blend kernels, from deinterlace_blend_model.h: every
// sample through the table.
#include "core/common.h"
#include "postproc/deinterlace_blend.h"
#include "postproc/deinterlace_blend_model.h"

// Computes the blend and the median of three rows one sample at a time, with the sample formulas
// and argument checks that the vector kernels also use, so both forms can be compared byte for
// byte.
void ownqxviDeinterlaceBlendRows_8u_scalar(const uint8_t* pPrev, const uint8_t* pCur, const uint8_t* pNext,
                                           const uint8_t* pRef, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                           int32_t width, int32_t rows, int32_t edgeFromLower,
                                           const ownDeinterlaceRamp* ramp) {
  // Rows advance by two, but the step passed on stays single, because the model reads the rows
  // directly above and below.
  for (int32_t j = 0; j < rows; ++j)
    ownDeintBlendRange(ownRowPtr(pPrev, srcStep, 2 * j), ownRowPtr(pCur, srcStep, 2 * j),
                       ownRowPtr(pNext, srcStep, 2 * j), ownRowPtr(pRef, srcStep, 2 * j), srcStep,
                       ownRowPtr(pDst, dstStep, 2 * j), 0, width, width, edgeFromLower, ramp->table);
}

qxvStatus ownqxviMedianOfThreeRows_8u_scalar(const uint8_t* const* rows, int32_t srcStep, uint8_t* pDst,
                                             int32_t dstStep, qxvRegionSize size) {
  // Nothing is written when the check fails.
  if (const qxvStatus st = ownDeintMedianOfThreeCheck(rows, pDst, size); st != qxvStatusOk) return st;
  // Rows advance by one step here; a caller working on one field passes doubled steps.
  for (int32_t y = 0; y < size.height; ++y)
    ownDeintMedian3Range(ownRowPtr(rows[0], srcStep, y), ownRowPtr(rows[1], srcStep, y),
                         ownRowPtr(rows[2], srcStep, y), ownRowPtr(pDst, dstStep, y), 0, size.width);
  return qxvStatusOk;
}
