// AVS forward transform and quantisation export: -8 for a null source,
// destination or count, then -5 for QP > 63 (unsigned); then the kernel.
#include "avs/transform_quant.h"

#include "core/common.h"
#include "qxvmd.h"

qxvStatus qxviTransformQuant8x8Fwd_AVS_16s_C1(const qxv16s* pSrc, qxv16s* pDst, qxv32u* pNumCoeffs, qxv32u QP,
                                              qxv32s isIntra) {
  if (!pSrc || !pDst || !pNumCoeffs) return qxvStatusMissingPointer;
  if (QP > 63) return qxvStatusInvalidArgument;
  ownqxviTransformQuant8x8Fwd_AVS(pSrc, pDst, pNumCoeffs, QP, isIntra);
  return qxvStatusOk;
}
