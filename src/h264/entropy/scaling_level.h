// H.264 scaling-level generation: kernels and their scalar twins. For one
// value of QP % 6 and a scaling list (weights in raster order), each position
// receives the level scale LevelScale * weight and the forward multiplier
// floor(QuantScale / weight). The kernels make no checks.
#pragma once

#include <cstdint>

using ownGenScaleLevel4x4Kernel = void(const uint8_t* pScalingList, int16_t* pLevelScale, int16_t* pQuantScale,
                                       int32_t qpRem);
using ownGenScaleLevel8x8Kernel = void(const uint8_t* pScalingList, int32_t listStep, int16_t* pLevelScale,
                                       int16_t* pQuantScale, int32_t qpRem);

// SIMD kernels.
ownGenScaleLevel4x4Kernel ownqxviGenScaleLevel4x4_H264_8u16s;
ownGenScaleLevel8x8Kernel ownqxviGenScaleLevel8x8_H264_8u16s;

// Scalar twins.
ownGenScaleLevel4x4Kernel ownqxviGenScaleLevel4x4_H264_8u16s_scalar;
ownGenScaleLevel8x8Kernel ownqxviGenScaleLevel8x8_H264_8u16s_scalar;
