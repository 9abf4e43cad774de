// Scalar twins of the SATD kernels, from the one model of metrics_model.h.
#include "metrics/metrics_model.h"
#include "metrics/satd.h"

// Defines one plain function per block shape and sample type, each storing a single result of the
// shared model template through pSATD.
#define OWN_SATD_TWIN(name, T, N, W, H)                                                       \
  void name(const T* pSrc, int32_t srcStep, const T* pRef, int32_t refStep, int32_t* pSATD) { \
    *pSATD = ownSATDModel<N, W, H>(pSrc, srcStep, pRef, refStep);                             \
  }

// The arguments are name, sample type, then the model's N, W and H: N is 4 for the first seven
// twins and 8 for the two 8x8D ones, the last of which takes 16-bit samples.
OWN_SATD_TWIN(ownqxviSATD4x4_8u32s_scalar, uint8_t, 4, 4, 4)
OWN_SATD_TWIN(ownqxviSATD4x8_8u32s_scalar, uint8_t, 4, 4, 8)
OWN_SATD_TWIN(ownqxviSATD8x4_8u32s_scalar, uint8_t, 4, 8, 4)
OWN_SATD_TWIN(ownqxviSATD8x8_8u32s_scalar, uint8_t, 4, 8, 8)
OWN_SATD_TWIN(ownqxviSATD8x16_8u32s_scalar, uint8_t, 4, 8, 16)
OWN_SATD_TWIN(ownqxviSATD16x8_8u32s_scalar, uint8_t, 4, 16, 8)
OWN_SATD_TWIN(ownqxviSATD16x16_8u32s_scalar, uint8_t, 4, 16, 16)
OWN_SATD_TWIN(ownqxviSAT8x8D_8u32s_scalar, uint8_t, 8, 8, 8)
OWN_SATD_TWIN(ownqxviSAT8x8D_16u32s_scalar, uint16_t, 8, 8, 8)

#undef OWN_SATD_TWIN
