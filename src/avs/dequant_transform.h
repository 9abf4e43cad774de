// AVS dequantise, 8x8 inverse transform and add: the dispatcher and its DC,
// sparse and full kernels with their scalar twins. Internal; no checks.
//
// Kernels: (pDst, dstStep, pCoef, scale, shift). pCoef is 64 packed i16
// levels in raster order, read only (DC: level 0; sparse: rows 0-3 loaded
// whole, columns 0-3 used; full: all 64), at any 2-byte address. pDst is
// an 8x8 block of u8 (rows dstStep bytes apart, any sign), read as the
// prediction and overwritten with the clamped sum. scale and shift come
// from DequantScaleShift_AVS. Arithmetic (dequant_transform_model.h):
//   DC      d = (c scale + 2^(shift-1)) >> shift in 32 bits, low 16 bits;
//           v = sat16(8d + 64) >> 7 added to every sample;
//   sparse  16-bit lane dequantisation (t = c << (15 - shift) mod 2^16,
//           d = sat16(t + ((t (scale - 32768) + 2^14) >> 15))), then both
//           passes over the 4x4 corner in 16-bit lanes, products wrapping,
//           every add saturating;
//   full    the same dequantisation; rows as an even-odd butterfly at half
//           scale (products wrapping, adds saturating), columns as exact
//           32-bit sums + 64, saturated to 16 bits, >> 7.
// Every path adds with clamping to 0..255. All three equal the exact
// transform while every intermediate fits 16 bits; beyond that they
// saturate at different places.
#pragma once

#include <cstdint>

using ownDequantTransformAddAVSKernel = void(uint8_t* pDst, int32_t dstStep, const int16_t* pCoef, uint32_t scale,
                                             uint32_t shift);

struct ownAvsScaleShift {
  uint32_t scale;
  uint32_t shift;
};
// By QP 0..63.
extern const ownAvsScaleShift DequantScaleShift_AVS[64];
// TransformMatrix8x8_AVS[k][x]: basis function k at sample x.
extern const int16_t TransformMatrix8x8_AVS[8][8];

ownDequantTransformAddAVSKernel ownqxviDequantTransformAddDC_AVS;
ownDequantTransformAddAVSKernel ownqxviDequantTransformAddSparse_AVS;
ownDequantTransformAddAVSKernel ownqxviDequantTransformAddFull_AVS;

ownDequantTransformAddAVSKernel ownqxviDequantTransformAddDC_AVS_scalar;
ownDequantTransformAddAVSKernel ownqxviDequantTransformAddSparse_AVS_scalar;
ownDequantTransformAddAVSKernel ownqxviDequantTransformAddFull_AVS_scalar;

// Kernel slot by coefficient count: 0 DC (count 1), 1 sparse (2..10), 2
// full (0 and 11 or more).
constexpr int ownAvsDequantSlot(uint32_t count) { return count == 1 ? 0 : (count >= 2 && count <= 10) ? 1 : 2; }
extern ownDequantTransformAddAVSKernel* const DequantTransformAddTable_AVS[3];
extern ownDequantTransformAddAVSKernel* const DequantTransformAddTable_AVS_scalar[3];

// Dequantise, transform and add one block through the slot of `count`;
// QP must be 0..63.
void ownqxviDequantTransformAdd8x8_AVS(const int16_t* pCoef, uint8_t* pDst, int32_t dstStep, uint32_t count,
                                       uint32_t QP);
