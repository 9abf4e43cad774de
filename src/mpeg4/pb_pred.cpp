// PB-frame backward prediction export: -8 for a null pointer, -6 for a
// width and then a height below 1, -5 for a position outside 0..3, then the
// position's kernel.
#include "mpeg4/pb_pred.h"

#include "core/common.h"
#include "qxvmd.h"

qxvStatus qxviAddBackPredPB_H263_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxvRegionSize roiSize, qxv8u* pSrcDst,
                                        qxv32s srcDstStep, qxv32s hpelPos) {
  if (!pSrc || !pSrcDst) return qxvStatusMissingPointer;
  if (roiSize.width < 1 || roiSize.height < 1) return qxvStatusBadDimensions;
  if (hpelPos < 0 || hpelPos > 3) return qxvStatusInvalidArgument;
  BackPredPBTable_H263[hpelPos](pSrc, srcStep, roiSize.width, roiSize.height, pSrcDst, srcDstStep);
  return qxvStatusOk;
}
