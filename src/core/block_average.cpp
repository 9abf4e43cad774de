// Block averages and interpolated averages.
#include "core/block_average.h"

#include "core/block_copy.h"
#include "qxvmd.h"

namespace {

// Shared body of the three-block exports: the null check comes first because the kernels
// dereference their pointers unchecked. Steps are passed on as given, and the caller's kernel
// fixes the block size.
QXV_INLINE qxvStatus average3(ownAverage3Kernel* kernel, const qxv8u* pSrc1, qxv32s src1Step, const qxv8u* pSrc2,
                              qxv32s src2Step, qxv8u* pDst, qxv32s dstStep) {
  if (!pSrc1 || !pSrc2 || !pDst) return qxvStatusMissingPointer;
  kernel(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
  return qxvStatusOk;
}

}  // namespace

QXV_FLATTEN qxvStatus qxviAverage8x8_8u_C1IR(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pSrcDst, qxv32s srcDstStep) {
  if (!pSrcDst || !pSrc) return qxvStatusMissingPointer;
  // This is the same kernel that fills slots 0 and 1 of InterpolateAverageTable_8x8, so the result
  // equals the interpolated average at hpelPos 0.
  ownqxviAverage8x8_8u_C1IR(pSrc, srcStep, pSrcDst, srcDstStep);
  return qxvStatusOk;
}

QXV_FLATTEN qxvStatus qxviAverage16x16_8u_C1IR(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pSrcDst, qxv32s srcDstStep) {
  if (!pSrcDst || !pSrc) return qxvStatusMissingPointer;
  ownqxviAverage16x16_8u_C1IR(pSrc, srcStep, pSrcDst, srcDstStep);
  return qxvStatusOk;
}

QXV_FLATTEN qxvStatus qxviAverage8x8_8u_C1R(const qxv8u* pSrc1, qxv32s src1Step, const qxv8u* pSrc2, qxv32s src2Step,
                                            qxv8u* pDst, qxv32s dstStep) {
  // Unlike the in-place form, the old contents of pDst do not enter the result.
  return average3(ownqxviAverage8x8_8u_C1R, pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
}

QXV_FLATTEN qxvStatus qxviAverage16x16_8u_C1R(const qxv8u* pSrc1, qxv32s src1Step, const qxv8u* pSrc2, qxv32s src2Step,
                                              qxv8u* pDst, qxv32s dstStep) {
  return average3(ownqxviAverage16x16_8u_C1R, pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
}

QXV_FLATTEN qxvStatus qxviInterpolateAverage16x16_8u_C1IR(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pSrcDst,
                                                          qxv32s srcDstStep, qxv32s hpelPos, qxv32s roundControl) {
  // pSrcDst must already hold the first prediction. roundControl alters only the half-sample step,
  // never the outer average: at hpelPos 1, source samples 10 and 13 predict 12 with roundControl 0
  // and 11 with 1; averaged with a destination sample of 21 these give 17 and 16.
  return ownHpelEntry<InterpolateAverageTable_16x16>(pSrc, srcStep, pSrcDst, srcDstStep, hpelPos, roundControl);
}

QXV_FLATTEN qxvStatus qxviInterpolateAverage16x8_8u_C1IR(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pSrcDst,
                                                         qxv32s srcDstStep, qxv32s hpelPos, qxv32s roundControl) {
  // Eight rows are written, but the vertical positions (hpelPos 2 and 3) read a ninth source row,
  // and the horizontal ones (1 and 3) a seventeenth byte per row.
  return ownHpelEntry<InterpolateAverageTable_16x8>(pSrc, srcStep, pSrcDst, srcDstStep, hpelPos, roundControl);
}

QXV_FLATTEN qxvStatus qxviInterpolateAverage8x4_8u_C1IR(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pSrcDst,
                                                        qxv32s srcDstStep, qxv32s hpelPos, qxv32s roundControl) {
  // At hpelPos 3 the four output rows need 5 source rows of 9 bytes, which the caller must make
  // readable.
  return ownHpelEntry<InterpolateAverageTable_8x4>(pSrc, srcStep, pSrcDst, srcDstStep, hpelPos, roundControl);
}

QXV_FLATTEN qxvStatus qxviInterpolateAverage8x8_8u_C1IR(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pSrcDst,
                                                        qxv32s srcDstStep, qxv32s hpelPos, qxv32s roundControl) {
  // At hpelPos 0 roundControl has no effect, since both slots of that pair hold the plain average.
  return ownHpelEntry<InterpolateAverageTable_8x8>(pSrc, srcStep, pSrcDst, srcDstStep, hpelPos, roundControl);
}
