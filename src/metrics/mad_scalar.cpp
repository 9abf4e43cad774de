// Scalar twins of the mean absolute deviation kernels, from the one model of
// metrics_model.h.
#include "metrics/mad.h"
#include "metrics/metrics_model.h"

void ownqxviMeanAbsDev16x16_8u32s_scalar(const uint8_t* pSrc, int32_t srcStep, int32_t* pMAD) {
  *pMAD = ownMeanAbsDevModel<16>(pSrc, srcStep);
}

void ownqxviMeanAbsDev8x8_8u32s_scalar(const uint8_t* pSrc, int32_t srcStep, int32_t* pMAD) {
  *pMAD = ownMeanAbsDevModel<8>(pSrc, srcStep);
}
