// Frame-versus-field SAD exports: the pointers, then one kernel.
#include "metrics/field_sad.h"

#include "qxvmd.h"

// Both exports test the three pointers before any work, so a failed call writes neither sum; the
// step is passed on unchecked.
qxvStatus qxviFrameFieldSAD16x16_8u32s_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv32s* pFrameSAD, qxv32s* pFieldSAD) {
  if (!pSrc || !pFrameSAD || !pFieldSAD) return qxvStatusMissingPointer;
  // If both result pointers are equal, the field sum, stored last, remains.
  ownqxviFrameFieldSAD16x16_8u32s(pSrc, srcStep, pFrameSAD, pFieldSAD);
  return qxvStatusOk;
}

qxvStatus qxviFrameFieldSAD16x16_16s32s_C1R(const qxv16s* pSrc, qxv32s srcStep, qxv32s* pFrameSAD, qxv32s* pFieldSAD) {
  if (!pSrc || !pFrameSAD || !pFieldSAD) return qxvStatusMissingPointer;
  ownqxviFrameFieldSAD16x16_16s32s(pSrc, srcStep, pFrameSAD, pFieldSAD);
  return qxvStatusOk;
}
