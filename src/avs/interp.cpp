// Exported AVS luma block interpolation.
#include "avs/interp.h"

namespace {

// The four AVS block sizes: widths and heights 8 or 16.
bool blockSizeOk(qxvRegionSize s) {
  return (s.width == 8 || s.width == 16) && (s.height == 8 || s.height == 16);
}

}  // namespace

qxvStatus qxviInterpolateLumaBlock_AVS_8u_P1R(const qxvInterpBlockParams* pParams) {
  if (!pParams || !pParams->refPlane[0] || !pParams->dstPlane[0]) return qxvStatusMissingPointer;
  if (!blockSizeOk(pParams->blockSize)) return qxvStatusBadDimensions;
  return ownInterpolateLumaBlock_AVS_8u(*pParams);
}
