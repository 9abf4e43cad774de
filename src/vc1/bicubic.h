// VC-1 bicubic interpolation kernels: nine fixed-size kernels (2-D,
// vertical, horizontal x 8x8, 16x8, 16x16) and their scalar twins. Kernels
// check nothing.
//
// pSrc addresses the block's top-left whole-sample position; steps are
// signed byte counts and may be odd. A kernel writes exactly W bytes of each
// of H destination rows and never reads the destination. Source bytes read,
// relative to pSrc (no other byte is loaded):
//   vertical:   rows -1..H+1, columns 0..W-1;
//   horizontal: rows 0..H-1,  columns -1..W+1;
//   2-D:        rows -1..H+1, columns -1..W+1.
// Fractions (dx, dy) are 1..3 and roundControl R is 0 or 1; other values are
// outside the contract (they index constant tables). Arithmetic:
// bicubic_model.h (1-D sums in 16 bits; the 2-D first pass keeps unclamped
// signed 16-bit intermediates, the second pass sums in 32 bits).
#pragma once

#include <cstdint>

using ownBicubic2DKernel = void(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t dx,
                                int32_t dy, int32_t roundControl);
// One fraction: dy for the vertical kernels, dx for the horizontal ones.
using ownBicubic1DKernel = void(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t frac,
                                int32_t roundControl);

// ownqxviInterpolateBicubic{2D,V,H}{8x8,16x8,16x16}_VC1_8u and the twins.
#define OWN_BICUBIC_SIZES(X, dir, Kernel) X(dir, 8x8, Kernel) X(dir, 16x8, Kernel) X(dir, 16x16, Kernel)
#define OWN_DECLARE_BICUBIC(dir, size, Kernel)               \
  Kernel ownqxviInterpolateBicubic##dir##size##_VC1_8u;        \
  Kernel ownqxviInterpolateBicubic##dir##size##_VC1_8u_scalar;
OWN_BICUBIC_SIZES(OWN_DECLARE_BICUBIC, 2D, ownBicubic2DKernel)
OWN_BICUBIC_SIZES(OWN_DECLARE_BICUBIC, V, ownBicubic1DKernel)
OWN_BICUBIC_SIZES(OWN_DECLARE_BICUBIC, H, ownBicubic1DKernel)
#undef OWN_DECLARE_BICUBIC

// The kernels of one direction by size class: 0 8x8, 1 16x8, 2 16x16.
#define OWN_BICUBIC_TABLE(dir, sfx)                                                 \
  {ownqxviInterpolateBicubic##dir##8x8_VC1_8u##sfx, ownqxviInterpolateBicubic##dir##16x8_VC1_8u##sfx, \
   ownqxviInterpolateBicubic##dir##16x16_VC1_8u##sfx}
extern ownBicubic2DKernel* const BicubicTable2D_VC1[3];
extern ownBicubic1DKernel* const BicubicTableV_VC1[3];
extern ownBicubic1DKernel* const BicubicTableH_VC1[3];
extern ownBicubic2DKernel* const BicubicTable2D_VC1_scalar[3];
extern ownBicubic1DKernel* const BicubicTableV_VC1_scalar[3];
extern ownBicubic1DKernel* const BicubicTableH_VC1_scalar[3];

// Size class of a supported block (8x8, 16x8, 16x16): (w >> 4) + (h >> 4).
constexpr int ownBicubicClassVC1(int32_t width, int32_t height) { return (width >> 4) + (height >> 4); }
