// Scalar twins of the frame and field SAD kernels, from the one model of
// metrics_model.h.
#include "metrics/field_sad.h"
#include "metrics/metrics_model.h"

void ownqxviFrameFieldSAD16x16_8u32s_scalar(const uint8_t* pSrc, int32_t srcStep, int32_t* pFrameSAD,
                                            int32_t* pFieldSAD) {
  ownFrameFieldModel(pSrc, srcStep, pFrameSAD, pFieldSAD);
}

void ownqxviFrameFieldSAD16x16_16s32s_scalar(const int16_t* pSrc, int32_t srcStep, int32_t* pFrameSAD,
                                             int32_t* pFieldSAD) {
  ownFrameFieldModel(pSrc, srcStep, pFrameSAD, pFieldSAD);
}
