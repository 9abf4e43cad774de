// Interleaved-chroma SAD export: pointers, steps, position code, then the
// slot's kernel.
#include "metrics/sad_c2.h"

#include "qxvmd.h"

// Refuses bad input before any kernel runs, so a failed call writes neither sum; otherwise the
// position code selects the kernel.
qxvStatus qxviSAD8x8_8u32s_C2R(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep, qxv32s* pSad0,
                               qxv32s* pSad1, qxvMCType mcType) {
  if (!pSrc || !pRef || !pSad0 || !pSad1) return qxvStatusMissingPointer;
  if (srcStep < 1 || refStep < 1) return qxvStatusBadRowStep;
  const int slot = ownSADC2Slot(mcType);
  // Negative codes land here too; code 9 gives slot 2, HF.
  if (slot < 0) return qxvStatusInvalidArgument;
  SADTable_8x8_C2[slot](pSrc, srcStep, pRef, refStep, pSad0, pSad1);
  return qxvStatusOk;
}
