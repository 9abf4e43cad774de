// Full- and half-sample block copies.
#include "core/block_copy.h"

#include "qxvmd.h"

QXV_FLATTEN qxvStatus qxviCopy8x8_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  // The pointers are tested above because the kernel itself checks nothing; the steps go through
  // unchecked and may be negative.
  ownqxviCopy8x8_8u(pSrc, srcStep, pDst, dstStep);
  return qxvStatusOk;
}

QXV_FLATTEN qxvStatus qxviCopy16x16_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  ownqxviCopy16x16_8u(pSrc, srcStep, pDst, dstStep);
  return qxvStatusOk;
}

QXV_FLATTEN qxvStatus qxviCopy16x16HP_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep,
                                             qxv32s hpelPos, qxv32s roundControl) {
  // Bits of hpelPos above the lowest two are ignored, so 5 acts as 1. At hpelPos 3, samples 1, 2,
  // 3 and 4 give (10 + 2) >> 2 = 3 with roundControl 0 and (10 + 1) >> 2 = 2 with roundControl 1.
  return ownHpelEntry<CopyHPTable_16x16>(pSrc, srcStep, pDst, dstStep, hpelPos, roundControl);
}

QXV_FLATTEN qxvStatus qxviCopy16x8HP_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep,
                                            qxv32s hpelPos, qxv32s roundControl) {
  return ownHpelEntry<CopyHPTable_16x8>(pSrc, srcStep, pDst, dstStep, hpelPos, roundControl);
}

QXV_FLATTEN qxvStatus qxviCopy8x4HP_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep,
                                           qxv32s hpelPos, qxv32s roundControl) {
  // Position 2 reads five source rows for the four it writes.
  return ownHpelEntry<CopyHPTable_8x4>(pSrc, srcStep, pDst, dstStep, hpelPos, roundControl);
}

QXV_FLATTEN qxvStatus qxviCopy8x8HP_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep,
                                           qxv32s hpelPos, qxv32s roundControl) {
  // At hpelPos 0 this runs the same kernel as qxviCopy8x8_8u_C1R, whatever roundControl holds.
  return ownHpelEntry<CopyHPTable_8x8>(pSrc, srcStep, pDst, dstStep, hpelPos, roundControl);
}
