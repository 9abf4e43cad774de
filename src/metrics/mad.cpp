// Mean absolute deviation exports: the pointers, then one kernel.
#include "metrics/mad.h"

#include "qxvmd.h"

// Both exports return the missing-pointer status before touching memory; otherwise the step goes
// on unchecked and the kernel stores the undivided sum through pMAD.
qxvStatus qxviMeanAbsDev16x16_8u32s_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv32s* pMAD) {
  if (!pSrc || !pMAD) return qxvStatusMissingPointer;
  ownqxviMeanAbsDev16x16_8u32s(pSrc, srcStep, pMAD);
  return qxvStatusOk;
}

qxvStatus qxviMeanAbsDev8x8_8u32s_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv32s* pMAD) {
  if (!pSrc || !pMAD) return qxvStatusMissingPointer;
  ownqxviMeanAbsDev8x8_8u32s(pSrc, srcStep, pMAD);
  return qxvStatusOk;
}
