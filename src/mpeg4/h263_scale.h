// H.263 factor-of-two scalers: 8-bit plane down- and up-sampling, the
// spatial-scalability interpolations (horizontal, vertical, both), and the
// reduced-resolution 16-bit block pair.
//
// Footprints: the down-sampler reads 2 dstW x 2 dstH source samples (an odd
// last column or row is not read) and writes dstW x dstH; the up-sampler
// reads w x h and writes 2w x 2h; the interpolations read w x h and write
// w x 2h (vertical) or 2w x h (horizontal); the 16-bit pair reads 16x16
// (8x8) int16 and writes 8x8 (16x16). Nothing outside is read or written.
// Doubling places each new sample a quarter sample from its nearest source
// sample, weights 3/4 and 1/4 per direction. 8-bit sums in 16-bit lanes
// (exact for roundUp 0 or 1 and fill values 0..255; other values give an
// open result, never a fault); the 16-bit down-sampler's sums wrap to 16
// bits; the 16-bit up-sampler divides toward zero. Steps in bytes, signed,
// unchecked; the kernels check nothing.
#pragma once

#include <cstdint>

using ownDownsampleFourKernel = void(const uint8_t* pSrc, int32_t srcStep, int64_t dstW, int64_t dstH, uint8_t* pDst,
                                     int32_t dstStep, int32_t roundUp);
// fill < 0: edge replication.
using ownUpsampleFourKernel = void(const uint8_t* pSrc, int32_t srcStep, int64_t w, int64_t h, uint8_t* pDst,
                                   int32_t dstStep, int32_t roundUp, int32_t fill);
using ownSpatialKernel = void(const uint8_t* pSrc, int32_t srcStep, int64_t w, int64_t h, uint8_t* pDst,
                              int32_t dstStep);
using ownBlock16Kernel = void(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep);

ownDownsampleFourKernel ownqxviDownsampleFour_H263_8u;
// The up-sampler's forms: scalar (source widths up to 16) and strips of up
// to 256 source columns in SSSE3 (wider sources); equal results.
ownUpsampleFourKernel ownqxviUpsampleFour_H263_8u;
ownUpsampleFourKernel ownqxviUpsampleFourStrips_H263_8u;
ownSpatialKernel ownqxviSpatialInterpolationHor_H263_8u;
ownSpatialKernel ownqxviSpatialInterpolationVer_H263_8u;
ownBlock16Kernel ownqxviDownsampleFour16x16_H263_16s;
// Live scalar kernel.
ownBlock16Kernel ownqxviUpsampleFour8x8_H263_16s;

// Scalar twins (h263_scale_scalar.cpp).
ownDownsampleFourKernel ownqxviDownsampleFour_H263_8u_scalar;
ownUpsampleFourKernel ownqxviUpsampleFourStrips_H263_8u_scalar;
ownSpatialKernel ownqxviSpatialInterpolationHor_H263_8u_scalar;
ownSpatialKernel ownqxviSpatialInterpolationVer_H263_8u_scalar;
ownBlock16Kernel ownqxviDownsampleFour16x16_H263_16s_scalar;

// Source widths above this take the strip form.
constexpr int64_t kUpsampleScalarWidth = 16;
