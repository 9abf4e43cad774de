// Scalar twins of the block differences with 4x4 sums, from the block model.
#include "core/block_model.h"
#include "core/block_sums.h"

// The samples are 8-bit, so a 4x4 sum stays within 16 * 255 = 4080 either way and int16_t holds
// it. The last template argument is the side of the square, here 16.
void ownqxviSumsDiff16x16Blocks4x4_8u16s_scalar(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pPred,
                                                int32_t predStep, int16_t* pSums, int16_t* pDiff) {
  ownSumsDiffModel<uint8_t, int16_t, 16>(pSrc, srcStep, pPred, predStep, pSums, pDiff);
}

void ownqxviSumsDiff8x8Blocks4x4_8u16s_scalar(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pPred,
                                              int32_t predStep, int16_t* pSums, int16_t* pDiff) {
  ownSumsDiffModel<uint8_t, int16_t, 8>(pSrc, srcStep, pPred, predStep, pSums, pDiff);
}

// The null last argument stands for the differences, which this entry has no parameter for; only
// the sums are asked for.
void ownqxviSums16x16Blocks4x4_8u16s_scalar(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pPred,
                                            int32_t predStep, int16_t* pSums) {
  ownSumsDiffModel<uint8_t, int16_t, 16>(pSrc, srcStep, pPred, predStep, pSums, nullptr);
}

void ownqxviSums8x8Blocks4x4_8u16s_scalar(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pPred, int32_t predStep,
                                          int16_t* pSums) {
  ownSumsDiffModel<uint8_t, int16_t, 8>(pSrc, srcStep, pPred, predStep, pSums, nullptr);
}

// Sixteen 16-bit differences can reach 16 * 32768 = 524288 in magnitude, beyond int16_t, hence the
// int32_t sums. pDiff is handed on as it comes, null included.
void ownqxviSumsDiff16x16Blocks4x4_16u32s_scalar(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pPred,
                                                 int32_t predStep, int32_t* pSums, int16_t* pDiff) {
  ownSumsDiff16uModel<16>(pSrc, srcStep, pPred, predStep, pSums, pDiff);
}

void ownqxviSumsDiff8x8Blocks4x4_16u32s_scalar(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pPred,
                                               int32_t predStep, int32_t* pSums, int16_t* pDiff) {
  ownSumsDiff16uModel<8>(pSrc, srcStep, pPred, predStep, pSums, pDiff);
}

// Both difference pointers go to the model as given. The vector version writes differences only
// when both are non-null, so passing just one of them there yields sums alone.
void ownqxviSumsDiff8x8Blocks4x4_8u16s_C2P2_scalar(const uint8_t* pSrcUV, int32_t srcStep, const uint8_t* pPredU,
                                                   int32_t predStepU, const uint8_t* pPredV, int32_t predStepV,
                                                   int16_t* pSumsU, int16_t* pDiffU, int16_t* pSumsV, int16_t* pDiffV) {
  ownSumsDiffC2P2Model(pSrcUV, srcStep, pPredU, predStepU, pPredV, predStepV, pSumsU, pDiffU, pSumsV, pDiffV);
}
