// VC-1 deblocking exports: -8 for a null pSrcDst, then the kernel (vertical
// one-channel edges: the table slot of each 8-row group's case).
#include "vc1/deblock.h"

#include "core/common.h"
#include "qxvmd.h"

qxvStatus qxviFilterDeblockingLuma_HorEdge_VC1_8u_C1IR(qxv8u* pSrcDst, qxv32s pquant, qxv32s srcDstStep,
                                                       qxv32u edgeDisableFlags) {
  // Null is the only input rejected; a pquant whose low 16 bits are zero or negative filters
  // nothing and still returns qxvStatusOk.
  if (!pSrcDst) return qxvStatusMissingPointer;
  ownqxviDeblockHorEdgeLuma_VC1(pSrcDst, pquant, srcDstStep, edgeDisableFlags);
  return qxvStatusOk;
}

// Sixteen rows are split into two independent groups of eight. With flags 6, upper is 6 & 3 = 2,
// filtering only rows 0..3, and lower is (6 >> 2) & 3 = 1, filtering only rows 12..15.
qxvStatus qxviFilterDeblockingLuma_VerEdge_VC1_8u_C1IR(qxv8u* pSrcDst, qxv32s pquant, qxv32s srcDstStep,
                                                       qxv32u edgeDisableFlags) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  const uint32_t upper = ownDeblockVerEdgeSlot(edgeDisableFlags, 0);
  const uint32_t lower = ownDeblockVerEdgeSlot(edgeDisableFlags, 2);
  // The slot is passed again, times 16, because the kernel for a fully enabled group reads its
  // case from bits 4 and 5, not from the raw disable bits.
  DeblockVerEdgeTable_VC1[upper](pSrcDst, pquant, srcDstStep, upper * 16);
  DeblockVerEdgeTable_VC1[lower](ownRowPtr(pSrcDst, srcDstStep, 8), pquant, srcDstStep, lower * 16);
  return qxvStatusOk;
}

qxvStatus qxviFilterDeblockingChroma_HorEdge_VC1_8u_C1IR(qxv8u* pSrcDst, qxv32s pquant, qxv32s srcDstStep,
                                                         qxv32u edgeDisableFlags) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  ownqxviDeblockHorEdgeChroma_VC1(pSrcDst, pquant, srcDstStep, edgeDisableFlags);
  return qxvStatusOk;
}

qxvStatus qxviFilterDeblockingChroma_VerEdge_VC1_8u_C1IR(qxv8u* pSrcDst, qxv32s pquant, qxv32s srcDstStep,
                                                         qxv32u edgeDisableFlags) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  // Bit 0 is dropped: flags 4 give slot 2, so only rows 0..3 are filtered, while flags 6 give slot
  // 3, which touches nothing.
  const uint32_t slot = ownDeblockVerEdgeSlot(edgeDisableFlags, 1);
  DeblockVerEdgeTable_VC1[slot](pSrcDst, pquant, srcDstStep, slot * 16);
  return qxvStatusOk;
}

qxvStatus qxviFilterDeblockingChroma_HorEdge_VC1_8u_C2IR(qxv8u* pSrcDst, qxv32s pquant, qxv32s srcDstStep,
                                                         qxv32u edgeDisableFlagsU, qxv32u edgeDisableFlagsV) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  ownqxviDeblockHorEdgeChroma_VC1_C2(pSrcDst, pquant, srcDstStep, edgeDisableFlagsU, edgeDisableFlagsV);
  return qxvStatusOk;
}

qxvStatus qxviFilterDeblockingChroma_VerEdge_VC1_8u_C2IR(qxv8u* pSrcDst, qxv32s pquant, qxv32s srcDstStep,
                                                         qxv32u edgeDisableFlagsU, qxv32u edgeDisableFlagsV) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  // No slot is chosen here because U and V may disable different segments; one kernel takes both
  // flag words and masks each channel separately.
  ownqxviDeblockVerEdgeChroma_VC1_C2(pSrcDst, pquant, srcDstStep, edgeDisableFlagsU, edgeDisableFlagsV);
  return qxvStatusOk;
}
