// Exported DV 2-4-8 DCTs.
#include "generic/dct248.h"

#include "core/common.h"

// Each export turns a null block pointer away with qxvStatusMissingPointer before any memory is
// touched, then transforms the caller's 64 values in place through the matching kernel.
qxvStatus qxviDCT2x4x8Frw_16s_C1I(qxv16s* pSrcDst) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  ownqxviDCT2x4x8Frw_16s(pSrcDst);
  return qxvStatusOk;
}

qxvStatus qxviDCT2x4x8Inv_16s_C1I(qxv16s* pSrcDst) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  ownqxviDCT2x4x8Inv_16s(pSrcDst);
  return qxvStatusOk;
}

qxvStatus qxviDCT8x4x2To4x4Inv_DV_16s_C1I(qxv16s* pSrcDst) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  ownqxviDCT8x4x2To4x4Inv_DV_16s(pSrcDst);
  return qxvStatusOk;
}
