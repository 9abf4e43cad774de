// Scalar twins of the H.264 block average kernels: one loop over the block,
// (a + b + 1) >> 1 per sample, for every slot and the generic kernel.
#include "core/block_model.h"
#include "core/common.h"
#include "h264/inter/bipred_average.h"

namespace {

// W, H 0: the size comes from the arguments.
template <int W, int H>
void twin(const uint8_t* pSrc1, const uint8_t* pSrc2, uint8_t* pDst, int32_t width, int32_t height, int32_t src1Step,
          int32_t src2Step, int32_t dstStep) {
  if constexpr (W > 0) width = W, height = H;
  for (int y = 0; y < height; ++y) {
    const uint8_t* a = ownRowPtr(pSrc1, src1Step, y);
    const uint8_t* b = ownRowPtr(pSrc2, src2Step, y);
    uint8_t* d = ownRowPtr(pDst, dstStep, y);
    for (int x = 0; x < width; ++x) d[x] = ownAvgModel(a[x], b[x]);
  }
}

}  // namespace

void ownqxviAverageBlock_H264_8u_scalar(const uint8_t* pSrc1, const uint8_t* pSrc2, uint8_t* pDst, int32_t width,
                                        int32_t height, int32_t src1Step, int32_t src2Step, int32_t dstStep) {
  twin<0, 0>(pSrc1, pSrc2, pDst, width, height, src1Step, src2Step, dstStep);
}

namespace {
constexpr ownBlockAverageKernel* G = ownqxviAverageBlock_H264_8u_scalar;
}  // namespace

ownBlockAverageKernel* const BlockAverageTable_H264_P3P1_scalar[25] = {
    twin<2, 2>, twin<2, 4>, G,           G, G,            //
    twin<4, 2>, twin<4, 4>, twin<4, 8>,  G, G,            //
    G,          twin<8, 4>, twin<8, 8>,  G, twin<8, 16>,  //
    G,          G,          G,           G, G,            //
    G,          G,          twin<16, 8>, G, twin<16, 16>};
