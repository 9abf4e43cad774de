// Scalar twins of the 8-bit weighting kernels: every slot of
// BiDirWeightTable_H264_P3P1 and the generic kernel, from the one model.
#include "h264/inter/weight.h"
#include "h264/inter/weight_model.h"

namespace {

// Forwards each call unchanged to the 64-bit scalar loop of weight_model.h, so results here never
// depend on which SIMD path the arguments would select. Nonzero W and H replace the width and
// height passed in, while the generic form obeys them. The table is laid out for
// ownBiDirWeightSlot, and the 16-bit twins share the same loop with their own clamp limit.
template <int W, int H>
void twin(const uint8_t* pSrc1, const uint8_t* pSrc2, uint8_t* pDst, int32_t src1Step, int32_t src2Step,
          int32_t dstStep, int32_t shift, int32_t weight1, int32_t weight2, int32_t offset, int32_t width,
          int32_t height) {
  ownWeightBlock8u<W, H>(pSrc1, pSrc2, pDst, src1Step, src2Step, dstStep, shift, weight1, weight2, offset, width,
                         height);
}

}  // namespace

void ownqxviBiDirWeightBlock_H264_8u_scalar(const uint8_t* pSrc1, const uint8_t* pSrc2, uint8_t* pDst, int32_t src1Step,
                                            int32_t src2Step, int32_t dstStep, int32_t shift, int32_t weight1,
                                            int32_t weight2, int32_t offset, int32_t width, int32_t height) {
  // Zero template sizes keep the runtime width and height; if either is 0 or below, the loops
  // write nothing.
  twin<0, 0>(pSrc1, pSrc2, pDst, src1Step, src2Step, dstStep, shift, weight1, weight2, offset, width, height);
}

namespace {
// Fills the slots of sizes without a fixed twin: 2x8 gives 0 * 4 + 2 = slot 2, so callers must
// pass the true dimensions there.
constexpr ownWeightKernel_8u* G = ownqxviBiDirWeightBlock_H264_8u_scalar;
}  // namespace

// Rows: widths 2, 4, 8, 16; columns: heights 2, 4, 8, 16.
ownWeightKernel_8u* const BiDirWeightTable_H264_P3P1_scalar[16] = {twin<2, 2>, twin<2, 4>, G,           G,            //
                                                                   twin<4, 2>, twin<4, 4>, twin<4, 8>,  G,            //
                                                                   G,          twin<8, 4>, twin<8, 8>,  twin<8, 16>,  //
                                                                   G,          G,          twin<16, 8>, twin<16, 16>};

void ownqxviWeightBlock_H264_16u_scalar(const uint16_t* pSrc1, const uint16_t* pSrc2, uint16_t* pDst, int32_t src1Step,
                                        int32_t src2Step, int32_t dstStep, int32_t shift, int32_t weight1,
                                        int32_t weight2, int32_t offset, int32_t width, int32_t height,
                                        int32_t maxSample) {
  ownWeightBlock<uint16_t>(pSrc1, pSrc2, pDst, src1Step, src2Step, dstStep, shift, weight1, weight2, offset, width,
                           height, maxSample);
}

void ownqxviAverageBlock_H264_16u_scalar(const uint16_t* pSrc1, const uint16_t* pSrc2, uint16_t* pDst, int32_t src1Step,
                                         int32_t src2Step, int32_t dstStep, int32_t width, int32_t height) {
  // Shift 1 makes the rounding term 1: samples 3 and 4 give (3 + 4 + 1) >> 1 = 4. Two samples of
  // 65535 give 65535, so the clamp never alters an average.
  ownWeightBlock<uint16_t>(pSrc1, pSrc2, pDst, src1Step, src2Step, dstStep, 1, 1, 1, 0, width, height, 65535);
}
