// Scalar twins of the squared-difference kernels and their tables, from the
// one model of metrics_model.h.
#include "metrics/metrics_model.h"
#include "metrics/ssd.h"

// Computes the same squared-difference results as the vector kernels, one model call per function,
// and lists the functions in tables of identical layout. The signatures match the kernel types, so
// either set of tables can be indexed with the same slot functions. The two-reference template
// below adds a second position and pointer.
template <int W, int H, int Pos>
void ownqxviSSD_8u32s_scalar(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                             int32_t* pSSD) {
  *pSSD = ownSSDModel<W, H, Pos>(pSrc, srcStep, pRef, refStep);
}

// Pos1 belongs to pRef1 and Pos2 to pRef2; the pair must stay in this order for the 16-entry table
// to agree with ownSqrDiffBSlot.
template <int Pos1, int Pos2>
void ownqxviSqrDiff16x16B_8u32s_scalar(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef1, int32_t step1,
                                       const uint8_t* pRef2, int32_t step2, int32_t* pSqrDiff) {
  *pSqrDiff = ownSqrDiffBModel<Pos1, Pos2>(pSrc, srcStep, pRef1, step1, pRef2, step2);
}

// Naming a specialization here instantiates it, which is what makes the template usable from other
// source files.
ownSSDKernel* const SSDTable_4x4_scalar[4] = {
    ownqxviSSD_8u32s_scalar<4, 4, ownPosFF>, ownqxviSSD_8u32s_scalar<4, 4, ownPosFH>,
    ownqxviSSD_8u32s_scalar<4, 4, ownPosHF>, ownqxviSSD_8u32s_scalar<4, 4, ownPosHH>};
// Same position order as the 4x4 table, so one slot value means the same prediction in both.
ownSSDKernel* const SSDTable_8x8_scalar[4] = {
    ownqxviSSD_8u32s_scalar<8, 8, ownPosFF>, ownqxviSSD_8u32s_scalar<8, 8, ownPosFH>,
    ownqxviSSD_8u32s_scalar<8, 8, ownPosHF>, ownqxviSSD_8u32s_scalar<8, 8, ownPosHH>};
// Indexed by ownSqrDiffSlot, where any code other than 0, 4 and 8 reaches the last entry.
ownSSDKernel* const SqrDiffTable_16x16_scalar[4] = {
    ownqxviSSD_8u32s_scalar<16, 16, ownPosFF>, ownqxviSSD_8u32s_scalar<16, 16, ownPosFH>,
    ownqxviSSD_8u32s_scalar<16, 16, ownPosHF>, ownqxviSSD_8u32s_scalar<16, 16, ownPosHH>};
// Slot 4 * (mcType1 & 12) / 4 + (mcType2 & 12) / 4.
ownSqrDiffBKernel* const SqrDiffBTable_16x16_scalar[16] = {
    ownqxviSqrDiff16x16B_8u32s_scalar<0, 0>, ownqxviSqrDiff16x16B_8u32s_scalar<0, 1>,
    ownqxviSqrDiff16x16B_8u32s_scalar<0, 2>, ownqxviSqrDiff16x16B_8u32s_scalar<0, 3>,
    ownqxviSqrDiff16x16B_8u32s_scalar<1, 0>, ownqxviSqrDiff16x16B_8u32s_scalar<1, 1>,
    ownqxviSqrDiff16x16B_8u32s_scalar<1, 2>, ownqxviSqrDiff16x16B_8u32s_scalar<1, 3>,
    ownqxviSqrDiff16x16B_8u32s_scalar<2, 0>, ownqxviSqrDiff16x16B_8u32s_scalar<2, 1>,
    ownqxviSqrDiff16x16B_8u32s_scalar<2, 2>, ownqxviSqrDiff16x16B_8u32s_scalar<2, 3>,
    ownqxviSqrDiff16x16B_8u32s_scalar<3, 0>, ownqxviSqrDiff16x16B_8u32s_scalar<3, 1>,
    ownqxviSqrDiff16x16B_8u32s_scalar<3, 2>, ownqxviSqrDiff16x16B_8u32s_scalar<3, 3>};
