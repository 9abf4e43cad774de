// H.264 8x8 quantisation and dequantisation: kernels and their scalar twins.
// The kernels take the exports' arguments unchanged and make no checks.
#pragma once

#include <cstdint>

using ownQuantLuma8x8_16sKernel = void(const int16_t* pSrc, int16_t* pDst, int32_t qpDiv6, int32_t isIntra,
                                       const int16_t* pScanPos, const int16_t* pQuantScale, int32_t* pNumLevels,
                                       int32_t* pLastPos);
using ownQuantLuma8x8_32sKernel = void(const int32_t* pSrc, int32_t* pDst, int32_t qpDiv6, int32_t isIntra,
                                       const int16_t* pScanPos, const uint16_t* pQuantScale, int32_t* pNumLevels,
                                       int32_t* pLastPos);
using ownQuantLuma8x8Inv_16sKernel = void(int16_t* pSrcDst, int32_t qpDiv6, const int16_t* pLevelScale);
using ownQuantLuma8x8Inv_32sKernel = void(int32_t* pSrcDst, int32_t qpDiv6, const int16_t* pLevelScale);

// SIMD kernels.
ownQuantLuma8x8_16sKernel ownqxviQuantLuma8x8_H264_16s;
ownQuantLuma8x8_32sKernel ownqxviQuantLuma8x8_H264_32s;
ownQuantLuma8x8Inv_16sKernel ownqxviQuantLuma8x8Inv_H264_16s;
ownQuantLuma8x8Inv_32sKernel ownqxviQuantInvLuma8x8_H264_32s;

// Scalar twins.
ownQuantLuma8x8_16sKernel ownqxviQuantLuma8x8_H264_16s_scalar;
ownQuantLuma8x8_32sKernel ownqxviQuantLuma8x8_H264_32s_scalar;
ownQuantLuma8x8Inv_16sKernel ownqxviQuantLuma8x8Inv_H264_16s_scalar;
ownQuantLuma8x8Inv_32sKernel ownqxviQuantInvLuma8x8_H264_32s_scalar;

// Rounding offset of the 8x8 quantisers, close to 2^(12 + q) / 3 (intra) or
// / 6 (inter).
constexpr int32_t ownQuantRound8x8(int32_t qpDiv6, bool intra) { return (intra ? 682 : 342) << (qpDiv6 + 1); }
