// H.263 resampling export: null pointers -8, sizes below 4 or odd -6, fill
// mode 0 without a fill colour -8; then the kernel on the whole picture.
#include "mpeg4/h263_resample.h"

#include "qxvmd.h"

namespace {

// Checks the picture arguments, gathers them into one job structure and runs the resampling kernel
// on it. Fill mode and accuracy are translated here into per-plane fill values, a clip flag and a
// fraction bit count, so the kernel never sees the caller's codes. Even sizes are needed because
// the chroma planes are taken as exactly half the luma size.
QXV_INLINE bool badSize(qxvRegionSize s) { return s.width < 4 || s.height < 4 || (s.width & 1) || (s.height & 1); }

}  // namespace

QXV_FLATTEN qxvStatus qxviResample_H263_8u_P3R(const qxv8u* pSrcY, qxv32s srcYStep, qxvRegionSize srcSize,
                                               const qxv8u* pSrcCb, qxv32s srcCbStep, const qxv8u* pSrcCr,
                                               qxv32s srcCrStep, qxv8u* pDstY, qxv32s dstYStep,
                                               qxvRegionSize dstSize, qxv8u* pDstCb, qxv32s dstCbStep,
                                               qxv8u* pDstCr, qxv32s dstCrStep, const qxv16s* pWarpParams,
                                               qxv32s warpAccuracy, qxv32s roundUp, qxv32s fillMode,
                                               const qxv32s* pFillColor) {
  if (!pSrcY || !pSrcCb || !pSrcCr || !pDstY || !pDstCb || !pDstCr || !pWarpParams) return qxvStatusMissingPointer;
  if (badSize(srcSize) || badSize(dstSize)) return qxvStatusBadDimensions;
  // The colour pointer is read in mode 0 only, so other modes may pass null.
  if (fillMode == 0 && !pFillColor) return qxvStatusMissingPointer;
  ownResampleJob job{{pSrcY, pSrcCb, pSrcCr},
                     {srcYStep, srcCbStep, srcCrStep},
                     srcSize.width,
                     srcSize.height,
                     {pDstY, pDstCb, pDstCr},
                     {dstYStep, dstCbStep, dstCrStep},
                     dstSize.width,
                     dstSize.height,
                     {},
                     warpAccuracy ? 4 : 1,
                     roundUp,
                     {},
                     false};
  for (int k = 0; k < 8; ++k) job.warp[k] = pWarpParams[k];
  // Rows serve mode 1, mode 2 and every other nonzero mode, in plane order Y, Cb, Cr. The -1 row
  // marks clipping rather than a colour.
  static constexpr int32_t kFills[3][3] = {{16, 128, 128}, {128, 128, 128}, {-1, -1, -1}};
  for (int k = 0; k < 3; ++k)
    job.fill[k] = fillMode == 0 ? pFillColor[k] : kFills[fillMode == 1 ? 0 : fillMode == 2 ? 1 : 2][k];
  // The sign of the luma fill alone decides, so a negative first colour given in mode 0 selects
  // clipping too.
  job.clip = job.fill[0] < 0;
  ownqxviResample_H263_8u(job);
  return qxvStatusOk;
}
