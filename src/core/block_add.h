// Residual addition kernels of 8x8 blocks: a 16-bit residual (8 rows of 8
// values, byte step) added to an 8-bit base. The 16-bit sum saturates and
// is then clamped to 0..255. The kernels check nothing.
#pragma once

#include <cstdint>

#include "core/block_copy.h"

// Base = the full- or half-sample prediction of pRef, exactly as the 8x8
// copy kernel of the same slot forms it; pRef is read with that kernel's
// footprint and pDst written once per byte.
using ownAddHPKernel = void(const int16_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, uint8_t* pDst,
                            int32_t dstStep);

// ownqxviAdd8x8HPFull_16s8u, ownqxviAdd8x8HPX0_16s8u ... ownqxviAdd8x8HPXY1_16s8u.
OWN_HPEL_KERNELS(OWN_DECLARE_HPEL_KERNEL, ownqxviAdd8x8HPFull_16s8u, ownqxviAdd8x8, _16s8u, ownAddHPKernel)

// Slot (roundControl & 1) + 2 * (hpelPos & 3), as for the copy tables; a
// constant expression, as they are.
inline constexpr ownAddHPKernel* const AddHPTable[8] = OWN_HPEL_TABLE(ownqxviAdd8x8HPFull_16s8u, ownqxviAdd8x8, _16s8u);
// The scalar twins (block_add_scalar.cpp), in the same slots.
extern ownAddHPKernel* const AddHPTable_scalar[8];

// In place: base = the old pSrcDst sample, read once before it is written.
using ownAddInPlaceKernel = void(const int16_t* pSrc, int32_t srcStep, uint8_t* pSrcDst, int32_t srcDstStep);
ownAddInPlaceKernel ownqxviAdd8x8_16s8u;
ownAddInPlaceKernel ownqxviAdd8x8_16s8u_scalar;

// One value added to every sample of an 8x8 block in place.
using ownAddCKernel = void(int16_t value, uint8_t* pSrcDst, int32_t srcDstStep);
ownAddCKernel ownqxviAddC8x8_16s8u;
ownAddCKernel ownqxviAddC8x8_16s8u_scalar;
