// Variance and sum exports: the pointers in argument order, then (residual
// forms) the position code, then one kernel.
#include "metrics/variance.h"

#include "qxvmd.h"

namespace {

// Validates pointers for the variance exports and runs one kernel per call, which writes results
// straight to the caller's memory. The 8x8 exports share this template, with the sample type
// deduced from the source pointer. The residual exports also turn a position code into a table
// slot, and the two block heights treat unusual codes differently.
template <class T, class Kernel>
QXV_INLINE qxvStatus varMeanEntry(Kernel* kernel, const T* pSrc, int32_t srcStep, int32_t* pVar, int32_t* pSum) {
  if (!pSrc || !pVar || !pSum) return qxvStatusMissingPointer;
  kernel(pSrc, srcStep, pVar, pSum);
  return qxvStatusOk;
}

QXV_INLINE bool anyNull(const void* a, const void* b, const void* c, const void* d, const void* e) {
  return !a || !b || !c || !d || !e;
}

}  // namespace

// pMean receives the kernel's undivided sum, as in the VarSum form: 64 samples of 10 store 640 and
// a variance of 0.
qxvStatus qxviVarMean8x8_8u32s_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv32s* pVar, qxv32s* pMean) {
  return varMeanEntry(ownqxviVarMean8x8_8u32s, pSrc, srcStep, pVar, pMean);
}
qxvStatus qxviVarSum8x8_8u32s_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv32s* pVar, qxv32s* pSum) {
  return varMeanEntry(ownqxviVarMean8x8_8u32s, pSrc, srcStep, pVar, pSum);
}
// srcStep still counts bytes, not 16-bit samples.
qxvStatus qxviVarMean8x8_16s32s_C1R(const qxv16s* pSrc, qxv32s srcStep, qxv32s* pVar, qxv32s* pMean) {
  return varMeanEntry(ownqxviVarMean8x8_16s32s, pSrc, srcStep, pVar, pMean);
}
qxvStatus qxviVarSum8x8_16s32s_C1R(const qxv16s* pSrc, qxv32s srcStep, qxv32s* pVar, qxv32s* pSum) {
  return varMeanEntry(ownqxviVarMean8x8_16s32s, pSrc, srcStep, pVar, pSum);
}

// pSrcSum, pVar and pMean each hold four entries, one per 8x8 block in raster order.
qxvStatus qxviVarMeanDiff16x16_8u32s_C1R(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep,
                                         const qxv32s* pSrcSum, qxv32s* pVar, qxv32s* pMean, qxvMCType mcType) {
  if (anyNull(pSrc, pRef, pSrcSum, pVar, pMean)) return qxvStatusMissingPointer;
  const int slot = ownVarMeanDiff16x16Slot(mcType);
  // A code such as 5 has a bit outside 12, so the call returns before any output is written; a
  // null pointer takes precedence over this.
  if (slot < 0) return qxvStatusNothingDone;
  VarMeanDiffTable_16x16[slot](pSrc, srcStep, pRef, refStep, pSrcSum, pVar, pMean);
  return qxvStatusOk;
}

qxvStatus qxviVarMeanDiff16x8_8u32s_C1R(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep,
                                        const qxv32s* pSrcSum, qxv32s* pVar, qxv32s* pMean, qxvMCType mcType) {
  if (anyNull(pSrc, pRef, pSrcSum, pVar, pMean)) return qxvStatusMissingPointer;
  // Here the extra bits are ignored, so code 5 selects slot 1 and every code runs a kernel. The
  // arrays hold two entries.
  VarMeanDiffTable_16x8[ownVarMeanDiff16x8Slot(mcType)](pSrc, srcStep, pRef, refStep, pSrcSum, pVar, pMean);
  return qxvStatusOk;
}

// Stores the sum of squared deviations, not divided by 256.
qxvStatus qxviVariance16x16_8u32s(const qxv8u* pSrc, qxv32s srcStep, qxv32s* pVar) {
  if (!pSrc || !pVar) return qxvStatusMissingPointer;
  ownqxviVariance16x16_8u32s(pSrc, srcStep, pVar);
  return qxvStatusOk;
}
