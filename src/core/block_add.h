// Residual addition kernels of 8x8 blocks: a 16-bit residual (8 rows of 8
// values, byte step) added to an 8-bit base. The 16-bit sum saturates and
// is then clamped to 0..255. The kernels check nothing.
#pragma once

#include <cstdint>

#include "core/block_copy.h"

// Base = the full- or half-sample prediction of pRef, exactly as the 8x8
// copy kernel of the same slot forms it; pRef is read with that kernel's
// footprint and pDst written once per byte.
using ownqxviAddHPKernel = void(const int16_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                uint8_t* pDst, int32_t dstStep);

// ownqxviAdd8x8HPFull_16s8u, ownqxviAdd8x8HPX0_16s8u ... ownqxviAdd8x8HPXY1_16s8u.
OWN_HPEL_KERNELS(OWN_DECLARE_HPEL_KERNEL, ownqxviAdd8x8HPFull_16s8u, ownqxviAdd8x8, _16s8u, ownqxviAddHPKernel)

// Slot (roundControl & 1) + 2 * (hpelPos & 3), as for the copy tables.
extern ownqxviAddHPKernel* const AddHPTable[8];
extern ownqxviAddHPKernel* const AddHPScalarTable[8];

// In place: base = the old pSrcDst sample, read once before it is written.
void ownqxviAdd8x8_16s8u(const int16_t* pSrc, int32_t srcStep, uint8_t* pSrcDst, int32_t srcDstStep);
