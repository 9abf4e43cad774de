// Scalar twins of the DV 2-4-8 inverse kernels, from the one model.
#include "generic/dct248.h"
#include "generic/dct248_model.h"

void ownqxviDCT2x4x8Inv_16s_scalar(int16_t* pSrcDst) { ownDct248InvModel(pSrcDst); }
void ownqxviDCT8x4x2To4x4Inv_DV_16s_scalar(int16_t* pSrcDst) { ownDct248ReducedModel(pSrcDst); }
