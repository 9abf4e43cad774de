// SATD and 8x8 transformed-difference exports: the pointers, then the one
// kernel of the block size.
#include "metrics/satd.h"

#include "metrics/metrics_entry.h"
#include "qxvmd.h"

// Exposes the transformed-difference sums as public calls, each binding one fixed kernel to its
// block size. The kernels return void and check nothing, so the status a caller sees comes from
// ownBlockPairEntry. The 8-bit kernels share one type, so a wrong size in a call would still
// compile.
qxvStatus qxviSATD4x4_8u32s_C1R(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep, qxv32s* pSATD) {
  return ownBlockPairEntry(ownqxviSATD4x4_8u32s, pSrc, srcStep, pRef, refStep, pSATD);
}
qxvStatus qxviSATD4x8_8u32s_C1R(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep, qxv32s* pSATD) {
  return ownBlockPairEntry(ownqxviSATD4x8_8u32s, pSrc, srcStep, pRef, refStep, pSATD);
}
qxvStatus qxviSATD8x4_8u32s_C1R(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep, qxv32s* pSATD) {
  return ownBlockPairEntry(ownqxviSATD8x4_8u32s, pSrc, srcStep, pRef, refStep, pSATD);
}
qxvStatus qxviSATD8x8_8u32s_C1R(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep, qxv32s* pSATD) {
  return ownBlockPairEntry(ownqxviSATD8x8_8u32s, pSrc, srcStep, pRef, refStep, pSATD);
}
qxvStatus qxviSATD8x16_8u32s_C1R(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep, qxv32s* pSATD) {
  return ownBlockPairEntry(ownqxviSATD8x16_8u32s, pSrc, srcStep, pRef, refStep, pSATD);
}
qxvStatus qxviSATD16x8_8u32s_C1R(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep, qxv32s* pSATD) {
  return ownBlockPairEntry(ownqxviSATD16x8_8u32s, pSrc, srcStep, pRef, refStep, pSATD);
}
// The kernel adds 32 pair maxima of at most 2040 per 16-bit lane, 65280 in all, so a larger block
// would need wider accumulators.
qxvStatus qxviSATD16x16_8u32s_C1R(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep, qxv32s* pSATD) {
  return ownBlockPairEntry(ownqxviSATD16x16_8u32s, pSrc, srcStep, pRef, refStep, pSATD);
}
// Not interchangeable with SATD8x8: a single sample differing by 1 gives 64 here, but 16 with 4x4
// transforms.
qxvStatus qxviSAT8x8D_8u32s_C1R(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep, qxv32s* pSATD) {
  return ownBlockPairEntry(ownqxviSAT8x8D_8u32s, pSrc, srcStep, pRef, refStep, pSATD);
}
// Differences wrap to 16 bits: 40000 against 0 counts as -25536.
qxvStatus qxviSAT8x8D_16u32s_C1R(const qxv16u* pSrc, qxv32s srcStep, const qxv16u* pRef, qxv32s refStep,
                                 qxv32s* pSATD) {
  return ownBlockPairEntry(ownqxviSAT8x8D_16u32s, pSrc, srcStep, pRef, refStep, pSATD);
}
