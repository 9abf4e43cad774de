// Scalar twin of the AVS forward transform and quantisation kernel.
#include "avs/transform_quant.h"
#include "avs/transform_quant_model.h"

void ownqxviTransformQuant8x8Fwd_AVS_scalar(const int16_t* pSrc, int16_t* pDst, uint32_t* pNumCoeffs, uint32_t QP,
                                            int32_t isIntra) {
  ownAvsTransformQuantModel(pSrc, pDst, pNumCoeffs, QP, isIntra);
}
