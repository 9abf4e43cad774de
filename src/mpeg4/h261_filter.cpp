// H.261 loop filter export: a null pointer -8, then the kernel.
#include "mpeg4/h261_filter.h"

#include "core/common.h"
#include "qxvmd.h"

QXV_FLATTEN qxvStatus qxviFilter8x8_H261_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  ownqxviFilter8x8_H261_8u(pSrc, srcStep, pDst, dstStep);
  return qxvStatusOk;
}
