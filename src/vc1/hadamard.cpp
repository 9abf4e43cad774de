// VC-1 8x8 Hadamard cost exports: -8 for a null source, destination or sum,
// then the kernel.
#include "vc1/hadamard.h"

#include "core/common.h"
#include "qxvmd.h"

qxvStatus qxviHadamard8x8Sum_VC1_16s(const qxv16s* pSrc, qxv32s srcStep, qxv16s* pDst, qxv32u* pSum) {
  if (!pSrc || !pDst || !pSum) return qxvStatusMissingPointer;
  ownqxviHadamard8x8Sum_VC1_16s(pSrc, srcStep, pDst, pSum);
  return qxvStatusOk;
}

qxvStatus qxviHadamard8x8Sum_VC1_8u16s(const qxv8u* pSrc, qxv32s srcStep, qxv16s* pDst, qxv32u* pSum) {
  if (!pSrc || !pDst || !pSum) return qxvStatusMissingPointer;
  ownqxviHadamard8x8Sum_VC1_8u16s(pSrc, srcStep, pDst, pSum);
  return qxvStatusOk;
}
