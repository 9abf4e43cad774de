// Exported coefficient scans and zero count.
#include "generic/scan.h"

#include "core/common.h"

// Checks pointers and ranges, then runs the scan or zero-count kernels, which check nothing
// themselves. An unknown scan type is no error: it selects zigzag.
qxvStatus qxviScanFwd_16s_C1(const qxv16s* pSrc, qxv16s* pDst, qxv32s count, qxv32s scan) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  // Here count is a number of non-zero values, so 0 is refused.
  if (count < 1 || count > 64) return qxvStatusRangeViolation;
  ownqxviScanFwd_16s(pSrc, pDst, count, ownScanTable(scan));
  return qxvStatusOk;
}

qxvStatus qxviScanInv_16s_C1(const qxv16s* pSrc, qxv16s* pDst, qxv32s lastIndex, qxv32s scan) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  // This is a scan position, not a number, so 0 is valid and means DC alone.
  if (lastIndex < 0 || lastIndex > 63) return qxvStatusRangeViolation;
  ownqxviScanInv_16s(pSrc, pDst, lastIndex, ownScanTable(scan));
  return qxvStatusOk;
}

qxvStatus qxviCountZeros8x8_16s_C1(const qxv16s* pSrc, qxv32u* pCount) {
  if (!pCount || !pSrc) return qxvStatusMissingPointer;
  *pCount = ownqxviCountZeros8x8_16s(pSrc);
  return qxvStatusOk;
}
