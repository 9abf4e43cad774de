// VC-1 inverse transform exports: the pointer checks (source, then
// destination), then the path selection. The in-place entries pass their
// block and step as both source and destination.
#include "vc1/inv_transform.h"

#include "core/common.h"
#include "qxvmd.h"

// Passing the block as its own destination works because the kernels read every coefficient before
// writing a residual. roiSize is the non-zero region, not the block size: 2x2 takes the 2x2 path,
// 3x1 the full one.
qxvStatus qxviTransform4x4Inv_VC1_16s_C1IR(qxv16s* pSrcDst, qxv32s srcDstStep, qxvRegionSize roiSize) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  ownqxviTransform4x4Inv_VC1(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize);
  return qxvStatusOk;
}

// Either null pointer gives the same status, and nothing is read or written then. Steps and region
// are passed on unchecked.
qxvStatus qxviTransform4x4Inv_VC1_16s_C1R(const qxv16s* pSrc, qxv32s srcStep, qxv16s* pDst, qxv32s dstStep,
                                          qxvRegionSize roiSize) {
  if (!pSrc) return qxvStatusMissingPointer;
  if (!pDst) return qxvStatusMissingPointer;
  ownqxviTransform4x4Inv_VC1(pSrc, srcStep, pDst, dstStep, roiSize);
  return qxvStatusOk;
}

// The block is 4 wide and 8 high. It has no 2x2 path, so a 2x2 region runs the 4x4 one.
qxvStatus qxviTransform4x8Inv_VC1_16s_C1IR(qxv16s* pSrcDst, qxv32s srcDstStep, qxvRegionSize roiSize) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  ownqxviTransform4x8Inv_VC1(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize);
  return qxvStatusOk;
}

qxvStatus qxviTransform4x8Inv_VC1_16s_C1R(const qxv16s* pSrc, qxv32s srcStep, qxv16s* pDst, qxv32s dstStep,
                                          qxvRegionSize roiSize) {
  if (!pSrc) return qxvStatusMissingPointer;
  if (!pDst) return qxvStatusMissingPointer;
  ownqxviTransform4x8Inv_VC1(pSrc, srcStep, pDst, dstStep, roiSize);
  return qxvStatusOk;
}

// A 4x4 region takes the short path only if the pointer and step are multiples of 16; otherwise
// the full path reads all 8 columns.
qxvStatus qxviTransform8x4Inv_VC1_16s_C1IR(qxv16s* pSrcDst, qxv32s srcDstStep, qxvRegionSize roiSize) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  ownqxviTransform8x4Inv_VC1(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize);
  return qxvStatusOk;
}

qxvStatus qxviTransform8x4Inv_VC1_16s_C1R(const qxv16s* pSrc, qxv32s srcStep, qxv16s* pDst, qxv32s dstStep,
                                          qxvRegionSize roiSize) {
  if (!pSrc) return qxvStatusMissingPointer;
  if (!pDst) return qxvStatusMissingPointer;
  ownqxviTransform8x4Inv_VC1(pSrc, srcStep, pDst, dstStep, roiSize);
  return qxvStatusOk;
}

// A region of at most 1x1, zero or negative sizes included, uses the first coefficient alone: 100
// gives (12 * 100 + 4) >> 3 = 150, then (12 * 150 + 64) >> 7 = 14 in all 64 places.
qxvStatus qxviTransform8x8Inv_VC1_16s_C1IR(qxv16s* pSrcDst, qxv32s srcDstStep, qxvRegionSize roiSize) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  ownqxviTransform8x8Inv_VC1(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize);
  return qxvStatusOk;
}

// The region must cover every non-zero coefficient, since those outside the chosen path's square
// are ignored.
qxvStatus qxviTransform8x8Inv_VC1_16s_C1R(const qxv16s* pSrc, qxv32s srcStep, qxv16s* pDst, qxv32s dstStep,
                                          qxvRegionSize roiSize) {
  if (!pSrc) return qxvStatusMissingPointer;
  if (!pDst) return qxvStatusMissingPointer;
  ownqxviTransform8x8Inv_VC1(pSrc, srcStep, pDst, dstStep, roiSize);
  return qxvStatusOk;
}
