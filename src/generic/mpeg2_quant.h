// MPEG-2 quantisation and inverse quantisation of one 8x8 block of 16-bit
// coefficients in place (raster order, element 8v + u).
//
// Each kernel reads and writes exactly the 64 coefficients of the block and
// reads exactly the 64 entries of a matrix it is given; block and matrix may
// lie at any address of their element type (one path for blocks and
// matrices that are both 16-byte aligned, one for other addresses, with
// identical results). No argument is checked here.
//
// Forward, floating point (intra, and non-intra with a matrix): with
// s = 16.0f / (float)QP, each level is trunc((x * s) * r[i]), both products
// rounded to single precision in that order under the caller's rounding
// mode; a value outside the i32 range (or NaN) converts to -2147483648, as
// the processor's truncating conversion does; the result is saturated to
// 16 bits and clamped to -2047..2047. Intra keeps element 0 as it was and
// counts the non-zero levels of elements 1..63; non-intra counts all 64.
//
// Forward, fixed point, no matrix: the multiplier M = (QP / 2 + 65536) / QP
// (QP >= 2, so M <= 32768); each level is min((min(|x|, 32767) * M) >> 16,
// 2047) with the sign of x. An exact multiple of QP can come out one level
// low, since M is rounded (QP 3: M = 21845 and 3 gives 0).
//
// Forward, QP <= 1 and no matrix: the block is left unchanged, without any
// clamping (a caller feeding such levels to the block writers keeps them
// within -2047..2047; the forward DCT of 8-bit samples or residuals stays
// within +-2040); only the non-zero elements are counted.
//
// Inverse: F = L * W[i] * QP / 16 (intra, elements 1..63; element 0 keeps
// the caller's DC) or F = (2L + sign(L)) * W[i] * QP / 32 (non-intra, all 64
// elements; W[i] = 16 without weights), the products exact (full width),
// the division truncating toward zero and the result saturated to
// -2048..2047, for every QP and every weight. Then mismatch control: when
// the sum of the 64 output values is even, element 63 is incremented if it
// is even and decremented if it is odd (it stays within -2048..2047).
#pragma once

#include <cstdint>

// Forward, floating point: block, QP (non-zero), 64 reciprocals, count out.
using ownQuantFloatKernel = void(int16_t* pSrcDst, int32_t QP, const float* pRecip, int32_t* pCount);
// Forward, fixed point: block, multiplier M (1..32768), count out.
using ownQuantFlatKernel = void(int16_t* pSrcDst, int32_t M, int32_t* pCount);
// Count only: block (unchanged), count out.
using ownQuantOneKernel = void(int16_t* pSrcDst, int32_t* pCount);
// Inverse: block, QP, 64 weights (the non-intra kernel takes null for all 16).
using ownQuantInvKernel = void(int16_t* pSrcDst, int32_t QP, const int16_t* pWeights);

// The multiplier of the fixed-point path (QP >= 2).
constexpr int32_t ownQuantFlatMultiplier_MPEG2(int32_t QP) { return (QP / 2 + 65536) / QP; }

// Reciprocals of the default MPEG-2 intra matrix, raster order, each the
// six-decimal value of 1/W stored as the nearest float (0.052632 for 1/19).
extern const float DefaultIntraMatrixRecip_MPEG2[64];

// SSSE3 kernels.
ownQuantFloatKernel ownqxviQuantIntra_MPEG2;
ownQuantFloatKernel ownqxviQuantMatrix_MPEG2;
ownQuantFlatKernel ownqxviQuantFlat_MPEG2;
ownQuantOneKernel ownqxviQuantOne_MPEG2;
ownQuantInvKernel ownqxviQuantInvIntra_MPEG2;
ownQuantInvKernel ownqxviQuantInv_MPEG2;

// Scalar twins.
ownQuantFloatKernel ownqxviQuantIntra_MPEG2_scalar;
ownQuantFloatKernel ownqxviQuantMatrix_MPEG2_scalar;
ownQuantFlatKernel ownqxviQuantFlat_MPEG2_scalar;
ownQuantOneKernel ownqxviQuantOne_MPEG2_scalar;
ownQuantInvKernel ownqxviQuantInvIntra_MPEG2_scalar;
ownQuantInvKernel ownqxviQuantInv_MPEG2_scalar;
