// Scalar twins of the variance kernels and their tables, from the one model
// of metrics_model.h and the single-precision step of variance.h.
#include "metrics/metrics_model.h"
#include "metrics/variance.h"

// Provides scalar counterparts of the variance kernels, with the sums taken from the shared model
// and the same final rounding step as the vector code. The 8x8 functions collect S and Q and
// convert them; the residual and 16x16 ones delegate entirely.
void ownqxviVarMean8x8_8u32s_scalar(const uint8_t* pSrc, int32_t srcStep, int32_t* pVar, int32_t* pSum) {
  int32_t S;
  int64_t Q;
  ownSums8x8Model(pSrc, srcStep, S, Q);
  *pSum = S;
  *pVar = ownVarianceOfSums(S, Q);
}

// The sample type of pSrc selects the model's 16-bit form; Q is 64-bit because 64 squares of
// -32768 total 2^36.
void ownqxviVarMean8x8_16s32s_scalar(const int16_t* pSrc, int32_t srcStep, int32_t* pVar, int32_t* pSum) {
  int32_t S;
  int64_t Q;
  ownSums8x8Model(pSrc, srcStep, S, Q);
  *pSum = S;
  *pVar = ownVarianceOfSums(S, Q);
}

template <int H, int Pos>
void ownqxviVarMeanDiff_8u32s_scalar(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                     const int32_t* pSrcSum, int32_t* pVar, int32_t* pMean) {
  ownVarMeanDiffModel<H, Pos>(pSrc, srcStep, pRef, refStep, pSrcSum, pVar, pMean);
}

// Slot order must match the vector table, as both use ownVarMeanDiff16x16Slot's numbering.
ownVarMeanDiffKernel* const VarMeanDiffTable_16x16_scalar[4] = {
    ownqxviVarMeanDiff_8u32s_scalar<16, ownPosFF>, ownqxviVarMeanDiff_8u32s_scalar<16, ownPosFH>,
    ownqxviVarMeanDiff_8u32s_scalar<16, ownPosHF>, ownqxviVarMeanDiff_8u32s_scalar<16, ownPosHH>};
ownVarMeanDiffKernel* const VarMeanDiffTable_16x8_scalar[4] = {
    ownqxviVarMeanDiff_8u32s_scalar<8, ownPosFF>, ownqxviVarMeanDiff_8u32s_scalar<8, ownPosFH>,
    ownqxviVarMeanDiff_8u32s_scalar<8, ownPosHF>, ownqxviVarMeanDiff_8u32s_scalar<8, ownPosHH>};

// The model's return value is stored unchanged.
void ownqxviVariance16x16_8u32s_scalar(const uint8_t* pSrc, int32_t srcStep, int32_t* pVar) {
  *pVar = ownVariance16x16Model(pSrc, srcStep);
}
