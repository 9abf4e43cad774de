// VC-1 forward transform exports: the pointer checks (source, then
// destination), then the kernel of the block size. The in-place entries pass
// their block and step as both source and destination.
#include "vc1/fwd_transform.h"

#include "core/common.h"
#include "qxvmd.h"

// Each export rejects null pointers before touching any memory, then runs the kernel for its block
// size and reports success. Only pointers are checked; steps reach the kernel unchanged, as byte
// counts.
qxvStatus qxviTransform4x4Fwd_VC1_16s_C1IR(qxv16s* pSrcDst, qxv32s srcDstStep) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  // Passing one block twice works because the kernel loads every source row before it stores the
  // first coefficient row.
  ownqxviTransform4x4Fwd_VC1(pSrcDst, srcDstStep, pSrcDst, srcDstStep);
  return qxvStatusOk;
}

qxvStatus qxviTransform4x4Fwd_VC1_16s_C1R(const qxv16s* pSrc, qxv32s srcStep, qxv16s* pDst, qxv32s dstStep) {
  if (!pSrc) return qxvStatusMissingPointer;
  if (!pDst) return qxvStatusMissingPointer;
  // The two steps are independent, so a block can be taken from a wide plane and written packed,
  // with dstStep 8 for four 16-bit values.
  ownqxviTransform4x4Fwd_VC1(pSrc, srcStep, pDst, dstStep);
  return qxvStatusOk;
}

qxvStatus qxviTransform4x8Fwd_VC1_16s_C1IR(qxv16s* pSrcDst, qxv32s srcDstStep) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  // Four wide and eight high: eight rows of 8 bytes are read and overwritten, each srcDstStep
  // apart.
  ownqxviTransform4x8Fwd_VC1(pSrcDst, srcDstStep, pSrcDst, srcDstStep);
  return qxvStatusOk;
}

qxvStatus qxviTransform4x8Fwd_VC1_16s_C1R(const qxv16s* pSrc, qxv32s srcStep, qxv16s* pDst, qxv32s dstStep) {
  if (!pSrc) return qxvStatusMissingPointer;
  if (!pDst) return qxvStatusMissingPointer;
  ownqxviTransform4x8Fwd_VC1(pSrc, srcStep, pDst, dstStep);
  return qxvStatusOk;
}

qxvStatus qxviTransform8x4Fwd_VC1_16s_C1IR(qxv16s* pSrcDst, qxv32s srcDstStep) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  // Eight wide and four high: four rows of 16 bytes, so swapping this with the 4x8 call would
  // touch different memory.
  ownqxviTransform8x4Fwd_VC1(pSrcDst, srcDstStep, pSrcDst, srcDstStep);
  return qxvStatusOk;
}

qxvStatus qxviTransform8x4Fwd_VC1_16s_C1R(const qxv16s* pSrc, qxv32s srcStep, qxv16s* pDst, qxv32s dstStep) {
  if (!pSrc) return qxvStatusMissingPointer;
  if (!pDst) return qxvStatusMissingPointer;
  ownqxviTransform8x4Fwd_VC1(pSrc, srcStep, pDst, dstStep);
  return qxvStatusOk;
}

qxvStatus qxviTransform8x8Fwd_VC1_16s_C1IR(qxv16s* pSrcDst, qxv32s srcDstStep) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  // Residuals are gone after this call; a caller that still needs them should use the C1R form.
  ownqxviTransform8x8Fwd_VC1(pSrcDst, srcDstStep, pSrcDst, srcDstStep);
  return qxvStatusOk;
}

qxvStatus qxviTransform8x8Fwd_VC1_16s_C1R(const qxv16s* pSrc, qxv32s srcStep, qxv16s* pDst, qxv32s dstStep) {
  if (!pSrc) return qxvStatusMissingPointer;
  if (!pDst) return qxvStatusMissingPointer;
  // Rows of eight 16-bit values take 16 bytes, so a packed destination needs dstStep 16, not 8.
  ownqxviTransform8x8Fwd_VC1(pSrc, srcStep, pDst, dstStep);
  return qxvStatusOk;
}
