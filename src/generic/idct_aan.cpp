// Exported inverse 8x8 DCTs of transposed coefficient blocks.
#include "generic/idct_aan.h"

#include "core/common.h"

// Checks arguments for the inverse DCT drivers: null pointers are rejected first, then a row step
// below 1, before any output is written. Counts pass through unchecked, since every value selects
// some path.
qxvStatus qxviDCT8x8Inv_AANTransposed_16s8u_C1R(const qxv16s* pSrc, qxv8u* pDst, qxv32s dstStep, qxv32s count) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  if (dstStep < 1) return qxvStatusBadRowStep;
  ownqxviDCT8x8InvAAN_16s8u_C1(pSrc, pDst, dstStep, count);
  return qxvStatusOk;
}

qxvStatus qxviDCT8x8Inv_AANTransposed_16s8u_P2C2R(const qxv16s* pSrcU, const qxv16s* pSrcV, qxv8u* pDst,
                                                  qxv32s dstStep, qxv32s countU, qxv32s countV) {
  if (!pSrcU || !pSrcV || !pDst) return qxvStatusMissingPointer;
  if (dstStep < 1) return qxvStatusBadRowStep;
  // If either count is below 1, U is written to the even elements first, then V to the odd ones.
  ownqxviDCT8x8InvAAN_16s8u_P2(pSrcU, pSrcV, pDst, dstStep, countU, countV);
  return qxvStatusOk;
}

qxvStatus qxviDCT8x8Inv_AANTransposed_16s_C1R(const qxv16s* pSrc, qxv16s* pDst, qxv32s dstStep, qxv32s count) {
  // pSrc must be non-null even for a negative count, which reads no coefficients.
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  if (dstStep < 1) return qxvStatusBadRowStep;
  ownqxviDCT8x8InvAAN_16s_C1(pSrc, pDst, dstStep, count);
  return qxvStatusOk;
}

qxvStatus qxviDCT8x8Inv_AANTransposed_16s_P2C2R(const qxv16s* pSrcU, const qxv16s* pSrcV, qxv16s* pDst,
                                                qxv32s dstStep, qxv32s countU, qxv32s countV) {
  if (!pSrcU || !pSrcV || !pDst) return qxvStatusMissingPointer;
  // The step is in bytes: sixteen 16-bit values per row need at least 32 to keep rows apart.
  if (dstStep < 1) return qxvStatusBadRowStep;
  ownqxviDCT8x8InvAAN_16s_P2(pSrcU, pSrcV, pDst, dstStep, countU, countV);
  return qxvStatusOk;
}
