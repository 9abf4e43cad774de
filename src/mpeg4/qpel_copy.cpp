// MPEG-4 quarter-sample copy exports: -8 for a null source or destination,
// then the full-sample copy (quarterPos & 15 == 0) or the quarter-sample
// kernel with the masked position and rounding.
#include "mpeg4/qpel_copy.h"

#include "core/block_copy.h"
#include "core/common.h"
#include "qxvmd.h"

namespace {

// Routes the three exports through one body that checks the pointers, masks the position and
// rounding, and picks a kernel. Each export binds its full-sample copy and a row count. Rows = 0
// marks the 8x8 block, whose kernel takes no row count, while 8 or 16 is passed on to the 16-wide
// kernel.
template <ownCopyKernel* Full, int Rows>
QXV_INLINE qxvStatus copyQP(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t quarterPos,
                            int32_t roundControl) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  // Out-of-range values wrap instead of being rejected: quarterPos 18 acts as 2, and roundControl
  // 3 as 1.
  const int32_t pos = quarterPos & 15, r = roundControl & 1;
  // Position 0 must be taken out here, since the quarter-sample kernels require a nonzero
  // position; nothing is interpolated, so r has no effect.
  if (pos == 0)
    Full(pSrc, srcStep, pDst, dstStep);
  else if constexpr (Rows == 0)
    ownqxviCopyQP8x8_MPEG4(pSrc, srcStep, pDst, dstStep, pos, r);
  else
    ownqxviCopyQP16xN_MPEG4(pSrc, srcStep, pDst, dstStep, pos, r, Rows);
  return qxvStatusOk;
}

}  // namespace

qxvStatus qxviCopy8x8QP_MPEG4_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep, qxv32s quarterPos,
                                     qxv32s roundControl) {
  return copyQP<ownqxviCopy8x8_8u, 0>(pSrc, srcStep, pDst, dstStep, quarterPos, roundControl);
}

qxvStatus qxviCopy16x8QP_MPEG4_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep, qxv32s quarterPos,
                                      qxv32s roundControl) {
  return copyQP<ownqxviCopy16x8_8u, 8>(pSrc, srcStep, pDst, dstStep, quarterPos, roundControl);
}

qxvStatus qxviCopy16x16QP_MPEG4_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep,
                                       qxv32s quarterPos, qxv32s roundControl) {
  return copyQP<ownqxviCopy16x16_8u, 16>(pSrc, srcStep, pDst, dstStep, quarterPos, roundControl);
}
