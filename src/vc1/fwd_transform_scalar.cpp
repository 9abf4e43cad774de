// Scalar twins of the VC-1 forward transform kernels.
#include "vc1/fwd_transform.h"
#include "vc1/fwd_transform_model.h"

// Each function only fixes the block size of the shared model, which copies the source block
// first, so these also work in place.
void ownqxviTransform4x4Fwd_VC1_scalar(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep) {
  ownVc1FwdTransformModel<4, 4>(pSrc, srcStep, pDst, dstStep);
}
void ownqxviTransform4x8Fwd_VC1_scalar(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep) {
  // Width comes first: 4-point rows shift by 11, then 8-point columns by 20.
  ownVc1FwdTransformModel<4, 8>(pSrc, srcStep, pDst, dstStep);
}
void ownqxviTransform8x4Fwd_VC1_scalar(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep) {
  // Here 8-point rows shift by 12, then 4-point columns by 19.
  ownVc1FwdTransformModel<8, 4>(pSrc, srcStep, pDst, dstStep);
}
void ownqxviTransform8x8Fwd_VC1_scalar(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep) {
  ownVc1FwdTransformModel<8, 8>(pSrc, srcStep, pDst, dstStep);
}
