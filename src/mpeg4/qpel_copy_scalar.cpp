// Scalar twins of the MPEG-4 quarter-sample copy kernels.
#include "mpeg4/qpel_copy.h"
#include "mpeg4/qpel_copy_model.h"

// Fixes the width of the run-time scalar model at 8 or 16; the 16-wide twin passes rows through
// unchanged, and it must not exceed 16 because the model buffers 17 rows.
void ownqxviCopyQP8x8_MPEG4_scalar(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                   int32_t quarterPos, int32_t roundControl) {
  ownCopyQPModel<8>(pSrc, srcStep, pDst, dstStep, quarterPos, roundControl, 8);
}

void ownqxviCopyQP16xN_MPEG4_scalar(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                    int32_t quarterPos, int32_t roundControl, int32_t rows) {
  ownCopyQPModel<16>(pSrc, srcStep, pDst, dstStep, quarterPos, roundControl, rows);
}
