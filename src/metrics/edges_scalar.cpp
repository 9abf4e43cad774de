// Scalar twins of the edge-count kernels, from the one model of
// metrics_model.h.
#include "metrics/edges.h"
#include "metrics/metrics_model.h"

uint32_t ownqxviEdgesDetect16x16_16u_scalar(const uint16_t* pSrc, int32_t srcStep, uint32_t threshold,
                                            int32_t countLimit) {
  return ownEdgesModel(pSrc, srcStep, threshold, countLimit);
}

uint32_t ownqxviEdgesDetect16x16_8u_scalar(const uint8_t* pSrc, int32_t srcStep, uint8_t threshold,
                                           uint8_t countLimit) {
  return ownEdgesModel(pSrc, srcStep, threshold, countLimit);
}
