// VC-1 inverse transform kernels (SSSE3) and their path table: the vector
// arrangement of inv_transform_simd.h for the 2x2, 4x4 and full paths, and
// the scalar DC value followed by a vector fill.
#include <tmmintrin.h>

#include "core/common.h"
#include "core/simd.h"
#include "vc1/inv_transform.h"
#include "vc1/inv_transform_model.h"
#include "vc1/inv_transform_simd.h"

namespace {

template <int W, int H>
void invDC(const int16_t* pSrc, int32_t, int16_t* pDst, int32_t dstStep) {
  const __m128i v = _mm_set1_epi16(ownVc1InvDCValue<W, H>(ownLoadSample<int16_t>(pSrc)));
  for (int m = 0; m < H; ++m) {
    int16_t* d = ownRowPtr(pDst, dstStep, m);
    if constexpr (W == 8)
      ownStore16(d, v);
    else
      ownStore8(d, v);
  }
}

// Shortcut paths: unaligned accesses.
template <int W, int H, int N>
void invSquare(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep) {
  ownVc1InvTransformVec<W, H, N, N, false>(pSrc, srcStep, pDst, dstStep);
}

// Full paths: the 8-wide ones aligned when the rows are.
template <int W, int H>
void invFull(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep) {
  if constexpr (W == 8) {
    ownAlignedPath(ownVc1AlignedRows(pSrc, srcStep, pDst, dstStep), [&](auto a) {
      ownVc1InvTransformVec<W, H, W, H, decltype(a)::value>(pSrc, srcStep, pDst, dstStep);
    });
  } else {
    ownVc1InvTransformVec<W, H, W, H, false>(pSrc, srcStep, pDst, dstStep);
  }
}

}  // namespace

ownInvTransformVC1Kernel* const InvTransformPaths_VC1[4][kVc1InvPaths] = {
    {invDC<4, 4>, invSquare<4, 4, 2>, nullptr, invFull<4, 4>},
    {invDC<4, 8>, nullptr, invSquare<4, 8, 4>, invFull<4, 8>},
    {invDC<8, 4>, nullptr, invSquare<8, 4, 4>, invFull<8, 4>},
    {invDC<8, 8>, invSquare<8, 8, 2>, invSquare<8, 8, 4>, invFull<8, 8>},
};
