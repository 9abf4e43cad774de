// Scalar twins of the VC-1 inverse transform kernels: the model of
// inv_transform_model.h per path, and the DC value filled element by element.
#include "core/block_model.h"
#include "core/common.h"
#include "vc1/inv_transform.h"
#include "vc1/inv_transform_model.h"

namespace {

template <int W, int H>
void invDC(const int16_t* pSrc, int32_t, int16_t* pDst, int32_t dstStep) {
  const int16_t v = ownVc1InvDCValue<W, H>(ownLoadSample<int16_t>(pSrc));
  for (int m = 0; m < H; ++m)
    for (int n = 0; n < W; ++n) ownStoreSample(ownRowPtr(pDst, dstStep, m) + n, v);
}

template <int W, int H, int N>
void invSquare(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep) {
  ownVc1InvTransformModel<W, H, N, N>(pSrc, srcStep, pDst, dstStep);
}

template <int W, int H>
void invFull(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep) {
  ownVc1InvTransformModel<W, H, W, H>(pSrc, srcStep, pDst, dstStep);
}

}  // namespace

ownInvTransformVC1Kernel* const InvTransformPaths_VC1_scalar[4][kVc1InvPaths] = {
    {invDC<4, 4>, invSquare<4, 4, 2>, nullptr, invFull<4, 4>},
    {invDC<4, 8>, nullptr, invSquare<4, 8, 4>, invFull<4, 8>},
    {invDC<8, 4>, nullptr, invSquare<8, 4, 4>, invFull<8, 4>},
    {invDC<8, 8>, invSquare<8, 8, 2>, invSquare<8, 8, 4>, invFull<8, 8>},
};
