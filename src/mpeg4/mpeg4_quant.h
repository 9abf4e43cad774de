// MPEG-4 part 2 quantisation and inverse quantisation of one 8x8 block of
// 16-bit coefficients in place (64 values, row by row, any alignment), and
// the tables the H.263 quantisers share.
//
// Forward kernels rewrite all 64 coefficients and return the number of
// nonzero levels; the intra kernels write 0 at index 0 and do not count it.
// They take the specification's matrix and reciprocals (16-byte aligned):
// up to 8 bits per sample the integer path (half-weights, u16 reciprocals,
// high-half 16 x 16 products with ReciprocalTwoQP), from 9 the
// single-precision path (f32 reciprocals, products rounded to single, then
// truncated). Lanes are 16 bits: the integer matrix path forms 16 |x| + w/2
// modulo 2^16, exact for |x| <= 2048.
//
// Inverse kernels rewrite rows 0..lastIndex / 8 (lastIndex <= 63; negative:
// none) and leave later rows untouched. The flat kernel forms 2 QP x in 16
// bits (modulo 2^16) for QP <= 8 and saturates it from 32 bits above; the
// offset is added with saturation, then the result is clamped to the clamp
// row's lo..hi. The matrix kernels keep w QP in a 16-bit lane for QP <= 128
// and take 32-bit products; above 128 they work coefficient by coefficient
// on indexes 0 (inter) or 1 (intra) to lastIndex. They return the sum of
// their results modulo 2^16 (intra: index 0 neither changed nor summed).
// Within levels -2047..2047 every form gives the exact results.
#pragma once

#include <array>
#include <cstdint>

// Entry QP (1..31): floor(65536 / (2 QP)) + 1; entry 0 is 0.
extern const std::array<int32_t, 32> ReciprocalTwoQP;
// Largest quantiser per bit depth (index 4..12): 2^(bitsPerPixel - 3) - 1.
extern const std::array<int32_t, 13> QuantQPMax_MPEG4;
// Per bit depth (index 4..12): eight copies of lo = -2^(bpp + 3), then eight
// of hi = 2^(bpp + 3) - 1.
struct alignas(16) ownCoefClampRow { int16_t v[16]; };
extern const std::array<ownCoefClampRow, 13> CoefClampRows_MPEG4;

// DC scaler of a luma (chromaFlag 0) or chroma block.
constexpr int32_t ownDcScaler_MPEG4(int32_t QP, int32_t chromaFlag) {
  if (QP <= 4) return 8;
  if (chromaFlag == 0) return QP <= 8 ? 2 * QP : (QP <= 24 ? QP + 8 : 2 * QP - 16);
  return QP <= 24 ? (QP + 13) >> 1 : QP - 6;
}

// Rows of an inverse pass: 0..lastIndex / 8, none for a negative lastIndex.
constexpr int32_t ownQuantRows_MPEG4(int32_t lastIndex) { return lastIndex < 0 ? 0 : lastIndex / 8 + 1; }

using ownQuantFwd_MPEG4Kernel = int32_t(int16_t* pSrcDst, const uint16_t* pMatrix, const void* pRecip,
                                        int32_t bitsPerPixel, int32_t QP);
using ownQuantInvFlat_MPEG4Kernel = void(int16_t* pSrcDst, int32_t lastIndex, int32_t QP, const int16_t* pClampRow);
using ownQuantInvMatrix_MPEG4Kernel = int32_t(int16_t* pSrcDst, int32_t lastIndex, const uint16_t* pMatrix,
                                              int32_t QP, const int16_t* pClampRow);

// SIMD kernels (the flat ones take null matrix and reciprocals).
ownQuantFwd_MPEG4Kernel ownqxviQuantInterFlat_MPEG4;
ownQuantFwd_MPEG4Kernel ownqxviQuantInterMatrix_MPEG4;
ownQuantFwd_MPEG4Kernel ownqxviQuantIntraFlat_MPEG4;
ownQuantFwd_MPEG4Kernel ownqxviQuantIntraMatrix_MPEG4;
ownQuantInvFlat_MPEG4Kernel ownqxviQuantInvFlat_MPEG4;
ownQuantInvMatrix_MPEG4Kernel ownqxviQuantInvInterMatrix_MPEG4;
ownQuantInvMatrix_MPEG4Kernel ownqxviQuantInvIntraMatrix_MPEG4;

// Scalar twins.
ownQuantFwd_MPEG4Kernel ownqxviQuantInterFlat_MPEG4_scalar;
ownQuantFwd_MPEG4Kernel ownqxviQuantInterMatrix_MPEG4_scalar;
ownQuantFwd_MPEG4Kernel ownqxviQuantIntraFlat_MPEG4_scalar;
ownQuantFwd_MPEG4Kernel ownqxviQuantIntraMatrix_MPEG4_scalar;
ownQuantInvFlat_MPEG4Kernel ownqxviQuantInvFlat_MPEG4_scalar;
ownQuantInvMatrix_MPEG4Kernel ownqxviQuantInvInterMatrix_MPEG4_scalar;
ownQuantInvMatrix_MPEG4Kernel ownqxviQuantInvIntraMatrix_MPEG4_scalar;
