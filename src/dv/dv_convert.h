// DV and DV100 macroblock conversions: inverse-transformed sample blocks
// (64 i16 each, six per macroblock: luma 0-3, Cr 4, Cb 5; DV100 eight:
// luma 0-3, Cr 4 and 5, Cb 6 and 7) to packed 4:2:2 bytes Y Cb Y Cr, one
// macroblock per kernel call, at full, half, quarter or eighth size.
//
// Every output byte is a signed value + 128 clamped to 0..255, the value a
// sample, a flooring interpolation (4:1:1 full size: floor((a + b) / 2),
// exact), a mean or element 0, as the forms of dv_convert_model.h say:
//   - full-size blocks are 8x8 row-major; reduced blocks 4x4 in elements
//     0-15 (elements 16-63 are not read);
//   - flooring means add in 16-bit saturating arithmetic, the rows first
//     (pairwise: (r0 + r1) + (r2 + r3)), then the column sums (pairwise),
//     then shift arithmetically; the 4:2:2 means add exactly and divide
//     truncating toward zero;
//   - 4:2:0 full size takes chroma row 2 floor(r / 4) + (r mod 2) for output
//     row r; 4:2:2 reads luma blocks 0 and 2 only.
// A kernel reads only the elements its form uses and writes exactly the
// macroblock's kRows rows of 4 * kPairs bytes, row r at dst + r * step (any
// sign and size of step; rows must not overlap the blocks). The SIMD
// kernels take an aligned path when the blocks, the destination and the
// step are all multiples of 16 bytes (the 4:2:0 quarter-size form, whose
// stores are 8 bytes, from the blocks and step only); both paths and the
// scalar twins give identical bytes. No argument is checked here.
#pragma once

#include <cstdint>

// One macroblock: its first block, its top-left output byte, the row step
// in bytes (unused by the one-row forms).
using ownDVConvertKernel = void(const int16_t* pMB, uint8_t* pDst, int32_t dstStep);
// One DV100 macroblock (eight blocks) to its two 16x8 halves.
using ownDVConvertHalvesKernel = void(const int16_t* pMB, uint8_t* pDstFirst, uint8_t* pDstSecond,
                                      int32_t dstStep);

// Blocks per macroblock: 6, and 8 for DV100.
constexpr int ownDVBlocksPerMB(bool dv100) { return dv100 ? 8 : 6; }

// SSSE3 kernels (full size, reduced blocks, flooring zoom-outs).
ownDVConvertKernel ownqxviYCrCb411ToYCbCr422_5MBDV;
ownDVConvertKernel ownqxviYCrCb411ToYCbCr422_EdgeDV;
ownDVConvertKernel ownqxviYCrCb420ToYCbCr422_5MBDV;
ownDVConvertKernel ownqxviYCrCb422ToYCbCr422_5MBDV;
ownDVConvertHalvesKernel ownqxviYCrCb422ToYCbCr422_10HalvesMB16x8_DV100;
ownDVConvertKernel ownqxviYCrCb411ToYCbCr422_16x4x5MB_DV;
ownDVConvertKernel ownqxviYCrCb411ToYCbCr422_8x8MB_DV;
ownDVConvertKernel ownqxviYCrCb420ToYCbCr422_8x8x5MB_DV;
ownDVConvertKernel ownqxviYCrCb422ToYCbCr422_8x4x5MB_DV;
ownDVConvertKernel ownqxviYCrCb411ToYCbCr422_ZoomOut2_5MBDV;
ownDVConvertKernel ownqxviYCrCb411ToYCbCr422_ZoomOut2_EdgeDV;
ownDVConvertKernel ownqxviYCrCb411ToYCbCr422_ZoomOut4_5MBDV;
ownDVConvertKernel ownqxviYCrCb411ToYCbCr422_ZoomOut4_EdgeDV;
ownDVConvertKernel ownqxviYCrCb420ToYCbCr422_ZoomOut2_5MBDV;
ownDVConvertKernel ownqxviYCrCb420ToYCbCr422_ZoomOut4_5MBDV;

// Live scalar kernels (element 0 forms and the truncating 4:2:2 means).
ownDVConvertKernel ownqxviYCrCb411ToYCbCr422_ZoomOut8_5MBDV;
ownDVConvertKernel ownqxviYCrCb411ToYCbCr422_ZoomOut8_EdgeDV;
ownDVConvertKernel ownqxviYCrCb420ToYCbCr422_ZoomOut8_5MBDV;
ownDVConvertKernel ownqxviYCrCb422ToYCbCr422_ZoomOut2_5MBDV;
ownDVConvertKernel ownqxviYCrCb422ToYCbCr422_ZoomOut4_5MBDV;
ownDVConvertKernel ownqxviYCrCb422ToYCbCr422_ZoomOut8_5MBDV;

// Scalar twins of the SSSE3 kernels.
ownDVConvertKernel ownqxviYCrCb411ToYCbCr422_5MBDV_scalar;
ownDVConvertKernel ownqxviYCrCb411ToYCbCr422_EdgeDV_scalar;
ownDVConvertKernel ownqxviYCrCb420ToYCbCr422_5MBDV_scalar;
ownDVConvertKernel ownqxviYCrCb422ToYCbCr422_5MBDV_scalar;
ownDVConvertHalvesKernel ownqxviYCrCb422ToYCbCr422_10HalvesMB16x8_DV100_scalar;
ownDVConvertKernel ownqxviYCrCb411ToYCbCr422_16x4x5MB_DV_scalar;
ownDVConvertKernel ownqxviYCrCb411ToYCbCr422_8x8MB_DV_scalar;
ownDVConvertKernel ownqxviYCrCb420ToYCbCr422_8x8x5MB_DV_scalar;
ownDVConvertKernel ownqxviYCrCb422ToYCbCr422_8x4x5MB_DV_scalar;
ownDVConvertKernel ownqxviYCrCb411ToYCbCr422_ZoomOut2_5MBDV_scalar;
ownDVConvertKernel ownqxviYCrCb411ToYCbCr422_ZoomOut2_EdgeDV_scalar;
ownDVConvertKernel ownqxviYCrCb411ToYCbCr422_ZoomOut4_5MBDV_scalar;
ownDVConvertKernel ownqxviYCrCb411ToYCbCr422_ZoomOut4_EdgeDV_scalar;
ownDVConvertKernel ownqxviYCrCb420ToYCbCr422_ZoomOut2_5MBDV_scalar;
ownDVConvertKernel ownqxviYCrCb420ToYCbCr422_ZoomOut4_5MBDV_scalar;
