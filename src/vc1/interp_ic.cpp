// VC-1 intensity-compensated interpolation exports: -8 for a null record,
// source or destination, -6 for an unsupported block size or a picture
// without rows or columns (before the scratch is touched), then the
// interpolation entry on the reference or the scratch block.
#include "vc1/interp_ic.h"

#include <cstdint>

#include "qxvmd.h"
#include "vc1/interp.h"

namespace {

template <int Channels, auto& Entry>
qxvStatus interpolateIC(const qxvInterpICParams* p, bool sizeOk) {
  if (!p || !p->pSrc || !p->pDst) return qxvStatusMissingPointer;
  const int32_t picHeight = p->fieldPicture ? p->frameSize.height >> 1 : p->frameSize.height;
  if (!sizeOk || p->frameSize.width < 1 || picHeight < 1) return qxvStatusBadDimensions;
  alignas(16) uint8_t scratch[kIcScratchRowsVC1 * (Channels == 2 ? kIcScratchStepVC1_C2 : kIcScratchStepVC1)] = {};
  const qxvInterpQPParams q = ownInterpICSourceVC1(p, Channels, scratch);
  return Entry(&q);
}

}  // namespace

qxvStatus qxviInterpolateICBicubicBlock_VC1_8u_C1R(const qxvInterpICParams* p) {
  return interpolateIC<1, qxviInterpolateQPBicubic_VC1_8u_C1R>(
      p, p && ownBicubicSizeVC1(p->blockSize.width, p->blockSize.height) >= 0);
}

qxvStatus qxviInterpolateICBilinearBlock_VC1_8u_C1R(const qxvInterpICParams* p) {
  return interpolateIC<1, qxviInterpolateQPBilinear_VC1_8u_C1R>(
      p, p && ownBilinearSizeVC1(p->blockSize.width, p->blockSize.height) >= 0);
}

// The interleaved entry masks fractions and rounding itself, so its status
// is 0 once the checks pass.
qxvStatus qxviInterpolateICBilinearBlock_VC1_8u_C2R(const qxvInterpICParams* p) {
  return interpolateIC<2, qxviInterpolateQPBilinear_VC1_8u_C2R>(
      p, p && ownBilinearSizeVC1_C2(p->blockSize.width, p->blockSize.height) >= 0);
}
