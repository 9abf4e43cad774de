// H.264 4x4 dequantise, inverse-transform and add kernels for 8-bit samples.
//
// The macroblock reconstructions call these directly, without argument
// checks: pointers are valid and QP lies in 0..51. Steps are signed byte
// counts; prediction and destination may be the same block (every prediction
// row is read before a destination row is written).
//
// Arithmetic shared by all of them (H.264 8.5.12 with 16-bit intermediates):
//   - a level is dequantised to the low 16 bits of level x
//     qxvH264DequantScale4x4[QP][pos]; an external DC replaces position 0
//     unscaled;
//   - the inverse transform runs rows first, then columns, every addition and
//     subtraction saturating to 16 bits; each result h becomes
//     (h + 32) >> 6, formed exactly;
//   - each sample becomes clamp(prediction + residual, 0, 255).
// A block whose standard intermediate values (scaled levels and transform
// terms) all lie in -32768..32767, as conforming streams guarantee, gets the
// standard's residual; other blocks get the saturated sums.
// A DC-only block adds r = (DC + 32) >> 6 to all its samples, with the sum
// formed in 32 bits (no wrap at the top of the 16-bit range).
//
// Every kernel has a scalar twin (suffix _scalar) that computes the same
// results bit for bit.
#pragma once

#include <cstdint>

// General kernel: pPred, pCoeffs, pDC (or null), pDst, predStep, dstStep, QP,
// acFlag. With acFlag non-zero all 16 levels are dequantised (position 0 from
// *pDC when given), transformed and added, and the 16 residual values are
// written over pCoeffs. With acFlag zero the block is DC-only: DC = *pDC, or
// with a null pDC the low 16 bits of pCoeffs[0] x scale; then only
// pCoeffs[0] is read (and pCoeffs not at all when pDC is given).
using ownDequantAddGeneralKernel = void(const uint8_t* pPred, int16_t* pCoeffs, const int16_t* pDC,
                                        uint8_t* pDst, int32_t predStep, int32_t dstStep, int32_t QP,
                                        int32_t acFlag);

// External-DC kernels: pPred, predStep, pDst, dstStep, pDC, pCoeffs, QP.
// Positions 1..15 of each block are dequantised; position 0 is *pDC (the
// two-block form: pDC[0] left, pDC[1] right; 32 levels, left block first).
using ownDequantAddExtDCKernel = void(const uint8_t* pPred, int32_t predStep, uint8_t* pDst, int32_t dstStep,
                                      const int16_t* pDC, const int16_t* pCoeffs, int32_t QP);

// DC-only kernels: pPred, predStep, pDst, dstStep, pDC (two values for the
// 8x4 form: columns 0..3, then 4..7).
using ownAddDCKernel = void(const uint8_t* pPred, int32_t predStep, uint8_t* pDst, int32_t dstStep,
                            const int16_t* pDC);

// Full kernels: pPred, predStep, pDst, dstStep, pCoeffs, QP. Every level,
// position 0 included, is dequantised (32 levels for the 8x4 form).
using ownDequantAddFullKernel = void(const uint8_t* pPred, int32_t predStep, uint8_t* pDst, int32_t dstStep,
                                     const int16_t* pCoeffs, int32_t QP);

// The residual of one block left in place, for decoders that add it
// themselves: rows srcDstStep / 2 elements apart (srcDstStep >= 8), levels
// dequantised to the low 16 bits of level x scale (position 0 from *pDC
// when given), the transform with 16-bit wrap-around and the last column
// sums and the rounding at full precision; with acFlag zero every position
// becomes (DC + 32) >> 6.
using ownDequantResidualKernel = void(int16_t* pSrcDst, int32_t srcDstStep, const int16_t* pDC, uint32_t acFlag,
                                      int32_t QP);

// SSSE3 kernels.
ownDequantAddGeneralKernel ownqxviDequantTransformAdd4x4_H264;
ownDequantAddExtDCKernel ownqxviDequantTransformAdd4x4ExtDC_H264;
ownAddDCKernel ownqxviAddDC4x4_H264;
ownDequantAddFullKernel ownqxviDequantTransformAdd4x4Full_H264;
ownDequantAddExtDCKernel ownqxviDequantTransformAdd8x4ExtDC_H264;
ownAddDCKernel ownqxviAddDC8x4_H264;
ownDequantAddFullKernel ownqxviDequantTransformAdd8x4_H264;
ownDequantResidualKernel ownqxviDequantTransformResidual_H264_16s;

// Scalar twins.
ownDequantAddGeneralKernel ownqxviDequantTransformAdd4x4_H264_scalar;
ownDequantAddExtDCKernel ownqxviDequantTransformAdd4x4ExtDC_H264_scalar;
ownAddDCKernel ownqxviAddDC4x4_H264_scalar;
ownDequantAddFullKernel ownqxviDequantTransformAdd4x4Full_H264_scalar;
ownDequantAddExtDCKernel ownqxviDequantTransformAdd8x4ExtDC_H264_scalar;
ownAddDCKernel ownqxviAddDC8x4_H264_scalar;
ownDequantAddFullKernel ownqxviDequantTransformAdd8x4_H264_scalar;
ownDequantResidualKernel ownqxviDequantTransformResidual_H264_16s_scalar;
