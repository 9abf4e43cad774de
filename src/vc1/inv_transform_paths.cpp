// VC-1 inverse transforms: the path of a block from its non-zero region and,
// for the 8x4 block, the alignment of its rows.
#include "core/common.h"
#include "vc1/inv_transform.h"

namespace {

template <int W, int H>
QXV_INLINE void run(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep, qxvRegionSize region) {
  constexpr int size = ownVc1SizeIndex(W, H);
  // Only the 8x4 choice depends on alignment, so the other sizes pass false without testing their
  // rows.
  const bool aligned = W == 8 && H == 4 && ownVc1AlignedRows(pSrc, srcStep, pDst, dstStep);
  // The call has no null check: the path function never returns a path whose table entry is null,
  // such as 4x4 for the 4x4 block or 2x2 for 4x8 and 8x4. Changes to the table and to that
  // function must keep this match.
  InvTransformPaths_VC1[size][ownVc1InvPath(W, H, region.width, region.height, aligned)](pSrc, srcStep, pDst,
                                                                                        dstStep);
}

}  // namespace

void ownqxviTransform4x4Inv_VC1(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                qxvRegionSize region) {
  run<4, 4>(pSrc, srcStep, pDst, dstStep, region);
}
void ownqxviTransform4x8Inv_VC1(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                qxvRegionSize region) {
  run<4, 8>(pSrc, srcStep, pDst, dstStep, region);
}
// Both pointers and both steps count for alignment, so a destination step of 24 sends a 4x4 region
// to the full path.
void ownqxviTransform8x4Inv_VC1(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                qxvRegionSize region) {
  run<8, 4>(pSrc, srcStep, pDst, dstStep, region);
}
void ownqxviTransform8x8Inv_VC1(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                qxvRegionSize region) {
  run<8, 8>(pSrc, srcStep, pDst, dstStep, region);
}
