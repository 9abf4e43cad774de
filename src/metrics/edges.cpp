// Edge-count exports: the pointers, then (16-bit) the threshold and the
// limit, then one kernel and the result.
#include "metrics/edges.h"

#include "qxvmd.h"

qxvStatus qxviEdgesDetect16x16_16u_C1R(const qxv16u* pSrc, qxv32s srcStep, qxv32s threshold, qxv32s countLimit,
                                       qxv32u* pResult) {
  if (!pSrc || !pResult) return qxvStatusMissingPointer;
  if (threshold > 65535 || countLimit > 256) return qxvStatusRangeViolation;
  *pResult = ownqxviEdgesDetect16x16_16u(pSrc, srcStep, static_cast<uint32_t>(threshold) & 0xFFFF, countLimit);
  return qxvStatusOk;
}

qxvStatus qxviEdgesDetect16x16_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u threshold, qxv8u countLimit,
                                      qxv8u* pResult) {
  if (!pSrc || !pResult) return qxvStatusMissingPointer;
  *pResult = static_cast<qxv8u>(ownqxviEdgesDetect16x16_8u(pSrc, srcStep, threshold, countLimit));
  return qxvStatusOk;
}
