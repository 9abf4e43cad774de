// H.263 quantisation and inverse quantisation of one 8x8 block of 16-bit
// coefficients in place (64 values, row by row, any alignment), QP 1..31.
//
// Forward kernels rewrite all 64 coefficients and return the number of
// nonzero levels; the intra kernels (without advanced intra coding) write 0
// at index 0 and do not count it. Levels: inter sign(x) ((|x| - QP/2) R) >> 16
// (R = ReciprocalTwoQP[QP], |x| read as unsigned 16 bits), intra AC without
// the subtraction, advanced intra (min(|x|, 32767) +sat 3QP/4) R >> 16; the
// Clamp forms bound levels to +-127.
//
// Inverse kernels rewrite rows 0..lastIndex / 8 (lastIndex 0..63): 2 QP x
// saturated to 16 bits, then +sat sign(x) off (off = QP, or QP - 1 for even
// QP), clamped to -2048..2047 by ownqxviQuantInv_H263 only; the advanced
// intra kernel stores 2 QP x saturated, without offset or clamp.
#pragma once

#include <cstdint>

using ownQuantFwd_H263Kernel = int32_t(int16_t* pSrcDst, int32_t QP);
using ownQuantInv_H263Kernel = void(int16_t* pSrcDst, int32_t lastIndex, int32_t QP);

// INTRADC of a DC: (x0 + 4) >> 3 kept within the codable 1..254.
constexpr int16_t ownIntraDC_H263(int32_t x0) {
  const int32_t q = (x0 + 4) >> 3;
  return static_cast<int16_t>(q < 1 ? 1 : (q > 254 ? 254 : q));
}

// SIMD kernels.
ownQuantFwd_H263Kernel ownqxviQuantInterClamp_H263;
ownQuantFwd_H263Kernel ownqxviQuantInter_H263;
ownQuantFwd_H263Kernel ownqxviQuantIntraClamp_H263;
ownQuantFwd_H263Kernel ownqxviQuantIntra_H263;
ownQuantFwd_H263Kernel ownqxviQuantIntraAdvClamp_H263;
ownQuantFwd_H263Kernel ownqxviQuantIntraAdv_H263;
ownQuantInv_H263Kernel ownqxviQuantInv_H263;
ownQuantInv_H263Kernel ownqxviQuantInvNoClamp_H263;
ownQuantInv_H263Kernel ownqxviQuantInvIntraAdv_H263;

// Scalar twins.
ownQuantFwd_H263Kernel ownqxviQuantInterClamp_H263_scalar;
ownQuantFwd_H263Kernel ownqxviQuantInter_H263_scalar;
ownQuantFwd_H263Kernel ownqxviQuantIntraClamp_H263_scalar;
ownQuantFwd_H263Kernel ownqxviQuantIntra_H263_scalar;
ownQuantFwd_H263Kernel ownqxviQuantIntraAdvClamp_H263_scalar;
ownQuantFwd_H263Kernel ownqxviQuantIntraAdv_H263_scalar;
ownQuantInv_H263Kernel ownqxviQuantInv_H263_scalar;
ownQuantInv_H263Kernel ownqxviQuantInvNoClamp_H263_scalar;
ownQuantInv_H263Kernel ownqxviQuantInvIntraAdv_H263_scalar;
