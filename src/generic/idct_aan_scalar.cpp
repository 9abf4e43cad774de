// Scalar twins of the inverse 8x8 DCT kernels, from the one model.
#include "generic/idct_aan.h"
#include "generic/idct_aan_model.h"

ownIdctAan8uKernel* const ownqxviDCT8x8InvAAN_16s8u_scalar[4] = {
    ownIdctAanModel<false, uint8_t, 1>, ownIdctAanModel<true, uint8_t, 1>, ownIdctAanModel<false, uint8_t, 2>,
    ownIdctAanModel<true, uint8_t, 2>};
ownIdctAan16sKernel* const ownqxviDCT8x8InvAAN_16s_scalar[4] = {
    ownIdctAanModel<false, int16_t, 1>, ownIdctAanModel<true, int16_t, 1>, ownIdctAanModel<false, int16_t, 2>,
    ownIdctAanModel<true, int16_t, 2>};
