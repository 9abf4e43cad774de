// Exported AVS weighted prediction.
#include "avs/weighted_pred.h"

#include "qxvmd.h"

// Scales and offsets a block by validating the pointers and size, then calling the kernel for its
// width; a height of 0 passes and touches nothing.
qxvStatus qxviWeightPrediction_AVS_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep,
                                          qxv32s scale, qxv32s offset, qxvRegionSize roiSize) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  const bool widthOk = roiSize.width == 4 || roiSize.width == 8 || roiSize.width == 16;
  if (!widthOk || roiSize.height < 0 || roiSize.height % 4 != 0) return qxvStatusBadDimensions;
  // The slot function maps any other width to 2, so the width check must come first.
  WeightPredictionTable_AVS[ownWeightPredictionSlot(roiSize.width)](pSrc, srcStep, pDst, dstStep, roiSize.height,
                                                                    scale, offset);
  return qxvStatusOk;
}
