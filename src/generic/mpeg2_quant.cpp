// Exported MPEG-2 quantisers and inverse quantisers.
#include "generic/mpeg2_quant.h"

#include "core/common.h"

// Validates arguments and picks the kernel that works on the block in place. The forward functions
// refuse QP 0 before they divide by it, while the inverse ones only multiply and accept it.
qxvStatus qxviQuantIntra_MPEG2_16s_C1I(qxv16s* pSrcDst, qxv32s QP, const qxv32f* pQuantMatrix, qxv32s* pCount) {
  if (!pSrcDst || !pCount) return qxvStatusMissingPointer;
  if (QP == 0) return qxvStatusZeroQuantiser;
  ownqxviQuantIntra_MPEG2(pSrcDst, QP, pQuantMatrix ? pQuantMatrix : DefaultIntraMatrixRecip_MPEG2, pCount);
  return qxvStatusOk;
}

qxvStatus qxviQuant_MPEG2_16s_C1I(qxv16s* pSrcDst, qxv32s QP, const qxv32f* pQuantMatrix, qxv32s* pCount) {
  if (!pSrcDst || !pCount) return qxvStatusMissingPointer;
  if (QP == 0) return qxvStatusZeroQuantiser;
  // QP 1 cannot use the fixed-point path: its multiplier would be 65536, too large for a 16-bit
  // lane. Negative QP without a matrix also only counts.
  if (pQuantMatrix)
    ownqxviQuantMatrix_MPEG2(pSrcDst, QP, pQuantMatrix, pCount);
  else if (QP >= 2)
    ownqxviQuantFlat_MPEG2(pSrcDst, ownQuantFlatMultiplier_MPEG2(QP), pCount);
  else
    ownqxviQuantOne_MPEG2(pSrcDst, pCount);
  return qxvStatusOk;
}

qxvStatus qxviQuantInvIntra_MPEG2_16s_C1I(qxv16s* pSrcDst, qxv32s QP, const qxv16s* pQuantMatrix) {
  if (!pSrcDst || !pQuantMatrix) return qxvStatusMissingPointer;
  ownqxviQuantInvIntra_MPEG2(pSrcDst, QP, pQuantMatrix);
  return qxvStatusOk;
}

// A null matrix is allowed here and means weight 16 throughout.
qxvStatus qxviQuantInv_MPEG2_16s_C1I(qxv16s* pSrcDst, qxv32s QP, const qxv16s* pQuantMatrix) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  ownqxviQuantInv_MPEG2(pSrcDst, QP, pQuantMatrix);
  return qxvStatusOk;
}
