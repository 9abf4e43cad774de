// Scalar twins of the global motion vector sums and the sprite brightness.
#include "mpeg4/warp_spec.h"
#include "mpeg4/warp_spec_model.h"

void ownqxviGlobalMVSums_MPEG4_scalar(const int32_t* laneSteps, int32_t startF, int32_t startG, int32_t shift,
                                      int32_t* pSumF, int32_t* pSumG) {
  ownGlobalMVSumsModel(laneSteps, startF, startG, shift, pSumF, pSumG);
}

void ownqxviChangeSpriteBrightness_MPEG4_scalar(uint8_t* pSrcDst, int32_t srcDstStep, int32_t width, int32_t height,
                                                int32_t factor) {
  ownSpriteBrightnessModel(pSrcDst, srcDstStep, width, height, factor);
}
