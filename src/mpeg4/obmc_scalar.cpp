// Scalar twins of the overlapped block motion compensation kernels.
#include "core/block_model.h"
#include "mpeg4/obmc.h"
#include "mpeg4/obmc_model.h"

// Binds the scalar models to fixed block sizes under the signatures of the SSSE3 kernels. The
// weighting twins read the same exported matrices as those kernels, so a changed weight reaches
// both.
ownCopyKernel* const CopyHPTable_4x8_scalar[8] = OWN_HPEL_INSTANCES(ownCopyHPModel, 4, 8);

void ownqxviOBMCWeight8x8_MPEG4_scalar(const uint8_t* pc, const uint8_t* ph, const uint8_t* pv, uint8_t* pDst,
                                       int32_t dstStep) {
  ownObmcWeightModel<8>(ObmcWeights8x8_MPEG4, pc, ph, pv, pDst, dstStep);
}

void ownqxviOBMCWeight16x16_MPEG4_scalar(const uint8_t* pc, const uint8_t* ph, const uint8_t* pv, uint8_t* pDst,
                                         int32_t dstStep) {
  ownObmcWeightModel<16>(ObmcWeights16x16_MPEG4, pc, ph, pv, pDst, dstStep);
}
