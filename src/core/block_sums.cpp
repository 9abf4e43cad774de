// Block differences with 4x4 sums, for 8- and 16-bit samples and for an
// interleaved two-component chroma block.
#include "core/block_sums.h"

#include "qxvmd.h"

// Checked entry points for block differences with 4x4 sums: the sources, predictions and sum
// outputs must be non-null, while the difference outputs are optional. The 8-bit single-channel
// functions choose between a kernel with differences and one with sums alone; the others hand a
// null difference pointer on to their kernel. Sums of 8-bit differences stay within 16 * 255 =
// 4080 either way and fit 16 bits, whereas 16-bit samples need the 32-bit sums.
QXV_FLATTEN qxvStatus qxviSumsDiff16x16Blocks4x4_8u16s_C1(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pPred,
                                                          qxv32s predStep, qxv16s* pSums, qxv16s* pDiff) {
  if (!pSrc || !pPred || !pSums) return qxvStatusMissingPointer;
  if (pDiff)
    ownqxviSumsDiff16x16Blocks4x4_8u16s(pSrc, srcStep, pPred, predStep, pSums, pDiff);
  else
    ownqxviSums16x16Blocks4x4_8u16s(pSrc, srcStep, pPred, predStep, pSums);
  return qxvStatusOk;
}

// Writes four sums and, if asked, 64 differences. Element 54 = 16 * 3 + 4 * 1 + 2 belongs to block
// 3 and holds row 5, column 6 of the area.
QXV_FLATTEN qxvStatus qxviSumsDiff8x8Blocks4x4_8u16s_C1(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pPred,
                                                        qxv32s predStep, qxv16s* pSums, qxv16s* pDiff) {
  if (!pSrc || !pPred || !pSums) return qxvStatusMissingPointer;
  if (pDiff)
    ownqxviSumsDiff8x8Blocks4x4_8u16s(pSrc, srcStep, pPred, predStep, pSums, pDiff);
  else
    ownqxviSums8x8Blocks4x4_8u16s(pSrc, srcStep, pPred, predStep, pSums);
  return qxvStatusOk;
}

QXV_FLATTEN qxvStatus qxviSumsDiff16x16Blocks4x4_16u32s_C1R(const qxv16u* pSrc, qxv32s srcStep, const qxv16u* pPred,
                                                            qxv32s predStep, qxv32s* pSums, qxv16s* pDiff) {
  if (!pSrc || !pPred || !pSums) return qxvStatusMissingPointer;
  // A null pDiff is allowed by this kernel, so no branch is needed. Odd byte steps are rounded
  // down to even: 33 acts as 32, and -3 as -4.
  ownqxviSumsDiff16x16Blocks4x4_16u32s(pSrc, srcStep, pPred, predStep, pSums, pDiff);
  return qxvStatusOk;
}

QXV_FLATTEN qxvStatus qxviSumsDiff8x8Blocks4x4_16u32s_C1R(const qxv16u* pSrc, qxv32s srcStep, const qxv16u* pPred,
                                                          qxv32s predStep, qxv32s* pSums, qxv16s* pDiff) {
  if (!pSrc || !pPred || !pSums) return qxvStatusMissingPointer;
  ownqxviSumsDiff8x8Blocks4x4_16u32s(pSrc, srcStep, pPred, predStep, pSums, pDiff);
  return qxvStatusOk;
}

QXV_FLATTEN qxvStatus qxviSumsDiff8x8Blocks4x4_8u16s_C2P2(const qxv8u* pSrcUV, qxv32s srcStep, const qxv8u* pPredU,
                                                          qxv32s predStepU, const qxv8u* pPredV, qxv32s predStepV,
                                                          qxv16s* pSumsU, qxv16s* pDiffU, qxv16s* pSumsV,
                                                          qxv16s* pDiffV) {
  // pDiffU and pDiffV are left out of the test because differences are written only when both are
  // given; passing just one yields the sums alone, still with an OK status.
  if (!pSrcUV || !pPredU || !pSumsU || !pPredV || !pSumsV) return qxvStatusMissingPointer;
  ownqxviSumsDiff8x8Blocks4x4_8u16s_C2P2(pSrcUV, srcStep, pPredU, predStepU, pPredV, predStepV, pSumsU, pDiffU, pSumsV,
                                         pDiffV);
  return qxvStatusOk;
}
