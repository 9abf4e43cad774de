// SSD and squared-difference exports: pointers, then (4x4, 8x8) the position
// code, then one kernel of the code's slot.
#include "metrics/ssd.h"

#include "qxvmd.h"

namespace {

// Checks arguments for the squared-difference exports and forwards each valid call to one kernel
// picked from a table. The 4x4 and 8x8 exports share this helper and differ in the table they
// pass; the 16x16 exports check pointers themselves and index their own tables. Nothing is written
// to the output on an error return.
QXV_INLINE qxvStatus ssdEntry(ownSSDKernel* const* table, const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                              int32_t refStep, int32_t* pSSD, int32_t mcType) {
  if (!pSrc || !pRef || !pSSD) return qxvStatusMissingPointer;
  const uint32_t slot = ownSSDSlot(mcType);
  // The slot is unsigned, so a negative code is refused too: -1 becomes 0x3FFFFFFF after the
  // shift, while 6 gives slot 1.
  if (slot >= 4) return qxvStatusInvalidArgument;
  table[slot](pSrc, srcStep, pRef, refStep, pSSD);
  return qxvStatusOk;
}

}  // namespace

qxvStatus qxviSSD4x4_8u32s_C1R(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep, qxv32s* pSSD,
                               qxvMCType mcType) {
  return ssdEntry(SSDTable_4x4, pSrc, srcStep, pRef, refStep, pSSD, mcType);
}

qxvStatus qxviSSD8x8_8u32s_C1R(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep, qxv32s* pSSD,
                               qxvMCType mcType) {
  return ssdEntry(SSDTable_8x8, pSrc, srcStep, pRef, refStep, pSSD, mcType);
}

qxvStatus qxviSqrDiff16x16_8u32s(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep, qxvMCType mcType,
                                 qxv32s* pSqrDiff) {
  if (!pSrc || !pRef || !pSqrDiff) return qxvStatusMissingPointer;
  // No range check is needed because the slot function maps every code to 0..3; a code of 5 lands
  // in slot 3 here, not in slot 1 as in ssdEntry.
  SqrDiffTable_16x16[ownSqrDiffSlot(mcType)](pSrc, srcStep, pRef, refStep, pSqrDiff);
  return qxvStatusOk;
}

qxvStatus qxviSqrDiff16x16B_8u32s(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef1, qxv32s step1,
                                  qxvMCType mcType1, const qxv8u* pRef2, qxv32s step2, qxvMCType mcType2,
                                  qxv32s* pSqrDiff) {
  if (!pSrc || !pRef1 || !pRef2 || !pSqrDiff) return qxvStatusMissingPointer;
  // Masking keeps the index in 0..15: codes 4 and 8 give 4 | 2 = 6, the <1, 2> kernel.
  SqrDiffBTable_16x16[ownSqrDiffBSlot(mcType1, mcType2)](pSrc, srcStep, pRef1, step1, pRef2, step2, pSqrDiff);
  return qxvStatusOk;
}
