// Sub-block SAD exports: the pointers, then one kernel.
#include "metrics/sad_blocks.h"

#include "qxvmd.h"

namespace {

template <class T, class S, class Kernel>
QXV_INLINE qxvStatus blocksEntry(Kernel* kernel, const T* pSrc, int32_t srcStep, const T* pRef, int32_t refStep,
                                 S* pSAD) {
  if (!pSrc || !pRef || !pSAD) return qxvStatusMissingPointer;
  kernel(pSrc, srcStep, pRef, refStep, pSAD);
  return qxvStatusOk;
}

}  // namespace

qxvStatus qxviSAD16x16Blocks8x8_8u16u(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep,
                                      qxv16u* pSAD) {
  return blocksEntry(ownqxviSAD16x16Blocks8x8_8u16u, pSrc, srcStep, pRef, refStep, pSAD);
}

qxvStatus qxviSAD16x16Blocks4x4_8u16u(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep,
                                      qxv16u* pSAD) {
  return blocksEntry(ownqxviSAD16x16Blocks4x4_8u16u, pSrc, srcStep, pRef, refStep, pSAD);
}

qxvStatus qxviSAD16x16Blocks8x8_16u32u_C1R(const qxv16u* pSrc, qxv32s srcStep, const qxv16u* pRef, qxv32s refStep,
                                           qxv32u* pSAD) {
  return blocksEntry(ownqxviSAD16x16Blocks8x8_16u32u, pSrc, srcStep, pRef, refStep, pSAD);
}

qxvStatus qxviSAD16x16Blocks4x4_16u32u_C1R(const qxv16u* pSrc, qxv32s srcStep, const qxv16u* pRef, qxv32s refStep,
                                           qxv32u* pSAD) {
  return blocksEntry(ownqxviSAD16x16Blocks4x4_16u32u, pSrc, srcStep, pRef, refStep, pSAD);
}
