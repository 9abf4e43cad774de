// Exported interleaved-chroma 8x8 DCTs.
#include "generic/dct_c2.h"

#include "core/common.h"

// Both exports check all three pointers before any work and pass steps and mode on unchecked. The
// channel order differs: the forward call takes the odd channel first, the inverse call the even
// one.
qxvStatus qxviDCT8x8Fwd_8u16s_C2P2(const qxv8u* pSrc, qxv32s srcStep, qxv16s* pDstOdd, qxv16s* pDstEven) {
  if (!pSrc || !pDstOdd || !pDstEven) return qxvStatusMissingPointer;
  ownqxviDCT8x8Fwd_C2P2(pSrc, srcStep, pDstOdd, pDstEven);
  return qxvStatusOk;
}

qxvStatus qxviDCT8x8InvOrSet_16s8u_P2C2(const qxv16s* pSrcEven, const qxv16s* pSrcOdd, qxv8u* pDst, qxv32s dstStep,
                                        qxv32s mode) {
  if (!pSrcEven || !pSrcOdd || !pDst) return qxvStatusMissingPointer;
  ownqxviDCT8x8InvOrSet_P2C2(pSrcEven, pSrcOdd, pDst, dstStep, mode);
  return qxvStatusOk;
}
