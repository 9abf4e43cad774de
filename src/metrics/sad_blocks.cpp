// Sub-block SAD exports: the pointers, then one kernel.
#include "metrics/sad_blocks.h"

#include "metrics/metrics_entry.h"
#include "qxvmd.h"

// Each export pairs one sub-block kernel with ownBlockPairEntry and returns the status that helper
// yields. The kernels check nothing and return nothing, so both the checks and the status have to
// come from the shared entry.
qxvStatus qxviSAD16x16Blocks8x8_8u16u(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep,
                                      qxv16u* pSAD) {
  return ownBlockPairEntry(ownqxviSAD16x16Blocks8x8_8u16u, pSrc, srcStep, pRef, refStep, pSAD);
}

qxvStatus qxviSAD16x16Blocks4x4_8u16u(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep,
                                      qxv16u* pSAD) {
  return ownBlockPairEntry(ownqxviSAD16x16Blocks4x4_8u16u, pSrc, srcStep, pRef, refStep, pSAD);
}

qxvStatus qxviSAD16x16Blocks8x8_16u32u_C1R(const qxv16u* pSrc, qxv32s srcStep, const qxv16u* pRef, qxv32s refStep,
                                           qxv32u* pSAD) {
  return ownBlockPairEntry(ownqxviSAD16x16Blocks8x8_16u32u, pSrc, srcStep, pRef, refStep, pSAD);
}

// Sixteen differences of up to 32768 can reach 524288, so even these small sub-blocks need 32-bit
// entries.
qxvStatus qxviSAD16x16Blocks4x4_16u32u_C1R(const qxv16u* pSrc, qxv32s srcStep, const qxv16u* pRef, qxv32s refStep,
                                           qxv32u* pSAD) {
  return ownBlockPairEntry(ownqxviSAD16x16Blocks4x4_16u32u, pSrc, srcStep, pRef, refStep, pSAD);
}
