// Scalar twins of the interleaved-chroma SAD kernels, from the one model of
// metrics_model.h.
#include "metrics/metrics_model.h"
#include "metrics/sad_c2.h"

// Gives the two-channel SAD model the kernel signature, one instance per half-sample position, and
// lists the instances in a table.
template <int Pos>
void ownqxviSAD8x8HP_8u32s_C2_scalar(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                     int32_t* pSad0, int32_t* pSad1) {
  ownSAD8x8C2Model<Pos>(pSrc, srcStep, pRef, refStep, pSad0, pSad1);
}

// Same slot order as the SIMD table, so ownSADC2Slot indexes either: codes 4 and 20 give slots 1
// and 5, both FH.
ownSADC2Kernel* const SADTable_8x8_C2_scalar[8] = {
    ownqxviSAD8x8HP_8u32s_C2_scalar<ownPosFF>, ownqxviSAD8x8HP_8u32s_C2_scalar<ownPosFH>,
    ownqxviSAD8x8HP_8u32s_C2_scalar<ownPosHF>, ownqxviSAD8x8HP_8u32s_C2_scalar<ownPosHH>,
    ownqxviSAD8x8HP_8u32s_C2_scalar<ownPosFF>, ownqxviSAD8x8HP_8u32s_C2_scalar<ownPosFH>,
    ownqxviSAD8x8HP_8u32s_C2_scalar<ownPosHF>, ownqxviSAD8x8HP_8u32s_C2_scalar<ownPosHH>};
