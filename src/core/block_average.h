// Average kernels of 8-bit one-channel blocks: (s + t + 1) >> 1 in place,
// into a third block, and of a half-sample prediction into a block that
// holds another prediction. They check nothing.
#pragma once

#include <cstdint>

#include "core/block_copy.h"

// In place: pSrcDst = (P + pSrcDst + 1) >> 1, each pSrcDst byte read once and
// then written once. P is pSrc at full sample (the plain averages) or its
// half-sample prediction rounded as the copy kernel of the same size and
// slot rounds it, read with that kernel's footprint; the outer average
// always rounds halves up. The signature is the copy kernels' one, with
// pDst read and written in place.
using ownAverageKernel = ownCopyKernel;

// ownqxviAverage16x16_8u_C1IR, ownqxviInterpolateAverage16x16HPX0_8u ...
// ownqxviInterpolateAverage16x16HPXY1_8u, and the same for 16x8, 8x4 and 8x8.
OWN_HPEL_KERNELS(OWN_DECLARE_HPEL_KERNEL, ownqxviAverage16x16_8u_C1IR, ownqxviInterpolateAverage16x16, _8u,
                 ownAverageKernel)
OWN_HPEL_KERNELS(OWN_DECLARE_HPEL_KERNEL, ownqxviAverage16x8_8u_C1IR, ownqxviInterpolateAverage16x8, _8u,
                 ownAverageKernel)
OWN_HPEL_KERNELS(OWN_DECLARE_HPEL_KERNEL, ownqxviAverage8x4_8u_C1IR, ownqxviInterpolateAverage8x4, _8u,
                 ownAverageKernel)
OWN_HPEL_KERNELS(OWN_DECLARE_HPEL_KERNEL, ownqxviAverage8x8_8u_C1IR, ownqxviInterpolateAverage8x8, _8u,
                 ownAverageKernel)

// Slot (roundControl & 1) + 2 * (hpelPos & 3); slots 0 and 1 hold the plain
// in-place average. Constant expressions, as the copy tables.
inline constexpr ownAverageKernel* const InterpolateAverageTable_16x16[8] =
    OWN_HPEL_TABLE(ownqxviAverage16x16_8u_C1IR, ownqxviInterpolateAverage16x16, _8u);
inline constexpr ownAverageKernel* const InterpolateAverageTable_16x8[8] =
    OWN_HPEL_TABLE(ownqxviAverage16x8_8u_C1IR, ownqxviInterpolateAverage16x8, _8u);
inline constexpr ownAverageKernel* const InterpolateAverageTable_8x4[8] =
    OWN_HPEL_TABLE(ownqxviAverage8x4_8u_C1IR, ownqxviInterpolateAverage8x4, _8u);
inline constexpr ownAverageKernel* const InterpolateAverageTable_8x8[8] =
    OWN_HPEL_TABLE(ownqxviAverage8x8_8u_C1IR, ownqxviInterpolateAverage8x8, _8u);

// The scalar twins (block_average_scalar.cpp), in the same slots.
extern ownAverageKernel* const InterpolateAverageTable_16x16_scalar[8];
extern ownAverageKernel* const InterpolateAverageTable_16x8_scalar[8];
extern ownAverageKernel* const InterpolateAverageTable_8x4_scalar[8];
extern ownAverageKernel* const InterpolateAverageTable_8x8_scalar[8];

// Three blocks: pDst = (pSrc1 + pSrc2 + 1) >> 1.
using ownAverage3Kernel = void(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                               uint8_t* pDst, int32_t dstStep);
ownAverage3Kernel ownqxviAverage8x8_8u_C1R;
ownAverage3Kernel ownqxviAverage16x16_8u_C1R;
ownAverage3Kernel ownqxviAverage8x8_8u_C1R_scalar;
ownAverage3Kernel ownqxviAverage16x16_8u_C1R_scalar;
