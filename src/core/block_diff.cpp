// Block differences of 8- and 16-bit samples into 16-bit differences, and
// the 8x8 difference with its sum of absolute differences.
#include "core/block_diff.h"

#include "core/common.h"
#include "qxvmd.h"

// Checked entry points for the block differences: each tests its pointers for null, then passes
// its arguments unchanged to the kernel of the same block size and sample type. The kernels check
// nothing, so this test is the sole guard, and steps, alignment and buffer sizes go through
// unexamined. Steps count bytes, also where the pointers are to 16-bit samples. No state is kept
// between calls.
QXV_FLATTEN qxvStatus qxviSub4x4_8u16s_C1R(const qxv8u* pSrc1, qxv32s src1Step, const qxv8u* pSrc2, qxv32s src2Step,
                                           qxv16s* pDst, qxv32s dstStep) {
  if (!pSrc1 || !pSrc2 || !pDst) return qxvStatusMissingPointer;
  ownqxviSub4x4_8u16s(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
  return qxvStatusOk;
}

QXV_FLATTEN qxvStatus qxviSub8x8_8u16s_C1R(const qxv8u* pSrc1, qxv32s src1Step, const qxv8u* pSrc2, qxv32s src2Step,
                                           qxv16s* pDst, qxv32s dstStep) {
  if (!pSrc1 || !pSrc2 || !pDst) return qxvStatusMissingPointer;
  ownqxviSub8x8_8u16s(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
  return qxvStatusOk;
}

QXV_FLATTEN qxvStatus qxviSub16x16_8u16s_C1R(const qxv8u* pSrc1, qxv32s src1Step, const qxv8u* pSrc2, qxv32s src2Step,
                                             qxv16s* pDst, qxv32s dstStep) {
  if (!pSrc1 || !pSrc2 || !pDst) return qxvStatusMissingPointer;
  ownqxviSub16x16_8u16s(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
  return qxvStatusOk;
}

// With full 16-bit samples a difference may not fit the signed result and wraps: 65535 - 0 is
// stored as -1.
QXV_FLATTEN qxvStatus qxviSub4x4_16u16s_C1R(const qxv16u* pSrc1, qxv32s src1Step, const qxv16u* pSrc2, qxv32s src2Step,
                                            qxv16s* pDst, qxv32s dstStep) {
  if (!pSrc1 || !pSrc2 || !pDst) return qxvStatusMissingPointer;
  ownqxviSub4x4_16u16s(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
  return qxvStatusOk;
}

QXV_FLATTEN qxvStatus qxviSub8x8_16u16s_C1R(const qxv16u* pSrc1, qxv32s src1Step, const qxv16u* pSrc2, qxv32s src2Step,
                                            qxv16s* pDst, qxv32s dstStep) {
  if (!pSrc1 || !pSrc2 || !pDst) return qxvStatusMissingPointer;
  ownqxviSub8x8_16u16s(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
  return qxvStatusOk;
}

QXV_FLATTEN qxvStatus qxviSubSAD8x8_8u16s_C1R(const qxv8u* pSrc1, qxv32s src1Step, const qxv8u* pSrc2, qxv32s src2Step,
                                              qxv16s* pDst, qxv32s dstStep, qxv32s* pSAD) {
  // pSAD is required as well, and the test comes before the kernel runs, so a missing pointer
  // leaves both the differences and the sum unwritten.
  if (!pSrc1 || !pSrc2 || !pDst || !pSAD) return qxvStatusMissingPointer;
  ownqxviSubSAD8x8_8u16s(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, pSAD);
  return qxvStatusOk;
}
